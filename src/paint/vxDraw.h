// The drawing-context interface: everything path items, gradients and
// surfaces paint through. A context is one of several implementations
// chosen when it is made (vxContext.h): Cairo on any surface (src/x11:
// windows, offscreen memory, files) or PostScript text (vxPsContext.cpp).
// Generic code never looks inside a context.
#ifndef VX_DRAW_H
#define VX_DRAW_H

#include "vxExport.h"
#include <tcl.h>
#include <tk.h>
#include "vxPath.h"

// The contexts' class (vxContext.h) stays inside the library: declared here
// first, outside the exported part, it keeps the library's visibility.
struct VexaContext;

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

typedef struct VexaContext *PathContext;

struct PathStyle;
struct GradientFill;

// Font settings of one piece of text (ptext items, surface text). A weight
// of 0 means normal (400); the slant is one of VX_FONT_SLANT_*.
typedef struct VexaTextStyle {
    char *fontFamily;
    double fontSize;
    int fontWeight;
    int fontSlant;
} VexaTextStyle;
enum { VX_FONT_SLANT_NORMAL, VX_FONT_SLANT_ITALIC, VX_FONT_SLANT_OBLIQUE };

// Contexts. Each is released with VexaFree, whatever made it.
//
// On a Tk drawable (a window or a pixmap), through a surface of its own;
// the context follows ::vx::antialias.
PathContext VexaInit(Tk_Window tkwin, Drawable drawable);
// The package's own contexts (surfaces, PostScript, drawable surfaces) are
// not part of what item types are built on.
VEXA_EXPORT_END
// The largest side of an offscreen surface.
#define VEXA_SURFACE_MAX_SIDE 32767
// Whether VexaInitSurface takes this size (sides and total bytes); it may
// still fail for want of memory.
int VexaSurfaceSizeOk(int width, int height);
// On offscreen memory of its own, cleared to transparent; null when the
// size is refused or memory is short.
PathContext VexaInitSurface(int width, int height);
// Appending PostScript (Level 2 paths, colours, line styles, matrices and
// clips) to outObj, which the caller keeps alive and unshared while the
// context lives; null for a shared object. See vxPsContext.cpp.
PathContext VexaPsContextNew(Tcl_Obj *outObj);
// What a canvas document adds: colours through Tk's colour service (so that
// -colormode and -colormap apply; outObj must then be interp's result),
// gradients and images in the colour level, fonts through -fontmap.
typedef struct VexaPsSettings {
    Tcl_Interp *interp;
    Tk_PostscriptInfo psInfo;   // null: colours as plain setrgbcolor
    int colorLevel;             // 0 monochrome, 1 grey, 2 colour
    const char *fontMapVar;     // null: none
} VexaPsSettings;
PathContext VexaPsContextNewWith(Tcl_Obj *outObj,
        const VexaPsSettings *settings);
// The PostScript font name and size for a text style: the -fontmap entry
// of its family when there is one (a list of name and size, as for Tk's
// fonts), else Helvetica, Times or Courier in the style's weight and slant
// for the generic families, else the family without blanks.
void VexaPsTextFont(const VexaPsSettings *settings,
        const VexaTextStyle *textStylePtr, Tcl_DString *nameOut,
        double *sizeOut);
VEXA_EXPORT_BEGIN
void VexaFree(PathContext ctx);
VEXA_EXPORT_END

// The backend surface of a drawable, owned by the code that made the
// drawable (the canvas repaint owns the one of its pixmap), which hands
// out contexts on it (VexaDrawableSurfaceContext), so that the items of
// one repaint share it. Free it before the drawable, after its contexts.
typedef struct VexaDrawableSurface VexaDrawableSurface;
VexaDrawableSurface *VexaDrawableSurfaceNew(Tk_Window tkwin,
        Drawable drawable, int width, int height);
void VexaDrawableSurfaceFree(VexaDrawableSurface *surfacePtr);
// A new context drawing through the surface (released with VexaFree); it
// follows ::vx::antialias unless the surface smooths always.
PathContext VexaDrawableSurfaceContext(VexaDrawableSurface *surfacePtr);
// The drawable was just filled all over with this pixel value: a surface
// that draws in memory starts from it without reading the drawable back.
void VexaDrawableSurfaceFilled(VexaDrawableSurface *surfacePtr,
        unsigned long pixel);
// Xlib is about to draw on the drawable: what contexts drew reaches it
// first, and the next context reads its pixels back.
void VexaDrawableSurfaceXlib(VexaDrawableSurface *surfacePtr);
// While on (mirrors in memory only), contexts made on the surface record
// what they draw, and the paint workers replay it in bands of rows
// (vxWorkers.h) before Xlib draws, when much is recorded, and when the
// surface goes. The caller keeps what the items point to (colours,
// gradients, images, text) alive and unchanged until then.
void VexaDrawableSurfaceRecord(VexaDrawableSurface *surfacePtr, int record);
// The bands are this many rows of the drawable, from its top row on.
#define VEXA_BAND_ROWS 32
// The drawable pixels (x2, y2 exclusive) that the next context made on the
// surface draws in at most; recorded items outside a band skip it.
void VexaDrawableSurfaceItemBox(VexaDrawableSurface *surfacePtr, int x1,
        int y1, int x2, int y2);
// Contexts on the surface draw only inside this rectangle of the drawable.
void VexaDrawableSurfaceClip(VexaDrawableSurface *surfacePtr, int x, int y,
        int width, int height);
// Contexts on the surface smooth whatever ::vx::antialias says, as every
// export does.
void VexaDrawableSurfaceSmooth(VexaDrawableSurface *surfacePtr);
// How many drawable surfaces of this thread live: for leak tests.
int VexaDrawableSurfaceCount(void);

VEXA_EXPORT_BEGIN
// Transformations and state.
void VexaPushTMatrix(PathContext ctx, TMatrix *m);
void VexaSaveState(PathContext ctx);
void VexaRestoreState(PathContext ctx);

// Path construction.
void VexaBeginPath(PathContext ctx, struct PathStyle *style);
void VexaMoveTo(PathContext ctx, double x, double y);
void VexaLineTo(PathContext ctx, double x, double y);
void VexaLinesTo(PathContext ctx, double *pts, int n);
void VexaQuadBezier(PathContext ctx, double ctrlX, double ctrlY, double x, double y);
void VexaCurveTo(PathContext ctx, double x1, double y1, double x2, double y2,
                 double x, double y);
int VexaArcTo(PathContext ctx, double rx, double ry, double phiDegrees,
              char largeArcFlag, char sweepFlag, double x, double y);
void VexaRect(PathContext ctx, double x, double y, double width, double height);
void VexaOval(PathContext ctx, double cx, double cy, double rx, double ry);
void VexaClosePath(PathContext ctx);
void VexaEndPath(PathContext ctx);
int VexaGetCurrentPosition(PathContext ctx, PathPoint *ptPtr);
int VexaBoundingBox(PathContext ctx, PathRect *rPtr);

// Painting and clipping.
void VexaFill(PathContext ctx, struct PathStyle *style);
void VexaStroke(PathContext ctx, struct PathStyle *style);
void VexaFillAndStroke(PathContext ctx, struct PathStyle *style);
void VexaClipToPath(PathContext ctx, int fillRule);
void VexaReleaseClipToPath(PathContext ctx);
VEXA_EXPORT_END
int VexaPixelAlign(void);
VEXA_EXPORT_BEGIN
void VexaPaintLinearGradient(PathContext ctx, PathRect *bbox,
                             struct GradientFill *fillPtr, int fillRule,
                             TMatrix *mPtr);
void VexaPaintRadialGradient(PathContext ctx, PathRect *bbox,
                             struct GradientFill *fillPtr, int fillRule,
                             TMatrix *mPtr);
// Strokes the current path (kept) with a gradient over bbox; radial
// chooses the kind.
void VexaStrokeGradient(PathContext ctx, struct PathStyle *style, PathRect *bbox,
                        struct GradientFill *fillPtr, int radial, TMatrix *mPtr);
// Draws the photo with its top left at (x, y), scaled to width x height (0:
// the photo's own size), at the opacity given (0 to 1).
int VexaImage(PathContext ctx, Tk_Image image, Tk_PhotoHandle photo, double x,
              double y, double width, double height, double opacity);
// The same for pixels held in a photo block rather than by a photo.
int VexaImageBlock(PathContext ctx, const Tk_PhotoImageBlock *block,
                   double x, double y, double width, double height,
                   double opacity);

// Masks: what is painted between VexaPushMask and VexaPopMask shows only
// where the mask's alpha is set (classic stipples and bitmaps). The mask is
// an 8-bit alpha image with its top-left corner at (x, y) in user space,
// one unit a pixel, tiled when repeat is set; the context copies it. A
// context that has no masks paints unmasked.
typedef struct VexaMask {
    const unsigned char *alpha;
    int width, height, stride;
    double x, y;
    int repeat;
} VexaMask;
void VexaPushMask(PathContext ctx, const VexaMask *mask);
void VexaPopMask(PathContext ctx);

// Layers and clips, as a group or item composites its drawing. What is
// painted between VexaPushLayer and VexaPopLayer goes into a transparent
// layer that the pop paints at the opacity given (0 to 1), so overlaps
// inside it do not darken; vector documents keep it as a transparency
// group. VexaPushClip intersects the clip with the atoms' outline under
// the fill rule (EvenOddRule or WindingRule), the atoms mapped by the
// matrix (null: none) and then by user space, until the matching
// VexaPopClip; the matrix does not stay. Pushes and pops nest and come in pairs; each saves
// and restores the graphics state. Contexts without transparency keep the
// clips and paint layers opaque.
void VexaPushLayer(PathContext ctx);
void VexaPopLayer(PathContext ctx, double opacity);
void VexaPushClip(PathContext ctx, PathAtom *atomPtr, int fillRule,
                  TMatrix *m);
void VexaPopClip(PathContext ctx);

// Asks that what follows (until the state is restored) be drawn with hard
// edges, as X draws the classic items, where the output has the screen's
// own pixels (an image export at scale 1); elsewhere it changes nothing.
void VexaPixelExact(PathContext ctx);

// Text.
int VexaTextConfig(Tcl_Interp *interp, VexaTextStyle *textStylePtr,
                   const char *utf8, void **customPtr);
void VexaTextDraw(PathContext ctx, struct PathStyle *style,
                  VexaTextStyle *textStylePtr, double x, double y,
                  const char *utf8, void *custom);
// The ink box of the text (relative to the origin on the baseline), as the
// backend that lays it out measures it; all zero before one is installed.
PathRect VexaTextMeasureBbox(VexaTextStyle *textStylePtr, const char *utf8,
                             void *custom);
VEXA_EXPORT_END
// How paint reaches the text backend without calling it: the backend
// (x11) installs its measuring procedure as it loads.
typedef PathRect VexaTextMeasureProc(VexaTextStyle *textStylePtr,
                                     const char *utf8, void *custom);
void VexaSetTextMeasurer(VexaTextMeasureProc *proc);
VEXA_EXPORT_BEGIN
void VexaTextFree(VexaTextStyle *textStylePtr, void *custom);
// How many layouts the text handles of this thread have made so far: for
// tests that redraws and configures which change neither text nor font
// keep the layout they have.
long VexaTextLayoutsMade(void);

// Anchoring of one line of text (vxTextStyle.cpp): -textanchor's values, and
// the x where the ink starts for an anchor point x. The text is drawn at
// that start minus ink.x1, so the ink's left edge lands on it whatever the
// first glyph's side bearing.
enum { VX_TEXT_ANCHOR_START, VX_TEXT_ANCHOR_MIDDLE, VX_TEXT_ANCHOR_END };
extern const char *const vexaTextAnchorST[];
// -fontslant's values, in VX_FONT_SLANT_* order, and -fontweight's kind:
// "normal", "bold" or a weight from 100 to 900, kept as an int.
extern const char *const vexaFontSlantST[];
extern const Tk_ObjCustomOption vexaFontWeightCO;
double VexaTextAnchoredStart(VexaTextStyle *textStylePtr, const char *utf8,
                             void *layout, double x, int anchor,
                             PathRect *inkPtr);

VEXA_EXPORT_END
// Surfaces.
void VexaSurfaceErase(PathContext ctx, double x, double y, double width,
                      double height);
int VexaSurfaceToPhoto(Tcl_Interp *interp, PathContext ctx, Tk_PhotoHandle photo);
VEXA_EXPORT_BEGIN

// Replays atoms into a context: exactly one context call per atom, between
// VexaBeginPath and VexaEndPath (vxPathMake.cpp).
int VexaMakePath(PathContext ctx, PathAtom *atomPtr, struct PathStyle *stylePtr);
// Elliptical arcs as cubic segments, for contexts without a native arc.
int VexaArcToUsingBezier(PathContext ctx, double radX, double radY,
                         double angle, char largeArcFlag, char sweepFlag,
                         double x, double y);

VEXA_EXPORT_END
// Export targets: a new surface in one file format. VexaExportBegin gives
// the context to draw on, with base mapping canvas coordinates onto the
// page; VexaExportEnd encodes the result through writeProc (or into the
// photo) when commit is set, and frees the target and its context either
// way.
typedef enum VexaExportFormat {
    VEXA_EXPORT_PNG, VEXA_EXPORT_PDF, VEXA_EXPORT_SVG, VEXA_EXPORT_PS,
    VEXA_EXPORT_PHOTO
} VexaExportFormat;
// Takes the next piece of the encoded output; returns 0 (leaving a message
// in its interpreter) when it could not be written.
typedef int (VexaExportWriteProc)(ClientData clientData,
                                  const unsigned char *bytes, int length);
typedef struct VexaExportTarget {
    int format;                     // a VexaExportFormat
    int pixelWidth, pixelHeight;    // image size (png, photo)
    double pageWidth, pageHeight;   // page size in points (pdf, ps, svg)
    double dpi;                     // recorded in a png when positive
    VexaExportWriteProc *writeProc;
    ClientData clientData;
} VexaExportTarget;
PathContext VexaExportBegin(Tcl_Interp *interp, const VexaExportTarget *target,
                            const TMatrix *base);
int VexaExportEnd(Tcl_Interp *interp, PathContext ctx, int commit,
                  Tk_PhotoHandle photo);
// Copies width x height pixels from (srcX, srcY) of a drawable of tkwin's
// screen and (true colour) visual into an image target (png, photo) at
// (x, y), opaque, in place of what is there: an export of the pixels the
// canvas's own repaint makes. Returns 0, leaving a message, when they
// cannot be read.
int VexaExportPutDrawable(Tcl_Interp *interp, PathContext ctx, Tk_Window tkwin,
                          Drawable drawable, int srcX, int srcY, int width,
                          int height, int x, int y);

VEXA_EXPORT_BEGIN
// Generic painting (vxPaint.cpp).
// A path built and painted in a context after the matrix (may be null)
// and the style's own.
void VexaDrawPathIn(PathContext ctx, PathAtom *atomPtr,
                    struct PathStyle *stylePtr, TMatrix *mPtr,
                    PathRect *bboxPtr);
void VexaPaintPath(PathContext ctx, PathAtom *atomPtr, struct PathStyle *stylePtr,
                   PathRect *bboxPtr);

VEXA_EXPORT_END
// Pixel copies into straight-alpha RGBA; each returns height.
int PathCopyBitsARGB(unsigned char *from, unsigned char *to, int width,
                     int height, int bytesPerRow);
int PathCopyBitsBGRA(unsigned char *from, unsigned char *to, int width,
                     int height, int bytesPerRow);
int PathCopyBitsPremultipliedAlphaRGBA(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow);
int PathCopyBitsPremultipliedAlphaARGB(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow);
int PathCopyBitsPremultipliedAlphaBGRA(unsigned char *from, unsigned char *to,
                                       int width, int height, int bytesPerRow);
// The one conversion of a backend's pixels for Tk's photos: rows of
// native-endian 32-bit ARGB words (as Cairo keeps them) into straight-alpha
// RGBA, un-premultiplied (truncating, as the copies above) when asked.
// Surface copies and exports into photos both go through it, so the same
// translucent colour gives the same photo pixel. May convert in place.
int VexaPixelsToPhotoRGBA(unsigned char *from, unsigned char *to, int width,
                          int height, int bytesPerRow, int premultiplied);

// Test and benchmark access to an offscreen context's pixels: the memory,
// its row pitch and size. Pixels are 32-bit native-endian premultiplied
// ARGB words (bytes B, G, R, A on little-endian machines).
unsigned char *VexaSurfacePixels(PathContext ctx, int *widthPtr, int *heightPtr,
                                 int *bytesPerRowPtr);

// Arcs as cubic segments, kept by an item from one drawing to the next
// (vxPathMake.cpp). Each arc's segments are kept with the start and end
// point the context gave the conversion, and are reused only when the
// context gives the same ones again: a repaint through the same matrix and
// snapping draws what the conversion would, and anything else converts
// anew and keeps the result. The arcs' own radii, angle and flags are not
// compared: the owner releases the kept segments whenever its atoms change.
// Chains without arcs keep nothing.
typedef struct VexaKeptArcs VexaKeptArcs;
// VexaMakePath taking and keeping arcs in *keptPtr (null: VexaMakePath).
int VexaMakePathKept(PathContext ctx, PathAtom *atomPtr,
                     struct PathStyle *stylePtr, VexaKeptArcs **keptPtr);
void VexaKeptArcsRelease(VexaKeptArcs **keptPtr);
// Bytes a kept record takes (0 for none): for tests and benchmarks.
size_t VexaKeptArcsBytes(const VexaKeptArcs *kept);
// VexaDrawPathIn and VexaPaintPath through kept arcs.
void VexaDrawPathKept(PathContext ctx, PathAtom *atomPtr,
                      struct PathStyle *stylePtr, TMatrix *mPtr,
                      PathRect *bboxPtr, VexaKeptArcs **keptPtr);
void VexaPaintPathKept(PathContext ctx, PathAtom *atomPtr,
                       struct PathStyle *stylePtr, PathRect *bboxPtr,
                       VexaKeptArcs **keptPtr);

#ifdef __cplusplus
}
#endif

#endif
