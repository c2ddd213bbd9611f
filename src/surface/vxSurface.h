// Offscreen surfaces: the ::vx::surface command.
#ifndef VX_SURFACE_H
#define VX_SURFACE_H

#include <tcl.h>

#ifdef __cplusplus
extern "C" {
#endif

int SurfaceInit(Tcl_Interp *interp);

#ifdef __cplusplus
}
#endif

#endif
