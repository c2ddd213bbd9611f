// The classic arc item: a section of the oval inscribed in a rectangle, as
// a pie slice, a chord or an open arc, with an optional fill and an
// outline, drawn with Xlib calls.
#include "vxOutline.h"
#include "vxOvalBox.h"
#include "vxSmooth.h"
#include "vxPostscript.h"

#include <cmath>
#include <cstring>

extern "C" {

// Keeps an arc as a rectangle, a start angle and an extent, and derives from them what drawing,
// hit tests and printing need. Configuring, setting coordinates, scaling and moving store new
// values and end in ComputeArcBbox, which sorts the rectangle's corners and refreshes the end
// points, the closing-line polygons and the header box. The Xlib drawing, the point and area tests
// and the PostScript output read those derived points, while DrawArc works from the rectangle and
// the angles. Angles run counterclockwise on the screen but y grows downward, hence the minus
// signs around angles and sines. A GC of None marks the fill or the outline as not painted.
enum { PIESLICE_STYLE, CHORD_STYLE, ARC_STYLE };
// These counts include the repeat of the first point that closes each polygon. The two polygons of
// a pie slice take 6 + 7 = 13 points, which is the 26 doubles of outlinePts, so a new count also
// means a new array size and new fixed indexes in ComputeArcBbox.
#define PIE_OUTLINE1_PTS 6
#define PIE_OUTLINE2_PTS 7
#define CHORD_OUTLINE_PTS 7

typedef struct ArcItem {
    PathItem header;
    ItemOutline outline;
    double bbox[4];          // the oval's rectangle, x1 <= x2, y1 <= y2
    double start;            // degrees, in [0, 360)
    double extent;           // degrees, in (-360, 360)
    // The thick closing lines as polygons: a chord's 7 points, or a pie
    // slice's 6 and 7; kept in the record so no test ever reads nothing.
    double outlinePts[26];
    ItemFill fill;
    int style;
    double center1[2];       // the oval's points at start and start + extent
    double center2[2];
    double vertex[2];        // the oval's centre, a pie slice's corner
    VexaGCKey outlineKey;    // values of outline.gc
} ArcItem;

// The index of a name is its style value, so the order must match the enum. The null entry ends
// the search in StyleSet.
static const char *const styleStrings[] = {"pieslice", "chord", "arc", nullptr};

// -style: pieslice, chord or arc, where the empty value means pieslice, as
// in Tk, with Tk's message for anything else.
static int StyleSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **value,
        char *recordPtr, int internalOffset, char *oldInternalPtr, int)
{
    int length;
    const char *s = Tcl_GetStringFromObj(*value, &length);
    int style = -1;
    if (length == 0) {
        style = PIESLICE_STYLE;
    } else {
        // Comparing only the typed length accepts abbreviations: "ch" gives chord. A longer word
        // such as "arcs" fails, because its fourth character meets the terminating zero of "arc".
        // The three names start with different letters, so an abbreviation never fits two of them.
        for (int i = 0; styleStrings[i] != nullptr; i++) {
            if (strncmp(styleStrings[i], s, (size_t) length) == 0) {
                style = i;
                break;
            }
        }
    }
    if (style < 0) {
        Tcl_ResetResult(interp);
        Tcl_AppendResult(interp, "bad -style option \"", s,
                "\": must be arc, chord, or pieslice", (char *) nullptr);
        Tcl_SetErrorCode(interp, "TK", "CANVAS", "ARC_STYLE", (char *) nullptr);
        return TCL_ERROR;
    }
    // The record is written only once the value has proved valid. The old style goes to
    // oldInternalPtr first, which is where Tk keeps the value to put back if a later option of the
    // same call fails.
    int *slot = (int *) (recordPtr + internalOffset);
    *(int *) oldInternalPtr = *slot;
    *slot = style;
    return TCL_OK;
}

static Tcl_Obj *StyleGet(ClientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    return Tcl_NewStringObj(styleStrings[*(int *) (recordPtr + internalOffset)],
            -1);
}

static const Tk_ObjCustomOption styleCO = {
    "style", StyleSet, StyleGet, VexaIntOptionRestore, nullptr, nullptr
};

#define ARC_OFF(field) offsetof(ArcItem, field)
#define ARC_OUTLINE offsetof(ArcItem, outline)
#define ARC_FILL offsetof(ArcItem, fill)

static const Tk_OptionSpec optionSpecs[] = {
    VEXA_VARIANT_OPTIONS(ARC_OUTLINE, ARC_FILL),
    {TK_OPTION_DOUBLE, "-extent", nullptr, nullptr, "90", -1,
        (int) ARC_OFF(extent), TK_OPTION_NULL_OK, nullptr, 0},
    // No fill by default, as in Tk: a ported arc is an outline.
    {TK_OPTION_COLOR, "-fill", nullptr, nullptr, nullptr, -1,
        VEXA_FILL_AT(ARC_FILL, color), TK_OPTION_NULL_OK, nullptr, 0},
    VEXA_OFFSET_OUTLINE_OPTIONS(ARC_OUTLINE, ARC_FILL, "black"),
    {TK_OPTION_DOUBLE, "-start", nullptr, nullptr, "0", -1,
        (int) ARC_OFF(start), TK_OPTION_NULL_OK, nullptr, 0},
    VEXA_CLASSIC_STATE_OPTION,
    {TK_OPTION_BITMAP, "-stipple", nullptr, nullptr, nullptr, -1,
        VEXA_FILL_AT(ARC_FILL, stipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-style", nullptr, nullptr, "", -1,
        (int) ARC_OFF(style), 0, &styleCO, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_CUSTOM, "-width", nullptr, nullptr, "1.0", -1,
        VEXA_OUT_AT(ARC_OUTLINE, width), 0, &vexaPixelCO, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int CreateArc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureArc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int ApplyOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore);
static int ArcCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteArc(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayArc(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double ArcToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int ArcToArea(VexaCanvas canvas, PathItem *itemPtr, double *rectPtr);
static int ArcToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleArc(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateArc(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static void ComputeArcBbox(VexaCanvas canvas, ArcItem *arcPtr);
static void DrawArc(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx);

PathItemType tkArcType = {
    "arc",                   // name
    sizeof(ArcItem),         // itemSize
    CreateArc,               // createProc
    optionSpecs,             // optionSpecs
    ConfigureArc,            // configProc
    ArcCoords,               // coordProc
    DeleteArc,               // deleteProc
    DisplayArc,              // displayProc
    0,                       // alwaysRedraw
    nullptr,                 // bboxProc
    ArcToPoint,              // pointProc
    ArcToArea,               // areaProc
    ArcToPostscript,         // postscriptProc
    ScaleArc,                // scaleProc
    TranslateArc,            // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    DrawArc,                 // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

// Creates the item from four coordinates and options; on failure nothing
// of it remains allocated.
static int CreateArc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    if (objc == 0) {
        Tcl_Panic("canvas did not pass any coords\n");
    }
    Vexa_CreateOutline(&arcPtr->outline);
    memset(arcPtr->bbox, 0, sizeof(arcPtr->bbox));
    arcPtr->start = 0.0;
    arcPtr->extent = 90.0;
    memset(arcPtr->outlinePts, 0, sizeof(arcPtr->outlinePts));
    memset(&arcPtr->fill, 0, sizeof(ItemFill));
    arcPtr->fill.gc = None;
    arcPtr->style = PIESLICE_STYLE;
    arcPtr->center1[0] = arcPtr->center1[1] = 0.0;
    arcPtr->center2[0] = arcPtr->center2[1] = 0.0;
    arcPtr->vertex[0] = arcPtr->vertex[1] = 0.0;
    memset(&arcPtr->outlineKey, 0, sizeof(VexaGCKey));

    return VexaCreateClassicItem(interp, canvas, itemPtr,
            VexaFirstOptionWord(1, objc, objv), objc, objv);
}

// Applies options and rebuilds both GCs; a failed call restores every
// option and changes nothing (flags 0, a new item, saves nothing).
static int ConfigureArc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags)
{
    return ApplyOptions(interp, canvas, itemPtr, objc, objv, flags != 0);
}

// An angle brought into one turn: what is left after whole turns (toward
// zero); not-a-number and infinities become 0. Whole turns leave 0.0, as
// Tk's canvas reads back -360, where the remainder alone would be -0.0.
static inline double WithinTurn(double angle)
{
    // This test has to come first, since fmod of an infinity is not a number and would spread into
    // every derived coordinate.
    if (!std::isfinite(angle)) {
        return 0.0;
    }
    // The remainder keeps the sign of the angle: 725 gives 5 and -450 gives -90. An extent of
    // exactly 360 therefore becomes 0, not a full oval.
    double rest = std::fmod(angle, 360.0);
    return rest == 0.0 && angle != 0.0 ? 0.0 : rest;
}

// The body of configure. A new item needs no saved values: a failure
// deletes it.
static int ApplyOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    ItemOutline *o = &arcPtr->outline;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    if (VexaSetItemOptions(interp, canvas, itemPtr, objc, objv, restore,
                nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    VexaMarkStateDependant(itemPtr, o, &arcPtr->fill);
    VexaAnchorOffset(o->tsoffset, arcPtr->bbox);
    arcPtr->start = WithinTurn(arcPtr->start);
    if (arcPtr->start < 0.0) {
        arcPtr->start += 360.0;
    }
    arcPtr->extent = WithinTurn(arcPtr->extent);

    XGCValues values;
    int mask = Vexa_ConfigOutlineGC(&values, canvas, itemPtr, o);
    if (mask != 0) {
        values.cap_style = CapButt;
        mask |= GCCapStyle;
    }
    VexaReplaceGC(tkwin, &o->gc, &arcPtr->outlineKey, mask, &values);

    if (VexaItemEffectiveState(canvas, itemPtr) != TK_STATE_HIDDEN) {
        if (arcPtr->style == ARC_STYLE) {
            VexaReplaceGC(tkwin, &arcPtr->fill.gc, &arcPtr->fill.key, 0,
                    &values);
        } else {
            values.arc_mode = arcPtr->style == CHORD_STYLE ? ArcChord
                    : ArcPieSlice;
            VexaConfigFillGC(canvas, itemPtr, &arcPtr->fill, GCArcMode,
                    &values);
        }
        VexaAnchorOffset(arcPtr->fill.tsoffset, arcPtr->bbox);
    }
    ComputeArcBbox(canvas, arcPtr);
    return TCL_OK;
}

// Reports the four coordinates, or reads four new ones (separately or as
// one list); a bad value changes nothing.
static int ArcCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    if (objc == 0) {
        VexaSetCoordsResult(interp, arcPtr->bbox, 4);
        return TCL_OK;
    }
    // With a single argument, objc and objv are redirected to the elements of that list, and the
    // loop below then serves both forms. The elements still belong to the list object and are not
    // released here.
    if (objc == 1) {
        if (Tcl_ListObjGetElements(interp, objv[0], &objc,
                    (Tcl_Obj ***) &objv) != TCL_OK) {
            return TCL_ERROR;
        }
        if (objc != 4) {
            return VexaCoordCountError(interp, "ARC", "4", objc);
        }
    } else if (objc != 4) {
        return VexaCoordCountError(interp, "ARC", "0 or 4", objc);
    }
    // All four values are read into a local array first, so an unreadable third coordinate, for
    // example, leaves the rectangle untouched. The corners may arrive in any order, as
    // ComputeArcBbox sorts them.
    double coords[4];
    for (int i = 0; i < 4; i++) {
        if (Vexa_CanvasGetCoordFromObj(interp, canvas, objv[i], &coords[i])
                != TCL_OK) {
            return TCL_ERROR;
        }
    }
    memcpy(arcPtr->bbox, coords, sizeof(coords));
    ComputeArcBbox(canvas, arcPtr);
    return TCL_OK;
}

// Releases both GCs and every option value.
static void DeleteArc(VexaCanvas canvas, PathItem *itemPtr, Display *display)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    VexaReleaseGC(display, &arcPtr->outline.gc);
    VexaReleaseGC(display, &arcPtr->fill.gc);
    // Without an option table no option values were ever set up, and there is nothing to free
    // beyond the GCs. The slot list depends only on the static table, so it is built once and
    // shared by all arcs.
    if (itemPtr->optionTable != nullptr) {
        static const VexaOptionSlots slots(optionSpecs);
        slots.Free((char *) itemPtr, Vexa_CanvasTkwin(canvas));
    }
}

// The outline width of the current variant where neither variant draws
// thinner than -width.
static double WidestVariantWidth(VexaCanvas canvas, ArcItem *arcPtr)
{
    const ItemOutline *o = &arcPtr->outline;
    double w = o->width;
    if (VexaCanvasCurrentItem(canvas) == &arcPtr->header) {
        if (o->activeWidth > w) w = o->activeWidth;
    } else if (VexaItemEffectiveState(canvas, &arcPtr->header)
            == TK_STATE_DISABLED) {
        if (o->disabledWidth > w) w = o->disabledWidth;
    }
    return w;
}

// Whether the oval's point at angle (degrees) lies on the arc.
static inline bool AxisInArc(const ArcItem *arcPtr, double angle)
{
    // The offset t is the counterclockwise way from start to the angle, and t - 360 the clockwise
    // way. With start 30 and extent -60, angle 0 gives t = 330; 330 - 360 = -30 is greater than
    // -60, so the point is on the arc. The far end itself does not count, which is harmless
    // because both callers add the end points separately.
    double t = angle - arcPtr->start;
    if (t < 0) {
        t += 360.0;
    }
    return t < arcPtr->extent || t - 360 > arcPtr->extent;
}

// Computes the end points, the thick closing lines and the header box; a
// hidden arc gets the empty box (-1, -1, -1, -1).
static void ComputeArcBbox(VexaCanvas canvas, ArcItem *arcPtr)
{
    PathItem *h = &arcPtr->header;
    if (VexaItemEffectiveState(canvas, h) == TK_STATE_HIDDEN) {
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    double *b = arcPtr->bbox;
    if (b[1] > b[3]) { double t = b[1]; b[1] = b[3]; b[3] = t; }
    if (b[0] > b[2]) { double t = b[0]; b[0] = b[2]; b[2] = t; }

    double boxWidth = b[2] - b[0], boxHeight = b[3] - b[1];
    double angle = -arcPtr->start * M_PI / 180.0;
    double sin1 = sin(angle), cos1 = cos(angle);
    angle -= arcPtr->extent * M_PI / 180.0;
    double sin2 = sin(angle), cos2 = cos(angle);
    double *vertex = arcPtr->vertex;
    vertex[0] = (b[0] + b[2]) / 2.0;
    vertex[1] = (b[1] + b[3]) / 2.0;
    arcPtr->center1[0] = vertex[0] + cos1 * boxWidth / 2.0;
    arcPtr->center1[1] = vertex[1] + sin1 * boxHeight / 2.0;
    arcPtr->center2[0] = vertex[0] + cos2 * boxWidth / 2.0;
    arcPtr->center2[1] = vertex[1] + sin2 * boxHeight / 2.0;

    // The outermost corners of the arc's ends, half the width out.
    double width = WidestVariantWidth(canvas, arcPtr);
    double halfWidth = width / 2.0;
    double corner1[2], corner2[2];
    angle = (boxWidth * sin1 == 0.0 && boxHeight * cos1 == 0.0) ? 0.0
            : atan2(boxWidth * sin1, boxHeight * cos1);
    corner1[0] = arcPtr->center1[0] + cos(angle) * halfWidth;
    corner1[1] = arcPtr->center1[1] + sin(angle) * halfWidth;
    angle = (boxWidth * sin2 == 0.0 && boxHeight * cos2 == 0.0) ? 0.0
            : atan2(boxWidth * sin2, boxHeight * cos2);
    corner2[0] = arcPtr->center2[0] + cos(angle) * halfWidth;
    corner2[1] = arcPtr->center2[1] + sin(angle) * halfWidth;

    double *out = arcPtr->outlinePts;
    double *c1 = arcPtr->center1, *c2 = arcPtr->center2;
    if (arcPtr->style == CHORD_STYLE) {
        out[0] = out[12] = corner1[0];
        out[1] = out[13] = corner1[1];
        TkGetButtPoints(c2, c1, width, 0, out + 10, out + 2);
        out[4] = c2[0] + out[2] - c1[0];
        out[5] = c2[1] + out[3] - c1[1];
        out[6] = corner2[0];
        out[7] = corner2[1];
        out[8] = c2[0] + out[10] - c1[0];
        out[9] = c2[1] + out[11] - c1[1];
    } else if (arcPtr->style == PIESLICE_STYLE) {
        TkGetButtPoints(c1, vertex, width, 0, out, out + 2);
        out[4] = c1[0] + out[2] - vertex[0];
        out[5] = c1[1] + out[3] - vertex[1];
        out[6] = corner1[0];
        out[7] = corner1[1];
        out[8] = c1[0] + out[0] - vertex[0];
        out[9] = c1[1] + out[1] - vertex[1];
        out[10] = out[0];
        out[11] = out[1];
        TkGetButtPoints(c2, vertex, width, 0, out + 12, out + 16);
        if (arcPtr->extent > 180
                || (arcPtr->extent < 0 && arcPtr->extent > -180)) {
            out[14] = out[0];
            out[15] = out[1];
        } else {
            out[14] = out[2];
            out[15] = out[3];
        }
        out[18] = c2[0] + out[16] - vertex[0];
        out[19] = c2[1] + out[17] - vertex[1];
        out[20] = corner2[0];
        out[21] = corner2[1];
        out[22] = c2[0] + out[12] - vertex[0];
        out[23] = c2[1] + out[13] - vertex[1];
        out[24] = out[12];
        out[25] = out[13];
    }

    // The box: both ends, the centre of a pie slice and every axis extreme
    // the arc passes.
    h->x1 = h->x2 = VexaBoxTrunc(c1[0]);
    h->y1 = h->y2 = VexaBoxTrunc(c1[1]);
    VexaIncludePoint(h, c2);
    if (arcPtr->style == PIESLICE_STYLE) {
        VexaIncludePoint(h, vertex);
    }
    double extremes[4][2] = {{b[2], vertex[1]}, {vertex[0], b[1]},
        {b[0], vertex[1]}, {vertex[0], b[3]}};
    for (int i = 0; i < 4; i++) {
        if (AxisInArc(arcPtr, 90.0 * i)) {
            VexaIncludePoint(h, extremes[i]);
        }
    }
    int m = 1;
    if (arcPtr->outline.gc != None) {
        double lw = VexaOutlineGCWidth(canvas, h, &arcPtr->outline);
        m = VexaBoxTrunc(1 + (lw + 1.0) / 2.0);
    }
    h->x1 -= m;
    h->y1 -= m;
    h->x2 += m;
    h->y2 += m;
}

// Draws fill, then the outline and its closing lines, into the drawable of
// the current repaint.
static void DisplayArc(VexaCanvas canvas, PathItem *itemPtr, Display *display,
        Drawable drawable, int, int, int, int)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    const ItemOutline *o = &arcPtr->outline;
    VexaPixelBox box = VexaDrawablePixelBox(canvas, arcPtr->bbox);
    int x1 = (int) box.x, y1 = (int) box.y;
    unsigned w = (unsigned) box.w, hgt = (unsigned) box.h;
    int start = (int) ((64 * arcPtr->start) + 0.5);
    int extent = (int) ((64 * arcPtr->extent) + 0.5);

    if (arcPtr->fill.gc != None && extent != 0) {
        int stippled = VexaChangeFillGC(canvas, itemPtr, &arcPtr->fill);
        XFillArc(display, drawable, arcPtr->fill.gc, x1, y1, w, hgt, start,
                extent);
        if (stippled) {
            VexaResetFillGC(canvas, &arcPtr->fill);
        }
    }
    if (o->gc == None) {
        return;
    }
    Vexa_ChangeOutlineGC(canvas, itemPtr, &arcPtr->outline);
    if (extent != 0) {
        XDrawArc(display, drawable, o->gc, x1, y1, w, hgt, start, extent);
    }
    // Thin or dashed closing lines are drawn as lines: polygons of them
    // would show nothing, or no dashes.
    if (VexaOutlineGCWidth(canvas, itemPtr, o) < 1.5
            || VexaOutlineDashed(canvas, itemPtr, o)) {
        short ax, ay, bx, by;
        Vexa_CanvasDrawableCoords(canvas, arcPtr->center1[0],
                arcPtr->center1[1], &ax, &ay);
        Vexa_CanvasDrawableCoords(canvas, arcPtr->center2[0],
                arcPtr->center2[1], &bx, &by);
        if (arcPtr->style == CHORD_STYLE) {
            XDrawLine(display, drawable, o->gc, ax, ay, bx, by);
        } else if (arcPtr->style == PIESLICE_STYLE) {
            short cx, cy;
            Vexa_CanvasDrawableCoords(canvas, arcPtr->vertex[0],
                    arcPtr->vertex[1], &cx, &cy);
            XDrawLine(display, drawable, o->gc, cx, cy, ax, ay);
            XDrawLine(display, drawable, o->gc, cx, cy, bx, by);
        }
    } else if (arcPtr->style == CHORD_STYLE) {
        VexaFillPolygon(canvas, arcPtr->outlinePts, CHORD_OUTLINE_PTS,
                display, drawable, o->gc, None);
    } else if (arcPtr->style == PIESLICE_STYLE) {
        VexaFillPolygon(canvas, arcPtr->outlinePts, PIE_OUTLINE1_PTS, display,
                drawable, o->gc, None);
        VexaFillPolygon(canvas, arcPtr->outlinePts + 2 * PIE_OUTLINE1_PTS,
                PIE_OUTLINE2_PTS, display, drawable, o->gc, None);
    }
    Vexa_ResetOutlineGC(canvas, itemPtr, &arcPtr->outline);
}

// Distance from a point to the arc as drawn.
static double ArcToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    double width = VexaOutlineWidth(canvas, itemPtr, &arcPtr->outline);
    const double *b = arcPtr->bbox;
    double *vertex = arcPtr->vertex;
    double t1 = b[3] - b[1];
    if (t1 != 0.0) t1 = (pointPtr[1] - vertex[1]) / t1;
    double t2 = b[2] - b[0];
    if (t2 != 0.0) t2 = (pointPtr[0] - vertex[0]) / t2;
    double pointAngle = (t1 == 0.0 && t2 == 0.0) ? 0.0
            : -atan2(t1, t2) * 180 / M_PI;
    double diff = WithinTurn(pointAngle - arcPtr->start);
    if (diff < 0) diff += 360.0;
    bool angleInRange = diff <= arcPtr->extent
            || (arcPtr->extent < 0 && diff - 360.0 >= arcPtr->extent);

    if (arcPtr->style == ARC_STYLE) {
        if (angleInRange) {
            return TkOvalToPoint(arcPtr->bbox, width, 0, pointPtr);
        }
        double d1 = hypot(pointPtr[0] - arcPtr->center1[0],
                pointPtr[1] - arcPtr->center1[1]);
        double d2 = hypot(pointPtr[0] - arcPtr->center2[0],
                pointPtr[1] - arcPtr->center2[1]);
        return d2 < d1 ? d2 : d1;
    }
    int filled = arcPtr->fill.gc != None || arcPtr->outline.gc == None;
    if (arcPtr->outline.gc == None) {
        width = 0.0;
    }
    double dist, newDist;
    if (arcPtr->style == PIESLICE_STYLE) {
        if (width > 1.0) {
            dist = TkPolygonToPoint(arcPtr->outlinePts, PIE_OUTLINE1_PTS,
                    pointPtr);
            newDist = TkPolygonToPoint(arcPtr->outlinePts + 2 * PIE_OUTLINE1_PTS,
                    PIE_OUTLINE2_PTS, pointPtr);
        } else {
            dist = TkLineToPoint(vertex, arcPtr->center1, pointPtr);
            newDist = TkLineToPoint(vertex, arcPtr->center2, pointPtr);
        }
        if (newDist < dist) dist = newDist;
        if (angleInRange) {
            newDist = TkOvalToPoint(arcPtr->bbox, width, filled, pointPtr);
            if (newDist < dist) dist = newDist;
        }
        return dist;
    }
    // A chord: the triangle between the centre and the ends is what the
    // chord leaves out of a small pie slice and adds to a large one.
    if (width > 1.0) {
        dist = TkPolygonToPoint(arcPtr->outlinePts, CHORD_OUTLINE_PTS,
                pointPtr);
    } else {
        dist = TkLineToPoint(arcPtr->center1, arcPtr->center2, pointPtr);
    }
    double poly[8] = {vertex[0], vertex[1], arcPtr->center1[0],
        arcPtr->center1[1], arcPtr->center2[0], arcPtr->center2[1],
        vertex[0], vertex[1]};
    double polyDist = TkPolygonToPoint(poly, 4, pointPtr);
    bool large = arcPtr->extent < -180.0 || arcPtr->extent > 180.0;
    if (angleInRange) {
        if (large || polyDist > 0.0) {
            newDist = TkOvalToPoint(arcPtr->bbox, width, filled, pointPtr);
            if (newDist < dist) dist = newDist;
        }
    } else if (large && filled && polyDist < dist) {
        dist = polyDist;
    }
    return dist;
}

// Whether the point (x, y) relative to the centre lies within the arc's
// angles.
static bool AngleInRange(double x, double y, double start, double extent)
{
    // The centre has no direction, so it is taken to belong to every arc.
    if (x == 0.0 && y == 0.0) {
        return true;
    }
    // The caller passes coordinates already divided by the radii, so the angle is measured on the
    // circle, as start and extent are. The loops then bring the difference into a single turn.
    double diff = -atan2(y, x) * (180.0 / M_PI) - start;
    while (diff > 360.0) diff -= 360.0;
    while (diff < 0.0) diff += 360.0;
    return extent >= 0 ? diff <= extent : diff - 360.0 >= extent;
}

// Whether the horizontal segment x1..x2 at y meets the oval of radii rx,
// ry (centred on the origin) within the arc.
static bool HorizLineToArc(double x1, double x2, double y, double rx,
        double ry, double start, double extent)
{
    // On the unit circle, y fixes x up to its sign. For radii 50 and 25 and y = 15, ty is 0.6 and
    // tx is 0.8, so the line crosses the oval at x = 40 and x = -40; each crossing counts only if
    // it lies on the segment and within the arc. A negative tmp means the line passes above or
    // below the oval.
    double ty = y / ry;
    double tmp = 1 - ty * ty;
    if (tmp < 0) {
        return false;
    }
    double tx = sqrt(tmp);
    double x = tx * rx;
    return (x >= x1 && x <= x2 && AngleInRange(tx, ty, start, extent))
            || (-x >= x1 && -x <= x2 && AngleInRange(-tx, ty, start, extent));
}

// The same for the vertical segment y1..y2 at x (ends excluded).
static bool VertLineToArc(double x, double y1, double y2, double rx,
        double ry, double start, double extent)
{
    double tx = x / rx;
    double tmp = 1 - tx * tx;
    if (tmp < 0) {
        return false;
    }
    double ty = sqrt(tmp);
    double y = ty * ry;
    // The ends can be left out because they are corners of the rectangle, and the horizontal sides
    // tested by HorizLineToArc include them.
    return (y > y1 && y < y2 && AngleInRange(tx, ty, start, extent))
            || (-y > y1 && -y < y2 && AngleInRange(tx, -ty, start, extent));
}

// -1 when the rectangle is outside the arc, 1 inside, 0 overlapping.
static int ArcToArea(VexaCanvas canvas, PathItem *itemPtr, double *rectPtr)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    double width = VexaOutlineWidth(canvas, itemPtr, &arcPtr->outline);
    int filled = arcPtr->fill.gc != None || arcPtr->outline.gc == None;
    if (arcPtr->outline.gc == None) {
        width = 0.0;
    }
    const double *b = arcPtr->bbox;
    double center[2] = {(b[0] + b[2]) / 2.0, (b[1] + b[3]) / 2.0};
    double tRect[4] = {rectPtr[0] - center[0], rectPtr[1] - center[1],
        rectPtr[2] - center[0], rectPtr[3] - center[1]};
    // The radii reach to the outer edge of the stroke, half the width beyond the rectangle.
    double rx = b[2] - center[0] + width / 2.0;
    double ry = b[3] - center[1] + width / 2.0;

    // The extreme points: both ends, a small pie slice's centre, and the
    // axis points the arc passes.
    double points[2 * 7];
    double *p = points;
    double angle = -arcPtr->start * (M_PI / 180.0);
    p[0] = rx * cos(angle);
    p[1] = ry * sin(angle);
    angle += -arcPtr->extent * (M_PI / 180.0);
    p[2] = rx * cos(angle);
    p[3] = ry * sin(angle);
    int numPoints = 2;
    p += 4;
    // Up to half a turn the centre can be an outermost point of the slice; beyond that the axis
    // points around it reach further out. Together the array holds at most 2 ends, 1 centre and 4
    // axis points, which makes 7.
    if (arcPtr->style == PIESLICE_STYLE && arcPtr->extent < 180.0) {
        p[0] = 0.0;
        p[1] = 0.0;
        numPoints++;
        p += 2;
    }
    const double axes[4][2] = {{rx, 0.0}, {0.0, -ry}, {-rx, 0.0}, {0.0, ry}};
    for (int i = 0; i < 4; i++) {
        if (AxisInArc(arcPtr, 90.0 * i)) {
            p[0] = axes[i][0];
            p[1] = axes[i][1];
            numPoints++;
            p += 2;
        }
    }
    auto inRect = [&](const double *q) {
        return q[0] > tRect[0] && q[0] < tRect[2] && q[1] > tRect[1]
                && q[1] < tRect[3];
    };
    // If some of these points are inside the rectangle and others are not, the arc must cross its
    // border. If all are inside, so is the whole arc. Only the case with all of them outside needs
    // the edge tests below.
    bool inside = inRect(points);
    for (int i = 1; i < numPoints; i++) {
        if (inRect(points + 2 * i) != inside) {
            return 0;
        }
    }
    if (inside) {
        return 1;
    }

    // The closing lines, then the rectangle's sides against the outer (and,
    // for an unfilled thick arc, the inner) edge of the arc.
    double *out = arcPtr->outlinePts;
    if (arcPtr->style == PIESLICE_STYLE) {
        if (width >= 1.0) {
            if (TkPolygonToArea(out, PIE_OUTLINE1_PTS, rectPtr) != -1
                    || TkPolygonToArea(out + 2 * PIE_OUTLINE1_PTS,
                        PIE_OUTLINE2_PTS, rectPtr) != -1) {
                return 0;
            }
        } else if (TkLineToArea(center, arcPtr->center1, rectPtr) != -1
                || TkLineToArea(center, arcPtr->center2, rectPtr) != -1) {
            return 0;
        }
    } else if (arcPtr->style == CHORD_STYLE) {
        if (width >= 1.0) {
            if (TkPolygonToArea(out, CHORD_OUTLINE_PTS, rectPtr) != -1) {
                return 0;
            }
        } else if (TkLineToArea(arcPtr->center1, arcPtr->center2, rectPtr)
                != -1) {
            return 0;
        }
    }
    // The second pass takes the full width off the outer radii to get the inner edge: a radius of
    // 50 with width 10 is tested at 55, then at 45. A filled or thin arc has no inner edge that
    // matters.
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1) {
            if (!(width > 1.0 && !filled)) {
                break;
            }
            rx -= width;
            ry -= width;
        }
        double s = arcPtr->start, e = arcPtr->extent;
        if (HorizLineToArc(tRect[0], tRect[2], tRect[1], rx, ry, s, e)
                || HorizLineToArc(tRect[0], tRect[2], tRect[3], rx, ry, s, e)
                || VertLineToArc(tRect[0], tRect[1], tRect[3], rx, ry, s, e)
                || VertLineToArc(tRect[2], tRect[1], tRect[3], rx, ry, s, e)) {
            return 0;
        }
    }
    // Disjoint edges, but the rectangle may lie within the arc.
    return ArcToPoint(canvas, itemPtr, rectPtr) == 0.0 ? 0 : -1;
}

// One of the thick closing lines: its polygon in the outline colour.
static int ArcOutlinePolygon(Tcl_Interp *interp, VexaCanvas canvas,
        double *points, int count, XColor *color, Pixmap stipple)
{
    Vexa_CanvasPsPath(interp, canvas, points, count);
    if (Vexa_CanvasPsColor(interp, canvas, color) != TCL_OK) {
        return TCL_ERROR;
    }
    return VexaPsFillOrStipple(interp, canvas, stipple);
}

// Appends the filled section, the arc's stroke and, for chords and pie
// slices, the closing lines as the polygons the display fills.
static int ArcToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    double a1 = arcPtr->start, a2 = arcPtr->start + arcPtr->extent;
    if (a2 < a1) {
        a1 = a2;
        a2 = arcPtr->start;
    }
    double width;
    XColor *color;
    Pixmap stipple;
    VexaOutlinePsChoice(canvas, itemPtr, &arcPtr->outline, &width, &color,
            &stipple);
    XColor *fillColor;
    Pixmap fillStipple;
    VexaChooseFill(canvas, itemPtr, &arcPtr->fill, &fillColor, &fillStipple);
    char frame[300];
    VexaPsOvalFrame(canvas, arcPtr->bbox, frame, sizeof(frame));

    if (arcPtr->fill.gc != None && fillColor != nullptr) {
        VexaPsAppend(interp, frame, -1);
        VexaPsPrintf(interp, "\n%s0 0 1 %.15g %.15g arc closepath\nsetmatrix\n",
                arcPtr->style == CHORD_STYLE ? "" : "0 0 moveto ", a1, a2);
        if (Vexa_CanvasPsColor(interp, canvas, fillColor) != TCL_OK) {
            return TCL_ERROR;
        }
        if (fillStipple != None) {
            VexaPsAppend(interp, "clip ", 5);
            if (Vexa_CanvasPsStipple(interp, canvas, fillStipple) != TCL_OK) {
                return TCL_ERROR;
            }
            if (arcPtr->outline.gc != None) {
                VexaPsAppend(interp, "grestore gsave\n", -1);
            }
        } else {
            VexaPsAppend(interp, "fill\n", 5);
        }
    }
    if (arcPtr->outline.gc == None || color == nullptr) {
        return TCL_OK;
    }
    VexaPsAppend(interp, frame, -1);
    VexaPsPrintf(interp, "\n0 0 1 %.15g %.15g arc\nsetmatrix\n0 setlinecap\n",
            a1, a2);
    if (Vexa_CanvasPsOutline(canvas, itemPtr, &arcPtr->outline) != TCL_OK) {
        return TCL_ERROR;
    }
    if (arcPtr->style == ARC_STYLE) {
        return TCL_OK;
    }
    VexaPsAppend(interp, "grestore gsave\n", -1);
    if (arcPtr->style == CHORD_STYLE) {
        return ArcOutlinePolygon(interp, canvas, arcPtr->outlinePts,
                CHORD_OUTLINE_PTS, color, stipple);
    }
    if (ArcOutlinePolygon(interp, canvas, arcPtr->outlinePts,
            PIE_OUTLINE1_PTS, color, stipple) != TCL_OK) {
        return TCL_ERROR;
    }
    VexaPsAppend(interp, "grestore gsave\n", -1);
    return ArcOutlinePolygon(interp, canvas,
            arcPtr->outlinePts + 2 * PIE_OUTLINE1_PTS, PIE_OUTLINE2_PTS, color,
            stipple);
}

// Scales the oval's rectangle about the origin; the angles stay.
static void ScaleArc(VexaCanvas canvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    double *b = arcPtr->bbox;
    // A negative factor swaps the corners: x from 10 to 30 scaled by -1 about 0 gives -10 and -30.
    // ComputeArcBbox puts them back in order.
    b[0] = originX + (b[0] - originX) * scaleX;
    b[1] = originY + (b[1] - originY) * scaleY;
    b[2] = originX + (b[2] - originX) * scaleX;
    b[3] = originY + (b[3] - originY) * scaleY;
    ComputeArcBbox(canvas, arcPtr);
}

// Moves the oval's rectangle.
static void TranslateArc(VexaCanvas canvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    arcPtr->bbox[0] += deltaX;
    arcPtr->bbox[1] += deltaY;
    arcPtr->bbox[2] += deltaX;
    arcPtr->bbox[3] += deltaY;
    // The end points and polygons are absolute coordinates, so they are worked out again and not
    // left at the old place.
    ComputeArcBbox(canvas, arcPtr);
}

// The arc of the oval (cx, cy, rx, ry) from start through extent degrees
// (counterclockwise on the screen), as cubic pieces of at most 90 degrees.
static void ArcPath(PathContext ctx, double cx, double cy, double rx,
        double ry, double start, double extent, bool lineToStart)
{
    // An extent of 100 gives two pieces of 50 degrees. The small subtraction keeps a rounding
    // error from turning an exact 180 into three pieces, and at least one piece is always made.
    int pieces = (int) std::ceil(std::fabs(extent) / 90.0 - 1e-9);
    if (pieces < 1) pieces = 1;
    double a = start * M_PI / 180.0, d = extent * M_PI / 180.0 / pieces;
    // The usual length of the control arms for a circular piece of angle d, about 0.5523 for 90
    // degrees. It has the sign of d, so a clockwise arc gets its arms pointing the other way
    // without a separate case.
    double k = 4.0 / 3.0 * std::tan(d / 4.0);
    double x0 = cx + rx * std::cos(a), y0 = cy - ry * std::sin(a);
    // A line joins the arc to a path already begun at the centre, as a pie slice needs; a move
    // starts a new path at the arc's first end.
    if (lineToStart) {
        VexaLineTo(ctx, x0, y0);
    } else {
        VexaMoveTo(ctx, x0, y0);
    }
    for (int i = 0; i < pieces; i++) {
        double b = a + d;
        // Each control point is an end of the piece moved along the tangent there, forward from a
        // and backward from b. This is done on the unit circle; the radii and the flipped y come
        // in only in the call below.
        double c1x = std::cos(a) - k * std::sin(a), c1y = std::sin(a) + k * std::cos(a);
        double c2x = std::cos(b) + k * std::sin(b), c2y = std::sin(b) - k * std::cos(b);
        VexaCurveTo(ctx, cx + rx * c1x, cy - ry * c1y, cx + rx * c2x,
                cy - ry * c2y, cx + rx * std::cos(b), cy - ry * std::sin(b));
        a = b;
    }
}

// Paints what DisplayArc draws, as paths: the fill of a pie slice or chord,
// then the arc and its closing lines as one outline, on X's pixel grid;
// stipples as masks.
static void DrawArc(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx)
{
    VexaPixelExact(ctx);
    ArcItem *arcPtr = (ArcItem *) itemPtr;
    VexaPixelBox box = VexaCanvasPixelBox(arcPtr->bbox);
    double x1 = box.x, y1 = box.y, rx = box.w / 2, ry = box.h / 2;
    double start = arcPtr->start, extent = arcPtr->extent;
    if (extent == 0.0) {
        return;
    }
    XColor *color = nullptr;
    Pixmap stipple = None;
    if (arcPtr->fill.gc != None && arcPtr->style != ARC_STYLE) {
        VexaChooseFill(canvas, itemPtr, &arcPtr->fill, &color, &stipple);
    }
    Display *display = Vexa_CanvasDisplay(canvas);
    PathStyle style;
    VexaInitStyle(&style);
    PathColor fill = {color, nullptr};
    if (color != nullptr) {
        int masked = stipple != None && VexaPushStippleMask(ctx, display,
                stipple, arcPtr->fill.tsoffset);
        style.fill = &fill;
        VexaBeginPath(ctx, &style);
        if (arcPtr->style == PIESLICE_STYLE) {
            VexaMoveTo(ctx, x1 + rx, y1 + ry);
        }
        ArcPath(ctx, x1 + rx, y1 + ry, rx, ry, start, extent,
                arcPtr->style == PIESLICE_STYLE);
        VexaClosePath(ctx);
        VexaFill(ctx, &style);
        VexaEndPath(ctx);
        if (masked) {
            VexaPopMask(ctx);
        }
        style.fill = nullptr;
    }
    VexaOutlineDash dash;
    if (VexaOutlineStyle(canvas, itemPtr, &arcPtr->outline, &style, &dash)) {
        // Strokes run through pixel centres, as X draws them.
        double cx = x1 + rx + 0.5, cy = y1 + ry + 0.5;
        style.joinStyle = JoinRound;
        Pixmap outlineStipple = VexaOutlineStipple(canvas, itemPtr,
                &arcPtr->outline);
        int masked = outlineStipple != None && VexaPushStippleMask(ctx,
                display, outlineStipple, arcPtr->outline.tsoffset);
        VexaBeginPath(ctx, &style);
        if (arcPtr->style == PIESLICE_STYLE) {
            VexaMoveTo(ctx, cx, cy);
        }
        ArcPath(ctx, cx, cy, rx, ry, start, extent,
                arcPtr->style == PIESLICE_STYLE);
        if (arcPtr->style != ARC_STYLE) {
            VexaClosePath(ctx);
        }
        VexaStroke(ctx, &style);
        VexaEndPath(ctx);
        if (masked) {
            VexaPopMask(ctx);
        }
    }
}

} // extern "C"
