// ::vx::matrix: helpers that build, combine, invert and apply matrices in
// the list form of -matrix, {{a b} {c d} {tx ty}}. Plain arithmetic on
// numbers: nothing here needs a window, a canvas or Tk.
#include "vxPath.h"

#include <cmath>

extern "C" {

static const TMatrix kIdentity = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};

// A number that is not infinite: an infinite angle or factor would turn
// every entry of the result into NaN or infinity.
static int GetFinite(Tcl_Interp *interp, Tcl_Obj *objPtr, double *valuePtr)
{
    if (Tcl_GetDoubleFromObj(interp, objPtr, valuePtr) != TCL_OK) {
        return TCL_ERROR;
    }
    if (!std::isfinite(*valuePtr)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "expected a finite number but got \"%s\"",
                Tcl_GetString(objPtr)));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Sine and cosine of an angle in degrees, exact at the right angles, so
// that "rotate 90" gives the matrix a script writes by hand.
static void SinCosDegrees(double degrees, double *sinPtr, double *cosPtr)
{
    double r = fmod(degrees, 360.0);
    if (r < 0.0) {
        r += 360.0;
    }
    if (r == 0.0 || r == 90.0 || r == 180.0 || r == 270.0) {
        static const double s[4] = {0.0, 1.0, 0.0, -1.0};
        static const double c[4] = {1.0, 0.0, -1.0, 0.0};
        int i = (int) (r / 90.0);
        *sinPtr = s[i];
        *cosPtr = c[i];
        return;
    }
    double rad = r * (M_PI / 180.0);
    *sinPtr = sin(rad);
    *cosPtr = cos(rad);
}

// The matrix that maps about (cx, cy) instead of the origin.
static TMatrix AboutPoint(TMatrix m, double cx, double cy)
{
    m.tx = cx - m.a * cx - m.c * cy;
    m.ty = cy - m.b * cx - m.d * cy;
    return m;
}

// Sets the result to the matrix in list form; a zero entry never prints
// as -0.0.
static void SetMatrixResult(Tcl_Interp *interp, TMatrix m)
{
    double *v[6] = {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty};
    for (double *p : v) {
        *p += 0.0;
    }
    Tcl_Obj *listObj;
    PathGetTclObjFromTMatrix(interp, &m, &listObj);
    Tcl_SetObjResult(interp, listObj);
}

// A matrix argument in list form; singular ones are accepted (only invert
// refuses them).
static int GetMatrix(Tcl_Interp *interp, Tcl_Obj *objPtr, TMatrix *mPtr)
{
    return VexaParseTMatrix(interp, Tcl_GetString(objPtr), mPtr);
}

static int RotateCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 3 && objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "degrees ?cx cy?");
        return TCL_ERROR;
    }
    double deg, cx = 0.0, cy = 0.0;
    if (GetFinite(interp, objv[2], &deg) != TCL_OK || (objc == 5
            && (GetFinite(interp, objv[3], &cx) != TCL_OK
            || GetFinite(interp, objv[4], &cy) != TCL_OK))) {
        return TCL_ERROR;
    }
    double s, c;
    SinCosDegrees(deg, &s, &c);
    // Positive angles turn clockwise on the screen (y grows downwards),
    // as SVG's rotate() does.
    TMatrix m = {c, s, -s, c, 0.0, 0.0};
    SetMatrixResult(interp, AboutPoint(m, cx, cy));
    return TCL_OK;
}

static int ScaleCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc < 3 || objc > 6) {
        Tcl_WrongNumArgs(interp, 2, objv, "sx ?sy? ?cx cy?");
        return TCL_ERROR;
    }
    // sx; sx sy; sx cx cy (uniform about a point); sx sy cx cy.
    double v[4];
    for (int i = 2; i < objc; i++) {
        if (GetFinite(interp, objv[i], &v[i - 2]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    double sx = v[0], sy = v[0], cx = 0.0, cy = 0.0;
    if (objc == 4 || objc == 6) {
        sy = v[1];
    }
    if (objc == 5) {
        cx = v[1];
        cy = v[2];
    } else if (objc == 6) {
        cx = v[2];
        cy = v[3];
    }
    TMatrix m = {sx, 0.0, 0.0, sy, 0.0, 0.0};
    SetMatrixResult(interp, AboutPoint(m, cx, cy));
    return TCL_OK;
}

static int TranslateCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "dx dy");
        return TCL_ERROR;
    }
    TMatrix m = kIdentity;
    if (GetFinite(interp, objv[2], &m.tx) != TCL_OK
            || GetFinite(interp, objv[3], &m.ty) != TCL_OK) {
        return TCL_ERROR;
    }
    SetMatrixResult(interp, m);
    return TCL_OK;
}

// skewx (alongY 0) puts tan(angle) into c, skewy into b.
static int SkewCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
        bool alongY)
{
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "degrees");
        return TCL_ERROR;
    }
    double deg;
    if (GetFinite(interp, objv[2], &deg) != TCL_OK) {
        return TCL_ERROR;
    }
    double r = fmod(deg, 180.0);
    if (r < 0.0) {
        r += 180.0;
    }
    double t;
    if (r == 90.0) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "can't skew by a right angle: \"%s\"",
                Tcl_GetString(objv[2])));
        return TCL_ERROR;
    } else if (r == 0.0) {
        t = 0.0;
    } else if (r == 45.0) {
        t = 1.0;
    } else if (r == 135.0) {
        t = -1.0;
    } else {
        t = tan(r * (M_PI / 180.0));
    }
    TMatrix m = kIdentity;
    (alongY ? m.b : m.c) = t;
    SetMatrixResult(interp, m);
    return TCL_OK;
}

static int MultiplyCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "m1 m2 ?m ...?");
        return TCL_ERROR;
    }
    TMatrix acc;
    if (GetMatrix(interp, objv[2], &acc) != TCL_OK) {
        return TCL_ERROR;
    }
    for (int i = 3; i < objc; i++) {
        TMatrix m;
        if (GetMatrix(interp, objv[i], &m) != TCL_OK) {
            return TCL_ERROR;
        }
        // The matrices so far apply first, then m.
        MMulTMatrix(&acc, &m);
        acc = m;
    }
    SetMatrixResult(interp, acc);
    return TCL_OK;
}

static int InvertCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "m");
        return TCL_ERROR;
    }
    TMatrix m, inv;
    if (GetMatrix(interp, objv[2], &m) != TCL_OK) {
        return TCL_ERROR;
    }
    double det = m.a * m.d - m.b * m.c;
    if (det != 0.0) {
        PathInverseTMatrix(&m, &inv);
    }
    if (det == 0.0 || !std::isfinite(inv.a) || !std::isfinite(inv.b)
            || !std::isfinite(inv.c) || !std::isfinite(inv.d)
            || !std::isfinite(inv.tx) || !std::isfinite(inv.ty)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "matrix \"%s\" is singular", Tcl_GetString(objv[2])));
        return TCL_ERROR;
    }
    SetMatrixResult(interp, inv);
    return TCL_OK;
}

// Points as separate numbers or as one list, as coords takes them.
static int ApplyCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "m x y ?x y ...?");
        return TCL_ERROR;
    }
    TMatrix m;
    if (GetMatrix(interp, objv[2], &m) != TCL_OK) {
        return TCL_ERROR;
    }
    int n = objc - 3;
    Tcl_Obj *const *v = objv + 3;
    if (n == 1) {
        Tcl_Obj **listv;
        if (Tcl_ListObjGetElements(interp, objv[3], &n, &listv) != TCL_OK) {
            return TCL_ERROR;
        }
        v = listv;
    }
    if (n % 2 != 0) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "wrong # coordinates: expected an even number, got %d", n));
        return TCL_ERROR;
    }
    Tcl_Obj *resultObj = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < n; i += 2) {
        double x, y;
        if (Tcl_GetDoubleFromObj(interp, v[i], &x) != TCL_OK
                || Tcl_GetDoubleFromObj(interp, v[i + 1], &y) != TCL_OK) {
            Tcl_DecrRefCount(resultObj);
            return TCL_ERROR;
        }
        PathApplyTMatrix(&m, &x, &y);
        Tcl_ListObjAppendElement(nullptr, resultObj, Tcl_NewDoubleObj(x + 0.0));
        Tcl_ListObjAppendElement(nullptr, resultObj, Tcl_NewDoubleObj(y + 0.0));
    }
    Tcl_SetObjResult(interp, resultObj);
    return TCL_OK;
}

// Dispatches the subcommands; each checks its own words.
int VexaMatrixObjCmd(ClientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    static const char *const subCmds[] = {
        "apply", "invert", "multiply", "rotate", "scale", "skewx", "skewy",
        "translate", nullptr
    };
    enum { APPLY, INVERT, MULTIPLY, ROTATE, SCALE, SKEWX, SKEWY, TRANSLATE };
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "command ?arg arg...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subCmds, "command", 0, &index)
            != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case APPLY:
        return ApplyCmd(interp, objc, objv);
    case INVERT:
        return InvertCmd(interp, objc, objv);
    case MULTIPLY:
        return MultiplyCmd(interp, objc, objv);
    case ROTATE:
        return RotateCmd(interp, objc, objv);
    case SCALE:
        return ScaleCmd(interp, objc, objv);
    case SKEWX:
        return SkewCmd(interp, objc, objv, false);
    case SKEWY:
        return SkewCmd(interp, objc, objv, true);
    default:
        return TranslateCmd(interp, objc, objv);
    }
}

} // extern "C"
