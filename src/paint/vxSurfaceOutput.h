// Surfaces saved without Tk: their picture encoded by the drawing backend.
#ifndef VX_SURFACE_OUTPUT_H
#define VX_SURFACE_OUTPUT_H

#include <tcl.h>
#include "vxDraw.h"

#ifdef __cplusplus
extern "C" {
#endif

// What a surface context holds, encoded as VEXA_EXPORT_PNG (its pixels),
// VEXA_EXPORT_PDF (one page of its size, one point a pixel, replaying as
// vectors what was drawn since the surface was made or last erased whole,
// or its pixels when that was more than the recording keeps)
// or VEXA_EXPORT_SVG (its pixels as an image, one unit a pixel): a new
// byte-array object, or null with a message in interp.
Tcl_Obj *VexaSurfaceEncode(Tcl_Interp *interp, PathContext ctx, int format);

// Counts one drawing command on a surface context; past 5,000 since the
// last whole erase the surface stops recording its drawing for PDF.
void VexaSurfaceCountDrawing(PathContext ctx);

// A PNG file of width x height straight-alpha RGBA pixels, rows pitch
// bytes apart: a new byte-array object, or null with a message in interp.
Tcl_Obj *VexaEncodePng(Tcl_Interp *interp, const unsigned char *rgba, int width,
                       int height, int pitch);

// The format a file name's extension names (.png, .pdf, .svg, .ps, .eps;
// any case), or -1.
int VexaExportFormatOfFileName(const char *name);

#ifdef __cplusplus
}
#endif

#endif
