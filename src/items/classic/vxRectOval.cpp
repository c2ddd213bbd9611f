// The classic rectangle and oval items: an axis-aligned box, or the oval
// inscribed in it, with an optional fill and an optional outline, drawn with
// Xlib calls. Both types share the record, the options and the procedures;
// the item's type picks the shape wherever the two differ.
#include "vxOutline.h"
#include "vxOvalBox.h"
#include "vxPostscript.h"
#include "tkInt.h"

#include <cmath>
#include <cstddef>
#include <cstring>

extern "C" {

// The box sits next to the header: move, scale and redisplay touch both
// for every item, and sharing a cache line makes them markedly faster.
typedef struct RectOvalItem {
    PathItem header;
    double bbox[4];                // x1, y1, x2, y2, ordered unless hidden
    ItemOutline outline;
    ItemFill fill;
    VexaGCKey outlineKey;          // values of outline.gc
} RectOvalItem;

#define RO_OUTLINE offsetof(RectOvalItem, outline)
#define RO_FILL offsetof(RectOvalItem, fill)

static const Tk_OptionSpec optionSpecs[] = {
    VEXA_VARIANT_OPTIONS(RO_OUTLINE, RO_FILL),
    {TK_OPTION_COLOR, "-fill", nullptr, nullptr, "", -1,
        VEXA_FILL_AT(RO_FILL, color), TK_OPTION_NULL_OK, nullptr, 0},
    VEXA_OFFSET_OUTLINE_OPTIONS(RO_OUTLINE, RO_FILL, "black"),
    VEXA_CLASSIC_STATE_OPTION,
    {TK_OPTION_BITMAP, "-stipple", nullptr, nullptr, nullptr, -1,
        VEXA_FILL_AT(RO_FILL, stipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_CUSTOM, "-width", nullptr, nullptr, "1.0", -1,
        VEXA_OUT_AT(RO_OUTLINE, width), 0, &vexaPixelCO, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int CreateRectOval(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureRectOval(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int ApplyOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore);
static int RectOvalCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteRectOval(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayRectOval(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double RectToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static double OvalToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int RectToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static int OvalToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static int RectOvalToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleRectOval(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateRectOval(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static void ComputeRectOvalBbox(VexaCanvas canvas, RectOvalItem *roPtr);
static void RectOvalDraw(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);

PathItemType tkRectangleType = {
    "rectangle",             // name
    sizeof(RectOvalItem),    // itemSize
    CreateRectOval,          // createProc
    optionSpecs,             // optionSpecs
    ConfigureRectOval,       // configProc
    RectOvalCoords,          // coordProc
    DeleteRectOval,          // deleteProc
    DisplayRectOval,         // displayProc
    0,                       // alwaysRedraw
    nullptr,                 // bboxProc
    RectToPoint,             // pointProc
    RectToArea,              // areaProc
    RectOvalToPostscript,    // postscriptProc
    ScaleRectOval,           // scaleProc
    TranslateRectOval,       // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    RectOvalDraw,            // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

PathItemType tkOvalType = {
    "oval",                  // name
    sizeof(RectOvalItem),    // itemSize
    CreateRectOval,          // createProc
    optionSpecs,             // optionSpecs
    ConfigureRectOval,       // configProc
    RectOvalCoords,          // coordProc
    DeleteRectOval,          // deleteProc
    DisplayRectOval,         // displayProc
    0,                       // alwaysRedraw
    nullptr,                 // bboxProc
    OvalToPoint,             // pointProc
    OvalToArea,              // areaProc
    RectOvalToPostscript,    // postscriptProc
    ScaleRectOval,           // scaleProc
    TranslateRectOval,       // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    RectOvalDraw,            // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

// Outline width of the current variant, as boxes and hit tests use it.
static inline double OutlineWidth(VexaCanvas canvas, RectOvalItem *roPtr)
{
    return VexaOutlineWidth(canvas, &roPtr->header, &roPtr->outline);
}

// Creates the item from coordinates and options; on failure nothing of it
// remains allocated.
static int CreateRectOval(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    if (objc == 0) {
        Tcl_Panic("canvas did not pass any coords\n");
    }
    Vexa_CreateOutline(&roPtr->outline);
    roPtr->bbox[0] = roPtr->bbox[1] = roPtr->bbox[2] = roPtr->bbox[3] = 0.0;
    memset(&roPtr->fill, 0, sizeof(ItemFill));
    roPtr->fill.gc = None;
    memset(&roPtr->outlineKey, 0, sizeof(VexaGCKey));
    // Every new item first takes the default outline colour and then,
    // usually, gives it up for the one its options name: the canvas window
    // keeps black so that Tk does not free and allocate it again per item.
    VexaPinColor(Vexa_CanvasInterp(canvas), Vexa_CanvasTkwin(canvas), nullptr);
    return VexaCreateClassicItem(interp, canvas, itemPtr,
            VexaFirstOptionWord(1, objc, objv), objc, objv);
}

// Applies options and rebuilds both GCs for the current variant; a failed
// call changes nothing (flags 0, a new item, saves nothing).
static int ConfigureRectOval(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags)
{
    return ApplyOptions(interp, canvas, itemPtr, objc, objv, flags != 0);
}

// The body of configure. A new item needs no saved values: a failure
// deletes it.
static int ApplyOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    ItemOutline *o = &roPtr->outline;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    // A failed call restores every option it touched, so the values always
    // match the GCs built from them.
    if (VexaSetItemOptions(interp, canvas, itemPtr, objc, objv, restore,
                nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    VexaMarkStateDependant(itemPtr, o, &roPtr->fill);
    VexaAnchorOffset(o->tsoffset, roPtr->bbox);

    XGCValues values;
    int gcMask = Vexa_ConfigOutlineGC(&values, canvas, itemPtr, o);
    if (gcMask != 0 && o->width != 0.0 && o->color != nullptr) {
        values.cap_style = CapProjecting;
        VexaReplaceGC(tkwin, &o->gc, &roPtr->outlineKey, gcMask | GCCapStyle,
                &values);
    } else {
        VexaReplaceGC(tkwin, &o->gc, &roPtr->outlineKey, 0, &values);
    }
    int lineWidth = o->gc != None ? values.line_width : 0;

    if (VexaItemEffectiveState(canvas, itemPtr) != TK_STATE_HIDDEN) {
        values.line_width = lineWidth;
        VexaConfigFillGC(canvas, itemPtr, &roPtr->fill, GCLineWidth, &values);
        VexaAnchorOffset(roPtr->fill.tsoffset, roPtr->bbox);
    }
    ComputeRectOvalBbox(canvas, roPtr);
    return TCL_OK;
}

// Reports the four coordinates, or reads four new ones (separately or as
// one list); values read before a bad one stay stored.
static int RectOvalCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    if (objc == 0) {
        Tcl_Obj *elems[4];
        for (int i = 0; i < 4; i++) {
            elems[i] = Tcl_NewDoubleObj(roPtr->bbox[i]);
        }
        Tcl_SetObjResult(interp, Tcl_NewListObj(4, elems));
        return TCL_OK;
    }
    if (objc == 1) {
        if (Tcl_ListObjGetElements(interp, objv[0], &objc,
                    (Tcl_Obj ***) &objv) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (objc != 4) {
        return VexaCoordCountError(interp,
                itemPtr->typePtr == &tkOvalType ? "OVAL" : "RECTANGLE",
                "0 or 4", objc);
    }
    // All four are read before any is stored: a bad one changes nothing.
    double coords[4];
    for (int i = 0; i < 4; i++) {
        if (Vexa_CanvasGetCoordFromObj(interp, canvas, objv[i], &coords[i])
                != TCL_OK) {
            return TCL_ERROR;
        }
    }
    for (int i = 0; i < 4; i++) {
        roPtr->bbox[i] = coords[i];
    }
    ComputeRectOvalBbox(canvas, roPtr);
    return TCL_OK;
}

// Releases both GCs and every option value; the item memory is the canvas's.
static void DeleteRectOval(VexaCanvas canvas, PathItem *itemPtr,
        Display *display)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    VexaReleaseGC(display, &roPtr->fill.gc);
    VexaReleaseGC(display, &roPtr->outline.gc);
    if (itemPtr->optionTable != nullptr) {
        static const VexaOptionSlots slots(optionSpecs);
        slots.Free((char *) roPtr, Vexa_CanvasTkwin(canvas));
    }
}

// A fill GC without stipple; an outline GC drawing solid lines one pixel
// wide (no stipple, no dashes), from the values they were made from.
static inline bool IsSolidFill(const VexaGCKey &key)
{
    return (key.mask & ~(GCForeground | GCLineWidth)) == 0;
}

static inline bool IsSolidHairline(const VexaGCKey &key)
{
    return (key.mask & ~(GCForeground | GCLineWidth | GCCapStyle)) == 0
            && key.lineWidth == 1;
}

// Draws fill, then outline, into the drawable of the current repaint.
static void DisplayRectOval(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int, int, int, int)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    VexaPixelBox box = VexaDrawablePixelBox(canvas, roPtr->bbox);
    // Computed in int: a clamped 16-bit span can exceed 32767.
    int X1 = (int) box.x, Y1 = (int) box.y;
    unsigned int w = (unsigned) box.w, h = (unsigned) box.h;
    int isRect = itemPtr->typePtr == &tkRectangleType;

    // A solid fill under a solid outline one pixel wide, the usual
    // rectangle: that outline is exactly the ring of pixels around
    // [X1, X2] x [Y1, Y2], so filling the whole box in the outline colour and
    // then its inside in the fill colour paints the same pixels. X servers
    // fill rectangles much faster than they draw wide lines (a width of 1
    // is a wide line), which made redrawing many rectangles server-bound.
    if (isRect && roPtr->fill.gc != None && roPtr->outline.gc != None
            && IsSolidFill(roPtr->fill.key)
            && IsSolidHairline(roPtr->outlineKey) && w < 32767 && h < 32767) {
        XFillRectangle(display, drawable, roPtr->outline.gc, X1, Y1, w + 1,
                h + 1);
        if (w > 1 && h > 1) {
            XFillRectangle(display, drawable, roPtr->fill.gc, X1 + 1, Y1 + 1,
                    w - 1, h - 1);
        }
        return;
    }

    if (roPtr->fill.gc != None) {
        int stippled = VexaChangeFillGC(canvas, itemPtr, &roPtr->fill);
        if (isRect) {
            XFillRectangle(display, drawable, roPtr->fill.gc, X1, Y1, w, h);
        } else {
            XFillArc(display, drawable, roPtr->fill.gc, X1, Y1, w, h, 0, 23040);
        }
        if (stippled) {
            VexaResetFillGC(canvas, &roPtr->fill);
        }
    }
    if (roPtr->outline.gc != None) {
        Vexa_ChangeOutlineGC(canvas, itemPtr, &roPtr->outline);
        if (isRect) {
            XDrawRectangle(display, drawable, roPtr->outline.gc, X1, Y1, w, h);
        } else {
            XDrawArc(display, drawable, roPtr->outline.gc, X1, Y1, w, h, 0,
                    23040);
        }
        Vexa_ResetOutlineGC(canvas, itemPtr, &roPtr->outline);
    }
}

// Distance from a point to the rectangle; 0 inside a filled (or
// outline-less) one.
static double RectToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    double x1 = roPtr->bbox[0], y1 = roPtr->bbox[1];
    double x2 = roPtr->bbox[2], y2 = roPtr->bbox[3];
    double w = 0.0;
    if (roPtr->outline.gc != None) {
        w = OutlineWidth(canvas, roPtr);
        double inc = w / 2.0;
        x1 -= inc; y1 -= inc; x2 += inc; y2 += inc;
    }
    double px = pointPtr[0], py = pointPtr[1];
    if (px >= x1 && px < x2 && py >= y1 && py < y2) {
        if (roPtr->fill.gc != None || roPtr->outline.gc == None) {
            return 0.0;
        }
        double d = px - x1;
        if (x2 - px < d) d = x2 - px;
        if (py - y1 < d) d = py - y1;
        if (y2 - py < d) d = y2 - py;
        d -= w;
        return d < 0.0 ? 0.0 : d;
    }
    double dx = px < x1 ? x1 - px : (px > x2 ? px - x2 : 0.0);
    double dy = py < y1 ? y1 - py : (py > y2 ? py - y2 : 0.0);
    return hypot(dx, dy);
}

// Distance from a point to the oval, as Tk measures ovals.
static double OvalToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    double width = roPtr->outline.gc != None ? OutlineWidth(canvas, roPtr) : 0.0;
    int filled = roPtr->fill.gc != None || roPtr->outline.gc == None;
    return TkOvalToPoint(roPtr->bbox, width, filled, pointPtr);
}

// -1 outside, 0 overlapping, 1 inside; the hole of an unfilled outline is
// outside.
static int RectToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    double h = roPtr->outline.gc != None ? OutlineWidth(canvas, roPtr) / 2.0 : 0.0;
    const double *b = roPtr->bbox;
    if (areaPtr[2] <= b[0] - h || areaPtr[0] >= b[2] + h
            || areaPtr[3] <= b[1] - h || areaPtr[1] >= b[3] + h) {
        return -1;
    }
    if (roPtr->fill.gc == None && roPtr->outline.gc != None
            && areaPtr[0] >= b[0] + h && areaPtr[1] >= b[1] + h
            && areaPtr[2] <= b[2] - h && areaPtr[3] <= b[3] - h) {
        return -1;
    }
    if (areaPtr[0] <= b[0] - h && areaPtr[1] <= b[1] - h
            && areaPtr[2] >= b[2] + h && areaPtr[3] >= b[3] + h) {
        return 1;
    }
    return 0;
}

// As RectToArea, for the oval.
static int OvalToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    double h = roPtr->outline.gc != None ? OutlineWidth(canvas, roPtr) / 2.0 : 0.0;
    const double *b = roPtr->bbox;
    double oval[4] = {b[0] - h, b[1] - h, b[2] + h, b[3] + h};
    int result = TkOvalToArea(oval, areaPtr);
    if (result != 0 || roPtr->outline.gc == None || roPtr->fill.gc != None) {
        return result;
    }
    double cx = (b[0] + b[2]) * 0.5, cy = (b[1] + b[3]) * 0.5;
    double a = (b[2] - b[0]) * 0.5 - h, bb = (b[3] - b[1]) * 0.5 - h;
    if (a <= 0.0 || bb <= 0.0) {
        return 0;   // the outline covers the whole oval: no hole
    }
    const double xs[2] = {areaPtr[0], areaPtr[2]};
    const double ys[2] = {areaPtr[1], areaPtr[3]};
    for (double X : xs) {
        for (double Y : ys) {
            double u = (X - cx) / a, v = (Y - cy) / bb;
            if (u * u + v * v >= 1.0) {
                return 0;
            }
        }
    }
    return -1;
}

// Appends the item's PostScript: the fill (colour or stipple), then the
// outline whenever the current variant has an outline colour.
static int RectOvalToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    const double *b = roPtr->bbox;
    char path[400];
    if (itemPtr->typePtr == &tkRectangleType) {
        double y1 = Vexa_CanvasPsY(canvas, b[1]);
        double y2 = Vexa_CanvasPsY(canvas, b[3]);
        snprintf(path, sizeof(path), "%.15g %.15g moveto %.15g 0 rlineto "
                "0 %.15g rlineto %.15g 0 rlineto closepath\n",
                b[0], y1, b[2] - b[0], y2 - y1, b[0] - b[2]);
    } else {
        char frame[300];
        VexaPsOvalFrame(canvas, b, frame, sizeof(frame));
        snprintf(path, sizeof(path), "%s 1 0 moveto 0 0 1 0 360 arc\n"
                "setmatrix\n", frame);
    }
    XColor *outlineColor = VexaOutlineColor(canvas, itemPtr, &roPtr->outline);
    XColor *fillColor;
    Pixmap fillStipple;
    VexaChooseFill(canvas, itemPtr, &roPtr->fill, &fillColor, &fillStipple);

    if (fillColor != nullptr) {
        VexaPsAppend(interp, path, -1);
        if (Vexa_CanvasPsColor(interp, canvas, fillColor) != TCL_OK) {
            return TCL_ERROR;
        }
        if (fillStipple != None) {
            VexaPsAppend(interp, "clip ", 5);
            if (Vexa_CanvasPsStipple(interp, canvas, fillStipple) != TCL_OK) {
                return TCL_ERROR;
            }
            if (outlineColor != nullptr) {
                VexaPsAppend(interp, "grestore gsave\n", -1);
            }
        } else {
            VexaPsAppend(interp, "fill\n", 5);
        }
    }
    if (outlineColor == nullptr) return TCL_OK;
    VexaPsAppend(interp, path, -1);
    VexaPsAppend(interp, "0 setlinejoin 2 setlinecap\n", -1);
    return Vexa_CanvasPsOutline(canvas, itemPtr, &roPtr->outline);
}

// Scales the box about (originX, originY); stipple anchors stay put.
static void ScaleRectOval(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    roPtr->bbox[0] = originX + (roPtr->bbox[0] - originX) * scaleX;
    roPtr->bbox[1] = originY + (roPtr->bbox[1] - originY) * scaleY;
    roPtr->bbox[2] = originX + (roPtr->bbox[2] - originX) * scaleX;
    roPtr->bbox[3] = originY + (roPtr->bbox[3] - originY) * scaleY;
    ComputeRectOvalBbox(canvas, roPtr);
}

// Moves the box; stipple anchors stay put.
static void TranslateRectOval(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    roPtr->bbox[0] += deltaX;
    roPtr->bbox[1] += deltaY;
    roPtr->bbox[2] += deltaX;
    roPtr->bbox[3] += deltaY;
    ComputeRectOvalBbox(canvas, roPtr);
}

// Paints what DisplayRectOval paints, as paths: the box in whole pixels as
// X places it, the fill over [X1, X2) and the outline through the pixel
// centres of its edges, so a scaled or vector copy keeps the screen's shape;
// stipples as masks.
static void RectOvalDraw(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx)
{
    VexaPixelExact(ctx);
    RectOvalItem *roPtr = (RectOvalItem *) itemPtr;
    VexaPixelBox box = VexaCanvasPixelBox(roPtr->bbox);
    double X1 = box.x, Y1 = box.y, w = box.w, h = box.h;
    bool isRect = itemPtr->typePtr == &tkRectangleType;
    PathStyle style;
    VexaInitStyle(&style);
    XColor *color = nullptr;
    Pixmap stipple = None;
    if (roPtr->fill.gc != None) {
        VexaChooseFill(canvas, itemPtr, &roPtr->fill, &color, &stipple);
    }
    Display *display = Vexa_CanvasDisplay(canvas);
    PathColor fill = {color, nullptr};
    if (color != nullptr) {
        int masked = stipple != None
                && VexaPushStippleMask(ctx, display, stipple,
                        roPtr->fill.tsoffset);
        style.fill = &fill;
        VexaBeginPath(ctx, &style);
        if (isRect) {
            VexaRect(ctx, X1, Y1, w, h);
        } else {
            VexaOval(ctx, X1 + w / 2, Y1 + h / 2, w / 2, h / 2);
        }
        VexaFill(ctx, &style);
        VexaEndPath(ctx);
        if (masked) {
            VexaPopMask(ctx);
        }
        style.fill = nullptr;
    }
    VexaOutlineDash dash;
    if (VexaOutlineStyle(canvas, itemPtr, &roPtr->outline, &style, &dash)) {
        Pixmap outlineStipple = VexaOutlineStipple(canvas, itemPtr,
                &roPtr->outline);
        int masked = outlineStipple != None
                && VexaPushStippleMask(ctx, display, outlineStipple,
                        roPtr->outline.tsoffset);
        VexaBeginPath(ctx, &style);
        if (isRect) {
            // The context puts odd-width strokes on pixel centres itself.
            VexaRect(ctx, X1, Y1, w, h);
        } else {
            double c = (VexaSatInt(style.strokeWidth) % 2 == 1) ? 0.5 : 0.0;
            VexaOval(ctx, X1 + w / 2 + c, Y1 + h / 2 + c, w / 2, h / 2);
        }
        VexaStroke(ctx, &style);
        VexaEndPath(ctx);
        if (masked) {
            VexaPopMask(ctx);
        }
    }
}

// Orders the box and sets the header box to it plus half the outline; a
// hidden item gets the empty box (-1, -1, -1, -1).
static void ComputeRectOvalBbox(VexaCanvas canvas, RectOvalItem *roPtr)
{
    PathItem *h = &roPtr->header;
    if (VexaItemEffectiveState(canvas, h) == TK_STATE_HIDDEN) {
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    double *b = roPtr->bbox;
    if (b[1] > b[3]) { double t = b[1]; b[1] = b[3]; b[3] = t; }
    if (b[0] > b[2]) { double t = b[0]; b[0] = b[2]; b[2] = t; }
    // Half the outline plus a pixel, rounded down, on every side: the box
    // Tk's canvas gives on X11, so boxes and repainted areas match its own
    // (in doubles: either may be beyond the range of int).
    double m = roPtr->outline.gc != None
            ? floor((OutlineWidth(canvas, roPtr) + 1.0) / 2.0) : 0.0;
    h->x1 = VexaBoxCoord(VexaSatRound(b[0]) - m);
    h->y1 = VexaBoxCoord(VexaSatRound(b[1]) - m);
    h->x2 = VexaBoxCoord(VexaSatRound(b[2] < b[0] + 1 ? b[0] + 1 : b[2]) + m);
    h->y2 = VexaBoxCoord(VexaSatRound(b[3] < b[1] + 1 ? b[1] + 1 : b[3]) + m);
    VexaBoxKeepSpan(&h->x1, &h->x2);
    VexaBoxKeepSpan(&h->y1, &h->y2);
}

} // extern "C"
