// The canvas as the package entry sees it: the ::vx::canvas command and the
// item-type registry it links once per process.
#ifndef VX_CANVAS_H
#define VX_CANVAS_H

#include <tcl.h>

#ifdef __cplusplus
extern "C" {
#endif

void InitCanvas(void);
int Vexa_CanvasObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);

#ifdef __cplusplus
}
#endif

#endif
