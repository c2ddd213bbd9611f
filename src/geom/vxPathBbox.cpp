// Boxes of path geometry: the bare box of the atoms, the total box grown
// by stroke, miter tips and the anti-aliasing margin, and the helpers that
// move and scale boxes.
#include "vxPath.h"
#include "vxSwitches.h"

#include <climits>
#include <cmath>


namespace {

// Works out how far a path reaches, in two stages: GetGenericBarePathBbox walks the atoms and
// boxes the bare geometry, then VexaPathTotalBbox takes that box and widens it by the stroke, the
// miter tips and a margin. Both walks carry the latest points along, because an atom stores where
// it ends but not where it starts. Boxes begin inverted, as NewEmptyPathRect makes them, and grow
// one point at a time through Include. Curves and tilted arcs are bounded by points around them,
// so a box may be somewhat larger than the exact extent.
const double kTwoPi = 6.283185307179586;
const double kHalfPi = 1.5707963267948966;
const double kPi = 3.141592653589793;
const double kThreeHalfPi = 4.71238898038469;

// IncludePointInRect's growth, inlined into the loops below: the exported
// function cannot be, and fmin/fmax are calls of their own. A NaN
// coordinate is ignored, as fmin and fmax ignore it.
inline void Include(PathRect *r, double x, double y) {
    // Each side has a test of its own instead of an else, because the first point put into an
    // empty box must set both the low and the high side. The self-comparison holds just for a side
    // that is NaN, which the new number then replaces.
    if (x < r->x1 || r->x1 != r->x1) {
        r->x1 = x;
    }
    if (y < r->y1 || r->y1 != r->y1) {
        r->y1 = y;
    }
    if (x > r->x2 || r->x2 != r->x2) {
        r->x2 = x;
    }
    if (y > r->y2 || r->y2 != r->y2) {
        r->y2 = y;
    }
}


void IncludeArcInRect(PathRect *r, double x1, double y1, ArcAtom *arc) {
    double phi = arc->angle * 0.017453292519943295;
    double cx, cy, rx, ry, theta1, dtheta;
    int result = EndpointToCentralArcParameters(x1, y1, arc->x, arc->y,
            arc->radX, arc->radY, phi, arc->largeArcFlag, arc->sweepFlag,
            &cx, &cy, &rx, &ry, &theta1, &dtheta);
    if (result == 2) {
        return;
    }
    if (result == 1) {
        Include(r, arc->x, arc->y);
        return;
    }
    if (dtheta < 0.0) {
        theta1 += dtheta;
        dtheta = -dtheta;
    }
    for (int i = 0; i < 2 && theta1 < 0.0; i++) {
        theta1 += kTwoPi;
    }
    if (theta1 >= kTwoPi) {
        theta1 -= kTwoPi;
    }
    double theta2 = theta1 + dtheta;

    // The end points exactly as given: recomputed from the angles they come
    // out a rounding away (an arc ending at 62 would have a box to 61).
    Include(r, x1, y1);
    Include(r, arc->x, arc->y);
    // The arc's extremes in the ellipse's own centred, unrotated frame;
    // rotated, the box of the end points as well.
    bool rotated = fabs(phi) > 1e-6;
    PathRect box = NewEmptyPathRect();
    if (rotated) {
        Include(&box, rx * cos(theta1), ry * sin(theta1));
        Include(&box, rx * cos(theta2), ry * sin(theta2));
    }
    if ((theta1 < kHalfPi && kHalfPi < theta2) || theta2 - kTwoPi > kHalfPi) {
        Include(&box, 0.0, ry);
    }
    if ((theta1 < kPi && kPi < theta2) || theta2 - kTwoPi > kPi) {
        Include(&box, -rx, 0.0);
    }
    if ((theta1 < kThreeHalfPi && kThreeHalfPi < theta2) ||
        theta2 - kTwoPi > kThreeHalfPi) {
        Include(&box, 0.0, -ry);
    }
    if (theta2 > kTwoPi) {
        Include(&box, rx, 0.0);
    }
    if (box.x1 > box.x2) {
        return;   // no extreme between the end points
    }
    if (rotated) {
        double s = sin(phi), k = cos(phi);
        const double corners[4][2] = {{box.x1, box.y1}, {box.x2, box.y1},
                                      {box.x1, box.y2}, {box.x2, box.y2}};
        box = NewEmptyPathRect();
        for (const auto &c : corners) {
            Include(&box, c[0] * k - c[1] * s, c[0] * s + c[1] * k);
        }
    }
    Include(r, box.x1 + cx, box.y1 + cy);
    Include(r, box.x2 + cx, box.y2 + cy);
}

// Includes the tip of the miter join at vertex b between the segments
// from p and from a, unless the miter limit bevels it.
void IncludeMiterPointsInRect(PathRect *r, const double b[2],
                              const double p[2], const double a[2],
                              double width, double limitSine) {
    // Both directions point towards b, so their sum points out of the corner to the tip, which
    // lies width / (2 sin(angle / 2)) from b. A right angle with width 10 gives sine 1, f = 5 and
    // a distance of 7.07.
    double d1x = b[0] - p[0], d1y = b[1] - p[1];
    double d2x = b[0] - a[0], d2y = b[1] - a[1];
    double len1 = hypot(d1x, d1y), len2 = hypot(d2x, d2y);
    // A segment without length has no direction, and dividing by its length would spoil the tip.
    if (len1 < 1e-6 || len2 < 1e-6) {
        return;
    }
    double u1x = d1x / len1, u1y = d1y / len1;
    double u2x = d2x / len2, u2y = d2y / len2;
    double sine = fabs(u1x * u2y - u1y * u2x);
    // Nearly straight joins have a small sine too and are skipped here, but their tips stay within
    // the growth by the full width.
    if (sine < limitSine) {
        return;
    }
    double f = width / (2.0 * sine);
    Include(r, b[0] + f * (u1x + u2x), b[1] + f * (u1y + u2y));
}

}  // namespace

extern "C" {

PathRect NewEmptyPathRect(void) {
    // Ordinary coordinates lie between these limits, so the first point included replaces all four
    // sides.
    PathRect r = {1.0e36, 1.0e36, -1.0e36, -1.0e36};
    return r;
}

void IncludePointInRect(PathRect *r, double x, double y) {
    Include(r, x, y);
}

int IsPathRectEmpty(PathRect *r) {
    // The negated test makes a NaN side count as empty. A box of one single point, with equal
    // sides, is not empty.
    return !(r->x2 >= r->x1 && r->y2 >= r->y1);
}

void TranslatePathRect(PathRect *r, double deltaX, double deltaY) {
    r->x1 += deltaX;
    r->x2 += deltaX;
    r->y1 += deltaY;
    r->y2 += deltaY;
}

// Scales the corners about the origin; they are not re-ordered.
void ScalePathRect(PathRect *r, double originX, double originY,
                   double scaleX, double scaleY) {
    // A negative scale leaves x1 above x2, which IsPathRectEmpty reports as empty: about origin 10
    // with scale -1, the sides 0 and 5 become 20 and 15.
    r->x1 = originX + scaleX * (r->x1 - originX);
    r->x2 = originX + scaleX * (r->x2 - originX);
    r->y1 = originY + scaleY * (r->y1 - originY);
    r->y2 = originY + scaleY * (r->y2 - originY);
}

// The extent of the geometry, without stroke.
PathRect GetGenericBarePathBbox(PathAtom *atomPtr) {
    PathRect r = NewEmptyPathRect();
    double cx = 0.0, cy = 0.0;
    for (PathAtom *a = atomPtr; a != NULL; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *m = (MoveToAtom *) a;
            Include(&r, m->x, m->y);
            cx = m->x;
            cy = m->y;
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            Include(&r, l->x, l->y);
            cx = l->x;
            cy = l->y;
            break;
        }
        case PATH_ATOM_Z: {
            CloseAtom *z = (CloseAtom *) a;
            // Closing adds no point, but a curve or arc that follows starts from here.
            cx = z->x;
            cy = z->y;
            break;
        }
        case PATH_ATOM_Q: {
            // The control polygons of the two halves hug the curve.
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            // With start (0, 0), control (10, 20) and anchor (20, 0) these midpoints reach y = 10,
            // the curve's real peak, where the control point itself would give 20.
            Include(&r, (cx + q->ctrlX) / 2, (cy + q->ctrlY) / 2);
            Include(&r, (q->ctrlX + q->anchorX) / 2,
                               (q->ctrlY + q->anchorY) / 2);
            Include(&r, q->anchorX, q->anchorY);
            cx = q->anchorX;
            cy = q->anchorY;
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            // The curve is split at its middle and the control points of both halves are boxed;
            // the split point is the mean of two of them and needs no call. For (0, 0), (0, 40),
            // (40, 40), (40, 0) the box ends at y = 30, not 40.
            double q1x = (cx + c->ctrlX1) / 2, q1y = (cy + c->ctrlY1) / 2;
            double r2x = (c->ctrlX2 + c->anchorX) / 2;
            double r2y = (c->ctrlY2 + c->anchorY) / 2;
            double mx = (c->ctrlX1 + c->ctrlX2) / 2;
            double my = (c->ctrlY1 + c->ctrlY2) / 2;
            Include(&r, q1x, q1y);
            Include(&r, r2x, r2y);
            Include(&r, (q1x + mx) / 2, (q1y + my) / 2);
            Include(&r, (mx + r2x) / 2, (my + r2y) / 2);
            Include(&r, c->anchorX, c->anchorY);
            cx = c->anchorX;
            cy = c->anchorY;
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *arc = (ArcAtom *) a;
            IncludeArcInRect(&r, cx, cy, arc);
            cx = arc->x;
            cy = arc->y;
            break;
        }
        case PATH_ATOM_RECT: {
            RectAtom *ra = (RectAtom *) a;
            Include(&r, ra->x, ra->y);
            Include(&r, ra->x + ra->width, ra->y + ra->height);
            break;
        }
        case PATH_ATOM_ELLIPSE: {
            EllipseAtom *e = (EllipseAtom *) a;
            Include(&r, e->cx - e->rx, e->cy - e->ry);
            Include(&r, e->cx + e->rx, e->cy + e->ry);
            break;
        }
        default:
            break;
        }
    }
    return r;
}

// The area the path may paint, from explicit stroke attributes.
PathRect VexaPathTotalBbox(PathAtom *atomPtr, PathRect *bboxPtr, int stroked,
                           double strokeWidth, int joinStyle,
                           double miterLimit) {
    PathRect r = *bboxPtr;
    double w = 0.0;
    if (stroked) {
        // Growing by the full width rather than half also covers the corners of projecting caps,
        // 0.71 widths from the end point.
        w = fmax(1.0, strokeWidth);
        r.x1 -= w;
        r.y1 -= w;
        r.x2 += w;
        r.y2 += w;
    }

    // Miter tips can reach beyond the stroke growth at sharp joins. Without
    // a stroke nothing is painted there, so they are not looked for (nor is
    // the limit's sine worked out, which costs more than the rest).
    double limitSine = -1.0;
    bool mitered = stroked && atomPtr != NULL && joinStyle == JoinMiter &&
                   strokeWidth > 1.0;
    // A miter tip reaches at most miterLimit * w / 2 from its vertex, so limits up to 2 stay
    // within the growth by w and limitSine stays negative. Above 8 the plain quotient is within
    // one percent of the exact sine.
    if (mitered && miterLimit > 8.0) {
        limitSine = 2.0 / miterLimit;
    } else if (mitered && miterLimit > 2.0) {
        limitSine = sin(2.0 * asin(1.0 / miterLimit));
    }
    if (mitered && limitSine >= 0.0) {
        PathRect tips = NewEmptyPathRect();
        double A[2] = {0, 0}, B[2] = {0, 0}, P[2] = {0, 0}, F[2] = {0, 0};
        double E[2] = {0, 0};
        int n = 0;
        // P is the newest point, B the one before and A the oldest, so after a shift the join to
        // examine is at B.
        auto shift = [&](double x, double y) {
            A[0] = B[0]; A[1] = B[1];
            B[0] = P[0]; B[1] = P[1];
            P[0] = x; P[1] = y;
        };
        for (PathAtom *a = atomPtr; a != NULL; a = a->nextPtr) {
            switch (a->type) {
            case PATH_ATOM_M: {
                MoveToAtom *m = (MoveToAtom *) a;
                P[0] = E[0] = m->x;
                P[1] = E[1] = m->y;
                n = 1;
                break;
            }
            case PATH_ATOM_L: {
                LineToAtom *l = (LineToAtom *) a;
                shift(l->x, l->y);
                E[0] = l->x;
                E[1] = l->y;
                n++;
                if (n > 2) {
                    IncludeMiterPointsInRect(&tips, B, P, A, w, limitSine);
                }
                break;
            }
            case PATH_ATOM_Q: {
                QuadBezierAtom *q = (QuadBezierAtom *) a;
                shift(q->ctrlX, q->ctrlY);
                if (n + 1 > 2) {
                    IncludeMiterPointsInRect(&tips, B, P, A, w, limitSine);
                }
                // The control point takes the place of the previous vertex, so that the next join
                // is measured against the curve's end tangent.
                B[0] = q->ctrlX;
                B[1] = q->ctrlY;
                P[0] = E[0] = q->anchorX;
                P[1] = E[1] = q->anchorY;
                n += 3;
                break;
            }
            case PATH_ATOM_C: {
                CurveToAtom *c = (CurveToAtom *) a;
                shift(c->ctrlX1, c->ctrlY1);
                if (n + 1 > 2) {
                    IncludeMiterPointsInRect(&tips, B, P, A, w, limitSine);
                }
                B[0] = c->ctrlX2;
                B[1] = c->ctrlY2;
                P[0] = E[0] = c->anchorX;
                P[1] = E[1] = c->anchorY;
                n += 3;
                break;
            }
            case PATH_ATOM_Z: {
                CloseAtom *z = (CloseAtom *) a;
                shift(z->x, z->y);
                E[0] = z->x;
                E[1] = z->y;
                n++;
                if (n > 2) {
                    IncludeMiterPointsInRect(&tips, B, P, A, w, limitSine);
                }
                shift(F[0], F[1]);
                if (n > 2) {
                    IncludeMiterPointsInRect(&tips, B, P, A, w, limitSine);
                }
                break;
            }
            case PATH_ATOM_A: {
                ArcAtom *arc = (ArcAtom *) a;
                E[0] = arc->x;
                E[1] = arc->y;
                break;
            }
            default:
                break;
            }
            if (n == 2) {
                F[0] = E[0];
                F[1] = E[1];
            }
        }
        // Including the corners of an empty box would stretch the result to 1.0e36.
        if (!IsPathRectEmpty(&tips)) {
            Include(&r, tips.x1, tips.y1);
            Include(&r, tips.x2, tips.y2);
        }
    }

    double margin = gAntiAlias ? 2.0 : 1.0;
    r.x1 -= margin;
    r.y1 -= margin;
    r.x2 += margin;
    r.y2 += margin;
    return r;
}

}  // extern "C"
