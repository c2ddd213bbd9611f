// The item tree: traversal in the one tree order, linking and unlinking,
// restacking, deletion of subtrees, group boxes, operations on a group's
// descendants and the widget subcommands that query and restack the tree.
#include "vxTagSearch.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

extern "C" {

// ---------------------------------------------------------------------------
// Traversal and links.

// Depth-first pre-order: children before the next sibling.
PathItem *VexaCanvasItemIteratorNext(PathItem *itemPtr)
{
    return VexaTreeNext(itemPtr);
}

PathItem *VexaCanvasItemIteratorPrev(PathItem *itemPtr)
{
    if (itemPtr->parentPtr == nullptr) {
        return nullptr;
    }
    PathItem *prevPtr = itemPtr->prevPtr;
    if (prevPtr == nullptr) {
        return itemPtr->parentPtr;
    }
    while (prevPtr->lastChildPtr != nullptr) {
        prevPtr = prevPtr->lastChildPtr;
    }
    return prevPtr;
}

// ---------------------------------------------------------------------------
// What groups pass on.

// The summary below a group: the group's own state over its parent's.
static void FoldState(int s, const VexaGroupState *abovePtr,
        VexaGroupState *outPtr)
{
    outPtr->hidden = abovePtr->hidden || s == TK_STATE_HIDDEN;
    outPtr->marked = (s == TK_STATE_DISABLED || s == TK_STATE_ACTIVE)
            ? s : abovePtr->marked;
    outPtr->nearest = (s != TK_STATE_NULL) ? s : abovePtr->nearest;
    outPtr->composited = abovePtr->composited;
}

// Where the container keeps its summary, or null.
static inline VexaGroupState *StateOf(PathItem *groupPtr)
{
    int offset = groupPtr->typePtr->containerStateOffset;
    return (offset > 0) ? (VexaGroupState *) ((char *) groupPtr + offset)
                        : nullptr;
}

// The group's summary, rebuilding the stale ones above it top down. A loop,
// not a recursion: groups may nest deeper than the C stack reaches.
static const VexaGroupState *GroupState(PathCanvasRecord *canvasPtr,
        PathItem *groupPtr)
{
    static const VexaGroupState none = {0, 0, TK_STATE_NULL, TK_STATE_NULL,
        nullptr};
    while (groupPtr != nullptr && groupPtr != canvasPtr->rootItem
            && StateOf(groupPtr) == nullptr) {
        groupPtr = groupPtr->parentPtr;
    }
    if (groupPtr == nullptr || groupPtr == canvasPtr->rootItem) {
        return &none;
    }
    uint64_t stamp = canvasPtr->inheritStamp;
    VexaGroupState *statePtr = StateOf(groupPtr);
    if (statePtr->stamp == stamp) {
        return statePtr;
    }
    std::vector<PathItem *> stale;
    const VexaGroupState *abovePtr = &none;
    for (PathItem *p = groupPtr; p != nullptr && p != canvasPtr->rootItem;
            p = p->parentPtr) {
        VexaGroupState *s = StateOf(p);
        if (s == nullptr) {
            continue;
        }
        if (s->stamp == stamp) {
            abovePtr = s;
            break;
        }
        stale.push_back(p);
    }
    for (size_t i = stale.size(); i-- > 0;) {
        VexaGroupState *s = StateOf(stale[i]);
        FoldState(stale[i]->state, abovePtr, s);
        if (stale[i]->redraw_flags & ITEM_COMPOSITED) {
            s->composited = stale[i];
        }
        s->stamp = stamp;
        abovePtr = s;
    }
    return statePtr;
}

// The state an item behaves with. A hidden item or group hides itself and
// everything below it, whatever the descendants say; otherwise the nearest
// "disabled" or "active" of the item and its groups holds; otherwise the
// item's own state, or its nearest group's, or finally the canvas's. The
// root is the canvas itself and is not consulted.
int VexaItemEffectiveState(VexaCanvas canvas, PathItem *itemPtr)
{
    if (itemPtr == canvas->rootItem) {
        return canvas->state;
    }
    VexaGroupState summary;
    FoldState(itemPtr->state, GroupState(canvas, itemPtr->parentPtr),
            &summary);
    if (summary.hidden) {
        return TK_STATE_HIDDEN;
    }
    if (summary.marked != TK_STATE_NULL) {
        return summary.marked;
    }
    return (summary.nearest != TK_STATE_NULL) ? summary.nearest
                                              : canvas->state;
}

static int IsGroup(PathItem *itemPtr)
{
    return (itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER) != 0;
}

PathItem *VexaItemCompositedGroup(VexaCanvas canvas, PathItem *itemPtr)
{
    return GroupState(canvas, itemPtr->parentPtr)->composited;
}

// Unlinks an item from its parent and siblings; its children stay with it.
void VexaCanvasItemDetach(PathItem *itemPtr)
{
    PathItem *parentPtr = itemPtr->parentPtr;
    if (itemPtr->prevPtr != nullptr) {
        itemPtr->prevPtr->nextPtr = itemPtr->nextPtr;
    }
    if (itemPtr->nextPtr != nullptr) {
        itemPtr->nextPtr->prevPtr = itemPtr->prevPtr;
    }
    if (parentPtr != nullptr) {
        if (parentPtr->firstChildPtr == itemPtr) {
            parentPtr->firstChildPtr = itemPtr->nextPtr;
            if (itemPtr->nextPtr == nullptr) {
                parentPtr->lastChildPtr = nullptr;
            }
        }
        if (parentPtr->lastChildPtr == itemPtr) {
            parentPtr->lastChildPtr = itemPtr->prevPtr;
        }
    }
    itemPtr->parentPtr = nullptr;
    itemPtr->prevPtr = nullptr;
    itemPtr->nextPtr = nullptr;
    // What a group and its descendants inherit goes with its parent.
    if (IsGroup(itemPtr)) {
        VexaCanvasInheritChanged(itemPtr->canvas);
    }
    VexaTreeChanged(itemPtr);
}

// Makes the item the last (topmost) child of the group and reports the
// group's id through the item's -parent value.
void VexaCanvasSetParent(PathItem *parentPtr, PathItem *itemPtr)
{
    if (itemPtr->parentPtr != nullptr) {
        VexaCanvasItemDetach(itemPtr);
    }
    itemPtr->nextPtr = nullptr;
    itemPtr->prevPtr = parentPtr->lastChildPtr;
    if (parentPtr->lastChildPtr != nullptr) {
        parentPtr->lastChildPtr->nextPtr = itemPtr;
    } else {
        parentPtr->firstChildPtr = itemPtr;
    }
    parentPtr->lastChildPtr = itemPtr;
    itemPtr->parentPtr = parentPtr;
    // A stale group's ancestors are stale too: its new ones must learn it.
    if (itemPtr->redraw_flags & GROUP_BBOX_DIRTY) {
        VexaCanvasSetGroupDirtyBbox(parentPtr);
    }
    VexaOrderKeysLinked(itemPtr, itemPtr);
    VexaTreeChanged(itemPtr);

    if (itemPtr->parentObj != nullptr && Tcl_IsShared(itemPtr->parentObj)) {
        Tcl_Obj *objPtr = Tcl_DuplicateObj(itemPtr->parentObj);
        Tcl_DecrRefCount(itemPtr->parentObj);
        Tcl_IncrRefCount(objPtr);
        itemPtr->parentObj = objPtr;
    }
    if (itemPtr->parentObj != nullptr) {
        Tcl_SetIntObj(itemPtr->parentObj, parentPtr->id);
    }
}

void VexaCanvasLinkAfter(PathItem *parentPtr, PathItem *prevPtr,
        PathItem *itemPtr)
{
    VexaCanvasItemDetach(itemPtr);
    itemPtr->parentPtr = parentPtr;
    itemPtr->prevPtr = prevPtr;
    itemPtr->nextPtr = (prevPtr != nullptr) ? prevPtr->nextPtr
                                            : parentPtr->firstChildPtr;
    if (prevPtr != nullptr) {
        prevPtr->nextPtr = itemPtr;
    } else {
        parentPtr->firstChildPtr = itemPtr;
    }
    if (itemPtr->nextPtr != nullptr) {
        itemPtr->nextPtr->prevPtr = itemPtr;
    } else {
        parentPtr->lastChildPtr = itemPtr;
    }
    if (itemPtr->redraw_flags & GROUP_BBOX_DIRTY) {
        VexaCanvasSetGroupDirtyBbox(parentPtr);
    }
    VexaOrderKeysLinked(itemPtr, itemPtr);
    VexaTreeChanged(itemPtr);
}

int VexaCanvasGetDepth(PathItem *itemPtr)
{
    int depth = 0;
    for (PathItem *p = itemPtr->parentPtr; p != nullptr; p = p->parentPtr) {
        depth++;
    }
    return depth;
}



// Resolves a -parent value to a group; a null value leaves *parentPtrPtr.
int VexaCanvasFindGroup(Tcl_Interp *interp, VexaCanvas canvas,
        Tcl_Obj *tagObj, PathItem **parentPtrPtr)
{
    if (tagObj == nullptr) {
        return TCL_OK;
    }
    TagSearchState *searchPtr = nullptr;
    int code = TCL_OK;
    if (TagSearchScan(canvas, tagObj, &searchPtr) != TCL_OK) {
        code = TCL_ERROR;
    } else {
        PathItem *itemPtr = TagSearchFirst(searchPtr);
        if (itemPtr == nullptr) {
            Tcl_AppendResult(interp, "tag \"", Tcl_GetString(tagObj),
                    "\" doesn't match any items", (char *) nullptr);
            code = TCL_ERROR;
        } else if (!IsGroup(itemPtr)) {
            Tcl_AppendResult(interp, "tag \"", Tcl_GetString(tagObj),
                    "\" is not a group item", (char *) nullptr);
            code = TCL_ERROR;
        } else {
            *parentPtrPtr = itemPtr;
        }
    }
    TagSearchDestroy(searchPtr);
    return code;
}

// ---------------------------------------------------------------------------
// Restacking and deletion.

// Moves children of parentPtr (given in the order they are to stack in) so
// that they follow prevPtr (a child of parentPtr, or null for the bottom).
static void MoveChildren(PathCanvasRecord *canvasPtr, PathItem *parentPtr,
        PathItem *prevPtr, const std::vector<PathItem *> &items)
{
    PathItem *chainFirst = nullptr, *chainLast = nullptr;
    // One change of each item moved, ended once all are in their place.
    std::vector<VexaChange> changes;
    changes.reserve(items.size());
    for (PathItem *itemPtr : items) {
        if (itemPtr == prevPtr) {
            prevPtr = prevPtr->prevPtr;
        }
        changes.emplace_back();
        VexaChangeBegin(canvasPtr, itemPtr, 0, &changes.back());
        VexaCanvasItemDetach(itemPtr);
        itemPtr->prevPtr = chainLast;
        if (chainLast != nullptr) {
            chainLast->nextPtr = itemPtr;
        } else {
            chainFirst = itemPtr;
        }
        chainLast = itemPtr;
    }
    if (chainFirst == nullptr) {
        return;
    }
    PathItem *afterPtr = (prevPtr != nullptr) ? prevPtr->nextPtr
            : parentPtr->firstChildPtr;
    chainFirst->prevPtr = prevPtr;
    if (prevPtr != nullptr) {
        prevPtr->nextPtr = chainFirst;
    } else {
        parentPtr->firstChildPtr = chainFirst;
    }
    chainLast->nextPtr = afterPtr;
    if (afterPtr != nullptr) {
        afterPtr->prevPtr = chainLast;
    } else {
        parentPtr->lastChildPtr = chainLast;
    }
    for (PathItem *p = chainFirst; p != afterPtr; p = p->nextPtr) {
        p->parentPtr = parentPtr;
    }
    VexaOrderKeysLinked(chainFirst, chainLast);
    VexaTreeChanged(chainFirst);
    for (VexaChange &change : changes) {
        VexaChangeEnd(&change);
    }
}

// Moves the matching children of parentPtr so that they follow prevPtr (a
// child of parentPtr, or null for the bottom), keeping their search order.
static int RelinkChildren(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        PathItem *parentPtr, PathItem *prevPtr, TagSearchState **searchPtrPtr)
{
    if (TagSearchScan(canvasPtr, tagObj, searchPtrPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    std::vector<PathItem *> items;
    for (PathItem *itemPtr = TagSearchFirst(*searchPtrPtr); itemPtr != nullptr;
            itemPtr = TagSearchNext(*searchPtrPtr)) {
        if (itemPtr->parentPtr == parentPtr) {
            items.push_back(itemPtr);
        }
    }
    MoveChildren(canvasPtr, parentPtr, prevPtr, items);
    return TCL_OK;
}

// Moves every matching item to the top (or bottom) of its own group's
// children; the matches of one group keep their search order.
static int RestackInOwnGroups(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        bool top, TagSearchState **searchPtrPtr)
{
    if (TagSearchScan(canvasPtr, tagObj, searchPtrPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    std::vector<PathItem *> parents;
    std::unordered_map<PathItem *, std::vector<PathItem *>> byParent;
    for (PathItem *itemPtr = TagSearchFirst(*searchPtrPtr); itemPtr != nullptr;
            itemPtr = TagSearchNext(*searchPtrPtr)) {
        PathItem *parentPtr = itemPtr->parentPtr;
        if (parentPtr == nullptr) {
            continue;   // the root stays where it is
        }
        std::vector<PathItem *> &items = byParent[parentPtr];
        if (items.empty()) {
            parents.push_back(parentPtr);
        }
        items.push_back(itemPtr);
    }
    for (PathItem *parentPtr : parents) {
        MoveChildren(canvasPtr, parentPtr,
                top ? parentPtr->lastChildPtr : nullptr, byParent[parentPtr]);
    }
    return TCL_OK;
}

int RelinkItems(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        PathItem *prevPtr, TagSearchState **searchPtrPtr)
{
    if (prevPtr == canvasPtr->rootItem) {
        return TCL_OK;
    }
    PathItem *parentPtr = (prevPtr != nullptr) ? prevPtr->parentPtr
            : canvasPtr->rootItem;
    return RelinkChildren(canvasPtr, tagObj, parentPtr, prevPtr,
            searchPtrPtr);
}

// Deletes an item and its whole subtree, children first, and clears every
// pointer the canvas holds to them. Unless single, the caller is clearing
// the canvas: it has damaged everything these items could have covered and
// drops the indexes at once.
static void DeleteOne(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        bool single)
{
    PathItem *parentPtr = itemPtr->parentPtr;
    if (parentPtr == canvasPtr->rootItem) {
        parentPtr = nullptr;
    }
    if (single) {
        VexaItemDamageDeparting(canvasPtr, itemPtr);
        VexaTagIndexRemoveItem(canvasPtr, itemPtr);
    }
    if (canvasPtr->bindingTable != nullptr) {
        Tk_DeleteAllBindings(canvasPtr->bindingTable, (ClientData) itemPtr);
    }
    VexaIndexItemDeleted(canvasPtr, itemPtr);
    itemPtr->typePtr->deleteProc(canvasPtr, itemPtr, canvasPtr->display);
    VexaWordMapRemove(&canvasPtr->itemsById, (uintptr_t) itemPtr->id);
    canvasPtr->deletions++;
    if (!(itemPtr->typePtr->typeFlags & VX_TYPE_QUIET_DELETE)) {
        canvasPtr->watchedItems--;
    }
    if ((itemPtr->typePtr->typeFlags & (VX_TYPE_PATH | VX_TYPE_CONTAINER))
            == VX_TYPE_PATH) {
        canvasPtr->pathItems--;
    }
    VexaCanvasItemDetach(itemPtr);

    if (canvasPtr->currentItem == itemPtr) {
        canvasPtr->currentItem = nullptr;
        canvasPtr->flags |= REPICK_PENDING;
        // Its groups were entered through it and have yet to be left;
        // unless it goes while being left, when they hear of it as it does.
        if (!(canvasPtr->flags & PICK_RUNNING)) {
            canvasPtr->crossedGroup = parentPtr;
        }
    }
    if (canvasPtr->crossedGroup == itemPtr) {
        canvasPtr->crossedGroup = parentPtr;
    }
    if (canvasPtr->pickedItem == itemPtr) {
        canvasPtr->pickedItem = nullptr;
        canvasPtr->flags |= REPICK_PENDING;
    }
    if (canvasPtr->textInfo.focusItemPtr == itemPtr) {
        canvasPtr->textInfo.focusItemPtr = nullptr;
    }
    if (canvasPtr->textInfo.selItemPtr == itemPtr) {
        canvasPtr->textInfo.selItemPtr = nullptr;
    }
    if (canvasPtr->textInfo.anchorItemPtr == itemPtr) {
        canvasPtr->textInfo.anchorItemPtr = nullptr;
    }
    if (canvasPtr->lastFoundItem == itemPtr
            || canvasPtr->lastFoundPrev == itemPtr) {
        canvasPtr->lastFoundItem = nullptr;
        canvasPtr->lastFoundPrev = nullptr;
    }
    vxFree(itemPtr);
}

// Deletes the children before their group, by a loop rather than a
// recursion (groups may nest deeper than the C stack reaches). Each step
// reads the first child afresh.
static void DeleteSubtree(PathCanvasRecord *canvasPtr, PathItem *topPtr,
        bool single)
{
    PathItem *itemPtr = topPtr;
    for (;;) {
        while (itemPtr->firstChildPtr != nullptr) {
            itemPtr = itemPtr->firstChildPtr;
        }
        if (itemPtr == topPtr) {
            DeleteOne(canvasPtr, itemPtr, single);
            return;
        }
        PathItem *parentPtr = itemPtr->parentPtr;
        DeleteOne(canvasPtr, itemPtr, single);
        itemPtr = parentPtr;
    }
}

void ItemDelete(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    DeleteSubtree(canvasPtr, itemPtr, true);
}

// Deletes every item but the root ("delete all"). The whole view is damaged
// once instead of item by item. The first child is read afresh each time,
// so nothing stale is reached even if deleting an item runs scripts.
void VexaCanvasClear(PathCanvasRecord *canvasPtr)
{
    PathItem *rootPtr = canvasPtr->rootItem;
    if (rootPtr == nullptr || rootPtr->firstChildPtr == nullptr) {
        return;
    }
    Vexa_CanvasEventuallyRedraw(canvasPtr, canvasPtr->originX,
            canvasPtr->originY,
            canvasPtr->originX + Tk_Width(canvasPtr->window),
            canvasPtr->originY + Tk_Height(canvasPtr->window));
    VexaCanvasSetGroupDirtyBbox(rootPtr);
    VexaIndexClear(canvasPtr);
    // Deleting reads most of each record, and the records lie scattered
    // over the heap: a copy of the tree order lets the loop ask for records
    // some places ahead of their turn (asking for memory that a script has
    // freed meanwhile is harmless; the copy is never used otherwise).
    int count = 0;
    PathItem **order = VexaTreeOrderItems(canvasPtr, &count);
    PathItem **ahead = nullptr;
    if (order != nullptr && count > 1) {
        ahead = (PathItem **) vxAlloc(count * sizeof(PathItem *));
        memcpy(ahead, order, count * sizeof(PathItem *));
    }
    // Topmost first where nothing can watch the order: Tk searches the
    // users of an image from the newest on as each is released.
    bool topFirst = canvasPtr->watchedItems == 0;
    const int kAhead = 8;
    int next = topFirst ? count - 1 : 1;   // ahead[0] is the root
    while (rootPtr->firstChildPtr != nullptr) {
        PathItem *itemPtr = topFirst ? rootPtr->lastChildPtr
                : rootPtr->firstChildPtr;
        if (ahead != nullptr) {
            int step = topFirst ? -1 : 1;
            while (next > 0 && next < count && ahead[next] != itemPtr) {
                next += step;
            }
            int at = next + step * kAhead;
            if (at > 0 && at < count) {
                const char *p = (const char *) ahead[at];
                for (int line = 0; line < 7; line++) {
                    __builtin_prefetch(p + 64 * line);
                }
            }
        }
        DeleteSubtree(canvasPtr, itemPtr, false);
    }
    vxFree(ahead);
    VexaTagIndexClear(canvasPtr);
    VexaTagIndexAddItem(canvasPtr, rootPtr);
}

// ---------------------------------------------------------------------------
// Group boxes.

// The union of the non-empty boxes of a group's children; (-1,-1,-1,-1) if
// none. The children's own boxes must be up to date.
static void UnionOfChildren(PathItem *groupPtr, int *x1Ptr, int *y1Ptr,
        int *x2Ptr, int *y2Ptr)
{
    int found = 0;
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    for (PathItem *childPtr = groupPtr->firstChildPtr; childPtr != nullptr;
            childPtr = childPtr->nextPtr) {
        if (childPtr->x1 >= childPtr->x2 || childPtr->y1 >= childPtr->y2) {
            continue;
        }
        if (!found) {
            x1 = childPtr->x1; y1 = childPtr->y1;
            x2 = childPtr->x2; y2 = childPtr->y2;
            found = 1;
        } else {
            if (childPtr->x1 < x1) x1 = childPtr->x1;
            if (childPtr->y1 < y1) y1 = childPtr->y1;
            if (childPtr->x2 > x2) x2 = childPtr->x2;
            if (childPtr->y2 > y2) y2 = childPtr->y2;
        }
    }
    *x1Ptr = x1; *y1Ptr = y1; *x2Ptr = x2; *y2Ptr = y2;
}

// Recomputes the stale boxes below a group, children before parents. The
// walk is a loop over the parent links, not a recursion: groups may nest
// deeper than the C stack reaches.
static void UpdateDirtyBelow(PathItem *topPtr)
{
    PathItem *nodePtr = topPtr;
    PathItem *childPtr = topPtr->firstChildPtr;
    for (;;) {
        while (childPtr != nullptr
                && !(childPtr->redraw_flags & GROUP_BBOX_DIRTY)) {
            childPtr = childPtr->nextPtr;
        }
        if (childPtr != nullptr) {
            nodePtr = childPtr;
            childPtr = nodePtr->firstChildPtr;
            continue;
        }
        if (nodePtr == topPtr) {
            return;
        }
        UnionOfChildren(nodePtr, &nodePtr->x1, &nodePtr->y1, &nodePtr->x2,
                &nodePtr->y2);
        nodePtr->redraw_flags &= ~GROUP_BBOX_DIRTY;
        childPtr = nodePtr->nextPtr;
        nodePtr = nodePtr->parentPtr;
    }
}

void VexaCanvasGroupBbox(VexaCanvas, PathItem *groupPtr, int *x1Ptr,
        int *y1Ptr, int *x2Ptr, int *y2Ptr)
{
    UpdateDirtyBelow(groupPtr);
    UnionOfChildren(groupPtr, x1Ptr, y1Ptr, x2Ptr, y2Ptr);
}

// Marks the group and the groups above it stale. A stale group's ancestors
// are stale as well (every update clears a whole subtree), so the walk stops
// at the first one already marked: marking stays constant time per change
// however deep the tree.
void VexaCanvasSetGroupDirtyBbox(PathItem *itemPtr)
{
    for (PathItem *p = itemPtr; p != nullptr
            && !(p->redraw_flags & GROUP_BBOX_DIRTY); p = p->parentPtr) {
        p->redraw_flags |= GROUP_BBOX_DIRTY;
    }
}

void VexaCanvasUpdateGroupBbox(VexaCanvas canvas, PathItem *itemPtr)
{
    if (itemPtr->redraw_flags & GROUP_BBOX_DIRTY) {
        VexaCanvasGroupBbox(canvas, itemPtr, &itemPtr->x1, &itemPtr->y1,
                &itemPtr->x2, &itemPtr->y2);
        itemPtr->redraw_flags &= ~GROUP_BBOX_DIRTY;
    }
}

// ---------------------------------------------------------------------------
// Operations on a group's descendants.

void VexaCanvasEditEvery(VexaCanvas canvas, VexaEditProc *proc,
        void *clientData)
{
    // In tree-order array order; the pass starts at the root itself.
    ItemPass pass(canvas, 4);
    for (pass.Advance(); pass.Item() != nullptr; pass.Advance()) {
        PathItem *itemPtr = pass.Item();
        VexaItemEdit edit(canvas, itemPtr);
        if (!IsGroup(itemPtr)) {
            proc(itemPtr, clientData);
        }
    }
}

// ---------------------------------------------------------------------------
// Tree subcommands.

static int NoMatch(Tcl_Interp *interp, const char *what, Tcl_Obj *tagObj)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s \"%s\" doesn't match any items",
            what, Tcl_GetString(tagObj)));
    Tcl_SetErrorCode(interp, "TK", "CANVAS", "ITEM", (char *) nullptr);
    return TCL_ERROR;
}

// The first item of a tagOrId, or an error naming the tag.
static int FirstItem(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        Tcl_Obj *tagObj, TagSearchState **searchPtrPtr, PathItem **itemPtrPtr)
{
    if (TagSearchScan(canvasPtr, tagObj, searchPtrPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    *itemPtrPtr = TagSearchFirst(*searchPtrPtr);
    if (*itemPtrPtr == nullptr) {
        return NoMatch(interp, "tag", tagObj);
    }
    return TCL_OK;
}

static void SetIdResult(Tcl_Interp *interp, PathItem *itemPtr)
{
    if (itemPtr != nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewIntObj(itemPtr->id));
    }
}

static int RaiseOrLower(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int raise, int objc, Tcl_Obj *const objv[],
        TagSearchState **searchPtrPtr)
{
    if (objc != 3 && objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv,
                raise ? "tagOrId ?aboveThis?" : "tagOrId ?belowThis?");
        return TCL_ERROR;
    }
    PathItem *rootPtr = canvasPtr->rootItem;
    if (objc == 3) {
        return RestackInOwnGroups(canvasPtr, objv[2], raise, searchPtrPtr);
    }
    if (TagSearchScan(canvasPtr, objv[3], searchPtrPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    if (raise) {
        PathItem *abovePtr = nullptr;
        for (PathItem *itemPtr = TagSearchFirst(*searchPtrPtr);
                itemPtr != nullptr; itemPtr = TagSearchNext(*searchPtrPtr)) {
            abovePtr = itemPtr;
        }
        if (abovePtr == nullptr) {
            return NoMatch(interp, "tagOrId", objv[3]);
        }
        return RelinkItems(canvasPtr, objv[2], abovePtr, searchPtrPtr);
    }
    PathItem *belowPtr = TagSearchFirst(*searchPtrPtr);
    if (belowPtr == nullptr) {
        return NoMatch(interp, "tag", objv[3]);
    }
    if (belowPtr->parentPtr == nullptr) {
        // Below the root: to the bottom of the root's children.
        return RelinkChildren(canvasPtr, objv[2], rootPtr, nullptr,
                searchPtrPtr);
    }
    // Siblings of belowThis go directly below it, in its own group, even
    // when it is the first child there.
    return RelinkChildren(canvasPtr, objv[2], belowPtr->parentPtr,
            belowPtr->prevPtr, searchPtrPtr);
}

static void DebugTree(PathCanvasRecord *canvasPtr, Tcl_Interp *interp)
{
    Tcl_Channel chan = Tcl_GetChannel(interp, "stdout", nullptr);
    if (chan == nullptr) {
        return;
    }
    for (PathItem *itemPtr = canvasPtr->rootItem; itemPtr != nullptr;
            itemPtr = VexaCanvasItemIteratorNext(itemPtr)) {
        PathItem *links[5] = {itemPtr->parentPtr, itemPtr->prevPtr,
            itemPtr->nextPtr, itemPtr->firstChildPtr, itemPtr->lastChildPtr};
        int ids[5];
        for (int i = 0; i < 5; i++) {
            ids[i] = (links[i] != nullptr) ? links[i]->id : -1;
        }
        char linkText[256], line[512];
        snprintf(linkText, sizeof(linkText),
                " parentPtr->id=%d\t prevPtr->id=%d\t nextPtr->id=%d\t"
                " firstChildPtr->id=%d\t lastChildPtr->id=%d\t",
                ids[0], ids[1], ids[2], ids[3], ids[4]);
        int n = snprintf(line, sizeof(line), "%*d%s\t%s (itemPtr=%p)\n",
                4 * VexaCanvasGetDepth(itemPtr) + 3, itemPtr->id,
                (itemPtr->firstChildPtr != nullptr) ? "----" : "", linkText,
                (void *) itemPtr);
        if (n > 0) {
            Tcl_Write(chan, line, (n < (int) sizeof(line)) ? n
                    : (int) sizeof(line) - 1);
        }
    }
    Tcl_Flush(chan);
}

static int TreeQuery(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int index, int objc, Tcl_Obj *const objv[],
        TagSearchState **searchPtrPtr);

enum {
    TREE_ANCESTORS, TREE_CHILDREN, TREE_DEBUGTREE, TREE_DEPTH,
    TREE_FIRSTCHILD, TREE_LASTCHILD, TREE_LOWER, TREE_NEXTSIBLING,
    TREE_PARENT, TREE_PREVSIBLING, TREE_RAISE
};

// Serves "ancestors", "children", "debugtree", "depth", "firstchild",
// "lastchild", "lower", "nextsibling", "parent", "prevsibling" and "raise";
// objv holds the whole command, pathName first.
int CanvasTreeSubcommand(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const char *subcommand, int objc, Tcl_Obj *const objv[])
{
    static const char *const names[] = {
        "ancestors", "children", "debugtree", "depth", "firstchild",
        "lastchild", "lower", "nextsibling", "parent", "prevsibling",
        "raise", nullptr
    };
    int index = -1;
    for (int i = 0; names[i] != nullptr; i++) {
        if (strcmp(names[i], subcommand) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "unknown tree subcommand \"%s\"", subcommand));
        return TCL_ERROR;
    }
    if (canvasPtr->rootItem == nullptr) {
        return TCL_OK;
    }
    TagSearchState *searchPtr = nullptr;
    int code;
    switch (index) {
    case TREE_DEBUGTREE:
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, nullptr);
            return TCL_ERROR;
        }
        DebugTree(canvasPtr, interp);
        Tcl_ResetResult(interp);
        return TCL_OK;
    case TREE_RAISE:
    case TREE_LOWER:
        code = RaiseOrLower(canvasPtr, interp, index == TREE_RAISE, objc, objv,
                &searchPtr);
        break;
    default:
        code = TreeQuery(canvasPtr, interp, index, objc, objv, &searchPtr);
        break;
    }
    TagSearchDestroy(searchPtr);
    return code;
}

static int TreeQuery(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int index, int objc, Tcl_Obj *const objv[],
        TagSearchState **searchPtrPtr)
{
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv,
                (index == TREE_PARENT) ? "id" : "tagOrId");
        return TCL_ERROR;
    }
    PathItem *itemPtr;
    if (FirstItem(canvasPtr, interp, objv[2], searchPtrPtr, &itemPtr)
            != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case TREE_ANCESTORS: {
        // Root first: fill the list from its end while climbing.
        int depth = VexaCanvasGetDepth(itemPtr);
        Tcl_Obj **objv = (Tcl_Obj **) vxAlloc((depth + 1) * sizeof(Tcl_Obj *));
        int i = depth;
        for (PathItem *p = itemPtr->parentPtr; p != nullptr; p = p->parentPtr) {
            objv[--i] = Tcl_NewIntObj(p->id);
        }
        Tcl_SetObjResult(interp, Tcl_NewListObj(depth, objv));
        vxFree(objv);
        break;
    }
    case TREE_CHILDREN: {
        Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
        for (PathItem *p = itemPtr->firstChildPtr; p != nullptr;
                p = p->nextPtr) {
            Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewIntObj(p->id));
        }
        Tcl_SetObjResult(interp, listObj);
        break;
    }
    case TREE_DEPTH:
        Tcl_SetObjResult(interp, Tcl_NewIntObj(VexaCanvasGetDepth(itemPtr)));
        break;
    case TREE_FIRSTCHILD:
        SetIdResult(interp, itemPtr->firstChildPtr);
        break;
    case TREE_LASTCHILD:
        SetIdResult(interp, itemPtr->lastChildPtr);
        break;
    case TREE_NEXTSIBLING:
        SetIdResult(interp, itemPtr->nextPtr);
        break;
    case TREE_PREVSIBLING:
        SetIdResult(interp, itemPtr->prevPtr);
        break;
    case TREE_PARENT:
        Tcl_SetObjResult(interp, Tcl_NewIntObj(
                (itemPtr->parentPtr != nullptr) ? itemPtr->parentPtr->id : -1));
        break;
    }
    return TCL_OK;
}

} // extern "C"
