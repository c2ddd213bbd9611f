// The prect item: an axis-aligned rectangle with optional rounded corners
// (-rx, -ry), filled and stroked with the common path item options. Its
// outline atoms are built on demand, here and for the surfaces.
#include "vxShape.h"

#include <cmath>

typedef struct PrectItem {
    PathItemEx headerEx;
    double rx;             // -rx
    double ry;             // -ry
    PathRect rect;         // always x1 <= x2, y1 <= y2
    PathRect totalBbox;    // rect widened for the stroke
    int maxNumSegments;
    struct PrectOutline *outlinePtr;   // rounded outline kept, or null
} PrectItem;

// The outline atoms of a rounded rectangle, kept from one use to the next
// (its corner arcs cost sines, cosines and the split into Béziers) with the
// rectangle and radii they were made for.
typedef struct PrectOutline {
    PathRect rect;
    double rx, ry;
    PathAtom *atoms;
    VexaFlatPath *flat;   // the atoms flattened for hit tests, or null
    VexaKeptArcs *arcs;   // the corners as last drawn, or null
} PrectOutline;

#define PRECT_OPTION_RX PATH_TYPE_OPTION_1
#define PRECT_OPTION_RY PATH_TYPE_OPTION_2

// The prect's own options, for its item and its surface command.
static const Tk_OptionSpec prectOwnSpecs[] = {
    {TK_OPTION_DOUBLE, "-rx", nullptr, nullptr, "0.0", -1,
        (int) offsetof(PrectItem, rx), VX_INIT_HOLDS, nullptr,
        PRECT_OPTION_RX},
    {TK_OPTION_DOUBLE, "-ry", nullptr, nullptr, "0.0", -1,
        (int) offsetof(PrectItem, ry), VX_INIT_HOLDS, nullptr,
        PRECT_OPTION_RY},
    VX_OPTION_END
};

static const Tk_OptionSpec prectOptionSpecs[] = {
    VX_PATH_ITEM_COMMON_OPTIONS,
    VX_OPTION_CHAIN(prectOwnSpecs)
};

static const Tk_OptionSpec prectSurfaceSpecs[] = {
    VX_SURFACE_SHAPE_OPTIONS,
    VX_OPTION_CHAIN(prectOwnSpecs)
};


static int CreatePrect(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigurePrect(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int PrectCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeletePrect(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DrawPrect(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static void PrectBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double PrectToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int PrectToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static void ScalePrect(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslatePrect(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

static void InitPrect(PathItem *itemPtr);
static int PrectCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int PreparePrect(Tcl_Interp *interp, Tk_Window tkwin,
        PathItem *itemPtr);
static void PrectShapeOutline(PathItem *itemPtr, const TMatrix *m,
        VexaShapeOutline *outPtr);
static void FreePrect(PathItem *itemPtr);
static PrectOutline *NewPrectOutline(PrectItem *prectPtr);

PathItemType tkPrectType = {
    "prect",                 // name
    sizeof(PrectItem),       // itemSize
    CreatePrect,             // createProc
    prectOptionSpecs,        // optionSpecs
    ConfigurePrect,          // configProc
    PrectCoords,             // coordProc
    DeletePrect,             // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    PrectBbox,               // bboxProc
    PrectToPoint,            // pointProc
    PrectToArea,             // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScalePrect,              // scaleProc
    TranslatePrect,          // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawPrect,               // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

const VexaShapeType vexaPrectShape = {
    &tkPrectType,            // itemType
    prectSurfaceSpecs,       // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    -1,                      // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitPrect,               // initProc
    PrectCoordsStep,         // coordsProc
    PreparePrect,            // prepareProc
    PrectShapeOutline,       // outlineProc
    nullptr,                 // drawProc
    FreePrect,               // freeProc
};

static void ComputePrectBbox(PrectItem *prectPtr)
{
    VexaPathItemSetBbox(&prectPtr->headerEx, nullptr, &prectPtr->rect,
            &prectPtr->totalBbox);
}

// The rectangle x1 y1 x2 y2, with ordered corners.
static int PrectCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    return VexaShapeReadRect(interp, canvas, &((PrectItem *) itemPtr)->rect,
            objc, objv);
}

// No corners, no rectangle, nothing kept.
static void InitPrect(PathItem *itemPtr)
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    prectPtr->rx = prectPtr->ry = 0.0;
    prectPtr->outlinePtr = nullptr;
    prectPtr->rect = NewEmptyPathRect();
    prectPtr->totalBbox = NewEmptyPathRect();
    prectPtr->maxNumSegments = 100;
}

// Negative radii are raised to 0.
static int PreparePrect(Tcl_Interp *, Tk_Window, PathItem *itemPtr)
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    if (prectPtr->rx < 0.0) {
        prectPtr->rx = 0.0;
    }
    if (prectPtr->ry < 0.0) {
        prectPtr->ry = 0.0;
    }
    return TCL_OK;
}

// Reads x1 y1 x2 y2 (four arguments or one list) and the options.
static int CreatePrect(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    InitPrect(itemPtr);
    return VexaPathItemCreate(interp, canvas, itemPtr, objc, objv,
            VexaOptionTable(interp, prectOptionSpecs),
            -1, PrectCoordsStep, ConfigurePrect, DeletePrect);
}

// Two-pass configure; opacities are clamped and negative radii raised to 0.
static int ConfigurePrect(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    VexaBoxWitness before;
    VexaPathItemWitnessBox(&prectPtr->headerEx, &before);
    int mask = 0;
    int code = VexaPathItemConfigure(interp, canvas, &prectPtr->headerEx,
            objc, objv, 0, nullptr, nullptr, &mask);
    VexaPathItemClampOpacity(&prectPtr->headerEx,
            VX_CLAMP_FILL_OPACITY | VX_CLAMP_STROKE_OPACITY);
    PreparePrect(interp, nullptr, itemPtr);
    if (code == TCL_OK && VexaPathItemBoxMayChange(&prectPtr->headerEx,
            &before, mask, PRECT_OPTION_RX | PRECT_OPTION_RY)) {
        ComputePrectBbox(prectPtr);
    }
    return code;
}

// Queries or replaces the rectangle; it is unchanged unless all four read.
static int PrectCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    int code = PrectCoordsStep(interp, canvas, itemPtr, objc, objv);
    if (code == TCL_OK && (objc == 1 || objc == 4)) {
        ComputePrectBbox(prectPtr);
    }
    return code;
}

// Releases the kept outline.
static void FreePrect(PathItem *itemPtr)
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    if (prectPtr->outlinePtr != nullptr) {
        VexaFreeAtoms(prectPtr->outlinePtr->atoms);
        VexaFlatPathRelease(&prectPtr->outlinePtr->flat);
        VexaKeptArcsRelease(&prectPtr->outlinePtr->arcs);
        vxFree(prectPtr->outlinePtr);
        prectPtr->outlinePtr = nullptr;
    }
}

// Releases the common resources and the kept outline.
static void DeletePrect(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    FreePrect(itemPtr);
    VexaPathItemExFree(canvas, (PathItemEx *) itemPtr);
}

// The outline for the present rectangle and radii. Plain outlines are
// made for this use; rounded ones are kept by the item (with their
// flattening and arcs) until the rectangle or a radius changes.
static void PrectShapeOutline(PathItem *itemPtr, const TMatrix *,
        VexaShapeOutline *outPtr)
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    const PathRect &r = prectPtr->rect;
    outPtr->bare = r;
    if (prectPtr->rx <= 0.0 && prectPtr->ry <= 0.0) {
        outPtr->Own(VexaPrectAtoms(&prectPtr->rect, prectPtr->rx,
                prectPtr->ry));
        return;
    }
    PrectOutline *o = prectPtr->outlinePtr;
    if (o == nullptr || o->rect.x1 != r.x1 || o->rect.y1 != r.y1
            || o->rect.x2 != r.x2 || o->rect.y2 != r.y2
            || o->rx != prectPtr->rx || o->ry != prectPtr->ry) {
        o = NewPrectOutline(prectPtr);
    }
    outPtr->atoms = o->atoms;
    outPtr->arcs = &o->arcs;
    outPtr->flat = &o->flat;
}

// Makes the kept outline for the present rectangle and radii.
static PrectOutline *NewPrectOutline(PrectItem *prectPtr)
{
    const PathRect &r = prectPtr->rect;
    PrectOutline *o = prectPtr->outlinePtr;
    if (o == nullptr) {
        o = (PrectOutline *) vxAlloc(sizeof(PrectOutline));
        o->flat = nullptr;
        o->arcs = nullptr;
        prectPtr->outlinePtr = o;
    } else {
        VexaFreeAtoms(o->atoms);
        VexaFlatPathRelease(&o->flat);
        VexaKeptArcsRelease(&o->arcs);
    }
    o->rect = r;
    o->rx = prectPtr->rx;
    o->ry = prectPtr->ry;
    o->atoms = VexaPrectAtoms(&prectPtr->rect, prectPtr->rx, prectPtr->ry);
    return o;
}

// Draws the outline with the inherited style.
static void DrawPrect(VexaCanvas, PathItem *itemPtr, PathContext ctx)
{
    VexaShapeDrawItem(&vexaPrectShape, itemPtr, ctx);
}

// Recomputes the box whatever changed.
static void PrectBbox(VexaCanvas, PathItem *itemPtr, int)
{
    ComputePrectBbox((PrectItem *) itemPtr);
}

// Small corners under no rotation test as a plain rectangle: true, with the
// rectangle as drawn (a mirroring matrix flips the corners back in order).
static bool PlainRect(const PrectItem *prectPtr, const TMatrix *m,
        PathRect *rectPtr)
{
    if (prectPtr->rx > 1.0 || prectPtr->ry > 1.0
            || (m != nullptr && (m->b != 0.0 || m->c != 0.0))) {
        return false;
    }
    *rectPtr = prectPtr->rect;
    if (m != nullptr) {
        rectPtr->x1 = m->a * prectPtr->rect.x1 + m->tx;
        rectPtr->y1 = m->d * prectPtr->rect.y1 + m->ty;
        rectPtr->x2 = m->a * prectPtr->rect.x2 + m->tx;
        rectPtr->y2 = m->d * prectPtr->rect.y2 + m->ty;
        if (rectPtr->x1 > rectPtr->x2) {
            double t = rectPtr->x1; rectPtr->x1 = rectPtr->x2; rectPtr->x2 = t;
        }
        if (rectPtr->y1 > rectPtr->y2) {
            double t = rectPtr->y1; rectPtr->y1 = rectPtr->y2; rectPtr->y2 = t;
        }
    }
    return true;
}

// A plain rectangle is tested directly; otherwise the rounded outline is
// flattened.
static double PrectToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    VexaInheritedStyle style(itemPtr, 0);
    double d;
    PathRect r;
    if (PlainRect(prectPtr, style.matrix, &r)) {
        d = PathRectToPoint(&r, VexaStyleHitWidth(&style),
                VexaStyleIsFilled(&style), pointPtr);
    } else {
        VexaShapeOutline outline;
        PrectShapeOutline(itemPtr, style.matrix, &outline);
        d = GenericPathToPoint(canvas, itemPtr, &style, outline.atoms,
                prectPtr->maxNumSegments, outline.flat, pointPtr);
    }
    return VexaCompositeClipPoint(itemPtr, d, pointPtr);
}

static int PrectToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr)
{
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    VexaInheritedStyle style(itemPtr, 0);
    int r;
    PathRect rect;
    if (PlainRect(prectPtr, style.matrix, &rect)) {
        r = PathRectToArea(&rect, VexaStyleHitWidth(&style),
                VexaStyleIsFilled(&style), areaPtr);
    } else {
        VexaShapeOutline outline;
        PrectShapeOutline(itemPtr, style.matrix, &outline);
        r = GenericPathToArea(canvas, itemPtr, &style, outline.atoms,
                prectPtr->maxNumSegments, outline.flat, areaPtr);
    }
    return VexaCompositeClipArea(itemPtr, r, areaPtr);
}

// Scales the rectangle (not the corner radii) as the canvas scaling asks,
// through the item's matrices: under a rotation or skew that a rectangle
// cannot follow, its centre goes where the scaling takes it and its sides
// grow as the scaling stretches them. The corners stay ordered, as the hit
// tests expect; the box is computed afresh.
static void ScalePrect(VexaCanvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    VexaCompositeScale(itemPtr, originX, originY, scaleX, scaleY);
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    PathRect *r = &prectPtr->rect;
    VexaLocalScale ls;
    VexaPathItemLocalScale(itemPtr, originX, originY, scaleX, scaleY, &ls);
    if (ls.axisAligned) {
        ScalePathRect(r, ls.x0, ls.y0, ls.sx, ls.sy);
    } else {
        double cx = (r->x1 + r->x2) / 2.0, cy = (r->y1 + r->y2) / 2.0;
        double hw = (r->x2 - r->x1) / 2.0 * ls.sx;
        double hh = (r->y2 - r->y1) / 2.0 * ls.sy;
        VexaLocalScalePoint(&ls, &cx, &cy);
        *r = {cx - hw, cy - hh, cx + hw, cy + hh};
    }
    if (r->x1 > r->x2) {
        double t = r->x1; r->x1 = r->x2; r->x2 = t;
    }
    if (r->y1 > r->y2) {
        double t = r->y1; r->y1 = r->y2; r->y2 = t;
    }
    ComputePrectBbox(prectPtr);
}

// Moves the rectangle by the canvas distance; the box is computed afresh.
static void TranslatePrect(VexaCanvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    PrectItem *prectPtr = (PrectItem *) itemPtr;
    VexaPathItemLocalMove(itemPtr, &deltaX, &deltaY);
    TranslatePathRect(&prectPtr->rect, deltaX, deltaY);
    ComputePrectBbox(prectPtr);
}
