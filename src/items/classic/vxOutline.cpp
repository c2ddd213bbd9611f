// Outlines of the classic items: initialising and releasing the outline
// record, GC values for the item's current variant, and the temporary GC
// changes (dash lists, stipple origin) made around each draw.
#include "vxOutline.h"
#include "vxPostscript.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

enum Variant { kNormal, kActive, kDisabled };

// The current item shows its active values; a disabled one its disabled.
Variant ChooseVariant(VexaCanvas canvas, PathItem *item)
{
    if (VexaCanvasCurrentItem(canvas) == item) {
        return kActive;
    }
    int state = VexaItemEffectiveState(canvas, item);
    return state == TK_STATE_DISABLED ? kDisabled : kNormal;
}

// The dash, colour and stipple of one variant, falling back to the normal
// values where the variant has none.
struct Chosen {
    Tk_Dash *dash;
    XColor *color;
    Pixmap stipple;
};

inline bool DashSet(const Tk_Dash *dash)
{
    return dash != nullptr && dash->number != 0;
}

Chosen ChooseValues(const ItemOutline *o, Variant v)
{
    Chosen c = {o->dash, o->color, o->stipple};
    if (v == kActive) {
        if (DashSet(o->activeDash)) c.dash = o->activeDash;
        if (o->activeColor != nullptr) c.color = o->activeColor;
        if (o->activeStipple != None) c.stipple = o->activeStipple;
    } else if (v == kDisabled) {
        if (DashSet(o->disabledDash)) c.dash = o->disabledDash;
        if (o->disabledColor != nullptr) c.color = o->disabledColor;
        if (o->disabledStipple != None) c.stipple = o->disabledStipple;
    }
    return c;
}

// Width as the GC is configured: a disabled width replaces the base width.
double ConfigWidth(const ItemOutline *o, Variant v)
{
    double width = o->width < 1.0 ? 1.0 : o->width;
    if (v == kActive) {
        if (o->activeWidth > width) width = o->activeWidth;
    } else if (v == kDisabled && o->disabledWidth > 0.0) {
        width = o->disabledWidth;
    }
    return width;
}

// Width as it is drawn: neither variant draws thinner than the base width.
double DrawWidth(const ItemOutline *o, Variant v)
{
    double width = o->width < 1.0 ? 1.0 : o->width;
    if (v == kActive && o->activeWidth > width) width = o->activeWidth;
    if (v == kDisabled && o->disabledWidth > width) width = o->disabledWidth;
    return width;
}

// A character pattern ("-.") rather than a list of lengths. (A pattern of
// one character stores only that byte; nothing after it may be read.)
inline bool IsCharPattern(const Tk_Dash *dash)
{
    return dash->number < 0;
}

// Tk's canvas does not convert a pattern of one comma: it draws it with the
// comma's own byte (44) as the one dash length, and so do we, for its pixels.
inline bool IsLoneComma(const Tk_Dash *dash)
{
    return dash->number == -1 && VexaDashBytes(dash)[0] == ',';
}

// Dashes that the GC values alone cannot express and that the draw must
// set with XSetDashes (and undo afterwards).
inline bool NeedsDashList(const Tk_Dash *dash)
{
    if (dash == nullptr || IsLoneComma(dash)) return false;
    if (IsCharPattern(dash)) return true;
    const char *p = VexaDashBytes(dash);
    return dash->number > 2 || (dash->number == 2 && p[0] != p[1]);
}

// The single dash length that Vexa_ConfigOutlineGC puts into the GC.
inline char ConfigDashLength(const Tk_Dash *dash, double width)
{
    if (IsLoneComma(dash)) {
        return ',';
    }
    if (dash->number < 0) {
        return VexaClampDashLength(width * 4.0);
    }
    // One length, or two equal ones, is all the GC needs; any other list is
    // set with XSetDashes around each draw.
    const char *p = VexaDashBytes(dash);
    if (dash->number == 1 || (dash->number == 2 && p[0] == p[1])) {
        return p[0];
    }
    return 4;
}

// Classic items share GCs through a small pool of their own: Tk_GetGC and
// Tk_FreeGC hash all of XGCValues on every call, which dominated creating,
// reconfiguring and deleting many items, while a canvas's items mostly use
// a handful of GCs. The pool takes each distinct GC from Tk once and counts
// the items holding it; the last one gives it back to Tk. GCs are per
// display, and displays per thread, so each thread has its own pool. The
// values a VexaGCKey leaves out follow from its mask here (the fill style of
// a stipple, the line style of a dash); a GC with any other mask bit or
// value is not pooled but taken from Tk directly.
struct PooledGC {
    Display *display;
    int screen;
    int depth;
    VexaGCKey key;
    GC gc;
    int refs;
};

struct GCPool {
    static const int kSize = 32;
    PooledGC entries[kSize];
    int count = 0;
    int lastHits[2] = {0, 0};
};

thread_local GCPool gcPool;

VexaGCKey MakeKey(int mask, const XGCValues *v)
{
    VexaGCKey key;
    memset(&key, 0, sizeof(key));
    key.mask = mask;
    key.stipple = None;
    if (mask == 0) {
        return key;
    }
    key.lineWidth = (mask & GCLineWidth) ? v->line_width : 0;
    key.foreground = v->foreground;
    if (mask & GCStipple) key.stipple = v->stipple;
    if (mask & GCDashList) {
        key.dashOffset = v->dash_offset;
        key.dashes = (unsigned char) v->dashes;
    }
    if (mask & GCCapStyle) key.capStyle = v->cap_style;
    if (mask & GCJoinStyle) key.joinStyle = v->join_style;
    if (mask & GCArcMode) key.arcMode = v->arc_mode;
    if (mask & GCFont) key.font = v->font;
    return key;
}

inline bool SameKey(const VexaGCKey &a, const VexaGCKey &b)
{
    return a.mask == b.mask && a.lineWidth == b.lineWidth
            && a.dashOffset == b.dashOffset && a.dashes == b.dashes
            && a.foreground == b.foreground && a.stipple == b.stipple
            && a.capStyle == b.capStyle && a.joinStyle == b.joinStyle
            && a.arcMode == b.arcMode && a.font == b.font;
}

bool Poolable(int mask, const XGCValues *v)
{
    const int known = GCForeground | GCLineWidth | GCStipple | GCFillStyle
            | GCLineStyle | GCDashOffset | GCDashList | GCCapStyle
            | GCJoinStyle | GCArcMode | GCFont;
    return !(mask & ~known)
            && (!(mask & GCFillStyle) || v->fill_style == FillStippled)
            && (!(mask & GCLineStyle) || v->line_style == LineOnOffDash)
            && (mask & GCDashOffset) == ((mask & GCDashList) ? GCDashOffset : 0);
}

// A GC for (mask, values) on tkwin's screen and depth, held once more.
GC GetPooledGC(Tk_Window tkwin, const VexaGCKey &key, int mask,
        XGCValues *values)
{
    if (!Poolable(mask, values)) {
        return Tk_GetGC(tkwin, mask, values);
    }
    Display *display = Tk_Display(tkwin);
    int screen = Tk_ScreenNumber(tkwin), depth = Tk_Depth(tkwin);
    GCPool &pool = gcPool;
    for (int i = 0; i < pool.count; i++) {
        PooledGC &e = pool.entries[i];
        if (SameKey(e.key, key) && e.display == display && e.screen == screen
                && e.depth == depth) {
            e.refs++;
            return e.gc;
        }
    }
    GC gc = Tk_GetGC(tkwin, mask, values);
    if (gc != None && pool.count < GCPool::kSize) {
        pool.entries[pool.count++] = {display, screen, depth, key, gc, 1};
    }
    return gc;
}

// Gives up one hold of a GC from GetPooledGC. Items are mostly deleted in
// runs that share their (one or two) GCs, so the two entries found last are
// tried first.
void ReleasePooledGC(Display *display, GC gc)
{
    GCPool &pool = gcPool;
    int i = -1;
    for (int hit : pool.lastHits) {
        if (hit < pool.count && pool.entries[hit].gc == gc
                && pool.entries[hit].display == display) {
            i = hit;
            break;
        }
    }
    if (i < 0) {
        for (i = 0; i < pool.count; i++) {
            if (pool.entries[i].gc == gc && pool.entries[i].display == display) {
                break;
            }
        }
        if (i == pool.count) {
            Tk_FreeGC(display, gc);   // not pooled
            return;
        }
        pool.lastHits[1] = pool.lastHits[0];
        pool.lastHits[0] = i;
    }
    PooledGC &e = pool.entries[i];
    if (--e.refs == 0) {
        Tk_FreeGC(display, gc);
        e = pool.entries[--pool.count];
    }
}

} // namespace

extern "C" {

// X takes a line width as a 16-bit count; anything else is a BadValue
// that ends the process. Rounds as the GC always has, clamped into range.
int VexaOutlineXWidth(double width)
{
    int w = VexaSatRound(width);
    return w < 0 ? 0 : w > VEXA_X_MAX_LINE_WIDTH ? VEXA_X_MAX_LINE_WIDTH : w;
}

// X refuses a dash length of 0 and keeps only a byte: 1..255 (fractions
// truncated, as Tk's canvas does).
char VexaClampDashLength(double length)
{
    int n = VexaSatInt(length);
    return (char) (unsigned char) (n < 1 ? 1 : n > 255 ? 255 : n);
}

void VexaReplaceGC(Tk_Window tkwin, GC *gcPtr, VexaGCKey *keyPtr, int mask,
        XGCValues *values)
{
    VexaGCKey key = MakeKey(mask, values);
    if (*gcPtr != None && SameKey(key, *keyPtr)) {
        return;
    }
    GC newGC = mask != 0 ? GetPooledGC(tkwin, key, mask, values) : None;
    if (*gcPtr != None) {
        ReleasePooledGC(Tk_Display(tkwin), *gcPtr);
    }
    *gcPtr = newGC;
    *keyPtr = key;
}

void VexaReleaseGC(Display *display, GC *gcPtr)
{
    if (*gcPtr != None) {
        ReleasePooledGC(display, *gcPtr);
        *gcPtr = None;
    }
}

// Leaves the outline with width 1 and no GC, dash, colour or stipple.
void Vexa_CreateOutline(ItemOutline *outline)
{
    memset(outline, 0, sizeof(*outline));
    outline->gc = None;
    outline->width = 1.0;
    outline->stipple = outline->activeStipple = outline->disabledStipple = None;
}

// Releases the GC, colours and stipples exactly once; dashes and the offset
// belong to the option table.
void Vexa_DeleteOutline(Display *display, ItemOutline *outline)
{
    if (outline->gc != None) {
        Tk_FreeGC(display, outline->gc);
        outline->gc = None;
    }
    XColor **colors[3] = {&outline->color, &outline->activeColor,
        &outline->disabledColor};
    for (XColor **c : colors) {
        if (*c != nullptr) {
            Tk_FreeColor(*c);
            *c = nullptr;
        }
    }
    Pixmap *stipples[3] = {&outline->stipple, &outline->activeStipple,
        &outline->disabledStipple};
    for (Pixmap *s : stipples) {
        if (*s != None) {
            Tk_FreeBitmap(display, *s);
            *s = None;
        }
    }
}

// Fills gcValues for the item's current variant; returns the value mask, 0
// when the outline draws nothing.
int Vexa_ConfigOutlineGC(XGCValues *gcValues, VexaCanvas canvas,
        PathItem *item, ItemOutline *outline)
{
    if (outline->width < 0.0) outline->width = 0.0;
    if (outline->activeWidth < 0.0) outline->activeWidth = 0.0;
    if (outline->disabledWidth < 0.0) outline->disabledWidth = 0.0;
    if (item->state == TK_STATE_HIDDEN) {
        return 0;
    }
    Variant v = ChooseVariant(canvas, item);
    double width = ConfigWidth(outline, v);
    Chosen c = ChooseValues(outline, v);
    if (c.color == nullptr) {
        return 0;
    }
    gcValues->line_width = VexaOutlineXWidth(width);
    gcValues->foreground = c.color->pixel;
    int mask = GCForeground | GCLineWidth;
    if (c.stipple != None) {
        gcValues->stipple = c.stipple;
        gcValues->fill_style = FillStippled;
        mask |= GCStipple | GCFillStyle;
    }
    if (c.dash != nullptr) {
        gcValues->line_style = LineOnOffDash;
        gcValues->dash_offset = outline->offset;
        gcValues->dashes = ConfigDashLength(c.dash, width);
        mask |= GCLineStyle | GCDashOffset | GCDashList;
    }
    return mask;
}

// Sets dash lists and the stipple origin just before drawing; returns 1
// when a stipple is in use.
int Vexa_ChangeOutlineGC(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline)
{
    Variant v = ChooseVariant(canvas, item);
    double width = DrawWidth(outline, v);
    Chosen c = ChooseValues(outline, v);
    if (c.color == nullptr || outline->gc == None) {
        return 0;
    }
    Display *display = Vexa_CanvasDisplay(canvas);
    if (NeedsDashList(c.dash)) {
        const char *p = VexaDashBytes(c.dash);
        if (IsCharPattern(c.dash)) {
            int n = -c.dash->number;
            char small[64];
            char *lengths = 2 * n <= (int) sizeof(small) ? small
                    : (char *) ckalloc(2 * n);
            int count = DashConvert(lengths, p, n, width);
            if (count > 0) {
                XSetDashes(display, outline->gc, outline->offset, lengths,
                        count);
            }
            if (lengths != small) ckfree(lengths);
        } else {
            XSetDashes(display, outline->gc, outline->offset, p,
                    c.dash->number);
        }
    }
    if (c.stipple == None) {
        return 0;
    }
    VexaPlaceStipple(canvas, outline->gc, outline->tsoffset, c.stipple);
    return 1;
}

// Undoes Vexa_ChangeOutlineGC, so that the GC, which Tk_GetGC may share
// with other items, again holds exactly its configured values; returns 1
// when a stipple was in use.
int Vexa_ResetOutlineGC(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline)
{
    Variant v = ChooseVariant(canvas, item);
    Chosen c = ChooseValues(outline, v);
    if (c.color == nullptr || outline->gc == None) {
        return 0;
    }
    Display *display = Vexa_CanvasDisplay(canvas);
    if (NeedsDashList(c.dash)) {
        char value = ConfigDashLength(c.dash, ConfigWidth(outline, v));
        XSetDashes(display, outline->gc, outline->offset, &value, 1);
    }
    if (c.stipple != None) {
        XSetTSOrigin(display, outline->gc, 0, 0);
        return 1;
    }
    return 0;
}

// The outline colour of the item's current variant; null: no outline.
XColor *VexaOutlineColor(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline)
{
    return ChooseValues(outline, ChooseVariant(canvas, item)).color;
}

// PostScript's width rule: the base width, not at least 1 as for X.
static double PsWidth(const ItemOutline *outline, Variant v)
{
    double width = outline->width;
    if (v == kActive) {
        if (outline->activeWidth > width) width = outline->activeWidth;
    } else if (v == kDisabled && outline->disabledWidth > 0.0) {
        width = outline->disabledWidth;
    }
    return width;
}

double VexaOutlineGCWidth(VexaCanvas canvas, PathItem *item,
        const ItemOutline *outline)
{
    return ConfigWidth(outline, ChooseVariant(canvas, item));
}

int VexaOutlineDashed(VexaCanvas canvas, PathItem *item,
        const ItemOutline *outline)
{
    return DashSet(ChooseValues(outline, ChooseVariant(canvas, item)).dash);
}

void VexaOutlinePsChoice(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline, double *widthPtr, XColor **colorPtr,
        Pixmap *stipplePtr)
{
    Variant v = ChooseVariant(canvas, item);
    Chosen c = ChooseValues(outline, v);
    *widthPtr = PsWidth(outline, v);
    *colorPtr = c.color;
    *stipplePtr = c.stipple;
}

int VexaPsDot(Tcl_Interp *interp, VexaCanvas canvas, const double *point,
        double width, XColor *color, Pixmap stipple)
{
    VexaPsPrintf(interp, "matrix currentmatrix\n%.15g %.15g translate %.15g "
            "%.15g scale 1 0 moveto 0 0 1 0 360 arc\nsetmatrix\n", point[0],
            Vexa_CanvasPsY(canvas, point[1]), width / 2.0, width / 2.0);
    if (Vexa_CanvasPsColor(interp, canvas, color) != TCL_OK) return TCL_ERROR;
    return VexaPsFillOrStipple(interp, canvas, stipple);
}

int VexaPsFillOrStipple(Tcl_Interp *interp, VexaCanvas canvas,
        Pixmap stipple)
{
    if (stipple != None) {
        VexaPsAppend(interp, "clip ", 5);
        return Vexa_CanvasPsStipple(interp, canvas, stipple);
    }
    VexaPsAppend(interp, "fill\n", 5);
    return TCL_OK;
}

// Appends the outline's PostScript for the current variant: width, dash,
// colour, then a stroke (or a stipple through the stroke's clip).
int Vexa_CanvasPsOutline(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline)
{
    Tcl_Interp *interp = Vexa_CanvasInterp(canvas);
    Variant v = ChooseVariant(canvas, item);
    double width = PsWidth(outline, v);
    Chosen c = ChooseValues(outline, v);
    VexaPsPrintf(interp, "%.15g setlinewidth\n", width);

    if (!DashSet(c.dash)) {
        VexaPsAppend(interp, "[] 0 setdash\n", -1);
    } else {
        const char *p = VexaDashBytes(c.dash);
        std::string text;
        char num[16];
        if (c.dash->number > 0) {
            std::string values;
            for (int i = 0; i < c.dash->number; i++) {
                snprintf(num, sizeof(num), i ? " %d" : "%d",
                        (unsigned char) p[i]);
                values += num;
            }
            text = "[" + values;
            // An odd pattern is written twice, as Tk writes it: the
            // array then has even length on every interpreter.
            if (c.dash->number & 1) text += " " + values;
        } else {
            int n = -c.dash->number;
            std::string lengths(2 * n, '\0');
            int count = DashConvert(&lengths[0], p, n, width);
            for (int i = 0; i < count; i++) {
                snprintf(num, sizeof(num), i ? " %d" : "%d",
                        (unsigned char) lengths[i]);
                text += num;
            }
            if (count > 0) text = "[" + text;
        }
        if (!text.empty()) {
            snprintf(num, sizeof(num), "] %d", outline->offset);
            text += num;
            text += " setdash\n";
            VexaPsAppend(interp, text.data(), (int) text.size());
        }
    }
    if (c.color != nullptr
            && Vexa_CanvasPsColor(interp, canvas, c.color) != TCL_OK) {
        return TCL_ERROR;
    }
    if (c.stipple != None) {
        VexaPsAppend(interp, "StrokeClip ", -1);
        return Vexa_CanvasPsStipple(interp, canvas, c.stipple);
    }
    VexaPsAppend(interp, "stroke\n", -1);
    return TCL_OK;
}

// Converts a character dash pattern into dash and gap lengths scaled by the
// line width; returns the count, 0 for a pattern that starts with a space
// and -1 for a character that is not a dash character. lengths may be null.
int DashConvert(char *lengths, const char *pattern, int n, double width)
{
    if (n < 0) {
        n = (int) strlen(pattern);
    }
    int w = VexaOutlineXWidth(width);
    if (w < 1) w = 1;
    int count = 0;
    for (int i = 0; i < n && pattern[i] != '\0'; i++) {
        int dash;
        switch (pattern[i]) {
        case ' ':
            if (count == 0) {
                return 0;
            }
            if (lengths != nullptr) {
                lengths[count - 1] = VexaClampDashLength(
                        (unsigned char) lengths[count - 1] + (double) w + 1.0);
            }
            continue;
        case '_': dash = 8; break;
        case '-': dash = 6; break;
        case ',': dash = 4; break;
        case '.': dash = 2; break;
        default: return -1;
        }
        if (lengths != nullptr) {
            lengths[count] = VexaClampDashLength((double) dash * w);
            lengths[count + 1] = VexaClampDashLength(4.0 * w);
        }
        count += 2;
    }
    return count;
}

} // extern "C"

// ---------------------------------------------------------------------------
// Fills, option tables and coordinates shared by the classic item types.

extern "C" {

// Boxes and hit tests measure with PostScript's rule.
double VexaOutlineWidth(VexaCanvas canvas, PathItem *item,
        const ItemOutline *outline)
{
    return PsWidth(outline, ChooseVariant(canvas, item));
}

void VexaChooseFill(VexaCanvas canvas, PathItem *item,
        const ItemFill *fill, XColor **colorPtr, Pixmap *stipplePtr)
{
    XColor *color = fill->color;
    Pixmap stipple = fill->stipple;
    if (VexaCanvasCurrentItem(canvas) == item) {
        if (fill->activeColor != nullptr) color = fill->activeColor;
        if (fill->activeStipple != None) stipple = fill->activeStipple;
    } else if (VexaItemEffectiveState(canvas, item) == TK_STATE_DISABLED) {
        if (fill->disabledColor != nullptr) color = fill->disabledColor;
        if (fill->disabledStipple != None) stipple = fill->disabledStipple;
    }
    *colorPtr = color;
    *stipplePtr = stipple;
}

void VexaMarkStateDependant(PathItem *item, const ItemOutline *o,
        const ItemFill *fill)
{
    if (o->activeWidth > o->width || (o->activeDash && o->activeDash->number)
            || o->activeColor != nullptr || o->activeStipple != None
            || fill->activeColor != nullptr || fill->activeStipple != None) {
        item->redraw_flags |= TK_ITEM_STATE_DEPENDANT;
    } else {
        item->redraw_flags &= ~TK_ITEM_STATE_DEPENDANT;
    }
}

void VexaPlaceStipple(VexaCanvas canvas, GC gc, const Tk_TSOffset *tsoffset,
        Pixmap stipple)
{
    Tk_TSOffset offset = {0, 0, 0};
    if (tsoffset != nullptr) {
        offset = *tsoffset;
        if (!(offset.flags & TK_OFFSET_INDEX)
                && (offset.flags & (TK_OFFSET_CENTER | TK_OFFSET_MIDDLE))) {
            int w = 0, h = 0;
            Tk_SizeOfBitmap(Vexa_CanvasDisplay(canvas), stipple, &w, &h);
            if (offset.flags & TK_OFFSET_CENTER) offset.xoffset -= w / 2;
            if (offset.flags & TK_OFFSET_MIDDLE) offset.yoffset -= h / 2;
        }
    }
    Vexa_CanvasSetOffset(canvas, gc, &offset);
}

int VexaChangeFillGC(VexaCanvas canvas, PathItem *item, ItemFill *fill)
{
    XColor *color;
    Pixmap stipple;
    VexaChooseFill(canvas, item, fill, &color, &stipple);
    if (stipple == None || fill->gc == None) {
        return 0;
    }
    VexaPlaceStipple(canvas, fill->gc, fill->tsoffset, stipple);
    return 1;
}

void VexaResetFillGC(VexaCanvas canvas, ItemFill *fill)
{
    if (fill->gc != None) {
        XSetTSOrigin(Vexa_CanvasDisplay(canvas), fill->gc, 0, 0);
    }
}

void VexaConfigFillGC(VexaCanvas canvas, PathItem *item, ItemFill *fill,
        int extraMask, XGCValues *values)
{
    XColor *color;
    Pixmap stipple;
    VexaChooseFill(canvas, item, fill, &color, &stipple);
    int mask = 0;
    if (color != nullptr) {
        values->foreground = color->pixel;
        mask = GCForeground | extraMask;
        if (stipple != None) {
            values->stipple = stipple;
            values->fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
    }
    VexaReplaceGC(Vexa_CanvasTkwin(canvas), &fill->gc, &fill->key, mask,
            values);
}

} // extern "C"

namespace {

int StyleSet(ClientData clientData, Tcl_Interp *interp, Tk_Window,
        Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    const char *name = Tcl_GetString(*value);
    int style;
    if (clientData != nullptr) {
        if (strcmp(name, "notlast") == 0) {
            style = CapNotLast;
        } else if (Tk_GetCapStyle(interp, name, &style) != TCL_OK) {
            return TCL_ERROR;
        }
    } else if (Tk_GetJoinStyle(interp, name, &style) != TCL_OK) {
        return TCL_ERROR;
    }
    int *slot = (int *) (recordPtr + internalOffset);
    *(int *) oldInternalPtr = *slot;
    *slot = style;
    return TCL_OK;
}

Tcl_Obj *StyleGet(ClientData clientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    int style = *(int *) (recordPtr + internalOffset);
    if (clientData != nullptr) {
        return Tcl_NewStringObj(style == CapNotLast ? "notlast"
                : Tk_NameOfCapStyle(style), -1);
    }
    return Tcl_NewStringObj(Tk_NameOfJoinStyle(style), -1);
}

} // namespace

extern "C" {

void VexaIntOptionRestore(ClientData, Tk_Window, char *internalPtr,
        char *oldInternalPtr)
{
    *(int *) internalPtr = *(int *) oldInternalPtr;
}

const Tk_ObjCustomOption vexaJoinStyleCO = {
    "joinstyle", StyleSet, StyleGet, VexaIntOptionRestore, nullptr, nullptr
};
const Tk_ObjCustomOption vexaCapStyleCO = {
    "capstyle", StyleSet, StyleGet, VexaIntOptionRestore, nullptr, (ClientData) 1
};

int VexaReadCoords(Tcl_Interp *interp, VexaCanvas canvas, int objc,
        Tcl_Obj *const objv[], int extraPoints, double *scratch,
        int scratchCount, double **coordsPtr, int *countPtr,
        const char *codeType)
{
    if (objc == 1) {
        if (Tcl_ListObjGetElements(interp, objv[0], &objc,
                    (Tcl_Obj ***) &objv) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (objc & 1) {
        return VexaCoordCountError(interp, codeType, "an even number", objc);
    }
    size_t room = (size_t) objc + 2 * (size_t) extraPoints;
    double *coords = room <= (size_t) scratchCount ? scratch
            : (double *) vxAlloc(room * sizeof(double));
    for (int i = 0; i < objc; i++) {
        if (Vexa_CanvasGetCoordFromObj(interp, canvas, objv[i], &coords[i])
                != TCL_OK) {
            if (coords != scratch) {
                vxFree(coords);
            }
            return TCL_ERROR;
        }
    }
    *coordsPtr = coords;
    *countPtr = objc;
    return TCL_OK;
}

// Ties an anchored stipple offset (n, sw, center, ...) to the box as it is
// now; explicit x,y offsets are left alone.
void VexaAnchorOffset(Tk_TSOffset *offset, const double *bbox)
{
    if (offset == nullptr || (offset->flags & TK_OFFSET_INDEX)) {
        return;
    }
    if (offset->flags & TK_OFFSET_LEFT) {
        offset->xoffset = VexaSatInt(bbox[0] + 0.5);
    } else if (offset->flags & TK_OFFSET_CENTER) {
        offset->xoffset = VexaSatInt((bbox[0] + bbox[2] + 1) * 0.5);
    } else if (offset->flags & TK_OFFSET_RIGHT) {
        offset->xoffset = VexaSatInt(bbox[2] + 0.5);
    }
    if (offset->flags & TK_OFFSET_TOP) {
        offset->yoffset = VexaSatInt(bbox[1] + 0.5);
    } else if (offset->flags & TK_OFFSET_MIDDLE) {
        offset->yoffset = VexaSatInt((bbox[1] + bbox[3] + 1) * 0.5);
    } else if (offset->flags & TK_OFFSET_BOTTOM) {
        offset->yoffset = VexaSatInt(bbox[3] + 0.5);
    }
}

void VexaAnchorOffsetToBox(Tk_TSOffset *offset, const PathItem *item)
{
    int flags = offset->flags;
    if (flags & TK_OFFSET_LEFT) {
        offset->xoffset = item->x1;
    } else if (flags & TK_OFFSET_CENTER) {
        offset->xoffset = (item->x1 + item->x2) / 2;
    } else if (flags & TK_OFFSET_RIGHT) {
        offset->xoffset = item->x2;
    }
    if (flags & TK_OFFSET_TOP) {
        offset->yoffset = item->y1;
    } else if (flags & TK_OFFSET_MIDDLE) {
        offset->yoffset = (item->y1 + item->y2) / 2;
    } else if (flags & TK_OFFSET_BOTTOM) {
        offset->yoffset = item->y2;
    }
}

int VexaParseAtPoint(const char *string, double *xPtr, double *yPtr)
{
    if (string[0] != '@') {
        return 0;
    }
    char *end;
    double x = strtod(string + 1, &end);
    if (end == string + 1 || *end != ',') {
        return 0;
    }
    const char *yStart = end + 1;
    double y = strtod(yStart, &end);
    if (end == yStart || *end != '\0') {
        return 0;
    }
    *xPtr = x;
    *yPtr = y;
    return 1;
}

void VexaSetPoints(double **pointsPtr, double *space, int spaceCount,
        double *coords, int count, int room, double *scratch)
{
    double *old = *pointsPtr;
    double *kept;
    if (room <= spaceCount) {
        if (count > 0) {
            memmove(space, coords, sizeof(double) * (size_t) count);
        }
        if (coords != scratch && coords != space) {
            vxFree(coords);
        }
        kept = space;
    } else if (coords == scratch) {
        kept = (double *) vxAlloc(sizeof(double) * (size_t) room);
        memcpy(kept, coords, sizeof(double) * (size_t) count);
    } else {
        kept = coords;
    }
    if (old != nullptr && old != space && old != kept) {
        vxFree(old);
    }
    *pointsPtr = kept;
}

void VexaFreePoints(double **pointsPtr, double *space)
{
    if (*pointsPtr != space) {
        vxFree(*pointsPtr);
    }
    *pointsPtr = nullptr;
}

void VexaSetCoordsResult(Tcl_Interp *interp, const double *coords, int count)
{
    Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < count; i++) {
        Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewDoubleObj(coords[i]));
    }
    Tcl_SetObjResult(interp, listObj);
}

void VexaFillPolygon(VexaCanvas canvas, double *coordPtr, int numPoints,
        Display *display, Drawable drawable, GC gc, GC outlineGC)
{
    XPoint stackPoints[200];
    XPoint *points = numPoints <= 200 ? stackPoints
            : (XPoint *) vxAlloc(sizeof(XPoint) * (size_t) numPoints);
    for (int i = 0; i < numPoints; i++) {
        Vexa_CanvasDrawableCoords(canvas, coordPtr[2 * i], coordPtr[2 * i + 1],
                &points[i].x, &points[i].y);
    }
    if (gc != None && numPoints > 3) {
        XFillPolygon(display, drawable, gc, points, numPoints, Complex,
                CoordModeOrigin);
    }
    if (outlineGC != None) {
        XDrawLines(display, drawable, outlineGC, points, numPoints,
                CoordModeOrigin);
    }
    if (points != stackPoints) {
        vxFree(points);
    }
}

int VexaOutlineStyle(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline, PathStyle *style, VexaOutlineDash *dashPtr)
{
    style->strokeColor = nullptr;
    style->dash = nullptr;
    if (outline->gc == None) {
        return 0;
    }
    Variant v = ChooseVariant(canvas, item);
    Chosen c = ChooseValues(outline, v);
    if (c.color == nullptr) {
        return 0;
    }
    double width = DrawWidth(outline, v);
    style->strokeColor = c.color;
    style->strokeWidth = VexaOutlineXWidth(width);
    style->capStyle = CapButt;
    style->joinStyle = JoinMiter;
    style->miterLimit = 10.0;
    if (c.dash == nullptr || c.dash->number == 0) {
        return 1;
    }
    // The lengths X is given (see Vexa_ChangeOutlineGC); Cairo, like X,
    // repeats an odd list.
    const char *p = VexaDashBytes(c.dash);
    char lengths[256];
    int count = 0;
    if (IsLoneComma(c.dash)) {
        lengths[0] = ',';
        count = 1;
    } else if (IsCharPattern(c.dash)) {
        int n = -c.dash->number;
        if (2 * n <= (int) sizeof(lengths)) {
            count = DashConvert(lengths, p, n, width);
        }
    } else if (c.dash->number <= (int) sizeof(lengths)) {
        count = c.dash->number;
        std::memcpy(lengths, p, (size_t) count);
    }
    for (int i = 0; i < count; i++) {
        dashPtr->lengths[i] = (float) (unsigned char) lengths[i];
    }
    if (count > 0) {
        dashPtr->dash.count = count;
        dashPtr->dash.values = dashPtr->lengths;
        dashPtr->dash.offset = (float) outline->offset;
        style->dash = &dashPtr->dash;
    }
    return 1;
}

void VexaPaintPoints(PathContext ctx, const double *coordPtr, int numPoints,
        int roundPoints, XColor *fillColor, PathStyle *strokeStyle)
{
    if (numPoints <= 0) {
        return;
    }
    double stackPoints[400];
    double *points = numPoints <= 200 ? stackPoints
            : (double *) vxAlloc(2 * sizeof(double) * (size_t) numPoints);
    for (int i = 0; i < 2 * numPoints; i++) {
        points[i] = roundPoints ? std::round(coordPtr[i]) : coordPtr[i];
    }
    PathStyle style;
    VexaInitStyle(&style);
    PathColor fill = {fillColor, nullptr};
    if (fillColor != nullptr && numPoints > 3) {
        style.fill = &fill;
        style.fillRule = EvenOddRule;
        VexaBeginPath(ctx, &style);
        VexaMoveTo(ctx, points[0], points[1]);
        VexaLinesTo(ctx, points + 2, numPoints - 1);
        VexaClosePath(ctx);
        VexaFill(ctx, &style);
        VexaEndPath(ctx);
    }
    if (strokeStyle != nullptr && strokeStyle->strokeColor != nullptr) {
        VexaBeginPath(ctx, strokeStyle);
        VexaMoveTo(ctx, points[0], points[1]);
        VexaLinesTo(ctx, points + 2, numPoints - 1);
        VexaStroke(ctx, strokeStyle);
        VexaEndPath(ctx);
    }
    if (points != stackPoints) {
        vxFree(points);
    }
}

void VexaPaintDot(PathContext ctx, const double *point, double width,
        XColor *color)
{
    if (color == nullptr) {
        return;
    }
    // XFillArc(x - r, y - r, d + 1, d + 1) with r = d / 2.
    int d = VexaOutlineXWidth(width);
    int r = d > 0 ? d / 2 : 0;
    double s = d > 0 ? d + 1 : 2;
    double x = std::round(point[0]) - r, y = std::round(point[1]) - r;
    PathStyle style;
    VexaInitStyle(&style);
    PathColor fill = {color, nullptr};
    style.fill = &fill;
    VexaBeginPath(ctx, &style);
    VexaOval(ctx, x + s / 2, y + s / 2, s / 2, s / 2);
    VexaFill(ctx, &style);
    VexaEndPath(ctx);
}

int VexaPushBitmapMask(PathContext ctx, Display *display, Pixmap bitmap,
        double x, double y, int repeat, int invert)
{
    int w = 0, h = 0;
    Tk_SizeOfBitmap(display, bitmap, &w, &h);
    if (w <= 0 || h <= 0) {
        return 0;
    }
    XImage *image = XGetImage(display, bitmap, 0, 0, (unsigned) w,
            (unsigned) h, 1, XYPixmap);
    if (image == nullptr) {
        return 0;
    }
    unsigned char *alpha = (unsigned char *) vxAlloc((size_t) w * h);
    for (int row = 0; row < h; row++) {
        for (int col = 0; col < w; col++) {
            bool set = XGetPixel(image, col, row) != 0;
            alpha[(size_t) row * w + col] = (set != (invert != 0)) ? 255 : 0;
        }
    }
    XDestroyImage(image);
    VexaMask mask = {alpha, w, h, w, x, y, repeat};
    VexaPushMask(ctx, &mask);
    vxFree(alpha);
    return 1;
}

int VexaPushStippleMask(PathContext ctx, Display *display, Pixmap stipple,
        const Tk_TSOffset *offset)
{
    double x = 0.0, y = 0.0;
    if (offset != nullptr && !(offset->flags & TK_OFFSET_INDEX)) {
        x = offset->xoffset;
        y = offset->yoffset;
        if (offset->flags & (TK_OFFSET_CENTER | TK_OFFSET_MIDDLE)) {
            int w = 0, h = 0;
            Tk_SizeOfBitmap(display, stipple, &w, &h);
            if (offset->flags & TK_OFFSET_CENTER) x -= w / 2;
            if (offset->flags & TK_OFFSET_MIDDLE) y -= h / 2;
        }
    }
    return VexaPushBitmapMask(ctx, display, stipple, x, y, 1, 0);
}

Pixmap VexaOutlineStipple(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline)
{
    return ChooseValues(outline, ChooseVariant(canvas, item)).stipple;
}

// One channel of an X pixel scaled to 0-255, whatever the visual's layout.
static unsigned char PixelChannel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (!((mask >> shift) & 1)) {
        shift++;
    }
    unsigned long max = mask >> shift;
    return (unsigned char) (((pixel & mask) >> shift) * 255 / max);
}

// The pixels go to the context as a photo block: no photo is made, so no
// script runs (a wrapper or trace of ::image could delete the item being
// drawn, or the canvas, in the middle of an export).
void VexaPaintXImage(PathContext ctx, VexaCanvas, Tk_Window tkwin,
        XImage *onBlack, XImage *onWhite, double x, double y)
{
    int w = onBlack->width, h = onBlack->height;
    if (w <= 0 || h <= 0) {
        return;
    }
    Visual *visual = Tk_Visual(tkwin);
    unsigned char *rgba = (unsigned char *) vxAlloc(4 * (size_t) w * h);
    for (int row = 0; row < h; row++) {
        for (int col = 0; col < w; col++) {
            unsigned long pixel = XGetPixel(onBlack, col, row);
            unsigned char *p = rgba + 4 * ((size_t) row * w + col);
            p[0] = PixelChannel(pixel, visual->red_mask);
            p[1] = PixelChannel(pixel, visual->green_mask);
            p[2] = PixelChannel(pixel, visual->blue_mask);
            p[3] = (onWhite == nullptr
                    || XGetPixel(onWhite, col, row) == pixel) ? 255 : 0;
        }
    }
    Tk_PhotoImageBlock block = {rgba, w, h, 4 * w, 4, {0, 1, 2, 3}};
    VexaImageBlock(ctx, &block, x, y, w, h, 1.0);
    vxFree(rgba);
}

} // extern "C"

VexaOptionSlots::VexaOptionSlots(const Tk_OptionSpec *specs)
{
    for (const Tk_OptionSpec *specPtr = specs; specPtr->type != TK_OPTION_END;
            specPtr++) {
        const Tk_ObjCustomOption *customPtr =
                (const Tk_ObjCustomOption *) specPtr->clientData;
        if (specPtr->objOffset >= 0) {
            objs_.push_back(specPtr->objOffset);
        }
        if (specPtr->internalOffset < 0) {
            continue;
        }
        if (specPtr->type == TK_OPTION_COLOR) {
            colors_.push_back(specPtr->internalOffset);
        } else if (specPtr->type == TK_OPTION_FONT) {
            fonts_.push_back(specPtr->internalOffset);
        } else if (specPtr->type == TK_OPTION_STRING) {
            strings_.push_back(specPtr->internalOffset);
        } else if (specPtr->type == TK_OPTION_BITMAP) {
            bitmaps_.push_back(specPtr->internalOffset);
        } else if (specPtr->type == TK_OPTION_CUSTOM
                && customPtr->freeProc != nullptr) {
            // Every custom kind of the classic items that frees anything
            // keeps a pointer, null when it holds nothing.
            customKinds_.push_back(customPtr);
            customs_.push_back(specPtr->internalOffset);
        }
    }
}

void VexaOptionSlots::Free(char *recordPtr, Tk_Window tkwin) const
{
    for (int offset : colors_) {
        XColor **colorPtrPtr = (XColor **) (recordPtr + offset);
        if (*colorPtrPtr != nullptr) {
            Tk_FreeColor(*colorPtrPtr);
            *colorPtrPtr = nullptr;
        }
    }
    for (int offset : fonts_) {
        Tk_Font *fontPtr = (Tk_Font *) (recordPtr + offset);
        if (*fontPtr != nullptr) {
            Tk_FreeFont(*fontPtr);
            *fontPtr = nullptr;
        }
    }
    for (int offset : strings_) {
        char **stringPtr = (char **) (recordPtr + offset);
        if (*stringPtr != nullptr) {
            ckfree(*stringPtr);
            *stringPtr = nullptr;
        }
    }
    for (int offset : bitmaps_) {
        Pixmap *bitmapPtr = (Pixmap *) (recordPtr + offset);
        if (*bitmapPtr != None) {
            Tk_FreeBitmap(Tk_Display(tkwin), *bitmapPtr);
            *bitmapPtr = None;
        }
    }
    for (size_t i = 0; i < customs_.size(); i++) {
        char *internalPtr = recordPtr + customs_[i];
        if (*(void **) internalPtr != nullptr) {
            const Tk_ObjCustomOption *customPtr = customKinds_[i];
            customPtr->freeProc(customPtr->clientData, tkwin, internalPtr);
        }
    }
    for (int offset : objs_) {
        Tcl_Obj **objPtrPtr = (Tcl_Obj **) (recordPtr + offset);
        if (*objPtrPtr != nullptr) {
            Tcl_DecrRefCount(*objPtrPtr);
            *objPtrPtr = nullptr;
        }
    }
}
