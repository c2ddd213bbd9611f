// Test-only helper (never part of the package): reads back what the X server
// shows in a Tk window, so tests can assert on rendered pixels.
//   vxtest::pixel window x y  -> {r g b} (0-255) of one window pixel
//   vxtest::sync window       -> waits until the server has done all drawing
#include <tcl.h>
#include <tk.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Tk_Window WindowArg(Tcl_Interp *interp, Tcl_Obj *nameObj)
{
    return Tk_NameToWindow(interp, Tcl_GetString(nameObj),
            Tk_MainWindow(interp));
}

// Scales a masked channel to 0-255 whatever the visual's bit layout.
int Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    unsigned long max = mask >> shift;
    return (int) (((pixel & mask) >> shift) * 255 / max);
}

int PixelCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "window x y");
        return TCL_ERROR;
    }
    Tk_Window tkwin = WindowArg(interp, objv[1]);
    int x, y;
    if (tkwin == nullptr || Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK
            || Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    Tk_MakeWindowExist(tkwin);
    if (x < 0 || y < 0 || x >= Tk_Width(tkwin) || y >= Tk_Height(tkwin)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("pixel %d,%d outside %s", x, y,
                Tk_PathName(tkwin)));
        return TCL_ERROR;
    }
    Display *display = Tk_Display(tkwin);
    XSync(display, False);
    XImage *image = XGetImage(display, Tk_WindowId(tkwin), x, y, 1, 1,
            AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("XGetImage failed", -1));
        return TCL_ERROR;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    Visual *visual = Tk_Visual(tkwin);
    Tcl_Obj *rgb[3] = {
        Tcl_NewIntObj(Channel(pixel, visual->red_mask)),
        Tcl_NewIntObj(Channel(pixel, visual->green_mask)),
        Tcl_NewIntObj(Channel(pixel, visual->blue_mask)),
    };
    XDestroyImage(image);
    Tcl_SetObjResult(interp, Tcl_NewListObj(3, rgb));
    return TCL_OK;
}

int SyncCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "window");
        return TCL_ERROR;
    }
    Tk_Window tkwin = WindowArg(interp, objv[1]);
    if (tkwin == nullptr) {
        return TCL_ERROR;
    }
    XSync(Tk_Display(tkwin), False);
    return TCL_OK;
}

} // namespace

extern "C" int Vxtesthelp_Init(Tcl_Interp *interp)
{
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr
            || Tk_InitStubs(interp, "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    Tcl_CreateObjCommand(interp, "vxtest::pixel", PixelCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::sync", SyncCmd, nullptr, nullptr);
    return Tcl_PkgProvide(interp, "vxtesthelp", "1.0");
}
