// The canvas core's own header: the canvas record and the procedures the
// canvas subsystems (widget command, tree, tag search, redisplay, bindings,
// focus) share among themselves. Item types include vxItem.h instead and
// reach canvas state through its accessors.
#ifndef VEXA_INT_H
#define VEXA_INT_H

#ifndef VEXA_CANVAS_CORE
#error "vexaInt.h is the canvas core's own; item types include vxItem.h"
#endif

#include "vxDraw.h"
#include "vxItem.h"
#include "vxWordMap.h"

#ifdef __cplusplus
extern "C" {
#endif

struct TagSearchState;
struct TagExpression;

// Flags of PathCanvasRecord.flags.
#define DISPLAY_PENDING      0x001
#define FRAME_DAMAGED        0x002
#define REPICK_PENDING       0x004
#define SCROLLBARS_STALE     0x020
#define CURRENT_GRAB_LEFT    0x040
#define PICK_RUNNING         0x080
#define DAMAGE_PRESENT       0x100
#define CANVAS_DESTROYED     0x200
// Some order keys may be out of order: VexaOrderKeysCurrent renumbers all.
#define ORDER_KEYS_STALE     0x400
// The tag index was dropped for a mass deletion: its next lookup builds it
// again from the items left, and changes meanwhile are not reported to it.
#define TAG_INDEX_STALE      0x800

// Items made by ItemCreate carry room for one list of up to three tags
// right after their record (at typePtr->itemSize), so that most items need
// no tag allocation of their own; redraw_flags has ITEM_INLINE_TAGS then.
#define VEXA_INLINE_TAG_BYTES (sizeof(ItemTagList) + 3 * sizeof(Tk_Uid))

// A tag expression that has bindings, kept for the binding dispatcher.
typedef struct BindExpr {
    struct TagExpression *expr;
    struct BindExpr *nextPtr;
} BindExpr;

typedef struct PathCanvasRecord {
    Tk_Window window;
    Display *display;
    Tcl_Interp *interp;
    Tcl_Command widgetCommand;
    Tk_OptionTable optionTable;
    PathItem *rootItem;
    int borderWidth;
    Tk_3DBorder background;
    int relief;
    int highlightThickness;
    XColor *highlightBackground;
    XColor *highlightColor;
    int inset;
    GC backgroundGC;
    int requestedWidth, requestedHeight;
    int damageX1, damageY1, damageX2, damageY2;
    int confine;
    PathCanvasTextInfo textInfo;
    int insertOnTime, insertOffTime;
    Tcl_TimerToken blinkTimer;
    int originX, originY;
    int drawableOriginX, drawableOriginY;
    Tk_BindingTable bindingTable;
    PathItem *currentItem;
    PathItem *pickedItem;
    double closeEnough;
    XEvent lastEvent;
    int modifierState;
    char *xScrollCommand;
    char *yScrollCommand;
    int regionX1, regionY1, regionX2, regionY2;
    char *scrollRegion;
    int xScrollIncrement, yScrollIncrement;
    int scanMarkX, scanMarkOriginX, scanMarkY, scanMarkOriginY;
    PathItem *lastFoundItem;
    PathItem *lastFoundPrev;
    Tk_Cursor cursor;
    char *takeFocus;
    char *className;             // -class, given at creation only
    double pixelsPerMillimetre;
    int flags;
    int nextItemId;
    void *postscriptInfo;
    // Item ids to item records.
    VexaWordMap itemsById;
    Tcl_HashTable styleTable;
    Tcl_HashTable gradientTable;
    int styleNameCounter;
    int gradientNameCounter;
    int tagStyle;
    int state;
    Tk_TSOffset *offset;
    BindExpr *bindExpressions;
    // Every tag to the number of items carrying it and, while that is one,
    // the id of that item, so "coords $tag" need not walk the tree. Kept
    // up to date by every change of a tag list (vxTagSearch.cpp).
    VexaWordMap tagIndex;
    // The thread's "current" uid, which the tag index leaves out (looked
    // up once: the canvas lives in one thread).
    Tk_Uid currentUid;
    // Bumped by every link, unlink and restack of this canvas's items.
    unsigned long treeVersion;
    // Items in tree order as an array, for passes over every item; owned by
    // the tag search, freed by VexaCanvasSearchFree.
    struct VexaTreeOrder *treeOrderPtr;
    // The items' boxes for area, nearest-item and damage queries (owned by
    // vxSpatial.cpp; null until first needed).
    struct VexaSpatialIndex *spatialPtr;
    // Items whose deletion something could watch the order of (window
    // items, whose windows are unmapped; types registered from outside).
    // While there are none, mass deletions may go in any order.
    int watchedItems;
    int pathItems;              // items of path types, groups not counted
    // Ids of the items flagged ITEM_DAMAGE_RECORDED since the last repaint.
    int *damagedIds;
    int damagedCount;
    int damagedSpace;
    // The innermost group the pointer is still inside after the current
    // item under it was deleted: the groups from here up were entered and
    // get their <Leave> at the next pick (the tree code moves it up when
    // the group goes). Null otherwise.
    PathItem *crossedGroup;
    // The inheritance stamp of this canvas's group caches (vxItem.h).
    uint64_t inheritStamp;
    // Items deleted so far: a change that saw none deleted while it ran
    // need not look its item up again.
    unsigned long deletions;
    // The drawing surface of the pixmap a repaint (or an export's tile) is
    // painting, which the items' contexts share; null between repaints.
    struct VexaDrawableSurface *repaintSurface;
    Drawable repaintDrawable;
} PathCanvasRecord;

// Interned search words, once per thread.
typedef struct StaticUids {
    Tk_Uid all;
    Tk_Uid current;
    Tk_Uid root;
    Tk_Uid opAnd;
    Tk_Uid opOr;
    Tk_Uid opXor;
    Tk_Uid openParen;
    Tk_Uid openNegParen;
    Tk_Uid closeParen;
    Tk_Uid tagValue;
    Tk_Uid negTagValue;
} StaticUids;

StaticUids *GetStaticUids(void);

// Registry and canvas life cycle.
extern Tcl_Mutex typeListMutex;
PathItemType *VexaLookupItemType(const char *name, int *ambiguousPtr);
int VexaIsClassOption(const char *arg);
int ConfigureCanvas(Tcl_Interp *interp, PathCanvasRecord *canvasPtr, int objc,
        Tcl_Obj *const objv[]);
int ItemCreate(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        PathItemType *typePtr, int isRoot, PathItem **itemPtrPtr, int objc,
        Tcl_Obj *const objv[]);

// Widget command.
int CanvasWidgetCmd(ClientData clientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);

// Tree.
// The item after itemPtr in tree order (depth-first pre-order: children
// before the next sibling) within topPtr's subtree, or null at its end; a
// null topPtr is the whole tree. Inline for the passes over every item, and
// a loop however deep the tree.
static inline PathItem *VexaTreeNextIn(PathItem *itemPtr, PathItem *topPtr)
{
    if (itemPtr->firstChildPtr != nullptr) {
        return itemPtr->firstChildPtr;
    }
    for (; itemPtr != topPtr; itemPtr = itemPtr->parentPtr) {
        if (itemPtr->nextPtr != nullptr) {
            return itemPtr->nextPtr;
        }
    }
    return nullptr;
}
static inline PathItem *VexaTreeNext(PathItem *itemPtr)
{
    return VexaTreeNextIn(itemPtr, nullptr);
}
PathItem *VexaCanvasItemIteratorNext(PathItem *itemPtr);
PathItem *VexaCanvasItemIteratorPrev(PathItem *itemPtr);
int RelinkItems(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        PathItem *prevPtr, struct TagSearchState **searchPtrPtr);
void ItemDelete(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void VexaCanvasClear(PathCanvasRecord *canvasPtr);
void VexaNoteFilled(Display *display, struct VexaDrawableSurface *surfacePtr,
        GC gc);
void VexaCanvasGroupBbox(VexaCanvas canvas, PathItem *groupPtr, int *x1Ptr,
        int *y1Ptr, int *x2Ptr, int *y2Ptr);
void VexaCanvasUpdateGroupBbox(VexaCanvas canvas, PathItem *itemPtr);
int VexaCanvasGetDepth(PathItem *itemPtr);
int CanvasTreeSubcommand(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const char *subcommand, int objc, Tcl_Obj *const objv[]);

// Tag search.
int TagSearchScan(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        struct TagSearchState **searchPtrPtr);
PathItem *TagSearchFirst(struct TagSearchState *searchPtr);
PathItem *TagSearchNext(struct TagSearchState *searchPtr);
void TagSearchDestroy(struct TagSearchState *searchPtr);
int TagSearchEvalExpr(struct TagExpression *exprPtr, PathItem *itemPtr);
void TagSearchExprDestroy(struct TagExpression *exprPtr);
int FindItems(Tcl_Interp *interp, PathCanvasRecord *canvasPtr, int objc,
        Tcl_Obj *const objv[], Tcl_Obj *newTagObj, int first,
        struct TagSearchState **searchPtrPtr);
void DoItem(Tcl_Interp *interp, PathItem *itemPtr, Tk_Uid tag);
// The unique-tag index: every change of an item's tag list reports the tags
// it removes and adds (the "current" tag is never indexed).
void VexaTagIndexAdd(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        Tk_Uid tag);
void VexaTagIndexRemove(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        Tk_Uid tag);
void VexaTagIndexAddItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void VexaTagIndexRemoveItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void VexaTagIndexClear(PathCanvasRecord *canvasPtr);
// About to delete count items: when that is most of them, the index is
// dropped rather than told of each (TAG_INDEX_STALE).
void VexaTagIndexManyDeleted(PathCanvasRecord *canvasPtr, size_t count);
// A copy of an item's tags taken before a call that may change them, and
// the index brought up to date from it afterwards.
void VexaTagSnapshotTake(PathItem *itemPtr, VexaTagSnapshot *snapPtr);
void VexaTagSnapshotApply(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        VexaTagSnapshot *snapPtr);
// Keeping the tree-order array current while items are created, and reading
// it for passes over every item (vxTagSearch.cpp).
unsigned long VexaTreeEpoch(PathCanvasRecord *canvasPtr);
void VexaTreeOrderAppended(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        unsigned long epochBefore);
PathItem **VexaTreeOrderItems(PathCanvasRecord *canvasPtr, int *countPtr);
void VexaCanvasSearchFree(PathCanvasRecord *canvasPtr);
int TagSearchIsRootOnly(struct TagSearchState *searchPtr);
int TagSearchMatches(struct TagSearchState *searchPtr, PathItem *itemPtr);
int VexaItemHasMatchedAncestor(struct TagSearchState *searchPtr,
        PathItem *itemPtr);

// Order keys: after items were linked as the consecutive siblings first to
// last, gives them and their descendants keys between their neighbours'.
void VexaOrderKeysLinked(PathItem *firstPtr, PathItem *lastPtr);
// Makes every key of the canvas grow in tree order again; to be called
// before keys are compared.
void VexaOrderKeysCurrent(PathCanvasRecord *canvasPtr);
// The key of the first item after the item's subtree (beyond every key when
// none follows); the subtree's keys lie between the item's and this one.
uint64_t VexaOrderKeySubtreeEnd(PathItem *itemPtr);

// The spatial index of a canvas over its items' boxes (every item but the
// root and groups), kept up to date through VexaItemBoxChanged (vxItem.h).
void VexaIndexItemDeleted(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void VexaIndexClear(PathCanvasRecord *canvasPtr);
// Says that count items are about to be deleted; with many, the index is
// emptied and built again at its next query instead of losing them one by
// one.
void VexaIndexManyDeleted(PathCanvasRecord *canvasPtr, size_t count);
void VexaIndexFree(PathCanvasRecord *canvasPtr);
typedef struct VexaItemList {
    PathItem **items;
    int count;
    int space;
} VexaItemList;
void VexaItemListFree(VexaItemList *listPtr);
// Fills the list with the items whose boxes meet the closed rectangle, in
// tree order when sorted. Returns 0 (and an empty list) when more than
// maxHits items would qualify (maxHits < 0: no limit): a pass over every
// item then costs less than sorting the answer.
int VexaIndexSearch(PathCanvasRecord *canvasPtr, int x1, int y1, int x2,
        int y2, int sorted, int maxHits, VexaItemList *listPtr);
// The union of the indexed boxes; 0 when the index holds no item.
int VexaIndexBounds(PathCanvasRecord *canvasPtr, int box[4]);
// Above this many answers the searches rather visit every item.
int VexaIndexScanThreshold(PathCanvasRecord *canvasPtr);

// Redisplay and scrolling.
// Flags the item ITEM_DAMAGE_RECORDED and lists it for the next repaint,
// which damages its final box.
void VexaItemDamageRecorded(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
// EventuallyRedrawItem for an item about to be deleted: its box is damaged
// unless already listed, and it is listed neither for the repaint nor for
// the spatial index, both of which it is leaving.
void VexaItemDamageDeparting(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
// EventuallyRedrawItem at the start of a change that runs no script: the
// spatial index learns of the item at the change's end, when its box is
// final, and no search can come in between.
void VexaItemDamageBefore(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void DisplayCanvas(ClientData clientData);
// A repaint's pixmap reaches this many pixels beyond the area it shows on
// every side, as Tk's canvas draws: what items paint near the area's edge
// (rotated glyphs that start outside it, wide lines) then comes out as on
// Tk's canvas. Exports of the screen's pixels draw the same way.
#define VEXA_REPAINT_MARGIN 30

// The rows of a repaint's pixmap for canvas rows y1 .. y2: the margin above
// and below, grown to the canvas's band lines (every VEXA_BAND_ROWS rows),
// so that path items are cut into bands at the same rows in every repaint
// and export. rowsPtr[0] is the pixmap's first canvas row, rowsPtr[1] its
// height.
inline void VexaRepaintRows(int y1, int y2, int rowsPtr[2])
{
    const int m = VEXA_REPAINT_MARGIN, b = VEXA_BAND_ROWS;
    int top = y1 - m, bottom = y2 + m;
    top -= ((top % b) + b) % b;
    bottom += (b - ((bottom % b) + b) % b) % b;
    rowsPtr[0] = top;
    rowsPtr[1] = bottom - top;
}
// Tk_GetPixels, but a distance beyond +-VEXA_COORD_LIMIT stops there
// instead of wrapping; NaN and infinity are refused.
int VexaGetPixelsClamped(Tcl_Interp *interp, Tk_Window tkwin,
        const char *string, int *intPtr);
void CanvasSetOrigin(PathCanvasRecord *canvasPtr, int xOrigin, int yOrigin);
Tcl_Obj *ScrollFractions(int screen1, int screen2, int object1, int object2);
double GridAlign(double coord, double spacing);
int CanvasViewSubcommand(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const char *subcommand, int objc, Tcl_Obj *const objv[]);
// One procedure per view subcommand; objv[0] is the widget, objv[1] the
// subcommand word.
int CanvasXviewCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasYviewCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasScanCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasCanvasxCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);
int CanvasCanvasyCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);
const char **TkGetStringsFromObjs(int objc, Tcl_Obj *const objv[]);
// Picks the current item again after the tree or the view changed.
void CanvasRepick(PathCanvasRecord *canvasPtr);

// Events, bindings, focus and selection.
void CanvasFocusProc(PathCanvasRecord *canvasPtr, int gotFocus);
void CanvasBindProc(ClientData clientData, XEvent *eventPtr);
int CanvasFetchSelection(ClientData clientData, int offset, char *buffer,
        int maxBytes);
int CanvasBindCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasFocusCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasSelectCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);

// Subcommands served by other subsystems.
int TkCanvPostscriptCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);
// The import subcommand (vxCanvImport.cpp).
int VexaCanvasImportCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);
int VexaCanvasExportCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);

#ifdef __cplusplus
}
#endif

// The drawing surface of a pixmap that a repaint paints, made the canvas's
// repaint surface for the length of a scope (the items' contexts share
// it) and freed at its end, before the pixmap.
class RepaintSurface {
public:
    RepaintSurface(PathCanvasRecord *canvasPtr, Drawable pixmap, int width,
            int height)
        : canvasPtr_(canvasPtr), oldSurface_(canvasPtr->repaintSurface),
          oldDrawable_(canvasPtr->repaintDrawable)
    {
        surface_ = VexaDrawableSurfaceNew(canvasPtr->window, pixmap, width,
                height);
        canvasPtr->repaintSurface = surface_;
        canvasPtr->repaintDrawable = pixmap;
    }
    RepaintSurface(const RepaintSurface &) = delete;
    RepaintSurface &operator=(const RepaintSurface &) = delete;
    ~RepaintSurface()
    {
        canvasPtr_->repaintSurface = oldSurface_;
        canvasPtr_->repaintDrawable = oldDrawable_;
        VexaDrawableSurfaceFree(surface_);
    }
    VexaDrawableSurface *Get() const { return surface_; }
private:
    PathCanvasRecord *canvasPtr_;
    VexaDrawableSurface *surface_;
    VexaDrawableSurface *oldSurface_;
    Drawable oldDrawable_;
};

// Visits every item in tree order: from the tree-order array while the tree
// stays as it was, by the links otherwise. Items lie scattered over the
// heap and following links waits for memory at every step; from the array
// the items some places ahead are asked for early (lines is how much of
// each record the pass reads), so those waits overlap.
class ItemPass {
public:
    ItemPass(PathCanvasRecord *canvasPtr, int lines)
        : canvasPtr_(canvasPtr), epoch_(VexaTreeEpoch(canvasPtr)),
          lines_(lines)
    {
        items_ = VexaTreeOrderItems(canvasPtr, &count_);
        if (items_ == nullptr) {
            item_ = canvasPtr->rootItem;
        } else {
            item_ = (count_ > 0) ? items_[0] : nullptr;
            for (int i = 1; i < kAhead && i < count_; i++) {
                Prefetch(items_[i]);
            }
        }
    }
    PathItem *Item() const { return item_; }
    void Advance()
    {
        if (items_ != nullptr && VexaTreeEpoch(canvasPtr_) == epoch_) {
            if (++index_ >= count_) {
                item_ = nullptr;
                return;
            }
            if (index_ + kAhead < count_) {
                Prefetch(items_[index_ + kAhead]);
            }
            item_ = items_[index_];
            return;
        }
        items_ = nullptr;   // something relinked items: follow the links
        item_ = VexaCanvasItemIteratorNext(item_);
    }

private:
    static const int kAhead = 12;
    void Prefetch(const PathItem *itemPtr) const
    {
        const char *p = (const char *) itemPtr;
        for (int line = 0; line < lines_; line++) {
            __builtin_prefetch(p + 64 * line);
        }
    }
    PathCanvasRecord *canvasPtr_;
    PathItem **items_ = nullptr;
    int count_ = 0;
    int index_ = 0;
    unsigned long epoch_;
    int lines_;
    PathItem *item_;
};

// Calls act on every item whose box may meet the closed box x1 .. x2,
// y1 .. y2, in tree order: a small area asks the spatial index for the
// items that meet it (groups and the root are not in it); an area over
// much of the canvas visits every item (lines as for ItemPass), which
// costs less than sorting the index's answer. act tests the box itself.
template <typename Act>
void VexaForItemsMeeting(PathCanvasRecord *canvasPtr, int x1, int y1, int x2,
        int y2, int lines, Act act)
{
    VexaItemList hits = {nullptr, 0, 0};
    if (VexaIndexSearch(canvasPtr, x1, y1, x2, y2, 1,
            VexaIndexScanThreshold(canvasPtr), &hits)) {
        for (int i = 0; i < hits.count; i++) {
            act(hits.items[i]);
        }
    } else {
        for (ItemPass pass(canvasPtr, lines); pass.Item() != nullptr;
                pass.Advance()) {
            act(pass.Item());
        }
    }
    VexaItemListFree(&hits);
}

#endif
