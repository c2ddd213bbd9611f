// Tag searches: classification and compilation of tagOrId arguments, the
// walk over the item tree, evaluation of tag expressions, the unique-tag
// index, and the search commands of "find" and "addtag".
#include "vxTagSearch.h"
#include "vxSat.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

// A stale tree-order array is rebuilt only on the third stale use, so
// scripts that alternate restacks and walks cost no more than plain walks.
static const int kStaleSearchesBeforeRebuild = 3;

static int HasTag(PathItem *itemPtr, Tk_Uid uid)
{
    ItemTagList *listPtr = itemPtr->pathTagsPtr;
    if (listPtr == nullptr) {
        return 0;
    }
    for (int i = 0; i < listPtr->count; i++) {
        if (listPtr->uids[i] == uid) {
            return 1;
        }
    }
    return 0;
}

static int IsHidden(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    return VexaItemEffectiveState(canvasPtr, itemPtr) == TK_STATE_HIDDEN;
}

extern "C" {

// ---------------------------------------------------------------------------
// The tree-order array: the area and closest searches visit every item, and
// reading the items from an array instead of chasing their links lets the
// processor fetch many of them at once.

struct VexaTreeOrder {
    PathItem **items;
    int count;
    int space;
    unsigned long epoch;
    int valid;
    int staleUses;
};

void VexaTreeChanged(PathItem *itemPtr)
{
    if (itemPtr->canvas != nullptr) {
        itemPtr->canvas->treeVersion++;
    }
}

void VexaCanvasSearchFree(PathCanvasRecord *canvasPtr)
{
    VexaTreeOrder *orderPtr = canvasPtr->treeOrderPtr;
    if (orderPtr != nullptr) {
        if (orderPtr->items != nullptr) {
            vxFree(orderPtr->items);
        }
        vxFree(orderPtr);
        canvasPtr->treeOrderPtr = nullptr;
    }
}

// The canvas's items in tree order, or null when the caller should walk the
// tree itself (the array is stale and not yet worth rebuilding).
static VexaTreeOrder *TreeOrder(PathCanvasRecord *canvasPtr)
{
    if ((canvasPtr->flags & CANVAS_DESTROYED)
            || canvasPtr->rootItem == nullptr) {
        return nullptr;
    }
    VexaTreeOrder *orderPtr = canvasPtr->treeOrderPtr;
    unsigned long epoch = canvasPtr->treeVersion;
    if (orderPtr == nullptr) {
        orderPtr = (VexaTreeOrder *) vxAlloc(sizeof(VexaTreeOrder));
        memset(orderPtr, 0, sizeof(VexaTreeOrder));
        canvasPtr->treeOrderPtr = orderPtr;
    }
    if (orderPtr->valid && orderPtr->epoch == epoch) {
        return orderPtr;
    }
    orderPtr->valid = 0;
    if (++orderPtr->staleUses < kStaleSearchesBeforeRebuild) {
        return nullptr;
    }
    int n = 0;
    for (PathItem *itemPtr = canvasPtr->rootItem; itemPtr != nullptr;
            itemPtr = VexaTreeNext(itemPtr)) {
        if (n == orderPtr->space) {
            orderPtr->space = (n < 64) ? 64 : 2 * n;
            orderPtr->items = (PathItem **) vxRealloc(orderPtr->items,
                    orderPtr->space * sizeof(PathItem *));
        }
        orderPtr->items[n++] = itemPtr;
    }
    orderPtr->count = n;
    orderPtr->epoch = epoch;
    orderPtr->valid = 1;
    orderPtr->staleUses = 0;
    return orderPtr;
}

unsigned long VexaTreeEpoch(PathCanvasRecord *canvasPtr)
{
    return canvasPtr->treeVersion;
}

// Creating items one after another changes the tree each time, which would
// leave every walk to chase links until the array is rebuilt. An item that
// was just linked as the last one in tree order, by the only tree change
// since epochBefore, is appended to a current array instead.
void VexaTreeOrderAppended(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        unsigned long epochBefore)
{
    unsigned long epoch = canvasPtr->treeVersion;
    PathItem *rootPtr = canvasPtr->rootItem;
    if (epoch != epochBefore + 1 || rootPtr == nullptr || itemPtr == rootPtr
            || itemPtr->firstChildPtr != nullptr) {
        return;
    }
    // Linked right after the last item of a current array, the item is the
    // last in tree order: no walk up a tree that may be very deep.
    if (itemPtr->parentPtr == nullptr || itemPtr->nextPtr != nullptr) {
        return;
    }
    VexaTreeOrder *orderPtr = canvasPtr->treeOrderPtr;
    if (orderPtr == nullptr) {
        orderPtr = (VexaTreeOrder *) vxAlloc(sizeof(VexaTreeOrder));
        memset(orderPtr, 0, sizeof(VexaTreeOrder));
        canvasPtr->treeOrderPtr = orderPtr;
    }
    if (rootPtr->firstChildPtr == itemPtr) {
        // The only item besides the root: the array is known whatever it was.
        orderPtr->count = 0;
        if (orderPtr->space < 2) {
            orderPtr->space = 64;
            orderPtr->items = (PathItem **) vxRealloc(orderPtr->items,
                    orderPtr->space * sizeof(PathItem *));
        }
        orderPtr->items[orderPtr->count++] = rootPtr;
    } else if (!orderPtr->valid || orderPtr->epoch != epochBefore
            || orderPtr->count == 0 || orderPtr->items[orderPtr->count - 1]
                != VexaCanvasItemIteratorPrev(itemPtr)) {
        return;
    }
    if (orderPtr->count == orderPtr->space) {
        orderPtr->space *= 2;
        orderPtr->items = (PathItem **) vxRealloc(orderPtr->items,
                orderPtr->space * sizeof(PathItem *));
    }
    orderPtr->items[orderPtr->count++] = itemPtr;
    orderPtr->epoch = epoch;
    orderPtr->valid = 1;
    orderPtr->staleUses = 0;
}

// The items in tree order for a pass over all of them (redisplay), rebuilt
// at once when stale: such a pass walks the items more than once.
PathItem **VexaTreeOrderItems(PathCanvasRecord *canvasPtr, int *countPtr)
{
    VexaTreeOrder *orderPtr = canvasPtr->treeOrderPtr;
    if (orderPtr != nullptr && orderPtr->valid
            && orderPtr->epoch == canvasPtr->treeVersion) {
        *countPtr = orderPtr->count;
        return orderPtr->items;
    }
    if (orderPtr == nullptr) {
        TreeOrder(canvasPtr);   // allocates the array's record
    }
    if (canvasPtr->treeOrderPtr != nullptr) {
        canvasPtr->treeOrderPtr->staleUses = kStaleSearchesBeforeRebuild;
    }
    orderPtr = TreeOrder(canvasPtr);
    if (orderPtr == nullptr) {
        return nullptr;
    }
    *countPtr = orderPtr->count;
    return orderPtr->items;
}

// ---------------------------------------------------------------------------
// The unique-tag index. Each value packs the number of items carrying the
// tag (high half) with the id of the only one (low half), or kIdUnknown once
// a removal has left one item of several: the next lookup finds it.

static const uint64_t kIdUnknown = 0xffffffffu;

static inline uint64_t TagCount(uint64_t v) { return v >> 32; }
static inline uint64_t TagId(uint64_t v) { return v & 0xffffffffu; }
static inline uintptr_t TagValue(uint64_t count, uint64_t id)
{
    return (uintptr_t) ((count << 32) | id);
}

static inline bool Indexed(PathCanvasRecord *canvasPtr, Tk_Uid tag)
{
    // "current" moves with the pointer; it is never indexed.
    return tag != canvasPtr->currentUid;
}

void VexaTagIndexAdd(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        Tk_Uid tag)
{
    if (canvasPtr == nullptr || (canvasPtr->flags & TAG_INDEX_STALE)
            || !Indexed(canvasPtr, tag)) {
        return;
    }
    uintptr_t *valuePtr = VexaWordMapFind(&canvasPtr->tagIndex,
            (uintptr_t) tag);
    if (valuePtr == nullptr) {
        VexaWordMapPut(&canvasPtr->tagIndex, (uintptr_t) tag,
                TagValue(1, (uint64_t) itemPtr->id));
        return;
    }
    *valuePtr = TagValue(TagCount(*valuePtr) + 1, kIdUnknown);
}

void VexaTagIndexRemove(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        Tk_Uid tag)
{
    if (canvasPtr == nullptr || (canvasPtr->flags & TAG_INDEX_STALE)
            || !Indexed(canvasPtr, tag)) {
        return;
    }
    uintptr_t *valuePtr = VexaWordMapFind(&canvasPtr->tagIndex,
            (uintptr_t) tag);
    if (valuePtr == nullptr) {
        return;
    }
    uint64_t v = *valuePtr;
    uint64_t count = TagCount(v);
    if (count <= 1) {
        VexaWordMapRemove(&canvasPtr->tagIndex, (uintptr_t) tag);
        return;
    }
    uint64_t id = TagId(v);
    if (count > 2 || id == (uint64_t) itemPtr->id) {
        id = kIdUnknown;
    }
    *valuePtr = TagValue(count - 1, id);
}

void VexaTagIndexAddItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    ItemTagList *listPtr = itemPtr->pathTagsPtr;
    if (listPtr != nullptr) {
        for (int i = 0; i < listPtr->count; i++) {
            VexaTagIndexAdd(canvasPtr, itemPtr, listPtr->uids[i]);
        }
    }
}

void VexaTagIndexRemoveItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    ItemTagList *listPtr = itemPtr->pathTagsPtr;
    if (listPtr != nullptr) {
        for (int i = 0; i < listPtr->count; i++) {
            VexaTagIndexRemove(canvasPtr, itemPtr, listPtr->uids[i]);
        }
    }
}

void VexaTagIndexClear(PathCanvasRecord *canvasPtr)
{
    VexaWordMapClear(&canvasPtr->tagIndex);
    canvasPtr->flags &= ~TAG_INDEX_STALE;
}

void VexaTagIndexManyDeleted(PathCanvasRecord *canvasPtr, size_t count)
{
    // Telling the index of each costs about what building it again for
    // those left does, once they are fewer than the deleted.
    if ((canvasPtr->flags & TAG_INDEX_STALE) || count < 64
            || 2 * count <= canvasPtr->itemsById.count) {
        return;
    }
    VexaWordMapClear(&canvasPtr->tagIndex);
    canvasPtr->flags |= TAG_INDEX_STALE;
}

// Builds a dropped index again from every item's tags.
static void TagIndexCurrent(PathCanvasRecord *canvasPtr)
{
    if (!(canvasPtr->flags & TAG_INDEX_STALE)) {
        return;
    }
    canvasPtr->flags &= ~TAG_INDEX_STALE;
    for (ItemPass pass(canvasPtr, 2); pass.Item() != nullptr; pass.Advance()) {
        VexaTagIndexAddItem(canvasPtr, pass.Item());
    }
}

void VexaTagSnapshotTake(PathItem *itemPtr, VexaTagSnapshot *snapPtr)
{
    ItemTagList *listPtr = itemPtr->pathTagsPtr;
    int count = (listPtr != nullptr) ? listPtr->count : 0;
    snapPtr->count = count;
    snapPtr->uids = (count <= 8) ? snapPtr->fixed
            : (Tk_Uid *) vxAlloc(count * sizeof(Tk_Uid));
    if (count > 0) {
        memcpy(snapPtr->uids, listPtr->uids, count * sizeof(Tk_Uid));
    }
}

void VexaTagSnapshotApply(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        VexaTagSnapshot *snapPtr)
{
    ItemTagList *listPtr = itemPtr->pathTagsPtr;
    int count = (listPtr != nullptr) ? listPtr->count : 0;
    if (count != snapPtr->count || (count > 0 && memcmp(listPtr->uids,
            snapPtr->uids, count * sizeof(Tk_Uid)) != 0)) {
        for (int i = 0; i < snapPtr->count; i++) {
            VexaTagIndexRemove(canvasPtr, itemPtr, snapPtr->uids[i]);
        }
        VexaTagIndexAddItem(canvasPtr, itemPtr);
    }
    if (snapPtr->uids != snapPtr->fixed) {
        vxFree(snapPtr->uids);
    }
    snapPtr->uids = snapPtr->fixed;
    snapPtr->count = 0;
}

// Answers a plain-tag search from the index when it can: returns 1 with
// *itemPtrPtr set (null for "no item has the tag") when the tag has at most
// one item, 0 when the tree must be walked.
static int TagIndexLookup(PathCanvasRecord *canvasPtr, Tk_Uid uid,
        PathItem **itemPtrPtr)
{
    if (!Indexed(canvasPtr, uid) || canvasPtr->rootItem == nullptr) {
        return 0;
    }
    TagIndexCurrent(canvasPtr);
    *itemPtrPtr = nullptr;
    uintptr_t *valuePtr = VexaWordMapFind(&canvasPtr->tagIndex,
            (uintptr_t) uid);
    if (valuePtr == nullptr) {
        return 1;
    }
    uint64_t v = *valuePtr;
    if (TagCount(v) != 1) {
        return 0;
    }
    uint64_t id = TagId(v);
    if (id == kIdUnknown) {
        // One walk finds the item that is left; it is remembered.
        for (PathItem *itemPtr = canvasPtr->rootItem; itemPtr != nullptr;
                itemPtr = VexaTreeNext(itemPtr)) {
            if (HasTag(itemPtr, uid)) {
                *valuePtr = TagValue(1, (uint64_t) itemPtr->id);
                *itemPtrPtr = itemPtr;
                return 1;
            }
        }
        return 1;
    }
    *itemPtrPtr = VexaCanvasItemById(canvasPtr, (int) id);
    return 1;
}

// ---------------------------------------------------------------------------
// Classification and compilation.

static void ExprAppend(TagExpression *exprPtr, Tk_Uid uid)
{
    if (exprPtr->length >= exprPtr->allocated) {
        exprPtr->allocated += 15;
        exprPtr->uids = (Tk_Uid *) vxRealloc(exprPtr->uids,
                exprPtr->allocated * sizeof(Tk_Uid));
    }
    exprPtr->uids[exprPtr->length++] = uid;
}

// A scanning error, with the error code Tk's canvas gives the same fault.
static int ExprError(Tcl_Interp *interp, const char *message,
        const char *code)
{
    Tcl_AppendResult(interp, message, (char *) nullptr);
    Tcl_SetErrorCode(interp, "TK", "CANVAS", "SEARCH", code, (char *) nullptr);
    return TCL_ERROR;
}

// Parsing and evaluating recurse once per level of parentheses; deeper
// expressions are refused rather than left to overflow the C stack.
#define TAG_EXPR_MAX_DEPTH 1000

static int ScanExprLevel(Tcl_Interp *interp, TagSearchState *searchPtr,
        TagExpression *exprPtr, int depth);

int TagSearchScanExpr(Tcl_Interp *interp, TagSearchState *searchPtr,
        TagExpression *exprPtr)
{
    return ScanExprLevel(interp, searchPtr, exprPtr, 0);
}

// Compiles one level of parentheses from searchPtr->stringIndex on; depth
// levels enclose it.
static int ScanExprLevel(Tcl_Interp *interp, TagSearchState *searchPtr,
        TagExpression *exprPtr, int depth)
{
    StaticUids *uids = GetStaticUids();
    const char *string = searchPtr->string;
    int length = searchPtr->stringLength;
    int lookingForTag = 1;
    int negate = 0;
    int foundTag = 0;

    while (searchPtr->stringIndex < length) {
        char c = string[searchPtr->stringIndex++];
        if (lookingForTag) {
            switch (c) {
            case ' ': case '\t': case '\n': case '\r':
                break;
            case '!':
                if (negate) {
                    return ExprError(interp,
                            "Too many '!' in tag search expression",
                            "COMPLEXITY");
                }
                negate = 1;
                break;
            case '(':
                if (depth >= TAG_EXPR_MAX_DEPTH) {
                    return ExprError(interp, "Too many nested parentheses "
                            "in tag search expression", "COMPLEXITY");
                }
                ExprAppend(exprPtr,
                        negate ? uids->openNegParen : uids->openParen);
                negate = 0;
                if (ScanExprLevel(interp, searchPtr, exprPtr, depth + 1)
                        != TCL_OK) {
                    return TCL_ERROR;
                }
                lookingForTag = 0;
                foundTag = 1;
                break;
            case '"': {
                ExprAppend(exprPtr,
                        negate ? uids->negTagValue : uids->tagValue);
                negate = 0;
                char *out = searchPtr->rewriteBuffer;
                int foundEndQuote = 0;
                while (searchPtr->stringIndex < length) {
                    c = string[searchPtr->stringIndex++];
                    if (c == '\\') {
                        if (searchPtr->stringIndex >= length) {
                            break;
                        }
                        c = string[searchPtr->stringIndex++];
                    } else if (c == '"') {
                        foundEndQuote = 1;
                        break;
                    }
                    *out++ = c;
                }
                if (!foundEndQuote) {
                    return ExprError(interp,
                            "Missing endquote in tag search expression",
                            "ENDQUOTE");
                }
                if (out == searchPtr->rewriteBuffer) {
                    return ExprError(interp,
                            "Null quoted tag string in tag search expression",
                            "EMPTY");
                }
                *out = '\0';
                ExprAppend(exprPtr, Tk_GetUid(searchPtr->rewriteBuffer));
                lookingForTag = 0;
                foundTag = 1;
                break;
            }
            case '&': case '|': case '^': case ')':
                return ExprError(interp,
                        "Unexpected operator in tag search expression",
                        "UNEXPECTED");
            default: {
                ExprAppend(exprPtr,
                        negate ? uids->negTagValue : uids->tagValue);
                negate = 0;
                char *out = searchPtr->rewriteBuffer;
                *out++ = c;
                while (searchPtr->stringIndex < length) {
                    c = string[searchPtr->stringIndex];
                    if (c == '!' || c == '&' || c == '|' || c == '^'
                            || c == '(' || c == ')' || c == '"') {
                        break;
                    }
                    *out++ = c;
                    searchPtr->stringIndex++;
                }
                while (out > searchPtr->rewriteBuffer
                        && (out[-1] == ' ' || out[-1] == '\t'
                            || out[-1] == '\n' || out[-1] == '\r')) {
                    out--;
                }
                *out = '\0';
                ExprAppend(exprPtr, Tk_GetUid(searchPtr->rewriteBuffer));
                lookingForTag = 0;
                foundTag = 1;
                break;
            }
            }
        } else {
            switch (c) {
            case ' ': case '\t': case '\n': case '\r':
                break;
            case '&':
                if (searchPtr->stringIndex >= length
                        || string[searchPtr->stringIndex++] != '&') {
                    return ExprError(interp,
                            "Singleton '&' in tag search expression",
                            "INCOMPLETE_OP");
                }
                ExprAppend(exprPtr, uids->opAnd);
                lookingForTag = 1;
                break;
            case '|':
                if (searchPtr->stringIndex >= length
                        || string[searchPtr->stringIndex++] != '|') {
                    return ExprError(interp,
                            "Singleton '|' in tag search expression",
                            "INCOMPLETE_OP");
                }
                ExprAppend(exprPtr, uids->opOr);
                lookingForTag = 1;
                break;
            case '^':
                ExprAppend(exprPtr, uids->opXor);
                lookingForTag = 1;
                break;
            case ')':
                ExprAppend(exprPtr, uids->closeParen);
                goto levelDone;
            default:
                return ExprError(interp,
                        "Invalid boolean operator in tag search expression",
                        "BAD_OP");
            }
        }
    }
levelDone:
    if (foundTag && !lookingForTag) {
        return TCL_OK;
    }
    return ExprError(interp, "Missing tag in tag search expression",
            "NO_TAG");
}

int TagSearchScan(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        TagSearchState **searchPtrPtr)
{
    TagSearchState *searchPtr = *searchPtrPtr;
    if (searchPtr == nullptr) {
        searchPtr = (TagSearchState *) vxAlloc(sizeof(TagSearchState));
        memset(searchPtr, 0, sizeof(TagSearchState));
        searchPtr->rewriteBufferSize = 100;
        searchPtr->rewriteBuffer = (char *) vxAlloc(100);
        *searchPtrPtr = searchPtr;
    }
    if (searchPtr->expression == nullptr) {
        searchPtr->expression =
                (TagExpression *) vxAlloc(sizeof(TagExpression));
        memset(searchPtr->expression, 0, sizeof(TagExpression));
    }
    TagExpression *exprPtr = searchPtr->expression;
    exprPtr->uid = nullptr;
    exprPtr->length = 0;
    exprPtr->index = 0;

    int length;
    const char *tag = Tcl_GetStringFromObj(tagObj, &length);
    searchPtr->canvas = canvasPtr;
    searchPtr->searchOver = 0;
    searchPtr->type = SEARCH_TYPE_EMPTY;
    searchPtr->currentItem = nullptr;
    searchPtr->previousItem = nullptr;
    searchPtr->orderPtr = nullptr;
    searchPtr->string = tag;
    searchPtr->stringIndex = 0;
    searchPtr->stringLength = length;
    if (length >= searchPtr->rewriteBufferSize) {
        searchPtr->rewriteBufferSize = length + 100;
        vxFree(searchPtr->rewriteBuffer);
        searchPtr->rewriteBuffer = (char *) vxAlloc(
                searchPtr->rewriteBufferSize);
    }

    if (length > 0 && isdigit((unsigned char) tag[0])) {
        char *end;
        errno = 0;
        unsigned long id = strtoul(tag, &end, 0);
        if (end == tag + length) {
            searchPtr->type = SEARCH_TYPE_ID;
            // An id beyond the range of ids names no item (and not the root
            // by wrapping around).
            searchPtr->id = (errno == ERANGE || id > (unsigned long) INT_MAX)
                    ? -1 : (int) id;
            return TCL_OK;
        }
    }

    exprPtr->uid = Tk_GetUid(tag);
    if (length == 0) {
        return TCL_OK;
    }

    int isExpression = 0;
    for (int i = 0; i < length && !isExpression; i++) {
        char c = tag[i];
        if (c == '"') {
            for (i++; i < length; i++) {
                if (tag[i] == '\\') {
                    i++;
                } else if (tag[i] == '"') {
                    break;
                }
            }
        } else if ((c == '&' && tag[i + 1] == '&')
                || (c == '|' && tag[i + 1] == '|') || c == '^' || c == '!') {
            isExpression = 1;
        }
    }

    StaticUids *uids = GetStaticUids();
    if (isExpression) {
        searchPtr->type = SEARCH_TYPE_EXPR;
        searchPtr->stringIndex = 0;
        if (TagSearchScanExpr(canvasPtr->interp, searchPtr, exprPtr)
                != TCL_OK) {
            // Leave nothing that a later walk could act on.
            searchPtr->type = SEARCH_TYPE_EMPTY;
            searchPtr->searchOver = 1;
            return TCL_ERROR;
        }
    } else if (exprPtr->uid == uids->all) {
        searchPtr->type = SEARCH_TYPE_ALL;
    } else if (exprPtr->uid == uids->root) {
        searchPtr->type = SEARCH_TYPE_ROOT;
    } else {
        searchPtr->type = SEARCH_TYPE_TAG;
    }
    return TCL_OK;
}

void TagSearchExprDestroy(TagExpression *exprPtr)
{
    if (exprPtr != nullptr) {
        if (exprPtr->uids != nullptr) {
            vxFree(exprPtr->uids);
        }
        vxFree(exprPtr);
    }
}

void TagSearchDestroy(TagSearchState *searchPtr)
{
    if (searchPtr != nullptr) {
        TagSearchExprDestroy(searchPtr->expression);
        vxFree(searchPtr->rewriteBuffer);
        vxFree(searchPtr);
    }
}

// ---------------------------------------------------------------------------
// Evaluation.

// Left to right, without precedence: a false left side of "&&" (or a true
// one of "||") settles the whole level.
static int EvalExpr(const StaticUids *uids, TagExpression *exprPtr,
        PathItem *itemPtr)
{
    int lookingForTag = 1;
    int negate = 0;
    int result = 0;

    while (exprPtr->index < exprPtr->length) {
        Tk_Uid uid = exprPtr->uids[exprPtr->index++];
        if (lookingForTag) {
            if (uid == uids->tagValue) {
                result = HasTag(itemPtr, exprPtr->uids[exprPtr->index++]);
            } else if (uid == uids->negTagValue) {
                negate = !negate;
                result = HasTag(itemPtr, exprPtr->uids[exprPtr->index++]);
            } else if (uid == uids->openParen) {
                result = EvalExpr(uids, exprPtr, itemPtr);
            } else if (uid == uids->openNegParen) {
                negate = !negate;
                result = EvalExpr(uids, exprPtr, itemPtr);
            } else {
                Tcl_Panic("malformed tag search expression");
            }
            if (negate) {
                result = !result;
                negate = 0;
            }
            lookingForTag = 0;
        } else {
            if ((uid == uids->opAnd && !result)
                    || (uid == uids->opOr && result)) {
                int depth = 0;
                while (exprPtr->index < exprPtr->length) {
                    uid = exprPtr->uids[exprPtr->index++];
                    if (uid == uids->tagValue || uid == uids->negTagValue) {
                        exprPtr->index++;
                    } else if (uid == uids->openParen
                            || uid == uids->openNegParen) {
                        depth++;
                    } else if (uid == uids->closeParen) {
                        if (--depth < 0) {
                            break;
                        }
                    }
                }
                return result;
            } else if (uid == uids->opXor) {
                negate = result;
            } else if (uid == uids->closeParen) {
                return result;
            }
            lookingForTag = 1;
        }
    }
    return result;
}

int TagSearchEvalExpr(TagExpression *exprPtr, PathItem *itemPtr)
{
    return EvalExpr(GetStaticUids(), exprPtr, itemPtr);
}

// The search names the root alone: its id 0 or the word "root".
int TagSearchIsRootOnly(TagSearchState *searchPtr)
{
    return searchPtr->type == SEARCH_TYPE_ROOT
            || (searchPtr->type == SEARCH_TYPE_ID && searchPtr->id == 0);
}

// Whether one item satisfies the search, whatever its place in the tree.
// The root is matched only when named (its id or "root"): "all", tags and
// expressions stand for the items, as on Tk's canvas, which has no root.
int TagSearchMatches(TagSearchState *searchPtr, PathItem *itemPtr)
{
    if (itemPtr == searchPtr->canvas->rootItem) {
        return TagSearchIsRootOnly(searchPtr);
    }
    switch (searchPtr->type) {
    case SEARCH_TYPE_ID:
        return itemPtr->id == searchPtr->id;
    case SEARCH_TYPE_ALL:
        return 1;
    case SEARCH_TYPE_TAG:
        return HasTag(itemPtr, searchPtr->expression->uid);
    case SEARCH_TYPE_EXPR:
        searchPtr->expression->index = 0;
        return TagSearchEvalExpr(searchPtr->expression, itemPtr);
    default:
        return 0;
    }
}

// For move and scale: an item whose ancestor group also matches is reached
// through that group and must not be acted on a second time.
int VexaItemHasMatchedAncestor(TagSearchState *searchPtr, PathItem *itemPtr)
{
    if (searchPtr->type == SEARCH_TYPE_ALL) {
        return itemPtr->parentPtr != nullptr
                && itemPtr->parentPtr != searchPtr->canvas->rootItem;
    }
    for (PathItem *p = itemPtr->parentPtr; p != nullptr; p = p->parentPtr) {
        if (TagSearchMatches(searchPtr, p)) {
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Walking.

static PathItem *Found(TagSearchState *searchPtr, PathItem *itemPtr,
        PathItem *prevPtr)
{
    searchPtr->currentItem = itemPtr;
    searchPtr->previousItem = prevPtr;
    return itemPtr;
}

static PathItem *Exhausted(TagSearchState *searchPtr)
{
    searchPtr->searchOver = 1;
    return nullptr;
}

// Items lie scattered over the heap, so a walk over many of them mostly
// waits for memory, one item after the other. Asking for them some places
// ahead lets those waits overlap: the first lines of the record (header, box
// and what follows, which the caller's action on a match reads as well) of
// the item kPrefetchDistance places on, and, with tags, the tag list of the
// item half as far, whose record has arrived by then.
// (Always inlined: GCC takes a function of nothing but prefetches for one
// without effects and drops its calls.)
static const int kPrefetchDistance = 16;

__attribute__((always_inline)) static inline void PrefetchAhead(PathItem *const *items, int index, int n,
        bool tags)
{
    if (index + kPrefetchDistance < n) {
        const char *p = (const char *) items[index + kPrefetchDistance];
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 128);
        __builtin_prefetch(p + 192);
    }
    if (tags && index + kPrefetchDistance / 2 < n) {
        __builtin_prefetch(items[index + kPrefetchDistance / 2]->pathTagsPtr);
    }
}

// Walks on from itemPtr (whose predecessor is prevPtr) to the first match.
static inline int ItemMatches(TagSearchState *searchPtr,
        const StaticUids *uids, PathItem *itemPtr)
{
    TagExpression *exprPtr = searchPtr->expression;
    if (searchPtr->type == SEARCH_TYPE_TAG) {
        return HasTag(itemPtr, exprPtr->uid);
    }
    if (searchPtr->type == SEARCH_TYPE_ALL) {
        return 1;
    }
    exprPtr->index = 0;
    return EvalExpr(uids, exprPtr, itemPtr);
}

// Walks on from itemPtr (whose predecessor is prevPtr) to the first match.
static PathItem *WalkFrom(TagSearchState *searchPtr, PathItem *itemPtr,
        PathItem *prevPtr)
{
    const StaticUids *uids = (searchPtr->type == SEARCH_TYPE_EXPR)
            ? GetStaticUids() : nullptr;
    for (; itemPtr != nullptr; prevPtr = itemPtr, itemPtr = VexaTreeNext(itemPtr)) {
        if (ItemMatches(searchPtr, uids, itemPtr)) {
            return Found(searchPtr, itemPtr, prevPtr);
        }
    }
    return Exhausted(searchPtr);
}

// The same walk over the tree-order array, from position index on.
static PathItem *WalkArray(TagSearchState *searchPtr, int index)
{
    const StaticUids *uids = (searchPtr->type == SEARCH_TYPE_EXPR)
            ? GetStaticUids() : nullptr;
    VexaTreeOrder *orderPtr = searchPtr->orderPtr;
    PathItem **items = orderPtr->items;
    for (int n = orderPtr->count; index < n; index++) {
        PrefetchAhead(items, index, n, true);
        if (ItemMatches(searchPtr, uids, items[index])) {
            searchPtr->orderIndex = index;
            return Found(searchPtr, items[index],
                    (index > 0) ? items[index - 1] : nullptr);
        }
    }
    return Exhausted(searchPtr);
}

// Starts a walk of "all", a tag or an expression after the root (always
// first in tree order, and never matched by them), from the array if it
// is current.
static PathItem *WalkAll(TagSearchState *searchPtr)
{
    PathCanvasRecord *canvasPtr = searchPtr->canvas;
    PathItem *rootPtr = canvasPtr->rootItem;
    if (rootPtr == nullptr) {
        return Exhausted(searchPtr);
    }
    searchPtr->orderPtr = TreeOrder(canvasPtr);
    if (searchPtr->orderPtr != nullptr) {
        searchPtr->orderEpoch = searchPtr->orderPtr->epoch;
        return WalkArray(searchPtr, 1);
    }
    return WalkFrom(searchPtr, VexaTreeNext(rootPtr), rootPtr);
}

PathItem *TagSearchFirst(TagSearchState *searchPtr)
{
    PathCanvasRecord *canvasPtr = searchPtr->canvas;
    PathItem *rootPtr = canvasPtr->rootItem;

    switch (searchPtr->type) {
    case SEARCH_TYPE_ID: {
        PathItem *itemPtr = nullptr, *prevPtr = nullptr;
        PathItem *lastPtr = canvasPtr->lastFoundItem;
        if (lastPtr != nullptr && lastPtr->id == searchPtr->id
                && canvasPtr->lastFoundPrev != nullptr
                && VexaCanvasItemIteratorNext(canvasPtr->lastFoundPrev)
                    == lastPtr) {
            itemPtr = lastPtr;
            prevPtr = canvasPtr->lastFoundPrev;
        } else if (searchPtr->id >= 0) {
            itemPtr = VexaCanvasItemById(canvasPtr, searchPtr->id);
            if (itemPtr != nullptr) {
                prevPtr = VexaCanvasItemIteratorPrev(itemPtr);
            }
        }
        searchPtr->searchOver = 1;
        canvasPtr->lastFoundItem = itemPtr;
        canvasPtr->lastFoundPrev = prevPtr;
        return Found(searchPtr, itemPtr, prevPtr);
    }
    case SEARCH_TYPE_ALL:
        return WalkAll(searchPtr);
    case SEARCH_TYPE_ROOT:
        searchPtr->searchOver = 1;
        return Found(searchPtr, rootPtr, nullptr);
    case SEARCH_TYPE_TAG: {
        PathItem *itemPtr;
        if (TagIndexLookup(canvasPtr, searchPtr->expression->uid, &itemPtr)) {
            if (itemPtr == nullptr || itemPtr == rootPtr) {
                return Exhausted(searchPtr);
            }
            // The only item with the tag: nothing can follow it.
            searchPtr->searchOver = 1;
            return Found(searchPtr, itemPtr,
                    VexaCanvasItemIteratorPrev(itemPtr));
        }
        return WalkAll(searchPtr);
    }
    case SEARCH_TYPE_EXPR:
        return WalkAll(searchPtr);
    default:
        return Exhausted(searchPtr);
    }
}

// Continues after the item returned last. If that item has been unlinked or
// deleted meanwhile, the walk resumes at whatever now follows its
// predecessor, so callers may delete or restack what they were given.
PathItem *TagSearchNext(TagSearchState *searchPtr)
{
    if (searchPtr->searchOver) {
        return nullptr;
    }
    if (searchPtr->orderPtr != nullptr) {
        if (searchPtr->orderEpoch == searchPtr->canvas->treeVersion) {
            return WalkArray(searchPtr, searchPtr->orderIndex + 1);
        }
        // The caller unlinked or restacked something: follow the links.
        searchPtr->orderPtr = nullptr;
    }
    PathItem *prevPtr = searchPtr->previousItem;
    if (prevPtr == nullptr) {
        // Only the root has no predecessor, and the walks that go on never
        // return it.
        prevPtr = searchPtr->canvas->rootItem;
    }
    PathItem *itemPtr = (prevPtr == nullptr) ? nullptr : VexaTreeNext(prevPtr);
    if (itemPtr == nullptr) {
        return Exhausted(searchPtr);
    }
    if (itemPtr == searchPtr->currentItem) {
        prevPtr = itemPtr;
        itemPtr = VexaTreeNext(itemPtr);
    }
    switch (searchPtr->type) {
    case SEARCH_TYPE_ALL:
        if (itemPtr == nullptr) {
            return Exhausted(searchPtr);
        }
        return Found(searchPtr, itemPtr, prevPtr);
    case SEARCH_TYPE_TAG:
    case SEARCH_TYPE_EXPR:
        return WalkFrom(searchPtr, itemPtr, prevPtr);
    default:
        return Exhausted(searchPtr);
    }
}

// ---------------------------------------------------------------------------
// Search commands.

// With no tag, appends the item's id to the result (find); otherwise adds
// the tag to the item once (addtag), never to the root.
void DoItem(Tcl_Interp *interp, PathItem *itemPtr, Tk_Uid tag)
{
    if (tag == nullptr) {
        Tcl_Obj *resultObj = Tcl_GetObjResult(interp);
        if (Tcl_IsShared(resultObj)) {
            resultObj = Tcl_DuplicateObj(resultObj);
            Tcl_SetObjResult(interp, resultObj);
        }
        Tcl_ListObjAppendElement(interp, resultObj,
                Tcl_NewIntObj(itemPtr->id));
        return;
    }
    // The root keeps exactly its tag "root".
    if (itemPtr->id == 0 || HasTag(itemPtr, tag)) {
        return;
    }
    VexaAddTagToItem(itemPtr, tag);
}

// What a search command does with each item found: find collects the ids
// and makes them the result at the end (one list, built once); addtag adds
// the tag at once.
struct ItemSink {
    Tk_Uid tag;
    int *ids = nullptr;
    int count = 0;
    int space = 0;

    explicit ItemSink(Tk_Uid t) : tag(t) {}
    ~ItemSink()
    {
        if (ids != nullptr) {
            vxFree(ids);
        }
    }
    void Act(PathItem *itemPtr)
    {
        if (tag != nullptr) {
            DoItem(nullptr, itemPtr, tag);
            return;
        }
        if (count == space) {
            space = (space == 0) ? 64 : 2 * space;
            ids = (int *) vxRealloc(ids, space * sizeof(int));
        }
        ids[count++] = itemPtr->id;
    }
    void Finish(Tcl_Interp *interp)
    {
        if (tag != nullptr || count == 0) {
            return;
        }
        Tcl_Obj **objv = (Tcl_Obj **) vxAlloc(count * sizeof(Tcl_Obj *));
        for (int i = 0; i < count; i++) {
            objv[i] = Tcl_NewIntObj(ids[i]);
        }
        Tcl_SetObjResult(interp, Tcl_NewListObj(count, objv));
        vxFree(objv);
    }
};

static int BoxMeets(PathItem *itemPtr, int x1, int y1, int x2, int y2)
{
    return itemPtr->x1 < x2 && itemPtr->x2 > x1 && itemPtr->y1 < y2
            && itemPtr->y2 > y1;
}

static inline int IsGroup(PathItem *itemPtr)
{
    return (itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER) != 0;
}

static double ItemDistance(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        double point[2], double halo)
{
    double d = itemPtr->typePtr->pointProc(canvasPtr, itemPtr, point) - halo;
    // A NaN distance counts as far away: it would make the search square
    // of NearestItem NaN, and that one never grows to hold everything.
    if (std::isnan(d)) {
        return HUGE_VAL;
    }
    return (d < 0.0) ? 0.0 : d;
}

// The nearest visible item to the point (its distance less the halo, at
// least 0), and of equally near ones the last in the cyclic tree order that
// begins at startPtr. The index is asked for the items around the point in
// growing squares until one holds an item nearer than anything outside the
// square can be (an item's shape lies within its box).
static PathItem *NearestItem(PathCanvasRecord *canvasPtr, double point[2],
        double halo, PathItem *startPtr)
{
    int bounds[4];
    if (!VexaIndexBounds(canvasPtr, bounds)) {
        return nullptr;
    }
    VexaOrderKeysCurrent(canvasPtr);
    VexaItemList hits = {nullptr, 0, 0};
    std::vector<std::pair<uint64_t, PathItem *>> order;
    PathItem *bestPtr = nullptr;
    // The first square is the one "find overlapping x y x y" searches: on
    // a crowded canvas the point lies in some item and no other is asked
    // its distance; elsewhere the square grows to the nearest item found.
    double r = halo + 1.0;
    for (;;) {
        int x1 = VexaSatFloor(point[0] - r);
        int y1 = VexaSatFloor(point[1] - r);
        int x2 = VexaSatCeil(point[0] + r);
        int y2 = VexaSatCeil(point[1] + r);
        bool everything = x1 <= bounds[0] && y1 <= bounds[1]
                && x2 >= bounds[2] && y2 >= bounds[3];
        VexaIndexSearch(canvasPtr, x1, y1, x2, y2, 0, -1, &hits);
        // Candidates are asked last in the cyclic order first (it wraps
        // around: the start comes first, the items before it last), so the
        // first of the nearest wins, and the first item the point lies in
        // ends the search: where items pile up, few are asked at all.
        order.clear();
        for (int i = 0; i < hits.count; i++) {
            PathItem *itemPtr = hits.items[i];
            if (!IsGroup(itemPtr)) {
                order.emplace_back(itemPtr->orderKey - startPtr->orderKey,
                        itemPtr);
            }
        }
        std::sort(order.begin(), order.end(),
                [](const std::pair<uint64_t, PathItem *> &a,
                        const std::pair<uint64_t, PathItem *> &b) {
                    return a.first > b.first;
                });
        double best = 0.0;
        bestPtr = nullptr;
        for (const auto &entry : order) {
            PathItem *itemPtr = entry.second;
            if (IsHidden(canvasPtr, itemPtr)) {
                continue;
            }
            double d = ItemDistance(canvasPtr, itemPtr, point, halo);
            if (bestPtr == nullptr || d < best) {
                best = d;
                bestPtr = itemPtr;
                if (d == 0.0) {
                    break;
                }
            }
        }
        if (everything || (bestPtr != nullptr && best + halo < r)) {
            break;
        }
        r = (bestPtr != nullptr) ? best + halo + 1.0 : 4.0 * r;
    }
    VexaItemListFree(&hits);
    return bestPtr;
}

// The topmost of the nearest items. Groups have no geometry of their own
// and are never candidates, so an empty canvas or one holding only groups
// yields no item.
static int FindClosest(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        int objc, Tcl_Obj *const objv[], ItemSink &sink, int first,
        TagSearchState **searchPtrPtr)
{
    double point[2], halo = 0.0;
    if (objc < first + 3 || objc > first + 5) {
        Tcl_WrongNumArgs(interp, first + 1, objv, "x y ?halo? ?start?");
        return TCL_ERROR;
    }
    if (Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[first + 1],
                &point[0]) != TCL_OK
            || Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[first + 2],
                &point[1]) != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc > first + 3) {
        if (Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[first + 3],
                &halo) != TCL_OK) {
            return TCL_ERROR;
        }
        if (halo < 0.0) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "can't have negative halo value \"%s\"",
                    Tcl_GetString(objv[first + 3])));
            return TCL_ERROR;
        }
    }
    PathItem *startPtr = canvasPtr->rootItem;
    if (objc > first + 4) {
        if (TagSearchScan(canvasPtr, objv[first + 4], searchPtrPtr)
                != TCL_OK) {
            return TCL_ERROR;
        }
        PathItem *itemPtr = TagSearchFirst(*searchPtrPtr);
        if (itemPtr != nullptr) {
            startPtr = itemPtr;
        }
    }
    if (startPtr == nullptr) {
        return TCL_OK;
    }

    PathItem *nearestPtr = NearestItem(canvasPtr, point, halo, startPtr);
    if (nearestPtr != nullptr) {
        sink.Act(nearestPtr);
    }
    return TCL_OK;
}

static void AreaVisit(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        double rect[4], const int box[4], ItemSink &sink, int enclosed)
{
    // Groups are never found themselves; skipping them before the state
    // test spares a walk up the tree for each of them.
    if (!BoxMeets(itemPtr, box[0], box[1], box[2], box[3])
            || IsGroup(itemPtr) || IsHidden(canvasPtr, itemPtr)) {
        return;
    }
    if (itemPtr->typePtr->areaProc(canvasPtr, itemPtr, rect) >= enclosed) {
        sink.Act(itemPtr);
    }
}

static int FindArea(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        Tcl_Obj *const coords[4], ItemSink &sink, int enclosed)
{
    double rect[4];
    for (int i = 0; i < 4; i++) {
        if (Vexa_CanvasGetCoordFromObj(interp, canvasPtr, coords[i], &rect[i])
                != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (rect[0] > rect[2]) {
        double t = rect[0]; rect[0] = rect[2]; rect[2] = t;
    }
    if (rect[1] > rect[3]) {
        double t = rect[1]; rect[1] = rect[3]; rect[3] = t;
    }
    // Clamped as item boxes are, so that an area far out still meets the
    // clamped boxes of the items there.
    int box[4] = {VexaBoxTrunc(rect[0] - 1.0), VexaBoxTrunc(rect[1] - 1.0),
        VexaBoxTrunc(rect[2] + 1.0), VexaBoxTrunc(rect[3] + 1.0)};
    VexaBoxKeepSpan(&box[0], &box[2]);
    VexaBoxKeepSpan(&box[1], &box[3]);
    VexaItemList hits = {nullptr, 0, 0};
    if (VexaIndexSearch(canvasPtr, box[0], box[1], box[2], box[3], 1,
            VexaIndexScanThreshold(canvasPtr), &hits)) {
        for (int i = 0; i < hits.count; i++) {
            AreaVisit(canvasPtr, hits.items[i], rect, box, sink, enclosed);
        }
        VexaItemListFree(&hits);
        return TCL_OK;
    }
    // Much of the canvas meets the area: visit every item instead.
    VexaTreeOrder *orderPtr = TreeOrder(canvasPtr);
    if (orderPtr != nullptr) {
        PathItem **items = orderPtr->items;
        for (int i = 0, n = orderPtr->count; i < n; i++) {
            if (i + kPrefetchDistance < n) {
                // Only the box, state and type are read for most items.
                __builtin_prefetch(&items[i + kPrefetchDistance]->x1);
            }
            AreaVisit(canvasPtr, items[i], rect, box, sink, enclosed);
        }
    } else {
        for (PathItem *itemPtr = canvasPtr->rootItem; itemPtr != nullptr;
                itemPtr = VexaTreeNext(itemPtr)) {
            AreaVisit(canvasPtr, itemPtr, rect, box, sink, enclosed);
        }
    }
    return TCL_OK;
}

enum { FIND_ABOVE, FIND_ALL, FIND_BELOW, FIND_CLOSEST, FIND_ENCLOSED,
    FIND_OVERLAPPING, FIND_WITHTAG };

// Runs one search command, handing every item found to the sink.
static int FindInto(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        int objc, Tcl_Obj *const objv[], int index, int first, ItemSink &sink,
        TagSearchState **searchPtrPtr)
{
    switch (index) {
    case FIND_ABOVE: {
        if (objc != first + 2) {
            Tcl_WrongNumArgs(interp, first + 1, objv, "tagOrId");
            return TCL_ERROR;
        }
        if (TagSearchScan(canvasPtr, objv[first + 1], searchPtrPtr)
                != TCL_OK) {
            return TCL_ERROR;
        }
        PathItem *lastPtr = nullptr;
        for (PathItem *itemPtr = TagSearchFirst(*searchPtrPtr);
                itemPtr != nullptr; itemPtr = TagSearchNext(*searchPtrPtr)) {
            lastPtr = itemPtr;
        }
        if (lastPtr != nullptr && lastPtr->nextPtr != nullptr) {
            sink.Act(lastPtr->nextPtr);
        }
        return TCL_OK;
    }
    case FIND_ALL:
        if (objc != first + 1) {
            Tcl_WrongNumArgs(interp, first + 1, objv, nullptr);
            return TCL_ERROR;
        }
        // Every item but the root, as "withtag all".
        for (PathItem *itemPtr = (canvasPtr->rootItem == nullptr) ? nullptr
                    : VexaCanvasItemIteratorNext(canvasPtr->rootItem);
                itemPtr != nullptr;
                itemPtr = VexaCanvasItemIteratorNext(itemPtr)) {
            sink.Act(itemPtr);
        }
        return TCL_OK;
    case FIND_BELOW: {
        if (objc != first + 2) {
            Tcl_WrongNumArgs(interp, first + 1, objv, "tagOrId");
            return TCL_ERROR;
        }
        if (TagSearchScan(canvasPtr, objv[first + 1], searchPtrPtr)
                != TCL_OK) {
            return TCL_ERROR;
        }
        PathItem *itemPtr = TagSearchFirst(*searchPtrPtr);
        if (itemPtr != nullptr && itemPtr->prevPtr != nullptr) {
            sink.Act(itemPtr->prevPtr);
        }
        return TCL_OK;
    }
    case FIND_CLOSEST:
        return FindClosest(interp, canvasPtr, objc, objv, sink, first,
                searchPtrPtr);
    case FIND_ENCLOSED:
    case FIND_OVERLAPPING:
        if (objc != first + 5) {
            Tcl_WrongNumArgs(interp, first + 1, objv, "x1 y1 x2 y2");
            return TCL_ERROR;
        }
        return FindArea(interp, canvasPtr, objv + first + 1, sink,
                index == FIND_ENCLOSED);
    case FIND_WITHTAG:
        if (objc != first + 2) {
            Tcl_WrongNumArgs(interp, first + 1, objv, "tagOrId");
            return TCL_ERROR;
        }
        if (TagSearchScan(canvasPtr, objv[first + 1], searchPtrPtr)
                != TCL_OK) {
            return TCL_ERROR;
        }
        for (PathItem *itemPtr = TagSearchFirst(*searchPtrPtr);
                itemPtr != nullptr; itemPtr = TagSearchNext(*searchPtrPtr)) {
            sink.Act(itemPtr);
        }
        return TCL_OK;
    }
    return TCL_OK;
}

int FindItems(Tcl_Interp *interp, PathCanvasRecord *canvasPtr, int objc,
        Tcl_Obj *const objv[], Tcl_Obj *newTagObj, int first,
        TagSearchState **searchPtrPtr)
{
    static const char *const optionStrings[] = {
        "above", "all", "below", "closest", "enclosed", "overlapping",
        "withtag", nullptr
    };
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[first], optionStrings,
            "search command", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    ItemSink sink((newTagObj != nullptr)
            ? Tk_GetUid(Tcl_GetString(newTagObj)) : nullptr);
    int code = FindInto(interp, canvasPtr, objc, objv, index, first, sink,
            searchPtrPtr);
    if (code == TCL_OK) {
        sink.Finish(interp);
    }
    return code;
}

} // extern "C"
