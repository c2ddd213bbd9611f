// Outlines of shapes as atom chains, shared by the item types and the
// surface drawing commands: the rounded rectangle and the polyline.
#include "vxPath.h"

#include <cmath>

extern "C" {

// Clockwise on the screen from the end of the top-left corner; square
// corners give one rectangle atom, one zero radius takes the other's.
PathAtom *VexaPrectAtoms(PathRect *rectPtr, double rx, double ry)
{
    const double eps = 1e-6;
    if (rx < eps && ry < eps) {
        PathRect r = *rectPtr;
        return NewRectAtom(&r);
    }
    if (rx < eps) {
        rx = ry;
    } else if (ry < eps) {
        ry = rx;
    }
    double x = fmin(rectPtr->x1, rectPtr->x2);
    double y = fmin(rectPtr->y1, rectPtr->y2);
    double w = fabs(rectPtr->x1 - rectPtr->x2);
    double h = fabs(rectPtr->y1 - rectPtr->y2);
    double rxE = fmin(rx, w / 2.0), ryE = fmin(ry, h / 2.0);

    PathAtom *atoms[] = {
        NewMoveToAtom(x + rxE, y),
        NewLineToAtom(x + w - rxE, y),
        NewArcAtom(rxE, ryE, 0.0, 0, 1, x + w, y + ryE),
        NewLineToAtom(x + w, y + h - ryE),
        NewArcAtom(rxE, ryE, 0.0, 0, 1, x + w - rxE, y + h),
        NewLineToAtom(x + rxE, y + h),
        NewArcAtom(rxE, ryE, 0.0, 0, 1, x, y + h - ryE),
        NewLineToAtom(x, y + ryE),
        NewArcAtom(rxE, ryE, 0.0, 0, 1, x + rxE, y),
        NewCloseAtom(x, y)};
    const int n = sizeof(atoms) / sizeof(atoms[0]);
    for (int i = 0; i + 1 < n; i++) {
        atoms[i]->nextPtr = atoms[i + 1];
    }
    return atoms[0];
}

// A move-to and line-tos through the points, and a close back to the first
// when closed; null for no points.
PathAtom *VexaPolylineAtoms(const double *coords, int numPoints, int closed)
{
    if (numPoints <= 0) {
        return nullptr;
    }
    PathAtom *firstPtr = NewMoveToAtom(coords[0], coords[1]);
    PathAtom *lastPtr = firstPtr;
    for (int i = 1; i < numPoints; i++) {
        lastPtr->nextPtr = NewLineToAtom(coords[2 * i], coords[2 * i + 1]);
        lastPtr = lastPtr->nextPtr;
    }
    if (closed) {
        lastPtr->nextPtr = NewCloseAtom(coords[0], coords[1]);
    }
    return firstPtr;
}

} // extern "C"
