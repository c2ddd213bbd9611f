// The shapes of the path types: their coordinate readers and the drawing of
// an outline, shared by the canvas items and the surface commands.
#include "vxShape.h"

#include <cmath>
#include <cstdio>

namespace {

// One coordinate: a screen distance on a canvas, a plain number on a
// surface.
int ReadNumber(Tcl_Interp *interp, VexaCanvas canvas, Tcl_Obj *objPtr,
        double *valuePtr)
{
    if (canvas != nullptr) {
        return Vexa_CanvasGetCoordFromObj(interp, canvas, objPtr, valuePtr);
    }
    return Tcl_GetDoubleFromObj(interp, objPtr, valuePtr);
}

} // namespace

extern "C" {

// VexaShapeNames fills its list from this table index by index, so a shape added here gets its
// name at the same place, and the closing null ends both lists.
const VexaShapeType *const vexaShapeTypes[] = {
    &vexaCircleShape, &vexaEllipseShape, &vexaPathShape, &vexaPimageShape,
    &vexaPlineShape, &vexaPolylineShape, &vexaPpolygonShape, &vexaPrectShape,
    &vexaPtextShape, nullptr};

const char *const *VexaShapeNames(void)
{
    // The lambda runs once, on the first call, and later calls return the same static list. The
    // count takes in the closing null, so nine shapes make ten entries.
    static const char *const *names = [] {
        const int n = sizeof(vexaShapeTypes) / sizeof(vexaShapeTypes[0]);
        static const char *list[n];
        for (int i = 0; i < n; i++) {
            list[i] = vexaShapeTypes[i] != nullptr
                    ? vexaShapeTypes[i]->itemType->name : nullptr;
        }
        return list;
    }();
    return names;
}

int VexaShapeReadNumbers(Tcl_Interp *interp, VexaCanvas canvas, int n,
        double *values, int objc, Tcl_Obj *const objv[])
{
    // A canvas's coords also answer a query, so its message names 0 too.
    char message[64];
    snprintf(message, sizeof(message), canvas != nullptr
            ? "wrong # coordinates: expected 0 or %d"
            : "wrong # coordinates: expected %d", n);
    // A single word is taken as a list of all the numbers: objc and objv are turned to its
    // elements, and the count is checked after that.
    if (objc == 1) {
        if (Tcl_ListObjGetElements(interp, objv[0], &objc,
                (Tcl_Obj ***) &objv) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (objc != n) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message, -1));
        return TCL_ERROR;
    }
    // The numbers go to a scratch array first. With "10 20 x 40" the third word fails and the
    // caller's values stay as they were.
    VexaScratch<double, 8> read((size_t) n);
    for (int i = 0; i < n; i++) {
        if (ReadNumber(interp, canvas, objv[i], &read[i]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    for (int i = 0; i < n; i++) {
        values[i] = read[i];
    }
    return TCL_OK;
}

int VexaShapeReadPoint(Tcl_Interp *interp, VexaCanvas canvas, double *pt,
        int objc, Tcl_Obj *const objv[])
{
    if (canvas != nullptr) {
        return CoordsForPointItems(interp, canvas, pt, objc, objv);
    }
    return VexaShapeReadNumbers(interp, nullptr, 2, pt, objc, objv);
}

int VexaShapeReadRect(Tcl_Interp *interp, VexaCanvas canvas,
        PathRect *rectPtr, int objc, Tcl_Obj *const objv[])
{
    if (canvas != nullptr) {
        return CoordsForRectangularItems(interp, canvas, rectPtr, objc, objv);
    }
    // Opposite corners may come in either order: 30 40 10 20 gives x1 10, y1 20, x2 30, y2 40.
    double v[4];
    if (VexaShapeReadNumbers(interp, nullptr, 4, v, objc, objv) != TCL_OK) {
        return TCL_ERROR;
    }
    rectPtr->x1 = fmin(v[0], v[2]);
    rectPtr->y1 = fmin(v[1], v[3]);
    rectPtr->x2 = fmax(v[0], v[2]);
    rectPtr->y2 = fmax(v[1], v[3]);
    return TCL_OK;
}

void VexaShapeDraw(const VexaShapeType *shapePtr, PathItem *recordPtr,
        PathContext ctx, PathStyle *stylePtr)
{
    if (shapePtr->drawProc != nullptr) {
        shapePtr->drawProc(recordPtr, ctx, stylePtr);
        return;
    }
    // Atoms handed to outline.Own go when this variable leaves its scope, so the painting has to
    // happen before the return. Null atoms mean there is nothing to paint.
    VexaShapeOutline outline;
    shapePtr->outlineProc(recordPtr, stylePtr->matrix, &outline);
    if (outline.atoms == nullptr) {
        return;
    }
    VexaDrawPathKept(ctx, outline.atoms, stylePtr, nullptr, &outline.bare,
            outline.arcs);
}

void VexaShapeDrawItem(const VexaShapeType *shapePtr, PathItem *itemPtr,
        PathContext ctx)
{
    // The style lives on the stack for this one draw, so a draw procedure must not keep the
    // pointer.
    VexaInheritedStyle style(itemPtr, 0);
    VexaShapeDraw(shapePtr, itemPtr, ctx, &style);
}

} // extern "C"
