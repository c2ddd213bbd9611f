// The machinery shared by the classic item types placed at one point (text,
// bitmap, image, window): state, coordinates and the boxes of an anchored
// rectangle.
#include "vxClassicItem.h"
#include "vxSat.h"

#include <cmath>

extern "C" {

// Gives point-anchored canvas items their creation sequence, option setting, coordinate parsing
// and bounding-box geometry. Creation splits the words into coordinates and options, then calls
// back through the item type's own coords, configure and delete procedures. Those procedures in
// turn use the helpers here to store the anchor point, apply options and fill the header box that
// the distance and overlap tests read. The state table ends in a null because Tk's string-table
// options scan up to it.
const char *const vexaClassicStateStrings[] = {
    "active", "disabled", "normal", "hidden", nullptr
};

int VexaItemVariant(VexaCanvas canvas, PathItem *itemPtr)
{
    // Being current is tested first, so a disabled item under the pointer still gets the active
    // variant. A hidden item counts as normal here, and callers have to test for hiding
    // themselves.
    if (VexaCanvasCurrentItem(canvas) == itemPtr) {
        return VEXA_VARIANT_ACTIVE;
    }
    return VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_DISABLED
            ? VEXA_VARIANT_DISABLED : VEXA_VARIANT_NORMAL;
}

int VexaPointCoordWords(int objc, Tcl_Obj *const objv[])
{
    // With "10 20 -anchor nw" the result is 2, with "{10 20} -anchor nw" it is 1. The first word
    // is taken as a coordinate without being examined.
    return (objc < 2) ? objc : VexaFirstOptionWord(1, 2, objv);
}

int VexaCreateClassicItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int coordWords, int objc, Tcl_Obj *const objv[])
{
    PathItemType *typePtr = itemPtr->typePtr;
    itemPtr->optionTable = VexaOptionTable(Vexa_CanvasInterp(canvas),
            typePtr->optionSpecs);
    int n = coordWords;
    // The order matters: defaults go in first so they cannot overwrite given options, and
    // configuring comes last so it sees the final point. The first failure skips the remaining
    // steps.
    if (Tk_InitOptions(interp, (char *) itemPtr, itemPtr->optionTable,
                Vexa_CanvasTkwin(canvas)) != TCL_OK
            || (n > 0 && typePtr->coordProc(interp, canvas, itemPtr, n, objv)
                    != TCL_OK)
            || typePtr->configProc(interp, canvas, itemPtr, objc - n, objv + n,
                    0) != TCL_OK) {
        // The delete procedure may meet a half-built item here, so it must accept fields that were
        // never filled.
        typePtr->deleteProc(canvas, itemPtr, Vexa_CanvasDisplay(canvas));
        return TCL_ERROR;
    }
    return TCL_OK;
}

int VexaCreatePointItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    if (objc == 0) {
        // Tcl_Panic does not return, so callers must pass at least one word.
        Tcl_Panic("canvas did not pass any coords\n");
    }
    return VexaCreateClassicItem(interp, canvas, itemPtr,
            VexaPointCoordWords(objc, objv), objc, objv);
}

int VexaCoordCountError(Tcl_Interp *interp, const char *codeType,
        const char *expected, int got)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf(
            "wrong # coordinates: expected %s, got %d", expected, got));
    Tcl_SetErrorCode(interp, "TK", "CANVAS", "COORDS", codeType,
            (char *) nullptr);
    return TCL_ERROR;
}

int VexaBadIndexError(Tcl_Interp *interp, const char *codeType,
        const char *string)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad index \"%s\"", string));
    Tcl_SetErrorCode(interp, "TK", "CANVAS", "ITEM_INDEX", codeType,
            (char *) nullptr);
    return TCL_ERROR;
}

int VexaPointCoords(Tcl_Interp *interp, VexaCanvas canvas, double *xyPtr,
        int objc, Tcl_Obj *const objv[], const char *codeType)
{
    if (objc == 0) {
        Tcl_Obj *elems[2] = {Tcl_NewDoubleObj(xyPtr[0]),
                Tcl_NewDoubleObj(xyPtr[1])};
        Tcl_SetObjResult(interp, Tcl_NewListObj(2, elems));
        return TCL_OK;
    }
    if (objc > 2) {
        return VexaCoordCountError(interp, codeType, "0 or 2", objc);
    }
    // From here objc and objv describe the list's elements instead of the caller's words, so the
    // parsing below serves both forms.
    if (objc == 1) {
        if (Tcl_ListObjGetElements(interp, objv[0], &objc,
                    (Tcl_Obj ***) &objv) != TCL_OK) {
            return TCL_ERROR;
        }
        if (objc != 2) {
            return VexaCoordCountError(interp, codeType, "2", objc);
        }
    }
    double x, y;
    if (Vexa_CanvasGetCoordFromObj(interp, canvas, objv[0], &x) != TCL_OK
            || Vexa_CanvasGetCoordFromObj(interp, canvas, objv[1], &y)
                    != TCL_OK) {
        return TCL_ERROR;
    }
    // Stored only after both values have parsed, so a bad y cannot leave a new x behind.
    xyPtr[0] = x;
    xyPtr[1] = y;
    return TCL_OK;
}

int VexaSetItemOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore,
        VexaOptionCheck *check)
{
    Tk_SavedOptions saved;
    if (Tk_SetOptions(interp, (char *) itemPtr, itemPtr->optionTable, objc,
                objv, Vexa_CanvasTkwin(canvas), restore ? &saved : nullptr,
                nullptr) != TCL_OK
            || (check != nullptr && check(interp, canvas, itemPtr) != TCL_OK)) {
        // Saved values must be either restored or freed, exactly once, and exist only when restore
        // is set. Restoring covers option values only: whatever check acquired is left to the
        // caller, as when ConfigureImage fetches its images again.
        if (restore) {
            Tk_RestoreSavedOptions(&saved);
        }
        return TCL_ERROR;
    }
    if (restore) {
        Tk_FreeSavedOptions(&saved);
    }
    return TCL_OK;
}

void VexaAnchorHalves(Tk_Anchor anchor, int *xHalvesPtr, int *yHalvesPtr)
{
    // Centre is the starting value, which the default case keeps.
    int hx = 1, hy = 1;
    switch (anchor) {
    case TK_ANCHOR_NW: hx = 0; hy = 0; break;
    case TK_ANCHOR_N:  hx = 1; hy = 0; break;
    case TK_ANCHOR_NE: hx = 2; hy = 0; break;
    case TK_ANCHOR_E:  hx = 2; hy = 1; break;
    case TK_ANCHOR_SE: hx = 2; hy = 2; break;
    case TK_ANCHOR_S:  hx = 1; hy = 2; break;
    case TK_ANCHOR_SW: hx = 0; hy = 2; break;
    case TK_ANCHOR_W:  hx = 0; hy = 1; break;
    default: break;
    }
    *xHalvesPtr = hx;
    *yHalvesPtr = hy;
}

void VexaAnchorBox(PathItem *itemPtr, double x, double y, Tk_Anchor anchor,
        int w, int h)
{
    int hx, hy;
    VexaAnchorHalves(anchor, &hx, &hy);
    // A centred width of 5 at x = 100 shifts by -(5 / 2) = -2, giving left 98 and right 103.
    int left = VexaBoxCoord(x) + VexaAnchorShift(hx, w);
    int top = VexaBoxCoord(y) + VexaAnchorShift(hy, h);
    // Sizes are at most 32767 (X's limit), so no sum overflows.
    itemPtr->x1 = VexaBoxCoord(left);
    itemPtr->y1 = VexaBoxCoord(top);
    // Computed from the unclamped left edge, so a box crossing the coordinate limit is cut off
    // there and not shifted.
    itemPtr->x2 = VexaBoxCoord((double) left + w);
    itemPtr->y2 = VexaBoxCoord((double) top + h);
}

double VexaBoxToPoint(PathItem *itemPtr, const double *pointPtr)
{
    double px = pointPtr[0], py = pointPtr[1];
    // An axis on which the point lies within the box adds nothing, so inside points give 0. For a
    // box from (10, 10) to (20, 20), the point (23, 24) gives 3 and 4, hence 5.
    double dx = 0.0, dy = 0.0;
    if (px < itemPtr->x1) {
        dx = itemPtr->x1 - px;
    } else if (px > itemPtr->x2) {
        dx = px - itemPtr->x2;
    }
    if (py < itemPtr->y1) {
        dy = itemPtr->y1 - py;
    } else if (py > itemPtr->y2) {
        dy = py - itemPtr->y2;
    }
    return hypot(dx, dy);
}

int VexaBoxToArea(PathItem *itemPtr, const double *rectPtr)
{
    // Merely touching edges count as outside, unlike in VexaBoxToPoint. The rectangle must be
    // ordered left, top, right, bottom.
    if (rectPtr[2] <= itemPtr->x1 || rectPtr[0] >= itemPtr->x2
            || rectPtr[3] <= itemPtr->y1 || rectPtr[1] >= itemPtr->y2) {
        return -1;
    }
    // Equal edges still count as inside, so an area identical to a non-empty box returns 1.
    if (rectPtr[0] <= itemPtr->x1 && rectPtr[1] <= itemPtr->y1
            && rectPtr[2] >= itemPtr->x2 && rectPtr[3] >= itemPtr->y2) {
        return 1;
    }
    return 0;
}

} // extern "C"
