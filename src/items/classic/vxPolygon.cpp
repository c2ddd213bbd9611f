// The classic polygon item: a closed polygon through one or more points,
// filled and/or outlined, optionally smoothed, drawn with Xlib calls. Its
// coordinates are indexable; indices wrap around the polygon.
#include "vxOutline.h"
#include "vxSmooth.h"
#include "vxPostscript.h"

#include <cmath>
#include <cstring>

extern "C" {

typedef struct PolygonItem {
    PathItem header;
    ItemOutline outline;
    int pointCount;          // with the closing point when one was added
    int pointCapacity;       // room of points, in points
    double *points;          // (x, y) pairs in canvas coordinates
    int joinStyle;           // Xlib join style
    ItemFill fill;
    const Tk_SmoothMethod *smoothMethod;   // null: straight edges
    int splineSteps;
    int addedClosingPoint;   // the last point is our copy of the first
    // The smoothed outline that the renderers and hit tests draw or measure,
    // made (vxAlloc) on the first use after a change; null until then, and
    // for straight edges, whose points serve.
    double *curve;
    int curveCount;
    double pointSpace[16];   // points holds up to 8 points here
    VexaGCKey outlineKey;    // values of outline.gc
} PolygonItem;

#define PG_OFF(field) offsetof(PolygonItem, field)
#define PG_OUT(field) (offsetof(PolygonItem, outline) + offsetof(ItemOutline, field))
#define PG_FILL(field) (offsetof(PolygonItem, fill) + offsetof(ItemFill, field))
#define PG_OUTLINE offsetof(PolygonItem, outline)
#define PG_FILL_AT offsetof(PolygonItem, fill)

static const Tk_OptionSpec optionSpecs[] = {
    VEXA_VARIANT_OPTIONS(PG_OUTLINE, PG_FILL_AT),
    {TK_OPTION_COLOR, "-fill", nullptr, nullptr, "black", -1,
        (int) PG_FILL(color), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-joinstyle", nullptr, nullptr, "round", -1,
        (int) PG_OFF(joinStyle), 0, &vexaJoinStyleCO, 0},
    VEXA_OFFSET_OUTLINE_OPTIONS(PG_OUTLINE, PG_FILL_AT, nullptr),
    {TK_OPTION_CUSTOM, "-smooth", nullptr, nullptr, "0", -1,
        (int) PG_OFF(smoothMethod), 0, &vexaSmoothCO, 0},
    {TK_OPTION_INT, "-splinesteps", nullptr, nullptr, "12", -1,
        (int) PG_OFF(splineSteps), 0, nullptr, 0},
    VEXA_CLASSIC_STATE_OPTION,
    {TK_OPTION_BITMAP, "-stipple", nullptr, nullptr, nullptr, -1,
        (int) PG_FILL(stipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_CUSTOM, "-width", nullptr, nullptr, "1.0", -1,
        (int) PG_OUT(width), 0, &vexaPixelCO, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int CreatePolygon(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigurePolygon(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int PolygonCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeletePolygon(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayPolygon(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double PolygonToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int PolygonToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
static int PolygonToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScalePolygon(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslatePolygon(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static int GetPolygonIndex(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, Tcl_Obj *obj, int *indexPtr);
static void PolygonInsert(VexaCanvas canvas, PathItem *itemPtr,
        int beforeThis, Tcl_Obj *obj);
static void PolygonDeleteCoords(VexaCanvas canvas, PathItem *itemPtr,
        int first, int last);
static void ComputePolygonBbox(VexaCanvas canvas, PolygonItem *polyPtr);
static void DropCurve(PolygonItem *polyPtr);
static void DrawPolygon(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);

PathItemType tkPolygonType = {
    "polygon",               // name
    sizeof(PolygonItem),     // itemSize
    CreatePolygon,           // createProc
    optionSpecs,             // optionSpecs
    ConfigurePolygon,        // configProc
    PolygonCoords,           // coordProc
    DeletePolygon,           // deleteProc
    DisplayPolygon,          // displayProc
    TK_MOVABLE_POINTS,       // alwaysRedraw
    nullptr,                 // bboxProc
    PolygonToPoint,          // pointProc
    PolygonToArea,           // areaProc
    PolygonToPostscript,     // postscriptProc
    ScalePolygon,            // scaleProc
    TranslatePolygon,        // translateProc
    GetPolygonIndex,         // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    PolygonInsert,           // insertProc
    PolygonDeleteCoords,     // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    DrawPolygon,             // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

// The coordinates the user sees: without our closing copy.
static inline int UserCount(const PolygonItem *polyPtr)
{
    return 2 * (polyPtr->pointCount - polyPtr->addedClosingPoint);
}

// Makes the last point equal the first, adding a copy when they differ;
// the array has room for it.
static void ClosePolygon(PolygonItem *polyPtr, int givenPoints)
{
    double *p = polyPtr->points;
    polyPtr->pointCount = givenPoints;
    polyPtr->addedClosingPoint = 0;
    if (givenPoints > 1 && (p[0] != p[2 * givenPoints - 2]
            || p[1] != p[2 * givenPoints - 1])) {
        p[2 * givenPoints] = p[0];
        p[2 * givenPoints + 1] = p[1];
        polyPtr->pointCount++;
        polyPtr->addedClosingPoint = 1;
    }
}

// Creates the item from optional coordinates and options; on failure
// nothing of it remains allocated.
static int CreatePolygon(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    if (objc == 0) {
        Tcl_Panic("canvas did not pass any coords\n");
    }
    Vexa_CreateOutline(&polyPtr->outline);
    polyPtr->pointCount = polyPtr->pointCapacity = 0;
    polyPtr->points = nullptr;
    polyPtr->joinStyle = JoinRound;
    memset(&polyPtr->fill, 0, sizeof(ItemFill));
    polyPtr->fill.gc = None;
    polyPtr->smoothMethod = nullptr;
    polyPtr->splineSteps = 12;
    polyPtr->addedClosingPoint = 0;
    polyPtr->curve = nullptr;
    polyPtr->curveCount = 0;
    memset(&polyPtr->outlineKey, 0, sizeof(VexaGCKey));

    return VexaCreateClassicItem(interp, canvas, itemPtr,
            VexaFirstOptionWord(0, objc, objv), objc, objv);
}

// Whether the polygon's points can be smoothed as its options now ask.
static int CheckSmoothable(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    return VexaCheckSmoothable(interp, canvas, polyPtr->smoothMethod,
            polyPtr->pointCount, polyPtr->splineSteps);
}

// Applies options and rebuilds both GCs for the current variant; a failed
// call restores every option and changes nothing.
static int ConfigurePolygon(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    ItemOutline *o = &polyPtr->outline;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    if (VexaSetItemOptions(interp, canvas, itemPtr, objc, objv, true,
                CheckSmoothable) != TCL_OK) {
        return TCL_ERROR;
    }
    VexaMarkStateDependant(itemPtr, o, &polyPtr->fill);
    if (VexaItemEffectiveState(canvas, itemPtr) != TK_STATE_HIDDEN) {
        XGCValues values;
        int gcMask = Vexa_ConfigOutlineGC(&values, canvas, itemPtr, o);
        if (gcMask != 0) {
            values.cap_style = CapRound;
            values.join_style = polyPtr->joinStyle;
            gcMask |= GCCapStyle | GCJoinStyle;
        }
        VexaReplaceGC(tkwin, &o->gc, &polyPtr->outlineKey, gcMask, &values);
        values.line_width = o->gc != None ? values.line_width : 0;
        VexaConfigFillGC(canvas, itemPtr, &polyPtr->fill, GCLineWidth, &values);
        if (polyPtr->splineSteps < 1) {
            polyPtr->splineSteps = 1;
        } else if (polyPtr->splineSteps > 100) {
            polyPtr->splineSteps = 100;
        }
    }
    ComputePolygonBbox(canvas, polyPtr);
    return TCL_OK;
}

// Reports the coordinates (without the closing copy), or replaces them;
// bad values change nothing.
static int PolygonCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    if (objc == 0) {
        VexaSetCoordsResult(interp, polyPtr->points, UserCount(polyPtr));
        return TCL_OK;
    }
    double scratch[64];
    double *coords;
    int count;
    if (VexaReadCoords(interp, canvas, objc, objv, 1, scratch, 64, &coords,
            &count, "POLYGON") != TCL_OK) {
        return TCL_ERROR;
    }
    if (VexaCheckSmoothable(interp, canvas, polyPtr->smoothMethod,
            count / 2 + 1, polyPtr->splineSteps) != TCL_OK) {
        if (coords != scratch) {
            vxFree(coords);
        }
        return TCL_ERROR;
    }
    VexaSetPoints(&polyPtr->points, polyPtr->pointSpace, 16, coords, count,
            count + 2, scratch);
    polyPtr->pointCapacity = count / 2 + 1;
    ClosePolygon(polyPtr, count / 2);
    ComputePolygonBbox(canvas, polyPtr);
    return TCL_OK;
}

// Releases the GCs, the points and every option value.
static void DeletePolygon(VexaCanvas canvas, PathItem *itemPtr,
        Display *display)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    VexaReleaseGC(display, &polyPtr->outline.gc);
    VexaReleaseGC(display, &polyPtr->fill.gc);
    VexaFreePoints(&polyPtr->points, polyPtr->pointSpace);
    DropCurve(polyPtr);
    if (itemPtr->optionTable != nullptr) {
        static const VexaOptionSlots slots(optionSpecs);
        slots.Free((char *) itemPtr, Vexa_CanvasTkwin(canvas));
    }
}

// The outline as doubles: its smoothed curve (made once after each change)
// when a method is set, else the points; null when the curve is too long to
// make.
static const double *PolygonPoints(VexaCanvas canvas, PolygonItem *polyPtr,
        int *countPtr)
{
    const Tk_SmoothMethod *method = polyPtr->smoothMethod;
    *countPtr = polyPtr->pointCount;
    if (method == nullptr) {
        return polyPtr->points;
    }
    if (polyPtr->curve == nullptr) {
        size_t n = VexaSmoothedPointCount(nullptr, canvas, method,
                polyPtr->pointCount, polyPtr->splineSteps);
        if (n == 0) {
            return nullptr;
        }
        polyPtr->curve = (double *) vxAlloc(2 * n * sizeof(double));
        polyPtr->curveCount = method->coordProc((Tk_Canvas) canvas,
                polyPtr->points, polyPtr->pointCount, polyPtr->splineSteps,
                nullptr, polyPtr->curve);
    }
    *countPtr = polyPtr->curveCount;
    return polyPtr->curve;
}

// Forgets the smoothed curve: the points or the smoothing changed.
static void DropCurve(PolygonItem *polyPtr)
{
    vxFree(polyPtr->curve);
    polyPtr->curve = nullptr;
    polyPtr->curveCount = 0;
}

// The diameter of the dot a one-point polygon draws for an outline width.
static inline unsigned DotSize(double width)
{
    int d = VexaOutlineXWidth(width);
    return d > 0 ? (unsigned) d + 1 : 2;
}

// Draws a one-point polygon as a dot of the outline's width.
static void DrawDot(VexaCanvas canvas, Display *display, Drawable drawable,
        GC gc, const double *point, double width)
{
    short x, y;
    Vexa_CanvasDrawableCoords(canvas, point[0], point[1], &x, &y);
    unsigned s = DotSize(width);
    int r = s > 2 ? (int) (s - 1) / 2 : 0;
    XFillArc(display, drawable, gc, x - r, y - r, s, s, 0, 64 * 360);
}

// Draws fill, then outline, into the drawable of the current repaint.
static void DisplayPolygon(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int, int, int, int)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    GC fillGC = polyPtr->fill.gc, outlineGC = polyPtr->outline.gc;
    if ((fillGC == None && outlineGC == None) || polyPtr->pointCount <= 0
            || (polyPtr->pointCount <= 2 && outlineGC == None)) {
        return;
    }
    int stippled = VexaChangeFillGC(canvas, itemPtr, &polyPtr->fill);
    Vexa_ChangeOutlineGC(canvas, itemPtr, &polyPtr->outline);
    if (polyPtr->pointCount <= 2) {
        DrawDot(canvas, display, drawable, outlineGC, polyPtr->points,
                VexaOutlineWidth(canvas, itemPtr, &polyPtr->outline));
    } else if (polyPtr->smoothMethod == nullptr || polyPtr->pointCount == 3) {
        VexaFillPolygon(canvas, polyPtr->points, polyPtr->pointCount,
                display, drawable, fillGC, outlineGC);
    } else {
        int count;
        const double *curve = PolygonPoints(canvas, polyPtr, &count);
        if (curve != nullptr) {
            XPoint stackPoints[200];
            XPoint *points = count <= 200 ? stackPoints
                    : (XPoint *) vxAlloc((size_t) count * sizeof(XPoint));
            for (int i = 0; i < count; i++) {
                Vexa_CanvasDrawableCoords(canvas, curve[2 * i],
                        curve[2 * i + 1], &points[i].x, &points[i].y);
            }
            if (fillGC != None) {
                XFillPolygon(display, drawable, fillGC, points, count, Complex,
                        CoordModeOrigin);
            }
            if (outlineGC != None) {
                XDrawLines(display, drawable, outlineGC, points, count,
                        CoordModeOrigin);
            }
            if (points != stackPoints) {
                vxFree(points);
            }
        }
    }
    Vexa_ResetOutlineGC(canvas, itemPtr, &polyPtr->outline);
    if (stippled) {
        VexaResetFillGC(canvas, &polyPtr->fill);
    }
}

// Walks the outline of a closed polygon as thick edges (with its joins)
// and hands each piece to test: a round join's centre (kind 'c'), a bevel
// or an edge quadrilateral (kind 'p', 5 closed points). Stops when test
// returns true.

// Distance from a point to the polygon; 0 inside whether filled or not, and
// a one-point polygon is found where its dot is drawn.
static double PolygonToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    double width = VexaOutlineWidth(canvas, itemPtr, &polyPtr->outline);
    double radius = width / 2.0;
    if (polyPtr->pointCount <= 0) {
        return 1.0e36;
    }
    if (polyPtr->pointCount <= 2) {
        if (polyPtr->outline.gc == None) {
            return 1.0e36;
        }
        double r = DotSize(width) / 2.0;
        double dist = hypot(pointPtr[0] - polyPtr->points[0],
                pointPtr[1] - polyPtr->points[1]) - r;
        return dist > 0.0 ? dist : 0.0;
    }
    int numPoints;
    double *points = (double *) PolygonPoints(canvas, polyPtr, &numPoints);
    if (points == nullptr) {
        return 1.0e36;
    }
    double best = TkPolygonToPoint(points, numPoints, pointPtr);
    if (best > 0.0 && polyPtr->outline.gc != None) {
        if (polyPtr->joinStyle == JoinRound) {
            best = best - radius <= 0.0 ? 0.0 : best - radius;
        }
        if (best > 0.0 && width > 1.0) {
            double edges = PathThickPolygonToPoint(polyPtr->joinStyle, CapButt,
                    width, 1, points, numPoints, pointPtr);
            if (edges < best) {
                best = edges;
            }
        }
    }
    return best;
}

// -1 when the rectangle is outside the polygon, 1 inside, 0 overlapping.
static int PolygonToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    if (VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN
            || polyPtr->pointCount <= 0) {
        return -1;
    }
    double width = VexaOutlineWidth(canvas, itemPtr, &polyPtr->outline);
    if (polyPtr->pointCount <= 2) {
        // Where the dot is drawn (nothing without an outline).
        if (polyPtr->outline.gc == None) {
            return -1;
        }
        double r = DotSize(width) / 2.0;
        double oval[4] = {polyPtr->points[0] - r, polyPtr->points[1] - r,
            polyPtr->points[0] + r, polyPtr->points[1] + r};
        return TkOvalToArea(oval, rectPtr);
    }
    int numPoints;
    double *points = (double *) PolygonPoints(canvas, polyPtr, &numPoints);
    if (points == nullptr) {
        return -1;
    }
    int inside = TkPolygonToArea(points, numPoints, rectPtr);
    // The thick outline, its round joins drawn as round caps at the
    // closing point, must lie wholly on the same side.
    if (inside != 0 && polyPtr->outline.gc != None
            && TkThickPolyLineToArea(points, numPoints, width,
                polyPtr->joinStyle == JoinRound ? CapRound : CapButt,
                polyPtr->joinStyle, rectPtr) != inside) {
        inside = 0;
    }
    return inside;
}

// The outline or fill path: the smoothing method's own curves when it has
// them, else the points.
static void PolygonPsPath(Tcl_Interp *interp, VexaCanvas canvas,
        PolygonItem *polyPtr)
{
    const Tk_SmoothMethod *method = polyPtr->smoothMethod;
    if (method != nullptr && method->postscriptProc != nullptr) {
        method->postscriptProc(interp, (Tk_Canvas) canvas, polyPtr->points,
                polyPtr->pointCount, polyPtr->splineSteps);
    } else {
        Vexa_CanvasPsPath(interp, canvas, polyPtr->points,
                polyPtr->pointCount);
    }
}

// Appends the fill (even-odd, as X fills), then the outline; a polygon of
// one distinct point is a dot of the outline's width.
static int PolygonToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    if (polyPtr->pointCount <= 1 || polyPtr->points == nullptr) {
        return TCL_OK;
    }
    double width;
    XColor *color;
    Pixmap stipple;
    VexaOutlinePsChoice(canvas, itemPtr, &polyPtr->outline, &width, &color,
            &stipple);
    XColor *fillColor;
    Pixmap fillStipple;
    VexaChooseFill(canvas, itemPtr, &polyPtr->fill, &fillColor, &fillStipple);

    if (polyPtr->pointCount == 2) {
        if (color == nullptr) return TCL_OK;
        return VexaPsDot(interp, canvas, polyPtr->points, width, color,
                stipple);
    }
    if (fillColor != nullptr && polyPtr->pointCount > 3) {
        PolygonPsPath(interp, canvas, polyPtr);
        if (Vexa_CanvasPsColor(interp, canvas, fillColor) != TCL_OK) {
            return TCL_ERROR;
        }
        if (fillStipple != None) {
            VexaPsAppend(interp, "eoclip ", -1);
            if (Vexa_CanvasPsStipple(interp, canvas, fillStipple) != TCL_OK) {
                return TCL_ERROR;
            }
            if (color != nullptr) VexaPsAppend(interp, "grestore gsave\n", -1);
        } else {
            VexaPsAppend(interp, "eofill\n", -1);
        }
    }
    if (color == nullptr) return TCL_OK;
    PolygonPsPath(interp, canvas, polyPtr);
    VexaPsPrintf(interp, "%s setlinejoin 1 setlinecap\n",
            polyPtr->joinStyle == JoinRound ? "1"
            : polyPtr->joinStyle == JoinBevel ? "2" : "0");
    return Vexa_CanvasPsOutline(canvas, itemPtr, &polyPtr->outline);
}

// Scales every point, the closing copy included, about the origin.
static void ScalePolygon(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    double *p = polyPtr->points;
    for (int i = 0; i < polyPtr->pointCount; i++, p += 2) {
        p[0] = originX + scaleX * (p[0] - originX);
        p[1] = originY + scaleY * (p[1] - originY);
    }
    ComputePolygonBbox(canvas, polyPtr);
}

// Moves every point.
static void TranslatePolygon(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    double *p = polyPtr->points;
    for (int i = 0; i < polyPtr->pointCount; i++, p += 2) {
        p[0] += deltaX;
        p[1] += deltaY;
    }
    ComputePolygonBbox(canvas, polyPtr);
}

// Reads an index (a coordinate index: two per point): "end", "@x,y" (the
// nearest point) or an integer, which wraps around the polygon.
static int GetPolygonIndex(Tcl_Interp *interp, VexaCanvas,
        PathItem *itemPtr, Tcl_Obj *obj, int *indexPtr)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    int length;
    const char *string = Tcl_GetStringFromObj(obj, &length);
    int count = UserCount(polyPtr);
    if (string[0] == 'e' && strncmp(string, "end", (size_t) length) == 0) {
        *indexPtr = count;
        return TCL_OK;
    }
    double x, y;
    if (VexaParseAtPoint(string, &x, &y)) {
        double best = 1.0e36;
        int bestIndex = 0;
        for (int i = 0; i < count / 2; i++) {
            double d = hypot(x - polyPtr->points[2 * i],
                    y - polyPtr->points[2 * i + 1]);
            if (d < best) {
                best = d;
                bestIndex = 2 * i;
            }
        }
        *indexPtr = bestIndex;
        return TCL_OK;
    }
    if (string[0] != '@') {
        int i;
        if (Tcl_GetIntFromObj(nullptr, obj, &i) == TCL_OK) {
            long long v = i & -2;
            if (count == 0) {
                i = 0;
            } else if (v > 0) {
                i = (int) ((v - 2) % count + 2);
            } else {
                i = (int) -((-v) % count);
            }
            *indexPtr = i;
            return TCL_OK;
        }
    }
    return VexaBadIndexError(interp, "POLY", string);
}

// Damages only what an edit of the points changes: the points from
// firstPoint to lastPoint of the closed polygon p (indices wrap around its
// distinct points). With smoothing or miter joins the drawn outline reaches
// beyond those points, so nothing is done and the caller's default, the
// whole old and new box, applies.
static void DamagePoints(VexaCanvas canvas, PolygonItem *polyPtr,
        const double *p, int pointCount, int firstPoint, int lastPoint)
{
    PathItem *h = &polyPtr->header;
    int distinct = pointCount - 1;
    if (polyPtr->smoothMethod != nullptr || polyPtr->joinStyle == JoinMiter
            || distinct < 1) {
        return;
    }
    auto at = [&](int i) { return p + 2 * (((i % distinct) + distinct) % distinct); };
    PathItem box;
    box.x1 = box.x2 = VexaBoxTrunc(at(firstPoint)[0]);
    box.y1 = box.y2 = VexaBoxTrunc(at(firstPoint)[1]);
    for (int i = firstPoint; i <= lastPoint; i++) {
        VexaIncludePoint(&box, (double *) at(i));
    }
    int m = VexaOutlineXWidth(VexaOutlineWidth(canvas, h, &polyPtr->outline)) + 2;
    h->redraw_flags |= TK_ITEM_DONT_REDRAW;
    Vexa_CanvasEventuallyRedraw(canvas, box.x1 - m, box.y1 - m, box.x2 + m,
            box.y2 + m);
}

// Inserts coordinates before a coordinate index; values that are not an
// even, non-empty list of numbers change nothing.
static void PolygonInsert(VexaCanvas canvas, PathItem *itemPtr,
        int beforeThis, Tcl_Obj *obj)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    int objc;
    Tcl_Obj **objv;
    if (obj == nullptr || Tcl_ListObjGetElements(nullptr, obj, &objc, &objv)
            != TCL_OK || objc == 0 || (objc & 1)) {
        return;
    }
    int length = UserCount(polyPtr);
    if (VexaCheckSmoothable(nullptr, canvas, polyPtr->smoothMethod,
            (length + objc) / 2 + 1, polyPtr->splineSteps) != TCL_OK) {
        return;
    }
    // An empty polygon (rchars or imove may have just deleted every point)
    // has only one place to insert at; wrapping around it would not end.
    if (length == 0) {
        beforeThis = 0;
    }
    while (beforeThis > length) beforeThis -= length;
    while (beforeThis < 0) beforeThis += length;
    double scratch[64];
    size_t room = (size_t) length + objc + 2;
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
    if (length > 0) {
        memcpy(coords, polyPtr->points, sizeof(double) * beforeThis);
        memcpy(coords + beforeThis + objc, polyPtr->points + beforeThis,
                sizeof(double) * (length - beforeThis));
    }
    VexaSetPoints(&polyPtr->points, polyPtr->pointSpace, 16, coords,
            length + objc, (int) room, scratch);
    polyPtr->pointCapacity = (length + objc) / 2 + 1;
    ClosePolygon(polyPtr, (length + objc) / 2);

    if (length > 3 && VexaItemEffectiveState(canvas, itemPtr) != TK_STATE_HIDDEN) {
        DamagePoints(canvas, polyPtr, polyPtr->points, polyPtr->pointCount,
                beforeThis / 2 - 1, (beforeThis + objc) / 2);
    }
    ComputePolygonBbox(canvas, polyPtr);
}

// Removes the coordinates from first to last (indices wrap; a range that
// runs past the end continues at the start).
static void PolygonDeleteCoords(VexaCanvas canvas, PathItem *itemPtr,
        int first, int last)
{
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    int length = UserCount(polyPtr);
    if (length == 0) {
        return;
    }
    while (first >= length) first -= length;
    while (first < 0) first += length;
    while (last >= length) last -= length;
    while (last < 0) last += length;
    first &= -2;
    last &= -2;
    int count = last + 2 - first;
    if (count <= 0) {
        count += length;
    }
    if (count >= length) {
        polyPtr->pointCount = polyPtr->pointCapacity = 0;
        polyPtr->addedClosingPoint = 0;
        VexaFreePoints(&polyPtr->points, polyPtr->pointSpace);
        ComputePolygonBbox(canvas, polyPtr);
        return;
    }
    double *p = polyPtr->points;
    if (length > 3 && VexaItemEffectiveState(canvas, itemPtr) != TK_STATE_HIDDEN
            && last >= first) {
        // The removed points and their neighbours, before they go.
        DamagePoints(canvas, polyPtr, p, polyPtr->pointCount, first / 2 - 1,
                last / 2 + 1);
    }
    if (last >= first) {
        memmove(p + first, p + last + 2, sizeof(double) * (length - last - 2));
    } else {
        memmove(p, p + last + 2, sizeof(double) * (first - last - 2));
    }
    p[length - count] = p[0];
    p[length - count + 1] = p[1];
    polyPtr->pointCount -= count / 2;
    ComputePolygonBbox(canvas, polyPtr);
}

// Places an anchored or indexed stipple origin of a fill or an outline on
// the polygon as it is now; modulus is the coordinate count indices wrap at.
static void PlaceOffset(Tk_TSOffset *offset, const PolygonItem *polyPtr,
        int modulus)
{
    if (offset == nullptr) {
        return;
    }
    const PathItem *h = &polyPtr->header;
    int flags = offset->flags;
    if (flags & TK_OFFSET_INDEX) {
        int index = 0;
        if (flags != INT_MAX && modulus > 0) {
            // Kept inside the coordinates whatever the index.
            index = (flags & ~TK_OFFSET_INDEX) % modulus;
            if (index < 0) index += modulus;
            index &= -2;
        }
        if (index + 1 < 2 * polyPtr->pointCount) {
            offset->xoffset = VexaBoxTrunc(polyPtr->points[index] + 0.5);
            offset->yoffset = VexaBoxTrunc(polyPtr->points[index + 1] + 0.5);
        }
        return;
    }
    VexaAnchorOffsetToBox(offset, h);
}

// Paints what DisplayPolygon draws, as paths: the fill (even-odd, as X
// fills), then the outline with its join style; smoothed polygons as the
// curve's points, on whole pixels as the screen has them; stipples as
// masks.
static void DrawPolygon(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx)
{
    VexaPixelExact(ctx);
    PolygonItem *polyPtr = (PolygonItem *) itemPtr;
    XColor *color = nullptr;
    Pixmap stipple = None;
    if (polyPtr->fill.gc != None) {
        VexaChooseFill(canvas, itemPtr, &polyPtr->fill, &color, &stipple);
    }
    PathStyle style;
    VexaInitStyle(&style);
    VexaOutlineDash dash;
    VexaOutlineStyle(canvas, itemPtr, &polyPtr->outline, &style, &dash);
    style.joinStyle = polyPtr->joinStyle;
    int n = polyPtr->pointCount;
    if (n <= 0 || (color == nullptr && style.strokeColor == nullptr)) {
        return;
    }
    if (n <= 2) {
        VexaPaintDot(ctx, polyPtr->points,
                VexaOutlineWidth(canvas, itemPtr, &polyPtr->outline),
                style.strokeColor);
        return;
    }
    // Two distinct points are drawn straight, smoothed or not, as on the
    // screen.
    const double *points = polyPtr->points;
    int count = n;
    if (n > 3) {
        points = PolygonPoints(canvas, polyPtr, &count);
        if (points == nullptr) {
            return;
        }
    }
    Display *display = Vexa_CanvasDisplay(canvas);
    if (color != nullptr) {
        int masked = stipple != None && VexaPushStippleMask(ctx, display,
                stipple, polyPtr->fill.tsoffset);
        VexaPaintPoints(ctx, points, count, 1, color, nullptr);
        if (masked) {
            VexaPopMask(ctx);
        }
    }
    if (style.strokeColor != nullptr) {
        Pixmap outlineStipple = VexaOutlineStipple(canvas, itemPtr,
                &polyPtr->outline);
        int masked = outlineStipple != None && VexaPushStippleMask(ctx,
                display, outlineStipple, polyPtr->outline.tsoffset);
        VexaPaintPoints(ctx, points, count, 1, nullptr, &style);
        if (masked) {
            VexaPopMask(ctx);
        }
    }
}

// Sets the header box to the points plus the outline (with miter tips); a
// hidden or empty polygon gets the empty box (-1, -1, -1, -1).
static void ComputePolygonBbox(VexaCanvas canvas, PolygonItem *polyPtr)
{
    DropCurve(polyPtr);
    PathItem *h = &polyPtr->header;
    if (polyPtr->points == nullptr || polyPtr->pointCount <= 0
            || VexaItemEffectiveState(canvas, h) == TK_STATE_HIDDEN) {
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    double *p = polyPtr->points;
    int n = polyPtr->pointCount;
    h->x1 = h->x2 = VexaBoxTrunc(p[0]);
    h->y1 = h->y2 = VexaBoxTrunc(p[1]);
    for (int i = 1; i < n - 1; i++) {
        VexaIncludePoint(h, p + 2 * i);
    }
    int length = 2 * (n - polyPtr->addedClosingPoint);
    PlaceOffset(polyPtr->fill.tsoffset, polyPtr, length);
    if (polyPtr->outline.gc != None) {
        PlaceOffset(polyPtr->outline.tsoffset, polyPtr, 2 * n - 2);
        double w = VexaOutlineWidth(canvas, h, &polyPtr->outline);
        int m = VexaBoxTrunc((w + 1.5) * 0.5);
        h->x1 -= m;
        h->y1 -= m;
        h->x2 += m;
        h->y2 += m;
        if (polyPtr->joinStyle == JoinMiter && n > 2) {
            double miter[4];
            if (n > 3 && TkGetMiterPoints(p + 2 * n - 4, p, p + 2, w, miter,
                    miter + 2)) {
                VexaIncludePoint(h, miter);
                VexaIncludePoint(h, miter + 2);
            }
            for (int i = 1; i < n - 1; i++) {
                if (TkGetMiterPoints(p + 2 * i - 2, p + 2 * i, p + 2 * i + 2,
                        w, miter, miter + 2)) {
                    VexaIncludePoint(h, miter);
                    VexaIncludePoint(h, miter + 2);
                }
            }
        }
    }
    h->x1 -= 1;
    h->y1 -= 1;
    h->x2 += 1;
    h->y2 += 1;
}

} // extern "C"
