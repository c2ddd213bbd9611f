// A surface's import subcommand (vxSurfaceImport.cpp).
#ifndef VX_SURFACE_IMPORT_H
#define VX_SURFACE_IMPORT_H

#include <tcl.h>

#include <functional>

#include "vxDraw.h"

// Draws one shape from the words of "create" (type, coordinates, options).
typedef std::function<int(int objc, Tcl_Obj *const objv[])>
        VexaSurfaceDrawProc;

// surfaceName import ?option value ...?: the document drawn on ctx through
// draw; objv is the whole command.
int VexaSurfaceImport(Tcl_Interp *interp, PathContext ctx, int objc,
        Tcl_Obj *const objv[], const VexaSurfaceDrawProc &draw);

#endif
