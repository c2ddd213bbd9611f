// The layers and clips of groups while a pass draws items in tree order:
// a group that composites its subtree (ITEM_COMPOSITED) opens its clip and
// layer before its first descendant is drawn and closes them after its
// last, so the subtree is painted through them as one.
#ifndef VX_LAYERS_H
#define VX_LAYERS_H

#include "vxItem.h"
#include "vxDraw.h"

#include <vector>

class VexaLayerStack {
public:
    // Items are drawn on ctx, whose user space is canvas coordinates.
    VexaLayerStack(VexaCanvas canvas, PathContext ctx)
        : canvas_(canvas), ctx_(ctx) {}
    // A repaint: the context is made on the drawable when a group first
    // needs one (through the drawable's surface, so that it draws in order
    // with the items' own contexts) and freed once no layer is open.
    VexaLayerStack(VexaCanvas canvas, Tk_Window tkwin, Drawable drawable)
        : canvas_(canvas), tkwin_(tkwin), drawable_(drawable) {}
    ~VexaLayerStack() { CloseAll(); }
    VexaLayerStack(const VexaLayerStack &) = delete;
    VexaLayerStack &operator=(const VexaLayerStack &) = delete;

    // Readies the layers for the item that is drawn next: closes those of
    // groups that do not hold it, opens those of its groups not yet open.
    // Returns the context to draw it on (VexaDrawItemIn), or null when none
    // of its groups composites and it is drawn as usual.
    PathContext Enter(PathItem *itemPtr);
    void CloseAll();

private:
    void Close();

    VexaCanvas canvas_;
    PathContext ctx_ = nullptr;
    Tk_Window tkwin_ = nullptr;
    Drawable drawable_ = 0;
    bool ownsCtx_ = false;
    std::vector<PathItem *> open_;    // outermost first
    std::vector<PathItem *> chain_;   // scratch: the item's groups
};

#endif
