// The group item: holds children in the tree and passes on its fill,
// stroke and matrix to them. It draws nothing and is never hit itself; its
// box is the union of its children's. The root of every canvas is one.
#include "vxPathItem.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

typedef struct GroupItem {
    PathItemEx headerEx;
    PathRect rect;   // kept empty; a group has no geometry of its own
    int flags;
    // What the group passes on, cached (see VexaInheritStamp).
    VexaGroupState inheritedState;
    VexaGroupStyle inheritedStyle;
} GroupItem;

static const Tk_OptionSpec groupOptionSpecs[] = {
    VX_PATH_COMMON_OPTIONS,
    VX_OPTION_END
};


static int CreateGroup(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureGroup(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int GroupCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteGroup(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayGroup(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static void GroupBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double GroupToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int GroupToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static int GroupToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleGroup(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateGroup(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

PathItemType tkGroupType = {
    "group",                 // name
    sizeof(GroupItem),       // itemSize
    CreateGroup,             // createProc
    groupOptionSpecs,        // optionSpecs
    ConfigureGroup,          // configProc
    GroupCoords,             // coordProc
    DeleteGroup,             // deleteProc
    DisplayGroup,            // displayProc
    0,                       // alwaysRedraw
    GroupBbox,               // bboxProc
    GroupToPoint,            // pointProc
    GroupToArea,             // areaProc
    GroupToPostscript,       // postscriptProc
    ScaleGroup,              // scaleProc
    TranslateGroup,          // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_CONTAINER | VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    nullptr,                 // drawProc
    offsetof(GroupItem, inheritedState), // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

// A new group has the root's style defaults and no box; the root (id 0) is
// created with no arguments and links nowhere.
static int CreateGroup(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    GroupItem *groupPtr = (GroupItem *) itemPtr;
    PathItemEx *itemExPtr = &groupPtr->headerEx;
    VexaInitStyle(&itemExPtr->style);
    itemExPtr->styleObj = nullptr;
    itemExPtr->styleRef = nullptr;
    VexaCompositeInit(&itemExPtr->composite);
    groupPtr->rect = NewEmptyPathRect();
    groupPtr->flags = 0;
    groupPtr->inheritedState.stamp = 0;
    groupPtr->inheritedStyle.stamp = 0;
    VexaPathItemEmptyBbox(itemExPtr);
    itemPtr->optionTable = VexaOptionTable(interp, groupOptionSpecs);
    if (Tk_InitOptions(interp, (char *) itemPtr, itemPtr->optionTable,
            Vexa_CanvasTkwin(canvas)) != TCL_OK
            || ConfigureGroup(interp, canvas, itemPtr, objc, objv, 0)
                != TCL_OK) {
        VexaCanvasItemDetach(itemPtr);
        DeleteGroup(canvas, itemPtr, nullptr);
        return TCL_ERROR;
    }
    return TCL_OK;
}

// The root keeps its place, its tag "root" and no state of its own.
static int CheckRootGroup(Tcl_Interp *interp, VexaCanvas,
        PathItemEx *itemExPtr, int mask)
{
    if (itemExPtr->header.id != 0) {
        return TCL_OK;
    }
    if (mask & PATH_CORE_OPTION_PARENT) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "root items -parent is not configurable", -1));
        return TCL_ERROR;
    }
    if (mask & PATH_CORE_OPTION_TAGS) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "root items -tags is not configurable", -1));
        return TCL_ERROR;
    }
    // The root holds the classic items too, which X draws: they could be
    // neither faded nor clipped with it.
    static const struct { int bit; const char *name; } composite[] = {
        {PATH_CORE_OPTION_OPACITY, "-opacity"},
        {PATH_CORE_OPTION_CLIP, "-clippath"},
        {PATH_CORE_OPTION_CLIP_RULE, "-cliprule"}};
    for (const auto &c : composite) {
        if (mask & c.bit) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "root items %s is not configurable", c.name));
            return TCL_ERROR;
        }
    }
    // The canvas's -state stands for the root's: a state of its own would
    // be taken and then ignored.
    if ((mask & PATH_CORE_OPTION_STATE)
            && itemExPtr->header.state != TK_STATE_NULL) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "root items -state is not configurable", -1));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Applies options with full revert on failure; on success every
// descendant learns that what it inherits may have changed.
static int ConfigureGroup(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PathItemEx *itemExPtr = (PathItemEx *) itemPtr;
    int mask = 0;
    int code = VexaPathItemConfigure(interp, canvas, itemExPtr, objc, objv,
            0, CheckRootGroup, nullptr, &mask);
    // Set or reverted, what the descendants inherit is to be built anew.
    VexaCanvasInheritChanged(canvas);
    VexaPathItemClampOpacity(itemExPtr,
            VX_CLAMP_FILL_OPACITY | VX_CLAMP_STROKE_OPACITY);
    if (code == TCL_OK && mask != 0) {
        GroupItemConfigured(canvas, itemPtr, mask);
    }
    return code;
}

// Tells every descendant that something it inherits from the group
// changed: each recomputes its box in one change.
void GroupItemConfigured(VexaCanvas canvas, PathItem *groupPtr, int mask)
{
    VexaEditDescendants(canvas, groupPtr, [&](PathItem *childPtr) {
        if (childPtr->typePtr->bboxProc != nullptr) {
            childPtr->typePtr->bboxProc(canvas, childPtr, mask);
        }
    });
}

VexaGroupStyle *VexaGroupStyleOf(PathItem *groupPtr)
{
    return &((GroupItem *) groupPtr)->inheritedStyle;
}

// Groups have no coordinates of their own.
static int GroupCoords(Tcl_Interp *interp, VexaCanvas, PathItem *, int,
        Tcl_Obj *const[])
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(
            "group items have no coords", -1));
    return TCL_ERROR;
}

// Releases the group's own resources; the canvas deletes the children first.
static void DeleteGroup(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    VexaPathItemExFree(canvas, (PathItemEx *) itemPtr);
}

// A group draws nothing itself.
static void DisplayGroup(VexaCanvas, PathItem *, Display *, Drawable,
        int, int, int, int)
{
}

// The box is computed on demand from the children (see the tree code).
static void GroupBbox(VexaCanvas, PathItem *, int)
{
}

// Never picked or found: only its children are.
static double GroupToPoint(VexaCanvas, PathItem *, double *)
{
    return DBL_MAX;
}

static int GroupToArea(VexaCanvas, PathItem *, double *)
{
    return -1;
}

// Writes nothing and succeeds: the children print themselves in tree order,
// each with the attributes and matrix it inherits, so a group (the root
// after "bbox all" included) never stops a canvas from printing.
static int GroupToPostscript(Tcl_Interp *, VexaCanvas, PathItem *, int)
{
    return TCL_OK;
}

// Scaling and moving a group act on the items below it, each in one
// change; the groups inside only pass the call on.
static void ScaleGroup(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    VexaCompositeScale(itemPtr, originX, originY, scaleX, scaleY);
    VexaEditDescendants(canvas, itemPtr, [&](PathItem *childPtr) {
        childPtr->typePtr->scaleProc(canvas, childPtr, originX, originY,
                scaleX, scaleY);
    });
}

struct GroupMove {
    VexaCanvas canvas;
    double deltaX, deltaY;
};

static void MoveOne(PathItem *childPtr, void *clientData)
{
    GroupMove *m = (GroupMove *) clientData;
    childPtr->typePtr->translateProc(m->canvas, childPtr, m->deltaX,
            m->deltaY);
}

// The clips go where the children go. Fractions stay, as Tk's canvas keeps
// them: small moves add up. Moving the root moves everything, in one pass.
static void TranslateGroup(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    GroupMove move = {canvas, deltaX, deltaY};
    if (itemPtr == Vexa_CanvasRootItem(canvas)) {
        VexaCanvasEditEvery(canvas, MoveOne, &move);
        return;
    }
    VexaEditDescendants(canvas, itemPtr, [&](PathItem *childPtr) {
        MoveOne(childPtr, &move);
    });
}
