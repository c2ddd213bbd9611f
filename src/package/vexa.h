// The package's entry points, as Tcl's load command and embedders call them.
#ifndef VEXA_H
#define VEXA_H

#include "vxExport.h"
#include <tcl.h>

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

int Vexa_Init(Tcl_Interp *interp);
int Vexa_SafeInit(Tcl_Interp *interp);
int Vexa_Unload(Tcl_Interp *interp, int flags);
int Vexa_SafeUnload(Tcl_Interp *interp, int flags);

VEXA_EXPORT_END

#ifdef __cplusplus
}
#endif

#endif
