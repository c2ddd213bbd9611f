// Canvas PostScript: the state of one "postscript" call as Tk's PostScript
// services read it, and the services item types call while it runs.
#ifndef VX_POSTSCRIPT_H
#define VX_POSTSCRIPT_H

#include "vxExport.h"
#include "vxItem.h"
#include "vxDraw.h"

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

// Handed to Tk_PostscriptColor, Tk_PostscriptFont and the other Tk services
// as their Tk_PostscriptInfo, which they read field by field: the layout is
// exactly Tk 8.6's, trailing window included (Tk reads it to turn pixel font
// sizes into points). Change nothing here without checking Tk's.
typedef struct PostscriptState {
    int x, y, width, height;
    int x2, y2;
    char *pageXText;
    char *pageYText;
    double pageX, pageY;
    char *pageWidthText;
    char *pageHeightText;
    double scale;
    Tk_Anchor pageAnchor;
    int rotate;
    char *fontMapVar;
    char *colorMapVar;
    char *colorModeText;
    int colorLevel;             // 0 monochrome, 1 gray, 2 colour
    char *fileName;
    char *channelName;
    Tcl_Channel channel;        // null: the document is the result
    Tcl_HashTable fontTable;    // fonts met in the prepass
    int prepass;
    int prolog;
    Tk_Window tkwin;
    // Past Tk's fields: while the walk runs, fontMapVar and colorMapVar
    // name private copies of the caller's arrays, named here.
    char *givenFontMapVar;
    char *givenColorMapVar;
    Tcl_Obj *fontMapCopy;
    Tcl_Obj *colorMapCopy;
} PostscriptState;

// The colour decomposition of a visual, for reading pixels back.
typedef struct ImageColorData {
    int color;
    int ncolors;
    unsigned long redMask, greenMask, blueMask;
    int redShift, greenShift, blueShift;
} ImageColorData;

int GetPostscriptPoints(Tcl_Interp *interp, const char *text, double *points);
void TkImageGetColor(ImageColorData *data, unsigned long pixel, double *red,
        double *green, double *blue);
void VexaImageColorData(Visual *visual, int mapEntries, ImageColorData *data);
// The colour level an image of this width is written in on tkwin's visual
// (and the visual's decomposition, and the bytes of one row); an error
// with its message when a row would pass 60000 bytes.
int VexaPsImageLevel(Tcl_Interp *interp, Tk_Window tkwin,
        Tk_PostscriptInfo state, int width, ImageColorData *cdata,
        int *levelPtr, int *bytesPerRowPtr);
int VexaPostscriptImage(Tcl_Interp *interp, Tk_Window tkwin,
        Tk_PostscriptInfo state, XImage *image, int x, int y, int width,
        int height);

// Services for the item types' PostScript procedures; meaningful only while
// "postscript" runs on the canvas. Text goes to the interpreter result.
int Vexa_CanvasPsColor(Tcl_Interp *interp, VexaCanvas canvas,
        XColor *color);
int Vexa_CanvasPsFont(Tcl_Interp *interp, VexaCanvas canvas, Tk_Font font);
int Vexa_CanvasPsBitmap(Tcl_Interp *interp, VexaCanvas canvas,
        Pixmap bitmap, int x, int y, int width, int height);
int Vexa_CanvasPsStipple(Tcl_Interp *interp, VexaCanvas canvas,
        Pixmap bitmap);
double Vexa_CanvasPsY(VexaCanvas canvas, double y);
void Vexa_CanvasPsPath(Tcl_Interp *interp, VexaCanvas canvas,
        double *coords, int numPoints);
// The lower-left corner, in PostScript coordinates, of a w x h rectangle
// whose anchor point is the canvas point (x, y).
void VexaPsAnchorCorner(VexaCanvas canvas, double x, double y,
        Tk_Anchor anchor, double w, double h, double *pxPtr, double *pyPtr);
// A PostScript text context on the running call's document (the result of
// interp): colours through Tk's service, so -colormode and -colormap apply;
// gradients and images in the call's colour level; fonts by -fontmap.
// *pageMatrix gets the map from canvas coordinates to the page's, where y
// grows upward. Null when no call runs.
PathContext VexaCanvasPsContext(Tcl_Interp *interp, VexaCanvas canvas,
        TMatrix *pageMatrix);
// During the prepass: enters the PostScript font of a text style into the
// fonts the document lists.
void VexaCanvasPsNoteFont(Tcl_Interp *interp, VexaCanvas canvas,
        const VexaTextStyle *textStylePtr);
// The state of the call under way, or null.
PostscriptState *VexaCanvasPsState(VexaCanvas canvas);

// Appending to the document (the interpreter result, unshared).
Tcl_Obj *VexaPsBuffer(Tcl_Interp *interp);
void VexaPsAppend(Tcl_Interp *interp, const char *text, int length);
void VexaPsPrintf(Tcl_Interp *interp, const char *format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 2, 3)))
#endif
    ;

VEXA_EXPORT_END

#ifdef __cplusplus
}
#endif

#endif
