// Order keys: numbers that grow along the tree order of a canvas's items,
// so that the answer of an index query is put in tree order by sorting it
// alone. Linking items gives them keys between their new neighbours' in
// the order; where the gap between those is used up, a window of items
// around them is spread out evenly again, doubling until the window's keys
// leave room (so a key is rewritten O(log N) times per linking on average).
// Unlinking needs nothing: the keys that remain still grow.
//
// Finding the neighbours costs up to the depth of the tree. Where that
// passes kMaxSteps (very deep trees), the canvas is only marked, and its
// next query that compares keys numbers all items again in one walk.
#include "vexaInt.h"

#include <cstdint>

namespace {

// Gap between consecutive keys where there is room: a run of 2^32 items
// placed at one spot fits before anything else must move.
const uint64_t kGap = uint64_t(1) << 32;
// A window is spread out once its keys leave at least this much per item.
const uint64_t kWindowGap = uint64_t(1) << 16;
// Steps through the tree one linking may take before it leaves the work
// to the next query.
const int kMaxSteps = 4096;

struct Budget {
    int left = kMaxSteps;
    bool Spend(int n = 1)
    {
        left -= n;
        return left >= 0;
    }
};

// The first item after itemPtr's subtree in tree order (null: none), or
// false when the budget ran out.
bool AfterSubtree(PathItem *itemPtr, Budget &budget, PathItem **nextPtrPtr)
{
    for (PathItem *p = itemPtr; p != nullptr; p = p->parentPtr) {
        if (!budget.Spend()) {
            return false;
        }
        if (p->nextPtr != nullptr) {
            *nextPtrPtr = p->nextPtr;
            return true;
        }
    }
    *nextPtrPtr = nullptr;
    return true;
}

// The item before itemPtr in tree order (null for the root), or false
// when the budget ran out.
bool Before(PathItem *itemPtr, Budget &budget, PathItem **prevPtrPtr)
{
    PathItem *p = itemPtr->prevPtr;
    if (p == nullptr) {
        *prevPtrPtr = itemPtr->parentPtr;
        return true;
    }
    while (p->lastChildPtr != nullptr) {
        if (!budget.Spend()) {
            return false;
        }
        p = p->lastChildPtr;
    }
    *prevPtrPtr = p;
    return true;
}

// The item after itemPtr in tree order (null: none), or false when the
// budget ran out.
bool After(PathItem *itemPtr, Budget &budget, PathItem **nextPtrPtr)
{
    if (itemPtr->firstChildPtr != nullptr) {
        *nextPtrPtr = itemPtr->firstChildPtr;
        return true;
    }
    return AfterSubtree(itemPtr, budget, nextPtrPtr);
}

// Gives the items from firstPtr up to (not including) endPtr in tree order
// the keys lo + step, lo + 2 step, ...
void Spread(PathItem *firstPtr, PathItem *endPtr, uint64_t lo, uint64_t step)
{
    uint64_t key = lo;
    for (PathItem *p = firstPtr; p != endPtr && p != nullptr;
            p = VexaCanvasItemIteratorNext(p)) {
        key += step;
        p->orderKey = key;
    }
}

// The step that fits count keys strictly between lo and the key of endPtr
// (null: the end of the order, where new items go with the full gap); 0
// if none does.
uint64_t StepFor(uint64_t lo, PathItem *endPtr, uint64_t count)
{
    if (endPtr == nullptr) {
        uint64_t room = (UINT64_MAX - lo) / (count + 1);
        return (room < kGap) ? room : kGap;
    }
    uint64_t hi = endPtr->orderKey;
    return (hi > lo) ? (hi - lo) / (count + 1) : 0;
}

// Keys for the consecutive siblings firstPtr to lastPtr and their subtrees;
// false when the budget ran out first (nothing changed then).
bool Relabel(PathItem *firstPtr, PathItem *lastPtr, PathItem *predPtr)
{
    Budget budget;
    PathItem *endPtr;
    if (!AfterSubtree(lastPtr, budget, &endPtr)) {
        return false;
    }
    uint64_t count = 0;
    for (PathItem *p = firstPtr; p != endPtr; p = VexaCanvasItemIteratorNext(p)) {
        count++;
    }
    uint64_t step = StepFor(predPtr->orderKey, endPtr, count);
    if (step > 0) {
        Spread(firstPtr, endPtr, predPtr->orderKey, step);
        return true;
    }
    // No room: widen the window on both sides until its keys leave room.
    // The root (key 0, first in the order) never moves.
    PathItem *startPtr = firstPtr;
    for (uint64_t grow = 8;; grow *= 2) {
        for (uint64_t i = 0; i < grow; i++) {
            PathItem *p;
            if (!Before(startPtr, budget, &p)) {
                return false;
            }
            if (p == nullptr || p->parentPtr == nullptr) {
                break;
            }
            startPtr = p;
            count++;
        }
        for (uint64_t i = 0; i < grow && endPtr != nullptr; i++) {
            if (!After(endPtr, budget, &endPtr)) {
                return false;
            }
            count++;
        }
        if (!Before(startPtr, budget, &predPtr)) {
            return false;
        }
        step = StepFor(predPtr->orderKey, endPtr, count);
        bool whole = predPtr->parentPtr == nullptr && endPtr == nullptr;
        if (step >= kWindowGap || (whole && step > 0)) {
            Spread(startPtr, endPtr, predPtr->orderKey, step);
            return true;
        }
        if (whole) {
            // More items than keys: cannot happen with 64-bit keys.
            Spread(startPtr, endPtr, 0, 1);
            return true;
        }
    }
}

} // namespace

extern "C" {

void VexaOrderKeysLinked(PathItem *firstPtr, PathItem *lastPtr)
{
    PathCanvasRecord *canvasPtr = firstPtr->canvas;
    if (canvasPtr == nullptr || (canvasPtr->flags & ORDER_KEYS_STALE)) {
        return;   // no canvas to order for, or all are renumbered anyway
    }
    Budget budget;
    PathItem *predPtr;
    if (!Before(firstPtr, budget, &predPtr) || predPtr == nullptr
            || !Relabel(firstPtr, lastPtr, predPtr)) {
        canvasPtr->flags |= ORDER_KEYS_STALE;
    }
}

uint64_t VexaOrderKeySubtreeEnd(PathItem *itemPtr)
{
    for (PathItem *p = itemPtr; p != nullptr; p = p->parentPtr) {
        if (p->nextPtr != nullptr) {
            return p->nextPtr->orderKey;
        }
    }
    return UINT64_MAX;
}

void VexaOrderKeysCurrent(PathCanvasRecord *canvasPtr)
{
    if (!(canvasPtr->flags & ORDER_KEYS_STALE)) {
        return;
    }
    canvasPtr->flags &= ~ORDER_KEYS_STALE;
    PathItem *rootPtr = canvasPtr->rootItem;
    if (rootPtr == nullptr) {
        return;
    }
    uint64_t n = (uint64_t) canvasPtr->itemsById.count + 1;
    uint64_t step = UINT64_MAX / (n + 1);
    rootPtr->orderKey = 0;
    Spread(VexaCanvasItemIteratorNext(rootPtr), nullptr, 0,
            (step < kGap) ? step : kGap);
}

} // extern "C"
