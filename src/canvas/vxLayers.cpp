// Drawing items through the layers and clips of their groups and their
// own (see vxLayers.h).
#include "vxLayers.h"

void VexaDrawItemIn(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx)
{
    PathItemType *typePtr = itemPtr->typePtr;
    if (typePtr->drawProc == nullptr) {
        return;
    }
    bool composed = (itemPtr->redraw_flags & ITEM_COMPOSITED)
            && typePtr->composeProc != nullptr;
    // The context is shared by the items of a pass, so state set while drawing this one must not
    // reach the next.
    VexaSaveState(ctx);
    if (composed) {
        typePtr->composeProc(canvas, itemPtr, ctx, 1);
    }
    typePtr->drawProc(canvas, itemPtr, ctx);
    if (composed) {
        typePtr->composeProc(canvas, itemPtr, ctx, 0);
    }
    VexaRestoreState(ctx);
}

// Ends the innermost open group; layers nest, so they close in reverse order of opening.
void VexaLayerStack::Close()
{
    PathItem *groupPtr = open_.back();
    open_.pop_back();
    groupPtr->typePtr->composeProc(canvas_, groupPtr, ctx_, 0);
}

PathContext VexaLayerStack::Enter(PathItem *itemPtr)
{
    PathItem *groupPtr = VexaItemCompositedGroup(canvas_, itemPtr);
    // With layers still open, an item without such a group goes on, so that they get closed below.
    if (groupPtr == nullptr && open_.empty()) {
        return nullptr;
    }
    chain_.clear();
    for (; groupPtr != nullptr;
            groupPtr = VexaItemCompositedGroup(canvas_, groupPtr)) {
        chain_.push_back(groupPtr);
    }
    // chain_ runs innermost first, open_ outermost first, hence the reversed index. With open_ =
    // {A, B} and chain_ = {C, A}, common ends at 1: B is closed, A stays open and C is opened.
    size_t n = chain_.size(), common = 0;
    while (common < open_.size() && common < n
            && open_[common] == chain_[n - 1 - common]) {
        common++;
    }
    while (open_.size() > common) {
        Close();
    }
    if (n == 0) {
        // A context passed in by the caller is kept.
        if (ownsCtx_) {
            VexaFree(ctx_);
            ctx_ = nullptr;
            ownsCtx_ = false;
        }
        return nullptr;
    }
    if (ctx_ == nullptr) {
        ctx_ = VexaCanvasDrawableContext(canvas_, drawable_);
        if (ctx_ == nullptr) {
            return nullptr;
        }
        ownsCtx_ = true;
        TMatrix m = GetCanvasTMatrix(canvas_);
        VexaPushTMatrix(ctx_, &m);
    }
    for (size_t i = common; i < n; i++) {
        PathItem *g = chain_[n - 1 - i];
        // Stopping here keeps open_ a prefix of the chain and lets Close() call composeProc
        // unchecked.
        if (g->typePtr->composeProc == nullptr) {
            break;
        }
        g->typePtr->composeProc(canvas_, g, ctx_, 1);
        open_.push_back(g);
    }
    return ctx_;
}

void VexaLayerStack::CloseAll()
{
    while (!open_.empty()) {
        Close();
    }
    // Clearing ownsCtx_ makes a repeated call, as from the destructor, harmless.
    if (ownsCtx_) {
        VexaFree(ctx_);
        ctx_ = nullptr;
        ownsCtx_ = false;
    }
}
