// Draw lists: a context that records, and the replay of what it recorded.
#include "vxDrawList.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Being global to the file, this mutex serialises text across every list and every thread that
// replays. Replay holds it for one TextDraw call at a time, so operations other than text still
// run side by side.
std::mutex gSerialMutex;        // text, one replay at a time

} // namespace

// Records each operation as it comes; queries answer what recording can
// know (no current point: arcs are recorded whole and converted on replay).
struct VexaRecordContext final : VexaContext {
    // The recorder borrows the list, which must outlive it. Record has already appended the item,
    // and the destructor finds it again as the last one, so a recorder has to be released before
    // Record is called for the next item.
    VexaRecordContext(VexaDrawList *list) : list(list) {}
    ~VexaRecordContext() override
    {
        VexaDrawList::Item &item = list->items_.back();
        // Until this runs the item has last equal to first and would replay as nothing. Releasing
        // the recorder is what gives the item its operations.
        item.last = list->ops_.size();
        // The flag starts true and the loop stops at the first operation that disproves it. Begin,
        // move, line, stroke leaves it true; the same path with a close before the stroke makes it
        // false, and so does a rectangle or an image.
        item.open = true;
        for (size_t k = item.first; k < item.last && item.open; k++) {
            switch (list->ops_[k].type) {
            case VexaDrawList::OP_TMATRIX: case VexaDrawList::OP_SAVE:
            case VexaDrawList::OP_RESTORE: case VexaDrawList::OP_BEGIN:
            case VexaDrawList::OP_MOVE: case VexaDrawList::OP_LINE:
            case VexaDrawList::OP_LINES: case VexaDrawList::OP_QUAD:
            case VexaDrawList::OP_CURVE: case VexaDrawList::OP_ARC:
            case VexaDrawList::OP_END: case VexaDrawList::OP_STROKE:
                break;
            case VexaDrawList::OP_FILL: case VexaDrawList::OP_FILL_STROKE: {
                // Painting asks for a fill even of a style that has none.
                int si = list->ops_[k].i;
                // A negative index means the style was null, which counts as no fill. A fill
                // record with neither colour nor gradient counts the same, so the item stays open
                // in both cases.
                const PathColor *fill = si < 0 ? nullptr : list->styles_[(size_t) si].fill;
                item.open = fill == nullptr
                    || (fill->color == nullptr && fill->gradient == nullptr);
                break;
            }
            default:
                // An operation type not listed above lands here, so a type added to the enum
                // clears the flag until someone lists it.
                item.open = false;
            }
        }
    }

    // Appends a zeroed operation, so fields a caller leaves alone replay as 0 or null. The
    // reference points into the vector and dies with the next Add: fill it in before recording
    // anything else.
    VexaDrawList::Op &Add(VexaDrawList::OpType type)
    {
        list->ops_.push_back(VexaDrawList::Op{});
        VexaDrawList::Op &op = list->ops_.back();
        op.type = type;
        return op;
    }
    // Returns an index into styles_, or -1 for a null style, which Replay turns back into null.
    // Indices are used instead of pointers because styles_ may move as it grows.
    int Style(PathStyle *style)
    {
        if (style == nullptr) {
            return -1;
        }
        // The same pointer as last time is answered without looking at its contents. This shortcut
        // is why BeginPath clears lastStyle.
        if (style != lastStyle) {
            PathStyle copy = *style;
            // The matrix goes with the style's owner; contexts never read it.
            copy.matrix = nullptr;
            // Items in a row mostly paint alike: one copy serves them all.
            std::vector<PathStyle> &styles = list->styles_;
            // The comparison is with the newest copy alone: styles A, B, A give indices 0, 1, 2,
            // while A, A gives 0, 0. It compares bytes, so the pointers inside match by address,
            // and a mismatch costs no more than one extra copy.
            if (styles.empty() || memcmp(&styles.back(), &copy, sizeof copy) != 0) {
                styles.push_back(copy);
            }
            lastStyle = style;
            lastIndex = (int) styles.size() - 1;
        }
        return lastIndex;
    }
    // Appends a copy for each call without looking for an equal one, and returns its index. A null
    // matrix gives -1, which Replay hands on as null again.
    int Matrix(TMatrix *m)
    {
        if (m == nullptr) {
            return -1;
        }
        list->matrices_.push_back(*m);
        return (int) list->matrices_.size() - 1;
    }
    // Stores the numbers in Op::v in the order Replay reads them. That array has five places and
    // the callers here pass at most four; longer lists must go to points_, as CurveTo does.
    void Values(VexaDrawList::OpType type, std::initializer_list<double> values)
    {
        VexaDrawList::Op &op = Add(type);
        int k = 0;
        for (double v : values) {
            op.v[k++] = v;
        }
    }

    void PushTMatrix(TMatrix *m) override
    {
        // A null matrix leaves no operation behind, so the replay makes no call for it. Matrix
        // appends to a different vector from Add, so the reference Add returns stays good while
        // the index is assigned.
        if (m != nullptr) {
            Add(VexaDrawList::OP_TMATRIX).i = Matrix(m);
        }
    }
    void SaveState() override { Add(VexaDrawList::OP_SAVE); }
    void RestoreState() override { Add(VexaDrawList::OP_RESTORE); }
    void BeginPath(PathStyle *style) override
    {
        // A style may change between paths of one item: copies are told apart
        // by where they were given, so each BeginPath takes a fresh copy.
        lastStyle = nullptr;
        int s = Style(style);
        Add(VexaDrawList::OP_BEGIN).i = s;
        // Worked out again for each path, since snapping depends on whether that path is stroked
        // and how wide. Track and ArcTo use it until the next BeginPath.
        snapMode = style == nullptr ? 0
            : VexaSnapMode(style->strokeColor != nullptr, style->strokeWidth);
        // A new path has no point yet, so an arc before any point-giving operation is stored
        // whole.
        known = false;
    }
    // The current point as the drawing contexts keep it (snapped, as
    // given), where recording can know it: points far out are moved by the
    // context in device space, which recording does not see.
    void Track(double x, double y, bool start)
    {
        // Both coordinates must lie below the limit in size for the point to count as known. A NaN
        // fails the comparison and so counts as unknown too.
        known = std::fabs(x) < kVexaFarUser && std::fabs(y) < kVexaFarUser;
        curX = VexaSnap(snapMode, x);
        curY = VexaSnap(snapMode, y);
        // MoveTo and Rect pass start, which sets the point ClosePath goes back to; lines and
        // curves leave that point alone.
        if (start) {
            startX = curX;
            startY = curY;
        }
    }
    void MoveTo(double x, double y) override
    {
        // The operation keeps the coordinates as given. Snapping goes into the tracked point
        // alone, so the context replayed on receives the same numbers the recorder did.
        Values(VexaDrawList::OP_MOVE, {x, y});
        Track(x, y, true);
    }
    void LineTo(double x, double y) override
    {
        Values(VexaDrawList::OP_LINE, {x, y});
        Track(x, y, false);
    }
    void LinesTo(double *pts, int n) override
    {
        VexaDrawList::Op &op = Add(VexaDrawList::OP_LINES);
        // The offset has to be read before the insert. With 6 numbers already in points_ and n =
        // 3, i is 6, j is 3 and points_ grows to 12, two numbers per point.
        op.i = (int) list->points_.size();
        op.j = n;
        list->points_.insert(list->points_.end(), pts, pts + 2 * (size_t) n);
        // An empty run has no last point, and pts[2 * n - 2] would reach before the array; the
        // current point stays where it was.
        if (n > 0) {
            Track(pts[2 * n - 2], pts[2 * n - 1], false);
        }
    }
    void QuadBezier(double cx, double cy, double x, double y) override
    {
        Values(VexaDrawList::OP_QUAD, {cx, cy, x, y});
        Track(x, y, false);
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x,
                 double y) override
    {
        // Six coordinates do not fit the five places of Op::v, so they go to points_ and i holds
        // where they start. With 10 numbers already there, i is 10 and Replay reads entries 10 to
        // 15.
        VexaDrawList::Op &op = Add(VexaDrawList::OP_CURVE);
        op.i = (int) list->points_.size();
        double v[6] = {x1, y1, x2, y2, x, y};
        list->points_.insert(list->points_.end(), v, v + 6);
        Track(x, y, false);
    }
    // Converted here, as the contexts convert them (from the current point
    // they keep, to the end point snapped), so that an item's kept arc
    // segments serve and a replay converts nothing; recorded whole where
    // the current point is not known.
    int ArcTo(double rx, double ry, double phi, char largeArcFlag, char sweepFlag,
              double x, double y) override
    {
        // The converter is given this recorder, so its segments arrive as ordinary recorded
        // operations and the arc itself leaves no OP_ARC.
        if (known) {
            return VexaArcToUsingBezier(this, rx, ry, phi, largeArcFlag, sweepFlag,
                                        VexaSnap(snapMode, x), VexaSnap(snapMode, y));
        }
        // Nothing is converted on this path. The current point stays unknown as well, so arcs that
        // follow are also stored whole until some operation gives a point within the limit.
        arcKeep = nullptr;
        VexaDrawList::Op &op = Add(VexaDrawList::OP_ARC);
        // The two flags travel as ints and are cast back to char on replay. The five doubles below
        // fill Op::v completely.
        op.i = largeArcFlag;
        op.j = sweepFlag;
        op.v[0] = rx;
        op.v[1] = ry;
        op.v[2] = phi;
        op.v[3] = x;
        op.v[4] = y;
        return 0;
    }
    void Rect(double x, double y, double w, double h) override
    {
        Values(VexaDrawList::OP_RECT, {x, y, w, h});
        // A near origin is not enough: a very wide or tall rectangle has corners far out, so the
        // point after it is treated as unknown. The test must follow Track, which sets known from
        // the origin alone.
        bool far = std::fabs(w) >= kVexaFarUser || std::fabs(h) >= kVexaFarUser;
        Track(x, y, true);
        known = known && !far;
    }
    void Oval(double cx, double cy, double rx, double ry) override
    {
        Values(VexaDrawList::OP_OVAL, {cx, cy, rx, ry});
        // The end point of an oval is not tracked, so an arc after it is stored whole.
        known = false;
    }
    void ClosePath() override
    {
        Add(VexaDrawList::OP_CLOSE);
        // The start was snapped when Track stored it, so it is copied back without snapping again.
        curX = startX;
        curY = startY;
    }
    void EndPath() override { Add(VexaDrawList::OP_END); }
    int GetCurrentPosition(PathPoint *ptPtr) override
    {
        // Hands out the point Track maintains, already snapped. The arc conversion, which starts
        // from the current point, is entered only while known is true.
        ptPtr->x = curX;
        ptPtr->y = curY;
        return 0;
    }
    int BoundingBox(PathRect *rPtr) override
    {
        // No extents are gathered while recording, so the answer is an empty box at the origin,
        // reported as success.
        rPtr->x1 = rPtr->y1 = rPtr->x2 = rPtr->y2 = 0.0;
        return 0;
    }
    void Fill(PathStyle *style) override { Add(VexaDrawList::OP_FILL).i = Style(style); }
    void Stroke(PathStyle *style) override { Add(VexaDrawList::OP_STROKE).i = Style(style); }
    void FillAndStroke(PathStyle *style) override
    {
        Add(VexaDrawList::OP_FILL_STROKE).i = Style(style);
    }
    void ClipToPath(int fillRule) override { Add(VexaDrawList::OP_CLIP).i = fillRule; }
    void ReleaseClipToPath() override { Add(VexaDrawList::OP_UNCLIP); }
    // Shared by the three gradient operations. The box and matrix are copied, but fill is kept as
    // a bare pointer and must live until the replay. For OP_STROKE_GRADIENT the fillRule argument
    // carries the radial flag instead.
    void Gradient(VexaDrawList::OpType type, PathRect *bbox, GradientFill *fill,
                  int fillRule, TMatrix *m)
    {
        int mi = Matrix(m);
        VexaDrawList::Op &op = Add(type);
        op.i = fillRule;
        op.j = mi;
        op.v[0] = bbox->x1;
        op.v[1] = bbox->y1;
        op.v[2] = bbox->x2;
        op.v[3] = bbox->y2;
        op.p[0] = fill;
    }
    void PaintLinearGradient(PathRect *bbox, GradientFill *fill, int fillRule,
                             TMatrix *m) override
    {
        Gradient(VexaDrawList::OP_LINEAR, bbox, fill, fillRule, m);
    }
    void PaintRadialGradient(PathRect *bbox, GradientFill *fill, int fillRule,
                             TMatrix *m) override
    {
        Gradient(VexaDrawList::OP_RADIAL, bbox, fill, fillRule, m);
    }
    void StrokeGradient(PathStyle *style, PathRect *bbox, GradientFill *fill,
                        int radial, TMatrix *m) override
    {
        int s = Style(style);
        Gradient(VexaDrawList::OP_STROKE_GRADIENT, bbox, fill, radial, m);
        // The ints of the operation are taken by the radial flag and the matrix index, so the
        // style index goes in the free fifth double. Small integers, -1 included, survive the trip
        // through double exactly. The last operation is the one Gradient just added.
        list->ops_.back().v[4] = s;
    }
    int ImageBlock(const Tk_PhotoImageBlock *block, double x, double y,
                   double width, double height, double opacity) override
    {
        // The block's pixels are the photo's, which the repaint keeps.
        list->blocks_.push_back(*block);
        VexaDrawList::Op &op = Add(VexaDrawList::OP_IMAGE);
        // The index is taken after the push, hence the minus one. The block structure is a copy,
        // but the pixel pointer inside it is shared.
        op.i = (int) list->blocks_.size() - 1;
        op.v[0] = x;
        op.v[1] = y;
        op.v[2] = width;
        op.v[3] = height;
        op.v[4] = opacity;
        return 0;
    }
    void TextDraw(PathStyle *style, VexaTextStyle *textStylePtr, double x,
                  double y, const char *utf8, void *custom) override
    {
        int s = Style(style);
        VexaDrawList::Op &op = Add(VexaDrawList::OP_TEXT);
        op.i = s;
        op.v[0] = x;
        op.v[1] = y;
        // Both the text style and the layout are kept as pointers, not copies, so they must stay
        // alive and unchanged until the last replay.
        op.p[0] = textStylePtr;
        op.p[1] = custom;
        // The text itself: contexts that draw from a layout never read it.
        (void) utf8;
    }
    void PixelExact() override { Add(VexaDrawList::OP_PIXEL_EXACT); }
    void PushLayer() override { Add(VexaDrawList::OP_PUSH_LAYER); }
    void PopLayer(double opacity) override { Values(VexaDrawList::OP_POP_LAYER, {opacity}); }
    void PushClip(PathAtom *atoms, int fillRule, TMatrix *m) override
    {
        int mi = Matrix(m);
        VexaDrawList::Op &op = Add(VexaDrawList::OP_PUSH_CLIP);
        op.i = fillRule;
        op.j = mi;
        // The outline is copied because the caller may release its atoms as soon as this returns.
        // A null outline stays null.
        op.p[0] = CopyAtoms(atoms);
    }
    void PopClip() override { Add(VexaDrawList::OP_POP_CLIP); }
    void PushMask(const VexaMask *mask) override
    {
        VexaMask copy = *mask;
        // Rows are stride bytes apart, so a mask with stride 64 and height 10 takes 640 bytes. No
        // pixels or a size that is not positive gives 0, for which Copy returns null.
        size_t bytes = (mask->alpha != nullptr && mask->height > 0 && mask->stride > 0)
            ? (size_t) mask->height * (size_t) mask->stride : 0;
        // The copied header must point at the list's own pixels; otherwise the replay would read
        // the caller's buffer after this call.
        copy.alpha = (const unsigned char *) Copy(mask->alpha, bytes);
        list->masks_.push_back(copy);
        Add(VexaDrawList::OP_PUSH_MASK).i = (int) list->masks_.size() - 1;
    }
    void PopMask() override { Add(VexaDrawList::OP_POP_MASK); }

    void *Copy(const void *from, size_t bytes)
    {
        if (from == nullptr || bytes == 0) {
            return nullptr;
        }
        // Each copy is a separate heap block. When copies_ grows, the owning pointers move but the
        // blocks do not, so the raw addresses held by operations and masks stay good until Clear.
        list->copies_.emplace_back(new unsigned char[bytes]);
        list->copiedBytes_ += bytes;
        memcpy(list->copies_.back().get(), from, bytes);
        return list->copies_.back().get();
    }
    static size_t AtomSize(const PathAtom *a)
    {
        // Atom types differ in size. A type for which no size is given is copied as a plain
        // PathAtom, which still includes the link.
        size_t size = VexaAtomSize(a->type);
        return size != 0 ? size : sizeof(PathAtom);
    }
    // The outline in one block, linked as the original was.
    PathAtom *CopyAtoms(const PathAtom *atoms)
    {
        // The first pass adds up the room needed, each size rounded up to a multiple of 16: 40
        // becomes 48, and 48 stays 48. The sum is 0 for a null outline alone.
        size_t bytes = 0;
        for (const PathAtom *a = atoms; a != nullptr; a = a->nextPtr) {
            bytes += (AtomSize(a) + 15) & ~(size_t) 15;
        }
        if (bytes == 0) {
            return nullptr;
        }
        list->copies_.emplace_back(new unsigned char[bytes]);
        list->copiedBytes_ += bytes;
        unsigned char *at = list->copies_.back().get();
        PathAtom *first = nullptr, *prev = nullptr;
        for (const PathAtom *a = atoms; a != nullptr; a = a->nextPtr) {
            // The second pass must step by the same rounding as the first, or it would run past
            // the block. Sizes 24 and 56 need 32 + 64 = 96 bytes, with the second atom at offset
            // 32.
            size_t size = AtomSize(a);
            memcpy(at, a, size);
            PathAtom *copy = (PathAtom *) at;
            // The bytes just copied include a link to the caller's next atom. It is cleared here
            // and set on the next turn, so the last copy ends the chain.
            copy->nextPtr = nullptr;
            if (prev != nullptr) {
                prev->nextPtr = copy;
            } else {
                first = copy;
            }
            prev = copy;
            at += (size + 15) & ~(size_t) 15;
        }
        return first;
    }

    VexaDrawList *list;
    // Kept for comparing addresses and not read through, so it does no harm if the style it named
    // is gone. lastIndex has meaning while this is set.
    PathStyle *lastStyle = nullptr;
    int lastIndex = -1;
    int snapMode = 0;
    bool known = false;
    double curX = 0.0, curY = 0.0, startX = 0.0, startY = 0.0;
};

PathContext VexaDrawList::Record(int x1, int y1, int x2, int y2)
{
    // The item starts as an empty range at the current end of ops_. Items therefore follow one
    // another in ops_ without overlapping.
    items_.push_back(Item{ops_.size(), ops_.size(), x1, y1, x2, y2, false});
    return new VexaRecordContext(this);
}

size_t VexaDrawList::Bytes() const
{
    // Counts elements in use, not the capacity the vectors have reserved. Colours, gradients and
    // photo pixels that belong to others are left out.
    return items_.size() * sizeof(Item) + ops_.size() * sizeof(Op)
        + points_.size() * sizeof(double) + styles_.size() * sizeof(PathStyle)
        + matrices_.size() * sizeof(TMatrix)
        + blocks_.size() * sizeof(Tk_PhotoImageBlock)
        + masks_.size() * sizeof(VexaMask) + copiedBytes_;
}

void VexaDrawList::Clear()
{
    // No recorder may be open here, since its destructor reaches for the last item. Everything
    // goes together because operations hold indices and raw pointers into the other tables. The
    // vectors keep their capacity for the next round of recording.
    items_.clear();
    ops_.clear();
    points_.clear();
    styles_.clear();
    matrices_.clear();
    blocks_.clear();
    masks_.clear();
    copies_.clear();
    copiedBytes_ = 0;
}

void VexaDrawList::Replay(size_t index, VexaContext *ctx) const
{
    // The list is only read here, so several threads may replay it at once on contexts of their
    // own, provided nobody records or clears meanwhile. The const_casts serve the context's
    // signatures: what it receives is shared and must not be written to.
    const Item &item = items_[index];
    auto style = [this](int i) {
        return i < 0 ? nullptr : const_cast<PathStyle *>(&styles_[(size_t) i]);
    };
    auto matrix = [this](int i) {
        return i < 0 ? nullptr : const_cast<TMatrix *>(&matrices_[(size_t) i]);
    };
    // Set before the first operation so that the whole item is drawn under it. Reset puts it back
    // to false on leaving, by exception too, so the flag does not carry over to what the context
    // draws next.
    ctx->openStrokes = item.open;
    struct Reset {
        VexaContext *ctx;
        ~Reset() { ctx->openStrokes = false; }
    } reset{ctx};
    // The end is exclusive: first 12 and last 15 replay operations 12, 13 and 14.
    for (size_t k = item.first; k < item.last; k++) {
        const Op &op = ops_[k];
        const double *v = op.v;
        switch (op.type) {
        case OP_TMATRIX:
            ctx->PushTMatrix(matrix(op.i));
            break;
        case OP_SAVE:
            ctx->SaveState();
            break;
        case OP_RESTORE:
            ctx->RestoreState();
            break;
        case OP_BEGIN:
            ctx->BeginPath(style(op.i));
            break;
        case OP_MOVE:
            ctx->MoveTo(v[0], v[1]);
            break;
        case OP_LINE:
            ctx->LineTo(v[0], v[1]);
            break;
        case OP_LINES:
            ctx->LinesTo(const_cast<double *>(&points_[(size_t) op.i]), op.j);
            break;
        case OP_QUAD:
            ctx->QuadBezier(v[0], v[1], v[2], v[3]);
            break;
        case OP_CURVE: {
            const double *c = &points_[(size_t) op.i];
            ctx->CurveTo(c[0], c[1], c[2], c[3], c[4], c[5]);
            break;
        }
        case OP_ARC:
            ctx->ArcTo(v[0], v[1], v[2], (char) op.i, (char) op.j, v[3], v[4]);
            break;
        case OP_RECT:
            ctx->Rect(v[0], v[1], v[2], v[3]);
            break;
        case OP_OVAL:
            ctx->Oval(v[0], v[1], v[2], v[3]);
            break;
        case OP_CLOSE:
            ctx->ClosePath();
            break;
        case OP_END:
            ctx->EndPath();
            break;
        case OP_FILL:
            ctx->Fill(style(op.i));
            break;
        case OP_STROKE:
            ctx->Stroke(style(op.i));
            break;
        case OP_FILL_STROKE:
            ctx->FillAndStroke(style(op.i));
            break;
        case OP_CLIP:
            ctx->ClipToPath(op.i);
            break;
        case OP_UNCLIP:
            ctx->ReleaseClipToPath();
            break;
        case OP_LINEAR:
        case OP_RADIAL:
        case OP_STROKE_GRADIENT: {
            // The box lives on the stack for this one call, so a context may not keep its address.
            PathRect bbox = {v[0], v[1], v[2], v[3]};
            GradientFill *fill = (GradientFill *) const_cast<void *>(op.p[0]);
            if (op.type == OP_LINEAR) {
                ctx->PaintLinearGradient(&bbox, fill, op.i, matrix(op.j));
            } else if (op.type == OP_RADIAL) {
                ctx->PaintRadialGradient(&bbox, fill, op.i, matrix(op.j));
            } else {
                ctx->StrokeGradient(style((int) v[4]), &bbox, fill, op.i,
                                    matrix(op.j));
            }
            break;
        }
        case OP_IMAGE:
            ctx->ImageBlock(&blocks_[(size_t) op.i], v[0], v[1], v[2], v[3], v[4]);
            break;
        case OP_TEXT: {
            // The lock covers this case block alone and is released before the next operation, so
            // a long item does not hold up text on other threads for its whole length.
            std::lock_guard<std::mutex> lock(gSerialMutex);
            ctx->TextDraw(style(op.i),
                          (VexaTextStyle *) const_cast<void *>(op.p[0]), v[0],
                          v[1], "", const_cast<void *>(op.p[1]));
            break;
        }
        case OP_PIXEL_EXACT:
            ctx->PixelExact();
            break;
        case OP_PUSH_LAYER:
            ctx->PushLayer();
            break;
        case OP_POP_LAYER:
            ctx->PopLayer(v[0]);
            break;
        case OP_PUSH_CLIP:
            // The outline is the list's single copy, handed to every replay of this item.
            ctx->PushClip((PathAtom *) const_cast<void *>(op.p[0]), op.i,
                          matrix(op.j));
            break;
        case OP_POP_CLIP:
            ctx->PopClip();
            break;
        case OP_PUSH_MASK:
            ctx->PushMask(&masks_[(size_t) op.i]);
            break;
        case OP_POP_MASK:
            ctx->PopMask();
            break;
        }
    }
}
