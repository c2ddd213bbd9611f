// A surface's write and data subcommands: its picture as a file or as
// bytes, with or without Tk.
#ifndef VX_SURFACE_WRITE_H
#define VX_SURFACE_WRITE_H

#include <tcl.h>
#include "vxDraw.h"

#ifdef __cplusplus
extern "C" {
#endif

// surface write -file name ?-format png|pdf|svg?
int VexaSurfaceWriteCmd(Tcl_Interp *interp, PathContext ctx, int objc,
                        Tcl_Obj *const objv[]);
// surface data ?-format png|pdf|svg?: the encoded bytes as a byte array.
int VexaSurfaceDataCmd(Tcl_Interp *interp, PathContext ctx, int objc,
                       Tcl_Obj *const objv[]);

#ifdef __cplusplus
}
#endif

#endif
