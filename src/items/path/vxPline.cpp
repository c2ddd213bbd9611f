// The straight-line path items: pline, one stroked segment between two
// points; polyline, an open chain of points; ppolygon, the same chain
// closed back to its first point. polyline and ppolygon share one record
// and every procedure but creation; their chain is kept as moveto/lineto
// atoms, while a pline builds its two atoms whenever it needs them.
#include "vxShape.h"

#include <cstdio>

typedef struct PlineItem {
    PathItemEx headerEx;
    double points[4];      // x1 y1 x2 y2 as given (not reordered)
    PathRect totalBbox;    // the segment's box widened for the stroke
} PlineItem;

typedef struct PpolyItem {
    PathItemEx headerEx;
    char kind;             // PPOLY_KIND_POLYLINE or PPOLY_KIND_POLYGON
    PathAtom *atomPtr;     // moveto, linetos, and a closepath if closed
    PathRect bareBbox;     // box of the points
    PathRect totalBbox;    // bareBbox widened for the stroke
    int maxNumSegments;    // hit-test budget: points + 2
} PpolyItem;

#define PPOLY_KIND_POLYLINE 0
#define PPOLY_KIND_POLYGON  1

// A pline has no fill options.
static const Tk_OptionSpec plineOptionSpecs[] = {
    VX_PATH_ITEM_CORE_OPTIONS,
    VX_PATH_MATRIX_OPTION,
    VX_PATH_ITEM_STROKE_OPTIONS("black"),
    VX_OPTION_END
};

static const Tk_OptionSpec optionSpecsPolyline[] = {
    VX_PATH_ITEM_COMMON_OPTIONS,
    VX_OPTION_END
};

static const Tk_OptionSpec optionSpecsPpolygon[] = {
    VX_PATH_ITEM_COMMON_OPTIONS,
    VX_OPTION_END
};

// On surfaces the open chains have no fill options either.
static const Tk_OptionSpec lineSurfaceSpecs[] = {
    VX_SURFACE_LINE_OPTIONS,
    VX_OPTION_END
};

static const Tk_OptionSpec ppolygonSurfaceSpecs[] = {
    VX_SURFACE_SHAPE_OPTIONS,
    VX_OPTION_END
};

static void InitPline(PathItem *itemPtr);
static int ProcessCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void PlineOutline(PathItem *itemPtr, const TMatrix *m,
        VexaShapeOutline *outPtr);
static void InitPolyline(PathItem *itemPtr);
static void InitPpolygon(PathItem *itemPtr);
static int PpolyCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void PpolyOutline(PathItem *itemPtr, const TMatrix *m,
        VexaShapeOutline *outPtr);
static void FreePpoly(PathItem *itemPtr);


static int CreatePline(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigurePline(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int PlineCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeletePline(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DrawPline(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static void PlineBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double PlineToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int PlineToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static void ScalePline(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslatePline(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

static int CreatePolyline(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int CreatePpolygon(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigurePpoly(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int PpolyCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeletePpoly(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DrawPpoly(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static void PpolyBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double PpolyToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int PpolyToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static void ScalePpoly(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslatePpoly(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

PathItemType tkPlineType = {
    "pline",                 // name
    sizeof(PlineItem),       // itemSize
    CreatePline,             // createProc
    plineOptionSpecs,        // optionSpecs
    ConfigurePline,          // configProc
    PlineCoords,             // coordProc
    DeletePline,             // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    PlineBbox,               // bboxProc
    PlineToPoint,            // pointProc
    PlineToArea,             // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScalePline,              // scaleProc
    TranslatePline,          // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawPline,               // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

PathItemType tkPolylineType = {
    "polyline",              // name
    sizeof(PpolyItem),       // itemSize
    CreatePolyline,          // createProc
    optionSpecsPolyline,     // optionSpecs
    ConfigurePpoly,          // configProc
    PpolyCoords,             // coordProc
    DeletePpoly,             // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    PpolyBbox,               // bboxProc
    PpolyToPoint,            // pointProc
    PpolyToArea,             // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScalePpoly,              // scaleProc
    TranslatePpoly,          // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawPpoly,               // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

PathItemType tkPpolygonType = {
    "ppolygon",              // name
    sizeof(PpolyItem),       // itemSize
    CreatePpolygon,          // createProc
    optionSpecsPpolygon,     // optionSpecs
    ConfigurePpoly,          // configProc
    PpolyCoords,             // coordProc
    DeletePpoly,             // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    PpolyBbox,               // bboxProc
    PpolyToPoint,            // pointProc
    PpolyToArea,             // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScalePpoly,              // scaleProc
    TranslatePpoly,          // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawPpoly,               // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

const VexaShapeType vexaPlineShape = {
    &tkPlineType,            // itemType
    lineSurfaceSpecs,        // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    -1,                      // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitPline,               // initProc
    ProcessCoords,           // coordsProc
    nullptr,                 // prepareProc
    PlineOutline,            // outlineProc
    nullptr,                 // drawProc
    nullptr,                 // freeProc
};

const VexaShapeType vexaPolylineShape = {
    &tkPolylineType,         // itemType
    lineSurfaceSpecs,        // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    -1,                      // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitPolyline,            // initProc
    PpolyCoordsStep,         // coordsProc
    nullptr,                 // prepareProc
    PpolyOutline,            // outlineProc
    nullptr,                 // drawProc
    FreePpoly,               // freeProc
};

const VexaShapeType vexaPpolygonShape = {
    &tkPpolygonType,         // itemType
    ppolygonSurfaceSpecs,    // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    -1,                      // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitPpolygon,            // initProc
    PpolyCoordsStep,         // coordsProc
    nullptr,                 // prepareProc
    PpolyOutline,            // outlineProc
    nullptr,                 // drawProc
    FreePpoly,               // freeProc
};

// ---------------------------------------------------------------------------
// Shared helpers.

static void OrderRect(PathRect *r)
{
    if (r->x1 > r->x2) {
        double t = r->x1; r->x1 = r->x2; r->x2 = t;
    }
    if (r->y1 > r->y2) {
        double t = r->y1; r->y1 = r->y2; r->y2 = t;
    }
}

extern "C" int CoordsForPolygonline(Tcl_Interp *interp, VexaCanvas canvas,
        int closed, int objc, Tcl_Obj *const objv[], PathAtom **atomPtrPtr,
        int *lenPtr)
{
    if (objc == 0 && canvas != nullptr) {
        Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
        for (PathAtom *a = *atomPtrPtr; a != nullptr; a = a->nextPtr) {
            double x, y;
            if (a->type == PATH_ATOM_M) {
                x = ((MoveToAtom *) a)->x;
                y = ((MoveToAtom *) a)->y;
            } else if (a->type == PATH_ATOM_L) {
                x = ((LineToAtom *) a)->x;
                y = ((LineToAtom *) a)->y;
            } else {
                continue;
            }
            Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewDoubleObj(x));
            Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewDoubleObj(y));
        }
        Tcl_SetObjResult(interp, listObj);
        return TCL_OK;
    }
    if (objc == 1) {
        if (Tcl_ListObjGetElements(interp, objv[0], &objc,
                (Tcl_Obj ***) &objv) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    // A canvas's message tells the count; a surface's does not.
    const char *problem = (objc & 1) ? "an even number"
            : (objc < 4) ? "at least 4" : nullptr;
    if (problem != nullptr) {
        Tcl_SetObjResult(interp, canvas != nullptr
                ? Tcl_ObjPrintf("wrong # coordinates: expected %s, got %d",
                        problem, objc)
                : Tcl_ObjPrintf("wrong # coordinates: expected %s", problem));
        return TCL_ERROR;
    }
    VexaScratch<double, 64> coords((size_t) objc);
    for (int i = 0; i < objc; i++) {
        int code = canvas != nullptr
                ? Vexa_CanvasGetCoordFromObj(interp, canvas, objv[i],
                        &coords[i])
                : Tcl_GetDoubleFromObj(interp, objv[i], &coords[i]);
        if (code != TCL_OK) {
            return TCL_ERROR;
        }
    }
    VexaFreeAtoms(*atomPtrPtr);
    *atomPtrPtr = VexaPolylineAtoms(coords.Get(), objc / 2, closed);
    *lenPtr = objc / 2 + 2;
    return TCL_OK;
}

// ---------------------------------------------------------------------------
// pline.

// The segment as a moveto and a lineto, made for the caller.
static PathAtom *MakePathAtoms(PlineItem *plinePtr)
{
    PathAtom *atomPtr = NewMoveToAtom(plinePtr->points[0],
            plinePtr->points[1]);
    atomPtr->nextPtr = NewLineToAtom(plinePtr->points[2],
            plinePtr->points[3]);
    return atomPtr;
}

static PathRect PlineBareBbox(PlineItem *plinePtr)
{
    PathRect r = {plinePtr->points[0], plinePtr->points[1],
        plinePtr->points[2], plinePtr->points[3]};
    OrderRect(&r);
    return r;
}

static void ComputePlineBbox(PlineItem *plinePtr)
{
    PathRect bare = PlineBareBbox(plinePtr);
    VexaPathItemSetBbox(&plinePtr->headerEx, nullptr, &bare,
            &plinePtr->totalBbox);
}

// Reads x1 y1 x2 y2 (four values or one list of four); all four are read
// before any is stored, so a bad value leaves the segment as it was.
static int ProcessCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PlineItem *plinePtr = (PlineItem *) itemPtr;
    if (objc == 0 && canvas != nullptr) {
        Tcl_Obj *v[4];
        for (int i = 0; i < 4; i++) {
            v[i] = Tcl_NewDoubleObj(plinePtr->points[i]);
        }
        Tcl_SetObjResult(interp, Tcl_NewListObj(4, v));
        return TCL_OK;
    }
    return VexaShapeReadNumbers(interp, canvas, 4, plinePtr->points, objc,
            objv);
}

// A segment from the origin to the origin.
static void InitPline(PathItem *itemPtr)
{
    PlineItem *plinePtr = (PlineItem *) itemPtr;
    for (double &p : plinePtr->points) {
        p = 0.0;
    }
    plinePtr->totalBbox = NewEmptyPathRect();
}

// The segment, made for this use.
static void PlineOutline(PathItem *itemPtr, const TMatrix *,
        VexaShapeOutline *outPtr)
{
    PlineItem *plinePtr = (PlineItem *) itemPtr;
    outPtr->Own(MakePathAtoms(plinePtr));
    outPtr->bare = PlineBareBbox(plinePtr);
}

// Reads the two end points (four arguments or one list) and the options.
static int CreatePline(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    InitPline(itemPtr);
    return VexaPathItemCreate(interp, canvas, itemPtr, objc, objv,
            VexaOptionTable(interp, plineOptionSpecs),
            -1, ProcessCoords, ConfigurePline, DeletePline);
}

// Two-pass configure; a pline clamps nothing.
static int ConfigurePline(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PlineItem *plinePtr = (PlineItem *) itemPtr;
    int code = VexaPathItemConfigure(interp, canvas, &plinePtr->headerEx,
            objc, objv, 0, nullptr, nullptr, nullptr);
    if (code == TCL_OK) {
        ComputePlineBbox(plinePtr);
    }
    return code;
}

// Queries or replaces the end points; the box follows a change.
static int PlineCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    int code = ProcessCoords(interp, canvas, itemPtr, objc, objv);
    if (code == TCL_OK && (objc == 1 || objc == 4)) {
        ComputePlineBbox((PlineItem *) itemPtr);
    }
    return code;
}

// Releases the common resources; a pline has no fill and nothing else.
static void DeletePline(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    VexaPathItemExFree(canvas, (PathItemEx *) itemPtr);
}

// Strokes the segment with the inherited style.
static void DrawPline(VexaCanvas, PathItem *itemPtr, PathContext ctx)
{
    VexaShapeDrawItem(&vexaPlineShape, itemPtr, ctx);
}

// Recomputes the box whatever changed.
static void PlineBbox(VexaCanvas, PathItem *itemPtr, int)
{
    ComputePlineBbox((PlineItem *) itemPtr);
}

// Distance from the point to the stroked segment.
static double PlineToPoint(VexaCanvas, PathItem *itemPtr,
        double *pointPtr)
{
    VexaAtomList atoms(MakePathAtoms((PlineItem *) itemPtr));
    return VexaPathItemToPoint((PathItemEx *) itemPtr, atoms.Get(), 2, nullptr,
            pointPtr, 0);
}

// -1 outside, 0 overlapping, 1 inside the area.
static int PlineToArea(VexaCanvas, PathItem *itemPtr, double *areaPtr)
{
    VexaAtomList atoms(MakePathAtoms((PlineItem *) itemPtr));
    return VexaPathItemToArea((PathItemEx *) itemPtr, atoms.Get(), 2, nullptr,
            areaPtr, 0);
}

// Scales the end points (kept in their order) as the canvas scaling asks,
// through the item's matrices; the box is computed afresh.
static void ScalePline(VexaCanvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    VexaCompositeScale(itemPtr, originX, originY, scaleX, scaleY);
    PlineItem *plinePtr = (PlineItem *) itemPtr;
    VexaLocalScale ls;
    VexaPathItemLocalScale(itemPtr, originX, originY, scaleX, scaleY, &ls);
    VexaLocalScalePoint(&ls, &plinePtr->points[0], &plinePtr->points[1]);
    VexaLocalScalePoint(&ls, &plinePtr->points[2], &plinePtr->points[3]);
    ComputePlineBbox(plinePtr);
}

// Moves the end points by the canvas distance; the box is computed afresh.
static void TranslatePline(VexaCanvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    PlineItem *plinePtr = (PlineItem *) itemPtr;
    VexaPathItemLocalMove(itemPtr, &deltaX, &deltaY);
    plinePtr->points[0] += deltaX;
    plinePtr->points[1] += deltaY;
    plinePtr->points[2] += deltaX;
    plinePtr->points[3] += deltaY;
    ComputePlineBbox(plinePtr);
}

// ---------------------------------------------------------------------------
// polyline and ppolygon.

static void ComputePpolyBbox(PpolyItem *ppolyPtr)
{
    PathItemEx *itemExPtr = &ppolyPtr->headerEx;
    if (ppolyPtr->atomPtr == nullptr
            || VexaPathItemState(itemExPtr) == TK_STATE_HIDDEN) {
        VexaPathItemEmptyBbox(itemExPtr);
        return;
    }
    ppolyPtr->bareBbox = GetGenericBarePathBbox(ppolyPtr->atomPtr);
    VexaPathItemSetBbox(itemExPtr, ppolyPtr->atomPtr, &ppolyPtr->bareBbox,
            &ppolyPtr->totalBbox);
}

// The chain of points; its bare box follows.
static int PpolyCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    if (CoordsForPolygonline(interp, canvas, ppolyPtr->kind, objc, objv,
            &ppolyPtr->atomPtr, &ppolyPtr->maxNumSegments) != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc > 0) {
        ppolyPtr->bareBbox = GetGenericBarePathBbox(ppolyPtr->atomPtr);
    }
    return TCL_OK;
}

static void InitPpoly(PathItem *itemPtr, char kind)
{
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    ppolyPtr->kind = kind;
    ppolyPtr->atomPtr = nullptr;
    ppolyPtr->bareBbox = NewEmptyPathRect();
    ppolyPtr->totalBbox = NewEmptyPathRect();
    ppolyPtr->maxNumSegments = 0;
}

// An empty chain, open or closed.
static void InitPolyline(PathItem *itemPtr)
{
    InitPpoly(itemPtr, PPOLY_KIND_POLYLINE);
}

static void InitPpolygon(PathItem *itemPtr)
{
    InitPpoly(itemPtr, PPOLY_KIND_POLYGON);
}

// The kept chain.
static void PpolyOutline(PathItem *itemPtr, const TMatrix *,
        VexaShapeOutline *outPtr)
{
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    outPtr->atoms = ppolyPtr->atomPtr;
    outPtr->bare = ppolyPtr->bareBbox;
}

// Both kinds: the chain (at least two points) and the options.
static int CreatePpoly(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], char kind)
{
    InitPpoly(itemPtr, kind);
    Tk_OptionTable table = (kind == PPOLY_KIND_POLYGON)
            ? VexaOptionTable(interp, optionSpecsPpolygon)
            : VexaOptionTable(interp, optionSpecsPolyline);
    return VexaPathItemCreate(interp, canvas, itemPtr, objc, objv, table, -1,
            PpolyCoordsStep, ConfigurePpoly, DeletePpoly);
}

// An open chain of points.
static int CreatePolyline(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    return CreatePpoly(interp, canvas, itemPtr, objc, objv,
            PPOLY_KIND_POLYLINE);
}

// A chain closed back to its first point.
static int CreatePpolygon(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    return CreatePpoly(interp, canvas, itemPtr, objc, objv,
            PPOLY_KIND_POLYGON);
}

// Two-pass configure; only the stroke opacity is clamped.
static int ConfigurePpoly(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    int code = VexaPathItemConfigure(interp, canvas, &ppolyPtr->headerEx,
            objc, objv, 0, nullptr, nullptr, nullptr);
    VexaPathItemClampOpacity(&ppolyPtr->headerEx, VX_CLAMP_STROKE_OPACITY);
    if (code == TCL_OK) {
        ComputePpolyBbox(ppolyPtr);
    }
    return code;
}

// Queries or replaces the points; a failed change keeps the old chain.
static int PpolyCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    int code = PpolyCoordsStep(interp, canvas, itemPtr, objc, objv);
    if (code == TCL_OK && objc > 0) {
        ComputePpolyBbox((PpolyItem *) itemPtr);
    }
    return code;
}

// Releases the atoms.
static void FreePpoly(PathItem *itemPtr)
{
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    VexaFreeAtoms(ppolyPtr->atomPtr);
    ppolyPtr->atomPtr = nullptr;
}

// Releases the atoms and the common resources.
static void DeletePpoly(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    FreePpoly(itemPtr);
    VexaPathItemExFree(canvas, (PathItemEx *) itemPtr);
}

// Fills (an open chain too) and strokes the chain with the inherited style.
static void DrawPpoly(VexaCanvas, PathItem *itemPtr, PathContext ctx)
{
    VexaShapeDrawItem(((PpolyItem *) itemPtr)->kind == PPOLY_KIND_POLYGON
            ? &vexaPpolygonShape : &vexaPolylineShape, itemPtr, ctx);
}

// Recomputes the box whatever changed.
static void PpolyBbox(VexaCanvas, PathItem *itemPtr, int)
{
    ComputePpolyBbox((PpolyItem *) itemPtr);
}

// Distance from the point to the filled or stroked chain.
static double PpolyToPoint(VexaCanvas, PathItem *itemPtr,
        double *pointPtr)
{
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    // Straight segments flatten to a copy of the points: nothing to keep.
    return VexaPathItemToPoint(&ppolyPtr->headerEx, ppolyPtr->atomPtr,
            ppolyPtr->maxNumSegments, nullptr, pointPtr, 0);
}

// -1 outside, 0 overlapping, 1 inside the area.
static int PpolyToArea(VexaCanvas, PathItem *itemPtr, double *areaPtr)
{
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    return VexaPathItemToArea(&ppolyPtr->headerEx, ppolyPtr->atomPtr,
            ppolyPtr->maxNumSegments, nullptr, areaPtr, 0);
}

// Scales the points as the canvas scaling asks, through the item's
// matrices; the boxes are computed afresh.
static void ScalePpoly(VexaCanvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    VexaCompositeScale(itemPtr, originX, originY, scaleX, scaleY);
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    VexaLocalScale ls;
    VexaPathItemLocalScale(itemPtr, originX, originY, scaleX, scaleY, &ls);
    VexaLocalScaleAtoms(&ls, ppolyPtr->atomPtr);
    ComputePpolyBbox(ppolyPtr);
}

// Moves the points by the canvas distance; the boxes are computed afresh.
static void TranslatePpoly(VexaCanvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    PpolyItem *ppolyPtr = (PpolyItem *) itemPtr;
    VexaPathItemLocalMove(itemPtr, &deltaX, &deltaY);
    TranslatePathAtoms(ppolyPtr->atomPtr, deltaX, deltaY);
    ComputePpolyBbox(ppolyPtr);
}
