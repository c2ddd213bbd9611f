// Draw lists: the drawing of many items, recorded once through a context
// that keeps every operation, then replayed on other contexts (the bands
// of a repaint, each on its own thread). A list holds copies of what the
// operations were given by value (points, matrices, styles); what they
// point to (colours, gradients, images, text layouts) belongs to the items
// and must outlive the replay, which it does within one repaint.
#ifndef VX_DRAW_LIST_H
#define VX_DRAW_LIST_H

#include "vxContext.h"
#include "vxStyle.h"

#include <cstddef>
#include <memory>
#include <vector>

class VexaDrawList {
public:
    // One item's operations and the box (drawable pixels, x2 and y2
    // exclusive) outside which they draw nothing.
    struct Item {
        size_t first, last;
        int x1, y1, x2, y2;
        bool open;          // only strokes open subpaths (openStrokes)
    };

    // A context recording into the list as the next item, with that box;
    // release it with VexaFree when the item is drawn.
    PathContext Record(int x1, int y1, int x2, int y2);
    const std::vector<Item> &Items() const { return items_; }
    bool Empty() const { return items_.empty(); }
    // What the list holds, in bytes (it is drawn and cleared when this grows
    // past a budget).
    size_t Bytes() const;
    void Clear();
    // Re-issues item i's operations on ctx. Text draws one replay at a
    // time: Pango is not made for several threads at once.
    void Replay(size_t i, VexaContext *ctx) const;

    enum OpType : unsigned char {
        OP_TMATRIX, OP_SAVE, OP_RESTORE, OP_BEGIN, OP_MOVE, OP_LINE, OP_LINES,
        OP_QUAD, OP_CURVE, OP_ARC, OP_RECT, OP_OVAL, OP_CLOSE, OP_END, OP_FILL,
        OP_STROKE, OP_FILL_STROKE, OP_CLIP, OP_UNCLIP, OP_LINEAR, OP_RADIAL,
        OP_STROKE_GRADIENT, OP_IMAGE, OP_TEXT, OP_PIXEL_EXACT, OP_PUSH_LAYER,
        OP_POP_LAYER, OP_PUSH_CLIP, OP_POP_CLIP, OP_PUSH_MASK, OP_POP_MASK
    };
    struct Op {
        OpType type;
        int i;                  // an index into one of the side tables, or
                                // a small argument
        int j;
        double v[5];
        const void *p[2];       // what the operation points to
    };

private:
    friend struct VexaRecordContext;
    std::vector<Item> items_;
    std::vector<Op> ops_;
    std::vector<double> points_;
    std::vector<PathStyle> styles_;
    std::vector<TMatrix> matrices_;
    std::vector<Tk_PhotoImageBlock> blocks_;
    std::vector<VexaMask> masks_;
    // Copies of what was handed over by pointer and may not outlive the
    // call (clip outlines, mask pixels).
    std::vector<std::unique_ptr<unsigned char[]>> copies_;
    size_t copiedBytes_ = 0;
};

#endif
