// Outlines of the classic items: the record each of them embeds and the
// procedures that turn it into, and keep consistent, an Xlib GC.
#ifndef VX_OUTLINE_H
#define VX_OUTLINE_H

#include "vxItem.h"
#include "vxSat.h"

#ifdef __cplusplus
extern "C" {
#endif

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
int Vexa_CanvasPsOutline(VexaCanvas canvas, PathItem *item,
        ItemOutline *outline);
int DashConvert(char *lengths, const char *pattern, int n, double width);

// The bytes of a dash pattern, inline or on the heap as Tk stores them.
static inline const char *VexaDashBytes(const Tk_Dash *dash)
{
    int n = dash->number < 0 ? -dash->number : dash->number;
    return n > (int) sizeof(char *) ? dash->pattern.pt : dash->pattern.array;
}

#ifdef __cplusplus
}
#endif

#endif
