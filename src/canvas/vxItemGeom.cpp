// Geometry the canvas offers item types: header boxes (moved, scaled, or
// set from a total box through a matrix), the canvas-to-drawable matrix,
// the coords readers of point and rectangle items, and the box and hit
// tests of atoms drawn with a style.
#include "vxItem.h"
#include "vxStyle.h"
#include "vxSat.h"

#include <climits>
#include <cmath>

extern "C" {

static bool HeaderAbsent(PathItem *itemPtr) {
    return itemPtr->x1 == -1 && itemPtr->y1 == -1 && itemPtr->x2 == -1 &&
           itemPtr->y2 == -1;
}

// Moves a present header box by whole pixels.
void TranslateItemHeader(PathItem *itemPtr, double deltaX, double deltaY) {
    if (HeaderAbsent(itemPtr)) {
        return;
    }
    // In doubles, then clamped: the move or the box may be huge.
    double dx = trunc(deltaX), dy = trunc(deltaY);
    itemPtr->x1 = VexaBoxTrunc(itemPtr->x1 + dx);
    itemPtr->x2 = VexaBoxTrunc(itemPtr->x2 + dx);
    itemPtr->y1 = VexaBoxTrunc(itemPtr->y1 + dy);
    itemPtr->y2 = VexaBoxTrunc(itemPtr->y2 + dy);
    VexaBoxKeepSpan(&itemPtr->x1, &itemPtr->x2);
    VexaBoxKeepSpan(&itemPtr->y1, &itemPtr->y2);
}

// Scales a present header box, keeping its corners ordered.
void ScaleItemHeader(PathItem *itemPtr, double originX, double originY,
                     double scaleX, double scaleY) {
    if (HeaderAbsent(itemPtr)) {
        return;
    }
    int x1 = VexaBoxTrunc(originX + scaleX * (itemPtr->x1 - originX));
    int x2 = VexaBoxTrunc(originX + scaleX * (itemPtr->x2 - originX));
    int y1 = VexaBoxTrunc(originY + scaleY * (itemPtr->y1 - originY));
    int y2 = VexaBoxTrunc(originY + scaleY * (itemPtr->y2 - originY));
    itemPtr->x1 = x1 < x2 ? x1 : x2;
    itemPtr->x2 = x1 < x2 ? x2 : x1;
    itemPtr->y1 = y1 < y2 ? y1 : y2;
    itemPtr->y2 = y1 < y2 ? y2 : y1;
    VexaBoxKeepSpan(&itemPtr->x1, &itemPtr->x2);
    VexaBoxKeepSpan(&itemPtr->y1, &itemPtr->y2);
}

// The translation from canvas to drawable coordinates: where the canvas
// point (0, 0) lands in the drawable being redrawn.
TMatrix GetCanvasTMatrix(VexaCanvas canvas) {
    short dx, dy;
    Vexa_CanvasDrawableCoords(canvas, 0.0, 0.0, &dx, &dy);
    TMatrix m = {1.0, 0.0, 0.0, 1.0, (double) dx, (double) dy};
    return m;
}

// Stores the total box, mapped through the matrix, as the header box.
void SetGenericPathHeaderBbox(PathItem *headerPtr, TMatrix *mPtr,
                              PathRect *totalBboxPtr) {
    PathRect r = *totalBboxPtr;
    if (mPtr != NULL) {
        double c[4][2] = {{r.x1, r.y1}, {r.x2, r.y1},
                          {r.x1, r.y2}, {r.x2, r.y2}};
        r = NewEmptyPathRect();
        for (auto &p : c) {
            PathApplyTMatrix(mPtr, &p[0], &p[1]);
            IncludePointInRect(&r, p[0], p[1]);
        }
    }
    // Clamped, not emptied: far items are still found (an empty total box,
    // 1e36 to -1e36, stays empty).
    headerPtr->x1 = VexaBoxTrunc(r.x1);
    headerPtr->y1 = VexaBoxTrunc(r.y1);
    headerPtr->x2 = VexaBoxTrunc(r.x2);
    headerPtr->y2 = VexaBoxTrunc(r.y2);
    VexaBoxKeepSpan(&headerPtr->x1, &headerPtr->x2);
    VexaBoxKeepSpan(&headerPtr->y1, &headerPtr->y2);
}

// Reads n coordinates from objc/objv (n values, or one list of n); nothing
// is stored unless all of them read.
static int ReadCoords(Tcl_Interp *interp, VexaCanvas canvas, int n,
                      int objc, Tcl_Obj *const objv[], double *values,
                      const char *message) {
    if (objc == 1) {
        int listc;
        Tcl_Obj **listv;
        if (Tcl_ListObjGetElements(interp, objv[0], &listc, &listv)
                != TCL_OK) {
            return TCL_ERROR;
        }
        if (listc != n) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(message, -1));
            return TCL_ERROR;
        }
        objv = listv;
    } else if (objc != n) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message, -1));
        return TCL_ERROR;
    }
    for (int i = 0; i < n; i++) {
        if (Vexa_CanvasGetCoordFromObj(interp, canvas, objv[i], &values[i])
                != TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

// coords of items placed by one point: query, or set from 2 values.
int CoordsForPointItems(Tcl_Interp *interp, VexaCanvas canvas,
                        double *pointPtr, int objc, Tcl_Obj *const objv[]) {
    if (objc == 0) {
        Tcl_Obj *v[2] = {Tcl_NewDoubleObj(pointPtr[0]),
                         Tcl_NewDoubleObj(pointPtr[1])};
        Tcl_SetObjResult(interp, Tcl_NewListObj(2, v));
        return TCL_OK;
    }
    double values[2];
    if (ReadCoords(interp, canvas, 2, objc, objv, values,
                   "wrong # coordinates: expected 0 or 2") != TCL_OK) {
        return TCL_ERROR;
    }
    pointPtr[0] = values[0];
    pointPtr[1] = values[1];
    return TCL_OK;
}

// coords of items placed by a rectangle, stored with ordered corners.
int CoordsForRectangularItems(Tcl_Interp *interp, VexaCanvas canvas,
                              PathRect *rectPtr, int objc,
                              Tcl_Obj *const objv[]) {
    if (objc == 0) {
        Tcl_Obj *v[4] = {Tcl_NewDoubleObj(rectPtr->x1),
                         Tcl_NewDoubleObj(rectPtr->y1),
                         Tcl_NewDoubleObj(rectPtr->x2),
                         Tcl_NewDoubleObj(rectPtr->y2)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(4, v));
        return TCL_OK;
    }
    double v[4];
    if (ReadCoords(interp, canvas, 4, objc, objv, v,
                   "wrong # coordinates: expected 0 or 4") != TCL_OK) {
        return TCL_ERROR;
    }
    rectPtr->x1 = fmin(v[0], v[2]);
    rectPtr->y1 = fmin(v[1], v[3]);
    rectPtr->x2 = fmax(v[0], v[2]);
    rectPtr->y2 = fmax(v[1], v[3]);
    return TCL_OK;
}

// The total box with the stroke attributes of the style.
PathRect GetGenericPathTotalBboxFromBare(PathAtom *atomPtr,
                                         PathStyle *stylePtr,
                                         PathRect *bboxPtr) {
    return VexaPathTotalBbox(atomPtr, bboxPtr, stylePtr->strokeColor != NULL,
                             stylePtr->strokeWidth, stylePtr->joinStyle,
                             stylePtr->miterLimit);
}

PathRect VexaGetTotalBbox(PathAtom *atomPtr, PathStyle *stylePtr) {
    PathRect bare = GetGenericBarePathBbox(atomPtr);
    return GetGenericPathTotalBboxFromBare(atomPtr, stylePtr, &bare);
}

static bool ItemHidden(VexaCanvas canvas, PathItem *itemPtr) {
    int state = itemPtr->state;
    if (state == TK_STATE_NULL) {
        state = VexaCanvasState(canvas);
    }
    return state == TK_STATE_HIDDEN;
}

static int FillKind(PathStyle *stylePtr) {
    if (stylePtr->fill == NULL) {
        return 0;
    }
    return stylePtr->fillRule == EvenOddRule ? 1 : 2;
}

double GenericPathToPoint(VexaCanvas canvas, PathItem *itemPtr,
                          PathStyle *stylePtr, PathAtom *atomPtr,
                          int maxNumSegments, VexaFlatPath **flatPtr,
                          double *pointPtr) {
    if (ItemHidden(canvas, itemPtr)) {
        return 1.0e36;
    }
    if (flatPtr != NULL) {
        return VexaCachedAtomsToPoint(flatPtr, atomPtr, stylePtr->matrix,
                FillKind(stylePtr), stylePtr->strokeColor != NULL,
                stylePtr->strokeWidth, stylePtr->joinStyle,
                stylePtr->capStyle, maxNumSegments, pointPtr);
    }
    return VexaPathAtomsToPoint(atomPtr, stylePtr->matrix, FillKind(stylePtr),
            stylePtr->strokeColor != NULL, stylePtr->strokeWidth,
            stylePtr->joinStyle, stylePtr->capStyle, maxNumSegments,
            pointPtr);
}

int GenericPathToArea(VexaCanvas canvas, PathItem *itemPtr,
                      PathStyle *stylePtr, PathAtom *atomPtr,
                      int maxNumSegments, VexaFlatPath **flatPtr,
                      double *areaPtr) {
    if (ItemHidden(canvas, itemPtr)) {
        return -1;
    }
    if (flatPtr != NULL) {
        return VexaCachedAtomsToArea(flatPtr, atomPtr, stylePtr->matrix,
                FillKind(stylePtr), stylePtr->strokeColor != NULL,
                stylePtr->strokeWidth, stylePtr->joinStyle,
                stylePtr->capStyle, maxNumSegments, areaPtr);
    }
    return VexaPathAtomsToArea(atomPtr, stylePtr->matrix, FillKind(stylePtr),
            stylePtr->strokeColor != NULL, stylePtr->strokeWidth,
            stylePtr->joinStyle, stylePtr->capStyle, maxNumSegments,
            areaPtr);
}

}  // extern "C"
