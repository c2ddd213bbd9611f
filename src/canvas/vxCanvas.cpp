// The canvas widget: its record and option table, the process-wide registry
// of item types, creation, configuration, window events and destruction.
#include "vexaInt.h"
#include "vxWorkers.h"
#include "vxCanvas.h"
#include "vxGradient.h"
#include "vxStyle.h"

#include <atomic>
#include <cstddef>
#include <cstring>

// Colours that Tk's own canvas uses on X11.
#define VX_NORMAL_BG "#d9d9d9"
#define VX_SELECT_BG "#c3c3c3"

// The position in this array is the value kept in the record: "normal" is entry 2, which is
// TK_STATE_NORMAL, so the order has to follow Tk's state constants.
static const char *const stateStrings[] = {
    "active", "disabled", "normal", "hidden", nullptr
};
// As with the states, -tagstyle stores an index: 0 for exact, 1 for expr (the default) and 2 for
// glob. Reordering the words changes what the stored numbers mean.
static const char *const tagStyleStrings[] = {
    "exact", "expr", "glob", nullptr
};

// Option values are written straight into the record at these byte offsets, so a field's type must
// match the option's TK_OPTION_ kind, such as an int for TK_OPTION_PIXELS or a double for
// TK_OPTION_DOUBLE.
#define CANVAS_OFFSET(field) offsetof(PathCanvasRecord, field)

// The object offset is -1 throughout, so the record holds converted values and no Tcl_Obj; Tk
// rebuilds the text from the value when a script asks for it. A synonym has no field and names its
// real option in the client data. Entries with TK_OPTION_NULL_OK may leave a null pointer in the
// record, which readers such as the scroll region code must test for. For borders and colours the
// client data is the fallback on monochrome screens.
static const Tk_OptionSpec optionSpecs[] = {
    {TK_OPTION_BORDER, "-background", "background", "Background",
        VX_NORMAL_BG, -1, CANVAS_OFFSET(background), 0, (ClientData) "White", 0},
    {TK_OPTION_SYNONYM, "-bd", nullptr, nullptr, nullptr, 0, -1, 0,
        (ClientData) "-borderwidth", 0},
    {TK_OPTION_SYNONYM, "-bg", nullptr, nullptr, nullptr, 0, -1, 0,
        (ClientData) "-background", 0},
    {TK_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "0",
        -1, CANVAS_OFFSET(borderWidth), 0, nullptr, 0},
    {TK_OPTION_STRING, "-class", "class", "Class", "PathCanvas",
        -1, CANVAS_OFFSET(className), 0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-closeenough", "closeEnough", "CloseEnough", "1",
        -1, CANVAS_OFFSET(closeEnough), 0, nullptr, 0},
    {TK_OPTION_BOOLEAN, "-confine", "confine", "Confine", "1",
        -1, CANVAS_OFFSET(confine), 0, nullptr, 0},
    {TK_OPTION_CURSOR, "-cursor", "cursor", "Cursor", "",
        -1, CANVAS_OFFSET(cursor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-height", "height", "Height", "7c",
        -1, CANVAS_OFFSET(requestedHeight), 0, nullptr, 0},
    {TK_OPTION_COLOR, "-highlightbackground", "highlightBackground",
        "HighlightBackground", VX_NORMAL_BG, -1,
        CANVAS_OFFSET(highlightBackground), 0, nullptr, 0},
    {TK_OPTION_COLOR, "-highlightcolor", "highlightColor", "HighlightColor",
        "Black", -1, CANVAS_OFFSET(highlightColor), 0, nullptr, 0},
    {TK_OPTION_PIXELS, "-highlightthickness", "highlightThickness",
        "HighlightThickness", "3", -1, CANVAS_OFFSET(highlightThickness), 0,
        nullptr, 0},
    {TK_OPTION_BORDER, "-insertbackground", "insertBackground", "Foreground",
        "Black", -1, CANVAS_OFFSET(textInfo.insertBorder), 0, nullptr, 0},
    {TK_OPTION_PIXELS, "-insertborderwidth", "insertBorderWidth",
        "BorderWidth", "0", -1, CANVAS_OFFSET(textInfo.insertBorderWidth), 0,
        nullptr, 0},
    {TK_OPTION_INT, "-insertofftime", "insertOffTime", "OffTime", "300",
        -1, CANVAS_OFFSET(insertOffTime), 0, nullptr, 0},
    {TK_OPTION_INT, "-insertontime", "insertOnTime", "OnTime", "600",
        -1, CANVAS_OFFSET(insertOnTime), 0, nullptr, 0},
    {TK_OPTION_PIXELS, "-insertwidth", "insertWidth", "InsertWidth", "2",
        -1, CANVAS_OFFSET(textInfo.insertWidth), 0, nullptr, 0},
    {TK_OPTION_CUSTOM, "-offset", "offset", "Offset", "0,0",
        -1, CANVAS_OFFSET(offset), 0, (ClientData) &vexaOffsetCO, 0},
    {TK_OPTION_RELIEF, "-relief", "relief", "Relief", "flat",
        -1, CANVAS_OFFSET(relief), 0, nullptr, 0},
    {TK_OPTION_STRING, "-scrollregion", "scrollRegion", "ScrollRegion", "",
        -1, CANVAS_OFFSET(scrollRegion), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BORDER, "-selectbackground", "selectBackground", "Foreground",
        VX_SELECT_BG, -1, CANVAS_OFFSET(textInfo.selBorder), 0,
        (ClientData) "Black", 0},
    {TK_OPTION_PIXELS, "-selectborderwidth", "selectBorderWidth",
        "BorderWidth", "1", -1, CANVAS_OFFSET(textInfo.selBorderWidth), 0,
        nullptr, 0},
    {TK_OPTION_COLOR, "-selectforeground", "selectForeground", "Background",
        nullptr, -1, CANVAS_OFFSET(textInfo.selFgColorPtr), TK_OPTION_NULL_OK,
        (ClientData) "White", 0},
    {TK_OPTION_STRING_TABLE, "-state", "state", "State", "normal",
        -1, CANVAS_OFFSET(state), 0, (ClientData) stateStrings, 0},
    {TK_OPTION_STRING_TABLE, "-tagstyle", nullptr, nullptr, "expr",
        -1, CANVAS_OFFSET(tagStyle), 0, (ClientData) tagStyleStrings, 0},
    {TK_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr,
        -1, CANVAS_OFFSET(takeFocus), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-width", "width", "Width", "10c",
        -1, CANVAS_OFFSET(requestedWidth), 0, nullptr, 0},
    {TK_OPTION_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand",
        "", -1, CANVAS_OFFSET(xScrollCommand), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-xscrollincrement", "xScrollIncrement",
        "ScrollIncrement", "0", -1, CANVAS_OFFSET(xScrollIncrement), 0,
        nullptr, 0},
    {TK_OPTION_STRING, "-yscrollcommand", "yScrollCommand", "ScrollCommand",
        "", -1, CANVAS_OFFSET(yScrollCommand), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-yscrollincrement", "yScrollIncrement",
        "ScrollIncrement", "0", -1, CANVAS_OFFSET(yScrollIncrement), 0,
        nullptr, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static void CanvasEventProc(ClientData clientData, XEvent *eventPtr);
static void CanvasCmdDeletedProc(ClientData clientData);
static void PathCanvasWorldChanged(ClientData clientData);
static void DestroyCanvas(char *memPtr);

// Tk calls the second entry when something shared, such as a named font, changes. The two null
// entries leave Tk's default behaviour in place.
static const Tk_ClassProcs canvasClass = {
    sizeof(Tk_ClassProcs),
    PathCanvasWorldChanged,
    nullptr,
    nullptr
};

// ---------------------------------------------------------------------------
// The registry of item types.

extern "C" {
// Registration and lookup hold this for the whole walk, because replacing a type rewrites the
// nextPtr links that a lookup follows.
Tcl_Mutex typeListMutex;
}
// The list is threaded through the types' own nextPtr fields and copies nothing, so a registered
// PathItemType must stay in memory and can sit in this list only once.
static PathItemType *typeList = nullptr;
// Counts the registrations, so that a thread's last lookup can tell that
// the registry it answered from is still the same.
static std::atomic<unsigned> typeListGeneration{0};
// These two are a cache of one entry per thread. Both generations start at 0, so a null
// lastLookupType, not the number, is what marks the cache as empty.
static thread_local unsigned lastLookupGeneration = 0;
static thread_local PathItemType *lastLookupType = nullptr;

// The type of every canvas's root item (a container), set with the
// built-in types.
static PathItemType *rootType = nullptr;

// Links the package's own types, in the order "types" reports them, once
// per process; they come from the package layer, as the library loads:
// before Tcl's stubs (and so its mutexes) are there, and before anything
// else can use the registry.
void VexaRegisterBuiltinTypes(PathItemType *const types[], int count,
        PathItemType *rootTypePtr)
{
    // A second call finds the list filled and changes neither the list nor rootType.
    if (typeList == nullptr) {
        // The tail pointer addresses the link to be filled next: first typeList itself, then the
        // nextPtr of the type just added. With types A and B, typeList becomes A and A's nextPtr
        // becomes B, so the array's order is kept.
        PathItemType **tailPtr = &typeList;
        for (int i = 0; i < count; i++) {
            // Cleared first so that the list is properly ended after the last type, whatever the
            // field held before.
            types[i]->nextPtr = nullptr;
            *tailPtr = types[i];
            tailPtr = &types[i]->nextPtr;
        }
        // Later registrations leave this pointer alone, so new canvases keep this root type even
        // if its name is registered again.
        rootType = rootTypePtr;
    }
}

// Registers a type; one of the same name is replaced for every canvas.
void Tk_CreatePathItemType(PathItemType *typePtr)
{
    // Unlinking the old type, adding the new one and counting the change form one step for lookups
    // in other threads.
    Tcl_MutexLock(&typeListMutex);
    PathItemType *prevPtr = nullptr;
    for (PathItemType *walkPtr = typeList; walkPtr != nullptr;
            prevPtr = walkPtr, walkPtr = walkPtr->nextPtr) {
        // The old type is only unlinked, not freed: existing items still point at it through their
        // typePtr and go on using its procedures.
        if (strcmp(walkPtr->name, typePtr->name) == 0) {
            if (prevPtr == nullptr) {
                typeList = walkPtr->nextPtr;
            } else {
                prevPtr->nextPtr = walkPtr->nextPtr;
            }
            break;
        }
    }
    // New types go to the front. Taking out the old entry beforehand also makes it possible to
    // register the same structure twice; otherwise its nextPtr would come to point at itself.
    typePtr->nextPtr = typeList;
    typeList = typePtr;
    // Raised while the lock is held and after the links are changed, so a lookup that reads the
    // number under the lock gets the one that belongs to the list it walked.
    typeListGeneration++;
    Tcl_MutexUnlock(&typeListMutex);
}

// The head of the registry; callers must not modify the list.
PathItemType *Vexa_GetItemTypes(void)
{
    return typeList;
}

// Finds the one type whose name begins with name; null when none or several.
PathItemType *VexaLookupItemType(const char *name, int *ambiguousPtr)
{
    // Tk programs abbreviate Tk's own types ("poly", "rect", "l"): a prefix
    // that picks one of them means it, as on Tk's canvas, before the types
    // that came later are asked.
    static const char *const tkTypes[] = {
        "arc", "bitmap", "image", "line", "oval", "polygon", "rectangle",
        "text", "window"
    };
    // A loop that creates many items names one type again and again.
    unsigned generation = typeListGeneration.load(std::memory_order_acquire);
    // Only a whole name can hit the cache. An abbreviation takes the full search each time, as its
    // answer depends on which other types exist.
    if (lastLookupType != nullptr && lastLookupGeneration == generation
            && strcmp(name, lastLookupType->name) == 0) {
        if (ambiguousPtr != nullptr) {
            *ambiguousPtr = 0;
        }
        return lastLookupType;
    }
    size_t length = strlen(name);
    PathItemType *exactPtr = nullptr, *tkPtr = nullptr, *matchPtr = nullptr;
    int tkCount = 0, count = 0;
    Tcl_MutexLock(&typeListMutex);
    // A whole name, which loops that create many items give, is found
    // without the prefix rules.
    for (PathItemType *typePtr = typeList; typePtr != nullptr;
            typePtr = typePtr->nextPtr) {
        // Comparing the first character avoids most calls of strcmp for types that cannot match.
        if (name[0] == typePtr->name[0] && strcmp(name, typePtr->name) == 0) {
            exactPtr = typePtr;
            break;
        }
    }
    // Starts at null when the whole name was found, which skips the prefix search altogether.
    for (PathItemType *typePtr = exactPtr != nullptr ? nullptr : typeList;
            typePtr != nullptr;
            typePtr = typePtr->nextPtr) {
        // The first character test also settles the empty name: its terminator equals no first
        // letter, whereas strncmp with length 0 would match every type.
        if (name[0] != typePtr->name[0]
                || strncmp(name, typePtr->name, length) != 0) {
            continue;
        }
        if (typePtr->name[length] == '\0') {
            exactPtr = typePtr;
        }
        matchPtr = typePtr;
        count++;
        // The nine Tk names begin with nine different letters, so a prefix can fit only one of
        // them. That is what lets tkCount reach 1 while count is higher.
        for (const char *tkName : tkTypes) {
            if (strcmp(tkName, typePtr->name) == 0) {
                tkPtr = typePtr;
                tkCount++;
            }
        }
    }
    // Read again under the lock, so that the number stored in the cache is the one for the list
    // just walked, even if a type was registered since the first read. The mutex gives the
    // ordering, so a relaxed load is enough.
    generation = typeListGeneration.load(std::memory_order_relaxed);
    Tcl_MutexUnlock(&typeListMutex);
    if (exactPtr != nullptr) {
        // Only the whole-name result is remembered, since the cache test compares against the
        // type's full name.
        lastLookupType = exactPtr;
        lastLookupGeneration = generation;
        matchPtr = exactPtr;
        count = 1;
    } else if (tkCount == 1) {
        // If "line" and a later type "lens" are both registered, "l" gives count 2 and tkCount 1,
        // and the answer is "line". Setting count to 1 also keeps the result from being reported
        // as ambiguous.
        matchPtr = tkPtr;
        count = 1;
    }
    // The flag lets a caller tell the two null results apart: with count 0 it is 0 (unknown name),
    // with count 2 or more it is 1 (several candidates).
    if (ambiguousPtr != nullptr) {
        *ambiguousPtr = (count > 1);
    }
    return (count == 1) ? matchPtr : nullptr;
}

// ---------------------------------------------------------------------------
// Per-thread interned search words.

static Tcl_ThreadDataKey dataKey;

// The calling thread's interned words, filled on first use.
StaticUids *GetStaticUids(void)
{
    // Tcl hands each thread its own block, zeroed on first use, so a null "all" means that the
    // words have not been filled in yet.
    StaticUids *uids = (StaticUids *) Tcl_GetThreadData(&dataKey,
            sizeof(StaticUids));
    if (uids->all == nullptr) {
        // Equal strings give the same Tk_Uid within a thread, so these words can be compared by
        // pointer. A uid must not be carried over to another thread, which is why the structure is
        // kept per thread.
        uids->all = Tk_GetUid("all");
        uids->current = Tk_GetUid("current");
        uids->root = Tk_GetUid("root");
        uids->opAnd = Tk_GetUid("&&");
        uids->opOr = Tk_GetUid("||");
        uids->opXor = Tk_GetUid("^");
        uids->openParen = Tk_GetUid("(");
        uids->openNegParen = Tk_GetUid("!(");
        uids->closeParen = Tk_GetUid(")");
        uids->tagValue = Tk_GetUid("!!");
        uids->negTagValue = Tk_GetUid("!");
    }
    return uids;
}

// ---------------------------------------------------------------------------
// Creation.

// "::vx::canvas pathName ?options?": a configured canvas holding its root.
int Vexa_CanvasObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Tk_Window mainWin = (Tk_Window) clientData;
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "pathName ?options?");
        return TCL_ERROR;
    }
    // The paint workers start with the first canvas: what they cost is
    // paid once, before anything is drawn.
    VexaWorkersStart();
    // The command may be registered without a main window; it is then looked up through the
    // interpreter, and creation fails if the application has none.
    if (mainWin == nullptr) {
        mainWin = Tk_MainWindow(interp);
        if (mainWin == nullptr) {
            return TCL_ERROR;
        }
    }
    Tk_Window newWin = Tk_CreateWindowFromPath(interp, mainWin,
            Tcl_GetString(objv[1]), nullptr);
    if (newWin == nullptr) {
        return TCL_ERROR;
    }

    // Tk builds the table from the template once per interpreter and hands out the same one
    // afterwards, so asking for it with each canvas is cheap.
    Tk_OptionTable optionTable = Tk_CreateOptionTable(interp, optionSpecs);
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *)
            vxAlloc(sizeof(PathCanvasRecord));
    // The zeroes matter on the failure path: DestroyCanvas may run before the options or the root
    // exist, and it tests rootItem, backgroundGC, bindExpressions and bindingTable to learn what
    // there is to release.
    memset(canvasPtr, 0, sizeof(PathCanvasRecord));
    canvasPtr->window = newWin;
    canvasPtr->display = Tk_Display(newWin);
    canvasPtr->interp = interp;
    canvasPtr->optionTable = optionTable;
    // The token is kept so that destroying the window can delete the command even after a script
    // has renamed it. Deletion in the other direction goes through CanvasCmdDeletedProc.
    canvasPtr->widgetCommand = Tcl_CreateObjCommand(interp,
            Tk_PathName(newWin), CanvasWidgetCmd, (ClientData) canvasPtr,
            CanvasCmdDeletedProc);
    // Character 0 is a valid index, so -1 stands for "nothing selected"; the zeroed record would
    // not do here.
    canvasPtr->textInfo.selectFirst = -1;
    canvasPtr->textInfo.selectLast = -1;
    // Until a real pointer event arrives, the record behaves as if the pointer had just left the
    // window.
    canvasPtr->lastEvent.type = LeaveNotify;
    canvasPtr->lastEvent.xcrossing.x = 0;
    canvasPtr->lastEvent.xcrossing.y = 0;
    Screen *screen = Tk_Screen(newWin);
    // Both sizes are integers, so without the casts the fraction would be lost: 1920 pixels over
    // 508 mm give about 3.78, not 3.
    canvasPtr->pixelsPerMillimetre = (double) WidthOfScreen(screen)
            / (double) WidthMMOfScreen(screen);
    // Id 0 belongs to the root, so the first item a script creates gets 1.
    canvasPtr->nextItemId = 1;
    canvasPtr->inheritStamp = 1;
    canvasPtr->currentUid = GetStaticUids()->current;
    canvasPtr->state = TK_STATE_NORMAL;
    // Ids come in runs: neighbouring ids get neighbouring slots.
    VexaWordMapInit(&canvasPtr->itemsById, 3);
    Tcl_InitHashTable(&canvasPtr->styleTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&canvasPtr->gradientTable, TCL_STRING_KEYS);
    VexaWordMapInit(&canvasPtr->tagIndex, 0);

    // The class must be known before the option database is read: a
    // library that expects Tk's canvas asks for "-class Canvas".
    const char *className = "PathCanvas";
    // There is no early exit, so the last -class given wins, as it does when the options are
    // applied. A trailing word without a value is passed over here and left for ConfigureCanvas to
    // reject.
    for (int i = 2; i + 1 < objc; i += 2) {
        if (VexaIsClassOption(Tcl_GetString(objv[i]))) {
            className = Tcl_GetString(objv[i + 1]);
        }
    }
    Tk_SetClass(newWin, className);
    Tk_SetClassProcs(newWin, &canvasClass, (ClientData) canvasPtr);
    // This handler has to be in place before the options are read: the failure path below destroys
    // the window and relies on DestroyNotify arriving here to release the record.
    Tk_CreateEventHandler(newWin,
            ExposureMask | StructureNotifyMask | FocusChangeMask,
            CanvasEventProc, (ClientData) canvasPtr);
    Tk_CreateEventHandler(newWin, KeyPressMask | KeyReleaseMask
            | ButtonPressMask | ButtonReleaseMask | EnterWindowMask
            | LeaveWindowMask | PointerMotionMask | VirtualEventMask,
            CanvasBindProc, (ClientData) canvasPtr);
    Tk_CreateSelHandler(newWin, XA_PRIMARY, XA_STRING, CanvasFetchSelection,
            (ClientData) canvasPtr, XA_STRING);

    // Tk_InitOptions fills every field from the option database or the defaults, and only then
    // does ConfigureCanvas apply the caller's words, leaving out the command and path names. No
    // root exists yet, so a walk over the items that a -state option sets off ends at once.
    if (Tk_InitOptions(interp, (char *) canvasPtr, optionTable, newWin)
            != TCL_OK
            || ConfigureCanvas(interp, canvasPtr, objc - 2, objv + 2)
            != TCL_OK) {
        // The message survives the window's destruction.
        Tcl_Obj *errObj = Tcl_GetObjResult(interp);
        // Destroying the window can run scripts that replace the interpreter's result, so the
        // message is held by a reference of its own. The record may be freed by that call as well
        // and must not be touched after it.
        Tcl_IncrRefCount(errObj);
        Tk_DestroyWindow(newWin);
        Tcl_SetObjResult(interp, errObj);
        Tcl_DecrRefCount(errObj);
        return TCL_ERROR;
    }

    PathItem *rootPtr = nullptr;
    // The root is made by the same path as other items, but with isRoot set: it gets id 0 and no
    // parent. A canvas without a root is unusable, since ItemCreate hangs items without a parent
    // on it, so failure here ends the process.
    if (rootType == nullptr || ItemCreate(interp, canvasPtr,
            rootType, 1, &rootPtr, 0, nullptr) != TCL_OK) {
        Tcl_Panic("vexa: the root group item could not be created");
    }
    Tcl_Obj *rootTag = Tcl_NewStringObj("root", -1);
    Tcl_IncrRefCount(rootTag);
    // The type may have given the item tags while creating it; they are released before the
    // pointer is overwritten.
    if (rootPtr->pathTagsPtr != nullptr) {
        VexaFreeTagList(rootPtr->pathTagsPtr);
    }
    rootPtr->pathTagsPtr = VexaAllocTagsFromObj(nullptr, rootTag);
    Tcl_DecrRefCount(rootTag);
    // Set only now, so while the root itself was being created rootItem was still null; ItemCreate
    // checks isRoot before using it.
    canvasPtr->rootItem = rootPtr;

    Tcl_SetObjResult(interp, Tcl_NewStringObj(Tk_PathName(newWin), -1));
    return TCL_OK;
}

// Whether an option word names -class: long enough not to be -closeenough.
int VexaIsClassOption(const char *arg)
{
    // "-cl" fits both -class and -closeenough and is refused for its length. "-cla" is accepted,
    // "-clo" fails the comparison, and so does "-classes", being longer than the option.
    size_t length = strlen(arg);
    return length >= 4 && strncmp(arg, "-class", length) == 0;
}

// Applies options; on any failure every option of the call is restored.
int ConfigureCanvas(Tcl_Interp *interp, PathCanvasRecord *canvasPtr, int objc,
        Tcl_Obj *const objv[])
{
    // The loop runs at most twice. Pass 0 applies the new options and works out what depends on
    // them; if that fails, "continue" leads to pass 1, which puts the old options back and derives
    // the same values again from them. After the loop, error is 0 on success and 1 after a
    // restore.
    Tk_SavedOptions savedOptions;
    Tcl_Obj *errorResult = nullptr;
    int error;
    // Compared after the loop, when a failed call has already put the old state back, so only a
    // change that lasted makes the items re-evaluate themselves.
    int oldState = canvasPtr->state;

    for (error = 0; error <= 1; error++) {
        if (!error) {
            if (Tk_SetOptions(interp, (char *) canvasPtr,
                    canvasPtr->optionTable, objc, objv, canvasPtr->window,
                    &savedOptions, nullptr) != TCL_OK) {
                continue;
            }
        } else {
            // The message is kept aside because the work repeated in this pass can write to the
            // interpreter's result.
            errorResult = Tcl_GetObjResult(interp);
            Tcl_IncrRefCount(errorResult);
            Tk_RestoreSavedOptions(&savedOptions);
        }
        // The canvas may have been destroyed by now. Its window can then no longer be configured,
        // so the call gives up and drops its hold on the message.
        if (canvasPtr->flags & CANVAS_DESTROYED) {
            if (errorResult != nullptr) {
                Tcl_DecrRefCount(errorResult);
            }
            return TCL_ERROR;
        }

        // Cleared before parsing, so that a null -scrollregion means the empty region 0 0 0 0
        // rather than the previous one.
        canvasPtr->regionX1 = canvasPtr->regionY1 = 0;
        canvasPtr->regionX2 = canvasPtr->regionY2 = 0;
        int regionOk = 1;
        if (canvasPtr->scrollRegion != nullptr) {
            int argc2;
            const char **argv2;
            if (Tcl_SplitList(canvasPtr->interp, canvasPtr->scrollRegion,
                    &argc2, &argv2) != TCL_OK) {
                regionOk = 0;
            } else {
                if (argc2 != 4) {
                    Tcl_AppendResult(canvasPtr->interp, "bad scrollRegion \"",
                            canvasPtr->scrollRegion, "\"", (char *) nullptr);
                    Tcl_SetErrorCode(canvasPtr->interp, "TK", "CANVAS",
                            "SCROLL_REGION", (char *) nullptr);
                    regionOk = 0;
                } else {
                    // The order is that of the option's list: left, top, right, bottom. The first
                    // bad distance stops the loop, with the error message for it already left in
                    // the interpreter.
                    int *targets[4] = {&canvasPtr->regionX1,
                        &canvasPtr->regionY1, &canvasPtr->regionX2,
                        &canvasPtr->regionY2};
                    for (int i = 0; i < 4 && regionOk; i++) {
                        if (VexaGetPixelsClamped(canvasPtr->interp,
                                canvasPtr->window, argv2[i], targets[i])
                                != TCL_OK) {
                            regionOk = 0;
                        }
                    }
                }
                // Tcl_SplitList returns the pointers and strings in one block, so a single call
                // frees them, whether or not the four values were good.
                Tcl_Free((char *) argv2);
            }
        }
        if (!regionOk) {
            // A failure at the third value would otherwise leave the first two in place; the
            // region is either complete or empty.
            canvasPtr->regionX1 = canvasPtr->regionY1 = 0;
            canvasPtr->regionX2 = canvasPtr->regionY2 = 0;
            // In pass 0 a bad region sends the call round to restore the options. In pass 1 there
            // is nothing further to go back to, so it stops with an empty region.
            if (!error) {
                continue;
            }
            break;
        }

        Tk_SetBackgroundFromBorder(canvasPtr->window, canvasPtr->background);
        if (canvasPtr->highlightThickness < 0) {
            canvasPtr->highlightThickness = 0;
        }
        // The inset is the width of the frame on each side. With a border of 2 and a highlight of
        // 3 it is 5, and a requested width of 300 asks for a window of 310, leaving 300 for the
        // drawing.
        canvasPtr->inset = canvasPtr->borderWidth
                + canvasPtr->highlightThickness;
        XGCValues gcValues;
        gcValues.function = GXcopy;
        gcValues.graphics_exposures = False;
        gcValues.foreground = Tk_3DBorderColor(canvasPtr->background)->pixel;
        // Tk shares graphics contexts and counts their users. Getting the new one before freeing
        // the old keeps an unchanged context alive instead of destroying and rebuilding it.
        GC newGC = Tk_GetGC(canvasPtr->window,
                GCFunction | GCGraphicsExposures | GCForeground, &gcValues);
        if (canvasPtr->backgroundGC != None) {
            Tk_FreeGC(canvasPtr->display, canvasPtr->backgroundGC);
        }
        canvasPtr->backgroundGC = newGC;
        Tk_GeometryRequest(canvasPtr->window,
                canvasPtr->requestedWidth + 2 * canvasPtr->inset,
                canvasPtr->requestedHeight + 2 * canvasPtr->inset);
        // The call may have changed the blink times, so a canvas that has the focus goes through
        // the focus-in step again.
        if (canvasPtr->textInfo.gotFocus) {
            CanvasFocusProc(canvasPtr, 1);
        }

        Tk_TSOffset *offsetPtr = canvasPtr->offset;
        // Offsets given by a side or the centre are turned into pixels here, so they follow later
        // changes of the requested size: in a canvas of 400 by 200, center and middle give 200 and
        // 100. Offsets with the index flag are left as they are.
        if (offsetPtr != nullptr && offsetPtr->flags != INT_MAX
                && !(offsetPtr->flags & TK_OFFSET_INDEX)) {
            int flags = offsetPtr->flags;
            if (flags & TK_OFFSET_LEFT) {
                offsetPtr->xoffset = 0;
            } else if (flags & TK_OFFSET_CENTER) {
                offsetPtr->xoffset = canvasPtr->requestedWidth / 2;
            } else if (flags & TK_OFFSET_RIGHT) {
                offsetPtr->xoffset = canvasPtr->requestedWidth;
            }
            if (flags & TK_OFFSET_TOP) {
                offsetPtr->yoffset = 0;
            } else if (flags & TK_OFFSET_MIDDLE) {
                offsetPtr->yoffset = canvasPtr->requestedHeight / 2;
            } else if (flags & TK_OFFSET_BOTTOM) {
                offsetPtr->yoffset = canvasPtr->requestedHeight;
            }
        }
        break;
    }
    if (!error) {
        // The old values are released only after success. After a failure Tk_RestoreSavedOptions
        // has already moved them back into the record, and freeing them here would destroy values
        // in use.
        Tk_FreeSavedOptions(&savedOptions);
    }

    if (canvasPtr->state != oldState) {
        // Items without a state of their own now look (and measure) as the
        // canvas's new state says.
        PathCanvasWorldChanged(canvasPtr);
    }
    // Passing the present origin again lets it be judged against the new region, inset and scroll
    // settings, any of which this call may have changed.
    CanvasSetOrigin(canvasPtr, canvasPtr->originX, canvasPtr->originY);
    canvasPtr->flags |= SCROLLBARS_STALE | FRAME_DAMAGED;
    // The area to redraw is in canvas coordinates, hence the origin: at originX 100, a window 310
    // wide covers 100 to 410.
    Vexa_CanvasEventuallyRedraw(canvasPtr, canvasPtr->originX,
            canvasPtr->originY,
            canvasPtr->originX + Tk_Width(canvasPtr->window),
            canvasPtr->originY + Tk_Height(canvasPtr->window));

    if (error) {
        Tcl_SetObjResult(interp, errorResult);
        Tcl_DecrRefCount(errorResult);
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Allocates one item, lets its type fill it, and enters it in the tree.
int ItemCreate(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        PathItemType *typePtr, int isRoot, PathItem **itemPtrPtr, int objc,
        Tcl_Obj *const objv[])
{
    // The block holds the type's own record, whose size is itemSize and which must begin with a
    // PathItem, followed by room for inline tags. ITEM_INLINE_TAGS marks that this room exists.
    size_t size = typePtr->itemSize + VEXA_INLINE_TAG_BYTES;
    PathItem *itemPtr = (PathItem *) vxAlloc(size);
    // createProc can count on zeroed fields, and the parent test further down needs parentPtr to
    // be null unless the type has set it.
    memset(itemPtr, 0, size);
    if (isRoot) {
        itemPtr->id = 0;
    } else {
        // The id is used up even if creation fails: if item 5 is refused, the next one becomes 6.
        // Ids are therefore not reused, but they can have gaps.
        itemPtr->id = canvasPtr->nextItemId++;
    }
    itemPtr->typePtr = typePtr;
    // No state of its own: the item follows the canvas's -state until it is given one.
    itemPtr->state = TK_STATE_NULL;
    itemPtr->redraw_flags = ITEM_INLINE_TAGS;
    itemPtr->canvas = canvasPtr;

    // The id's slot is far from the last one's once the map outgrows the
    // caches: it is fetched while the type reads its arguments.
    VexaWordMapPrefetch(&canvasPtr->itemsById, (uintptr_t) itemPtr->id);
    // Taken before createProc, which may itself link the item into the tree, so that
    // VexaTreeOrderAppended can compare the tree with what it was before this item.
    unsigned long treeEpoch = VexaTreeEpoch(canvasPtr);
    if (typePtr->createProc(interp, canvasPtr, itemPtr, objc, objv)
            != TCL_OK) {
        // deleteProc is not called on this path, so a createProc that fails must release its own
        // resources first. The item has not yet entered itemsById, the counters or the tag index.
        VexaIndexItemDeleted(canvasPtr, itemPtr);
        vxFree(itemPtr);
        return TCL_ERROR;
    }
    // Nothing below this point reports an error, so the entries and counts made from here on need
    // no undoing.
    VexaWordMapPut(&canvasPtr->itemsById, (uintptr_t) itemPtr->id,
            (uintptr_t) itemPtr);
    if (!(typePtr->typeFlags & VX_TYPE_QUIET_DELETE)) {
        canvasPtr->watchedItems++;
    }
    // Both bits are masked but only the path bit may remain, so a container that also carries the
    // path flag is not counted.
    if ((typePtr->typeFlags & (VX_TYPE_PATH | VX_TYPE_CONTAINER)) == VX_TYPE_PATH) {
        canvasPtr->pathItems++;
    }
    VexaTagIndexAddItem(canvasPtr, itemPtr);
    // A type may choose the parent while reading its options; an item that still has none goes
    // directly under the root.
    if (!isRoot && itemPtr->parentPtr == nullptr) {
        VexaCanvasSetParent(canvasPtr->rootItem, itemPtr);
    }
    if (!isRoot) {
        VexaTreeOrderAppended(canvasPtr, itemPtr, treeEpoch);
    }
    VexaItemDamageRecorded(canvasPtr, itemPtr);
    VexaItemBoxChanged(itemPtr);
    *itemPtrPtr = itemPtr;
    return TCL_OK;
}

// ---------------------------------------------------------------------------
// Events and destruction.

// Exposure, structure and focus events of the canvas window.
static void CanvasEventProc(ClientData clientData, XEvent *eventPtr)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    switch (eventPtr->type) {
    case Expose: {
        int x = eventPtr->xexpose.x, y = eventPtr->xexpose.y;
        int w = eventPtr->xexpose.width, h = eventPtr->xexpose.height;
        // X reports the exposed area in window coordinates; adding the origin gives the canvas
        // coordinates that the redraw call takes.
        Vexa_CanvasEventuallyRedraw(canvasPtr, x + canvasPtr->originX,
                y + canvasPtr->originY, x + w + canvasPtr->originX,
                y + h + canvasPtr->originY);
        // The frame needs redrawing only if the exposed area reaches it. With an inset of 5 and a
        // window 310 wide, an area from x 5 with width 300 ends at 305 and misses both sides,
        // while one starting at 4 touches the left side.
        if (x < canvasPtr->inset || y < canvasPtr->inset
                || x + w > Tk_Width(canvasPtr->window) - canvasPtr->inset
                || y + h > Tk_Height(canvasPtr->window) - canvasPtr->inset) {
            canvasPtr->flags |= FRAME_DAMAGED;
        }
        break;
    }
    case DestroyNotify:
        if (canvasPtr->flags & CANVAS_DESTROYED) {
            break;
        }
        // Set before the command is deleted: that deletion calls CanvasCmdDeletedProc, which would
        // otherwise destroy the window a second time.
        canvasPtr->flags |= CANVAS_DESTROYED;
        Tcl_DeleteCommandFromToken(canvasPtr->interp,
                canvasPtr->widgetCommand);
        // A display call still waiting would run with a pointer to a record that may be gone by
        // then.
        if (canvasPtr->flags & DISPLAY_PENDING) {
            Tcl_CancelIdleCall(DisplayCanvas, (ClientData) canvasPtr);
            canvasPtr->flags &= ~DISPLAY_PENDING;
        }
        // If code further up the stack has preserved the record, the release waits for its
        // Tcl_Release; otherwise DestroyCanvas runs immediately.
        Tcl_EventuallyFree((ClientData) canvasPtr, DestroyCanvas);
        break;
    // A new window size changes how much of the canvas is visible, so the origin is set afresh
    // before its value is used for the redraw area.
    case ConfigureNotify:
        canvasPtr->flags |= SCROLLBARS_STALE;
        CanvasSetOrigin(canvasPtr, canvasPtr->originX, canvasPtr->originY);
        Vexa_CanvasEventuallyRedraw(canvasPtr, canvasPtr->originX,
                canvasPtr->originY,
                canvasPtr->originX + Tk_Width(canvasPtr->window),
                canvasPtr->originY + Tk_Height(canvasPtr->window));
        canvasPtr->flags |= FRAME_DAMAGED;
        break;
    case FocusIn:
        // NotifyInferior means that the focus moved between this window and one of its own
        // children, which does not count as gaining or losing it.
        if (eventPtr->xfocus.detail != NotifyInferior) {
            CanvasFocusProc(canvasPtr, 1);
        }
        break;
    case FocusOut:
        if (eventPtr->xfocus.detail != NotifyInferior) {
            CanvasFocusProc(canvasPtr, 0);
        }
        break;
    case UnmapNotify:
        for (PathItem *itemPtr = canvasPtr->rootItem; itemPtr != nullptr;
                itemPtr = VexaCanvasItemIteratorNext(itemPtr)) {
            // Items that ask for constant redrawing are told that the canvas is no longer visible,
            // so that they can hide what they show by themselves. The drawable is None and the
            // area is empty, so a displayProc with this flag must not draw without checking.
            if (itemPtr->typePtr->alwaysRedraw & 1) {
                itemPtr->typePtr->displayProc(canvasPtr, itemPtr,
                        canvasPtr->display, None, 0, 0, 0, 0);
            }
        }
        break;
    default:
        break;
    }
}

// A script deleted the command: the window goes too.
static void CanvasCmdDeletedProc(ClientData clientData)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    // If the window's destruction is what deleted the command, the flag is already set and there
    // is nothing left to do. Otherwise destroying the window brings DestroyNotify, and the release
    // proceeds from there.
    if (!(canvasPtr->flags & CANVAS_DESTROYED)) {
        Tk_DestroyWindow(canvasPtr->window);
    }
}

// Fonts or other shared resources changed: every item re-evaluates itself.
static void PathCanvasWorldChanged(ClientData clientData)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    for (PathItem *itemPtr = canvasPtr->rootItem; itemPtr != nullptr;
            itemPtr = VexaCanvasItemIteratorNext(itemPtr)) {
        // Its scope is one turn of the loop, so it is set up before configProc changes the item
        // and is finished before the walk moves to the next one.
        VexaItemEdit edit(canvasPtr, itemPtr);
        if (itemPtr->typePtr->configProc(canvasPtr->interp, canvasPtr,
                itemPtr, 0, nullptr, 1) != TCL_OK) {
            // No caller is waiting for an error here: the message is dropped, and the remaining
            // items still get their turn.
            Tcl_ResetResult(canvasPtr->interp);
        }
    }
    Vexa_CanvasEventuallyRedraw(canvasPtr, canvasPtr->originX,
            canvasPtr->originY,
            canvasPtr->originX + Tk_Width(canvasPtr->window),
            canvasPtr->originY + Tk_Height(canvasPtr->window));
}

// Releases the record once nobody holds it: items last-first, then tables.
static void DestroyCanvas(char *memPtr)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) memPtr;

    // The root is missing when creation failed while the options were being read.
    if (canvasPtr->rootItem != nullptr) {
        PathItem *lastPtr = canvasPtr->rootItem;
        // Following the last child from the root leads to the final item of the tree. If the root
        // holds A and B, and B holds C, the walk begins at C, so children go before the parents
        // they point to.
        while (lastPtr->lastChildPtr != nullptr) {
            lastPtr = lastPtr->lastChildPtr;
        }
        for (PathItem *itemPtr = lastPtr; itemPtr != nullptr; ) {
            // Found before the item is freed, because the step back reads the item's own links.
            PathItem *prevPtr = VexaCanvasItemIteratorPrev(itemPtr);
            itemPtr->typePtr->deleteProc(canvasPtr, itemPtr,
                    canvasPtr->display);
            // deleteProc releases what the item holds; the block itself came from ItemCreate and
            // is freed here.
            vxFree(itemPtr);
            itemPtr = prevPtr;
        }
        canvasPtr->rootItem = nullptr;
    }
    // The tables outlive the items, because every deleteProc is handed the canvas and may still
    // look things up in it.
    VexaWordMapClear(&canvasPtr->itemsById);
    VexaWordMapClear(&canvasPtr->tagIndex);
    VexaCanvasSearchFree(canvasPtr);
    VexaIndexFree(canvasPtr);
    vxFree(canvasPtr->damagedIds);
    // The styles are released first and the hash table after them, since the table is the way to
    // reach them; the gradients below follow the same order.
    PathStylesFree(canvasPtr->window, &canvasPtr->styleTable);
    Tcl_DeleteHashTable(&canvasPtr->styleTable);
    VexaGradientTableFree(&canvasPtr->gradientTable);
    Tcl_DeleteHashTable(&canvasPtr->gradientTable);

    if (canvasPtr->backgroundGC != None) {
        Tk_FreeGC(canvasPtr->display, canvasPtr->backgroundGC);
    }
    for (BindExpr *exprPtr = canvasPtr->bindExpressions; exprPtr != nullptr; ) {
        // Read before the node is freed.
        BindExpr *nextPtr = exprPtr->nextPtr;
        TagSearchExprDestroy(exprPtr->expr);
        vxFree(exprPtr);
        exprPtr = nextPtr;
    }
    // A blink still due would otherwise fire with a pointer to the freed record. Tcl ignores a
    // null token, so no test is needed.
    Tcl_DeleteTimerHandler(canvasPtr->blinkTimer);
    if (canvasPtr->bindingTable != nullptr) {
        Tk_DeleteBindingTable(canvasPtr->bindingTable);
    }
    // Releasing colours, borders and the cursor needs both the option table and the window, so the
    // window pointer is cleared only afterwards.
    Tk_FreeConfigOptions((char *) canvasPtr, canvasPtr->optionTable,
            canvasPtr->window);
    canvasPtr->window = nullptr;
    vxFree(canvasPtr);
}
