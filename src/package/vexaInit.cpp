// Package entry: the ::vx namespace, its top-level commands and the
// process-wide rendering switches.
#include "vexa.h"
#include "vxCanvas.h"
#include "vxDraw.h"
#include "vxGradient.h"
#include "vxStyle.h"
#include "vxSurface.h"
#include "vxSwitches.h"


extern "C" {

// Answers whether the drawing context snaps to pixels; never fails.
static int PixelAlignObjCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[])
{
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(VexaPixelAlign()));
    return TCL_OK;
}

// Creates the package in interp; fails only when Tcl or Tk are unusable.
int Vexa_Init(Tcl_Interp *interp)
{
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    if (Tcl_PkgRequire(interp, "Tcl", "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    if (Tk_InitStubs(interp, "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    if (Tcl_PkgRequire(interp, "Tk", "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    if (Tcl_CreateNamespace(interp, "::vx", nullptr, nullptr) == nullptr) {
        Tcl_ResetResult(interp);
    }
    Tcl_CreateObjCommand(interp, "::vx::canvas", Vexa_CanvasObjCmd,
            (ClientData) Tk_MainWindow(interp), nullptr);
    static const struct { const char *name; int *addr; } links[] = {
        {"::vx::antialias", &gAntiAlias},
        {"::vx::premultiplyalpha", &gSurfaceCopyPremultiplyAlpha},
        {"::vx::depixelize", &gDepixelize},
    };
    for (const auto &link : links) {
        if (Tcl_LinkVar(interp, link.name, (char *) link.addr,
                TCL_LINK_BOOLEAN) != TCL_OK) {
            Tcl_ResetResult(interp);
        }
    }
    Tcl_CreateObjCommand(interp, "::vx::pixelalign", PixelAlignObjCmd,
            nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::vx::matrix", VexaMatrixObjCmd, nullptr,
            nullptr);
    PathGradientInit(interp);
    SurfaceInit(interp);
    PathStyleInit(interp);
    return Tcl_PkgProvide(interp, "vexa", PACKAGE_VERSION);
}

// Safe interpreters get the same commands.
int Vexa_SafeInit(Tcl_Interp *interp)
{
    return Vexa_Init(interp);
}

// The package refuses to be unloaded.
int Vexa_Unload(Tcl_Interp *, int)
{
    return TCL_ERROR;
}

int Vexa_SafeUnload(Tcl_Interp *, int)
{
    return TCL_ERROR;
}

} // extern "C"
