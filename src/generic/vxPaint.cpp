// Generic painting on top of the drawing context: one path item into a
// drawable, a built path with its style's fill (colour or gradient) and
// stroke, and the conversions of offscreen pixels into photo layout.
#include <cstring>

#include "vxDraw.h"
#include "vxStyle.h"
#include "vxGradient.h"

extern "C" {

// The item's matrix applies first, then the canvas-to-drawable mapping.
void VexaDrawPath(Tk_Window tkwin, Drawable drawable, PathAtom *atomPtr,
                  PathStyle *stylePtr, TMatrix *mPtr, PathRect *bboxPtr)
{
    // A null context ends the call before any push, so nothing needs freeing; otherwise the
    // context lasts until the free at the end, and both matrices are pushed anew on each call.
    PathContext ctx = VexaInit(tkwin, drawable);
    if (ctx == nullptr) {
        return;
    }
    if (mPtr != nullptr) {
        VexaPushTMatrix(ctx, mPtr);
    }
    // Pushed second so that it acts on the path's coordinates before mPtr does; swapping the two
    // pushes would, for example, scale the canvas offset along with the item.
    if (stylePtr->matrix != nullptr) {
        VexaPushTMatrix(ctx, stylePtr->matrix);
    }
    // The path has to exist before painting, since VexaPaintPath clips, fills and strokes the
    // current path and rebuilds it only after a gradient.
    VexaMakePath(ctx, atomPtr, stylePtr);
    VexaPaintPath(ctx, atomPtr, stylePtr, bboxPtr);
    VexaFree(ctx);
}

// A gradient fill shows only inside the path; the stroke goes on top.
void VexaPaintPath(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr,
                   PathRect *bboxPtr)
{
    PathColor *fill = stylePtr->fill;
    // A gradient whose master is null counts as no gradient, and painting falls through to the
    // plain colour and stroke tests.
    if (fill != nullptr && fill->gradient != nullptr
        && fill->gradient->master != nullptr) {
        VexaClipToPath(ctx, stylePtr->fillRule);
        PathGradientPaint(ctx, bboxPtr, fill->gradient->master, stylePtr->fillRule);
        // The fill and stroke below still need a current path, so it is built again where drawing
        // uses it up.
        if (VexaDrawingDestroysPath()) {
            VexaMakePath(ctx, atomPtr, stylePtr);
        }
        // Released before stroking, because a stroke straddles the outline and the clip would cut
        // off its outer half.
        VexaReleaseClipToPath(ctx);
    }
    if (fill != nullptr && fill->color != nullptr) {
        // One call does both; where drawing uses up the path, a separate stroke after a fill would
        // first need the path rebuilt.
        if (stylePtr->strokeColor != nullptr) {
            VexaFillAndStroke(ctx, stylePtr);
        } else {
            VexaFill(ctx, stylePtr);
        }
    } else if (stylePtr->strokeColor != nullptr) {
        VexaStroke(ctx, stylePtr);
    }
}

// Reorders A, R, G, B bytes to R, G, B, A: 255, 10, 20, 30 becomes 10, 20, 30, 255. Both buffers
// share bytesPerRow, and padding past width * 4 is left untouched. The return value is the height
// passed in, not a status.
int PathCopyBitsARGB(unsigned char *from, unsigned char *to, int width,
                     int height, int bytesPerRow)
{
    for (int row = 0; row < height; row++) {
        // The cast comes before the multiplication, so the offset is computed in size_t and a
        // large image does not overflow int.
        unsigned char *s = from + (size_t) row * bytesPerRow;
        unsigned char *d = to + (size_t) row * bytesPerRow;
        for (int i = 0; i < width; i++, s += 4, d += 4) {
            // All four bytes are read before any is written, so from and to may be the same
            // buffer.
            unsigned char a = s[0], r = s[1], g = s[2], b = s[3];
            d[0] = r;
            d[1] = g;
            d[2] = b;
            d[3] = a;
        }
    }
    return height;
}

int PathCopyBitsBGRA(unsigned char *from, unsigned char *to, int width,
                     int height, int bytesPerRow)
{
    for (int row = 0; row < height; row++) {
        unsigned char *s = from + (size_t) row * bytesPerRow;
        unsigned char *d = to + (size_t) row * bytesPerRow;
        for (int i = 0; i < width; i++, s += 4, d += 4) {
            unsigned char b = s[0], g = s[1], r = s[2], a = s[3];
            d[0] = r;
            d[1] = g;
            d[2] = b;
            d[3] = a;
        }
    }
    return height;
}

// Un-premultiplies one pixel given in R, G, B, A order.
static inline void Unpremultiply(unsigned char r, unsigned char g, unsigned char b,
                                 unsigned char a, unsigned char *d)
{
    // Alpha 0 would divide by zero and alpha 255 changes nothing, so both copy the colour as it
    // is.
    if (a != 0 && a != 255) {
        // Integer division truncates: 100 at alpha 128 gives 25500 / 128 = 199. A colour byte
        // above its alpha overshoots, as 200 at alpha 100 gives 510, hence the clamp to 255.
        unsigned rr = r * 255u / a, gg = g * 255u / a, bb = b * 255u / a;
        d[0] = (unsigned char) (rr > 255 ? 255 : rr);
        d[1] = (unsigned char) (gg > 255 ? 255 : gg);
        d[2] = (unsigned char) (bb > 255 ? 255 : bb);
    } else {
        d[0] = r;
        d[1] = g;
        d[2] = b;
    }
    d[3] = a;
}

int PathCopyBitsPremultipliedAlphaRGBA(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow)
{
    for (int row = 0; row < height; row++) {
        unsigned char *s = from + (size_t) row * bytesPerRow;
        unsigned char *d = to + (size_t) row * bytesPerRow;
        for (int i = 0; i < width; i++, s += 4, d += 4) {
            Unpremultiply(s[0], s[1], s[2], s[3], d);
        }
    }
    return height;
}

int PathCopyBitsPremultipliedAlphaARGB(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow)
{
    for (int row = 0; row < height; row++) {
        unsigned char *s = from + (size_t) row * bytesPerRow;
        unsigned char *d = to + (size_t) row * bytesPerRow;
        for (int i = 0; i < width; i++, s += 4, d += 4) {
            Unpremultiply(s[1], s[2], s[3], s[0], d);
        }
    }
    return height;
}

// Blue comes first in the source, so s[2] is passed as red and s[0] as blue.
int PathCopyBitsPremultipliedAlphaBGRA(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow)
{
    for (int row = 0; row < height; row++) {
        unsigned char *s = from + (size_t) row * bytesPerRow;
        unsigned char *d = to + (size_t) row * bytesPerRow;
        for (int i = 0; i < width; i++, s += 4, d += 4) {
            Unpremultiply(s[2], s[1], s[0], s[3], d);
        }
    }
    return height;
}

} // extern "C"
