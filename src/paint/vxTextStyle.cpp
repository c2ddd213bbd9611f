// Text settings shared by ptext items and surface text: where the ink of an
// anchored line starts, so that both place the same text on the same pixels.
#include "vxDraw.h"

extern "C" {

const char *const vexaTextAnchorST[] = {"start", "middle", "end", nullptr};

// The ink is measured once; its box (relative to the origin on the
// baseline) is left in *inkPtr.
double VexaTextAnchoredStart(VexaTextStyle *textStylePtr, const char *utf8,
                             void *layout, double x, int anchor,
                             PathRect *inkPtr)
{
    *inkPtr = VexaTextMeasureBbox(textStylePtr, utf8, layout);
    double w = inkPtr->x2 - inkPtr->x1;
    switch (anchor) {
    case VX_TEXT_ANCHOR_MIDDLE:
        return x + w * -0.5;
    case VX_TEXT_ANCHOR_END:
        return x - w;
    default:
        return x;
    }
}

} // extern "C"
