// The canvas as the package entry sees it: the ::vx::canvas command and the
// registry that the package's own item types are linked into.
#ifndef VX_CANVAS_H
#define VX_CANVAS_H

#include "vxItem.h"

#ifdef __cplusplus
extern "C" {
#endif

// Links the types, in this order, into an empty registry (once per
// process; later calls do nothing); rootTypePtr is the container type of
// every canvas's root.
void VexaRegisterBuiltinTypes(PathItemType *const types[], int count,
        PathItemType *rootTypePtr);
// What export -format svg writes: the canvas's item tree as an SVG
// document of the region (x y width height in canvas units) at the scale,
// on the background (null: none), appended to out. Installed by the
// package, which knows the path items that write it. It may run scripts
// (photos' data commands) before it walks the tree.
typedef int VexaSvgTreeWriter(Tcl_Interp *interp, VexaCanvas canvas,
        const double region[4], double scale, XColor *background,
        Tcl_DString *out);
void VexaSetSvgTreeWriter(VexaSvgTreeWriter *writer);
int Vexa_CanvasObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);

#ifdef __cplusplus
}
#endif

#endif
