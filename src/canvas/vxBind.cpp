// Pointer and keyboard input of the canvas: which item is under the pointer
// (it carries the tag "current"), the enter and leave events items get when
// that changes, the grab an item keeps while a button is down, the order in
// which the bindings of an item fire, and the "bind" subcommand.
#include "vexaInt.h"
#include "vxSat.h"
#include "vxTagSearch.h"

#include <cstring>

namespace {

const unsigned int kAnyButtonMask =
        Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// The events an item binding may ask for; anything else would never reach
// an item, so it is refused rather than silently ignored.
const unsigned long kItemEventMask = KeyPressMask | KeyReleaseMask
        | ButtonPressMask | ButtonReleaseMask | EnterWindowMask
        | LeaveWindowMask | PointerMotionMask | Button1MotionMask
        | Button2MotionMask | Button3MotionMask | Button4MotionMask
        | Button5MotionMask | ButtonMotionMask | VirtualEventMask;

unsigned int ButtonMask(unsigned int button)
{
    static const unsigned int masks[] = {Button1Mask, Button2Mask,
        Button3Mask, Button4Mask, Button5Mask};
    return (button >= 1 && button <= 5) ? masks[button - 1] : 0;
}

bool Destroyed(PathCanvasRecord *canvasPtr)
{
    return (canvasPtr->flags & CANVAS_DESTROYED) != 0;
}

// Damage that would outlive a destroyed canvas is never scheduled: its
// record is freed as soon as the event handling lets go of it.
void DamageItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    if (itemPtr != nullptr && !Destroyed(canvasPtr)) {
        EventuallyRedrawItem(canvasPtr, itemPtr);
    }
}

// The pointer state of an event, wherever its type keeps it.
unsigned int PointerState(const XEvent *eventPtr)
{
    switch (eventPtr->type) {
    case EnterNotify:
    case LeaveNotify:
        return eventPtr->xcrossing.state;
    case MotionNotify:
        return eventPtr->xmotion.state;
    case ButtonPress:
    case ButtonRelease:
        return eventPtr->xbutton.state;
    case KeyPress:
    case KeyRelease:
        return eventPtr->xkey.state;
    default:
        return 0;
    }
}

Bool SameScreen(const XEvent *eventPtr)
{
    switch (eventPtr->type) {
    case EnterNotify:
    case LeaveNotify:
        return eventPtr->xcrossing.same_screen;
    case MotionNotify:
        return eventPtr->xmotion.same_screen;
    case ButtonPress:
    case ButtonRelease:
        return eventPtr->xbutton.same_screen;
    case KeyPress:
    case KeyRelease:
        return eventPtr->xkey.same_screen;
    default:
        return True;
    }
}

// A crossing event at the place of a pointer event. Every pointer event
// shares the leading fields up to y_root; the rest is taken field by field,
// so the state of a button press does not turn into a crossing's mode.
void MakeCrossing(const XEvent *srcPtr, int type, int detail, XEvent *dstPtr)
{
    if (srcPtr->type == EnterNotify || srcPtr->type == LeaveNotify) {
        if (dstPtr != srcPtr) {
            *dstPtr = *srcPtr;
        }
        dstPtr->xcrossing.type = type;
        dstPtr->xcrossing.detail = detail;
        return;
    }
    XEvent copy = *srcPtr;
    const XMotionEvent &src = copy.xmotion;
    XCrossingEvent &dst = dstPtr->xcrossing;
    memset(dstPtr, 0, sizeof(XEvent));
    dst.type = type;
    dst.serial = src.serial;
    dst.send_event = src.send_event;
    dst.display = src.display;
    dst.window = src.window;
    dst.root = src.root;
    dst.subwindow = None;
    dst.time = src.time;
    dst.x = src.x;
    dst.y = src.y;
    dst.x_root = src.x_root;
    dst.y_root = src.y_root;
    dst.mode = NotifyNormal;
    dst.detail = detail;
    dst.same_screen = SameScreen(&copy);
    dst.focus = False;
    dst.state = PointerState(&copy);
}

bool Unpickable(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    int state = VexaItemEffectiveState(canvasPtr, itemPtr);
    return state == TK_STATE_HIDDEN || state == TK_STATE_DISABLED;
}

struct PickArea {
    int x1, y1, x2, y2;      // the square around the point, edges included
    double point[2];
    double halo;
};

// Whether the item is under the point. Most boxes lie anywhere but near the
// point: one combined test spares a mispredicted branch per edge, and keeps
// the distance procedures of far items from running.
inline bool Qualifies(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        PickArea &area)
{
    int meets = (itemPtr->x1 <= area.x2) & (itemPtr->x2 >= area.x1)
            & (itemPtr->y1 <= area.y2) & (itemPtr->y2 >= area.y1);
    return meets && !(itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER)
            && !Unpickable(canvasPtr, itemPtr)
            && itemPtr->typePtr->pointProc != nullptr
            && itemPtr->typePtr->pointProc(canvasPtr, itemPtr, area.point)
                <= area.halo;
}

// The topmost item within closeEnough of the canvas point, or null: the
// last that qualifies in tree order, among the items whose boxes meet the
// square around the point.
PathItem *FindPicked(PathCanvasRecord *canvasPtr, double x, double y)
{
    double halo = canvasPtr->closeEnough;
    PickArea area = {VexaSatInt(x - halo), VexaSatInt(y - halo),
        VexaSatInt(x + halo), VexaSatInt(y + halo), {x, y}, halo};
    VexaItemList hits = {nullptr, 0, 0};
    VexaIndexSearch(canvasPtr, area.x1, area.y1, area.x2, area.y2, 1, -1,
            &hits);
    PathItem *foundPtr = nullptr;
    for (int i = hits.count - 1; i >= 0; i--) {
        if (Qualifies(canvasPtr, hits.items[i], area)) {
            foundPtr = hits.items[i];
            break;
        }
    }
    VexaItemListFree(&hits);
    return foundPtr;
}

// Drops the last "current" of the item's tags.
void RemoveCurrentTag(PathItem *itemPtr)
{
    ItemTagList *listPtr = itemPtr->pathTagsPtr;
    if (listPtr == nullptr) {
        return;
    }
    Tk_Uid current = GetStaticUids()->current;
    for (int i = listPtr->count - 1; i >= 0; i--) {
        if (listPtr->uids[i] == current) {
            VexaRemoveTagAt(listPtr, i);
            return;
        }
    }
}

// Lets an item whose look depends on being current re-evaluate itself. The
// item may be reconfigured in the middle of a script, so the script's result
// is kept.
void ReconfigureForState(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    Tcl_Interp *interp = canvasPtr->interp;
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Obj *noArgs[1] = {nullptr};
    itemPtr->typePtr->configProc(interp, canvasPtr, itemPtr, 0, noArgs, 1);
    Tcl_RestoreInterpState(interp, saved);
}

} // namespace

extern "C" {

static void PickCurrentItem(PathCanvasRecord *canvasPtr, XEvent *eventPtr);

// Whether the group is the item itself or one above it.
static bool Encloses(PathItem *groupPtr, PathItem *itemPtr)
{
    for (PathItem *p = itemPtr; p != nullptr; p = p->parentPtr) {
        if (p == groupPtr) {
            return true;
        }
    }
    return false;
}

// The groups from groupPtr up to (not including) the root, innermost first,
// each with its tags and then its id; a crossing stops before the first
// group that also holds otherPtr, the item on the other side of it. Counts
// the objects when objectPtr is null, else stores them.
static int GroupObjects(PathCanvasRecord *canvasPtr, PathItem *groupPtr,
        bool crossing, PathItem *otherPtr, ClientData *objectPtr)
{
    int n = 0;
    for (PathItem *p = groupPtr; p != nullptr && p != canvasPtr->rootItem;
            p = p->parentPtr) {
        if (crossing && otherPtr != nullptr && Encloses(p, otherPtr)) {
            break;
        }
        int count = (p->pathTagsPtr != nullptr) ? p->pathTagsPtr->count : 0;
        if (objectPtr != nullptr) {
            for (int i = 0; i < count; i++) {
                objectPtr[n + i] = (ClientData) p->pathTagsPtr->uids[i];
            }
            objectPtr[n + count] = (ClientData) p;
        }
        n += count + 1;
    }
    return n;
}

// Hands an event to the bindings of the current item, or of the focus item
// for keys: "all" first, then the item's tags, the item itself, the bound
// tag expressions the item satisfies, and then each group above it,
// innermost first, with its tags and its id (the root is the canvas and
// takes no part). A crossing goes only to the groups that do not also hold
// otherPtr, the item on the other side of it, so that a group sees the
// pointer enter its first descendant and leave its last. With groupsOnly,
// the event goes to the groups from that one up and to nothing else (the
// groups of a current item that was deleted).
static void CanvasDoEvent(PathCanvasRecord *canvasPtr, XEvent *eventPtr,
        PathItem *otherPtr = nullptr, PathItem *groupsOnly = nullptr)
{
    if (canvasPtr->bindingTable == nullptr) {
        return;
    }
    PathItem *itemPtr = (eventPtr->type == KeyPress
            || eventPtr->type == KeyRelease)
            ? canvasPtr->textInfo.focusItemPtr : canvasPtr->currentItem;
    if (groupsOnly != nullptr) {
        itemPtr = nullptr;
    } else if (itemPtr == nullptr) {
        return;
    }
    PathItem *groupPtr = (itemPtr != nullptr) ? itemPtr->parentPtr
                                              : groupsOnly;

    int numExprs = 0;
    if (itemPtr != nullptr) {
        for (BindExpr *bePtr = canvasPtr->bindExpressions; bePtr != nullptr;
                bePtr = bePtr->nextPtr) {
            TagExpression *exprPtr = bePtr->expr;
            exprPtr->index = 0;
            exprPtr->match = TagSearchEvalExpr(exprPtr, itemPtr);
            numExprs += exprPtr->match;
        }
    }

    bool crossing = (eventPtr->type == EnterNotify
            || eventPtr->type == LeaveNotify);
    int numGroupObjects = GroupObjects(canvasPtr, groupPtr, crossing,
            otherPtr, nullptr);
    int numTags = (itemPtr != nullptr && itemPtr->pathTagsPtr != nullptr)
            ? itemPtr->pathTagsPtr->count : 0;
    int numObjects = numTags + numExprs + 2 + numGroupObjects;
    ClientData staticObjects[8];
    ClientData *objectPtr = (numObjects <= 8) ? staticObjects
            : (ClientData *) vxAlloc(numObjects * sizeof(ClientData));
    int n = 0;
    if (itemPtr != nullptr) {
        objectPtr[n++] = (ClientData) GetStaticUids()->all;
        for (int i = 0; i < numTags; i++) {
            objectPtr[n++] = (ClientData) itemPtr->pathTagsPtr->uids[i];
        }
        objectPtr[n++] = (ClientData) itemPtr;
        for (BindExpr *bePtr = canvasPtr->bindExpressions; bePtr != nullptr;
                bePtr = bePtr->nextPtr) {
            if (bePtr->expr->match) {
                objectPtr[n++] = (ClientData) bePtr->expr->uid;
            }
        }
    }
    n += GroupObjects(canvasPtr, groupPtr, crossing, otherPtr,
            objectPtr + n);

    if (n > 0 && !Destroyed(canvasPtr)) {
        Tk_BindEvent(canvasPtr->bindingTable, eventPtr, canvasPtr->window, n,
                objectPtr);
    }
    if (objectPtr != staticObjects) {
        vxFree(objectPtr);
    }
}

// The input event handler: picks the current item for pointer events and
// delivers the event to the bindings.
void CanvasBindProc(ClientData clientData, XEvent *eventPtr)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    if (Destroyed(canvasPtr)) {
        return;
    }
    Tcl_Preserve(canvasPtr);
    switch (eventPtr->type) {
    case ButtonPress: {
        unsigned int mask = ButtonMask(eventPtr->xbutton.button);
        // The pick sees the state before the press; the press itself goes
        // to the item under the pointer with the button already down.
        canvasPtr->modifierState = eventPtr->xbutton.state;
        PickCurrentItem(canvasPtr, eventPtr);
        canvasPtr->modifierState ^= mask;
        if (!Destroyed(canvasPtr)) {
            CanvasDoEvent(canvasPtr, eventPtr);
        }
        break;
    }
    case ButtonRelease: {
        unsigned int mask = ButtonMask(eventPtr->xbutton.button);
        // The release goes to the item that had the grab; then the pick
        // runs as if the button were already up.
        canvasPtr->modifierState = eventPtr->xbutton.state;
        CanvasDoEvent(canvasPtr, eventPtr);
        if (!Destroyed(canvasPtr)) {
            eventPtr->xbutton.state ^= mask;
            canvasPtr->modifierState = eventPtr->xbutton.state;
            PickCurrentItem(canvasPtr, eventPtr);
            eventPtr->xbutton.state ^= mask;
        }
        break;
    }
    case EnterNotify:
    case LeaveNotify:
        canvasPtr->modifierState = eventPtr->xcrossing.state;
        PickCurrentItem(canvasPtr, eventPtr);
        break;
    case MotionNotify:
        canvasPtr->modifierState = eventPtr->xmotion.state;
        PickCurrentItem(canvasPtr, eventPtr);
        if (!Destroyed(canvasPtr)) {
            CanvasDoEvent(canvasPtr, eventPtr);
        }
        break;
    default:
        CanvasDoEvent(canvasPtr, eventPtr);
        break;
    }
    Tcl_Release(canvasPtr);
}

// The innermost group from groupPtr up that also holds itemPtr; null when
// there is none below the root.
static PathItem *SharedGroup(PathCanvasRecord *canvasPtr, PathItem *groupPtr,
        PathItem *itemPtr)
{
    PathItem *p = groupPtr;
    while (p != nullptr && p != canvasPtr->rootItem
            && !(itemPtr != nullptr && Encloses(p, itemPtr))) {
        p = p->parentPtr;
    }
    return (p == canvasPtr->rootItem) ? nullptr : p;
}

// A leave made from the last event, to the current item and its groups
// (or, with groupsOnly, to those groups alone) up to the first that holds
// the picked item. False when the bindings destroyed the canvas.
static bool DeliverLeave(PathCanvasRecord *canvasPtr, PathItem *groupsOnly)
{
    XEvent event;
    MakeCrossing(&canvasPtr->lastEvent, LeaveNotify, NotifyAncestor, &event);
    canvasPtr->flags |= PICK_RUNNING;
    CanvasDoEvent(canvasPtr, &event, canvasPtr->pickedItem, groupsOnly);
    canvasPtr->flags &= ~PICK_RUNNING;
    return !Destroyed(canvasPtr);
}

// Decides again which item is current, from the event or, for a repick,
// from the remembered one, and sends the leave and enter events that the
// change makes. Bindings run in between, so every pointer is read again
// after each delivery.
static void PickCurrentItem(PathCanvasRecord *canvasPtr, XEvent *eventPtr)
{
    int buttonDown = canvasPtr->modifierState & kAnyButtonMask;
    if (!buttonDown) {
        canvasPtr->flags &= ~CURRENT_GRAB_LEFT;
    }

    if (eventPtr != &canvasPtr->lastEvent) {
        if (eventPtr->type == ButtonRelease || eventPtr->type == MotionNotify) {
            MakeCrossing(eventPtr, EnterNotify, NotifyNonlinear,
                    &canvasPtr->lastEvent);
        } else {
            canvasPtr->lastEvent = *eventPtr;
        }
    }

    // A leave binding of an earlier pick is still running.
    if (canvasPtr->flags & PICK_RUNNING) {
        return;
    }

    if (canvasPtr->lastEvent.type == LeaveNotify) {
        canvasPtr->pickedItem = nullptr;
    } else {
        canvasPtr->pickedItem = FindPicked(canvasPtr,
                canvasPtr->lastEvent.xcrossing.x + canvasPtr->originX,
                canvasPtr->lastEvent.xcrossing.y + canvasPtr->originY);
    }

    // The groups of a current item that was deleted are left like those of
    // one the pointer moved off; those that also hold the new item stay
    // entered, and the innermost of them is remembered for the enter.
    if (canvasPtr->currentItem == nullptr && canvasPtr->crossedGroup != nullptr
            && canvasPtr->pickedItem != nullptr
            && Encloses(canvasPtr->crossedGroup, canvasPtr->pickedItem)) {
        // Still inside the innermost one: nothing is left.
    } else if (canvasPtr->currentItem == nullptr
            && canvasPtr->crossedGroup != nullptr
            && !(canvasPtr->flags & CURRENT_GRAB_LEFT)) {
        PathItem *groupPtr = canvasPtr->crossedGroup;
        canvasPtr->crossedGroup = SharedGroup(canvasPtr, groupPtr,
                canvasPtr->pickedItem);
        if (!DeliverLeave(canvasPtr, groupPtr)) {
            return;
        }
    }

    if (canvasPtr->pickedItem == canvasPtr->currentItem
            && !(canvasPtr->flags & CURRENT_GRAB_LEFT)) {
        return;
    }

    PathItem *leftPtr = canvasPtr->currentItem;
    if (leftPtr != nullptr && leftPtr != canvasPtr->pickedItem
            && !(canvasPtr->flags & CURRENT_GRAB_LEFT)) {
        // Should the bindings delete the item, the groups that hold the new
        // one as well stay entered: the innermost of them is kept (and
        // followed through deletions) for the enter that comes next.
        canvasPtr->crossedGroup = SharedGroup(canvasPtr, leftPtr->parentPtr,
                canvasPtr->pickedItem);
        if (!DeliverLeave(canvasPtr, nullptr)) {
            return;
        }
        if (canvasPtr->currentItem == leftPtr) {
            canvasPtr->crossedGroup = nullptr;
        }
        // The leave bindings may have deleted the item (which clears
        // currentItem) or made another item current.
        if (leftPtr == canvasPtr->currentItem && !buttonDown) {
            RemoveCurrentTag(leftPtr);
        }
    }

    if (canvasPtr->pickedItem != canvasPtr->currentItem && buttonDown) {
        // The item under the grab keeps "current" until the release.
        canvasPtr->flags |= CURRENT_GRAB_LEFT;
        return;
    }

    canvasPtr->flags &= ~CURRENT_GRAB_LEFT;
    PathItem *prevPtr = canvasPtr->currentItem;
    PathItem *newPtr = canvasPtr->pickedItem;
    canvasPtr->currentItem = newPtr;
    if (prevPtr != nullptr && prevPtr != newPtr
            && (prevPtr->redraw_flags & TK_ITEM_STATE_DEPENDANT)) {
        DamageItem(canvasPtr, prevPtr);
        ReconfigureForState(canvasPtr, prevPtr);
    }
    if (newPtr != nullptr) {
        VexaAddTagToItem(newPtr, GetStaticUids()->current);
        if ((newPtr->redraw_flags & TK_ITEM_STATE_DEPENDANT)
                && newPtr != prevPtr) {
            ReconfigureForState(canvasPtr, newPtr);
            DamageItem(canvasPtr, newPtr);
        }
        // Groups still entered from a deleted item get no second enter.
        PathItem *otherPtr = (prevPtr != nullptr) ? prevPtr
                                                  : canvasPtr->crossedGroup;
        canvasPtr->crossedGroup = nullptr;
        XEvent event;
        MakeCrossing(&canvasPtr->lastEvent, EnterNotify, NotifyAncestor,
                &event);
        CanvasDoEvent(canvasPtr, &event, otherPtr);
    }
}

// The redisplay's re-pick after items changed under a still pointer.
void CanvasRepick(PathCanvasRecord *canvasPtr)
{
    PickCurrentItem(canvasPtr, &canvasPtr->lastEvent);
}

// pathName bind tagOrId ?sequence? ?command?
int CanvasBindCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc < 3 || objc > 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId ?sequence? ?command?");
        return TCL_ERROR;
    }
    TagSearchState *searchPtr = nullptr;
    if (TagSearchScan(canvasPtr, objv[2], &searchPtr) != TCL_OK) {
        TagSearchDestroy(searchPtr);
        return TCL_ERROR;
    }

    ClientData object;
    TagExpression *exprPtr = nullptr;
    if (searchPtr->type == SEARCH_TYPE_ID) {
        PathItem *itemPtr = VexaCanvasItemById(canvasPtr, searchPtr->id);
        if (itemPtr == nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "item \"%s\" doesn't exist", Tcl_GetString(objv[2])));
            TagSearchDestroy(searchPtr);
            return TCL_ERROR;
        }
        object = (ClientData) itemPtr;
    } else {
        object = (ClientData) Tk_GetUid(Tcl_GetString(objv[2]));
        if (searchPtr->type == SEARCH_TYPE_EXPR) {
            exprPtr = searchPtr->expression;
        }
    }

    if (canvasPtr->bindingTable == nullptr) {
        canvasPtr->bindingTable = Tk_CreateBindingTable(interp);
    }

    int code = TCL_OK;
    if (objc == 5) {
        const char *sequence = Tcl_GetString(objv[3]);
        const char *script = Tcl_GetString(objv[4]);
        if (script[0] == '\0') {
            code = Tk_DeleteBinding(interp, canvasPtr->bindingTable, object,
                    sequence);
        } else {
            int append = 0;
            if (script[0] == '+') {
                script++;
                append = 1;
            }
            unsigned long mask = Tk_CreateBinding(interp,
                    canvasPtr->bindingTable, object, sequence, script, append);
            if (mask == 0) {
                code = TCL_ERROR;
            } else if (mask & ~kItemEventMask) {
                Tk_DeleteBinding(interp, canvasPtr->bindingTable, object,
                        sequence);
                Tcl_SetObjResult(interp, Tcl_NewStringObj("requested illegal "
                        "events; only key, button, motion, enter, leave, and "
                        "virtual events may be used", -1));
                code = TCL_ERROR;
            } else if (exprPtr != nullptr) {
                // Each expression is evaluated once per event, however many
                // bindings it has; the list takes the compiled form over.
                BindExpr **linkPtr = &canvasPtr->bindExpressions;
                while (*linkPtr != nullptr
                        && (*linkPtr)->expr->uid != exprPtr->uid) {
                    linkPtr = &(*linkPtr)->nextPtr;
                }
                if (*linkPtr == nullptr) {
                    BindExpr *bePtr = (BindExpr *) vxAlloc(sizeof(BindExpr));
                    bePtr->expr = exprPtr;
                    bePtr->nextPtr = nullptr;
                    *linkPtr = bePtr;
                    searchPtr->expression = nullptr;
                }
            }
        }
    } else if (objc == 4) {
        Tcl_ResetResult(interp);
        const char *command = Tk_GetBinding(interp, canvasPtr->bindingTable,
                object, Tcl_GetString(objv[3]));
        if (command != nullptr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(command, -1));
        } else if (Tcl_GetCharLength(Tcl_GetObjResult(interp)) > 0) {
            code = TCL_ERROR;
        }
    } else {
        Tk_GetAllBindings(interp, canvasPtr->bindingTable, object);
    }
    TagSearchDestroy(searchPtr);
    return code;
}

} // extern "C"
