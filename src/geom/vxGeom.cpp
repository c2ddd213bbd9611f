// Arc parameter conversions, affine matrices and their Tcl form, the
// two-column lookup table, the empty-value test and dash conversion.
// None of these keeps state.
#include "vxPath.h"

#include <cmath>
#include <cstring>

namespace {

const double kTwoPi = 6.283185307179586;
const double kPi = 3.141592653589793;
const double kEpsilon = 2.220446049250313e-16;

// The angle from vector u to vector v, in [0, 2 pi).
double CalcVectorAngle(double ux, double uy, double vx, double vy) {
    double ta = atan2(uy, ux);
    double tb = atan2(vy, vx);
    if (tb >= ta) {
        return tb - ta;
    }
    return kTwoPi - (ta - tb);
}

}  // namespace

extern "C" {

// Converts an SVG endpoint arc to its centre form; 2: nothing to draw,
// 1: a straight line, 0: outputs set.
int EndpointToCentralArcParameters(double x1, double y1, double x2, double y2,
        double rx, double ry, double phi, char largeArcFlag, char sweepFlag,
        double *cxPtr, double *cyPtr, double *rxPtr, double *ryPtr,
        double *theta1Ptr, double *dthetaPtr) {
    if (fabs(x1 - x2) < kEpsilon && fabs(y1 - y2) < kEpsilon) {
        return 2;
    }
    if (rx == 0.0 || ry == 0.0) {
        return 1;
    }
    rx = fabs(rx);
    ry = fabs(ry);

    double s = sin(phi), k = cos(phi);
    double dx = (x1 - x2) / 2.0, dy = (y1 - y2) / 2.0;
    double x1p = k * dx + s * dy;
    double y1p = k * dy - s * dx;

    double rx2 = rx * rx, ry2 = ry * ry;
    double x1p2 = x1p * x1p, y1p2 = y1p * y1p;
    double rad = rx2 * ry2 - rx2 * y1p2 - ry2 * x1p2;
    double root;
    if (rad < 0.0) {
        // The radii cannot reach: scale them up until they just do.
        double f = sqrt(1.0 - rad / (rx2 * ry2));
        rx *= f;
        ry *= f;
        root = 0.0;
    } else {
        root = sqrt(rad / (rx2 * y1p2 + ry2 * x1p2));
        if ((largeArcFlag != 0) == (sweepFlag != 0)) {
            root = -root;
        }
    }
    double cxp = root * rx * y1p / ry;
    double cyp = -root * ry * x1p / rx;
    double cx = k * cxp - s * cyp + (x1 + x2) / 2.0;
    double cy = s * cxp + k * cyp + (y1 + y2) / 2.0;

    double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    double theta1 = CalcVectorAngle(1.0, 0.0, ux, uy);
    double dtheta = CalcVectorAngle(ux, uy, vx, vy);
    if (!sweepFlag && dtheta > 0.0) {
        dtheta -= kTwoPi;
    } else if (sweepFlag && dtheta < 0.0) {
        dtheta += kTwoPi;
    }
    *cxPtr = cx;
    *cyPtr = cy;
    *rxPtr = rx;
    *ryPtr = ry;
    *theta1Ptr = theta1;
    *dthetaPtr = dtheta;
    return 0;
}

// The inverse conversion: end points and flags of a centre-form arc.
int CentralToEndpointArcParameters(double cx, double cy, double rx, double ry,
        double theta1, double dtheta, double phi,
        double *x1Ptr, double *y1Ptr, double *x2Ptr, double *y2Ptr,
        char *largeArcFlagPtr, char *sweepFlagPtr) {
    double theta2 = theta1 + dtheta;
    double s = sin(phi), k = cos(phi);
    *x1Ptr = cx + k * rx * cos(theta1) - s * ry * sin(theta1);
    *y1Ptr = cy + s * rx * cos(theta1) + k * ry * sin(theta1);
    *x2Ptr = cx + k * rx * cos(theta2) - s * ry * sin(theta2);
    *y2Ptr = cy + s * rx * cos(theta2) + k * ry * sin(theta2);
    *largeArcFlagPtr = (fabs(dtheta) > kPi) ? 1 : 0;
    *sweepFlagPtr = (dtheta > 0.0) ? 1 : 0;
    return 0;
}

// Maps the point in place; a null matrix is the identity.
void PathApplyTMatrix(TMatrix *m, double *x, double *y) {
    if (m != NULL) {
        double tmp = m->a * (*x) + m->c * (*y) + m->tx;
        *y = m->b * (*x) + m->d * (*y) + m->ty;
        *x = tmp;
    }
}

// Writes the mapped point to out (a copy of in for a null matrix).
void PathApplyTMatrixToPoint(TMatrix *m, double in[2], double out[2]) {
    if (m == NULL) {
        out[0] = in[0];
        out[1] = in[1];
    } else {
        double x = in[0], y = in[1];
        out[0] = m->a * x + m->c * y + m->tx;
        out[1] = m->b * x + m->d * y + m->ty;
    }
}

// m2 becomes "m1 first, then the old m2".
void MMulTMatrix(TMatrix *m1, TMatrix *m2) {
    if (m1 == NULL || m2 == NULL) {
        return;
    }
    TMatrix r;
    r.a = m2->a * m1->a + m2->c * m1->b;
    r.b = m2->b * m1->a + m2->d * m1->b;
    r.c = m2->a * m1->c + m2->c * m1->d;
    r.d = m2->b * m1->c + m2->d * m1->d;
    r.tx = m2->a * m1->tx + m2->c * m1->ty + m2->tx;
    r.ty = m2->b * m1->tx + m2->d * m1->ty + m2->ty;
    *m2 = r;
}

void VexaUnmapDistance(const TMatrix *m, double *dxPtr, double *dyPtr) {
    if (m == NULL) {
        return;
    }
    double det = m->a * m->d - m->b * m->c;
    double dx = (m->d * *dxPtr - m->c * *dyPtr) / det;
    double dy = (m->a * *dyPtr - m->b * *dxPtr) / det;
    if (std::isfinite(dx) && std::isfinite(dy)) {
        *dxPtr = dx;
        *dyPtr = dy;
    }
}

void VexaLocalScaleOf(const TMatrix *m, double ox, double oy, double sx,
                      double sy, VexaLocalScale *lsPtr) {
    TMatrix map = {sx, 0.0, 0.0, sy, ox - sx * ox, oy - sy * oy};
    double x0 = ox, y0 = oy;
    double det = (m != NULL) ? m->a * m->d - m->b * m->c : 1.0;
    if (m != NULL && det != 0.0 && std::isfinite(det)) {
        TMatrix first = *m, inv;
        PathInverseTMatrix(&first, &inv);
        PathApplyTMatrix(&inv, &x0, &y0);
        MMulTMatrix(&first, &map);     // m first, then the scaling
        MMulTMatrix(&map, &inv);       // then back before m
        map = inv;
    }
    // Rounding leaves traces of a rotation that cancels (a uniform scaling
    // under a rotation): those count as none.
    double tiny = 1e-12 * (fabs(map.a) + fabs(map.d));
    lsPtr->axisAligned = fabs(map.b) <= tiny && fabs(map.c) <= tiny;
    if (lsPtr->axisAligned) {
        map.b = map.c = 0.0;
        lsPtr->sx = map.a;
        lsPtr->sy = map.d;
    } else {
        lsPtr->sx = hypot(map.a, map.b);
        lsPtr->sy = hypot(map.c, map.d);
    }
    lsPtr->map = map;
    lsPtr->x0 = x0;
    lsPtr->y0 = y0;
}

void VexaLocalScalePoint(const VexaLocalScale *lsPtr, double *xPtr,
                         double *yPtr) {
    if (lsPtr->axisAligned) {
        // About the fixed point, as a plain scale computes it.
        *xPtr = lsPtr->x0 + lsPtr->sx * (*xPtr - lsPtr->x0);
        *yPtr = lsPtr->y0 + lsPtr->sy * (*yPtr - lsPtr->y0);
    } else {
        PathApplyTMatrix((TMatrix *) &lsPtr->map, xPtr, yPtr);
    }
}

// The inverse; the caller guarantees that m is invertible.
void PathInverseTMatrix(TMatrix *m, TMatrix *mi) {
    double det = m->a * m->d - m->b * m->c;
    TMatrix r;
    r.a = m->d / det;
    r.b = -m->b / det;
    r.c = -m->c / det;
    r.d = m->a / det;
    r.tx = (m->c * m->ty - m->d * m->tx) / det;
    r.ty = (m->b * m->tx - m->a * m->ty) / det;
    *mi = r;
}

// Parses {{a b} {c d} {tx ty}}; on failure the matrix is not written.
int PathGetTMatrix(Tcl_Interp *interp, const char *list, TMatrix *matrixPtr) {
    TMatrix m;
    if (VexaParseTMatrix(interp, list, &m) != TCL_OK) {
        return TCL_ERROR;
    }
    double det = m.a * m.d - m.b * m.c;
    if (!(fabs(det) >= 1e-6)) {
        if (interp != NULL) {
            Tcl_AppendResult(interp, "matrix \"", list,
                             "\" is close to singular", (char *) NULL);
        }
        return TCL_ERROR;
    }
    *matrixPtr = m;
    return TCL_OK;
}

// The list form alone, singular or not; on failure nothing is written.
int VexaParseTMatrix(Tcl_Interp *interp, const char *list,
                     TMatrix *matrixPtr) {
    int argc;
    const char **argv = NULL;
    double tmp[3][2];
    bool consistent = true;
    bool badNumber = false;   // Tcl's message stays, ours follows it

    if (Tcl_SplitList(interp, list, &argc, &argv) != TCL_OK) {
        return TCL_ERROR;
    }
    if (argc != 3) {
        consistent = false;
    }
    for (int i = 0; consistent && i < 3; i++) {
        int rowc;
        const char **rowv = NULL;
        if (Tcl_SplitList(interp, argv[i], &rowc, &rowv) != TCL_OK) {
            Tcl_Free((char *) argv);
            return TCL_ERROR;
        }
        if (rowc != 2) {
            consistent = false;
        }
        for (int j = 0; consistent && j < 2; j++) {
            if (Tcl_GetDouble(interp, rowv[j], &tmp[i][j]) != TCL_OK) {
                consistent = false;
                badNumber = true;
            } else if (!std::isfinite(tmp[i][j])) {
                // Infinite entries make every mapped coordinate meaningless.
                consistent = false;
            }
        }
        Tcl_Free((char *) rowv);
    }
    Tcl_Free((char *) argv);
    if (!consistent) {
        if (interp != NULL) {
            if (!badNumber) {
                Tcl_ResetResult(interp);
            }
            Tcl_AppendResult(interp, "matrix \"", list, "\" is inconsistent",
                    (char *) NULL);
        }
        return TCL_ERROR;
    }
    matrixPtr->a = tmp[0][0];
    matrixPtr->b = tmp[0][1];
    matrixPtr->c = tmp[1][0];
    matrixPtr->d = tmp[1][1];
    matrixPtr->tx = tmp[2][0];
    matrixPtr->ty = tmp[2][1];
    return TCL_OK;
}

// A new list {{a b} {c d} {tx ty}} (empty for a null matrix).
int PathGetTclObjFromTMatrix(Tcl_Interp *interp, TMatrix *matrixPtr,
                             Tcl_Obj **listObjPtrPtr) {
    (void) interp;
    Tcl_Obj *listObj = Tcl_NewListObj(0, NULL);
    if (matrixPtr != NULL) {
        const double v[6] = {matrixPtr->a, matrixPtr->b, matrixPtr->c,
                             matrixPtr->d, matrixPtr->tx, matrixPtr->ty};
        for (int i = 0; i < 3; i++) {
            Tcl_Obj *pair[2] = {Tcl_NewDoubleObj(v[2 * i]),
                                Tcl_NewDoubleObj(v[2 * i + 1])};
            Tcl_ListObjAppendElement(NULL, listObj, Tcl_NewListObj(2, pair));
        }
    }
    *listObjPtrPtr = listObj;
    return TCL_OK;
}

// The value of the first pair with the key, else of the first pair.
int TableLookup(LookupTable *map, int n, int from) {
    for (int i = 0; i < n; i++) {
        if (map[i].from == from) {
            return map[i].to;
        }
    }
    return map[0].to;
}

// 1 for a null object or an empty string form.
int ObjectIsEmpty(Tcl_Obj *objPtr) {
    if (objPtr == NULL) {
        return 1;
    }
    if (objPtr->bytes != NULL) {
        return objPtr->length == 0;
    }
    int length;
    Tcl_GetStringFromObj(objPtr, &length);
    return length == 0;
}

// Dash lengths of a Tk dash pattern; the caller frees *arrayPtrPtr.
void PathParseDashToArray(Tk_Dash *dash, double width, int *len,
                          float **arrayPtrPtr) {
    int n = dash->number;
    if (n == 0) {
        *len = 0;
        *arrayPtrPtr = NULL;
        return;
    }
    // Tk keeps the bytes inside the record when they fit in a pointer.
    int count = n > 0 ? n : -n;
    const char *pt = (count > (int) sizeof(char *)) ? dash->pattern.pt
                                                     : dash->pattern.array;
    if (n > 0) {
        float *array = (float *) Tcl_Alloc(sizeof(float) * n);
        for (int i = 0; i < n; i++) {
            array[i] = (float) (unsigned char) pt[i];
        }
        *len = n;
        *arrayPtrPtr = array;
        return;
    }
    float w = (float) width;
    float *array = (float *) Tcl_Alloc(sizeof(float) * 2 * count);
    int i = 0;
    bool ok = true;
    for (int k = 0; k < count && pt[k] != '\0'; k++) {
        float dashLen;
        switch (pt[k]) {
        case ' ':
            if (i == 0) {
                ok = false;
                break;
            }
            array[i - 1] += w + 1;
            continue;
        case '_': dashLen = 8 * w; break;
        case '-': dashLen = 6 * w; break;
        case ',': dashLen = 4 * w; break;
        case '.': dashLen = 2 * w; break;
        default: ok = false; dashLen = 0; break;
        }
        if (!ok) {
            break;
        }
        array[i++] = dashLen;
        array[i++] = 4 * w;
    }
    *len = ok ? i : 0;
    *arrayPtrPtr = array;
}

}  // extern "C"

extern "C" {

// Cubic segments approximating an SVG arc from (x1, y1); see vxPath.h.
int VexaArcToBezierSegments(double x1, double y1, double radX, double radY,
                            double angle, char largeArcFlag, char sweepFlag,
                            double x, double y, double segments[24]) {
    double phi = angle * 0.017453292519943295;
    double cx, cy, rx, ry, theta1, dtheta;
    int result = EndpointToCentralArcParameters(x1, y1, x, y, radX, radY, phi,
            largeArcFlag, sweepFlag, &cx, &cy, &rx, &ry, &theta1, &dtheta);
    if (result == 2) {
        return -2;
    }
    if (result == 1) {
        return -1;
    }
    double quarters = ceil(fabs(dtheta / 1.5707963267948966));
    // Non-finite input (NaN radii or points) gives no usable sweep.
    if (!(quarters >= 0.0 && quarters <= 4.0)) {
        return -1;
    }
    int n = (int) quarters;
    if (n == 0) {
        return 0;
    }
    double delta = dtheta / n;
    double t = 2.6666666666666665 * sin(0.25 * delta) * sin(0.25 * delta)
            / sin(0.5 * delta);
    double cosPhi = cos(phi), sinPhi = sin(phi);
    for (int k = 0; k < n; k++) {
        double theta2 = theta1 + delta;
        double cosT1 = cos(theta1), sinT1 = sin(theta1);
        double cosT2 = cos(theta2), sinT2 = sin(theta2);
        double ex = cx + cosPhi * rx * cosT2 - sinPhi * ry * sinT2;
        double ey = cy + sinPhi * rx * cosT2 + cosPhi * ry * sinT2;
        if (k == n - 1) {
            // The arc ends where the path data says, not a rounding away.
            ex = x;
            ey = y;
        }
        double *s = segments + 6 * k;
        s[0] = x1 + t * (-cosPhi * rx * sinT1 - sinPhi * ry * cosT1);
        s[1] = y1 + t * (-sinPhi * rx * sinT1 + cosPhi * ry * cosT1);
        s[2] = ex + t * (cosPhi * rx * sinT2 + sinPhi * ry * cosT2);
        s[3] = ey + t * (sinPhi * rx * sinT2 - cosPhi * ry * cosT2);
        s[4] = ex;
        s[5] = ey;
        theta1 = theta2;
        x1 = ex;
        y1 = ey;
    }
    return n;
}

}  // extern "C"
