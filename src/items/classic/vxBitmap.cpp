// The classic bitmap item: a two-colour bitmap at an anchor point, drawn
// with XCopyPlane; without a background colour only its set bits paint.
#include "vxClassicItem.h"
#include "vxOutline.h"
#include "vxPostscript.h"

#include <cstddef>

extern "C" {

typedef struct BitmapItem {
    PathItem header;
    double x, y;                  // the anchor point
    Tk_Anchor anchor;
    Pixmap bitmap;                // None: nothing to draw
    Pixmap activeBitmap;
    Pixmap disabledBitmap;
    XColor *fgColor;              // never null
    XColor *activeFgColor;
    XColor *disabledFgColor;
    XColor *bgColor;              // null: transparent background
    XColor *activeBgColor;
    XColor *disabledBgColor;
    GC gc;                        // None when no bitmap is chosen
} BitmapItem;

#define BM_OFF(field) ((int) offsetof(BitmapItem, field))

static const Tk_OptionSpec optionSpecs[] = {
    {TK_OPTION_COLOR, "-activebackground", nullptr, nullptr, nullptr, -1,
        BM_OFF(activeBgColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BITMAP, "-activebitmap", nullptr, nullptr, nullptr, -1,
        BM_OFF(activeBitmap), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_COLOR, "-activeforeground", nullptr, nullptr, nullptr, -1,
        BM_OFF(activeFgColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", -1,
        BM_OFF(anchor), 0, nullptr, 0},
    {TK_OPTION_COLOR, "-background", nullptr, nullptr, nullptr, -1,
        BM_OFF(bgColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BITMAP, "-bitmap", nullptr, nullptr, nullptr, -1,
        BM_OFF(bitmap), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_COLOR, "-disabledbackground", nullptr, nullptr, nullptr, -1,
        BM_OFF(disabledBgColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BITMAP, "-disabledbitmap", nullptr, nullptr, nullptr, -1,
        BM_OFF(disabledBitmap), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_COLOR, "-disabledforeground", nullptr, nullptr, nullptr, -1,
        BM_OFF(disabledFgColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_COLOR, "-foreground", nullptr, nullptr, "black", -1,
        BM_OFF(fgColor), 0, nullptr, 0},
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "", -1,
        (int) offsetof(PathItem, state), TK_OPTION_NULL_OK,
        vexaClassicStateStrings, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int TkcCreateBitmap(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureBitmap(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int BitmapCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteBitmap(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayBitmap(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double BitmapToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int BitmapToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
static int BitmapToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleBitmap(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateBitmap(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static void ComputeBitmapBbox(VexaCanvas canvas, BitmapItem *bmapPtr);
static void DrawBitmap(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx);

PathItemType tkBitmapType = {
    "bitmap",                // name
    sizeof(BitmapItem),      // itemSize
    TkcCreateBitmap,         // createProc
    optionSpecs,             // optionSpecs
    ConfigureBitmap,         // configProc
    BitmapCoords,            // coordProc
    DeleteBitmap,            // deleteProc
    DisplayBitmap,           // displayProc
    0,                       // alwaysRedraw
    nullptr,                 // bboxProc
    BitmapToPoint,           // pointProc
    BitmapToArea,            // areaProc
    BitmapToPostscript,      // postscriptProc
    ScaleBitmap,             // scaleProc
    TranslateBitmap,         // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    DrawBitmap,              // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

// The bitmap and colours of the variant that applies now.
struct BitmapChoice {
    Pixmap bitmap;
    XColor *fg;
    XColor *bg;
};

static BitmapChoice ChooseBitmap(VexaCanvas canvas, BitmapItem *bmapPtr)
{
    BitmapChoice c = {bmapPtr->bitmap, bmapPtr->fgColor, bmapPtr->bgColor};
    switch (VexaItemVariant(canvas, &bmapPtr->header)) {
    case VEXA_VARIANT_ACTIVE:
        if (bmapPtr->activeBitmap != None) c.bitmap = bmapPtr->activeBitmap;
        if (bmapPtr->activeFgColor != nullptr) c.fg = bmapPtr->activeFgColor;
        if (bmapPtr->activeBgColor != nullptr) c.bg = bmapPtr->activeBgColor;
        break;
    case VEXA_VARIANT_DISABLED:
        if (bmapPtr->disabledBitmap != None) c.bitmap = bmapPtr->disabledBitmap;
        if (bmapPtr->disabledFgColor != nullptr) {
            c.fg = bmapPtr->disabledFgColor;
        }
        if (bmapPtr->disabledBgColor != nullptr) {
            c.bg = bmapPtr->disabledBgColor;
        }
        break;
    }
    return c;
}

// Creates the item from its point and options; on failure nothing of it
// remains allocated.
static int TkcCreateBitmap(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    bmapPtr->anchor = TK_ANCHOR_CENTER;
    bmapPtr->gc = None;
    return VexaCreatePointItem(interp, canvas, itemPtr, objc, objv);
}

// Applies options and rebuilds the GC of the current variant; a failed call
// changes nothing.
static int ConfigureBitmap(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    if (VexaSetItemOptions(interp, canvas, itemPtr, objc, objv, true,
                nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    if (bmapPtr->activeFgColor != nullptr || bmapPtr->activeBgColor != nullptr
            || bmapPtr->activeBitmap != None) {
        itemPtr->redraw_flags |= TK_ITEM_STATE_DEPENDANT;
    } else {
        itemPtr->redraw_flags &= ~TK_ITEM_STATE_DEPENDANT;
    }
    if (VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN) {
        ComputeBitmapBbox(canvas, bmapPtr);
        return TCL_OK;
    }
    BitmapChoice c = ChooseBitmap(canvas, bmapPtr);
    GC newGC = None;
    if (c.bitmap != None) {
        XGCValues values;
        unsigned long gcMask = GCForeground;
        values.foreground = c.fg->pixel;
        if (c.bg != nullptr) {
            values.background = c.bg->pixel;
            gcMask |= GCBackground;
        } else {
            values.clip_mask = c.bitmap;
            gcMask |= GCClipMask;
        }
        newGC = Tk_GetGC(tkwin, gcMask, &values);
    }
    if (bmapPtr->gc != None) {
        Tk_FreeGC(Tk_Display(tkwin), bmapPtr->gc);
    }
    bmapPtr->gc = newGC;
    ComputeBitmapBbox(canvas, bmapPtr);
    return TCL_OK;
}

// Reports or replaces the anchor point; a bad value changes nothing.
static int BitmapCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    if (VexaPointCoords(interp, canvas, &bmapPtr->x, objc, objv, "BITMAP")
            != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc > 0) {
        ComputeBitmapBbox(canvas, bmapPtr);
    }
    return TCL_OK;
}

// Releases the GC and every option value; the item memory is the canvas's.
static void DeleteBitmap(VexaCanvas canvas, PathItem *itemPtr,
        Display *display)
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    if (bmapPtr->gc != None) {
        Tk_FreeGC(display, bmapPtr->gc);
        bmapPtr->gc = None;
    }
    if (itemPtr->optionTable != nullptr) {
        static const VexaOptionSlots optionSlots(optionSpecs);
        optionSlots.Free((char *) bmapPtr, Vexa_CanvasTkwin(canvas));
    }
}

// Copies the part of the bitmap inside the damaged area.
static void DisplayBitmap(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height)
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    Pixmap bitmap = ChooseBitmap(canvas, bmapPtr).bitmap;
    if (bitmap == None || bmapPtr->gc == None) {
        return;
    }
    PathItem *h = itemPtr;
    int bx, by, bw, bh;
    if (x > h->x1) {
        bx = x - h->x1;
        bw = h->x2 - x;
    } else {
        bx = 0;
        bw = (x + width < h->x2) ? x + width - h->x1 : h->x2 - h->x1;
    }
    if (y > h->y1) {
        by = y - h->y1;
        bh = h->y2 - y;
    } else {
        by = 0;
        bh = (y + height < h->y2) ? y + height - h->y1 : h->y2 - h->y1;
    }
    if (bw <= 0 || bh <= 0) {
        return;
    }
    short dx, dy;
    Vexa_CanvasDrawableCoords(canvas, (double) (h->x1 + bx),
            (double) (h->y1 + by), &dx, &dy);
    XSetClipOrigin(display, bmapPtr->gc, dx - bx, dy - by);
    XCopyPlane(display, bitmap, drawable, bmapPtr->gc, bx, by,
            (unsigned) bw, (unsigned) bh, dx, dy, 1);
    XSetClipOrigin(display, bmapPtr->gc, 0, 0);
}

// Distance to the covered rectangle, its right and bottom edges included.
static double BitmapToPoint(VexaCanvas, PathItem *itemPtr,
        double *pointPtr)
{
    return VexaBoxToPoint(itemPtr, pointPtr);
}

// Overlap of the covered rectangle with an area.
static int BitmapToArea(VexaCanvas, PathItem *itemPtr, double *rectPtr)
{
    return VexaBoxToArea(itemPtr, rectPtr);
}

// Appends the bitmap as an image mask in the foreground colour, over its
// rectangle in the background colour when there is one; rows go in chunks
// so that no hexadecimal string passes 60000 bytes.
static int BitmapToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int)
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    BitmapChoice c = ChooseBitmap(canvas, bmapPtr);
    if (c.bitmap == None) return TCL_OK;
    int w, h;
    Tk_SizeOfBitmap(Vexa_CanvasDisplay(canvas), c.bitmap, &w, &h);
    // An empty bitmap paints nothing (and would leave no row per chunk).
    if (w <= 0 || h <= 0) return TCL_OK;
    double px, py;
    VexaPsAnchorCorner(canvas, bmapPtr->x, bmapPtr->y, bmapPtr->anchor, w, h,
            &px, &py);
    if (c.bg != nullptr) {
        VexaPsPrintf(interp, "%.15g %.15g moveto %d 0 rlineto 0 %d rlineto "
                "%d %s\n", px, py, w, h, -w, "0 rlineto closepath");
        if (Vexa_CanvasPsColor(interp, canvas, c.bg) != TCL_OK) {
            return TCL_ERROR;
        }
        VexaPsAppend(interp, "fill\n", 5);
    }
    if (Vexa_CanvasPsColor(interp, canvas, c.fg) != TCL_OK) return TCL_ERROR;
    if (w > 60000) {
        Tcl_ResetResult(interp);
        Tcl_SetObjResult(interp, Tcl_NewStringObj("can't generate Postscript"
                " for bitmaps more than 60000 pixels wide", -1));
        return TCL_ERROR;
    }
    int rowsPerChunk = 60000 / w;
    if (rowsPerChunk < 1) rowsPerChunk = 1;
    VexaPsPrintf(interp, "%.15g %.15g translate\n", px, py + h);
    for (int row = 0; row < h; row += rowsPerChunk) {
        int n = rowsPerChunk < h - row ? rowsPerChunk : h - row;
        VexaPsPrintf(interp, "0 -%.15g translate\n%d %d true matrix {\n",
                (double) n, w, n);
        if (Vexa_CanvasPsBitmap(interp, canvas, c.bitmap, 0, row, w, n)
                != TCL_OK) {
            return TCL_ERROR;
        }
        VexaPsAppend(interp, "\n} imagemask\n", -1);
    }
    return TCL_OK;
}

// Moves the anchor point; the bitmap keeps its size.
static void ScaleBitmap(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    VexaScalePoint(&bmapPtr->x, originX, originY, scaleX, scaleY);
    ComputeBitmapBbox(canvas, bmapPtr);
}

// Moves the anchor point.
static void TranslateBitmap(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    VexaTranslatePoint(&bmapPtr->x, deltaX, deltaY);
    ComputeBitmapBbox(canvas, bmapPtr);
}

// The header box is the chosen bitmap's rectangle at the anchor; hidden or
// without a bitmap it is the empty box at the point.
static void ComputeBitmapBbox(VexaCanvas canvas, BitmapItem *bmapPtr)
{
    Pixmap bitmap = ChooseBitmap(canvas, bmapPtr).bitmap;
    int w = 0, h = 0;
    if (VexaItemEffectiveState(canvas, &bmapPtr->header) != TK_STATE_HIDDEN
            && bitmap != None) {
        Tk_SizeOfBitmap(Tk_Display(Vexa_CanvasTkwin(canvas)), bitmap, &w, &h);
    }
    VexaAnchorBox(&bmapPtr->header, bmapPtr->x, bmapPtr->y, bmapPtr->anchor,
            w, h);
}

// One colour over the bitmap's rectangle, through its bits (or the clear
// ones).
static void PaintBitmapBits(PathContext ctx, Display *display, Pixmap bitmap,
        double x, double y, int w, int h, XColor *color, int invert)
{
    if (!VexaPushBitmapMask(ctx, display, bitmap, x, y, 0, invert)) {
        return;
    }
    PathStyle style;
    VexaInitStyle(&style);
    PathColor fill = {color, nullptr};
    style.fill = &fill;
    VexaBeginPath(ctx, &style);
    VexaRect(ctx, x, y, w, h);
    VexaFill(ctx, &style);
    VexaEndPath(ctx);
    VexaPopMask(ctx);
}

// Paints what DisplayBitmap draws, as masks: the background where the bits
// are clear (when there is one), the foreground where they are set.
static void DrawBitmap(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx)
{
    BitmapItem *bmapPtr = (BitmapItem *) itemPtr;
    BitmapChoice c = ChooseBitmap(canvas, bmapPtr);
    if (c.bitmap == None || bmapPtr->gc == None) {
        return;
    }
    Display *display = Vexa_CanvasDisplay(canvas);
    int w = 0, h = 0;
    Tk_SizeOfBitmap(display, c.bitmap, &w, &h);
    double x = itemPtr->x1, y = itemPtr->y1;
    if (c.bg != nullptr) {
        PaintBitmapBits(ctx, display, c.bitmap, x, y, w, h, c.bg, 1);
    }
    PaintBitmapBits(ctx, display, c.bitmap, x, y, w, h, c.fg, 0);
}

} // extern "C"
