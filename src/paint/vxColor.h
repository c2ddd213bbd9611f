// Colours of path drawing, with or without Tk: a window gets Tk's colours
// (allocated for its screen, as today); no window, as in an interpreter
// without Tk, gets colours parsed here, as Tk and the X server would give them
// for a 24-bit true-colour screen. Either kind is freed and named through
// the same calls, which tell them apart.
#ifndef VX_COLOR_H
#define VX_COLOR_H

#include <tcl.h>
#include <tk.h>

#ifdef __cplusplus
extern "C" {
#endif

// A colour for tkwin, or for no window when tkwin is null; null with Tk's
// message ("unknown color name \"NAME\"") when the name is not a colour.
XColor *VexaAllocColorFromObj(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *nameObj);
XColor *VexaGetColor(Tcl_Interp *interp, Tk_Window tkwin, const char *name);
// Releases a colour of either kind once.
void VexaFreeColor(XColor *color);
// The name a colour was made with.
const char *VexaNameOfColor(XColor *color);

// Parses NAME without a display into 8-bit channels: "#rgb", "#rrggbb",
// "#rrrgggbbb", "#rrrrggggbbbb" or a colour name of the X11 database (case
// does not matter). Returns 0 when it is none of these.
int VexaParseColor(const char *name, unsigned char rgb[3]);

// The X11 colour database, lower case and sorted (vxColorNames.cpp).
typedef struct VexaNamedColor {
    const char *name;
    unsigned char red, green, blue;
} VexaNamedColor;
extern const VexaNamedColor vexaColorNames[];
extern const int vexaColorNameCount;

#ifdef __cplusplus
}
#endif

#endif
