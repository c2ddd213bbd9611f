// The geometry that the classic rectangle, oval and arc items take from
// their rectangle once and hand to each of their renderers: the rectangle
// in whole pixels as X draws it (the window's repaint and the drawing
// context of exports place the same pixels), and the frame that puts
// PostScript's unit circle onto the oval.
#ifndef VX_OVAL_BOX_H
#define VX_OVAL_BOX_H

#include "vxItem.h"

#include <cstddef>

// Corner and size in whole pixels: the corners rounded half away from zero,
// as drawable coordinates are, and at least one pixel wide and high.
struct VexaPixelBox {
    double x, y, w, h;
};

// The rectangle x1 y1 x2 y2 (ordered) in the drawable of the current
// repaint, its corners clamped as X coordinates are.
VexaPixelBox VexaDrawablePixelBox(VexaCanvas canvas, const double *bbox);
// The same rectangle in canvas pixels, where the drawing context draws it.
VexaPixelBox VexaCanvasPixelBox(const double *bbox);

// Writes "matrix currentmatrix\nCX CY translate RX RY scale" for the oval
// of the rectangle on the PostScript page (y up); the caller follows it with
// its path and restores the matrix with setmatrix.
void VexaPsOvalFrame(VexaCanvas canvas, const double *bbox, char *buffer,
        size_t size);

#endif
