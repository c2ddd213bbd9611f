// Outlines of the classic items: the record each of them embeds and the
// procedures that turn it into, and keep consistent, an Xlib GC.
#ifndef VX_OUTLINE_H
#define VX_OUTLINE_H

#include "vxExport.h"
#include "vxItem.h"
#include "vxSat.h"
#include "vxClassicItem.h"
#include "vxDraw.h"
#include "vxStyle.h"
#include "vxPath.h"

#include <cstddef>

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

// Width, dash, colour and stipple of an outline in its normal, active and
// disabled variants. The option table owns the values; the item owns gc.
typedef struct ItemOutline {
    GC gc;
    double width;
    double activeWidth;
    double disabledWidth;
    int offset;              // -dashoffset
    Tk_Dash *dash;           // null: solid
    Tk_Dash *activeDash;
    Tk_Dash *disabledDash;
    Tk_TSOffset *tsoffset;   // origin of the outline stipple
    XColor *color;           // null: no outline
    XColor *activeColor;
    XColor *disabledColor;
    Pixmap stipple;          // None: solid
    Pixmap activeStipple;
    Pixmap disabledStipple;
} ItemOutline;

void Vexa_CreateOutline(ItemOutline *outline);
void Vexa_DeleteOutline(Display *display, ItemOutline *outline);
int Vexa_ConfigOutlineGC(XGCValues *gcValues, VexaCanvas canvas,
        PathItem *item, ItemOutline *outline);
int Vexa_ChangeOutlineGC(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline);
int Vexa_ResetOutlineGC(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline);
// The widest line an X GC takes.
#define VEXA_X_MAX_LINE_WIDTH 32767
// Every line width and dash length sent to X goes through these: X ends
// the process on a value it refuses (a 0 dash, an out-of-range width).
int VexaOutlineXWidth(double width);
char VexaClampDashLength(double length);
XColor *VexaOutlineColor(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline);
// The outline's PostScript width, colour and stipple in the item's
// current variant (the width as Vexa_CanvasPsOutline writes it).
void VexaOutlinePsChoice(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline, double *widthPtr, XColor **colorPtr,
        Pixmap *stipplePtr);
// Paints the current path: "fill", or the stipple through it as a clip.
int VexaPsFillOrStipple(Tcl_Interp *interp, VexaCanvas canvas,
        Pixmap stipple);
// A dot of the given width at a canvas point, in the outline colour (or
// its stipple): the PostScript of one-point lines and polygons.
int VexaPsDot(Tcl_Interp *interp, VexaCanvas canvas, const double *point,
        double width, XColor *color, Pixmap stipple);
int Vexa_CanvasPsOutline(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline);
int DashConvert(char *lengths, const char *pattern, int n, double width);

// The outline of the item's current variant as a drawing-context stroke
// (export): colour, the width X draws, butt caps, mitred joins and the dash
// lengths, kept in *dashPtr. Returns 0, leaving style without a stroke,
// when the outline draws nothing. Caps and joins of items that have their
// own options are the caller's to set afterwards.
typedef struct VexaOutlineDash {
    VexaDash dash;
    float lengths[256];
} VexaOutlineDash;
int VexaOutlineStyle(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline, PathStyle *style, VexaOutlineDash *dashPtr);
// Paints a chain of canvas points onto a context as VexaFillPolygon draws
// it: filled in fillColor (even-odd, as X fills) from 4 points on when the
// colour is not null, then stroked with strokeStyle when it has a stroke.
// roundPoints puts the vertices on whole pixels, as the screen has them.
void VexaPaintPoints(PathContext ctx, const double *coordPtr, int numPoints,
        int roundPoints, XColor *fillColor, PathStyle *strokeStyle);
// Pushes a 1-bit X bitmap as a context mask (VexaPushMask): set bits show
// (clear ones when invert is set), its corner at (x, y) in canvas
// coordinates, tiled when repeat is set. Returns 0, pushing nothing, when
// the bitmap cannot be read; otherwise the caller calls VexaPopMask.
int VexaPushBitmapMask(PathContext ctx, Display *display, Pixmap bitmap,
        double x, double y, int repeat, int invert);
// The same for a stipple: tiled from the canvas point its offset names,
// as the GC's stipple origin has it (anchored offsets centre the bitmap).
int VexaPushStippleMask(PathContext ctx, Display *display, Pixmap stipple,
        const Tk_TSOffset *offset);
// Paints X pixels (of tkwin's visual) onto a context with their top-left
// corner at (x, y): opaque, or, given the same picture drawn over white as
// well as over black (onBlack), transparent where the two differ.
void VexaPaintXImage(PathContext ctx, VexaCanvas canvas, Tk_Window tkwin,
        XImage *onBlack, XImage *onWhite, double x, double y);
// The stipple of the outline's current variant; None when solid.
Pixmap VexaOutlineStipple(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline);
// The round dot a lone point of width wide draws (as XFillArc draws it).
void VexaPaintDot(PathContext ctx, const double *point, double width,
        XColor *color);

// -state of every classic item: unset by default (the empty value), so that
// an item without a state of its own follows its groups' and the canvas's.
#define VEXA_CLASSIC_STATE_OPTION \
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, nullptr, -1, \
        (int) offsetof(PathItem, state), TK_OPTION_NULL_OK, \
        vexaClassicStateStrings, 0}

// The options of an outline and a fill in their active and disabled
// variants, -activedash through -disabledwidth in the order of Tk's tables,
// for a record holding an ItemOutline at offset OUT and an ItemFill at FILL.
#define VEXA_OUT_AT(OUT, field) ((int) ((OUT) + offsetof(ItemOutline, field)))
#define VEXA_FILL_AT(FILL, field) ((int) ((FILL) + offsetof(ItemFill, field)))
// One option of those tables: kind, name, default, offset, flags, custom kind.
#define VEXA_OPT(KIND, NAME, DEF, AT, FLAGS, CO) \
    {KIND, NAME, nullptr, nullptr, DEF, -1, AT, FLAGS, CO, 0}
#define VEXA_DASH_OPT(NAME, AT) \
    VEXA_OPT(TK_OPTION_CUSTOM, NAME, nullptr, AT, TK_OPTION_NULL_OK, &vexaDashCO)
#define VEXA_COLOR_OPT(NAME, AT) \
    VEXA_OPT(TK_OPTION_COLOR, NAME, nullptr, AT, TK_OPTION_NULL_OK, nullptr)
#define VEXA_BITMAP_OPT(NAME, AT) \
    VEXA_OPT(TK_OPTION_BITMAP, NAME, nullptr, AT, TK_OPTION_NULL_OK, nullptr)
#define VEXA_WIDTH_OPT(NAME, DEF, AT) \
    VEXA_OPT(TK_OPTION_CUSTOM, NAME, DEF, AT, 0, &vexaPixelCO)
#define VEXA_VARIANT_OPTIONS(OUT, FILL) \
    VEXA_DASH_OPT("-activedash", VEXA_OUT_AT(OUT, activeDash)), \
    VEXA_COLOR_OPT("-activefill", VEXA_FILL_AT(FILL, activeColor)), \
    VEXA_COLOR_OPT("-activeoutline", VEXA_OUT_AT(OUT, activeColor)), \
    VEXA_BITMAP_OPT("-activeoutlinestipple", VEXA_OUT_AT(OUT, activeStipple)), \
    VEXA_BITMAP_OPT("-activestipple", VEXA_FILL_AT(FILL, activeStipple)), \
    VEXA_WIDTH_OPT("-activewidth", "0.0", VEXA_OUT_AT(OUT, activeWidth)), \
    VEXA_DASH_OPT("-dash", VEXA_OUT_AT(OUT, dash)), \
    VEXA_OPT(TK_OPTION_PIXELS, "-dashoffset", "0", VEXA_OUT_AT(OUT, offset), \
        0, nullptr), \
    VEXA_DASH_OPT("-disableddash", VEXA_OUT_AT(OUT, disabledDash)), \
    VEXA_COLOR_OPT("-disabledfill", VEXA_FILL_AT(FILL, disabledColor)), \
    VEXA_COLOR_OPT("-disabledoutline", VEXA_OUT_AT(OUT, disabledColor)), \
    VEXA_BITMAP_OPT("-disabledoutlinestipple", \
        VEXA_OUT_AT(OUT, disabledStipple)), \
    VEXA_BITMAP_OPT("-disabledstipple", VEXA_FILL_AT(FILL, disabledStipple)), \
    VEXA_WIDTH_OPT("-disabledwidth", "0.0", VEXA_OUT_AT(OUT, disabledWidth))

// -offset (the fill stipple's), -outline with its default, -outlineoffset
// and -outlinestipple, which follow each other in those tables.
#define VEXA_OFFSET_OUTLINE_OPTIONS(OUT, FILL, OUTLINE_DEFAULT) \
    VEXA_OPT(TK_OPTION_CUSTOM, "-offset", "0,0", VEXA_FILL_AT(FILL, tsoffset), \
        0, &vexaOffsetCO), \
    VEXA_OPT(TK_OPTION_COLOR, "-outline", OUTLINE_DEFAULT, \
        VEXA_OUT_AT(OUT, color), TK_OPTION_NULL_OK, nullptr), \
    VEXA_OPT(TK_OPTION_CUSTOM, "-outlineoffset", "0,0", \
        VEXA_OUT_AT(OUT, tsoffset), 0, &vexaOffsetCO), \
    VEXA_BITMAP_OPT("-outlinestipple", VEXA_OUT_AT(OUT, stipple))

// The values a GC of the classic items was made from. Configure keeps a GC
// whose values did not change instead of trading it for an identical one:
// Tk_GetGC and Tk_FreeGC hash all of XGCValues and dominated reconfiguring
// many items.
typedef struct VexaGCKey {
    int mask;
    int lineWidth;
    int dashOffset;
    int dashes;
    unsigned long foreground;
    Pixmap stipple;
    int capStyle;
    int joinStyle;
    int arcMode;
    Font font;               // text GCs
} VexaGCKey;

// Makes *gcPtr the GC for (mask, values), none for mask 0, releasing the
// old one only when it really changes; *keyPtr follows the GC.
void VexaReplaceGC(Tk_Window tkwin, GC *gcPtr, VexaGCKey *keyPtr, int mask,
        XGCValues *values);
// Gives up a GC from VexaReplaceGC and sets *gcPtr to none.
void VexaReleaseGC(Display *display, GC *gcPtr);

// -joinstyle and -capstyle: Xlib values in an int, with Tk's names and
// messages (the cap style also takes "notlast").
extern const Tk_ObjCustomOption vexaJoinStyleCO;
// The restore procedure of custom option kinds that keep one int.
void VexaIntOptionRestore(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);
extern const Tk_ObjCustomOption vexaCapStyleCO;

// The outline width that boxes and hit tests use for the item's current
// variant: the active width on the current item when larger, the disabled
// width in the disabled state when set.
double VexaOutlineWidth(VexaCanvas canvas, PathItem *item,
        const ItemOutline *outline);
// The width the outline's GC draws with in the current variant: at least 1,
// the active width on the current item when larger, the disabled width in
// the disabled state when set.
double VexaOutlineGCWidth(VexaCanvas canvas, PathItem *item,
        const ItemOutline *outline);
// Whether the outline of the current variant is dashed.
int VexaOutlineDashed(VexaCanvas canvas, PathItem *item,
        const ItemOutline *outline);

// The fill of the classic polygon and arc items, in its three variants,
// with the GC made from the current one.
typedef struct ItemFill {
    Tk_TSOffset *tsoffset;   // -offset: origin of the fill stipple
    XColor *color;           // null: no fill
    XColor *activeColor;
    XColor *disabledColor;
    Pixmap stipple;          // None: solid
    Pixmap activeStipple;
    Pixmap disabledStipple;
    GC gc;                   // None: nothing to fill
    VexaGCKey key;           // values of gc
} ItemFill;

// Marks the item as one that redraws when it becomes or stops being the
// current item exactly when its outline or fill has an active variant.
void VexaMarkStateDependant(PathItem *item, const ItemOutline *outline,
        const ItemFill *fill);

// Places the origin of a stipple on gc from an offset (none: the canvas's
// origin); an anchored offset centres the bitmap on its anchor.
void VexaPlaceStipple(VexaCanvas canvas, GC gc, const Tk_TSOffset *tsoffset,
        Pixmap stipple);

// The colour and stipple of the fill's current variant.
void VexaChooseFill(VexaCanvas canvas, PathItem *item,
        const ItemFill *fill, XColor **colorPtr, Pixmap *stipplePtr);
// Places the fill stipple's origin before drawing (an anchored -offset
// centres the bitmap on its anchor); returns 1 when a stipple is in use, and
// the caller then calls VexaResetFillGC after drawing.
int VexaChangeFillGC(VexaCanvas canvas, PathItem *item, ItemFill *fill);
void VexaResetFillGC(VexaCanvas canvas, ItemFill *fill);
// Builds the fill GC of the current variant (none without a colour, or
// while the item is hidden the GC stays); lineWidth is the outline's.
void VexaConfigFillGC(VexaCanvas canvas, PathItem *item, ItemFill *fill,
        int extraMask, XGCValues *values);

// Reads coordinates given as words or as one list: checks that their count
// is even and reads them all before anything is stored. *coordsPtr gets
// scratch when it has room for them and extraPoints more points, else a
// block from vxAlloc that the caller owns. codeType names the item in
// error codes ("LINE").
int VexaReadCoords(Tcl_Interp *interp, VexaCanvas canvas, int objc,
        Tcl_Obj *const objv[], int extraPoints, double *scratch,
        int scratchCount, double **coordsPtr, int *countPtr,
        const char *codeType);
// The points of a classic item live in a small space inside its record
// when they fit (no allocation for the usual item), else on the heap.
// Makes *pointsPtr hold the count doubles of coords with room for room
// doubles: coords is scratch (copied), or a vxAlloc block (taken over);
// the old heap block goes.
void VexaSetPoints(double **pointsPtr, double *space, int spaceCount,
        double *coords, int count, int room, double *scratch);
void VexaFreePoints(double **pointsPtr, double *space);
// Reports numbers as a list of doubles in the interpreter's result.
void VexaSetCoordsResult(Tcl_Interp *interp, const double *coords, int count);

// Fills (gc, from 4 points on: 3 distinct vertices and the closing copy)
// and outlines (outlineGC) a polygon of canvas points; either GC may be
// none.
void VexaFillPolygon(VexaCanvas canvas, double *coordPtr, int numPoints,
        Display *display, Drawable drawable, GC gc, GC outlineGC);

// The bytes of a dash pattern, inline or on the heap as Tk stores them.
static inline const char *VexaDashBytes(const Tk_Dash *dash)
{
    int n = dash->number < 0 ? -dash->number : dash->number;
    return n > (int) sizeof(char *) ? dash->pattern.pt : dash->pattern.array;
}

// Ties an anchored stipple offset (n, sw, center, ...) to a box x1 y1 x2 y2
// as it is now; x,y and index offsets are left alone.
void VexaAnchorOffset(Tk_TSOffset *offset, const double *bbox);

// The same for the item's header box as it is so far (its integer
// corners), for offsets of the items whose box follows their points.
void VexaAnchorOffsetToBox(Tk_TSOffset *offset, const PathItem *item);

// Reads "@x,y" (two numbers, nothing after them); false for anything else.
int VexaParseAtPoint(const char *string, double *xPtr, double *yPtr);

VEXA_EXPORT_END

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "tkInt.h"
#include <vector>

// Releases every option value of a record, as Tk_FreeConfigOptions does for
// the table, but only where a value is held: most options of an item hold
// nothing (no active or disabled variants), and handing each of them to Tk
// dominated deleting many items. The options that can hold anything are
// listed once, by kind, when the slots are made.
class VexaOptionSlots {
public:
    explicit VexaOptionSlots(const Tk_OptionSpec *specs);
    void Free(char *recordPtr, Tk_Window tkwin) const;
private:
    std::vector<int> colors_, fonts_, strings_, bitmaps_, customs_, objs_;
    std::vector<const Tk_ObjCustomOption *> customKinds_;
};

#endif

#endif
