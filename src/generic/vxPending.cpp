// Weak stand-ins for subsystems that are linked in separately: each is
// replaced by the real definition when that subsystem is built in.
#include "vexaInt.h"

#include <cstring>

#define VX_WEAK __attribute__((weak))

extern "C" {

VX_WEAK int PathGradientInit(Tcl_Interp *) { return TCL_OK; }
VX_WEAK int SurfaceInit(Tcl_Interp *) { return TCL_OK; }
VX_WEAK int PathStyleInit(Tcl_Interp *) { return TCL_OK; }
VX_WEAK int VexaPixelAlign(void) { return 0; }

static int Missing(Tcl_Interp *interp, const char *what)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s are not supported by this build", what));
    return TCL_ERROR;
}

VX_WEAK int CanvasGradientObjCmd(Tcl_Interp *interp, PathCanvasRecord *, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "gradients");
}
VX_WEAK int CanvasStyleObjCmd(Tcl_Interp *interp, PathCanvasRecord *, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "named styles");
}
VX_WEAK int TkCanvPostscriptCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "postscript output");
}
VX_WEAK int CanvasBindCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "bindings");
}
VX_WEAK int CanvasFocusCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "focus commands");
}
VX_WEAK int CanvasSelectCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "selection commands");
}
VX_WEAK void PathStylesFree(Tk_Window, Tcl_HashTable *) {}
VX_WEAK void CanvasGradientsFree(PathCanvasRecord *) {}
VX_WEAK void CanvasFocusProc(PathCanvasRecord *, int) {}
VX_WEAK void CanvasBindProc(ClientData, XEvent *) {}
VX_WEAK int CanvasFetchSelection(ClientData, int, char *, int) { return -1; }
VX_WEAK void CanvasDoItemEventsForDelete(PathCanvasRecord *, PathItem *) {}

} // extern "C"

// Tree, search and redisplay basics until their own files are linked in.
extern "C" {
VX_WEAK PathItem *VexaCanvasItemIteratorNext(PathItem *itemPtr)
{
    if (itemPtr->firstChildPtr != nullptr) return itemPtr->firstChildPtr;
    for (; itemPtr != nullptr; itemPtr = itemPtr->parentPtr) {
        if (itemPtr->nextPtr != nullptr) return itemPtr->nextPtr;
    }
    return nullptr;
}
VX_WEAK PathItem *VexaCanvasItemIteratorPrev(PathItem *itemPtr)
{
    PathItem *p = itemPtr->prevPtr;
    if (p == nullptr) return itemPtr->parentPtr;
    while (p->lastChildPtr != nullptr) p = p->lastChildPtr;
    return p;
}
VX_WEAK void VexaCanvasItemDetach(PathItem *itemPtr)
{
    PathItem *parentPtr = itemPtr->parentPtr;
    if (parentPtr == nullptr) return;
    if (itemPtr->prevPtr) itemPtr->prevPtr->nextPtr = itemPtr->nextPtr;
    else parentPtr->firstChildPtr = itemPtr->nextPtr;
    if (itemPtr->nextPtr) itemPtr->nextPtr->prevPtr = itemPtr->prevPtr;
    else parentPtr->lastChildPtr = itemPtr->prevPtr;
    itemPtr->nextPtr = itemPtr->prevPtr = itemPtr->parentPtr = nullptr;
}
VX_WEAK void VexaCanvasSetParent(PathItem *parentPtr, PathItem *itemPtr)
{
    itemPtr->parentPtr = parentPtr;
    itemPtr->nextPtr = nullptr;
    itemPtr->prevPtr = parentPtr->lastChildPtr;
    if (parentPtr->lastChildPtr) parentPtr->lastChildPtr->nextPtr = itemPtr;
    else parentPtr->firstChildPtr = itemPtr;
    parentPtr->lastChildPtr = itemPtr;
}
VX_WEAK int VexaCanvasFindGroup(Tcl_Interp *, Tk_PathCanvas canvas,
        Tcl_Obj *, PathItem **parentPtrPtr)
{
    *parentPtrPtr = canvas->rootItem;
    return TCL_OK;
}
VX_WEAK void VexaCanvasUpdateGroupBbox(Tk_PathCanvas, PathItem *) {}
VX_WEAK void CanvasScaleGroup(Tk_PathCanvas, PathItem *, double, double,
        double, double) {}
VX_WEAK void CanvasTranslateGroup(Tk_PathCanvas, PathItem *, double, double) {}
VX_WEAK void TagSearchExprDestroy(struct TagExpression *) {}
VX_WEAK void Vexa_CanvasEventuallyRedraw(Tk_PathCanvas, int, int, int, int) {}
VX_WEAK void EventuallyRedrawItem(PathCanvasRecord *, PathItem *) {}
VX_WEAK void DisplayCanvas(ClientData) {}
VX_WEAK void CanvasSetOrigin(PathCanvasRecord *canvasPtr, int x, int y)
{
    canvasPtr->originX = x;
    canvasPtr->originY = y;
}
}

// A plain search (ids, "all" and single tags) until expressions are linked in.
struct TagSearchState {
    PathCanvasRecord *canvasPtr;
    PathItem *nextPtr;
    int id;
    Tk_Uid tag;
    int all;
};
extern "C" {
VX_WEAK int TagSearchScan(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        struct TagSearchState **searchPtrPtr)
{
    TagSearchState *s = *searchPtrPtr;
    if (s == nullptr) {
        s = (TagSearchState *) vxAlloc(sizeof(TagSearchState));
        *searchPtrPtr = s;
    }
    s->canvasPtr = canvasPtr;
    s->nextPtr = nullptr;
    s->id = -1;
    s->tag = nullptr;
    s->all = 0;
    int id;
    if (Tcl_GetIntFromObj(nullptr, tagObj, &id) == TCL_OK) {
        s->id = id;
    } else if (strcmp(Tcl_GetString(tagObj), "all") == 0) {
        s->all = 1;
    } else {
        s->tag = Tk_GetUid(Tcl_GetString(tagObj));
    }
    return TCL_OK;
}
static int PendingMatch(TagSearchState *s, PathItem *itemPtr)
{
    if (s->all) return 1;
    if (s->id >= 0) return itemPtr->id == s->id;
    if (itemPtr->pathTagsPtr == nullptr) return 0;
    for (int i = 0; i < itemPtr->pathTagsPtr->count; i++) {
        if (itemPtr->pathTagsPtr->uids[i] == s->tag) return 1;
    }
    return 0;
}
VX_WEAK PathItem *TagSearchNext(struct TagSearchState *s)
{
    for (PathItem *p = s->nextPtr; p != nullptr;
            p = VexaCanvasItemIteratorNext(p)) {
        if (PendingMatch(s, p)) {
            s->nextPtr = VexaCanvasItemIteratorNext(p);
            return p;
        }
    }
    s->nextPtr = nullptr;
    return nullptr;
}
VX_WEAK PathItem *TagSearchFirst(struct TagSearchState *s)
{
    s->nextPtr = s->canvasPtr->rootItem;
    return TagSearchNext(s);
}
VX_WEAK void TagSearchDestroy(struct TagSearchState *s)
{
    if (s != nullptr) vxFree(s);
}
VX_WEAK int FindItems(Tcl_Interp *interp, PathCanvasRecord *, int, Tcl_Obj *const[],
        Tcl_Obj *, int, struct TagSearchState **)
{
    return Missing(interp, "item searches");
}
VX_WEAK void ItemDelete(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    while (itemPtr->lastChildPtr != nullptr) {
        ItemDelete(canvasPtr, itemPtr->lastChildPtr);
    }
    VexaCanvasItemDetach(itemPtr);
    Tcl_HashEntry *e = Tcl_FindHashEntry(&canvasPtr->itemsById,
            (char *) (intptr_t) itemPtr->id);
    if (e) Tcl_DeleteHashEntry(e);
    itemPtr->typePtr->deleteProc(canvasPtr, itemPtr, canvasPtr->display);
    vxFree(itemPtr);
    canvasPtr->lastFoundItem = nullptr;
}
VX_WEAK void VexaCanvasGroupBbox(Tk_PathCanvas, PathItem *, int *, int *,
        int *, int *) {}
VX_WEAK void VexaTagIndexForget(PathCanvasRecord *, PathItem *) {}
VX_WEAK int CanvasTreeSubcommand(PathCanvasRecord *, Tcl_Interp *interp,
        const char *, int, Tcl_Obj *const[])
{
    return Missing(interp, "tree commands");
}
VX_WEAK int CanvasViewSubcommand(PathCanvasRecord *, Tcl_Interp *interp,
        const char *, int, Tcl_Obj *const[])
{
    return Missing(interp, "view commands");
}
}
