// Generic painting on top of the drawing context: a path built and painted
// with its style's fill (colour or gradient) and stroke, and the
// conversions of offscreen pixels into photo layout.
#include <cstdint>
#include <cstring>

#include "vxDraw.h"
#include "vxStyle.h"
#include "vxGradient.h"

extern "C" {

// The matrix applies first, then the style's own.
void VexaDrawPathIn(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr,
                    TMatrix *mPtr, PathRect *bboxPtr)
{
    VexaDrawPathKept(ctx, atomPtr, stylePtr, mPtr, bboxPtr, nullptr);
}

void VexaDrawPathKept(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr,
                      TMatrix *mPtr, PathRect *bboxPtr, VexaKeptArcs **keptPtr)
{
    if (mPtr != nullptr) {
        VexaPushTMatrix(ctx, mPtr);
    }
    if (stylePtr->matrix != nullptr) {
        VexaPushTMatrix(ctx, stylePtr->matrix);
    }
    VexaMakePathKept(ctx, atomPtr, stylePtr, keptPtr);
    VexaPaintPathKept(ctx, atomPtr, stylePtr, bboxPtr, keptPtr);
}

void VexaPaintPath(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr,
                   PathRect *bboxPtr)
{
    VexaPaintPathKept(ctx, atomPtr, stylePtr, bboxPtr, nullptr);
}

// Paints the path the context holds (made from the atoms), which painting
// keeps: a gradient fill shows only inside it; the stroke goes on top.
void VexaPaintPathKept(PathContext ctx, PathAtom *, PathStyle *stylePtr,
                       PathRect *bboxPtr, VexaKeptArcs **)
{
    PathColor *fill = stylePtr->fill;
    if (fill != nullptr && fill->gradient != nullptr
        && fill->gradient->master != nullptr) {
        VexaClipToPath(ctx, stylePtr->fillRule);
        PathGradientPaint(ctx, bboxPtr, fill->gradient->master, stylePtr->fillRule);
        VexaReleaseClipToPath(ctx);
    }
    GradientClient *strokeGradient = stylePtr->strokeGradient;
    if (strokeGradient != nullptr && strokeGradient->master != nullptr
        && stylePtr->strokeColor != nullptr) {
        if (fill != nullptr && fill->color != nullptr) {
            VexaFill(ctx, stylePtr);
        }
        // "bbox" units span the stroke's own box: the shape's grown by half
        // the stroke's width on every side.
        double half = stylePtr->strokeWidth > 0.0 ? stylePtr->strokeWidth / 2.0 : 0.0;
        PathRect box = {bboxPtr->x1 - half, bboxPtr->y1 - half, bboxPtr->x2 + half,
                        bboxPtr->y2 + half};
        PathGradientStroke(ctx, stylePtr, &box, strokeGradient->master);
    } else if (fill != nullptr && fill->color != nullptr) {
        if (stylePtr->strokeColor != nullptr) {
            VexaFillAndStroke(ctx, stylePtr);
        } else {
            VexaFill(ctx, stylePtr);
        }
    } else if (stylePtr->strokeColor != nullptr) {
        VexaStroke(ctx, stylePtr);
    }
}

} // extern "C"

// Un-premultiplies one pixel given in R, G, B, A order.
static inline void Unpremultiply(unsigned char r, unsigned char g, unsigned char b,
                                 unsigned char a, unsigned char *d)
{
    if (a != 0 && a != 255) {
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

// Every copy reads a pixel's channels at the given source positions and
// writes R, G, B, A; all channels are read before any is written, so a copy
// may be made in place.
template <int R, int G, int B, int A, bool Premultiplied>
static int CopyPixels(unsigned char *from, unsigned char *to, int width,
                      int height, int bytesPerRow)
{
    for (int row = 0; row < height; row++) {
        unsigned char *s = from + (size_t) row * bytesPerRow;
        unsigned char *d = to + (size_t) row * bytesPerRow;
        for (int i = 0; i < width; i++, s += 4, d += 4) {
            unsigned char r = s[R], g = s[G], b = s[B], a = s[A];
            if (Premultiplied) {
                Unpremultiply(r, g, b, a, d);
            } else {
                d[0] = r;
                d[1] = g;
                d[2] = b;
                d[3] = a;
            }
        }
    }
    return height;
}

extern "C" {

int PathCopyBitsARGB(unsigned char *from, unsigned char *to, int width,
                     int height, int bytesPerRow)
{
    return CopyPixels<1, 2, 3, 0, false>(from, to, width, height, bytesPerRow);
}

int PathCopyBitsBGRA(unsigned char *from, unsigned char *to, int width,
                     int height, int bytesPerRow)
{
    return CopyPixels<2, 1, 0, 3, false>(from, to, width, height, bytesPerRow);
}

int PathCopyBitsPremultipliedAlphaRGBA(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow)
{
    return CopyPixels<0, 1, 2, 3, true>(from, to, width, height, bytesPerRow);
}

int PathCopyBitsPremultipliedAlphaARGB(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow)
{
    return CopyPixels<1, 2, 3, 0, true>(from, to, width, height, bytesPerRow);
}

int PathCopyBitsPremultipliedAlphaBGRA(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow)
{
    return CopyPixels<2, 1, 0, 3, true>(from, to, width, height, bytesPerRow);
}

int VexaPixelsToPhotoRGBA(unsigned char *from, unsigned char *to, int width,
                          int height, int bytesPerRow, int premultiplied)
{
    // A native ARGB word is B, G, R, A in memory on a little-endian host.
    static const uint32_t probe = 1;
    bool littleEndian = *(const unsigned char *) &probe == 1;
    if (littleEndian) {
        return premultiplied
                ? CopyPixels<2, 1, 0, 3, true>(from, to, width, height, bytesPerRow)
                : CopyPixels<2, 1, 0, 3, false>(from, to, width, height, bytesPerRow);
    }
    return premultiplied
            ? CopyPixels<1, 2, 3, 0, true>(from, to, width, height, bytesPerRow)
            : CopyPixels<1, 2, 3, 0, false>(from, to, width, height, bytesPerRow);
}

} // extern "C"
