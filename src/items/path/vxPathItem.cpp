// The path item framework: option kinds shared by every path item table,
// creation, the two-pass configure with full revert, -parent/-style/-fill
// resolution, notices from named styles and gradients, and the box,
// display and hit-test helpers of the item types.
#include "vxSat.h"
#include "vxPathItem.h"
#include "vxPostscript.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "vxGradient.h"

extern "C" {

const char *const vexaStateStrings[] = {
    "active", "disabled", "normal", "hidden", nullptr
};

// ---------------------------------------------------------------------------
// Creation.

int VexaPathItemCreate(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[],
        Tk_OptionTable table, int numCoords, VexaItemCoordsProc *coordsProc,
        PathItemConfigureProc *configProc, PathItemDeleteProc *deleteProc)
{
    PathItemEx *itemExPtr = (PathItemEx *) itemPtr;
    if (objc == 0) {
        Tcl_Panic("canvas did not pass any coords\n");
    }
    VexaInitStyle(&itemExPtr->style);
    itemExPtr->styleObj = nullptr;
    itemExPtr->styleRef = nullptr;
    itemExPtr->creating = 0;
    VexaCompositeInit(&itemExPtr->composite);
    // The defaults of the options marked VX_ITEM_HOLDS, which Tk leaves to
    // us (tables without the mark set the same values again).
    itemPtr->state = TK_STATE_NULL;
    itemExPtr->style.miterLimit = 4.0;
    itemPtr->optionTable = table;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    if (VexaInitOptions(interp, (char *) itemPtr, table, tkwin) != TCL_OK) {
        goto error;
    }
    // -parent is "0" until the item is linked, which rewrites the value
    // with the parent's id: an object of the item's own is rewritten in
    // place, where the table's shared default would be copied first.
    if (itemPtr->parentObj == nullptr || Tcl_IsShared(itemPtr->parentObj)) {
        Tcl_Obj *ownObj = Tcl_NewIntObj(0);
        Tcl_IncrRefCount(ownObj);
        if (itemPtr->parentObj != nullptr) {
            Tcl_DecrRefCount(itemPtr->parentObj);
        }
        itemPtr->parentObj = ownObj;
    }
    if (numCoords < 0) {
        numCoords = VexaFirstOptionWord(1, objc, objv);
    }
    if (numCoords > objc) {
        numCoords = objc;
    }
    if (coordsProc(interp, canvas, itemPtr, numCoords, objv) != TCL_OK) {
        goto error;
    }
    itemExPtr->creating = 1;
    if (configProc(interp, canvas, itemPtr, objc - numCoords,
            objv + numCoords, 0) != TCL_OK) {
        itemExPtr->creating = 0;
        goto error;
    }
    itemExPtr->creating = 0;
    return TCL_OK;

error:
    VexaCanvasItemDetach(itemPtr);
    deleteProc(canvas, itemPtr, Tk_Display(tkwin));
    return TCL_ERROR;
}

// ---------------------------------------------------------------------------
// Configure.

static int IsGroupItem(PathItem *itemPtr)
{
    return (itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER) != 0;
}

// Links an item under the group its -parent names; the root never moves.
int VexaPathItemSetParent(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int mask, int reverting)
{
    if ((mask & PATH_CORE_OPTION_PARENT) && itemPtr->id != 0) {
        PathItem *groupPtr = nullptr;
        if (VexaCanvasFindGroup(interp, canvas, itemPtr->parentObj,
                &groupPtr) != TCL_OK) {
            return TCL_ERROR;
        }
        if (groupPtr == nullptr) {
            groupPtr = Vexa_CanvasRootItem(canvas);
        }
        // Only the item itself or a group below it can close a cycle; an
        // item without children spares the walk up a deep tree.
        PathItem *stopPtr = itemPtr->firstChildPtr != nullptr ? nullptr
                : groupPtr->parentPtr;
        for (PathItem *p = groupPtr; p != stopPtr; p = p->parentPtr) {
            if (p == itemPtr) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                        "can't make item %d a child of itself or of one of "
                        "its descendants", itemPtr->id));
                return TCL_ERROR;
            }
        }
        if (!reverting || groupPtr != itemPtr->parentPtr) {
            VexaCanvasSetParent(groupPtr, itemPtr);
        }
    } else if (itemPtr->id != 0 && itemPtr->parentPtr == nullptr) {
        VexaCanvasSetParent(Vexa_CanvasRootItem(canvas), itemPtr);
    }
    return TCL_OK;
}

// Registers with the canvas style that -style names (none for null) and
// drops the registration held before; a missing style changes nothing.
int VexaPathItemSetStyleRef(Tcl_Interp *interp, VexaCanvas canvas,
        Tcl_Obj *styleObj, VexaChangedProc *changedProc,
        ClientData clientData, StyleClient **refPtr)
{
    StyleClient *newRef = nullptr;
    if (styleObj != nullptr) {
        newRef = VexaGetStyle(interp, Tcl_GetString(styleObj),
                VexaCanvasStyleTable(canvas), changedProc, clientData);
        if (newRef == nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "style \"%s\" doesn't exist", Tcl_GetString(styleObj)));
            return TCL_ERROR;
        }
    }
    if (*refPtr != nullptr) {
        VexaFreeStyle(*refPtr);
    }
    *refPtr = newRef;
    return TCL_OK;
}

// reverting: putting back the values of a failed call, where an item that
// is still in its old group must keep its place among its siblings.
static int ItemExConfigure(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int mask, int reverting)
{
    PathItemEx *itemExPtr = (PathItemEx *) itemPtr;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);

    if (VexaPathItemSetParent(interp, canvas, itemPtr, mask, reverting)
            != TCL_OK) {
        return TCL_ERROR;
    }
    if ((mask & PATH_CORE_OPTION_STYLE)
            && VexaPathItemSetStyleRef(interp, canvas, itemExPtr->styleObj,
            PathStyleChangedProc, (ClientData) itemPtr, &itemExPtr->styleRef)
            != TCL_OK) {
        return TCL_ERROR;
    }
    if (VexaCompositeConfigure(interp, &itemExPtr->composite, mask)
            != TCL_OK) {
        return TCL_ERROR;
    }

    if (mask & PATH_STYLE_OPTION_FILL) {
        PathColor *newFill = nullptr;
        if (itemExPtr->style.fillObj != nullptr) {
            // Most fills are colours: ask for a gradient only when the
            // canvas, or failing that the global table, has one of that
            // name, which spares building the gradient lookup's error
            // message for every colour.
            Tcl_HashTable *gradients = VexaCanvasGradientTable(canvas);
            const char *name = Tcl_GetString(itemExPtr->style.fillObj);
            if (!VexaGradientNamed(gradients, name)) {
                gradients = nullptr;
            }
            newFill = VexaGetPathColor(interp, tkwin, itemExPtr->style.fillObj,
                    gradients, PathGradientChangedProc, (ClientData) itemPtr);
            if (newFill == nullptr) {
                return TCL_ERROR;
            }
        }
        if (itemExPtr->style.fill != nullptr) {
            VexaFreePathColor(itemExPtr->style.fill);
        }
        itemExPtr->style.fill = newFill;
    }
    // The default colour is resolved the first time through as well.
    if ((mask & PATH_STYLE_OPTION_STROKE)
            || (itemExPtr->style.strokeObj != nullptr
                && itemExPtr->style.strokeColor == nullptr)) {
        if (VexaResolveStroke(interp, tkwin, &itemExPtr->style,
                VexaCanvasGradientTable(canvas), PathStrokeGradientChangedProc,
                (ClientData) itemPtr) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

int VexaCanvasItemExConfigure(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int mask)
{
    return ItemExConfigure(interp, canvas, itemPtr, mask, 0);
}

// Puts an item back right after prevPtr (null: first) among parentPtr's
// children, where a failed configure call found it.
static void PutBack(PathItem *itemPtr, PathItem *parentPtr, PathItem *prevPtr)
{
    if (itemPtr->parentPtr == parentPtr && itemPtr->prevPtr == prevPtr) {
        return;
    }
    VexaCanvasLinkAfter(parentPtr, prevPtr, itemPtr);
}

int VexaPathItemConfigure(Tcl_Interp *interp, VexaCanvas canvas,
        PathItemEx *itemExPtr, int objc, Tcl_Obj *const objv[],
        int extraMask, VexaItemConfigStepProc *checkProc,
        VexaItemConfigStepProc *postProc, int *maskPtr)
{
    PathItem *itemPtr = &itemExPtr->header;
    PathItem *oldParentPtr = itemPtr->parentPtr;
    PathItem *oldPrevPtr = itemPtr->prevPtr;
    Tk_SavedOptions saved;
    // A new item that fails is deleted whole, so its old values are not
    // kept: saving and freeing them is a good part of creating an item.
    Tk_SavedOptions *savePtr = itemExPtr->creating ? nullptr : &saved;
    int mask = 0;
    if (Tk_SetOptions(interp, (char *) itemPtr, itemPtr->optionTable, objc,
            objv, Vexa_CanvasTkwin(canvas), savePtr, &mask) != TCL_OK) {
        // Tk has undone every change already (or the item goes).
        return TCL_ERROR;
    }
    mask |= extraMask;
    if ((checkProc == nullptr
                || checkProc(interp, canvas, itemExPtr, mask) == TCL_OK)
            && VexaCanvasItemExConfigure(interp, canvas, itemPtr, mask)
                == TCL_OK
            && (postProc == nullptr
                || postProc(interp, canvas, itemExPtr, mask) == TCL_OK)) {
        if (savePtr != nullptr) {
            Tk_FreeSavedOptions(savePtr);
        }
        VexaCompositeSettle(itemPtr, &itemExPtr->composite);
        itemExPtr->style.mask |= mask;
        if (maskPtr != nullptr) {
            *maskPtr = mask;
        }
        return TCL_OK;
    }
    if (savePtr == nullptr) {
        if (maskPtr != nullptr) {
            *maskPtr = 0;
        }
        return TCL_ERROR;
    }

    // Put every value back and resolve the restored ones again.
    Tcl_Obj *errorObj = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(errorObj);
    Tk_RestoreSavedOptions(&saved);
    ItemExConfigure(interp, canvas, itemPtr, mask, 1);
    VexaCompositeSettle(itemPtr, &itemExPtr->composite);
    if (oldParentPtr != nullptr) {
        PutBack(itemPtr, oldParentPtr, oldPrevPtr);
    }
    if (postProc != nullptr) {
        postProc(interp, canvas, itemExPtr, mask);
    }
    Tcl_SetObjResult(interp, errorObj);
    Tcl_DecrRefCount(errorObj);
    if (maskPtr != nullptr) {
        *maskPtr = 0;
    }
    return TCL_ERROR;
}

void VexaPathItemWitnessBox(PathItemEx *itemExPtr, VexaBoxWitness *wPtr)
{
    wPtr->mask = itemExPtr->style.mask;
    wPtr->stroked = (itemExPtr->style.strokeColor != nullptr);
    wPtr->state = itemExPtr->header.state;
}

int VexaPathItemBoxMayChange(PathItemEx *itemExPtr,
        const VexaBoxWitness *wPtr, int mask, int typeMask)
{
    // A call without options is the canvas asking every item to look
    // again (its -state changed): what the item inherits may have changed.
    if (itemExPtr->creating || mask == 0 || (mask & typeMask)
            || itemExPtr->header.state != wPtr->state) {
        return 1;
    }
    if (mask & PATH_STYLE_OPTION_STROKE) {
        // Only whether there is a stroke counts, and the item's own colour
        // decides that at its level once it was set: a new colour for an
        // old one (or none for none) leaves the inherited answer alone.
        int stroked = (itemExPtr->style.strokeColor != nullptr);
        if (!(wPtr->mask & PATH_STYLE_OPTION_STROKE)
                || stroked != wPtr->stroked) {
            return 1;
        }
        mask &= ~PATH_STYLE_OPTION_STROKE;
    }
    return (mask & ~kPathBoxFreeOptions) != 0;
}

static void ClampUnit(double *valuePtr)
{
    if (*valuePtr > 1.0) {
        *valuePtr = 1.0;
    } else if (*valuePtr < 0.0) {
        *valuePtr = 0.0;
    }
}

void VexaPathItemClampOpacity(PathItemEx *itemExPtr, int which)
{
    if (which & VX_CLAMP_FILL_OPACITY) {
        ClampUnit(&itemExPtr->style.fillOpacity);
    }
    if (which & VX_CLAMP_STROKE_OPACITY) {
        ClampUnit(&itemExPtr->style.strokeOpacity);
    }
}

// Redraws an item after something it draws with changed elsewhere: its box
// is recomputed too, since a stroke width or matrix may have changed.
static void InheritedChange(PathItemEx *itemExPtr, int mask)
{
    PathItem *itemPtr = &itemExPtr->header;
    VexaCanvas canvas = itemExPtr->header.canvas;
    // The caches hold what the named style or gradient gave.
    VexaCanvasInheritChanged(canvas);
    if (IsGroupItem(itemPtr)) {
        GroupItemConfigured(canvas, itemPtr, mask);
        return;
    }
    VexaItemEdit edit(canvas, itemPtr);
    if (itemPtr->typePtr->bboxProc != nullptr) {
        itemPtr->typePtr->bboxProc(canvas, itemPtr, mask);
    }
}

void PathStyleChangedProc(ClientData clientData, int flags)
{
    PathItemEx *itemExPtr = (PathItemEx *) clientData;
    if (flags == 0) {
        return;
    }
    if (flags & NOTICE_DELETED) {
        VexaFreeStyle(itemExPtr->styleRef);
        itemExPtr->styleRef = nullptr;
        if (itemExPtr->styleObj != nullptr) {
            Tcl_DecrRefCount(itemExPtr->styleObj);
            itemExPtr->styleObj = nullptr;
        }
    }
    InheritedChange(itemExPtr, PATH_CORE_OPTION_STYLE);
}

void PathGradientChangedProc(ClientData clientData, int flags)
{
    PathItemEx *itemExPtr = (PathItemEx *) clientData;
    if (flags == 0) {
        return;
    }
    if (flags & NOTICE_DELETED) {
        VexaFreePathColor(itemExPtr->style.fill);
        itemExPtr->style.fill = nullptr;
        if (itemExPtr->style.fillObj != nullptr) {
            Tcl_DecrRefCount(itemExPtr->style.fillObj);
            itemExPtr->style.fillObj = nullptr;
        }
    }
    InheritedChange(itemExPtr, PATH_STYLE_OPTION_FILL);
}

// A deleted -stroke gradient leaves the item without a stroke of its own.
void PathStrokeGradientChangedProc(ClientData clientData, int flags)
{
    PathItemEx *itemExPtr = (PathItemEx *) clientData;
    if (flags == 0) {
        return;
    }
    if (flags & NOTICE_DELETED) {
        VexaSetStrokePaint(&itemExPtr->style, nullptr, nullptr);
        if (itemExPtr->style.strokeObj != nullptr) {
            Tcl_DecrRefCount(itemExPtr->style.strokeObj);
            itemExPtr->style.strokeObj = nullptr;
        }
    }
    InheritedChange(itemExPtr, PATH_STYLE_OPTION_STROKE);
}

void VexaPathItemExFree(VexaCanvas canvas, PathItemEx *itemExPtr)
{
    VexaSetStrokePaint(&itemExPtr->style, nullptr, nullptr);
    if (itemExPtr->style.fill != nullptr) {
        VexaFreePathColor(itemExPtr->style.fill);
        itemExPtr->style.fill = nullptr;
    }
    if (itemExPtr->styleRef != nullptr) {
        VexaFreeStyle(itemExPtr->styleRef);
        itemExPtr->styleRef = nullptr;
    }
    VexaCompositeFree(&itemExPtr->composite);
    if (itemExPtr->header.optionTable != nullptr) {
        Tk_FreeConfigOptions((char *) itemExPtr,
                itemExPtr->header.optionTable, Vexa_CanvasTkwin(canvas));
    }
}

// ---------------------------------------------------------------------------
// Boxes, display and hit tests.

int VexaPathItemState(PathItemEx *itemExPtr)
{
    return VexaItemEffectiveState(itemExPtr->header.canvas, &itemExPtr->header);
}

void VexaPathItemEmptyBbox(PathItemEx *itemExPtr)
{
    itemExPtr->header.x1 = itemExPtr->header.y1 = -1;
    itemExPtr->header.x2 = itemExPtr->header.y2 = -1;
}

void VexaPathItemSetBbox(PathItemEx *itemExPtr, PathAtom *atomPtr,
        PathRect *barePtr, PathRect *totalPtr)
{
    if (VexaPathItemState(itemExPtr) == TK_STATE_HIDDEN) {
        VexaPathItemEmptyBbox(itemExPtr);
        return;
    }
    VexaBoxStyle box;
    VexaCanvasInheritBoxStyle(&itemExPtr->header, &box);
    PathRect total = VexaPathTotalBbox(atomPtr, barePtr, box.stroked,
            box.strokeWidth, box.joinStyle, box.miterLimit);
    SetGenericPathHeaderBbox(&itemExPtr->header,
            box.haveMatrix ? &box.matrix : nullptr, &total);
    VexaCompositeClipBox(&itemExPtr->header);
    if (totalPtr != nullptr) {
        *totalPtr = total;
    }
}

void VexaPathItemDisplay(VexaCanvas canvas, PathItem *itemPtr, Display *,
        Drawable drawable, int, int, int, int)
{
    PathContext ctx = VexaCanvasDrawableContext(canvas, drawable);
    if (ctx == nullptr) {
        return;
    }
    TMatrix m = GetCanvasTMatrix(canvas);
    VexaPushTMatrix(ctx, &m);
    if (itemPtr->redraw_flags & ITEM_COMPOSITED) {
        VexaDrawItemIn(canvas, itemPtr, ctx);
    } else {
        itemPtr->typePtr->drawProc(canvas, itemPtr, ctx);
    }
    VexaFree(ctx);
}

int VexaPathItemPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass)
{
    if (prepass) {
        return TCL_OK;
    }
    TMatrix m;
    PathContext ctx = VexaCanvasPsContext(interp, canvas, &m);
    if (ctx != nullptr) {
        VexaPushTMatrix(ctx, &m);
        // Each item prints on its own: the clips of its groups, outermost
        // first, go around it (their layers print opaque anyway).
        std::vector<PathItem *> groups;
        for (PathItem *g = VexaItemCompositedGroup(canvas, itemPtr);
                g != nullptr; g = VexaItemCompositedGroup(canvas, g)) {
            groups.push_back(g);
        }
        for (size_t i = groups.size(); i-- > 0;) {
            VexaPathItemCompose(canvas, groups[i], ctx, 1);
        }
        VexaDrawItemIn(canvas, itemPtr, ctx);
        for (PathItem *g : groups) {
            VexaPathItemCompose(canvas, g, ctx, 0);
        }
        VexaFree(ctx);
    }
    return TCL_OK;
}

double VexaPathItemToPoint(PathItemEx *itemExPtr, PathAtom *atomPtr,
        int maxNumSegments, VexaFlatPath **flatPtr, double *pointPtr,
        int styleFlags)
{
    VexaInheritedStyle style(&itemExPtr->header, styleFlags);
    double d = GenericPathToPoint(itemExPtr->header.canvas, &itemExPtr->header,
            &style, atomPtr, maxNumSegments, flatPtr, pointPtr);
    return VexaCompositeClipPoint(&itemExPtr->header, d, pointPtr);
}

int VexaPathItemToArea(PathItemEx *itemExPtr, PathAtom *atomPtr,
        int maxNumSegments, VexaFlatPath **flatPtr, double *areaPtr,
        int styleFlags)
{
    VexaInheritedStyle style(&itemExPtr->header, styleFlags);
    int r = GenericPathToArea(itemExPtr->header.canvas, &itemExPtr->header, &style,
            atomPtr, maxNumSegments, flatPtr, areaPtr);
    return VexaCompositeClipArea(&itemExPtr->header, r, areaPtr);
}

int VexaStyleIsFilled(PathStyle *stylePtr)
{
    return stylePtr->fill != nullptr
            && (stylePtr->fill->color != nullptr
                || stylePtr->fill->gradient != nullptr);
}

double VexaStyleHitWidth(PathStyle *stylePtr)
{
    return (stylePtr->strokeColor != nullptr) ? stylePtr->strokeWidth : 0.0;
}

static const int kMaxArcSegments = 100000;

// Points per arc as the hit-test flattening counts them.
static int ArcSegments(double x1, double y1, ArcAtom *arc)
{
    double cx, cy, rx, ry, theta1, dtheta;
    int r = EndpointToCentralArcParameters(x1, y1, arc->x, arc->y, arc->radX,
            arc->radY, arc->angle * 0.017453292519943295, arc->largeArcFlag,
            arc->sweepFlag, &cx, &cy, &rx, &ry, &theta1, &dtheta);
    if (r == 1) {
        return 2;
    }
    if (r == 2) {
        return 0;
    }
    // Saturated and capped: a huge radius must not wrap nor ask for
    // billions of points.
    int a = VexaSatInt(dtheta / 5.0 + 0.5);
    int b = VexaSatInt(dtheta * (rx + ry) / 2.0 / 50.0 + 0.5);
    int n = (a > b) ? a : b;
    return (n < 4) ? 4 : (n > kMaxArcSegments) ? kMaxArcSegments : n;
}

int VexaPathAtomsSegmentBudget(PathAtom *atomPtr)
{
    int maxCount = 0, count = 0;
    double cx = 0.0, cy = 0.0, sx = 0.0, sy = 0.0;
    for (PathAtom *a = atomPtr; a != nullptr; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *m = (MoveToAtom *) a;
            count = 1;
            cx = sx = m->x;
            cy = sy = m->y;
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            count += 1;
            cx = l->x;
            cy = l->y;
            break;
        }
        case PATH_ATOM_Z:
            count += 1;
            cx = sx;
            cy = sy;
            break;
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            count += 12;
            cx = q->anchorX;
            cy = q->anchorY;
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            count += 18;
            cx = c->anchorX;
            cy = c->anchorY;
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *arc = (ArcAtom *) a;
            count += ArcSegments(cx, cy, arc);
            cx = arc->x;
            cy = arc->y;
            break;
        }
        case PATH_ATOM_ELLIPSE:
            count += 49;
            break;
        case PATH_ATOM_RECT:
            count += 5;
            break;
        default:
            break;
        }
        if (count > maxCount) {
            maxCount = count;
        }
    }
    return maxCount;
}

} // extern "C"
