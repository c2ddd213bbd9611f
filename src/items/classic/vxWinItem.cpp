// The classic window item: a Tk window placed over the canvas at an anchor
// point, whose geometry the canvas manages. The window is shown while the
// item is drawn inside the visible area and taken out of view when it is
// hidden, scrolled out of sight or the canvas is unmapped.
#include "vxClassicItem.h"
#include "vxOutline.h"
#include "vxSat.h"
#include "vxPostscript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <X11/Xutil.h>

extern "C" {

typedef struct WindowItem {
    PathItem header;
    double x, y;                  // the anchor point
    Tk_Window tkwin;              // null: no window
    int width, height;            // 0 or less: the window's requested size
    Tk_Anchor anchor;
    VexaCanvas canvas;         // for the geometry-manager procedures
    // Where the next placement puts the window (window coordinates), and
    // whether it shows it at all; placements run when idle (see PlaceWindow).
    int placePending;
    int show;
    int placeX, placeY, placeWidth, placeHeight;
} WindowItem;

#define WI_OFF(field) ((int) offsetof(WindowItem, field))

static const Tk_OptionSpec optionSpecs[] = {
    {TK_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", -1,
        WI_OFF(anchor), 0, nullptr, 0},
    {TK_OPTION_PIXELS, "-height", nullptr, nullptr, "0", -1,
        WI_OFF(height), 0, nullptr, 0},
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "", -1,
        (int) offsetof(PathItem, state), TK_OPTION_NULL_OK,
        vexaClassicStateStrings, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_PIXELS, "-width", nullptr, nullptr, "0", -1,
        WI_OFF(width), 0, nullptr, 0},
    {TK_OPTION_WINDOW, "-window", nullptr, nullptr, nullptr, -1,
        WI_OFF(tkwin), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int CreateWinItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureWinItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int WinItemCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteWinItem(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayWinItem(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double WinItemToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int WinItemToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
static int WinItemToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleWinItem(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateWinItem(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static void ComputeWindowBbox(VexaCanvas canvas, WindowItem *winItemPtr);
static void DrawWinItem(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx);
static void WinItemStructureProc(ClientData clientData, XEvent *eventPtr);
static void WinItemRequestProc(ClientData clientData, Tk_Window tkwin);
static void WinItemLostSlaveProc(ClientData clientData, Tk_Window tkwin);
static void PlaceWindow(ClientData clientData);

static const Tk_GeomMgr canvasGeomType = {
    "canvas", WinItemRequestProc, WinItemLostSlaveProc
};

// alwaysRedraw: the canvas hands the item to its display procedure even
// when it lies outside the repainted area, so that a window scrolled out of
// sight is taken out of view.
PathItemType tkWindowType = {
    "window",                // name
    sizeof(WindowItem),      // itemSize
    CreateWinItem,           // createProc
    optionSpecs,             // optionSpecs
    ConfigureWinItem,        // configProc
    WinItemCoords,           // coordProc
    DeleteWinItem,           // deleteProc
    DisplayWinItem,          // displayProc
    1,                       // alwaysRedraw
    nullptr,                 // bboxProc
    WinItemToPoint,          // pointProc
    WinItemToArea,           // areaProc
    WinItemToPostscript,     // postscriptProc
    ScaleWinItem,            // scaleProc
    TranslateWinItem,        // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    0,                       // typeFlags
    DrawWinItem,             // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

// Takes the window out of view: unmapped when it is the canvas's child, no
// longer kept in place otherwise.
static void RemoveFromView(Tk_Window window, Tk_Window canvasWin)
{
    if (Tk_Parent(window) == canvasWin) {
        Tk_UnmapWindow(window);
    } else {
        Tk_UnmaintainGeometry(window, canvasWin);
    }
}

// Gives up the management of the item's window (which stays alive).
static void ReleaseWindow(WindowItem *winItemPtr, Tk_Window window)
{
    Tk_Window canvasWin = Vexa_CanvasTkwin(winItemPtr->canvas);
    Tk_DeleteEventHandler(window, StructureNotifyMask, WinItemStructureProc,
            (ClientData) winItemPtr);
    Tk_ManageGeometry(window, nullptr, nullptr);
    if (Tk_Parent(window) != canvasWin) {
        Tk_UnmaintainGeometry(window, canvasWin);
    }
    Tk_UnmapWindow(window);
}

// Asks for the window to be shown at (x, y, w, h) or taken out of view.
// Moving, mapping and unmapping a window run its bindings at once, and
// those may delete the item, its window or the canvas: so it happens when
// idle, outside the repaint and the item procedures.
static void RequestPlacement(WindowItem *winItemPtr, int show, int x, int y,
        int w, int h)
{
    winItemPtr->show = show;
    winItemPtr->placeX = x;
    winItemPtr->placeY = y;
    winItemPtr->placeWidth = w;
    winItemPtr->placeHeight = h;
    if (!winItemPtr->placePending) {
        winItemPtr->placePending = 1;
        Tcl_DoWhenIdle(PlaceWindow, (ClientData) winItemPtr);
    }
}

// Whether the item still exists with this window after scripts ran.
static bool StillPlaced(VexaCanvas canvas, int id, WindowItem *winItemPtr,
        Tk_Window window)
{
    return !VexaCanvasDestroyed(canvas)
            && VexaCanvasItemById(canvas, id) == &winItemPtr->header
            && winItemPtr->tkwin == window;
}

// Carries out the last placement asked for.
static void PlaceWindow(ClientData clientData)
{
    WindowItem *winItemPtr = (WindowItem *) clientData;
    winItemPtr->placePending = 0;
    VexaCanvas canvas = winItemPtr->canvas;
    Tk_Window window = winItemPtr->tkwin;
    if (window == nullptr || VexaCanvasDestroyed(canvas)) {
        return;
    }
    Tk_Window canvasWin = Vexa_CanvasTkwin(canvas);
    if (!winItemPtr->show) {
        RemoveFromView(window, canvasWin);
        return;
    }
    int x = winItemPtr->placeX, y = winItemPtr->placeY;
    int w = winItemPtr->placeWidth, h = winItemPtr->placeHeight;
    if (Tk_Parent(window) != canvasWin) {
        Tk_MaintainGeometry(window, canvasWin, x, y, w, h);
        return;
    }
    if (x != Tk_X(window) || y != Tk_Y(window) || w != Tk_Width(window)
            || h != Tk_Height(window)) {
        int id = winItemPtr->header.id;
        Tcl_Preserve((ClientData) canvas);
        Tk_MoveResizeWindow(window, x, y, w, h);
        // <Configure> bindings ran: map only what is still ours.
        bool ok = StillPlaced(canvas, id, winItemPtr, window);
        Tcl_Release((ClientData) canvas);
        if (!ok) {
            return;
        }
    }
    Tk_MapWindow(window);
}

// Creates the item from its point and options; on failure nothing of it
// remains allocated or registered.
static int CreateWinItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    winItemPtr->anchor = TK_ANCHOR_CENTER;
    winItemPtr->canvas = canvas;
    return VexaCreatePointItem(interp, canvas, itemPtr, objc, objv);
}

// A window may go into the item when it is not a top-level, not the canvas,
// and its parent is the canvas or one of its ancestors within the canvas's
// own top-level.
static bool UsableWindow(Tk_Window window, Tk_Window canvasWin)
{
    if (window == canvasWin || Tk_TopWinHierarchy(window)) {
        return false;
    }
    Tk_Window parent = Tk_Parent(window);
    for (Tk_Window ancestor = canvasWin; ancestor != parent;
            ancestor = Tk_Parent(ancestor)) {
        if (ancestor == nullptr || Tk_TopWinHierarchy(ancestor)) {
            return false;
        }
    }
    return true;
}

// Applies options and takes over the new window; a failed call (a bad
// option or a window that cannot be used) changes nothing, and the old
// window stays managed.
static int ConfigureWinItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    Tk_Window canvasWin = Vexa_CanvasTkwin(canvas);
    Tk_Window oldWindow = winItemPtr->tkwin;
    Tk_SavedOptions saved;
    if (Tk_SetOptions(interp, (char *) winItemPtr, itemPtr->optionTable, objc,
                objv, canvasWin, &saved, nullptr) != TCL_OK) {
        Tk_RestoreSavedOptions(&saved);
        return TCL_ERROR;
    }
    Tk_Window window = winItemPtr->tkwin;
    if (window != oldWindow) {
        if (window != nullptr && !UsableWindow(window, canvasWin)) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "can't use %s in a window item of this canvas",
                    Tk_PathName(window)));
            Tcl_SetErrorCode(interp, "TK", "GEOMETRY", "HIERARCHY",
                    (char *) nullptr);
            Tk_RestoreSavedOptions(&saved);
            return TCL_ERROR;
        }
        if (oldWindow != nullptr) {
            ReleaseWindow(winItemPtr, oldWindow);
        }
        if (window != nullptr) {
            Tk_CreateEventHandler(window, StructureNotifyMask,
                    WinItemStructureProc, (ClientData) winItemPtr);
            Tk_ManageGeometry(window, &canvasGeomType,
                    (ClientData) winItemPtr);
        }
    }
    Tk_FreeSavedOptions(&saved);
    if (window != nullptr && itemPtr->state == TK_STATE_HIDDEN) {
        RequestPlacement(winItemPtr, 0, 0, 0, 0, 0);
    }
    ComputeWindowBbox(canvas, winItemPtr);
    return TCL_OK;
}

// Reports or replaces the anchor point; a bad value changes nothing.
static int WinItemCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    if (VexaPointCoords(interp, canvas, &winItemPtr->x, objc, objv, "WINDOW")
            != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc > 0) {
        ComputeWindowBbox(canvas, winItemPtr);
    }
    return TCL_OK;
}

// Gives the window back (unmapped, not destroyed) and frees the options.
static void DeleteWinItem(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    if (winItemPtr->placePending) {
        Tcl_CancelIdleCall(PlaceWindow, (ClientData) winItemPtr);
        winItemPtr->placePending = 0;
    }
    if (winItemPtr->tkwin != nullptr) {
        Tk_Window window = winItemPtr->tkwin;
        winItemPtr->tkwin = nullptr;
        ReleaseWindow(winItemPtr, window);
    }
    if (itemPtr->optionTable != nullptr) {
        Tk_FreeConfigOptions((char *) winItemPtr, itemPtr->optionTable,
                Vexa_CanvasTkwin(canvas));
    }
}

// Shows the window where the item lies when that is in view, and takes it
// out of view otherwise; a null drawable means the canvas is unmapped.
static void DisplayWinItem(VexaCanvas canvas, PathItem *itemPtr,
        Display *, Drawable drawable, int, int, int, int)
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    if (winItemPtr->tkwin == nullptr) {
        return;
    }
    if (drawable == None
            || VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN) {
        RequestPlacement(winItemPtr, 0, 0, 0, 0, 0);
        return;
    }
    short wx, wy;
    Vexa_CanvasWindowCoords(canvas, (double) itemPtr->x1,
            (double) itemPtr->y1, &wx, &wy);
    int w = itemPtr->x2 - itemPtr->x1, h = itemPtr->y2 - itemPtr->y1;
    Tk_Window canvasWin = Vexa_CanvasTkwin(canvas);
    if (wx + w <= 0 || wy + h <= 0 || wx >= Tk_Width(canvasWin)
            || wy >= Tk_Height(canvasWin)) {
        RequestPlacement(winItemPtr, 0, 0, 0, 0, 0);
        return;
    }
    RequestPlacement(winItemPtr, 1, wx, wy, w, h);
}

// Distance to the covered pixels x1 .. x2 - 1 and y1 .. y2 - 1.
static double WinItemToPoint(VexaCanvas, PathItem *itemPtr,
        double *pointPtr)
{
    double px = pointPtr[0], py = pointPtr[1];
    double dx = 0.0, dy = 0.0;
    if (px < itemPtr->x1) {
        dx = itemPtr->x1 - px;
    } else if (px >= itemPtr->x2) {
        dx = px + 1 - itemPtr->x2;
    }
    if (py < itemPtr->y1) {
        dy = itemPtr->y1 - py;
    } else if (py >= itemPtr->y2) {
        dy = py + 1 - itemPtr->y2;
    }
    return hypot(dx, dy);
}

// Overlap of the covered rectangle with an area.
static int WinItemToArea(VexaCanvas, PathItem *itemPtr, double *rectPtr)
{
    return VexaBoxToArea(itemPtr, rectPtr);
}

// Counts the X errors of reading a window's pixels: a window that is
// unmapped or partly off the screen cannot be read (BadMatch), and an
// unhandled X error would end the process.
static int CountXError(ClientData clientData, XErrorEvent *)
{
    (*(int *) clientData)++;
    return 0;
}

// The window's pixels, or null when they cannot be read.
static XImage *ReadWindowPixels(Tk_Window tkwin, int width, int height)
{
    if (Tk_WindowId(tkwin) == None || width <= 0 || height <= 0) {
        return nullptr;
    }
    Display *display = Tk_Display(tkwin);
    int errors = 0;
    Tk_ErrorHandler handler = Tk_CreateErrorHandler(display, -1, -1, -1,
            CountXError, &errors);
    XImage *image = XGetImage(display, Tk_WindowId(tkwin), 0, 0,
            (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    XSync(display, False);
    Tk_DeleteErrorHandler(handler);
    if (errors != 0 && image != nullptr) {
        XDestroyImage(image);
        image = nullptr;
    }
    return image;
}

// Appends the window's own PostScript (its "postscript -prolog 0") over a
// white rectangle; a window without one prints its pixels; one whose
// pixels cannot be read prints only the comment naming it.
static int WinItemToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass)
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    Tk_Window tkwin = winItemPtr->tkwin;
    if (prepass || tkwin == nullptr) {
        return TCL_OK;
    }
    int w = Tk_Width(tkwin), h = Tk_Height(tkwin);
    double px, py;
    VexaPsAnchorCorner(canvas, winItemPtr->x, winItemPtr->y,
            winItemPtr->anchor, w, h, &px, &py);
    VexaPsPrintf(interp, "\n%%%% %s item (%s, %d x %d)\n%.15g %.15g "
            "translate\n", Tk_Class(tkwin), Tk_PathName(tkwin), w, h, px, py);

    // The command is a list, so no path name is ever read as a script.
    Tcl_Obj *saved = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(saved);
    Tcl_ResetResult(interp);
    Tcl_Obj *words[4] = {Tcl_NewStringObj(Tk_PathName(tkwin), -1),
        Tcl_NewStringObj("postscript", -1), Tcl_NewStringObj("-prolog", -1),
        Tcl_NewStringObj("0", -1)};
    Tcl_Obj *cmd = Tcl_NewListObj(4, words);
    Tcl_IncrRefCount(cmd);
    int id = itemPtr->id;
    int code = Tcl_EvalObjEx(interp, cmd, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(cmd);
    Tcl_Obj *own = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(own);
    Tcl_SetObjResult(interp, saved);
    Tcl_DecrRefCount(saved);
    // The command may have deleted the item, its window or the canvas: the
    // canvas's walk reports the first two; a window gone prints nothing.
    if (VexaCanvasDestroyed(canvas) || VexaCanvasItemById(canvas, id) != itemPtr
            || winItemPtr->tkwin != tkwin) {
        Tcl_DecrRefCount(own);
        return TCL_OK;
    }
    if (code == TCL_OK) {
        VexaPsPrintf(interp, "50 dict begin\nsave\ngsave\n0 %d moveto %d 0 "
                "rlineto 0 -%d rlineto -%d 0 rlineto closepath\n"
                "1.000 1.000 1.000 setrgbcolor AdjustColor\nfill\n"
                "grestore\n", h, w, h, w);
        Tcl_AppendObjToObj(VexaPsBuffer(interp), own);
        VexaPsAppend(interp, "\nrestore\nend\n\n\n", -1);
        Tcl_DecrRefCount(own);
        return TCL_OK;
    }
    Tcl_DecrRefCount(own);

    // Too wide an image fails whether or not its pixels can be read.
    Tk_PostscriptInfo state = (Tk_PostscriptInfo) VexaCanvasPsState(canvas);
    ImageColorData cdata;
    int level, bytesPerRow;
    if (VexaPsImageLevel(interp, tkwin, state, w, &cdata, &level,
            &bytesPerRow) != TCL_OK) {
        return TCL_ERROR;
    }
    XImage *image = ReadWindowPixels(tkwin, w, h);
    if (image == nullptr) {
        return TCL_OK;
    }
    code = VexaPostscriptImage(interp, tkwin, state, image, 0, 0, w, h);
    XDestroyImage(image);
    return code;
}

// Moves the anchor point and scales a given size (0 keeps following the
// window's request).
static void ScaleWinItem(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    VexaScalePoint(&winItemPtr->x, originX, originY, scaleX, scaleY);
    if (winItemPtr->width > 0) {
        winItemPtr->width = VexaSatInt(winItemPtr->width * scaleX);
    }
    if (winItemPtr->height > 0) {
        winItemPtr->height = VexaSatInt(winItemPtr->height * scaleY);
    }
    ComputeWindowBbox(canvas, winItemPtr);
}

// Moves the anchor point.
static void TranslateWinItem(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    VexaTranslatePoint(&winItemPtr->x, deltaX, deltaY);
    ComputeWindowBbox(canvas, winItemPtr);
}

// The header box is the window's rectangle at the anchor, from -width and
// -height or else the window's requested size; without a window, or
// hidden, it is one pixel at the point.
static void ComputeWindowBbox(VexaCanvas canvas, WindowItem *winItemPtr)
{
    Tk_Window window = winItemPtr->tkwin;
    if (window == nullptr || VexaItemEffectiveState(canvas,
            &winItemPtr->header) == TK_STATE_HIDDEN) {
        VexaAnchorBox(&winItemPtr->header, winItemPtr->x, winItemPtr->y,
                TK_ANCHOR_NW, 1, 1);
        return;
    }
    int w = winItemPtr->width > 0 ? winItemPtr->width
            : Tk_ReqWidth(window) > 0 ? Tk_ReqWidth(window) : 1;
    int h = winItemPtr->height > 0 ? winItemPtr->height
            : Tk_ReqHeight(window) > 0 ? Tk_ReqHeight(window) : 1;
    // X windows are at most 32767 pixels on a side.
    if (w > 32767) w = 32767;
    if (h > 32767) h = 32767;
    VexaAnchorBox(&winItemPtr->header, winItemPtr->x, winItemPtr->y,
            winItemPtr->anchor, w, h);
}

// The window was destroyed: the item keeps existing without it.
static void WinItemStructureProc(ClientData clientData, XEvent *eventPtr)
{
    WindowItem *winItemPtr = (WindowItem *) clientData;
    if (eventPtr->type == DestroyNotify) {
        winItemPtr->tkwin = nullptr;
    }
}

// The window asked for a new size: the item follows it at once.
static void WinItemRequestProc(ClientData clientData, Tk_Window)
{
    WindowItem *winItemPtr = (WindowItem *) clientData;
    VexaCanvas canvas = winItemPtr->canvas;
    {
        VexaItemEdit edit(canvas, &winItemPtr->header);
        ComputeWindowBbox(canvas, winItemPtr);
    }
    DisplayWinItem(canvas, &winItemPtr->header, nullptr, (Drawable) -1, 0, 0,
            0, 0);
}

// Another geometry manager took the window: the item lets it go.
static void WinItemLostSlaveProc(ClientData clientData, Tk_Window window)
{
    WindowItem *winItemPtr = (WindowItem *) clientData;
    Tk_Window canvasWin = Vexa_CanvasTkwin(winItemPtr->canvas);
    Tk_DeleteEventHandler(window, StructureNotifyMask, WinItemStructureProc,
            (ClientData) winItemPtr);
    if (Tk_Parent(window) != canvasWin) {
        Tk_UnmaintainGeometry(window, canvasWin);
    }
    Tk_UnmapWindow(window);
    winItemPtr->tkwin = nullptr;
}

// Paints the window's pixels where it shows, read as the PostScript writer
// reads them; a window whose pixels cannot be read (unmapped, off the
// screen) is left out.
static void DrawWinItem(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx)
{
    WindowItem *winItemPtr = (WindowItem *) itemPtr;
    Tk_Window tkwin = winItemPtr->tkwin;
    if (tkwin == nullptr || !Tk_IsMapped(tkwin)) {
        return;
    }
    int w = Tk_Width(tkwin), h = Tk_Height(tkwin);
    XImage *image = ReadWindowPixels(tkwin, w, h);
    if (image == nullptr) {
        return;
    }
    VexaPaintXImage(ctx, canvas, tkwin, image, nullptr, itemPtr->x1,
            itemPtr->y1);
    XDestroyImage(image);
}

} // extern "C"
