// The path item: an outline in SVG path-data syntax, filled and stroked
// with the common path item options. It keeps the data as given, the
// parsed atoms, a lazily built normalized form for coordinate queries, a
// lazily built flattening for the hit tests and its arcs' cubic segments
// from the last drawing.
#include "vxShape.h"

typedef struct PathPathItem {
    PathItemEx headerEx;
    Tcl_Obj *pathObj;       // path data as last given
    int pathLen;            // list elements of that data
    Tcl_Obj *normPathObj;   // cached normalized data, or null
    VexaPackedPath *atoms;  // the parsed -d data, in one block
    PathRect bareBbox;      // geometry alone, untransformed
    PathRect totalBbox;     // bareBbox widened for the stroke
    int maxNumSegments;     // hit-test budget of one subpath
    int flags;
    VexaFlatPath *flat;     // the atoms flattened for hit tests, or null
    VexaKeptArcs *arcs;     // the arcs as last drawn, or null
} PathPathItem;

// flags: the normalized form is out of date; bareBbox is out of date.
#define PATH_NORM_STALE 1
#define PATH_BARE_STALE 2

static const Tk_OptionSpec pathOptionSpecs[] = {
    VX_PATH_ITEM_COMMON_OPTIONS,
    VX_OPTION_END
};

static const Tk_OptionSpec pathSurfaceSpecs[] = {
    VX_SURFACE_SHAPE_OPTIONS,
    VX_OPTION_END
};

static inline PathAtom *Atoms(PathPathItem *pathPtr)
{
    return VexaPackedPathAtoms(pathPtr->atoms);
}

// What was made from the atoms goes whenever they change.
static void ReleaseAtomGeometry(PathPathItem *pathPtr)
{
    VexaFlatPathRelease(&pathPtr->flat);
    VexaKeptArcsRelease(&pathPtr->arcs);
}

static int CreatePath(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigurePath(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int PathCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeletePath(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DrawPath(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static void PathBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double PathToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int PathToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static void ScalePath(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslatePath(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

static void InitPath(PathItem *itemPtr);
static int PathCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void PathOutline(PathItem *itemPtr, const TMatrix *m,
        VexaShapeOutline *outPtr);
static void FreePath(PathItem *itemPtr);

PathItemType tkPathType = {
    "path",                  // name
    sizeof(PathPathItem),    // itemSize
    CreatePath,              // createProc
    pathOptionSpecs,         // optionSpecs
    ConfigurePath,           // configProc
    PathCoords,              // coordProc
    DeletePath,              // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    PathBbox,                // bboxProc
    PathToPoint,             // pointProc
    PathToArea,              // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScalePath,               // scaleProc
    TranslatePath,           // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawPath,                // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

const VexaShapeType vexaPathShape = {
    &tkPathType,             // itemType
    pathSurfaceSpecs,        // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    1,                       // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitPath,                // initProc
    PathCoordsStep,          // coordsProc
    nullptr,                 // prepareProc
    PathOutline,             // outlineProc
    nullptr,                 // drawProc
    FreePath,                // freeProc
};

static void ComputePathBbox(PathPathItem *pathPtr)
{
    PathItemEx *itemExPtr = &pathPtr->headerEx;
    if (pathPtr->pathObj == nullptr || pathPtr->pathLen <= 3
            || VexaPathItemState(itemExPtr) == TK_STATE_HIDDEN) {
        VexaPathItemEmptyBbox(itemExPtr);
        return;
    }
    // The bare box depends on the atoms alone: options leave it be.
    if (pathPtr->flags & PATH_BARE_STALE) {
        pathPtr->bareBbox = GetGenericBarePathBbox(Atoms(pathPtr));
        pathPtr->flags &= ~PATH_BARE_STALE;
    }
    VexaPathItemSetBbox(itemExPtr, Atoms(pathPtr), &pathPtr->bareBbox,
            &pathPtr->totalBbox);
}

// Queries (no argument) or replaces (one argument) the path data; a parse
// failure keeps the previous path.
static int ProcessPath(Tcl_Interp *interp, PathPathItem *pathPtr, int objc,
        Tcl_Obj *const objv[])
{
    if (objc == 0) {
        if (pathPtr->flags & PATH_NORM_STALE) {
            Tcl_Obj *normObj = nullptr;
            if (VexaNormalize(interp, Atoms(pathPtr), &normObj) != TCL_OK) {
                return TCL_ERROR;
            }
            Tcl_IncrRefCount(normObj);
            if (pathPtr->normPathObj != nullptr) {
                Tcl_DecrRefCount(pathPtr->normPathObj);
            }
            pathPtr->normPathObj = normObj;
            pathPtr->flags &= ~PATH_NORM_STALE;
        }
        Tcl_SetObjResult(interp, pathPtr->normPathObj);
        return TCL_OK;
    }
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 0, objv, "pathName coords id ?pathSpec?");
        return TCL_ERROR;
    }
    VexaPackedPath *atoms = nullptr;
    int len = 0;
    if (VexaParseToPackedAtoms(interp, objv[0], &atoms, &len) != TCL_OK) {
        return TCL_ERROR;
    }
    VexaFreePackedAtoms(pathPtr->atoms);
    ReleaseAtomGeometry(pathPtr);
    pathPtr->atoms = atoms;
    pathPtr->pathLen = len;
    Tcl_IncrRefCount(objv[0]);
    if (pathPtr->pathObj != nullptr) {
        Tcl_DecrRefCount(pathPtr->pathObj);
    }
    pathPtr->pathObj = objv[0];
    pathPtr->flags |= PATH_NORM_STALE | PATH_BARE_STALE;
    pathPtr->maxNumSegments = VexaPathAtomsSegmentBudget(Atoms(pathPtr));
    return TCL_OK;
}

static int PathCoordsStep(Tcl_Interp *interp, VexaCanvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    return ProcessPath(interp, (PathPathItem *) itemPtr, objc, objv);
}

// No data, no atoms, nothing made from them.
static void InitPath(PathItem *itemPtr)
{
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    pathPtr->pathObj = nullptr;
    pathPtr->pathLen = 0;
    pathPtr->normPathObj = nullptr;
    pathPtr->atoms = nullptr;
    pathPtr->bareBbox = NewEmptyPathRect();
    pathPtr->totalBbox = NewEmptyPathRect();
    pathPtr->maxNumSegments = 0;
    pathPtr->flags = PATH_NORM_STALE | PATH_BARE_STALE;
    pathPtr->flat = nullptr;
    pathPtr->arcs = nullptr;
}

// Reads the path data (first argument) and the options that follow it.
static int CreatePath(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    InitPath(itemPtr);
    return VexaPathItemCreate(interp, canvas, itemPtr, objc, objv,
            VexaOptionTable(interp, pathOptionSpecs),
            1, PathCoordsStep, ConfigurePath, DeletePath);
}

// Two-pass configure; the item keeps every old value on failure.
static int ConfigurePath(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    VexaBoxWitness before;
    VexaPathItemWitnessBox(&pathPtr->headerEx, &before);
    int mask = 0;
    int code = VexaPathItemConfigure(interp, canvas, &pathPtr->headerEx,
            objc, objv, 0, nullptr, nullptr, &mask);
    // The flattening depends on the atoms and matrix alone; an option
    // change is rare enough to simply let it go.
    VexaFlatPathRelease(&pathPtr->flat);
    VexaPathItemClampOpacity(&pathPtr->headerEx,
            VX_CLAMP_FILL_OPACITY | VX_CLAMP_STROKE_OPACITY);
    if (code == TCL_OK
            && VexaPathItemBoxMayChange(&pathPtr->headerEx, &before, mask, 0)) {
        ComputePathBbox(pathPtr);
    }
    return code;
}

// "coords id" answers the normalized data; "coords id data" replaces it.
static int PathCoords(Tcl_Interp *interp, VexaCanvas, PathItem *itemPtr,
        int objc, Tcl_Obj *const objv[])
{
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    int code = ProcessPath(interp, pathPtr, objc, objv);
    if (code == TCL_OK && objc == 1) {
        ComputePathBbox(pathPtr);
    }
    return code;
}

// Releases the data, the atoms and what was made from them.
static void FreePath(PathItem *itemPtr)
{
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    if (pathPtr->pathObj != nullptr) {
        Tcl_DecrRefCount(pathPtr->pathObj);
        pathPtr->pathObj = nullptr;
    }
    if (pathPtr->normPathObj != nullptr) {
        Tcl_DecrRefCount(pathPtr->normPathObj);
        pathPtr->normPathObj = nullptr;
    }
    VexaFreePackedAtoms(pathPtr->atoms);
    pathPtr->atoms = nullptr;
    ReleaseAtomGeometry(pathPtr);
}

// Releases the data, the atoms and the common resources.
static void DeletePath(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    FreePath(itemPtr);
    VexaPathItemExFree(canvas, (PathItemEx *) itemPtr);
}

// The parsed atoms with their arcs as last drawn; none for a lone moveto.
static void PathOutline(PathItem *itemPtr, const TMatrix *,
        VexaShapeOutline *outPtr)
{
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    if (pathPtr->pathLen <= 2 || Atoms(pathPtr) == nullptr) {
        return;
    }
    if (pathPtr->flags & PATH_BARE_STALE) {
        pathPtr->bareBbox = GetGenericBarePathBbox(Atoms(pathPtr));
        pathPtr->flags &= ~PATH_BARE_STALE;
    }
    outPtr->atoms = Atoms(pathPtr);
    outPtr->bare = pathPtr->bareBbox;
    outPtr->arcs = &pathPtr->arcs;
    outPtr->flat = &pathPtr->flat;
}

// Draws the atoms with the inherited style; a lone moveto draws nothing.
static void DrawPath(VexaCanvas, PathItem *itemPtr, PathContext ctx)
{
    VexaShapeDrawItem(&vexaPathShape, itemPtr, ctx);
}

// Recomputes the box unless only paint that leaves the area alone changed;
// an inherited -state counts, since a hidden item has no box.
static void PathBbox(VexaCanvas, PathItem *itemPtr, int mask)
{
    if (mask & ~kPathBoxFreeOptions) {
        ComputePathBbox((PathPathItem *) itemPtr);
    }
}

// Distance from the point to the filled or stroked outline.
static double PathToPoint(VexaCanvas, PathItem *itemPtr, double *pointPtr)
{
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    return VexaPathItemToPoint(&pathPtr->headerEx, Atoms(pathPtr),
            pathPtr->maxNumSegments, &pathPtr->flat, pointPtr, 0);
}

// -1 outside, 0 overlapping, 1 inside the area.
static int PathToArea(VexaCanvas, PathItem *itemPtr, double *areaPtr)
{
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    return VexaPathItemToArea(&pathPtr->headerEx, Atoms(pathPtr),
            pathPtr->maxNumSegments, &pathPtr->flat, areaPtr, 0);
}

// Scales the drawing as the canvas scaling asks, through the item's
// matrices; the box is computed afresh (the stroke does not scale).
static void ScalePath(VexaCanvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    VexaCompositeScale(itemPtr, originX, originY, scaleX, scaleY);
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    VexaLocalScale ls;
    VexaPathItemLocalScale(itemPtr, originX, originY, scaleX, scaleY, &ls);
    VexaLocalScaleAtoms(&ls, Atoms(pathPtr));
    ReleaseAtomGeometry(pathPtr);
    pathPtr->flags |= PATH_NORM_STALE | PATH_BARE_STALE;
    // Scaled arcs flatten into another number of points.
    pathPtr->maxNumSegments = VexaPathAtomsSegmentBudget(Atoms(pathPtr));
    ComputePathBbox(pathPtr);
}

// Moves the drawing by the canvas distance; the box is computed afresh, as
// for an item made there.
static void TranslatePath(VexaCanvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    PathPathItem *pathPtr = (PathPathItem *) itemPtr;
    VexaPathItemLocalMove(itemPtr, &deltaX, &deltaY);
    TranslatePathAtoms(Atoms(pathPtr), deltaX, deltaY);
    ReleaseAtomGeometry(pathPtr);
    pathPtr->flags |= PATH_NORM_STALE | PATH_BARE_STALE;
    ComputePathBbox(pathPtr);
}
