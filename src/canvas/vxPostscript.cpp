// The postscript subcommand. PostScript output of the classic items is not
// built yet; the subcommand says so rather than writing a partial document.
#include "vexaInt.h"

extern "C" int TkCanvPostscriptCmd(PathCanvasRecord *, Tcl_Interp *interp,
        int, Tcl_Obj *const[])
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(
            "postscript output is not supported by this build", -1));
    return TCL_ERROR;
}
