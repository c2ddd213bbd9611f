// What the PostScript text context writes beyond paths and line styles:
// gradients as Level 3 shadings, photos as images, text in a standard
// PostScript font. Each appends to out in the current user space.
#ifndef VX_PS_PAINT_H
#define VX_PS_PAINT_H

#include <tcl.h>
#include <tk.h>
#include "vxPath.h"

#include <string>

struct GradientFill;

// The PostScript font for a font family: sans-serif, serif and monospace
// (and their usual names) map to Helvetica, Times-Roman and Courier.
// Returns null for other families.
const char *VexaPsStandardFont(const char *family);

// A linear or radial gradient over the current clip, as shfill with its
// stops as a stitching function. colorLevel 2 writes RGB, below that grey.
// bbox is the painted shape's box in user space.
void VexaPsShading(Tcl_Obj *out, int colorLevel, bool radial,
        struct GradientFill *fill, PathRect *bbox, TMatrix *m);

// A photo block's pixels drawn into the rectangle (x, y, width, height) of
// user space (y grows downward, as on the canvas); width or height 0 means
// the block's own. Pixels less than half opaque are not painted.
void VexaPsPhoto(Tcl_Obj *out, int colorLevel, const Tk_PhotoImageBlock *blockPtr,
        double x, double y, double width, double height);

// Text as a PostScript string in the ISO Latin-1 encoding that Tk's prolog
// gives fonts (ISOEncode); other characters become "?".
std::string VexaPsString(const char *utf8);

#endif
