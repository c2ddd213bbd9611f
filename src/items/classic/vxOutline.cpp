// Outlines of the classic items: initialising and releasing the outline
// record, GC values for the item's current variant, and the temporary GC
// changes (dash lists, stipple origin) made around each draw.
#include "vxOutline.h"
#include "vxPostscript.h"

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

// Dashes that the GC values alone cannot express and that the draw must
// set with XSetDashes (and undo afterwards).
inline bool NeedsDashList(const Tk_Dash *dash)
{
    if (dash == nullptr) return false;
    if (IsCharPattern(dash)) return true;
    const char *p = VexaDashBytes(dash);
    return dash->number > 2 || (dash->number == 2 && p[0] != p[1]);
}

// The single dash length that Vexa_ConfigOutlineGC puts into the GC.
inline char ConfigDashLength(const Tk_Dash *dash, double width)
{
    if (dash->number < 0) {
        return VexaClampDashLength(width * 4.0);
    }
    return dash->number >= 2 ? 4 : VexaDashBytes(dash)[0];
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
    Tk_TSOffset *tsoffset = outline->tsoffset;
    if (tsoffset != nullptr && !(tsoffset->flags & TK_OFFSET_INDEX)
            && (tsoffset->flags & (TK_OFFSET_CENTER | TK_OFFSET_MIDDLE))) {
        int w = 0, h = 0;
        Tk_SizeOfBitmap(display, c.stipple, &w, &h);
        Tk_TSOffset saved = *tsoffset;
        if (tsoffset->flags & TK_OFFSET_CENTER) tsoffset->xoffset -= w / 2;
        if (tsoffset->flags & TK_OFFSET_MIDDLE) tsoffset->yoffset -= h / 2;
        Vexa_CanvasSetOffset(canvas, outline->gc, tsoffset);
        *tsoffset = saved;
    } else {
        Vexa_CanvasSetOffset(canvas, outline->gc, tsoffset);
    }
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

// Appends the outline's PostScript for the current variant: width, dash,
// colour, then a stroke (or a stipple through the stroke's clip).
int Vexa_CanvasPsOutline(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline)
{
    Tcl_Interp *interp = Vexa_CanvasInterp(canvas);
    Variant v = ChooseVariant(canvas, item);
    double width = outline->width;
    if (v == kActive) {
        if (outline->activeWidth > width) width = outline->activeWidth;
    } else if (v == kDisabled && outline->disabledWidth > 0.0) {
        width = outline->disabledWidth;
    }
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
