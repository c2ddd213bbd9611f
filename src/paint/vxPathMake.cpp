// Replays atom chains into a drawing context, and draws elliptical arcs as
// cubic segments for contexts without a native arc.
#include "vxDraw.h"

extern "C" {

// Exactly one context call per atom, between VexaBeginPath and VexaEndPath.
int VexaMakePath(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr) {
    VexaBeginPath(ctx, stylePtr);
    for (PathAtom *a = atomPtr; a != NULL; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *m = (MoveToAtom *) a;
            VexaMoveTo(ctx, m->x, m->y);
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            VexaLineTo(ctx, l->x, l->y);
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *r = (ArcAtom *) a;
            VexaArcTo(ctx, r->radX, r->radY, r->angle, r->largeArcFlag,
                      r->sweepFlag, r->x, r->y);
            break;
        }
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            VexaQuadBezier(ctx, q->ctrlX, q->ctrlY, q->anchorX, q->anchorY);
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            VexaCurveTo(ctx, c->ctrlX1, c->ctrlY1, c->ctrlX2, c->ctrlY2,
                        c->anchorX, c->anchorY);
            break;
        }
        case PATH_ATOM_Z:
            VexaClosePath(ctx);
            break;
        case PATH_ATOM_RECT: {
            RectAtom *r = (RectAtom *) a;
            VexaRect(ctx, r->x, r->y, r->width, r->height);
            break;
        }
        case PATH_ATOM_ELLIPSE: {
            EllipseAtom *e = (EllipseAtom *) a;
            VexaOval(ctx, e->cx, e->cy, e->rx, e->ry);
            break;
        }
        default:
            break;
        }
    }
    VexaEndPath(ctx);
    return TCL_OK;
}

// Appends the arc from the current point as at most four cubic segments.
int VexaArcToUsingBezier(PathContext ctx, double radX, double radY,
                         double angle, char largeArcFlag, char sweepFlag,
                         double x, double y) {
    PathPoint pt;
    double seg[24];
    VexaGetCurrentPosition(ctx, &pt);
    int n = VexaArcToBezierSegments(pt.x, pt.y, radX, radY, angle,
                                    largeArcFlag, sweepFlag, x, y, seg);
    if (n == -1) {
        VexaLineTo(ctx, x, y);
    }
    for (int k = 0; k < n; k++) {
        double *s = seg + 6 * k;
        VexaCurveTo(ctx, s[0], s[1], s[2], s[3], s[4], s[5]);
    }
    return 0;
}

}  // extern "C"
