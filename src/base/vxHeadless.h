// Interpreters that run the package without Tk (a plain tclsh): surfaces,
// gradients and styles work there with no window; what needs a window or
// a photo says so.
#ifndef VX_HEADLESS_H
#define VX_HEADLESS_H

#include <tcl.h>
#include <tk.h>

#ifdef __cplusplus
extern "C" {
#endif

// Marks interp as one without Tk (the package's initialisation does).
void VexaSetHeadless(Tcl_Interp *interp);
// Whether interp runs the package without Tk.
int VexaIsHeadless(Tcl_Interp *interp);
// The main window, or null without Tk (then the result is left alone).
Tk_Window VexaMainWindow(Tcl_Interp *interp);
// Fails with "WHAT needs Tk, which this interpreter has not loaded: HINT"
// and the error code VEXA NOTK.
int VexaNeedsTk(Tcl_Interp *interp, const char *what, const char *hint);

#ifdef __cplusplus
}
#endif

#endif
