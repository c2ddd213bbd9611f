// The classic line item: an open polyline through two or more points (or a
// single dot), optionally smoothed, with cap and join styles, dashes,
// stipples and arrowheads at either end, drawn with Xlib calls. Its
// coordinates are indexable.
#include "vxOutline.h"
#include "vxSmooth.h"
#include "vxPostscript.h"
#include "vxOption.h"

#include <cmath>
#include <cstring>

extern "C" {

enum { ARROWS_NONE, ARROWS_FIRST, ARROWS_LAST, ARROWS_BOTH };
#define PTS_IN_ARROW 6

typedef struct LineItem {
    PathItem header;
    ItemOutline outline;
    int pointCount;
    double *points;          // an end with an arrowhead stops inside it
    int capStyle;            // Xlib cap style
    int joinStyle;           // Xlib join style
    GC arrowGC;              // fills the arrowheads
    int arrows;              // -arrow
    Tcl_Obj *arrowShapeObj;  // -arrowshape as given
    double *arrowShape;      // its three distances in pixels
    // The arrowhead polygons, present exactly when the line has two or more
    // points and -arrow asks for them; point 0 (and 5) is the tip, the end
    // point as given.
    double *firstArrow;
    double *lastArrow;
    const Tk_SmoothMethod *smoothMethod;   // null: straight segments
    int splineSteps;
    // The smoothed line that every renderer and hit test draws or measures,
    // made (vxAlloc) on the first use after a change; null until then, and
    // for a straight line, whose points serve.
    double *curve;
    int curveCount;
    VexaGCKey outlineKey;    // values of outline.gc
    VexaGCKey arrowKey;      // values of arrowGC
    double pointSpace[8];    // points holds up to 4 points here
    double firstArrowSpace[2 * PTS_IN_ARROW];   // where the arrowheads live
    double lastArrowSpace[2 * PTS_IN_ARROW];
} LineItem;

static const char *const arrowStrings[] = {
    "none", "first", "last", "both", nullptr
};

static int ArrowShapeSet(ClientData, Tcl_Interp *interp, Tk_Window tkwin,
        Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int);
static Tcl_Obj *ArrowShapeGet(ClientData, Tk_Window, char *recordPtr,
        int internalOffset);
static void ArrowShapeFree(ClientData, Tk_Window, char *internalPtr);

// -arrow: none, first, last or both (or a unique abbreviation); as on Tk's
// canvas, an empty value is none and anything else fails with its message
// and error code.
static int ArrowSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **value,
        char *recordPtr, int internalOffset, char *oldInternalPtr, int)
{
    int arrows = 0;
    const char *s = Tcl_GetString(*value);
    if (*s != '\0' && Tcl_GetIndexFromObj(nullptr, *value, arrowStrings,
            "arrow spec", 0, &arrows) != TCL_OK) {
        if (interp != nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad arrow spec \"%s\": "
                    "must be none, first, last, or both", s));
            Tcl_SetErrorCode(interp, "TK", "CANVAS", "ARROW", (char *) nullptr);
        }
        return TCL_ERROR;
    }
    int *slot = (int *) (recordPtr + internalOffset);
    *(int *) oldInternalPtr = *slot;
    *slot = arrows;
    return TCL_OK;
}

static Tcl_Obj *ArrowGet(ClientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    return Tcl_NewStringObj(arrowStrings[*(int *) (recordPtr + internalOffset)],
            -1);
}

static const Tk_ObjCustomOption arrowCO = {
    "arrow", ArrowSet, ArrowGet, VexaIntOptionRestore, nullptr, nullptr
};

static const Tk_ObjCustomOption arrowShapeCO = {
    "arrowshape", ArrowShapeSet, ArrowShapeGet, VexaPointerOptionRestore,
    ArrowShapeFree, nullptr
};

#define LN_OFF(field) offsetof(LineItem, field)
#define LN_OUT(field) (offsetof(LineItem, outline) + offsetof(ItemOutline, field))

static const Tk_OptionSpec optionSpecs[] = {
    {TK_OPTION_CUSTOM, "-activedash", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(activeDash), TK_OPTION_NULL_OK, &vexaDashCO, 0},
    {TK_OPTION_COLOR, "-activefill", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(activeColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BITMAP, "-activestipple", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(activeStipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-activewidth", nullptr, nullptr, "0.0", -1,
        (int) LN_OUT(activeWidth), 0, &vexaPixelCO, 0},
    {TK_OPTION_CUSTOM, "-arrow", nullptr, nullptr, "none", -1,
        (int) LN_OFF(arrows), 0, &arrowCO, 0},
    {TK_OPTION_CUSTOM, "-arrowshape", nullptr, nullptr, "8 10 3",
        (int) LN_OFF(arrowShapeObj), (int) LN_OFF(arrowShape), 0,
        &arrowShapeCO, 0},
    {TK_OPTION_CUSTOM, "-capstyle", nullptr, nullptr, "butt", -1,
        (int) LN_OFF(capStyle), 0, &vexaCapStyleCO, 0},
    // -fill before the dashes: itemconfigure lists options in Tk's order.
    {TK_OPTION_COLOR, "-fill", nullptr, nullptr, "black", -1,
        (int) LN_OUT(color), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-dash", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(dash), TK_OPTION_NULL_OK, &vexaDashCO, 0},
    {TK_OPTION_PIXELS, "-dashoffset", nullptr, nullptr, "0", -1,
        (int) LN_OUT(offset), 0, nullptr, 0},
    {TK_OPTION_CUSTOM, "-disableddash", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(disabledDash), TK_OPTION_NULL_OK, &vexaDashCO, 0},
    {TK_OPTION_COLOR, "-disabledfill", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(disabledColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BITMAP, "-disabledstipple", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(disabledStipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-disabledwidth", nullptr, nullptr, "0.0", -1,
        (int) LN_OUT(disabledWidth), 0, &vexaPixelCO, 0},
    {TK_OPTION_CUSTOM, "-joinstyle", nullptr, nullptr, "round", -1,
        (int) LN_OFF(joinStyle), 0, &vexaJoinStyleCO, 0},
    {TK_OPTION_CUSTOM, "-offset", nullptr, nullptr, "0,0", -1,
        (int) LN_OUT(tsoffset), 0, &vexaOffsetCO, 0},
    {TK_OPTION_CUSTOM, "-smooth", nullptr, nullptr, "0", -1,
        (int) LN_OFF(smoothMethod), 0, &vexaSmoothCO, 0},
    {TK_OPTION_INT, "-splinesteps", nullptr, nullptr, "12", -1,
        (int) LN_OFF(splineSteps), 0, nullptr, 0},
    VEXA_CLASSIC_STATE_OPTION,
    {TK_OPTION_BITMAP, "-stipple", nullptr, nullptr, nullptr, -1,
        (int) LN_OUT(stipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_CUSTOM, "-width", nullptr, nullptr, "1.0", -1,
        (int) LN_OUT(width), 0, &vexaPixelCO, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int CreateLine(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureLine(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int ApplyOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore);
static int LineCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteLine(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayLine(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double LineToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int LineToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
static int LineToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleLine(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateLine(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static int GetLineIndex(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, Tcl_Obj *obj, int *indexPtr);
static void LineInsert(VexaCanvas canvas, PathItem *itemPtr,
        int beforeThis, Tcl_Obj *obj);
static void LineDeleteCoords(VexaCanvas canvas, PathItem *itemPtr,
        int first, int last);
static void ComputeLineBbox(VexaCanvas canvas, LineItem *linePtr);
static void DropCurve(LineItem *linePtr);
static void ConfigureArrows(VexaCanvas canvas, LineItem *linePtr);
static void DrawLine(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx);

PathItemType tkLineType = {
    "line",                  // name
    sizeof(LineItem),        // itemSize
    CreateLine,              // createProc
    optionSpecs,             // optionSpecs
    ConfigureLine,           // configProc
    LineCoords,              // coordProc
    DeleteLine,              // deleteProc
    DisplayLine,             // displayProc
    TK_MOVABLE_POINTS,       // alwaysRedraw
    nullptr,                 // bboxProc
    LineToPoint,             // pointProc
    LineToArea,              // areaProc
    LineToPostscript,        // postscriptProc
    ScaleLine,               // scaleProc
    TranslateLine,           // translateProc
    GetLineIndex,            // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    LineInsert,              // insertProc
    LineDeleteCoords,        // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    DrawLine,                // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

static const double kDefaultShape[3] = {8.0, 10.0, 3.0};

// Reads "A B C": three screen distances, in pixels of tkwin's screen.
static int ArrowShapeSet(ClientData, Tcl_Interp *interp, Tk_Window tkwin,
        Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    int objc;
    Tcl_Obj **objv;
    double shape[3];
    bool ok = Tcl_ListObjGetElements(nullptr, *value, &objc, &objv) == TCL_OK
            && objc == 3;
    Screen *screen = Tk_Screen(tkwin);
    double pixelsPerMM = WidthOfScreen(screen) / (double) WidthMMOfScreen(screen);
    for (int i = 0; ok && i < 3; i++) {
        double mm;
        ok = !VexaIsNaNObj(objv[i])
                && Tk_GetMMFromObj(interp, tkwin, objv[i], &mm) == TCL_OK;
        shape[i] = mm * pixelsPerMM;
        ok = ok && std::isfinite(shape[i]);
    }
    if (!ok) {
        Tcl_ResetResult(interp);
        Tcl_AppendResult(interp, "bad arrow shape \"", Tcl_GetString(*value),
                "\": must be list with three numbers", (char *) nullptr);
        Tcl_SetErrorCode(interp, "TK", "CANVAS", "ARROW_SHAPE",
                (char *) nullptr);
        return TCL_ERROR;
    }
    // Most lines keep the default shape: they share one record of it.
    double *newShape = (double *) kDefaultShape;
    if (memcmp(shape, kDefaultShape, sizeof(shape)) != 0) {
        newShape = (double *) vxAlloc(sizeof(shape));
        memcpy(newShape, shape, sizeof(shape));
    }
    double **slot = (double **) (recordPtr + internalOffset);
    *(double **) oldInternalPtr = *slot;
    *slot = newShape;
    return TCL_OK;
}

static Tcl_Obj *ArrowShapeGet(ClientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    const double *shape = *(double **) (recordPtr + internalOffset);
    Tcl_Obj *values[3];
    for (int i = 0; i < 3; i++) {
        values[i] = Tcl_NewDoubleObj(shape ? shape[i] : 0.0);
    }
    return Tcl_NewListObj(3, values);
}

static void ArrowShapeFree(ClientData, Tk_Window, char *internalPtr)
{
    if (*(double **) internalPtr != kDefaultShape) {
        vxFree(*(double **) internalPtr);
    }
    *(double **) internalPtr = nullptr;
}

// Puts the end points as given back in place of the shortened ones and
// drops both arrowhead polygons.
static void DropArrows(LineItem *linePtr)
{
    if (linePtr->firstArrow != nullptr) {
        linePtr->points[0] = linePtr->firstArrow[0];
        linePtr->points[1] = linePtr->firstArrow[1];
        linePtr->firstArrow = nullptr;
    }
    if (linePtr->lastArrow != nullptr) {
        int n = 2 * linePtr->pointCount;
        linePtr->points[n - 2] = linePtr->lastArrow[0];
        linePtr->points[n - 1] = linePtr->lastArrow[1];
        linePtr->lastArrow = nullptr;
    }
}

// Creates the item from coordinates and options; on failure nothing of it
// remains allocated.
static int CreateLine(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    LineItem *linePtr = (LineItem *) itemPtr;
    if (objc == 0) {
        Tcl_Panic("canvas did not pass any coords\n");
    }
    Vexa_CreateOutline(&linePtr->outline);
    linePtr->pointCount = 0;
    linePtr->points = nullptr;
    linePtr->capStyle = CapButt;
    linePtr->joinStyle = JoinRound;
    linePtr->arrowGC = None;
    linePtr->arrows = ARROWS_NONE;
    linePtr->arrowShapeObj = nullptr;
    linePtr->arrowShape = nullptr;
    linePtr->firstArrow = linePtr->lastArrow = nullptr;
    linePtr->smoothMethod = nullptr;
    linePtr->splineSteps = 12;
    linePtr->curve = nullptr;
    linePtr->curveCount = 0;
    memset(&linePtr->outlineKey, 0, sizeof(VexaGCKey));
    memset(&linePtr->arrowKey, 0, sizeof(VexaGCKey));

    return VexaCreateClassicItem(interp, canvas, itemPtr,
            VexaFirstOptionWord(1, objc, objv), objc, objv);
}

// Applies options and rebuilds the GCs and arrowheads; a failed call
// restores every option and changes nothing (flags 0, a new item, saves
// nothing).
static int ConfigureLine(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags)
{
    return ApplyOptions(interp, canvas, itemPtr, objc, objv, flags != 0);
}

// Whether the line's points can be smoothed as its options now ask.
static int CheckSmoothable(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    return VexaCheckSmoothable(interp, canvas, linePtr->smoothMethod,
            linePtr->pointCount, linePtr->splineSteps);
}

// The body of configure. A new item needs no saved values: a failure
// deletes it.
static int ApplyOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    ItemOutline *o = &linePtr->outline;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    if (VexaSetItemOptions(interp, canvas, itemPtr, objc, objv, restore,
                CheckSmoothable) != TCL_OK) {
        return TCL_ERROR;
    }
    if (o->activeWidth > o->width || (o->activeDash && o->activeDash->number)
            || o->activeColor != nullptr || o->activeStipple != None) {
        itemPtr->redraw_flags |= TK_ITEM_STATE_DEPENDANT;
    } else {
        itemPtr->redraw_flags &= ~TK_ITEM_STATE_DEPENDANT;
    }

    XGCValues values;
    int mask = Vexa_ConfigOutlineGC(&values, canvas, itemPtr, o);
    int arrowMask = 0;
    if (mask != 0) {
        if (linePtr->arrows == ARROWS_NONE) {
            values.cap_style = linePtr->capStyle;
            mask |= GCCapStyle;
        }
        values.join_style = linePtr->joinStyle;
        mask |= GCJoinStyle;
        arrowMask = mask;
    }
    VexaReplaceGC(tkwin, &o->gc, &linePtr->outlineKey, mask, &values);
    VexaReplaceGC(tkwin, &linePtr->arrowGC, &linePtr->arrowKey, arrowMask,
            &values);

    if (linePtr->splineSteps < 1) {
        linePtr->splineSteps = 1;
    } else if (linePtr->splineSteps > 100) {
        linePtr->splineSteps = 100;
    }
    // The arrowheads follow the options (and the width of the current
    // variant) every time, so they can never be stale or missing.
    if (linePtr->pointCount > 0) {
        DropArrows(linePtr);
        ConfigureArrows(canvas, linePtr);
    }
    ComputeLineBbox(canvas, linePtr);
    return TCL_OK;
}

// Reports the coordinates (the arrow tips for the shortened ends), or
// replaces them; bad values change nothing.
static int LineCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    LineItem *linePtr = (LineItem *) itemPtr;
    if (objc == 0) {
        int n = 2 * linePtr->pointCount;
        Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
        for (int i = 0; i < n; i++) {
            double v = linePtr->points[i];
            if (i < 2 && linePtr->firstArrow != nullptr) {
                v = linePtr->firstArrow[i];
            } else if (i >= n - 2 && linePtr->lastArrow != nullptr) {
                v = linePtr->lastArrow[i - (n - 2)];
            }
            Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewDoubleObj(v));
        }
        Tcl_SetObjResult(interp, listObj);
        return TCL_OK;
    }
    if (objc == 1) {
        if (Tcl_ListObjGetElements(interp, objv[0], &objc,
                    (Tcl_Obj ***) &objv) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (!(objc & 1) && objc < 4) {
        return VexaCoordCountError(interp, "LINE", "at least 4", objc);
    }
    double scratch[64];
    double *coords;
    int count;
    if (VexaReadCoords(interp, canvas, objc, objv, 0, scratch, 64, &coords,
            &count, "LINE") != TCL_OK) {
        return TCL_ERROR;
    }
    if (VexaCheckSmoothable(interp, canvas, linePtr->smoothMethod, count / 2,
            linePtr->splineSteps) != TCL_OK) {
        if (coords != scratch) {
            vxFree(coords);
        }
        return TCL_ERROR;
    }
    DropArrows(linePtr);
    VexaSetPoints(&linePtr->points, linePtr->pointSpace, 8, coords, count,
            count, scratch);
    linePtr->pointCount = count / 2;
    ConfigureArrows(canvas, linePtr);
    ComputeLineBbox(canvas, linePtr);
    return TCL_OK;
}

// Releases the GCs, the points, the arrowheads and every option value.
static void DeleteLine(VexaCanvas canvas, PathItem *itemPtr,
        Display *display)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    VexaReleaseGC(display, &linePtr->outline.gc);
    VexaReleaseGC(display, &linePtr->arrowGC);
    VexaFreePoints(&linePtr->points, linePtr->pointSpace);
    DropCurve(linePtr);
    linePtr->firstArrow = linePtr->lastArrow = nullptr;
    if (itemPtr->optionTable != nullptr) {
        static const VexaOptionSlots slots(optionSpecs);
        slots.Free((char *) itemPtr, Vexa_CanvasTkwin(canvas));
    }
}

// The width of the current variant, as the line is drawn and measured.
static inline double LineWidth(VexaCanvas canvas, LineItem *linePtr)
{
    return VexaOutlineWidth(canvas, &linePtr->header, &linePtr->outline);
}

// The widest width the line can draw with in any variant: its box covers
// that, so that becoming current or disabled never leaves trails.
static double WidestWidth(const LineItem *linePtr)
{
    const ItemOutline *o = &linePtr->outline;
    double w = o->width;
    if (o->activeWidth > w) w = o->activeWidth;
    if (o->disabledWidth > w) w = o->disabledWidth;
    return w;
}

// Computes the arrowhead polygons that -arrow asks for and moves the line's
// ends back inside them. Needs two points; the arrays must be dropped.
static void ConfigureArrows(VexaCanvas canvas, LineItem *linePtr)
{
    if (linePtr->pointCount < 2 || linePtr->arrows == ARROWS_NONE) {
        return;
    }
    double width = LineWidth(canvas, linePtr);
    const double *shape = linePtr->arrowShape;
    double shapeA = (shape ? shape[0] : 8.0) + 0.001;
    double shapeB = (shape ? shape[1] : 10.0) + 0.001;
    double shapeC = (shape ? shape[2] : 3.0) + width / 2.0 + 0.001;
    double fracHeight = (width / 2.0) / shapeC;
    double backup = fracHeight * shapeB + shapeA * (1.0 - fracHeight) / 2.0;
    double *p = linePtr->points;
    int n = 2 * linePtr->pointCount;
    for (int end = 0; end < 2; end++) {
        if (linePtr->arrows != (end == 0 ? ARROWS_FIRST : ARROWS_LAST)
                && linePtr->arrows != ARROWS_BOTH) {
            continue;
        }
        double *tip = end == 0 ? p : p + n - 2;
        const double *next = end == 0 ? p + 2 : p + n - 4;
        double *poly = end == 0 ? linePtr->firstArrowSpace
                : linePtr->lastArrowSpace;
        poly[0] = poly[10] = tip[0];
        poly[1] = poly[11] = tip[1];
        double dx = poly[0] - next[0], dy = poly[1] - next[1];
        double length = hypot(dx, dy);
        double sinTheta, cosTheta;
        if (length == 0.0) {
            sinTheta = cosTheta = 0.0;
        } else {
            sinTheta = dy / length;
            cosTheta = dx / length;
        }
        double vertX = poly[0] - shapeA * cosTheta;
        double vertY = poly[1] - shapeA * sinTheta;
        double temp = shapeC * sinTheta;
        poly[2] = poly[0] - shapeB * cosTheta + temp;
        poly[8] = poly[2] - 2 * temp;
        temp = shapeC * cosTheta;
        poly[3] = poly[1] - shapeB * sinTheta - temp;
        poly[9] = poly[3] + 2 * temp;
        poly[4] = poly[2] * fracHeight + vertX * (1.0 - fracHeight);
        poly[5] = poly[3] * fracHeight + vertY * (1.0 - fracHeight);
        poly[6] = poly[8] * fracHeight + vertX * (1.0 - fracHeight);
        poly[7] = poly[9] * fracHeight + vertY * (1.0 - fracHeight);
        // The thick line must not stick out past the arrowhead.
        tip[0] = poly[0] - backup * cosTheta;
        tip[1] = poly[1] - backup * sinTheta;
        if (end == 0) {
            linePtr->firstArrow = poly;
        } else {
            linePtr->lastArrow = poly;
        }
    }
}

// The line as doubles: its smoothed curve (made once after each change),
// else the points themselves; a curve too long to make leaves it straight.
static const double *LinePoints(VexaCanvas canvas, LineItem *linePtr,
        int *countPtr)
{
    int n = linePtr->pointCount;
    const Tk_SmoothMethod *method = linePtr->smoothMethod;
    *countPtr = n;
    if (method == nullptr || n <= 2) {
        return linePtr->points;
    }
    if (linePtr->curve == nullptr) {
        size_t room = VexaSmoothedPointCount(nullptr, canvas, method, n,
                linePtr->splineSteps);
        if (room == 0) {
            return linePtr->points;
        }
        linePtr->curve = (double *) vxAlloc(2 * room * sizeof(double));
        linePtr->curveCount = method->coordProc((Tk_Canvas) canvas,
                linePtr->points, n, linePtr->splineSteps, nullptr,
                linePtr->curve);
    }
    *countPtr = linePtr->curveCount;
    return linePtr->curve;
}

// Forgets the smoothed curve: the points or the smoothing changed.
static void DropCurve(LineItem *linePtr)
{
    vxFree(linePtr->curve);
    linePtr->curve = nullptr;
    linePtr->curveCount = 0;
}

// The drawable points of the line: the curve's rounded as X takes them, or
// the segments clipped to what X can take (nothing for a curve too long to
// make). The buffer has room for 3 x count points; a heap buffer is the
// caller's to free.
static XPoint *ScreenPoints(VexaCanvas canvas, LineItem *linePtr,
        XPoint *buffer, int bufferPoints, int *countPtr)
{
    int n;
    const double *points = LinePoints(canvas, linePtr, &n);
    bool smooth = points != linePtr->points;
    if (!smooth && linePtr->smoothMethod != nullptr && n > 2) {
        *countPtr = 0;
        return buffer;
    }
    size_t room = smooth ? (size_t) n : 3 * (size_t) n;
    XPoint *out = room <= (size_t) bufferPoints ? buffer
            : (XPoint *) vxAlloc(room * sizeof(XPoint));
    if (smooth) {
        for (int i = 0; i < n; i++) {
            Vexa_CanvasDrawableCoords(canvas, points[2 * i],
                    points[2 * i + 1], &out[i].x, &out[i].y);
        }
        *countPtr = n;
    } else {
        *countPtr = VexaCanvTranslatePath(canvas, n, linePtr->points, 0, out);
    }
    return out;
}

// Draws the line (or its dot) and its arrowheads into the drawable of the
// current repaint.
static void DisplayLine(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int, int, int, int)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    GC gc = linePtr->outline.gc;
    if (linePtr->pointCount <= 0 || gc == None) {
        return;
    }
    XPoint stackPoints[3 * 200];
    int count;
    XPoint *points = ScreenPoints(canvas, linePtr, stackPoints, 3 * 200,
            &count);
    int stippled = Vexa_ChangeOutlineGC(canvas, itemPtr, &linePtr->outline);
    Pixmap stipple = stippled
            ? VexaOutlineStipple(canvas, itemPtr, &linePtr->outline) : None;
    if (stippled && linePtr->arrowGC != None) {
        VexaPlaceStipple(canvas, linePtr->arrowGC, linePtr->outline.tsoffset,
                stipple);
    }
    if (count > 1) {
        XDrawLines(display, drawable, gc, points, count, CoordModeOrigin);
    } else if (count == 1) {
        int d = VexaOutlineXWidth(LineWidth(canvas, linePtr));
        int r = d > 0 ? d / 2 : 0;
        unsigned s = d > 0 ? (unsigned) d + 1 : 2;
        XFillArc(display, drawable, gc, points[0].x - r, points[0].y - r, s, s,
                0, 64 * 360);
    }
    if (points != stackPoints) {
        vxFree(points);
    }
    if (linePtr->arrowGC != None) {
        if (linePtr->firstArrow != nullptr) {
            VexaFillPolygon(canvas, linePtr->firstArrow, PTS_IN_ARROW, display,
                    drawable, linePtr->arrowGC, None);
        }
        if (linePtr->lastArrow != nullptr) {
            VexaFillPolygon(canvas, linePtr->lastArrow, PTS_IN_ARROW, display,
                    drawable, linePtr->arrowGC, None);
        }
    }
    if (Vexa_ResetOutlineGC(canvas, itemPtr, &linePtr->outline)
            && linePtr->arrowGC != None) {
        XSetTSOrigin(display, linePtr->arrowGC, 0, 0);
    }
}

// Distance from a point to the line as drawn: its width, caps, joins and
// arrowheads.
static double LineToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    double width = LineWidth(canvas, linePtr);
    if (width < 1.0) {
        width = 1.0;
    }
    if (linePtr->pointCount <= 0
            || VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN) {
        return 1.0e36;
    }
    if (linePtr->pointCount == 1) {
        double d = hypot(linePtr->points[0] - pointPtr[0],
                linePtr->points[1] - pointPtr[1]) - width / 2.0;
        return d < 0.0 ? 0.0 : d;
    }
    int numPoints;
    const double *points = LinePoints(canvas, linePtr, &numPoints);
    double best = PathThickPolygonToPoint(linePtr->joinStyle,
            linePtr->capStyle, width, 0, (double *) points, numPoints, pointPtr);
    double *arrows[2] = {linePtr->firstArrow, linePtr->lastArrow};
    for (double *arrow : arrows) {
        if (best > 0.0 && arrow != nullptr) {
            double d = TkPolygonToPoint(arrow, PTS_IN_ARROW, pointPtr);
            best = d < best ? (d > 0.0 ? d : 0.0) : best;
        }
    }
    return best;
}

// -1 when the rectangle is outside the line, 1 inside, 0 overlapping.
static int LineToArea(VexaCanvas canvas, PathItem *itemPtr, double *rectPtr)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    if (linePtr->pointCount <= 0
            || VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN) {
        return -1;
    }
    double width = LineWidth(canvas, linePtr);
    if (linePtr->pointCount == 1) {
        double r = (width + 1.0) / 2.0;
        double oval[4] = {linePtr->points[0] - r, linePtr->points[1] - r,
            linePtr->points[0] + r, linePtr->points[1] + r};
        return TkOvalToArea(oval, rectPtr);
    }
    int numPoints;
    const double *points = LinePoints(canvas, linePtr, &numPoints);
    int result = TkThickPolyLineToArea((double *) points, numPoints,
            width < 1.0 ? 1.0 : width, linePtr->capStyle, linePtr->joinStyle,
            rectPtr);
    double *arrows[2] = {linePtr->firstArrow, linePtr->lastArrow};
    for (double *arrow : arrows) {
        if (result != 0 && arrow != nullptr
                && TkPolygonToArea(arrow, PTS_IN_ARROW, rectPtr) != result) {
            result = 0;
        }
    }
    return result;
}

// One arrowhead: its polygon filled with the outline colour set before, or
// the stipple through it.
static int ArrowheadPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        double *arrow, Pixmap stipple)
{
    Vexa_CanvasPsPath(interp, canvas, arrow, PTS_IN_ARROW);
    return VexaPsFillOrStipple(interp, canvas, stipple);
}

// Appends the line's stroke and its arrowheads; one point is a dot.
// Printers cannot clip to long curve paths, so a stippled smoothed line is
// written as its smoothed points.
static int LineToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    double width;
    XColor *color;
    Pixmap stipple;
    VexaOutlinePsChoice(canvas, itemPtr, &linePtr->outline, &width, &color,
            &stipple);
    if (color == nullptr || linePtr->pointCount < 1
            || linePtr->points == nullptr) {
        return TCL_OK;
    }
    if (linePtr->pointCount == 1) {
        return VexaPsDot(interp, canvas, linePtr->points, width, color,
                stipple);
    }
    const Tk_SmoothMethod *method = linePtr->smoothMethod;
    if (method != nullptr && linePtr->pointCount > 2 && stipple == None
            && method->postscriptProc != nullptr) {
        method->postscriptProc(interp, (Tk_Canvas) canvas, linePtr->points,
                linePtr->pointCount, linePtr->splineSteps);
    } else {
        int n;
        const double *points = LinePoints(canvas, linePtr, &n);
        Vexa_CanvasPsPath(interp, canvas, (double *) points, n);
    }
    VexaPsAppend(interp, linePtr->capStyle == CapRound ? "1 setlinecap\n"
            : linePtr->capStyle == CapProjecting ? "2 setlinecap\n"
            : "0 setlinecap\n", -1);
    VexaPsAppend(interp, linePtr->joinStyle == JoinRound ? "1 setlinejoin\n"
            : linePtr->joinStyle == JoinBevel ? "2 setlinejoin\n"
            : "0 setlinejoin\n", -1);
    if (Vexa_CanvasPsOutline(canvas, itemPtr, &linePtr->outline) != TCL_OK) {
        return TCL_ERROR;
    }
    double *arrows[2] = {linePtr->firstArrow, linePtr->lastArrow};
    for (double *arrow : arrows) {
        if (arrow == nullptr) continue;
        // The stipple's clip goes with a fresh state, and the colour with
        // it: set it again, or the arrowhead would print black.
        if (stipple != None) {
            VexaPsAppend(interp, "grestore gsave\n", -1);
            if (Vexa_CanvasPsColor(interp, canvas, color) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        if (ArrowheadPostscript(interp, canvas, arrow, stipple) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

// Scales the points (the arrow tips, not the shortened ends) about the
// origin and rebuilds the arrowheads.
static void ScaleLine(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    DropArrows(linePtr);
    double *p = linePtr->points;
    for (int i = 0; i < linePtr->pointCount; i++, p += 2) {
        p[0] = originX + scaleX * (p[0] - originX);
        p[1] = originY + scaleY * (p[1] - originY);
    }
    ConfigureArrows(canvas, linePtr);
    ComputeLineBbox(canvas, linePtr);
}

// Moves every point and arrowhead point.
static void TranslateLine(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    double *p = linePtr->points;
    for (int i = 0; i < linePtr->pointCount; i++, p += 2) {
        p[0] += deltaX;
        p[1] += deltaY;
    }
    double *arrows[2] = {linePtr->firstArrow, linePtr->lastArrow};
    for (double *arrow : arrows) {
        for (int i = 0; arrow != nullptr && i < PTS_IN_ARROW; i++) {
            arrow[2 * i] += deltaX;
            arrow[2 * i + 1] += deltaY;
        }
    }
    ComputeLineBbox(canvas, linePtr);
}

// Reads an index (a coordinate index: two per point): "end", "@x,y" (the
// nearest point) or an integer, kept within the coordinates.
static int GetLineIndex(Tcl_Interp *interp, VexaCanvas, PathItem *itemPtr,
        Tcl_Obj *obj, int *indexPtr)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    int length;
    const char *string = Tcl_GetStringFromObj(obj, &length);
    int count = 2 * linePtr->pointCount;
    if (string[0] == 'e' && strncmp(string, "end", (size_t) length) == 0) {
        *indexPtr = count;
        return TCL_OK;
    }
    double x, y;
    if (VexaParseAtPoint(string, &x, &y)) {
        double best = 1.0e36;
        int bestIndex = 0;
        for (int i = 0; i < linePtr->pointCount; i++) {
            double d = hypot(x - linePtr->points[2 * i],
                    y - linePtr->points[2 * i + 1]);
            if (d < best) {
                best = d;
                bestIndex = 2 * i;
            }
        }
        *indexPtr = bestIndex;
        return TCL_OK;
    }
    int i;
    if (string[0] != '@' && Tcl_GetIntFromObj(nullptr, obj, &i) == TCL_OK) {
        i &= -2;
        *indexPtr = i < 0 ? 0 : i > count ? count : i;
        return TCL_OK;
    }
    return VexaBadIndexError(interp, "LINE", string);
}

// A box being grown point by point.
struct Damage {
    bool any = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void Add(const double *p)
    {
        int x = VexaBoxTrunc(p[0] + 0.5), y = VexaBoxTrunc(p[1] + 0.5);
        if (!any) {
            x1 = x2 = x;
            y1 = y2 = y;
            any = true;
            return;
        }
        if (x < x1) x1 = x;
        if (x > x2) x2 = x;
        if (y < y1) y1 = y;
        if (y > y2) y2 = y;
    }
    void AddArrows(const LineItem *linePtr)
    {
        const double *arrows[2] = {linePtr->firstArrow, linePtr->lastArrow};
        for (const double *arrow : arrows) {
            for (int i = 0; arrow != nullptr && i < PTS_IN_ARROW; i++) {
                Add(arrow + 2 * i);
            }
        }
    }
};

// How many points on each side of an edit the drawn line can change: one
// for straight segments, three for "true" curves (whose end segments change
// their shape when an end moves inward), one more with arrowheads; -1 when
// no neighbourhood is exact (raw and custom curves, and miter tips), and
// the whole box is redrawn.
static int EditReach(const LineItem *linePtr)
{
    if (linePtr->joinStyle == JoinMiter) {
        return -1;
    }
    // An end under an arrowhead is drawn shortened: when an edit moves that
    // end inward, the whole segment beyond it is drawn anew (from a
    // different, rounded start point).
    int arrowed = linePtr->arrows != ARROWS_NONE;
    if (linePtr->smoothMethod == nullptr) {
        return 1 + arrowed;
    }
    return linePtr->smoothMethod->coordProc == VexaMakeBezierCurve
            ? 3 + arrowed : -1;
}

// Starts an edit of the points: the ends go back to the arrow tips, and
// when only a neighbourhood of the edit need be redrawn, damage gets the
// old arrowheads. Returns that neighbourhood's reach (see EditReach), or 0
// when the caller's default (the whole old and new box) applies.
static int BeginEdit(VexaCanvas canvas, LineItem *linePtr, Damage &damage)
{
    int reach = EditReach(linePtr);
    if (linePtr->pointCount < 2 || reach <= 0 || VexaItemEffectiveState(canvas,
            &linePtr->header) == TK_STATE_HIDDEN) {
        reach = 0;
    } else {
        damage.AddArrows(linePtr);
    }
    DropArrows(linePtr);
    return reach;
}

// Adds the points firstPoint..lastPoint (clamped to the line) to damage.
static void AddPointRange(Damage &damage, const LineItem *linePtr,
        int firstPoint, int lastPoint)
{
    if (firstPoint < 0) firstPoint = 0;
    if (lastPoint > linePtr->pointCount - 1) lastPoint = linePtr->pointCount - 1;
    for (int i = firstPoint; i <= lastPoint; i++) {
        damage.Add(linePtr->points + 2 * i);
    }
}

// Redraws only the area of damage (grown by the widest width) and tells
// the canvas so.
static void RedrawDamage(VexaCanvas canvas, LineItem *linePtr,
        const Damage &damage)
{
    int m = VexaOutlineXWidth(WidestWidth(linePtr));
    if (m < 1) m = 1;
    m += 1;
    linePtr->header.redraw_flags |= TK_ITEM_DONT_REDRAW;
    Vexa_CanvasEventuallyRedraw(canvas, damage.x1 - m, damage.y1 - m,
            damage.x2 + m, damage.y2 + m);
}

// Inserts coordinates before a coordinate index; values that are not an
// even, non-empty list of numbers change nothing.
static void LineInsert(VexaCanvas canvas, PathItem *itemPtr, int beforeThis,
        Tcl_Obj *obj)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    int objc;
    Tcl_Obj **objv;
    if (obj == nullptr || Tcl_ListObjGetElements(nullptr, obj, &objc, &objv)
            != TCL_OK || objc == 0 || (objc & 1)) {
        return;
    }
    int length = 2 * linePtr->pointCount;
    if (VexaCheckSmoothable(nullptr, canvas, linePtr->smoothMethod,
            (length + objc) / 2, linePtr->splineSteps) != TCL_OK) {
        return;
    }
    if (beforeThis < 0) beforeThis = 0;
    if (beforeThis > length) beforeThis = length;
    double scratch[64];
    size_t room = (size_t) length + objc;
    double *coords = room <= 64 ? scratch
            : (double *) vxAlloc(sizeof(double) * room);
    for (int i = 0; i < objc; i++) {
        if (Tcl_GetDoubleFromObj(nullptr, objv[i], &coords[beforeThis + i])
                != TCL_OK) {
            if (coords != scratch) {
                vxFree(coords);
            }
            return;
        }
    }
    Damage damage;
    int reach = BeginEdit(canvas, linePtr, damage);
    bool narrow = reach > 0;
    if (narrow) {
        // The old segments that the new points replace.
        AddPointRange(damage, linePtr, beforeThis / 2 - reach,
                beforeThis / 2 + reach - 1);
    }
    memcpy(coords, linePtr->points, sizeof(double) * beforeThis);
    memcpy(coords + beforeThis + objc, linePtr->points + beforeThis,
            sizeof(double) * (length - beforeThis));
    VexaSetPoints(&linePtr->points, linePtr->pointSpace, 8, coords,
            (int) room, (int) room, scratch);
    linePtr->pointCount = (length + objc) / 2;
    ConfigureArrows(canvas, linePtr);
    if (narrow) {
        AddPointRange(damage, linePtr, beforeThis / 2 - reach,
                (beforeThis + objc) / 2 + reach - 1);
        damage.AddArrows(linePtr);
        RedrawDamage(canvas, linePtr, damage);
    }
    ComputeLineBbox(canvas, linePtr);
}

// Removes the coordinates from first to last (inclusive, rounded down to
// whole points).
static void LineDeleteCoords(VexaCanvas canvas, PathItem *itemPtr, int first,
        int last)
{
    LineItem *linePtr = (LineItem *) itemPtr;
    int length = 2 * linePtr->pointCount;
    first &= -2;
    last &= -2;
    if (first < 0) first = 0;
    if (last >= length) last = length - 2;
    if (first > last) {
        return;
    }
    Damage damage;
    int reach = BeginEdit(canvas, linePtr, damage);
    bool narrow = reach > 0;
    if (narrow) {
        // The removed points and what their segments reached.
        AddPointRange(damage, linePtr, first / 2 - reach, last / 2 + reach);
    }
    int count = last + 2 - first;
    memmove(linePtr->points + first, linePtr->points + last + 2,
            sizeof(double) * (length - last - 2));
    linePtr->pointCount -= count / 2;
    ConfigureArrows(canvas, linePtr);
    if (narrow) {
        damage.AddArrows(linePtr);
        if (linePtr->pointCount > 0) {
            RedrawDamage(canvas, linePtr, damage);
        }
    }
    ComputeLineBbox(canvas, linePtr);
}

// Places an anchored or indexed stipple origin on the line as it is now; an
// index past either end takes that end (its arrow tip when it has one).
static void PlaceOffset(LineItem *linePtr)
{
    Tk_TSOffset *offset = linePtr->outline.tsoffset;
    if (offset == nullptr) {
        return;
    }
    const PathItem *h = &linePtr->header;
    int flags = offset->flags;
    if (flags & TK_OFFSET_INDEX) {
        int n = 2 * linePtr->pointCount;
        int index = flags == INT_MAX ? n : (flags & ~TK_OFFSET_INDEX);
        const double *p;
        if (index <= 0) {
            p = linePtr->firstArrow ? linePtr->firstArrow : linePtr->points;
        } else if (index >= n - 2) {
            p = linePtr->lastArrow ? linePtr->lastArrow
                    : linePtr->points + n - 2;
        } else {
            p = linePtr->points + (index & -2);
        }
        offset->xoffset = VexaBoxTrunc(p[0] + 0.5);
        offset->yoffset = VexaBoxTrunc(p[1] + 0.5);
        return;
    }
    VexaAnchorOffsetToBox(offset, h);
}

// Paints what DisplayLine draws, as paths: the segments (or the smoothed
// curve) with the line's width, dash, caps and joins, a lone point as a
// dot, then the arrowheads in the line's colour; a stipple as a mask.
static void DrawLine(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx)
{
    VexaPixelExact(ctx);
    LineItem *linePtr = (LineItem *) itemPtr;
    PathStyle style;
    VexaInitStyle(&style);
    VexaOutlineDash dash;
    if (linePtr->pointCount <= 0
            || !VexaOutlineStyle(canvas, itemPtr, &linePtr->outline, &style,
                    &dash)) {
        return;
    }
    style.capStyle = linePtr->capStyle == CapNotLast ? CapButt
            : linePtr->capStyle;
    style.joinStyle = linePtr->joinStyle;
    Pixmap stipple = VexaOutlineStipple(canvas, itemPtr, &linePtr->outline);
    int masked = stipple != None && VexaPushStippleMask(ctx,
            Vexa_CanvasDisplay(canvas), stipple, linePtr->outline.tsoffset);
    int count;
    const double *points = LinePoints(canvas, linePtr, &count);
    if (count > 1) {
        VexaPaintPoints(ctx, points, count, 1, nullptr, &style);
    } else if (count == 1) {
        VexaPaintDot(ctx, points, LineWidth(canvas, linePtr),
                style.strokeColor);
    }
    if (linePtr->arrowGC != None) {
        double *arrows[2] = {linePtr->firstArrow, linePtr->lastArrow};
        for (double *arrow : arrows) {
            if (arrow != nullptr) {
                VexaPaintPoints(ctx, arrow, PTS_IN_ARROW, 1, style.strokeColor,
                        nullptr);
            }
        }
    }
    if (masked) {
        VexaPopMask(ctx);
    }
}

// Sets the header box to the points, arrowheads and miter tips plus the
// widest width the line draws with; a hidden or empty line gets the empty
// box (-1, -1, -1, -1).
static void ComputeLineBbox(VexaCanvas canvas, LineItem *linePtr)
{
    DropCurve(linePtr);
    PathItem *h = &linePtr->header;
    if (linePtr->pointCount <= 0
            || VexaItemEffectiveState(canvas, h) == TK_STATE_HIDDEN) {
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    double *p = linePtr->points;
    int n = linePtr->pointCount;
    h->x1 = h->x2 = VexaBoxTrunc(p[0]);
    h->y1 = h->y2 = VexaBoxTrunc(p[1]);
    for (int i = 1; i < n; i++) {
        VexaIncludePoint(h, p + 2 * i);
    }
    if (linePtr->firstArrow != nullptr) {
        VexaIncludePoint(h, linePtr->firstArrow);
    }
    if (linePtr->lastArrow != nullptr) {
        VexaIncludePoint(h, linePtr->lastArrow);
    }
    PlaceOffset(linePtr);
    double width = WidestWidth(linePtr);
    if (width < 1.0) {
        width = 1.0;
    }
    int m = VexaBoxTrunc(width + 0.5);
    h->x1 -= m;
    h->y1 -= m;
    h->x2 += m;
    h->y2 += m;
    if (n == 1) {
        h->x1 -= 1;
        h->y1 -= 1;
        h->x2 += 1;
        h->y2 += 1;
        return;
    }
    if (linePtr->joinStyle == JoinMiter) {
        for (int i = 0; i + 2 < n; i++) {
            double miter[4];
            if (TkGetMiterPoints(p + 2 * i, p + 2 * i + 2, p + 2 * i + 4, width,
                    miter, miter + 2)) {
                VexaIncludePoint(h, miter);
                VexaIncludePoint(h, miter + 2);
            }
        }
    }
    double *arrows[2] = {linePtr->firstArrow, linePtr->lastArrow};
    for (double *arrow : arrows) {
        for (int i = 0; arrow != nullptr && i < PTS_IN_ARROW; i++) {
            VexaIncludePoint(h, arrow + 2 * i);
        }
    }
    h->x1 -= 1;
    h->y1 -= 1;
    h->x2 += 1;
    h->y2 += 1;
}

} // extern "C"
