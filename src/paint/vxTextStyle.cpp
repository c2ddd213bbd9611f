// Text settings shared by ptext items and surface text: where the ink of an
// anchored line starts, so that both place the same text on the same pixels,
// and the option kinds of the font's weight and slant.
#include <cstring>

#include "vxDraw.h"

namespace {

const int kWeightNormal = 400;
const int kWeightBold = 700;

int FontWeightSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **value,
                  char *recordPtr, int internalOffset, char *oldInternalPtr,
                  int)
{
    const char *s = Tcl_GetString(*value);
    int weight;
    if (std::strcmp(s, "normal") == 0) {
        weight = kWeightNormal;
    } else if (std::strcmp(s, "bold") == 0) {
        weight = kWeightBold;
    } else if (Tcl_GetIntFromObj(nullptr, *value, &weight) != TCL_OK
               || weight < 100 || weight > 900) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad fontweight \"%s\": must be "
                "normal, bold, or a number from 100 to 900", s));
        return TCL_ERROR;
    }
    int *internalPtr = (int *) (recordPtr + internalOffset);
    *(int *) oldInternalPtr = *internalPtr;
    *internalPtr = weight;
    return TCL_OK;
}

Tcl_Obj *FontWeightGet(ClientData, Tk_Window, char *recordPtr, int internalOffset)
{
    int weight = *(int *) (recordPtr + internalOffset);
    if (weight == kWeightNormal || weight == 0) {
        return Tcl_NewStringObj("normal", -1);
    }
    if (weight == kWeightBold) {
        return Tcl_NewStringObj("bold", -1);
    }
    return Tcl_NewIntObj(weight);
}

void FontWeightRestore(ClientData, Tk_Window, char *internalPtr, char *oldInternalPtr)
{
    *(int *) internalPtr = *(int *) oldInternalPtr;
}

} // namespace

extern "C" {

const char *const vexaTextAnchorST[] = {"start", "middle", "end", nullptr};
const char *const vexaFontSlantST[] = {"normal", "italic", "oblique", nullptr};
const Tk_ObjCustomOption vexaFontWeightCO = {
    "fontweight", FontWeightSet, FontWeightGet, FontWeightRestore, nullptr,
    (ClientData) 0};

static VexaTextMeasureProc *textMeasurer = nullptr;

void VexaSetTextMeasurer(VexaTextMeasureProc *proc)
{
    textMeasurer = proc;
}

PathRect VexaTextMeasureBbox(VexaTextStyle *textStylePtr, const char *utf8,
                             void *custom)
{
    if (textMeasurer == nullptr) {
        PathRect none = {0.0, 0.0, 0.0, 0.0};
        return none;
    }
    return textMeasurer(textStylePtr, utf8, custom);
}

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
