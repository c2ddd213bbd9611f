// The pixel box and PostScript frame of the classic oval-based items.
#include "vxOvalBox.h"
#include "vxPostscript.h"

#include <cmath>
#include <cstdio>

// X draws an empty rectangle as nothing: the far corner is kept at least a
// pixel beyond the near one.
static VexaPixelBox FromCorners(double x1, double y1, double x2, double y2)
{
    if (x2 <= x1) x2 = x1 + 1;
    if (y2 <= y1) y2 = y1 + 1;
    return VexaPixelBox{x1, y1, x2 - x1, y2 - y1};
}

// Rounded and clamped by the canvas, as every Xlib coordinate is.
VexaPixelBox VexaDrawablePixelBox(VexaCanvas canvas, const double *bbox)
{
    short x1, y1, x2, y2;
    Vexa_CanvasDrawableCoords(canvas, bbox[0], bbox[1], &x1, &y1);
    Vexa_CanvasDrawableCoords(canvas, bbox[2], bbox[3], &x2, &y2);
    return FromCorners(x1, y1, x2, y2);
}

// Rounded as the drawable's coordinates are, without their 16-bit range.
VexaPixelBox VexaCanvasPixelBox(const double *bbox)
{
    return FromCorners(std::round(bbox[0]), std::round(bbox[1]),
            std::round(bbox[2]), std::round(bbox[3]));
}

// The centre and the radii, the vertical one negative: the page's y axis
// points up.
void VexaPsOvalFrame(VexaCanvas canvas, const double *bbox, char *buffer,
        size_t size)
{
    double y1 = Vexa_CanvasPsY(canvas, bbox[1]);
    double y2 = Vexa_CanvasPsY(canvas, bbox[3]);
    snprintf(buffer, size, "matrix currentmatrix\n%.15g %.15g translate "
            "%.15g %.15g scale", (bbox[0] + bbox[2]) / 2, (y1 + y2) / 2,
            (bbox[2] - bbox[0]) / 2, (y1 - y2) / 2);
}
