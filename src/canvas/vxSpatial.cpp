// The spatial index of a canvas: an R-tree over the boxes of its items, so
// that area searches, picking and repaints cost what their answer costs
// rather than what the canvas holds. Groups (whose boxes cover their whole
// subtree) and the root are left out: they are never found, picked or drawn.
//
// The index learns of changed boxes lazily: EventuallyRedrawItem (which
// every change of a box goes through) and VexaItemBoxChanged put the item on
// a list, and the next query first brings the listed items up to date. When
// that list holds a good part of the canvas (creating or moving everything)
// the tree is built again in one packed pass instead.
#include "vexaInt.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <vector>

// Boost marks its exception types visible; within this library they stay
// internal like everything else of the index.
#include <boost/config.hpp>
#undef BOOST_SYMBOL_VISIBLE
#define BOOST_SYMBOL_VISIBLE
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

typedef bg::model::point<int, 2, bg::cs::cartesian> Point;
typedef bg::model::box<Point> Box;

// Each indexed item has a slot (PathItem.indexSlot) that holds the box it
// was indexed with and the item; the tree holds slot numbers alone. The box
// stays out of the item record, whose size decides its allocation class.
typedef uint32_t Entry;
typedef std::deque<Box> BoxSlots;
struct SlotBox {
    typedef Box const &result_type;
    const BoxSlots *boxes;
    result_type operator()(Entry slot) const { return (*boxes)[slot]; }
};
// Entries per node.
const size_t kNodeSize = 16;
typedef bgi::rtree<Entry, bgi::dynamic_quadratic, SlotBox> Tree;

} // namespace

// The tree holds boxes less (offsetX, offsetY): moving every item by the
// same amount ("move all") changes the offset instead of the tree.
struct VexaSpatialIndex {
    BoxSlots boxes;
    std::deque<PathItem *> items;
    std::vector<Entry> freeSlots;
    Tree tree{bgi::dynamic_quadratic(kNodeSize), SlotBox{&boxes}};
    // Items flagged ITEM_INDEX_STALE; an item leaves it before it is freed.
    std::vector<PathItem *> staleItems;
    int offsetX = 0, offsetY = 0;
    // Emptied for a mass deletion: the next query builds the tree afresh
    // from the items that remain, and nothing is listed meanwhile.
    bool rebuildPending = false;
    // A rectangle (canvas coordinates) holding the box of every indexable
    // item, kept without bringing the tree up to date: every box change
    // reports the box after it. A search over all of it with a limit on
    // its answer is then answered "too many" with no tree work (the first
    // repaint after creating many items needs no tree); that answer is
    // never wrong, only slower where the cover is loose. Unknown after a
    // mass deletion until the rebuild.
    bool coverKnown = true;
    bool coverEmpty = true;
    int coverX1 = 0, coverY1 = 0, coverX2 = 0, coverY2 = 0;
    // Searches answered by a pass over every item while the tree waited to
    // be built whole (see VexaIndexSearch).
    int scansWhileBuildPending = 0;
};

namespace {

// The stale list is rebuilt from scratch beyond this share of the items.
const size_t kRebuildDivisor = 4;

inline bool Indexable(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    return itemPtr != canvasPtr->rootItem
            && !(itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER);
}

inline int Shifted(int v, int by)
{
    int64_t r = (int64_t) v - by;
    return (r < INT_MIN) ? INT_MIN : (r > INT_MAX) ? INT_MAX : (int) r;
}

// A canvas rectangle in the tree's coordinates.
inline Box TreeBox(const VexaSpatialIndex *indexPtr, int x1, int y1, int x2,
        int y2)
{
    return Box(Point(Shifted(x1, indexPtr->offsetX),
                   Shifted(y1, indexPtr->offsetY)),
            Point(Shifted(x2, indexPtr->offsetX),
                   Shifted(y2, indexPtr->offsetY)));
}

// The item's box with its corners in order (an inverted box is found by
// every query its own test could accept), in the tree's coordinates.
inline Box ItemBox(const VexaSpatialIndex *indexPtr, PathItem *itemPtr)
{
    return TreeBox(indexPtr, std::min(itemPtr->x1, itemPtr->x2),
            std::min(itemPtr->y1, itemPtr->y2),
            std::max(itemPtr->x1, itemPtr->x2),
            std::max(itemPtr->y1, itemPtr->y2));
}

inline const Box &IndexedBox(const VexaSpatialIndex *indexPtr,
        PathItem *itemPtr)
{
    return indexPtr->boxes[itemPtr->indexSlot];
}

// Gives the item a slot with this box (the tree is told separately).
void Remember(VexaSpatialIndex *indexPtr, PathItem *itemPtr, const Box &box)
{
    Entry slot;
    if (!indexPtr->freeSlots.empty()) {
        slot = indexPtr->freeSlots.back();
        indexPtr->freeSlots.pop_back();
        indexPtr->boxes[slot] = box;
        indexPtr->items[slot] = itemPtr;
    } else {
        slot = (Entry) indexPtr->boxes.size();
        indexPtr->boxes.push_back(box);
        indexPtr->items.push_back(itemPtr);
    }
    itemPtr->indexSlot = (int) slot;
    itemPtr->redraw_flags |= ITEM_INDEXED;
}

VexaSpatialIndex *IndexOf(PathCanvasRecord *canvasPtr)
{
    if (canvasPtr->spatialPtr == nullptr) {
        canvasPtr->spatialPtr = new VexaSpatialIndex();
    }
    return canvasPtr->spatialPtr;
}

void Unindex(VexaSpatialIndex *indexPtr, PathItem *itemPtr)
{
    Entry slot = (Entry) itemPtr->indexSlot;
    if ((itemPtr->redraw_flags & ITEM_INDEXED) && slot < indexPtr->items.size()
            && indexPtr->items[slot] == itemPtr) {
        indexPtr->tree.remove(slot);
        indexPtr->items[slot] = nullptr;
        indexPtr->freeSlots.push_back(slot);
    }
    itemPtr->redraw_flags &= ~ITEM_INDEXED;
}

void Update(PathCanvasRecord *canvasPtr, VexaSpatialIndex *indexPtr,
        PathItem *itemPtr)
{
    if (!Indexable(canvasPtr, itemPtr)) {
        Unindex(indexPtr, itemPtr);
        return;
    }
    Box box = ItemBox(indexPtr, itemPtr);
    if (itemPtr->redraw_flags & ITEM_INDEXED) {
        if (bg::equals(box, IndexedBox(indexPtr, itemPtr))) {
            return;
        }
        Unindex(indexPtr, itemPtr);
    }
    Remember(indexPtr, itemPtr, box);
    indexPtr->tree.insert((Entry) itemPtr->indexSlot);
}

// When every indexed item is listed and each box moved by one and the same
// amount, takes that amount into the offset and clears the list; otherwise
// changes nothing and returns false.
bool AllMovedAlike(VexaSpatialIndex *indexPtr)
{
    // Only indexable items are listed, once each: as many as the tree holds
    // are all of them when each slot's item is listed.
    if (indexPtr->staleItems.size() != indexPtr->tree.size()) {
        return false;
    }
    // In slot order the slots are read in sequence; a failure leaves the
    // flags to the rebuild that follows.
    bool first = true;
    int64_t dx = 0, dy = 0;
    size_t n = indexPtr->items.size();
    for (size_t slot = 0; slot < n; slot++) {
        if (slot + 16 < n && indexPtr->items[slot + 16] != nullptr) {
            // The items lie scattered: ask for them some places ahead.
            __builtin_prefetch(&indexPtr->items[slot + 16]->x1, 1);
        }
        PathItem *itemPtr = indexPtr->items[slot];
        if (itemPtr == nullptr) {
            continue;
        }
        if (!(itemPtr->redraw_flags & ITEM_INDEX_STALE)) {
            return false;
        }
        Box box = ItemBox(indexPtr, itemPtr);
        const Box &old = indexPtr->boxes[slot];
        int64_t ddx = (int64_t) box.min_corner().get<0>()
                - old.min_corner().get<0>();
        int64_t ddy = (int64_t) box.min_corner().get<1>()
                - old.min_corner().get<1>();
        if ((!first && (ddx != dx || ddy != dy))
                || (int64_t) box.max_corner().get<0>()
                    - old.max_corner().get<0>() != ddx
                || (int64_t) box.max_corner().get<1>()
                    - old.max_corner().get<1>() != ddy) {
            return false;
        }
        dx = ddx;
        dy = ddy;
        first = false;
        itemPtr->redraw_flags &= ~ITEM_INDEX_STALE;
    }
    int64_t ox = indexPtr->offsetX + dx, oy = indexPtr->offsetY + dy;
    if (ox < INT_MIN / 2 || ox > INT_MAX / 2 || oy < INT_MIN / 2
            || oy > INT_MAX / 2) {
        return false;
    }
    indexPtr->offsetX = (int) ox;
    indexPtr->offsetY = (int) oy;
    std::vector<PathItem *>().swap(indexPtr->staleItems);
    return true;
}

// Builds the tree again from every item, packed, and clears the list.
void Rebuild(PathCanvasRecord *canvasPtr, VexaSpatialIndex *indexPtr)
{
    // Both passes read records scattered over the heap: asking for them some
    // places ahead lets the waits overlap.
    const int kAhead = 16;
    std::vector<PathItem *> &stale = indexPtr->staleItems;
    for (size_t i = 0, n = stale.size(); i < n; i++) {
        if (i + kAhead < n) {
            __builtin_prefetch(&stale[i + kAhead]->redraw_flags, 1);
        }
        stale[i]->redraw_flags &= ~ITEM_INDEX_STALE;
    }
    std::vector<Entry> entries;
    entries.reserve(canvasPtr->itemsById.count);
    indexPtr->offsetX = indexPtr->offsetY = 0;
    indexPtr->tree.clear();
    indexPtr->boxes.clear();
    indexPtr->items.clear();
    indexPtr->freeSlots.clear();
    auto take = [&](PathItem *itemPtr) {
        itemPtr->redraw_flags &= ~(ITEM_INDEX_STALE | ITEM_INDEXED);
        if (Indexable(canvasPtr, itemPtr)) {
            Remember(indexPtr, itemPtr, ItemBox(indexPtr, itemPtr));
            entries.push_back((Entry) itemPtr->indexSlot);
        }
    };
    int count = 0;
    PathItem **order = VexaTreeOrderItems(canvasPtr, &count);
    if (order != nullptr) {
        for (int i = 0; i < count; i++) {
            if (i + kAhead < count) {
                __builtin_prefetch(&order[i + kAhead]->x1, 1);
            }
            take(order[i]);
        }
    } else {
        for (PathItem *itemPtr = canvasPtr->rootItem; itemPtr != nullptr;
                itemPtr = VexaCanvasItemIteratorNext(itemPtr)) {
            take(itemPtr);
        }
    }
    Tree packed(entries.begin(), entries.end(), bgi::dynamic_quadratic(kNodeSize),
            SlotBox{&indexPtr->boxes});
    indexPtr->tree.swap(packed);
    std::vector<PathItem *>().swap(indexPtr->staleItems);
    indexPtr->scansWhileBuildPending = 0;
}

// Takes the item's present box into the cover.
inline void Cover(VexaSpatialIndex *indexPtr, PathItem *itemPtr)
{
    if (!indexPtr->coverKnown) {
        return;
    }
    int x1 = std::min(itemPtr->x1, itemPtr->x2);
    int y1 = std::min(itemPtr->y1, itemPtr->y2);
    int x2 = std::max(itemPtr->x1, itemPtr->x2);
    int y2 = std::max(itemPtr->y1, itemPtr->y2);
    if (indexPtr->coverEmpty) {
        indexPtr->coverX1 = x1;
        indexPtr->coverY1 = y1;
        indexPtr->coverX2 = x2;
        indexPtr->coverY2 = y2;
        indexPtr->coverEmpty = false;
        return;
    }
    indexPtr->coverX1 = std::min(indexPtr->coverX1, x1);
    indexPtr->coverY1 = std::min(indexPtr->coverY1, y1);
    indexPtr->coverX2 = std::max(indexPtr->coverX2, x2);
    indexPtr->coverY2 = std::max(indexPtr->coverY2, y2);
}

// The cover made tight again from the tree, which is up to date.
void ExactCover(VexaSpatialIndex *indexPtr)
{
    indexPtr->coverKnown = true;
    indexPtr->coverEmpty = indexPtr->tree.empty();
    if (!indexPtr->coverEmpty) {
        Box b = indexPtr->tree.bounds();
        indexPtr->coverX1 = Shifted(b.min_corner().get<0>(), -indexPtr->offsetX);
        indexPtr->coverY1 = Shifted(b.min_corner().get<1>(), -indexPtr->offsetY);
        indexPtr->coverX2 = Shifted(b.max_corner().get<0>(), -indexPtr->offsetX);
        indexPtr->coverY2 = Shifted(b.max_corner().get<1>(), -indexPtr->offsetY);
    }
}

// Brings every listed item up to date before a query.
VexaSpatialIndex *Current(PathCanvasRecord *canvasPtr)
{
    VexaSpatialIndex *indexPtr = IndexOf(canvasPtr);
    if (indexPtr->rebuildPending) {
        indexPtr->rebuildPending = false;
        Rebuild(canvasPtr, indexPtr);
        ExactCover(indexPtr);
        return indexPtr;
    }
    std::vector<PathItem *> &items = indexPtr->staleItems;
    if (items.empty()) {
        return indexPtr;
    }
    if (items.size() > indexPtr->tree.size() / kRebuildDivisor + 64) {
        if (!AllMovedAlike(indexPtr)) {
            Rebuild(canvasPtr, indexPtr);
        }
        ExactCover(indexPtr);
        return indexPtr;
    }
    for (PathItem *itemPtr : items) {
        itemPtr->redraw_flags &= ~ITEM_INDEX_STALE;
        Update(canvasPtr, indexPtr, itemPtr);
    }
    items.clear();
    if (items.capacity() > 4096) {
        std::vector<PathItem *>().swap(items);   // a burst's room is not kept
    }
    ExactCover(indexPtr);
    return indexPtr;
}

void Append(VexaItemList *listPtr, PathItem *itemPtr)
{
    if (listPtr->count == listPtr->space) {
        listPtr->space = (listPtr->space == 0) ? 32 : 2 * listPtr->space;
        listPtr->items = (PathItem **) vxRealloc(listPtr->items,
                listPtr->space * sizeof(PathItem *));
    }
    listPtr->items[listPtr->count++] = itemPtr;
}

// Whether the next query would build the tree whole from an empty one, at
// offset 0: after a mass deletion, or with items listed but none indexed
// yet (a canvas just filled).
bool WholeBuildPending(const VexaSpatialIndex *indexPtr)
{
    return indexPtr->rebuildPending || (indexPtr->tree.empty()
            && indexPtr->staleItems.size() > 64);
}

// The search answered by a pass over every item in tree order, as the tree
// that WholeBuildPending foresees would answer it (the same boxes at offset
// 0, closed intervals); false when more than maxHits (>= 0) meet it.
bool ScanSearch(PathCanvasRecord *canvasPtr, int x1, int y1, int x2, int y2,
        int maxHits, VexaItemList *listPtr)
{
    // The header's first two lines hold the type and the box.
    for (ItemPass pass(canvasPtr, 2); pass.Item() != nullptr; pass.Advance()) {
        PathItem *itemPtr = pass.Item();
        if (!Indexable(canvasPtr, itemPtr)
                || std::min(itemPtr->x1, itemPtr->x2) > x2
                || std::max(itemPtr->x1, itemPtr->x2) < x1
                || std::min(itemPtr->y1, itemPtr->y2) > y2
                || std::max(itemPtr->y1, itemPtr->y2) < y1) {
            continue;
        }
        if (maxHits >= 0 && listPtr->count >= maxHits) {
            listPtr->count = 0;
            return false;
        }
        Append(listPtr, itemPtr);
    }
    return true;
}

} // namespace

extern "C" {

void VexaItemBoxChanged(PathItem *itemPtr)
{
    PathCanvasRecord *canvasPtr = itemPtr->canvas;
    if (canvasPtr == nullptr || !Indexable(canvasPtr, itemPtr)) {
        return;   // groups and the root are not indexed
    }
    VexaSpatialIndex *indexPtr = IndexOf(canvasPtr);
    Cover(indexPtr, itemPtr);
    if (itemPtr->redraw_flags & ITEM_INDEX_STALE) {
        return;   // listed already
    }
    if (indexPtr->rebuildPending) {
        return;   // the rebuild sees every item as it is then
    }
    itemPtr->redraw_flags |= ITEM_INDEX_STALE;
    indexPtr->staleItems.push_back(itemPtr);
}

void VexaIndexItemDeleted(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    if (canvasPtr->spatialPtr != nullptr
            && canvasPtr->spatialPtr->rebuildPending) {
        itemPtr->redraw_flags &= ~(ITEM_INDEX_STALE | ITEM_INDEXED);
    } else if (canvasPtr->spatialPtr != nullptr) {
        if (itemPtr->redraw_flags & ITEM_INDEX_STALE) {
            // The list must not keep it: bring the index up to date first.
            Current(canvasPtr);
        }
        Unindex(canvasPtr->spatialPtr, itemPtr);
    }
}

void VexaIndexClear(PathCanvasRecord *canvasPtr)
{
    VexaSpatialIndex *indexPtr = canvasPtr->spatialPtr;
    if (indexPtr != nullptr) {
        // The items go too; those still flagged indexed find their slots
        // gone.
        for (PathItem *itemPtr : indexPtr->staleItems) {
            itemPtr->redraw_flags &= ~ITEM_INDEX_STALE;
        }
        std::vector<PathItem *>().swap(indexPtr->staleItems);
        indexPtr->tree.clear();
        BoxSlots().swap(indexPtr->boxes);
        std::deque<PathItem *>().swap(indexPtr->items);
        std::vector<Entry>().swap(indexPtr->freeSlots);
        indexPtr->offsetX = indexPtr->offsetY = 0;
        indexPtr->coverKnown = true;
        indexPtr->coverEmpty = true;
    }
}

void VexaIndexManyDeleted(PathCanvasRecord *canvasPtr, size_t count)
{
    VexaSpatialIndex *indexPtr = canvasPtr->spatialPtr;
    // Removing items one by one from an R-tree costs more than building it
    // again for what is left, once a good part of it goes.
    if (indexPtr == nullptr || indexPtr->rebuildPending
            || count <= indexPtr->tree.size() / kRebuildDivisor + 64) {
        return;
    }
    VexaIndexClear(canvasPtr);
    indexPtr->rebuildPending = true;
    indexPtr->coverKnown = false;   // the items left lie anywhere
}

void VexaIndexFree(PathCanvasRecord *canvasPtr)
{
    delete canvasPtr->spatialPtr;
    canvasPtr->spatialPtr = nullptr;
}

void VexaItemListFree(VexaItemList *listPtr)
{
    vxFree(listPtr->items);
    listPtr->items = nullptr;
    listPtr->count = listPtr->space = 0;
}

int VexaIndexScanThreshold(PathCanvasRecord *canvasPtr)
{
    int n = (int) canvasPtr->itemsById.count;
    return (n / 8 > 256) ? n / 8 : 256;
}

int VexaIndexSearch(PathCanvasRecord *canvasPtr, int x1, int y1, int x2,
        int y2, int sorted, int maxHits, VexaItemList *listPtr)
{
    listPtr->count = 0;
    if (x1 > x2 || y1 > y2) {
        return 1;
    }
    VexaSpatialIndex *indexPtr = IndexOf(canvasPtr);
    if (maxHits >= 0 && indexPtr->coverKnown && !indexPtr->coverEmpty
            && canvasPtr->itemsById.count > (size_t) maxHits
            && x1 <= indexPtr->coverX1 && y1 <= indexPtr->coverY1
            && x2 >= indexPtr->coverX2 && y2 >= indexPtr->coverY2) {
        return 0;   // everything may meet it
    }
    // A canvas filled (or mostly emptied) and then searched only once or
    // twice, as its first repaint picks the current item, does not pay for
    // building a tree it may not use before the next mass change.
    const int kScansBeforeBuild = 2;
    if (WholeBuildPending(indexPtr)
            && indexPtr->scansWhileBuildPending < kScansBeforeBuild) {
        indexPtr->scansWhileBuildPending++;
        return ScanSearch(canvasPtr, x1, y1, x2, y2, maxHits, listPtr) ? 1 : 0;
    }
    indexPtr = Current(canvasPtr);
    Box query = TreeBox(indexPtr, x1, y1, x2, y2);
    if (maxHits >= 0 && !indexPtr->tree.empty()
            && (int) indexPtr->tree.size() > maxHits
            && bg::covered_by(indexPtr->tree.bounds(), query)) {
        return 0;   // everything meets it
    }
    bool overflow = false;
    indexPtr->tree.query(bgi::intersects(query),
            boost::make_function_output_iterator([&](Entry e) {
                if (maxHits >= 0 && listPtr->count >= maxHits) {
                    overflow = true;
                } else if (!overflow) {
                    Append(listPtr, indexPtr->items[e]);
                }
            }));
    if (overflow) {
        listPtr->count = 0;
        return 0;
    }
    if (sorted && listPtr->count > 1) {
        VexaOrderKeysCurrent(canvasPtr);
        // Each key is read once, then the pairs are sorted in one block.
        std::vector<std::pair<uint64_t, PathItem *>> keyed(listPtr->count);
        for (int i = 0; i < listPtr->count; i++) {
            keyed[i] = {listPtr->items[i]->orderKey, listPtr->items[i]};
        }
        std::sort(keyed.begin(), keyed.end());
        for (int i = 0; i < listPtr->count; i++) {
            listPtr->items[i] = keyed[i].second;
        }
    }
    return 1;
}

int VexaIndexBounds(PathCanvasRecord *canvasPtr, int box[4])
{
    VexaSpatialIndex *indexPtr = Current(canvasPtr);
    if (indexPtr->tree.empty()) {
        return 0;
    }
    Box b = indexPtr->tree.bounds();
    box[0] = Shifted(b.min_corner().get<0>(), -indexPtr->offsetX);
    box[1] = Shifted(b.min_corner().get<1>(), -indexPtr->offsetY);
    box[2] = Shifted(b.max_corner().get<0>(), -indexPtr->offsetX);
    box[3] = Shifted(b.max_corner().get<1>(), -indexPtr->offsetY);
    return 1;
}

} // extern "C"
