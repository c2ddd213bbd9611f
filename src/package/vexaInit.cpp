// Package entry: the ::vx namespace, its top-level commands and the
// process-wide rendering switches.
#include "vexa.h"
#include "vexaInit.h"
#include "vxHeadless.h"
#include "vxCanvas.h"
#include "vxDraw.h"
#include "vxGradient.h"
#include "vxStyle.h"
#include "vxSurface.h"
#include "vxSwitches.h"
#include "vxWorkers.h"


extern "C" {

// Answers whether the drawing context snaps to pixels; never fails.
static int PixelAlignObjCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[])
{
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(VexaPixelAlign()));
    return TCL_OK;
}

// Stands in for ::vx::canvas in an interpreter without Tk.
static int NoTkCanvasObjCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[])
{
    return VexaNeedsTk(interp, "::vx::canvas", "package require Tk before vexa");
}

// Creates the package in interp; fails only when Tcl or Tk are unusable.
// An interpreter that has not loaded Tk (a plain tclsh) gets everything
// that needs no window: surfaces, gradients, styles and the switches.
int Vexa_Init(Tcl_Interp *interp)
{
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    if (Tcl_PkgRequire(interp, "Tcl", "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    bool withTk = Tcl_PkgPresent(interp, "Tk", nullptr, 0) != nullptr;
    Tcl_ResetResult(interp);
    if (withTk) {
        if (Tk_InitStubs(interp, "8.5", 0) == nullptr) {
            return TCL_ERROR;
        }
        if (Tcl_PkgRequire(interp, "Tk", "8.5", 0) == nullptr) {
            return TCL_ERROR;
        }
    } else {
        if (VexaTkLibraryInit(interp) != TCL_OK) {
            return TCL_ERROR;
        }
        VexaSetHeadless(interp);
    }
    if (Tcl_CreateNamespace(interp, "::vx", nullptr, nullptr) == nullptr) {
        Tcl_ResetResult(interp);
    }
    if (withTk) {
        Tcl_CreateObjCommand(interp, "::vx::canvas", Vexa_CanvasObjCmd,
                (ClientData) Tk_MainWindow(interp), nullptr);
    } else {
        Tcl_CreateObjCommand(interp, "::vx::canvas", NoTkCanvasObjCmd, nullptr,
                nullptr);
    }
    static const struct { const char *name; int *addr; } links[] = {
        {"::vx::antialias", &gAntiAlias},
        {"::vx::premultiplyalpha", &gSurfaceCopyPremultiplyAlpha},
        {"::vx::depixelize", &gDepixelize},
        {"::vx::sharedmemory", &gSharedMemory},
    };
    for (const auto &link : links) {
        if (Tcl_LinkVar(interp, link.name, (char *) link.addr,
                TCL_LINK_BOOLEAN) != TCL_OK) {
            Tcl_ResetResult(interp);
        }
    }
    // Threads a repaint paints with; values below 1 paint serially.
    if (Tcl_LinkVar(interp, "::vx::paintworkers", (char *) &gPaintWorkers,
            TCL_LINK_INT) != TCL_OK) {
        Tcl_ResetResult(interp);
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
