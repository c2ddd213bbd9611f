// The Cairo drawing context record, shared by the path/paint operations
// (vxCairo.cpp) and the Pango text operations (vxText.cpp).
#ifndef VX_CAIRO_INT_H
#define VX_CAIRO_INT_H

#include <cairo.h>
#include "vxDraw.h"
#include "vxStyle.h"

struct VexaCairoContext {
    cairo_t *cr;
    cairo_surface_t *surface;   // window contexts borrow it from the drawable cache
    unsigned char *pixels;      // offscreen memory, owned; null for windows
    int width, height, bytesPerRow;
    int snapMode;               // 0 none, 1 pixel centres, 2 integers
    int saveDepth;              // saves of ours still open on cr
    bool window;                // draws into a Tk drawable
    // Installed by VexaBeginPath; Cairo has one source, so colours are kept
    // here and set just before each painting operation.
    bool hasFill;
    bool hasStroke;
    double fill[4];
    double stroke[4];
    double fillOpacity;
};

// Cairo refuses to work once in an error state; offscreen contexts live
// long, so they get a fresh cairo_t instead of staying dead.
void VexaCairoRecover(VexaCairoContext *ctx);
void VexaCairoSetFillRule(cairo_t *cr, int fillRule);

#endif
