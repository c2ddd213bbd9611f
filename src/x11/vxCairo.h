// The Cairo drawing context for code that holds a Cairo surface of its own
// (file export: PDF, SVG, PostScript, PNG). Only the backend folder sees
// Cairo; layers above reach it through functions of theirs declared in
// vxDraw.h.
#ifndef VX_CAIRO_H
#define VX_CAIRO_H

#include <cairo.h>
#include "vxDraw.h"

#ifdef __cplusplus
extern "C" {
#endif

// A context drawing on surface, in the surface's own units. The context
// takes a reference of its own (the caller keeps and destroys its one) and
// flushes the surface when freed with VexaFree; it always anti-aliases.
// Null when Cairo cannot draw on the surface.
PathContext VexaCairoContextNew(cairo_surface_t *surface);

#ifdef __cplusplus
}
#endif

#endif
