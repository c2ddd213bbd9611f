// The Cairo drawing context, shared by the path/paint operations
// (vxCairo.cpp) and the Pango text operations (vxText.cpp).
#ifndef VX_CAIRO_INT_H
#define VX_CAIRO_INT_H

#include <cairo.h>
#include <vector>
#include "vxCairo.h"
#include "vxContext.h"
#include "vxStyle.h"

struct VexaCairoContext final : VexaContext {
    // Holds a reference to surface for its lifetime; window contexts obey
    // ::vx::antialias, the others always smooth.
    VexaCairoContext(cairo_surface_t *surface, bool window);
    ~VexaCairoContext() override;

    void PushTMatrix(TMatrix *m) override;
    void SaveState() override;
    void RestoreState() override;
    void BeginPath(PathStyle *style) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void LinesTo(double *pts, int n) override;
    bool CullSetUp();
    bool CullLineTo(double x, double y);
    void CullRejoin();
    void QuadBezier(double ctrlX, double ctrlY, double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x,
                 double y) override;
    int ArcTo(double rx, double ry, double phiDegrees, char largeArcFlag,
              char sweepFlag, double x, double y) override;
    void Rect(double x, double y, double width, double height) override;
    void Oval(double cx, double cy, double rx, double ry) override;
    void ClosePath() override;
    int GetCurrentPosition(PathPoint *ptPtr) override;
    int BoundingBox(PathRect *rPtr) override;
    void Fill(PathStyle *style) override;
    void Stroke(PathStyle *style) override;
    void ClipToPath(int fillRule) override;
    void PaintLinearGradient(PathRect *bbox, GradientFill *fill, int fillRule,
                             TMatrix *m) override;
    void PaintRadialGradient(PathRect *bbox, GradientFill *fill, int fillRule,
                             TMatrix *m) override;
    void StrokeGradient(PathStyle *style, PathRect *bbox, GradientFill *fill,
                        int radial, TMatrix *m) override;
    int ImageBlock(const Tk_PhotoImageBlock *block, double x, double y,
                   double width, double height, double opacity) override;
    void TextDraw(PathStyle *style, VexaTextStyle *textStylePtr, double x,
                  double y, const char *utf8, void *custom) override;
    void PushClip(PathAtom *atomPtr, int fillRule, TMatrix *m) override;
    void PopClip() override;
    void PushLayer() override;
    void PopLayer(double opacity) override;
    void PushMask(const VexaMask *mask) override;
    void PopMask() override;
    void PixelExact() override;
    void Erase(double x, double y, double width, double height) override;
    int ToPhoto(Tcl_Interp *interp, Tk_PhotoHandle photo) override;
    unsigned char *Pixels(int *widthPtr, int *heightPtr,
                          int *bytesPerRowPtr) override;

    // Drawing outside r (device space) is not seen: strokes may leave out
    // what lies beyond it; with apply, a Cairo clip confines all drawing
    // to it, also after a recovery.
    void SetBaseClip(const cairo_rectangle_int_t &r, bool apply);

    cairo_t *cr = nullptr;
    cairo_surface_t *surface = nullptr;  // referenced
    bool baseClipped = false;
    bool baseClipApplied = false;
    cairo_rectangle_int_t baseClip = {0, 0, 0, 0};
    unsigned char *pixels = nullptr;     // offscreen memory, owned; else null
    int width = 0, height = 0, bytesPerRow = 0;
    int snapMode = 0;               // 0 none, 1 pixel centres, 2 integers
    int pathSegments = 0;           // segments since BeginPath
    // Culling of open strokes (CullSetUp): 0 not yet looked at since the
    // path began or the matrix changed, 1 off, 2 on with the box and map.
    int cullState = 0;
    bool cullJoined = true;         // Cairo's current point is ours
    double cullBox[4] = {0, 0, 0, 0};
    double cullMap[6] = {1, 0, 0, 1, 0, 0};
    // The current point and its subpath's start, in user space as given;
    // hasCurrent is false where only Cairo knows it (after an oval).
    bool hasCurrent = false;
    double curX = 0.0, curY = 0.0, startX = 0.0, startY = 0.0;
    void SetCurrent(double x, double y, bool start)
    {
        hasCurrent = true;
        curX = x;
        curY = y;
        if (start) {
            startX = x;
            startY = y;
        }
    }
    int saveDepth = 0;              // saves of ours still open on cr
    bool window = false;            // draws into a Tk drawable
    // Installed by BeginPath; Cairo has one source, so colours are kept
    // here and set just before each painting operation.
    bool hasFill = false;
    bool hasStroke = false;
    double fill[4] = {0, 0, 0, 0};
    double stroke[4] = {0, 0, 0, 0};
    double fillOpacity = 1.0;
    // Masks pushed and not yet popped, innermost last.
    static const int kMaxMasks = 8;
    cairo_pattern_t *masks[kMaxMasks] = {};
    int maskDepth = 0;
    int maskOverflow = 0;           // pushes beyond kMaxMasks, unmasked
    // An SVG document's page, in device units; 0 for other targets. Cairo
    // 1.16's SVG surface loses every group it takes as a source past the
    // eighth, so there a masked group reaches it as an image instead.
    int flatPageWidth = 0, flatPageHeight = 0;
    int maskBoxes[kMaxMasks][4] = {};   // device box of each masked group
    // Layers pushed and not yet popped (each a cairo group).
    int layerDepth = 0;
    // Clips pushed and not yet popped, innermost last: the outline a group
    // is painted through, or null for a clip taken at once.
    std::vector<cairo_path_t *> clips;
    bool screenPixels = false;      // an image of the screen's pixels
    // The export target that owns the context (vxCairoExport.cpp), or null.
    struct ExportTarget *exportTarget = nullptr;
    // The groups and masks painted, kept until the context goes: a document
    // surface refers to them until it is finished.
    cairo_pattern_t **kept = nullptr;
    int keptCount = 0, keptSpace = 0;
};

// Cairo refuses to work once in an error state; offscreen contexts live
// long, so they get a fresh cairo_t instead of staying dead.
void VexaCairoRecover(VexaCairoContext *ctx);
void VexaCairoSetFillRule(cairo_t *cr, int fillRule);
// A surface context draws on a tee of its image and a recording of the
// same drawing (vxSurfaceOutput.cpp); a whole erase restarts the recording.
cairo_surface_t *VexaSurfaceTee(cairo_surface_t *image, int width, int height);
void VexaSurfaceRestartRecording(VexaCairoContext *ctx);

#endif
