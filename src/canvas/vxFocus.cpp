// Keyboard focus and text selection of items: the focus item with its
// blinking insertion cursor, the selected range of one item and the PRIMARY
// selection that hands it to other applications, and the "focus" and
// "select" subcommands.
#include "vexaInt.h"

#include <cstdint>

namespace {

bool Destroyed(PathCanvasRecord *canvasPtr)
{
    return (canvasPtr->flags & CANVAS_DESTROYED) != 0;
}

// A destroyed canvas schedules nothing: its record goes once released.
void DamageItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    // Callers pass the focus or selection item straight from the record, so null means there is no
    // such item and nothing to repaint.
    if (itemPtr != nullptr && !Destroyed(canvasPtr)) {
        EventuallyRedrawItem(canvasPtr, itemPtr);
    }
}

void ScheduleRedisplay(PathCanvasRecord *canvasPtr)
{
    // DISPLAY_PENDING stays set until DisplayCanvas has run, so many requests between two idle
    // moments queue one callback. The flag must be set together with the callback, because the
    // item damage code tests the same flag.
    if (!Destroyed(canvasPtr) && !(canvasPtr->flags & DISPLAY_PENDING)) {
        canvasPtr->flags |= DISPLAY_PENDING;
        Tcl_DoWhenIdle(DisplayCanvas, (ClientData) canvasPtr);
    }
}

void SetIdResult(Tcl_Interp *interp, PathItem *itemPtr)
{
    // With no item the interpreter result is left untouched, which is how the focus and select
    // item queries answer "none" without an error.
    if (itemPtr != nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewIntObj(itemPtr->id));
    }
}

} // namespace

extern "C" {

static void CanvasBlinkProc(ClientData clientData);
static void CanvasLostSelection(ClientData clientData);

// Focus gained or lost: the cursor shows at once and blinks while the
// canvas has the focus, and the focus ring changes colour.
void CanvasFocusProc(PathCanvasRecord *canvasPtr, int gotFocus)
{
    // The old timer goes first whichever way the focus moved. Otherwise a second focus-in would
    // leave two timers running, each toggling the cursor, with just one token kept to cancel them.
    Tcl_DeleteTimerHandler(canvasPtr->blinkTimer);
    canvasPtr->blinkTimer = nullptr;
    if (gotFocus) {
        canvasPtr->textInfo.gotFocus = 1;
        canvasPtr->textInfo.cursorOn = 1;
        // A zero off time means a steady cursor, so no timer is made. Otherwise this first visible
        // phase is timed by insertOffTime: with 600 on and 300 off, the cursor shows for 300,
        // hides for 300, shows for 600, hides for 300 and so on.
        if (canvasPtr->insertOffTime != 0 && !Destroyed(canvasPtr)) {
            canvasPtr->blinkTimer = Tcl_CreateTimerHandler(
                    canvasPtr->insertOffTime, CanvasBlinkProc,
                    (ClientData) canvasPtr);
        }
    } else {
        canvasPtr->textInfo.gotFocus = 0;
        canvasPtr->textInfo.cursorOn = 0;
    }
    DamageItem(canvasPtr, canvasPtr->textInfo.focusItemPtr);
    if (canvasPtr->highlightThickness > 0) {
        // The ring needs its own flag and request: the item damage above schedules nothing when
        // there is no focus item or it lies out of view. With FRAME_DAMAGED alone, DisplayCanvas
        // draws the frame and skips the item repaint.
        canvasPtr->flags |= FRAME_DAMAGED;
        ScheduleRedisplay(canvasPtr);
    }
}

// One blink: on phases after the first last -insertontime, off phases
// -insertofftime; without the focus or with no off time it stops.
static void CanvasBlinkProc(ClientData clientData)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    // The timer that called this has fired, so its token is spent. Clearing it keeps
    // CanvasFocusProc from cancelling a dead handler if the chain stops here.
    canvasPtr->blinkTimer = nullptr;
    if (!canvasPtr->textInfo.gotFocus || canvasPtr->insertOffTime == 0
            || Destroyed(canvasPtr)) {
        return;
    }
    if (canvasPtr->textInfo.cursorOn) {
        canvasPtr->textInfo.cursorOn = 0;
        canvasPtr->blinkTimer = Tcl_CreateTimerHandler(
                canvasPtr->insertOffTime, CanvasBlinkProc, clientData);
    } else {
        canvasPtr->textInfo.cursorOn = 1;
        canvasPtr->blinkTimer = Tcl_CreateTimerHandler(
                canvasPtr->insertOnTime, CanvasBlinkProc, clientData);
    }
    // The repaint runs later at idle time and so sees the phase just set. The timer keeps going
    // even without a focus item, so an item focused later joins the current phase.
    DamageItem(canvasPtr, canvasPtr->textInfo.focusItemPtr);
}

// Extends the selection from the anchor to index within the item; the
// first selection of the canvas claims PRIMARY.
static void CanvasSelectTo(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        int index)
{
    PathCanvasTextInfo *textPtr = &canvasPtr->textInfo;
    // The old range and item are kept to tell at the end whether anything visible changed;
    // dragging within one character then costs no repaint.
    int oldFirst = textPtr->selectFirst;
    int oldLast = textPtr->selectLast;
    PathItem *oldSelPtr = textPtr->selItemPtr;

    if (textPtr->selItemPtr == nullptr) {
        Tk_OwnSelection(canvasPtr->window, XA_PRIMARY, CanvasLostSelection,
                (ClientData) canvasPtr);
    } else if (textPtr->selItemPtr != itemPtr) {
        // The previous item must lose its highlight, and the check at the end damages the new item
        // only.
        DamageItem(canvasPtr, textPtr->selItemPtr);
    }
    textPtr->selItemPtr = itemPtr;

    // An anchor in another item means nothing here, so the selection starts at index. Extending to
    // 4 in a fresh item selects 4 to 4.
    if (textPtr->anchorItemPtr != itemPtr) {
        textPtr->anchorItemPtr = itemPtr;
        textPtr->selectAnchor = index;
    }
    // Both ends are inclusive, and the anchor is a position before a character. With anchor 5,
    // index 8 gives 5 to 8, while index 3 gives 3 to 4, leaving out character 5. Either way
    // selectFirst does not exceed selectLast.
    if (textPtr->selectAnchor <= index) {
        textPtr->selectFirst = textPtr->selectAnchor;
        textPtr->selectLast = index;
    } else {
        textPtr->selectFirst = index;
        textPtr->selectLast = textPtr->selectAnchor - 1;
    }
    if (textPtr->selectFirst != oldFirst || textPtr->selectLast != oldLast
            || itemPtr != oldSelPtr) {
        DamageItem(canvasPtr, itemPtr);
    }
}

// The PRIMARY handler: the selected text of the selection item.
int CanvasFetchSelection(ClientData clientData, int offset, char *buffer,
        int maxBytes)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    PathItem *itemPtr = canvasPtr->textInfo.selItemPtr;
    // A negative count tells Tk that there is no selection to hand over. Tk fetches long text in
    // pieces by calling again with a larger offset.
    if (itemPtr == nullptr || itemPtr->typePtr->selectionProc == nullptr) {
        return -1;
    }
    return itemPtr->typePtr->selectionProc(canvasPtr, itemPtr, offset, buffer,
            maxBytes);
}

// Another client took PRIMARY: the item shows no selection any more.
static void CanvasLostSelection(ClientData clientData)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    // Damage comes before the pointer is cleared, since the item could not be found afterwards.
    // The anchor is kept, so a later "select to" in the anchor item still extends from it.
    DamageItem(canvasPtr, canvasPtr->textInfo.selItemPtr);
    canvasPtr->textInfo.selItemPtr = nullptr;
}

// pathName focus ?tagOrId?
int CanvasFocusCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?tagOrId?");
        return TCL_ERROR;
    }
    PathCanvasTextInfo *textPtr = &canvasPtr->textInfo;
    if (objc == 2) {
        SetIdResult(interp, textPtr->focusItemPtr);
        return TCL_OK;
    }
    if (Tcl_GetCharLength(objv[2]) == 0) {
        // Without the window focus cursorOn is 0, so moving the item focus changes nothing on
        // screen.
        if (textPtr->gotFocus) {
            DamageItem(canvasPtr, textPtr->focusItemPtr);
        }
        textPtr->focusItemPtr = nullptr;
        return TCL_OK;
    }
    TagSearchState *searchPtr = nullptr;
    if (TagSearchScan(canvasPtr, objv[2], &searchPtr) != TCL_OK) {
        // The search state is released on failure as well, in case the scan stored one before it
        // failed.
        TagSearchDestroy(searchPtr);
        return TCL_ERROR;
    }
    if (textPtr->gotFocus) {
        DamageItem(canvasPtr, textPtr->focusItemPtr);
    }
    for (PathItem *itemPtr = TagSearchFirst(searchPtr); itemPtr != nullptr;
            itemPtr = TagSearchNext(searchPtr)) {
        // The first match that can hold a cursor wins: if a tag names three items and only the
        // second has icursorProc, the second gets the focus. With no such item the old focus stays
        // and the command still succeeds.
        if (itemPtr->typePtr->icursorProc != nullptr) {
            textPtr->focusItemPtr = itemPtr;
            if (textPtr->gotFocus) {
                DamageItem(canvasPtr, itemPtr);
            }
            break;
        }
    }
    TagSearchDestroy(searchPtr);
    return TCL_OK;
}

// pathName select option ?tagOrId? ?arg?
int CanvasSelectCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    static const char *const optionStrings[] = {
        "adjust", "clear", "from", "item", "to", nullptr
    };
    // The order must match optionStrings, whose index is used as the option value.
    enum { SEL_ADJUST, SEL_CLEAR, SEL_FROM, SEL_ITEM, SEL_TO };

    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?tagOrId? ?arg?");
        return TCL_ERROR;
    }
    PathCanvasTextInfo *textPtr = &canvasPtr->textInfo;
    PathItem *itemPtr = nullptr;
    int index = 0;
    if (objc >= 4) {
        TagSearchState *searchPtr = nullptr;
        if (TagSearchScan(canvasPtr, objv[3], &searchPtr) != TCL_OK) {
            TagSearchDestroy(searchPtr);
            return TCL_ERROR;
        }
        for (itemPtr = TagSearchFirst(searchPtr); itemPtr != nullptr;
                itemPtr = TagSearchNext(searchPtr)) {
            // indexProc is needed to parse the index argument, and selectionProc so that
            // CanvasFetchSelection can deliver the text later.
            if (itemPtr->typePtr->indexProc != nullptr
                    && itemPtr->typePtr->selectionProc != nullptr) {
                break;
            }
        }
        TagSearchDestroy(searchPtr);
        if (itemPtr == nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "can't find an indexable and selectable item \"%s\"",
                    Tcl_GetString(objv[3])));
            Tcl_SetErrorCode(interp, "TK", "CANVAS", "SELECTABLE_ITEM",
                    (char *) nullptr);
            return TCL_ERROR;
        }
    }
    // Five words imply the search above ran and found an item, so itemPtr is not null. For other
    // word counts index stays 0 unused, because each option below insists on exactly three or five
    // words.
    if (objc == 5 && itemPtr->typePtr->indexProc(interp, canvasPtr, itemPtr,
            objv[4], &index) != TCL_OK) {
        return TCL_ERROR;
    }

    int option;
    if (Tcl_GetIndexFromObj(interp, objv[2], optionStrings, "select option",
            0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    switch (option) {
    case SEL_ADJUST:
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagOrId index");
            return TCL_ERROR;
        }
        if (itemPtr == textPtr->selItemPtr) {
            // The anchor goes to the end farther from the new index.
            if (index < (textPtr->selectFirst + textPtr->selectLast) / 2) {
                textPtr->selectAnchor = textPtr->selectLast + 1;
            } else {
                textPtr->selectAnchor = textPtr->selectFirst;
            }
        }
        CanvasSelectTo(canvasPtr, itemPtr, index);
        break;
    case SEL_CLEAR:
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        // PRIMARY stays claimed: a later selection needs no new claim, and
        // requests meanwhile find nothing selected.
        DamageItem(canvasPtr, textPtr->selItemPtr);
        textPtr->selItemPtr = nullptr;
        break;
    case SEL_FROM:
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagOrId index");
            return TCL_ERROR;
        }
        // Only the anchor moves: the visible selection and PRIMARY stay as they are until "to" or
        // "adjust" uses it, so no repaint is needed.
        textPtr->anchorItemPtr = itemPtr;
        textPtr->selectAnchor = index;
        break;
    case SEL_ITEM:
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        SetIdResult(interp, textPtr->selItemPtr);
        break;
    case SEL_TO:
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 2, objv, "tagOrId index");
            return TCL_ERROR;
        }
        CanvasSelectTo(canvasPtr, itemPtr, index);
        break;
    }
    return TCL_OK;
}

} // extern "C"
