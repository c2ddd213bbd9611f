// The group item: holds children in the tree and passes on what they
// inherit. The root of every canvas is one.
#include "vexaInt.h"

#include <cstddef>

extern "C" PathItemType tkGroupType;

typedef struct GroupItem {
    PathItem header;
} GroupItem;

static const char *const groupStateStrings[] = {
    "active", "disabled", "normal", "hidden", "", nullptr
};

#define GROUP_OFFSET(field) offsetof(GroupItem, field)

static const Tk_OptionSpec groupOptionSpecs[] = {
    {TK_OPTION_STRING, "-parent", nullptr, nullptr, "0",
        GROUP_OFFSET(header.parentObj), -1, 0, nullptr, 0x8000},
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "",
        -1, GROUP_OFFSET(header.state), TK_OPTION_NULL_OK,
        (ClientData) groupStateStrings, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr,
        -1, GROUP_OFFSET(header.pathTagsPtr), TK_OPTION_NULL_OK,
        (ClientData) &vexaTagsCO, 0x20000},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int ConfigureGroup(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);

// Fills a new group from "create group ?option value ...?".
static int CreateGroup(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    itemPtr->optionTable = Tk_CreateOptionTable(interp, groupOptionSpecs);
    itemPtr->x1 = itemPtr->y1 = itemPtr->x2 = itemPtr->y2 = -1;
    if (Tk_InitOptions(interp, (char *) itemPtr, itemPtr->optionTable,
            Vexa_CanvasTkwin(canvas)) != TCL_OK) {
        return TCL_ERROR;
    }
    if (itemPtr->id == 0) {
        return TCL_OK;
    }
    if (ConfigureGroup(interp, canvas, itemPtr, objc, objv, 0) != TCL_OK) {
        Tk_FreeConfigOptions((char *) itemPtr, itemPtr->optionTable,
                Vexa_CanvasTkwin(canvas));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Applies options; on failure the group keeps every old value.
static int ConfigureGroup(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    Tk_SavedOptions saved;
    int mask = 0;
    if (Tk_SetOptions(interp, (char *) itemPtr, itemPtr->optionTable, objc,
            objv, Vexa_CanvasTkwin(canvas), &saved, &mask) != TCL_OK) {
        return TCL_ERROR;
    }
    if ((mask & 0x8000) || itemPtr->parentPtr == nullptr) {
        PathItem *parentPtr = nullptr;
        if (itemPtr->id == 0) {
            Tk_FreeSavedOptions(&saved);
            return TCL_OK;
        }
        if (VexaCanvasFindGroup(interp, canvas, itemPtr->parentObj,
                &parentPtr) != TCL_OK) {
            Tk_RestoreSavedOptions(&saved);
            return TCL_ERROR;
        }
        // A group cannot become its own ancestor.
        for (PathItem *p = parentPtr; p != nullptr; p = p->parentPtr) {
            if (p == itemPtr) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                        "can't reparent to a descendant or itself"));
                Tk_RestoreSavedOptions(&saved);
                return TCL_ERROR;
            }
        }
        if (parentPtr != itemPtr->parentPtr) {
            VexaCanvasItemDetach(itemPtr);
            VexaCanvasSetParent(parentPtr, itemPtr);
        }
    }
    Tk_FreeSavedOptions(&saved);
    return TCL_OK;
}

// Groups have no coordinates.
static int GroupCoords(Tcl_Interp *interp, Tk_PathCanvas, PathItem *,
        int objc, Tcl_Obj *const[])
{
    if (objc != 0) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "group items take no coordinates", -1));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Releases the options; children are deleted by the tree.
static void DeleteGroup(Tk_PathCanvas canvas, PathItem *itemPtr, Display *)
{
    Tk_FreeConfigOptions((char *) itemPtr, itemPtr->optionTable,
            Vexa_CanvasTkwin(canvas));
}

// A group draws nothing itself.
static void DisplayGroup(Tk_PathCanvas, PathItem *, Display *, Drawable,
        int, int, int, int)
{
}

// Recomputes the box as the union of the children's boxes.
static void GroupBbox(Tk_PathCanvas canvas, PathItem *itemPtr, int)
{
    VexaCanvasUpdateGroupBbox(canvas, itemPtr);
}

// Groups are never hit themselves; their children are.
static double GroupToPoint(Tk_PathCanvas, PathItem *, double *)
{
    return 1.0e36;
}

static int GroupToArea(Tk_PathCanvas, PathItem *, double *)
{
    return -1;
}

// Scaling and moving a group acts on its children.
static void ScaleGroup(Tk_PathCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    CanvasScaleGroup(canvas, itemPtr, originX, originY, scaleX, scaleY);
}

static void TranslateGroup(Tk_PathCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    CanvasTranslateGroup(canvas, itemPtr, deltaX, deltaY);
}

PathItemType tkGroupType = {
    "group", sizeof(GroupItem), CreateGroup, groupOptionSpecs,
    ConfigureGroup, GroupCoords, DeleteGroup, DisplayGroup, 0, GroupBbox,
    GroupToPoint, GroupToArea, nullptr, ScaleGroup, TranslateGroup,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
    nullptr, nullptr
};
