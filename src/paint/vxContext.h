// The drawing context as its implementations see it: one abstract class
// behind the C entry points of vxDraw.h. A backend derives from it (the
// Cairo context in src/x11 on any cairo_surface_t, the PostScript text
// context in vxPsContext.cpp); generic code only ever calls the entry
// points, so it cannot tell which implementation it draws into.
#ifndef VX_CONTEXT_H
#define VX_CONTEXT_H

#include "vxDraw.h"
#include "vxAlloc.h"
#include "vxSwitches.h"

#include <cmath>

// Under ::vx::depixelize a stroke of a whole width lands on whole pixels:
// its points are snapped to pixel centres (odd widths) or pixel corners
// (even widths) of user space. Every context snaps the same way, so that a
// printed canvas shows what the window shows. VexaSnapMode gives 0 (no
// snapping), 1 (centres) or 2 (corners) for a stroke of a style.
inline int VexaSnapMode(bool stroked, double width)
{
    if (!stroked) return 0;
    int n = (width >= 0.0 && width < 1e6) ? (int) (width + 0.5) : -1;
    if (n < 0 || std::fabs(width - n) > 0.01) return 0;
    return (n % 2 == 1) ? 1 : 2;
}

inline double VexaSnap(int snapMode, double v)
{
    if (snapMode == 0 || !gDepixelize) return v;
    double f = std::floor(v + 0.001);
    return (snapMode == 1) ? f + 0.5 : f;
}

// Beyond this a user coordinate may be moved by a context before it paints
// (Cairo keeps device coordinates in 24.8 fixed point); below it every
// context takes it as given.
const double kVexaFarUser = 1e5;

struct VexaContext {
    VexaContext() = default;
    VexaContext(const VexaContext &) = delete;
    VexaContext &operator=(const VexaContext &) = delete;
    // Released by VexaFree; whatever a context made it frees here.
    virtual ~VexaContext() = default;

    // Contexts are records of the package: Tcl's allocator (vxAlloc).
    static void *operator new(size_t size) { return vxAlloc(size); }
    static void operator delete(void *p) { vxFree(p); }

    // Transformations and state.
    virtual void PushTMatrix(TMatrix *m) = 0;
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;

    // Path construction. A path starts with BeginPath, which also installs
    // the style's line attributes and colours for the painting that follows.
    virtual void BeginPath(struct PathStyle *style) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void LinesTo(double *pts, int n);
    virtual void QuadBezier(double ctrlX, double ctrlY, double x, double y) = 0;
    virtual void CurveTo(double x1, double y1, double x2, double y2,
                         double x, double y) = 0;
    // Defaults to cubic segments (VexaArcToUsingBezier).
    virtual int ArcTo(double rx, double ry, double phiDegrees,
                      char largeArcFlag, char sweepFlag, double x, double y);
    virtual void Rect(double x, double y, double width, double height) = 0;
    virtual void Oval(double cx, double cy, double rx, double ry) = 0;
    virtual void ClosePath() = 0;
    virtual void EndPath() {}
    virtual int GetCurrentPosition(PathPoint *ptPtr) = 0;
    virtual int BoundingBox(PathRect *rPtr) = 0;

    // Painting keeps the current path, so clip, fill and stroke can follow
    // one another on one path.
    virtual void Fill(struct PathStyle *style) = 0;
    virtual void Stroke(struct PathStyle *style) = 0;
    virtual void FillAndStroke(struct PathStyle *style) {
        Fill(style);
        Stroke(style);
    }
    virtual void ClipToPath(int fillRule) = 0;
    virtual void ReleaseClipToPath() { RestoreState(); }
    virtual void PaintLinearGradient(PathRect *bbox, struct GradientFill *fill,
                                     int fillRule, TMatrix *m) = 0;
    virtual void PaintRadialGradient(PathRect *bbox, struct GradientFill *fill,
                                     int fillRule, TMatrix *m) = 0;
    // Strokes the current path with a gradient (radial or linear) over bbox,
    // at the stroke opacity of the style the path was begun with. Contexts
    // without gradient strokes draw the style's stand-in colour.
    virtual void StrokeGradient(struct PathStyle *style, PathRect *,
                                struct GradientFill *, int, TMatrix *) {
        Stroke(style);
    }
    // Pixels in Tk's photo block layout (RGBA at the block's offsets).
    virtual int ImageBlock(const Tk_PhotoImageBlock *block, double x,
                           double y, double width, double height,
                           double opacity) = 0;
    virtual void TextDraw(struct PathStyle *style, VexaTextStyle *textStylePtr,
                          double x, double y, const char *utf8,
                          void *custom) = 0;

    // Layers and clips (VexaPushLayer, VexaPushClip). Contexts without
    // transparency only save and restore the state around a layer. Each
    // context maps a clip's outline by its matrix on its own (the matrix
    // must not outlast the outline); one without clips only saves.
    virtual void PushLayer() { SaveState(); }
    virtual void PopLayer(double) { RestoreState(); }
    virtual void PushClip(PathAtom *, int, TMatrix *) { SaveState(); }
    virtual void PopClip() { ReleaseClipToPath(); }

    // Masks (VexaPushMask); contexts without them paint unmasked.
    virtual void PushMask(const VexaMask *) {}
    virtual void PopMask() {}
    virtual void PixelExact() {}

    // Offscreen pixels; contexts without pixels of their own keep these
    // defaults (erase nothing, copy nothing, no memory).
    virtual void Erase(double x, double y, double width, double height);
    virtual int ToPhoto(Tcl_Interp *interp, Tk_PhotoHandle photo);
    virtual unsigned char *Pixels(int *widthPtr, int *heightPtr,
                                  int *bytesPerRowPtr);

    // While VexaMakePathKept hands one arc to ArcTo: where
    // VexaArcToUsingBezier finds that arc's kept segments and keeps new ones.
    struct VexaArcKeep *arcKeep = nullptr;
    // Set while replaying drawing that only strokes open subpaths (nothing
    // filled, closed or clipped): a context may leave out the segments that
    // nothing it shows is near.
    bool openStrokes = false;
};

#endif
