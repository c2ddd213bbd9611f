// The package layer's own entry points.
#ifndef VEXA_INIT_H
#define VEXA_INIT_H

#include <tcl.h>
#include <tk.h>

#ifdef __cplusplus
extern "C" {
#endif

// Makes the Tk calls that need no display usable in a process where no Tk
// has been initialised; does nothing once one has. TCL_ERROR with a message
// when Tk's library cannot be opened.
int VexaTkLibraryInit(Tcl_Interp *interp);

#ifdef __cplusplus
}
#endif

#endif
