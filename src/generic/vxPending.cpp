// Weak stand-ins for subsystems that are linked in separately: each is
// replaced by the real definition when that subsystem is built in.
#include "vexaInt.h"

#include <cstring>

#define VX_WEAK __attribute__((weak))

extern "C" {

VX_WEAK int SurfaceInit(Tcl_Interp *) { return TCL_OK; }

static int Missing(Tcl_Interp *interp, const char *what)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s are not supported by this build", what));
    return TCL_ERROR;
}

VX_WEAK int TkCanvPostscriptCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "postscript output");
}
VX_WEAK int CanvasBindCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "bindings");
}
VX_WEAK int CanvasFocusCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "focus commands");
}
VX_WEAK int CanvasSelectCmd(PathCanvasRecord *, Tcl_Interp *interp, int,
        Tcl_Obj *const[])
{
    return Missing(interp, "selection commands");
}
VX_WEAK void CanvasFocusProc(PathCanvasRecord *, int) {}
VX_WEAK void CanvasBindProc(ClientData, XEvent *) {}
VX_WEAK int CanvasFetchSelection(ClientData, int, char *, int) { return -1; }
VX_WEAK void CanvasDoItemEventsForDelete(PathCanvasRecord *, PathItem *) {}

} // extern "C"
