// The widget command of every canvas: dispatch of its subcommands and the
// item subcommands that belong to no other subsystem.
#include "vexaInt.h"
#include "vxGradient.h"
#include "vxStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Implements the canvas widget command as one table-driven dispatcher. CanvasWidgetCmd turns the
// subcommand word into an index, holds the canvas record and passes the words to Dispatch, which
// runs a handler here or hands over to the tree, view, binding, style, export or import code. Most
// item handlers resolve a tagOrId through a Search, walk its matches and call the procs of each
// item's type, with a VexaItemEdit around a change so that the old and new states are both
// accounted for. Handlers that may delete or relink items collect ids first and look each one up
// again just before using it.
static const char *const canvasSubcommands[] = {
    "addtag", "ancestors", "bbox", "bind", "canvasx", "canvasy", "cget",
    "children", "configure", "coords", "create", "dchars", "delete", "depth",
    "distance", "dtag", "export", "find", "firstchild", "focus", "gettags",
    "gradient", "icursor", "imove", "import", "index", "insert", "itemcget",
    "itemconfigure", "lastchild", "lower", "move", "moveto", "nextsibling",
    "parent", "prevsibling", "postscript", "raise", "rchars", "scale", "scan",
    "select", "style", "type", "types", "xview", "yview", "debugtree", nullptr
};

// The values are indexes into canvasSubcommands, so both lists must keep the same order: a name
// added to one needs its constant at the same place in the other. The order is not strictly
// alphabetical (postscript follows prevsibling, debugtree comes last), and only the agreement of
// the two lists matters.
enum CanvasSubcommand {
    CANV_ADDTAG, CANV_ANCESTORS, CANV_BBOX, CANV_BIND, CANV_CANVASX,
    CANV_CANVASY, CANV_CGET, CANV_CHILDREN, CANV_CONFIGURE, CANV_COORDS,
    CANV_CREATE, CANV_DCHARS, CANV_DELETE, CANV_DEPTH, CANV_DISTANCE,
    CANV_DTAG, CANV_EXPORT, CANV_FIND, CANV_FIRSTCHILD, CANV_FOCUS, CANV_GETTAGS,
    CANV_GRADIENT, CANV_ICURSOR, CANV_IMOVE, CANV_IMPORT, CANV_INDEX, CANV_INSERT,
    CANV_ITEMCGET, CANV_ITEMCONFIGURE, CANV_LASTCHILD, CANV_LOWER, CANV_MOVE,
    CANV_MOVETO, CANV_NEXTSIBLING, CANV_PARENT, CANV_PREVSIBLING,
    CANV_POSTSCRIPT, CANV_RAISE, CANV_RCHARS, CANV_SCALE, CANV_SCAN, CANV_SELECT, CANV_STYLE, CANV_TYPE,
    CANV_TYPES, CANV_XVIEW, CANV_YVIEW, CANV_DEBUGTREE
};

namespace {

// Owns a compiled search for the length of one subcommand.
class Search {
public:
    // Declaring the copy constructor below suppresses the implicit default one, so it is asked for
    // here. Copying is deleted because two objects holding one state would both destroy it.
    Search() = default;
    Search(const Search &) = delete;
    Search &operator=(const Search &) = delete;
    // Runs on every way out of a subcommand, including early error returns, so handlers never free
    // the search themselves. It also runs with a null state, when no scan was made.
    ~Search() { TagSearchDestroy(state_); }
    int Scan(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj)
    {
        // The scanner gets the address of the state, so it can store what it builds there and the
        // destructor finds it.
        return TagSearchScan(canvasPtr, tagObj, &state_);
    }
    // Checks the word count of "pathName subcommand tagOrId ..." and scans
    // the tagOrId; on failure the usage or the scanner's message is left.
    int Start(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
            Tcl_Obj *const objv[], int minWords, int maxWords,
            const char *usage)
    {
        // The count is checked before objv[2] is read, so minWords must be at least 3. Counts
        // include the widget path and the subcommand: "pathName gettags tagOrId" is 3 words.
        if (objc < minWords || objc > maxWords) {
            Tcl_WrongNumArgs(interp, 2, objv, usage);
            return TCL_ERROR;
        }
        return Scan(canvasPtr, objv[2]);
    }
    // First and Next need a successful Scan or Start before them. Both return null when no match
    // is left, which is what ends the loops of the callers.
    PathItem *First() { return TagSearchFirst(state_); }
    PathItem *Next() { return TagSearchNext(state_); }
    // For code that builds the search itself, such as FindItems: it fills the state through this
    // pointer and the destructor still frees it.
    TagSearchState **Ptr() { return &state_; }
private:
    TagSearchState *state_ = nullptr;
};

// Collects every match of tagObj; ids, so that deletions in between are safe.
int CollectIds(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        std::vector<int> &ids)
{
    Search search;
    if (search.Scan(canvasPtr, tagObj) != TCL_OK) {
        return TCL_ERROR;
    }
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        // Ids are appended in the order of the walk and the vector is not cleared, so the caller
        // passes an empty one. The search is gone when this returns; afterwards only the ids refer
        // to the matches.
        ids.push_back(itemPtr->id);
    }
    return TCL_OK;
}

PathItem *ItemById(PathCanvasRecord *canvasPtr, int id)
{
    return VexaCanvasItemById(canvasPtr, id);
}

// Acts once on every match that no matched ancestor group already covers.
// Moving and scaling never relink items nor run scripts, so each match is
// handled as the walk reaches it: no list of matches and no marking pass,
// which took most of the time of moving many items. The walk meets a group
// before its subtree, and the subtree is one run of order keys: the end of
// the run of the group acted on last tells whether a match lies inside it.
template <typename Act>
int ForOutermostMatches(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj, Act act)
{
    Search search;
    if (search.Scan(canvasPtr, tagObj) != TCL_OK) {
        return TCL_ERROR;
    }
    // The order keys are compared below, so they have to be brought up to date before the first
    // one is read. The walk then relies on act leaving the order of the items alone.
    VexaOrderKeysCurrent(canvasPtr);
    bool covering = false;
    uint64_t coverEnd = 0;   // the keys of the covered run lie below it
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        // If a group's run ends at key 200, a match with key 150 lies inside it and is skipped,
        // while one with key 200 is the first outside and is acted on. A matched group inside a
        // covered run is skipped here too, so the end of the outer run stays in force.
        if (covering && itemPtr->orderKey < coverEnd) {
            continue;
        }
        covering = false;
        act(itemPtr);
        // An item without children covers nothing but itself, so no run end has to be computed for
        // it and the next match is always acted on.
        if (itemPtr->firstChildPtr != nullptr) {
            covering = true;
            coverEnd = VexaOrderKeySubtreeEnd(itemPtr);
            if (coverEnd == UINT64_MAX) {
                break;   // the subtree runs to the end: it covers the rest
            }
        }
    }
    return TCL_OK;
}

int CreateCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "type coords ?arg arg ...?");
        return TCL_ERROR;
    }
    const char *typeName = Tcl_GetString(objv[2]);
    PathItemType *typePtr = VexaLookupItemType(typeName, nullptr);
    if (typePtr == nullptr) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "unknown or ambiguous item type \"%s\"", typeName));
        Tcl_SetErrorCode(interp, "TK", "LOOKUP", "CANVAS_ITEM_TYPE", typeName,
                (char *) nullptr);
        return TCL_ERROR;
    }
    // Only container types may be created without coordinates. For the others the usage message
    // repeats three words, so that it shows the type that was given.
    if (objc < 4 && !(typePtr->typeFlags & VX_TYPE_CONTAINER)) {
        Tcl_WrongNumArgs(interp, 3, objv, "coords ?arg arg ...?");
        return TCL_ERROR;
    }
    PathItem *itemPtr;
    // Everything after the type name is passed on, coordinates and options alike; telling them
    // apart is left to the creation code. On failure none of the state below is touched.
    if (ItemCreate(interp, canvasPtr, typePtr, 0, &itemPtr, objc - 3,
            objv + 3) != TCL_OK) {
        return TCL_ERROR;
    }
    // The new item becomes the canvas's last found item, stored together with its previous
    // neighbour, so the two fields have to be set as a pair.
    canvasPtr->lastFoundItem = itemPtr;
    canvasPtr->lastFoundPrev = itemPtr->prevPtr;
    EventuallyRedrawItem(canvasPtr, itemPtr);
    // The new item may lie under the pointer, so the current item has to be picked again.
    canvasPtr->flags |= REPICK_PENDING;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(itemPtr->id));
    return TCL_OK;
}

// Deletes every match. The root, which only its own name matches, is
// refused before anything is deleted.
int DeleteCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    // A first pass over all the arguments, without deleting anything: a bad tag expression or the
    // root in the last argument leaves the items of the earlier ones in place.
    for (int i = 2; i < objc; i++) {
        Search search;
        if (search.Scan(canvasPtr, objv[i]) != TCL_OK) {
            return TCL_ERROR;
        }
        if (TagSearchIsRootOnly(*search.Ptr())) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(
                    "the root item cannot be deleted", -1));
            return TCL_ERROR;
        }
    }
    // Each argument is searched again here rather than kept from the first pass, because deleting
    // the matches of one argument can change what the next one matches.
    for (int i = 2; i < objc; i++) {
        const char *arg = Tcl_GetString(objv[i]);
        if (strcmp(arg, "all") == 0) {
            // Clearing the canvas needs no search and no id lookups.
            VexaCanvasClear(canvasPtr);
            continue;
        }
        std::vector<int> ids;
        if (CollectIds(canvasPtr, objv[i], ids) != TCL_OK) {
            return TCL_ERROR;
        }
        // Both indexes are told how many deletions are coming before the first one happens; the
        // count is that of the matches found for this argument.
        VexaIndexManyDeleted(canvasPtr, ids.size());
        VexaTagIndexManyDeleted(canvasPtr, ids.size());
        // Tk keeps the users of an image in a list that each release
        // searches from the newest user on: releasing the newest first makes
        // that a step instead of a walk. Where nothing can watch the order,
        // the items go topmost first.
        if (canvasPtr->watchedItems == 0) {
            // The ids were collected in walk order, so matches 2, 5, 9 are deleted as 9, 5, 2.
            // When items are watched, the walk order is kept, since the order could then be
            // observed.
            std::reverse(ids.begin(), ids.end());
        }
        for (int id : ids) {
            PathItem *itemPtr = ItemById(canvasPtr, id);
            // An id can stop naming an item while the list is worked through, so each is looked up
            // right before its deletion and a missing one is passed over.
            if (itemPtr != nullptr) {
                ItemDelete(canvasPtr, itemPtr);
            }
        }
    }
    return TCL_OK;
}

// The value that "-parent" (or an abbreviation of it) gets from the option
// words objv[0..objc), the last one winning; null when none names it.
Tcl_Obj *ParentValue(PathItem *itemPtr, Tk_Window tkwin, int objc,
        Tcl_Obj *const objv[])
{
    Tcl_Obj *valueObj = nullptr;
    // Looks at whole option and value pairs only; a last option without a value is ignored here.
    // The object returned is borrowed from objv and gets no reference of its own.
    for (int i = 0; i + 1 < objc; i += 2) {
        // Tk resolves the abbreviation against the item's own option table, and the first element
        // of the description it returns is the full option name. The null interpreter keeps an
        // unknown option from leaving a message: it is skipped here.
        Tcl_Obj *infoObj = Tk_GetOptionInfo(nullptr, (char *) itemPtr,
                itemPtr->optionTable, objv[i], tkwin);
        if (infoObj == nullptr) {
            continue;
        }
        // The description is held while its first element is in use, since Tcl_ListObjIndex gives
        // no reference to the element. The matching decrement comes after the comparison.
        Tcl_IncrRefCount(infoObj);
        Tcl_Obj *nameObj = nullptr;
        Tcl_ListObjIndex(nullptr, infoObj, 0, &nameObj);
        if (nameObj != nullptr
                && strcmp(Tcl_GetString(nameObj), "-parent") == 0) {
            // The loop goes on after a hit so that the last one wins: "-parent g1 -parent g2"
            // gives g2.
            valueObj = objv[i + 1];
        }
        Tcl_DecrRefCount(infoObj);
    }
    return valueObj;
}

// Refuses a -parent that would fail for any of the items, before any of
// them moves: a group that does not exist, or one inside an item.
int CheckParentForAll(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const std::vector<int> &ids, int objc, Tcl_Obj *const objv[])
{
    Tcl_Obj *parentObj = nullptr;
    for (int id : ids) {
        PathItem *itemPtr = ItemById(canvasPtr, id);
        // The first match that still exists and is not the root stands for all of them: its option
        // table decides whether the words name -parent. Id 0 is the root.
        if (id != 0 && itemPtr != nullptr) {
            parentObj = ParentValue(itemPtr, canvasPtr->window, objc, objv);
            break;
        }
    }
    if (parentObj == nullptr) {
        return TCL_OK;
    }
    PathItem *groupPtr = nullptr;
    if (VexaCanvasFindGroup(interp, canvasPtr, parentObj, &groupPtr)
            != TCL_OK) {
        return TCL_ERROR;
    }
    // The lookup can succeed without giving a group, and then there is no chain of ancestors to
    // compare with.
    if (groupPtr == nullptr) {
        return TCL_OK;
    }
    for (int id : ids) {
        if (id == 0) {
            continue;
        }
        // Walks from the new parent up to the root and looks for the item itself. For matches 3
        // and 7 and a new parent 9 that lies in 7, item 3 passes, but the walk for 7 goes 9, 7 and
        // meets it, so the command is refused with neither item moved.
        for (PathItem *p = groupPtr; p != nullptr; p = p->parentPtr) {
            if (p->id == id) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                        "can't make item %d a child of itself or of one of "
                        "its descendants", id));
                return TCL_ERROR;
            }
        }
    }
    return TCL_OK;
}

// Configures every match. The matches are resolved first: -parent relinks
// items, and a walk of the live tree would meet them again at the end of
// their new group.
int ItemConfigureCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[])
{
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId ?option value ...?");
        return TCL_ERROR;
    }
    std::vector<int> ids;
    if (CollectIds(canvasPtr, objv[2], ids) != TCL_OK) {
        return TCL_ERROR;
    }
    // With no option words, or with one, this is a query: it answers for the first match only and
    // changes nothing. No match gives an empty result, not an error.
    if (objc <= 4) {
        PathItem *itemPtr = ids.empty() ? nullptr : ItemById(canvasPtr, ids[0]);
        if (itemPtr == nullptr) {
            return TCL_OK;
        }
        return VexaOptionInfoResult(interp, (char *) itemPtr,
                itemPtr->optionTable, (objc == 4) ? objv[3] : nullptr,
                canvasPtr->window);
    }
    // The check looks ahead for a whole batch, so that a refusal at the third item does not come
    // after two have moved. With a single match there is no half-moved batch to prevent.
    if (ids.size() > 1
            && CheckParentForAll(canvasPtr, interp, ids, objc - 3, objv + 3)
            != TCL_OK) {
        return TCL_ERROR;
    }
    for (int id : ids) {
        // Configuring an earlier match can have removed this one, so the id is resolved again on
        // each round.
        PathItem *itemPtr = ItemById(canvasPtr, id);
        if (itemPtr == nullptr) {
            continue;
        }
        VexaItemEdit edit(canvasPtr, itemPtr, VEXA_CHANGE_OPTIONS);
        int code = itemPtr->typePtr->configProc(interp, canvasPtr, itemPtr,
                objc - 3, objv + 3, 1);
        // Committed by hand rather than left to the destructor, so that the flag test below also
        // sees what finishing the change brought about. An error from configProc does not skip
        // this step.
        edit.Commit();
        // Once the canvas is destroyed no further item may be looked up. The record can still be
        // read at this point because CanvasWidgetCmd holds it for the whole call.
        if (canvasPtr->flags & CANVAS_DESTROYED) {
            return code;
        }
        // The first failure ends the batch; the matches configured before it keep their new
        // values.
        if (code != TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

int CoordsCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 3, INT_MAX,
            "tagOrId ?x y x y ...?") != TCL_OK) {
        return TCL_ERROR;
    }
    // Only the first match is read or changed, even when the tag names several items.
    PathItem *itemPtr = search.First();
    if (itemPtr == nullptr) {
        return TCL_OK;
    }
    PathItemCoordProc *coordProc = itemPtr->typePtr->coordProc;
    if (coordProc == nullptr) {
        return TCL_OK;
    }
    // A query makes no change, so it runs without a VexaItemEdit; a zero count tells coordProc to
    // report the coordinates instead of setting them.
    if (objc == 3) {
        return coordProc(interp, canvasPtr, itemPtr, 0, nullptr);
    }
    // Declared after the search, so it is destroyed before it: the change is finished while the
    // search still exists. It also has to be built before coordProc runs, while the item still has
    // its old place.
    VexaItemEdit edit(canvasPtr, itemPtr, VEXA_CHANGE_SCRIPTS);
    return coordProc(interp, canvasPtr, itemPtr, objc - 3, objv + 3);
}

// Moves every match exactly once; a group carries its children along.
int MoveCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId xAmount yAmount");
        return TCL_ERROR;
    }
    double dx, dy;
    // Both amounts are parsed before the search, so a bad number leaves every item where it was.
    // They are read as canvas coordinates, not as plain doubles.
    if (Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[3], &dx) != TCL_OK
            || Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[4], &dy)
            != TCL_OK) {
        return TCL_ERROR;
    }
    return ForOutermostMatches(canvasPtr, objv[2], [&](PathItem *itemPtr) {
        // Lives for one item only: built while the item is still at its old place and destroyed
        // after the translation, so each moved item gets its own bracket.
        VexaItemEdit edit(canvasPtr, itemPtr);
        itemPtr->typePtr->translateProc(canvasPtr, itemPtr, dx, dy);
    });
}

int ScaleCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc != 7) {
        Tcl_WrongNumArgs(interp, 2, objv,
                "tagOrId xOrigin yOrigin xScale yScale");
        return TCL_ERROR;
    }
    double xOrigin, yOrigin, xScale, yScale;
    // The origin is read as canvas coordinates, while the two factors are plain numbers.
    if (Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[3], &xOrigin)
            != TCL_OK
            || Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[4],
            &yOrigin) != TCL_OK
            || Tcl_GetDoubleFromObj(interp, objv[5], &xScale) != TCL_OK
            || Tcl_GetDoubleFromObj(interp, objv[6], &yScale) != TCL_OK) {
        return TCL_ERROR;
    }
    // A zero factor would put every coordinate of that axis on the origin, and no later scale
    // could spread them again. Negative factors are let through and mirror the items.
    if (xScale == 0.0 || yScale == 0.0) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "scale factor cannot be zero", -1));
        Tcl_SetErrorCode(interp, "TK", "CANVAS", "BAD_SCALE", (char *) nullptr);
        return TCL_ERROR;
    }
    return ForOutermostMatches(canvasPtr, objv[2], [&](PathItem *itemPtr) {
        VexaItemEdit edit(canvasPtr, itemPtr);
        itemPtr->typePtr->scaleProc(canvasPtr, itemPtr, xOrigin, yOrigin,
                xScale, yScale);
    });
}

// Moves the matches so that the first one's box starts at (x, y); an empty
// x or y leaves that axis alone.
int MovetoCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId x y");
        return TCL_ERROR;
    }
    double target[2] = {0.0, 0.0};
    bool given[2];
    for (int i = 0; i < 2; i++) {
        // An empty word marks an axis to leave alone, so it must not reach the coordinate parser,
        // which is only asked about words that are given.
        given[i] = Tcl_GetString(objv[3 + i])[0] != '\0';
        if (given[i] && Vexa_CanvasGetCoordFromObj(interp, canvasPtr,
                objv[3 + i], &target[i]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    PathItem *firstPtr;
    {
        // The inner block ends this search before ForOutermostMatches makes its own. The item
        // pointer stays usable because nothing is deleted in between.
        Search search;
        if (search.Scan(canvasPtr, objv[2]) != TCL_OK) {
            return TCL_ERROR;
        }
        firstPtr = search.First();
    }
    if (firstPtr == nullptr) {
        return TCL_OK;
    }
    // The box stored in a group can be out of date, so it is computed from the children first; the
    // offsets below are taken from it.
    if (firstPtr->typePtr->typeFlags & VX_TYPE_CONTAINER) {
        VexaCanvasGroupBbox(canvasPtr, firstPtr, &firstPtr->x1, &firstPtr->y1,
                &firstPtr->x2, &firstPtr->y2);
    }
    // One offset serves all the matches, so they keep their distances from each other. If the
    // first box starts at x1 = 30 and the target x is 100, everything moves by 70; with an empty x
    // it moves by 0.
    double dx = given[0] ? target[0] - firstPtr->x1 : 0.0;
    double dy = given[1] ? target[1] - firstPtr->y1 : 0.0;
    return ForOutermostMatches(canvasPtr, objv[2], [&](PathItem *itemPtr) {
        VexaItemEdit edit(canvasPtr, itemPtr);
        itemPtr->typePtr->translateProc(canvasPtr, itemPtr, dx, dy);
    });
}

int BboxCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId ?tagOrId ...?");
        return TCL_ERROR;
    }
    // Tells "no box yet" apart from a box at 0 0, so the first box found is copied rather than
    // merged with the zeros.
    int gotAny = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int i = 2; i < objc; i++) {
        Search search;
        if (search.Scan(canvasPtr, objv[i]) != TCL_OK) {
            return TCL_ERROR;
        }
        for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
                itemPtr = search.Next()) {
            // A group's box is its children's, none once they are gone
            // (delete all leaves the root with the box it last had).
            if (itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER) {
                VexaCanvasGroupBbox(canvasPtr, itemPtr, &itemPtr->x1,
                        &itemPtr->y1, &itemPtr->x2, &itemPtr->y2);
            }
            // Empty boxes are left out, since their corners would stretch the union without
            // covering anything.
            if (itemPtr->x1 >= itemPtr->x2 || itemPtr->y1 >= itemPtr->y2) {
                continue;
            }
            if (!gotAny) {
                x1 = itemPtr->x1; y1 = itemPtr->y1;
                x2 = itemPtr->x2; y2 = itemPtr->y2;
                gotAny = 1;
            } else {
                // The union grows by minimum and maximum: 10 10 20 20 and 5 15 30 18 together give
                // 5 10 30 20. An item matched by several arguments is merged again without effect.
                if (itemPtr->x1 < x1) x1 = itemPtr->x1;
                if (itemPtr->y1 < y1) y1 = itemPtr->y1;
                if (itemPtr->x2 > x2) x2 = itemPtr->x2;
                if (itemPtr->y2 > y2) y2 = itemPtr->y2;
            }
        }
    }
    // When no match has a box the result stays empty, so a script can tell this from a box of zero
    // size.
    if (gotAny) {
        Tcl_Obj *values[4] = {Tcl_NewIntObj(x1), Tcl_NewIntObj(y1),
            Tcl_NewIntObj(x2), Tcl_NewIntObj(y2)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(4, values));
    }
    return TCL_OK;
}

int DistanceCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId x y");
        return TCL_ERROR;
    }
    double point[2];
    // The point is read as two plain numbers, without the canvas coordinate parser that move uses.
    if (Tcl_GetDoubleFromObj(interp, objv[3], &point[0]) != TCL_OK
            || Tcl_GetDoubleFromObj(interp, objv[4], &point[1]) != TCL_OK) {
        return TCL_ERROR;
    }
    Search search;
    if (search.Scan(canvasPtr, objv[2]) != TCL_OK) {
        return TCL_ERROR;
    }
    PathItem *itemPtr = search.First();
    // A distance has no neutral value to stand for "no item", so a tag without a match is an error
    // here, unlike in coords or bbox.
    if (itemPtr == nullptr) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "tag \"%s\" doesn't match any items", Tcl_GetString(objv[2])));
        return TCL_ERROR;
    }
    double dist = itemPtr->typePtr->pointProc(canvasPtr, itemPtr, point);
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(dist));
    return TCL_OK;
}

// Removes every occurrence of a tag.
int DtagCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc != 3 && objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId ?tagToDelete?");
        return TCL_ERROR;
    }
    // With three words the tagOrId itself is the tag to remove. Turning it into a Tk_Uid lets the
    // loop below compare pointers, because equal strings share one uid.
    Tk_Uid tag = Tk_GetUid(Tcl_GetString(objv[objc == 4 ? 3 : 2]));
    Search search;
    if (search.Scan(canvasPtr, objv[2]) != TCL_OK) {
        return TCL_ERROR;
    }
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        ItemTagList *listPtr = itemPtr->pathTagsPtr;
        // The root keeps exactly its tag "root".
        if (listPtr == nullptr || itemPtr->id == 0) {
            continue;
        }
        // Counting down means that a removal only disturbs slots already visited, so no tag is
        // passed over even when the same tag fills neighbouring slots.
        for (int i = listPtr->count - 1; i >= 0; i--) {
            if (listPtr->uids[i] == tag) {
                VexaRemoveTagAt(listPtr, i);
                // The item's list and the canvas's tag index describe the same tags, so each
                // removal is made in both.
                VexaTagIndexRemove(canvasPtr, itemPtr, tag);
            }
        }
    }
    return TCL_OK;
}

int GettagsCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 3, 3,
            "tagOrId") != TCL_OK) {
        return TCL_ERROR;
    }
    PathItem *itemPtr = search.First();
    // Only the first match is asked. Without a tag list the result stays empty, which a script
    // reads just like an empty list.
    if (itemPtr != nullptr && itemPtr->pathTagsPtr != nullptr) {
        Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
        for (int i = 0; i < itemPtr->pathTagsPtr->count; i++) {
            Tcl_ListObjAppendElement(nullptr, listObj,
                    Tcl_NewStringObj(itemPtr->pathTagsPtr->uids[i], -1));
        }
        Tcl_SetObjResult(interp, listObj);
    }
    return TCL_OK;
}

int TypeCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 3, 3,
            "tag") != TCL_OK) {
        return TCL_ERROR;
    }
    PathItem *itemPtr = search.First();
    if (itemPtr != nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(itemPtr->typePtr->name, -1));
    }
    return TCL_OK;
}

int TypesCmd(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 2, objv, "");
        return TCL_ERROR;
    }
    Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
    PathItemType *headPtr = Vexa_GetItemTypes();
    // The links are followed under the list's mutex, because the type list is shared by the
    // threads of the process. Every path from here reaches the unlock.
    Tcl_MutexLock(&typeListMutex);
    for (PathItemType *typePtr = headPtr; typePtr != nullptr;
            typePtr = typePtr->nextPtr) {
        Tcl_ListObjAppendElement(nullptr, listObj,
                Tcl_NewStringObj(typePtr->name, -1));
    }
    Tcl_MutexUnlock(&typeListMutex);
    Tcl_SetObjResult(interp, listObj);
    return TCL_OK;
}

// dchars, insert, rchars and imove edit text or points in one narrow
// change: unless every step of the edit damaged exactly what it changed
// (TK_ITEM_DONT_REDRAW), both boxes are redrawn.
template <typename Edit>
void EditItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr, Edit edit)
{
    // Covers the whole edit: built before the first step and destroyed after the last, so a
    // replacement made of a deletion and an insertion counts as one change.
    VexaItemEdit change(canvasPtr, itemPtr, VEXA_CHANGE_NARROW);
    // The edit receives a function and passes each of its steps through it, so that every type
    // proc runs inside change.Step and is judged separately. A proc called outside a step would
    // escape that.
    edit([&](auto step) { change.Step(step); });
}

int DcharsCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 4, 5,
            "tagOrId first ?last?") != TCL_OK) {
        return TCL_ERROR;
    }
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        PathItemType *typePtr = itemPtr->typePtr;
        // Both procs are needed: one turns the words into positions, the other deletes. Matches of
        // other types are passed over, so a tag may mix text with items that cannot be edited.
        if (typePtr->indexProc == nullptr || typePtr->dCharsProc == nullptr) {
            continue;
        }
        int first, last;
        // The index words are resolved anew for each item, because a word such as "end" means
        // another position in each. An index that fails ends the command, and the matches edited
        // before it stay edited.
        if (typePtr->indexProc(interp, canvasPtr, itemPtr, objv[3], &first)
                != TCL_OK) {
            return TCL_ERROR;
        }
        // Without a last index the range is the single element at first.
        last = first;
        if (objc == 5 && typePtr->indexProc(interp, canvasPtr, itemPtr,
                objv[4], &last) != TCL_OK) {
            return TCL_ERROR;
        }
        EditItem(canvasPtr, itemPtr, [&](auto step) {
            step([&] { typePtr->dCharsProc(canvasPtr, itemPtr, first, last); });
        });
    }
    return TCL_OK;
}

int InsertCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 5, 5,
            "tagOrId beforeThis string") != TCL_OK) {
        return TCL_ERROR;
    }
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        PathItemType *typePtr = itemPtr->typePtr;
        if (typePtr->indexProc == nullptr || typePtr->insertProc == nullptr) {
            continue;
        }
        int index;
        if (typePtr->indexProc(interp, canvasPtr, itemPtr, objv[3], &index)
                != TCL_OK) {
            return TCL_ERROR;
        }
        EditItem(canvasPtr, itemPtr, [&](auto step) {
            step([&] { typePtr->insertProc(canvasPtr, itemPtr, index, objv[4]); });
        });
    }
    return TCL_OK;
}

// Replaces the characters (or coordinates) from first to last of every
// editable match with a string (or coordinates).
int RcharsCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 6, 6,
            "tagOrId first last string") != TCL_OK) {
        return TCL_ERROR;
    }
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        PathItemType *typePtr = itemPtr->typePtr;
        // All three procs must be there before anything is deleted, or an item could lose its
        // characters without getting the replacement.
        if (typePtr->indexProc == nullptr || typePtr->dCharsProc == nullptr
                || typePtr->insertProc == nullptr) {
            continue;
        }
        int first, last;
        // Both indexes are resolved before the deletion, while they still refer to the old
        // contents.
        if (typePtr->indexProc(interp, canvasPtr, itemPtr, objv[3], &first)
                != TCL_OK
                || typePtr->indexProc(interp, canvasPtr, itemPtr, objv[4],
                    &last) != TCL_OK) {
            return TCL_ERROR;
        }
        EditItem(canvasPtr, itemPtr, [&](auto step) {
            step([&] { typePtr->dCharsProc(canvasPtr, itemPtr, first, last); });
            // The new text goes in at first, where the deleted range began. Replacing 1 to 3 of
            // "hello" with "XY" leaves "ho" after the first step and "hXYo" after this one.
            step([&] { typePtr->insertProc(canvasPtr, itemPtr, first, objv[5]); });
        });
    }
    return TCL_OK;
}

// Moves one point (a coordinate index) of every match whose type has
// movable points to (x, y).
int ImoveCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc != 6) {
        Tcl_WrongNumArgs(interp, 2, objv, "tagOrId index x y");
        return TCL_ERROR;
    }
    double ignored;
    // The values are thrown away; parsing them only proves that they are coordinates. Since each
    // point is deleted before its replacement goes in, a bad word found later would cost the item
    // that point.
    if (Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[4], &ignored)
            != TCL_OK
            || Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[5], &ignored)
            != TCL_OK) {
        return TCL_ERROR;
    }
    Search search;
    if (search.Scan(canvasPtr, objv[2]) != TCL_OK) {
        return TCL_ERROR;
    }
    // The two words become one list, the form in which insertProc takes a point. One object serves
    // all the matches, and the reference taken here keeps it alive until the loop is done.
    Tcl_Obj *pointObj = Tcl_NewListObj(2, objv + 4);
    Tcl_IncrRefCount(pointObj);
    int code = TCL_OK;
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        PathItemType *typePtr = itemPtr->typePtr;
        // The flag sits among the bits of the type's alwaysRedraw field. Text types can have all
        // three procs as well, so the procs alone do not show that an item has points to move.
        if (!(typePtr->alwaysRedraw & TK_MOVABLE_POINTS)
                || typePtr->indexProc == nullptr
                || typePtr->dCharsProc == nullptr
                || typePtr->insertProc == nullptr) {
            continue;
        }
        int index;
        if (typePtr->indexProc(interp, canvasPtr, itemPtr, objv[3], &index)
                != TCL_OK) {
            code = TCL_ERROR;
            // Leaves the loop instead of returning, so that the reference to the point list is
            // still released.
            break;
        }
        EditItem(canvasPtr, itemPtr, [&](auto step) {
            // Deletes the point at the index and then puts the new one at the same index. For 0 0
            // 10 0 20 0, index 2 and new point 10 5, the list becomes 0 0 20 0 and then 0 0 10 5
            // 20 0.
            step([&] { typePtr->dCharsProc(canvasPtr, itemPtr, index, index); });
            step([&] { typePtr->insertProc(canvasPtr, itemPtr, index, pointObj); });
        });
    }
    Tcl_DecrRefCount(pointObj);
    return code;
}

int IcursorCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 4, 4,
            "tagOrId index") != TCL_OK) {
        return TCL_ERROR;
    }
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        PathItemType *typePtr = itemPtr->typePtr;
        if (typePtr->indexProc == nullptr || typePtr->icursorProc == nullptr) {
            return TCL_OK;
        }
        int index;
        if (typePtr->indexProc(interp, canvasPtr, itemPtr, objv[3], &index)
                != TCL_OK) {
            return TCL_ERROR;
        }
        typePtr->icursorProc(canvasPtr, itemPtr, index);
        // A new cursor position can only be seen in the item that has the focus, and only while
        // the cursor is in its visible phase, so other cases need no redraw.
        if (itemPtr == canvasPtr->textInfo.focusItemPtr
                && canvasPtr->textInfo.cursorOn) {
            EventuallyRedrawItem(canvasPtr, itemPtr);
        }
    }
    return TCL_OK;
}

int IndexCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    Search search;
    if (search.Start(canvasPtr, interp, objc, objv, 4, 4,
            "tagOrId string") != TCL_OK) {
        return TCL_ERROR;
    }
    for (PathItem *itemPtr = search.First(); itemPtr != nullptr;
            itemPtr = search.Next()) {
        // The first match that can be indexed gives the answer, and later ones are not asked. If
        // its indexProc rejects the word, the command fails rather than trying the next match.
        if (itemPtr->typePtr->indexProc != nullptr) {
            int index;
            if (itemPtr->typePtr->indexProc(interp, canvasPtr, itemPtr,
                    objv[3], &index) != TCL_OK) {
                return TCL_ERROR;
            }
            Tcl_SetObjResult(interp, Tcl_NewIntObj(index));
            return TCL_OK;
        }
    }
    Tcl_SetObjResult(interp, Tcl_ObjPrintf(
            "can't find an indexable item \"%s\"", Tcl_GetString(objv[2])));
    Tcl_SetErrorCode(interp, "TK", "CANVAS", "INDEXABLE_ITEM", (char *) nullptr);
    return TCL_ERROR;
}

int Dispatch(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int index,
        int objc, Tcl_Obj *const objv[])
{
    // The index comes from the lookup in canvasSubcommands and is therefore in range. The switch
    // has no default: a new constant without a case would drop through to the last return and
    // succeed without doing anything.
    switch ((CanvasSubcommand) index) {
    case CANV_ADDTAG: {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 2, objv,
                    "tag searchCommand ?arg arg ...?");
            return TCL_ERROR;
        }
        Search search;
        // Word 2 is the tag to add and the search words start at 3. The find case passes a null
        // tag and starts at 2.
        return FindItems(interp, canvasPtr, objc, objv, objv[2], 3,
                search.Ptr());
    }
    case CANV_FIND: {
        if (objc < 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "searchCommand ?arg arg ...?");
            return TCL_ERROR;
        }
        Search search;
        return FindItems(interp, canvasPtr, objc, objv, nullptr, 2,
                search.Ptr());
    }
    case CANV_ANCESTORS: case CANV_CHILDREN: case CANV_DEPTH:
    case CANV_FIRSTCHILD: case CANV_LASTCHILD: case CANV_NEXTSIBLING:
    case CANV_PREVSIBLING: case CANV_PARENT: case CANV_RAISE:
    case CANV_LOWER: case CANV_DEBUGTREE:
        // The name is passed from the table and not from objv[1], so an abbreviation such as
        // "firstc" arrives as "firstchild" and the receiver can compare full names.
        return CanvasTreeSubcommand(canvasPtr, interp,
                canvasSubcommands[index], objc, objv);
    case CANV_CANVASX: case CANV_CANVASY: case CANV_SCAN:
    case CANV_XVIEW: case CANV_YVIEW:
        return CanvasViewSubcommand(canvasPtr, interp,
                canvasSubcommands[index], objc, objv);
    case CANV_BBOX:
        return BboxCmd(canvasPtr, interp, objc, objv);
    case CANV_BIND:
        return CanvasBindCmd(canvasPtr, interp, objc, objv);
    case CANV_FOCUS:
        return CanvasFocusCmd(canvasPtr, interp, objc, objv);
    case CANV_SELECT:
        return CanvasSelectCmd(canvasPtr, interp, objc, objv);
    case CANV_GRADIENT:
        // The name counter and the table belong to the canvas record, so gradients are kept per
        // canvas. The style case does the same and is given the gradient table as well.
        return VexaGradientCommand(interp, canvasPtr->window, 2, objc, objv,
                "gradient", &canvasPtr->gradientNameCounter,
                &canvasPtr->gradientTable);
    case CANV_STYLE:
        return VexaStyleCommand(interp, canvasPtr->window, 2, objc, objv,
                "style", &canvasPtr->styleNameCounter,
                &canvasPtr->styleTable, &canvasPtr->gradientTable);
    case CANV_POSTSCRIPT:
        return TkCanvPostscriptCmd(canvasPtr, interp, objc, objv);
    case CANV_EXPORT:
        return VexaCanvasExportCmd(canvasPtr, interp, objc, objv);
    case CANV_IMPORT:
        return VexaCanvasImportCmd(canvasPtr, interp, objc, objv);
    case CANV_CGET: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "option");
            return TCL_ERROR;
        }
        return VexaOptionValueResult(interp, (char *) canvasPtr,
                canvasPtr->optionTable, objv[2], canvasPtr->window);
    }
    case CANV_CONFIGURE: {
        // Without a value this is a query, of all options or of the one named; nothing is
        // configured.
        if (objc <= 3) {
            return VexaOptionInfoResult(interp, (char *) canvasPtr,
                    canvasPtr->optionTable, (objc == 3) ? objv[2] : nullptr,
                    canvasPtr->window);
        }
        // Looks at the option names only, which are every second word. It runs through all of them
        // first, so a refused class option leaves the other options of the same command unapplied.
        for (int i = 2; i < objc; i += 2) {
            if (VexaIsClassOption(Tcl_GetString(objv[i]))) {
                // As Tk's frames answer.
                Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                        "can't modify %s option after widget is created",
                        Tcl_GetString(objv[i])));
                Tcl_SetErrorCode(interp, "TK", "CANVAS", "IMMUTABLE",
                        (char *) nullptr);
                return TCL_ERROR;
            }
        }
        return ConfigureCanvas(interp, canvasPtr, objc - 2, objv + 2);
    }
    case CANV_ITEMCGET: {
        Search search;
        if (search.Start(canvasPtr, interp, objc, objv, 4, 4,
                "tagOrId option") != TCL_OK) {
            return TCL_ERROR;
        }
        PathItem *itemPtr = search.First();
        // No match gives an empty result, as in an itemconfigure query; the option name is not
        // checked in that case.
        if (itemPtr == nullptr) {
            return TCL_OK;
        }
        return VexaOptionValueResult(canvasPtr->interp, (char *) itemPtr,
                itemPtr->optionTable, objv[3], canvasPtr->window);
    }
    case CANV_ITEMCONFIGURE:
        return ItemConfigureCmd(canvasPtr, interp, objc, objv);
    case CANV_COORDS:
        return CoordsCmd(canvasPtr, interp, objc, objv);
    case CANV_CREATE:
        return CreateCmd(canvasPtr, interp, objc, objv);
    case CANV_DCHARS:
        return DcharsCmd(canvasPtr, interp, objc, objv);
    case CANV_DELETE:
        return DeleteCmd(canvasPtr, interp, objc, objv);
    case CANV_DISTANCE:
        return DistanceCmd(canvasPtr, interp, objc, objv);
    case CANV_DTAG:
        return DtagCmd(canvasPtr, interp, objc, objv);
    case CANV_GETTAGS:
        return GettagsCmd(canvasPtr, interp, objc, objv);
    case CANV_ICURSOR:
        return IcursorCmd(canvasPtr, interp, objc, objv);
    case CANV_INDEX:
        return IndexCmd(canvasPtr, interp, objc, objv);
    case CANV_IMOVE:
        return ImoveCmd(canvasPtr, interp, objc, objv);
    case CANV_INSERT:
        return InsertCmd(canvasPtr, interp, objc, objv);
    case CANV_MOVETO:
        return MovetoCmd(canvasPtr, interp, objc, objv);
    case CANV_RCHARS:
        return RcharsCmd(canvasPtr, interp, objc, objv);
    case CANV_MOVE:
        return MoveCmd(canvasPtr, interp, objc, objv);
    case CANV_SCALE:
        return ScaleCmd(canvasPtr, interp, objc, objv);
    case CANV_TYPE:
        return TypeCmd(canvasPtr, interp, objc, objv);
    case CANV_TYPES:
        return TypesCmd(interp, objc, objv);
    }
    return TCL_OK;
}

} // namespace

// The canvas's widget command; the record is held for the whole call.
int CanvasWidgetCmd(ClientData clientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg arg ...?");
        return TCL_ERROR;
    }
    int index;
    // With flags 0 Tcl accepts unique abbreviations: "del" means delete, "de" is ambiguous with
    // depth and debugtree, and "move" is an exact match although moveto begins with it. A failed
    // lookup leaves the message that lists the choices.
    if (Tcl_GetIndexFromObj(interp, objv[1], canvasSubcommands, "option", 0,
            &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // A subcommand can run scripts that destroy the widget. The hold keeps the record's memory
    // until the matching release, so handlers can still test its flags after such a call.
    Tcl_Preserve((ClientData) canvasPtr);
    int code;
    // The caller is Tcl's C code, through which no C++ exception may pass. Catching here also
    // makes sure that the release below is reached; the collecting of ids, for one, can throw when
    // a vector grows.
    try {
        code = Dispatch(canvasPtr, interp, index, objc, objv);
    } catch (...) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("out of memory", -1));
        code = TCL_ERROR;
    }
    // The record may be freed by this call, so nothing after it touches canvasPtr and the return
    // code is kept in a local variable.
    Tcl_Release((ClientData) canvasPtr);
    return code;
}
