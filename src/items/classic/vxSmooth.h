// Smoothing of the classic line and polygon items: the per-interpreter
// registry of methods, the -smooth option kind, the built-in "true" (a
// quadratic B-spline through the midpoints of the edges) and "raw" (the
// vertices read as cubic Bezier control points) methods, and the box
// helper the classic items grow their boxes with.
#ifndef VX_SMOOTH_H
#define VX_SMOOTH_H

#include "vxExport.h"
#include "vxItem.h"

#include <cstddef>

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

// The -smooth option: a pointer to a Tk_SmoothMethod, null for none.
extern const Tk_ObjCustomOption vexaSmoothCO;

extern const Tk_SmoothMethod vexaBezierSmoothMethod;   // "true"
extern const Tk_SmoothMethod vexaRawSmoothMethod;      // "raw"

// Adds a method to the interpreter's registry, replacing one of the same
// name. A replaced method stays valid (items may still use it) until the
// interpreter goes away.
void Vexa_CreateSmoothMethod(Tcl_Interp *interp, const Tk_SmoothMethod *method);

// Screen (xPoints) and/or double (dblPoints) output of the two built-in
// methods; a null pointPtr asks for the most points the call can write.
int VexaMakeBezierCurve(Tk_Canvas canvas, double *pointPtr, int numPoints,
        int numSteps, XPoint xPoints[], double dblPoints[]);
int VexaMakeRawCurve(Tk_Canvas canvas, double *pointPtr, int numPoints,
        int numSteps, XPoint xPoints[], double dblPoints[]);
// Their PostScript paths, appended to the interpreter's result.
void VexaMakeBezierPostscript(Tcl_Interp *interp, Tk_Canvas canvas,
        double *pointPtr, int numPoints, int numSteps);
void VexaMakeRawCurvePostscript(Tcl_Interp *interp, Tk_Canvas canvas,
        double *pointPtr, int numPoints, int numSteps);

// numSteps points of one cubic Bezier segment (the start point excluded,
// the end point last).
void VexaBezierScreenPoints(VexaCanvas canvas, double control[8],
        int numSteps, XPoint *xPointPtr);
void VexaBezierPoints(double control[8], int numSteps, double *coordPtr);

// The number of points a method produces for numPoints vertices, computed
// without overflow; 0 with a message in interp (which may be null) when it
// is more than can be allocated.
size_t VexaSmoothedPointCount(Tcl_Interp *interp, VexaCanvas canvas,
        const Tk_SmoothMethod *method, int numPoints, int numSteps);

// TCL_OK when numPoints vertices smoothed with method (none: always) in
// numSteps steps (as clamped into 1..100) can be drawn; else TCL_ERROR with
// the message of VexaSmoothedPointCount.
int VexaCheckSmoothable(Tcl_Interp *interp, VexaCanvas canvas,
        const Tk_SmoothMethod *method, int numPoints, int numSteps);

// Grows the item's header box to hold the point (rounded half up, then
// truncated toward zero).
void VexaIncludePoint(PathItem *item, double *pointPtr);

VEXA_EXPORT_END

#ifdef __cplusplus
}
#endif

#endif
