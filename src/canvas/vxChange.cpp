// The change protocol (vxItem.h): what one change of an item owes the
// canvas's derived state, in one place, and the inheritance stamps of
// each canvas.
#include "vexaInt.h"

#include <atomic>

extern "C" {

void VexaChangeBegin(VexaCanvas canvas, PathItem *itemPtr, int flags,
        VexaChange *changePtr)
{
    changePtr->canvas = canvas;
    changePtr->itemPtr = itemPtr;
    changePtr->id = itemPtr->id;
    changePtr->flags = flags;
    changePtr->open = 1;
    changePtr->narrow = 1;
    changePtr->x1 = itemPtr->x1;
    changePtr->y1 = itemPtr->y1;
    changePtr->x2 = itemPtr->x2;
    changePtr->y2 = itemPtr->y2;
    changePtr->deletions = canvas->deletions;
    // Null unless copied: a change without the copy may be moved (kept in
    // a growing array) while open.
    changePtr->tags.uids = nullptr;
    changePtr->tags.count = 0;
    if ((flags & VEXA_CHANGE_OPTIONS) == VEXA_CHANGE_OPTIONS) {
        VexaTagSnapshotTake(itemPtr, &changePtr->tags);
    }
    if (flags & VEXA_CHANGE_NARROW) {
        return;
    }
    if (flags & VEXA_CHANGE_SCRIPTS) {
        // Damaged while still where it was drawn; a search that a script
        // runs during the change looks at the item again.
        EventuallyRedrawItem(canvas, itemPtr);
    } else {
        VexaItemDamageBefore(canvas, itemPtr);
    }
}

void VexaChangeStepBegin(VexaChange *changePtr)
{
    changePtr->itemPtr->redraw_flags &= ~TK_ITEM_DONT_REDRAW;
}

void VexaChangeStepEnd(VexaChange *changePtr)
{
    PathItem *itemPtr = changePtr->itemPtr;
    if (!(itemPtr->redraw_flags & TK_ITEM_DONT_REDRAW)) {
        changePtr->narrow = 0;
    }
    itemPtr->redraw_flags &= ~TK_ITEM_DONT_REDRAW;
}

int VexaChangeEnd(VexaChange *changePtr)
{
    if (!changePtr->open) {
        return 1;
    }
    changePtr->open = 0;
    PathCanvasRecord *canvasPtr = changePtr->canvas;
    PathItem *itemPtr = changePtr->itemPtr;
    int flags = changePtr->flags;
    bool configured = (flags & VEXA_CHANGE_OPTIONS) == VEXA_CHANGE_OPTIONS;
    bool alive = true;
    if ((flags & VEXA_CHANGE_SCRIPTS)
            && canvasPtr->deletions != changePtr->deletions) {
        // A script the change ran deleted items, perhaps this one.
        alive = VexaCanvasItemById(canvasPtr, changePtr->id) == itemPtr;
    }
    if (alive && configured) {
        VexaTagSnapshotApply(canvasPtr, itemPtr, &changePtr->tags);
    } else if (changePtr->tags.uids != nullptr
            && changePtr->tags.uids != changePtr->tags.fixed) {
        vxFree(changePtr->tags.uids);
    }
    changePtr->tags.uids = nullptr;
    if (!alive || (canvasPtr->flags & CANVAS_DESTROYED)) {
        return 0;
    }
    if (configured && (itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER)) {
        VexaCanvasInheritChanged(canvasPtr);
    }
    if (flags & VEXA_CHANGE_NARROW) {
        if (!changePtr->narrow) {
            Vexa_CanvasEventuallyRedraw(canvasPtr, changePtr->x1,
                    changePtr->y1, changePtr->x2, changePtr->y2);
            EventuallyRedrawItem(canvasPtr, itemPtr);
        } else {
            // The item damaged its pixels itself; the index and the group
            // boxes still learn of its box.
            VexaItemBoxChanged(itemPtr);
            if (itemPtr->parentPtr != nullptr) {
                VexaCanvasSetGroupDirtyBbox(itemPtr->parentPtr);
            }
        }
        itemPtr->redraw_flags &= ~TK_ITEM_DONT_REDRAW;
        return 1;
    }
    EventuallyRedrawItem(canvasPtr, itemPtr);
    canvasPtr->flags |= REPICK_PENDING;
    return 1;
}

// ---------------------------------------------------------------------------
// Inheritance stamps.

// Items outside any canvas (built by hand, as the unit tests do) share
// this one; a spurious new stamp only costs a rebuild.
static std::atomic<uint64_t> detachedStamp{1};

uint64_t VexaInheritStamp(VexaCanvas canvas)
{
    return (canvas != nullptr) ? canvas->inheritStamp
            : detachedStamp.load(std::memory_order_relaxed);
}

void VexaCanvasInheritChanged(VexaCanvas canvas)
{
    if (canvas != nullptr) {
        canvas->inheritStamp++;
    } else {
        VexaInheritChanged();
    }
}

void VexaInheritChanged(void)
{
    detachedStamp.fetch_add(1, std::memory_order_relaxed);
}

} // extern "C"
