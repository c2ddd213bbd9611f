// Test-only helper (never part of the package): reads back what the X server
// shows in a Tk window, so tests can assert on rendered pixels.
//   vxtest::pixel window x y  -> {r g b} (0-255) of one window pixel
//   vxtest::sync window       -> waits until the server has done all drawing
//   vxtest::diff win1 win2 x y w h -> how many pixels of that rectangle
//                                differ between the two windows, and where
//                                the first one is: {count ?x y?}
//   vxtest::region window x y width height
//                             -> {r g b} of each pixel, row by row
//   vxtest::grab window photo -> the window's pixels into the photo
//   vxtest::compare photoA photoB ?tolerance? ?radius? ?dx? ?dy? ?scale?
//       -> the number of pixels of either photo (B shifted by dx, dy) with no
//          pixel of the other within radius whose channels all lie within
//          tolerance; radius absorbs edges that land a pixel apart. With a
//          scale, B has scale x scale pixels for each of A's and is averaged
//          down first (a picture rendered finely, anti-aliased by the box)
//   vxtest::heap              -> bytes of the C heap in use (malloc'd and not
//                                freed), for tests that a cycle frees all
//                                it allocates
//   vxtest::layouts library   -> how many text layouts the package library
//                                (its file, already loaded) has made
#include <tcl.h>
#include <tk.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <vector>

#include <initializer_list>

namespace {

// Adds the vxtest:: Tcl commands, which read pixels back from the X server and measure photos. The
// commands that read a window look up its path name, make sure the window exists, wait for the
// server with XSync, fetch an XImage and release it again. Raw pixels become 0-255 values through
// Channel and the visual's masks, except in the diff, which compares them as they are. The photo
// commands work on Tk photo blocks through Pixels, and a grab links the two halves by turning a
// window into a photo. No state is kept between calls, and failures come back as a Tcl error with
// a message.
Tk_Window WindowArg(Tcl_Interp *interp, Tcl_Obj *nameObj)
{
    return Tk_NameToWindow(interp, Tcl_GetString(nameObj),
            Tk_MainWindow(interp));
}

// Scales a masked channel to 0-255 whatever the visual's bit layout.
int Channel(unsigned long pixel, unsigned long mask)
{
    // Without a set bit in the mask the loop below would never end, so a visual that has no colour
    // masks reads as 0 in all channels.
    if (mask == 0) return 0;
    // The lowest set bit of the mask gives the shift, and the shifted mask is the largest value
    // the channel can hold. A mask of 0xF800 gives shift 11 and max 31, so pixel 0x8000 holds 16
    // and becomes 16 * 255 / 31 = 131, rounded down. A full channel comes out as exactly 255 for
    // any width.
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    unsigned long max = mask >> shift;
    return (int) (((pixel & mask) >> shift) * 255 / max);
}

// Fetches an image of just one pixel. X only hands out the contents of a window that is mapped, so
// a script has to show the window before it asks.
int PixelCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "window x y");
        return TCL_ERROR;
    }
    Tk_Window tkwin = WindowArg(interp, objv[1]);
    int x, y;
    // The null test has to come first, and each of these calls leaves its own message in the
    // interpreter, so none is set here.
    if (tkwin == nullptr || Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK
            || Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    // Tk creates the X window lazily. Until it exists there is no window id to pass to XGetImage.
    Tk_MakeWindowExist(tkwin);
    // Asking X for pixels outside the window is a protocol error, not a null image, so it is
    // caught here as a Tcl error. In a window 20 wide, x may run from 0 to 19.
    if (x < 0 || y < 0 || x >= Tk_Width(tkwin) || y >= Tk_Height(tkwin)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("pixel %d,%d outside %s", x, y,
                Tk_PathName(tkwin)));
        return TCL_ERROR;
    }
    Display *display = Tk_Display(tkwin);
    // Waits until the server has handled the requests sent so far. Redraws that Tk has only
    // scheduled for idle time are not requests yet, so a script has to run update first.
    XSync(display, False);
    XImage *image = XGetImage(display, Tk_WindowId(tkwin), x, y, 1, 1,
            AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("XGetImage failed", -1));
        return TCL_ERROR;
    }
    // Coordinates inside the image start at its own corner, so the one pixel fetched is 0, 0
    // wherever it lies in the window.
    unsigned long pixel = XGetPixel(image, 0, 0);
    Visual *visual = Tk_Visual(tkwin);
    Tcl_Obj *rgb[3] = {
        Tcl_NewIntObj(Channel(pixel, visual->red_mask)),
        Tcl_NewIntObj(Channel(pixel, visual->green_mask)),
        Tcl_NewIntObj(Channel(pixel, visual->blue_mask)),
    };
    // The image and its data belong to the caller of XGetImage. The pixel has been copied out by
    // now.
    XDestroyImage(image);
    Tcl_SetObjResult(interp, Tcl_NewListObj(3, rgb));
    return TCL_OK;
}

// Gives one flat list of width * height triples, not a list of rows. Pixel x, y of the region is
// element y * width + x: in a region 4 wide, pixel 1, 2 is element 9.
int RegionCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 6) {
        Tcl_WrongNumArgs(interp, 1, objv, "window x y width height");
        return TCL_ERROR;
    }
    Tk_Window tkwin = WindowArg(interp, objv[1]);
    int v[4];
    if (tkwin == nullptr) {
        return TCL_ERROR;
    }
    // v takes x, y, width and height in that order.
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetIntFromObj(interp, objv[2 + i], &v[i]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    Tk_MakeWindowExist(tkwin);
    // The region may touch the right and bottom edges but not cross them. In a window 20 wide, x
    // 10 with width 10 passes and x 11 with width 10 fails. Empty regions are refused as well.
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0
            || v[0] + v[2] > Tk_Width(tkwin) || v[1] + v[3] > Tk_Height(tkwin)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("region outside %s",
                Tk_PathName(tkwin)));
        return TCL_ERROR;
    }
    Display *display = Tk_Display(tkwin);
    XSync(display, False);
    XImage *image = XGetImage(display, Tk_WindowId(tkwin), v[0], v[1],
            (unsigned) v[2], (unsigned) v[3], AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("XGetImage failed", -1));
        return TCL_ERROR;
    }
    Visual *visual = Tk_Visual(tkwin);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (int y = 0; y < v[3]; y++) {
        for (int x = 0; x < v[2]; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            Tcl_Obj *rgb[3] = {
                Tcl_NewIntObj(Channel(pixel, visual->red_mask)),
                Tcl_NewIntObj(Channel(pixel, visual->green_mask)),
                Tcl_NewIntObj(Channel(pixel, visual->blue_mask)),
            };
            // The list takes over the new triple, and the result takes over the list below, so no
            // reference counts are handled here.
            Tcl_ListObjAppendElement(interp, list, Tcl_NewListObj(3, rgb));
        }
    }
    XDestroyImage(image);
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// Needs only the window's display connection, so unlike the commands that read pixels it does not
// force the window to exist.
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
    // False keeps the events already queued. True would throw away events that Tk has yet to
    // handle.
    XSync(Tk_Display(tkwin), False);
    return TCL_OK;
}

// Compares raw pixel values without going through Channel, so a difference means a different
// colour only if both windows use the same visual and colormap.
int DiffCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 7) {
        Tcl_WrongNumArgs(interp, 1, objv, "win1 win2 x y width height");
        return TCL_ERROR;
    }
    Tk_Window w1 = WindowArg(interp, objv[1]);
    // The second name is looked up only if the first was found, so the message left behind is
    // about the first bad name.
    Tk_Window w2 = w1 != nullptr ? WindowArg(interp, objv[2]) : nullptr;
    int r[4];
    if (w2 == nullptr) {
        return TCL_ERROR;
    }
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetIntFromObj(interp, objv[3 + i], &r[i]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    Tk_MakeWindowExist(w1);
    Tk_MakeWindowExist(w2);
    // The windows may differ in size, but the rectangle has to fit into both. The error names the
    // first one it does not fit.
    for (Tk_Window w : {w1, w2}) {
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0
                || r[0] + r[2] > Tk_Width(w) || r[1] + r[3] > Tk_Height(w)) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("rectangle outside %s",
                    Tk_PathName(w)));
            return TCL_ERROR;
        }
    }
    // Both images are requested over the first window's connection, so the two windows have to be
    // on the same display.
    Display *display = Tk_Display(w1);
    XSync(display, False);
    XImage *a = XGetImage(display, Tk_WindowId(w1), r[0], r[1], r[2], r[3],
            AllPlanes, ZPixmap);
    XImage *b = XGetImage(display, Tk_WindowId(w2), r[0], r[1], r[2], r[3],
            AllPlanes, ZPixmap);
    // One image may have arrived although the other failed, and it still has to be released.
    if (a == nullptr || b == nullptr) {
        if (a) XDestroyImage(a);
        if (b) XDestroyImage(b);
        Tcl_SetObjResult(interp, Tcl_NewStringObj("XGetImage failed", -1));
        return TCL_ERROR;
    }
    long count = 0;
    int fx = -1, fy = -1;
    for (int y = 0; y < r[3]; y++) {
        for (int x = 0; x < r[2]; x++) {
            if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) {
                // Rows are scanned from the top and each from the left, so the first hit is the
                // topmost difference, leftmost in its row. It is stored in window coordinates:
                // image position 3, 1 in a rectangle at 10, 20 is reported as 13 21.
                if (count++ == 0) {
                    fx = r[0] + x;
                    fy = r[1] + y;
                }
            }
        }
    }
    XDestroyImage(a);
    XDestroyImage(b);
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewLongObj(count));
    // Equal rectangles give a list with the single element 0. The position is added only when
    // there is one.
    if (count > 0) {
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewIntObj(fx));
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewIntObj(fy));
    }
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// Replaces both the size and the contents of an existing photo; it does not create one.
int GrabCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "window photo");
        return TCL_ERROR;
    }
    Tk_Window tkwin = WindowArg(interp, objv[1]);
    if (tkwin == nullptr) return TCL_ERROR;
    // Tk_FindPhoto leaves no message when it finds nothing, so one is set here.
    Tk_PhotoHandle photo = Tk_FindPhoto(interp, Tcl_GetString(objv[2]));
    if (photo == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("no such photo", -1));
        return TCL_ERROR;
    }
    Tk_MakeWindowExist(tkwin);
    int w = Tk_Width(tkwin), h = Tk_Height(tkwin);
    Display *display = Tk_Display(tkwin);
    XSync(display, False);
    XImage *image = XGetImage(display, Tk_WindowId(tkwin), 0, 0, w, h,
            AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("XGetImage failed", -1));
        return TCL_ERROR;
    }
    Visual *visual = Tk_Visual(tkwin);
    // Four bytes for each pixel with no padding between rows, so pixel x, y starts at 4 * (y * w +
    // x) and a row is 4 * w bytes long.
    std::vector<unsigned char> rgba(4 * w * h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char *p = &rgba[4 * (y * w + x)];
            p[0] = (unsigned char) Channel(pixel, visual->red_mask);
            p[1] = (unsigned char) Channel(pixel, visual->green_mask);
            p[2] = (unsigned char) Channel(pixel, visual->blue_mask);
            // Window pixels carry no transparency, so each one is stored as opaque.
            p[3] = 255;
        }
    }
    XDestroyImage(image);
    // The block only points into rgba. Tk copies the pixels out of it, so the vector may go away
    // when the command returns.
    Tk_PhotoImageBlock block = {rgba.data(), w, h, 4 * w, 4, {0, 1, 2, 3}};
    // Putting a block can enlarge a photo but does not shrink it. Without this a photo larger than
    // the window would keep its old right and bottom edges.
    if (Tk_PhotoSetSize(interp, photo, w, h) != TCL_OK) return TCL_ERROR;
    return Tk_PhotoPutBlock(interp, photo, &block, 0, 0, w, h,
            TK_PHOTO_COMPOSITE_SET);
}

// A view of pixel memory that it does not own. It is valid only while the photo, or the buffer set
// in its place, stays unchanged.
struct Pixels {
    Tk_PhotoImageBlock b;
    bool Inside(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < b.width && y < b.height;
    }
    const unsigned char *At(int x, int y) const
    {
        // Rows are pitch bytes apart, which may be more than width * pixelSize. The result points
        // at the whole pixel; the block's offset array tells where each channel lies in it.
        return b.pixelPtr + y * b.pitch + x * b.pixelSize;
    }
};

// Pixels of a with no match in b (offset by dx, dy) within radius.
int Unmatched(const Pixels &a, const Pixels &b, int dx, int dy, int tol,
        int radius)
{
    // Looks in one direction only: what b shows and a lacks is found by a second call with the
    // pictures swapped and the shift negated.
    int count = 0;
    for (int y = 0; y < a.b.height; y++) {
        for (int x = 0; x < a.b.width; x++) {
            const unsigned char *p = a.At(x, y);
            // any records that at least one candidate lay inside b. A pixel that has none is
            // outside the shared part and is not counted as a mismatch.
            bool found = false, any = false;
            // Searches a square of 2 * radius + 1 pixels a side and stops at the first match.
            // Radius 1 tries up to nine pixels, radius 0 just the one.
            for (int j = -radius; j <= radius && !found; j++) {
                for (int i = -radius; i <= radius && !found; i++) {
                    int bx = x + dx + i, by = y + dy + j;
                    if (!b.Inside(bx, by)) continue;
                    any = true;
                    const unsigned char *q = b.At(bx, by);
                    found = true;
                    for (int c = 0; c < 3; c++) {
                        // All three colours have to match in the same pixel, and alpha is ignored.
                        // With tolerance 10, 100 matches 110 but not 111. Each side uses its own
                        // offsets because the photos may order their channels differently.
                        if (std::abs(p[a.b.offset[c]] - q[b.b.offset[c]]) > tol)
                            found = false;
                    }
                }
            }
            if (any && !found) count++;
        }
    }
    return count;
}

int CompareCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc < 3 || objc > 8) {
        Tcl_WrongNumArgs(interp, 1, objv,
                "photoA photoB ?tolerance? ?radius? ?dx? ?dy? ?scale?");
        return TCL_ERROR;
    }
    // The defaults ask for an exact comparison without shift or scaling. The arguments go by
    // position, so giving a scale means giving the four before it too.
    int values[5] = {0, 0, 0, 0, 1};
    for (int i = 3; i < objc; i++) {
        if (Tcl_GetIntFromObj(interp, objv[i], &values[i - 3]) != TCL_OK)
            return TCL_ERROR;
    }
    Pixels a, b;
    Tk_PhotoHandle pa = Tk_FindPhoto(interp, Tcl_GetString(objv[1]));
    Tk_PhotoHandle pb = Tk_FindPhoto(interp, Tcl_GetString(objv[2]));
    if (pa == nullptr || pb == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("no such photo", -1));
        return TCL_ERROR;
    }
    // The blocks point straight into the photos' own memory, so neither photo may be changed until
    // the counting is done.
    Tk_PhotoGetImage(pa, &a.b);
    Tk_PhotoGetImage(pb, &b.b);
    // A's pixel x, y is held against B's pixel x + dx, y + dy. With a scale, the shift counts in
    // pixels of the reduced B.
    int tol = values[0], radius = values[1], dx = values[2], dy = values[3];
    int scale = values[4];
    // Declared outside the branch because b points into it until both passes have run.
    std::vector<unsigned char> reduced;
    if (scale > 1) {
        // Columns and rows that do not fill a whole box are dropped: 101 columns at scale 4 give
        // 25, and the last one is not read.
        int w = b.b.width / scale, h = b.b.height / scale;
        reduced.assign((size_t) 4 * w * h, 255);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                for (int c = 0; c < 3; c++) {
                    int sum = 0;
                    for (int j = 0; j < scale; j++) {
                        for (int i = 0; i < scale; i++) {
                            sum += b.At(x * scale + i, y * scale + j)[b.b.offset[c]];
                        }
                    }
                    // Adding half the divisor rounds to the nearest value. At scale 2, the values
                    // 10, 10, 11 and 11 sum to 42, and (42 + 2) / 4 gives 11.
                    reduced[4 * (y * w + x) + c] =
                            (unsigned char) ((sum + scale * scale / 2) / (scale * scale));
                }
            }
        }
        // Replaced only after the loops, which still read the full-size picture through b.
        b.b = {reduced.data(), w, h, 4 * w, 4, {0, 1, 2, 3}};
    }
    // Both ways: a shape missing from either picture counts. Only the part
    // the two pictures share is compared.
    int n = Unmatched(a, b, dx, dy, tol, radius)
            + Unmatched(b, a, -dx, -dy, tol, radius);
    // A mismatch can count in both passes: at radius 0, two pictures that differ in one pixel give
    // 2.
    Tcl_SetObjResult(interp, Tcl_NewIntObj(n));
    return TCL_OK;
}

// Shrinks src to half its size in dst by averaging blocks of 2 x 2 pixels, alpha included. An odd
// last row or column is dropped.
int HalveCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "src dst");
        return TCL_ERROR;
    }
    Tk_PhotoHandle src = Tk_FindPhoto(interp, Tcl_GetString(objv[1]));
    Tk_PhotoHandle dst = Tk_FindPhoto(interp, Tcl_GetString(objv[2]));
    if (src == nullptr || dst == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("no such photo", -1));
        return TCL_ERROR;
    }
    Pixels in;
    Tk_PhotoGetImage(src, &in.b);
    int w = in.b.width / 2, h = in.b.height / 2;
    // Keeps room for at least one pixel, so that the block has a real address even when a side
    // halves to 0.
    std::vector<unsigned char> rgba(4 * (w > 0 ? w : 1) * (h > 0 ? h : 1));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            for (int c = 0; c < 4; c++) {
                int sum = 0;
                for (int k = 0; k < 4; k++) {
                    // The low bit of k picks the column and the high bit the row, so k from 0 to 3
                    // visits the four pixels of the block.
                    sum += in.At(2 * x + (k & 1), 2 * y + (k >> 1))[in.b.offset[c]];
                }
                rgba[4 * (y * w + x) + c] = (unsigned char) ((sum + 2) / 4);
            }
        }
    }
    Tk_PhotoImageBlock block = {rgba.data(), w, h, 4 * w, 4, {0, 1, 2, 3}};
    // The source has been read completely by now, so src and dst may be the same photo.
    Tk_PhotoBlank(dst);
    if (Tk_PhotoSetSize(interp, dst, w, h) != TCL_OK) return TCL_ERROR;
    return Tk_PhotoPutBlock(interp, dst, &block, 0, 0, w, h,
            TK_PHOTO_COMPOSITE_SET);
}

// The sanitizers keep their own heap; mallinfo2 does not see it. Large
// blocks are mapped on their own (hblkhd), the rest comes from the arena.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void)
        __attribute__((weak));

// The total covers the whole process, so a test should compare two readings and not judge one
// alone.
int HeapCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, nullptr);
        return TCL_ERROR;
    }
    // The weak symbol is null when no sanitizer runtime is present, which makes this a choice at
    // run time. The count is taken before the result object is made.
    size_t bytes = __sanitizer_get_current_allocated_bytes != nullptr
        ? __sanitizer_get_current_allocated_bytes()
        : mallinfo2().uordblks + mallinfo2().hblkhd;
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj((Tcl_WideInt) bytes));
    return TCL_OK;
}

// Asks the loaded package itself: Tcl loads it privately, so only its own
// handle finds the counter.
int LayoutsCmd(ClientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "library");
        return TCL_ERROR;
    }
    // RTLD_NOLOAD gives a handle only if the library is already loaded, and never loads it. A
    // handle still adds a reference, so both ways out below have to close it.
    void *handle = dlopen(Tcl_GetString(objv[1]), RTLD_NOW | RTLD_NOLOAD);
    void *sym = (handle != nullptr) ? dlsym(handle, "VexaTextLayoutsMade")
            : nullptr;
    if (sym == nullptr) {
        if (handle != nullptr) {
            dlclose(handle);
        }
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("no layout counter in \"%s\"",
                Tcl_GetString(objv[1])));
        return TCL_ERROR;
    }
    // The symbol has to be a function that takes nothing and returns a long. Closing afterwards
    // drops only the reference taken above; the package stays loaded.
    long made = ((long (*)(void)) sym)();
    dlclose(handle);
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj((Tcl_WideInt) made));
    return TCL_OK;
}

} // namespace

// Tcl's load command finds this function by its name, which has to match the library's. The stubs
// have to be set up before the other Tcl and Tk calls, Tcl's first.
extern "C" int Vxtesthelp_Init(Tcl_Interp *interp)
{
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr
            || Tk_InitStubs(interp, "8.5", 0) == nullptr) {
        return TCL_ERROR;
    }
    // The commands need no client data and no delete procedure because they hold nothing between
    // calls.
    Tcl_CreateObjCommand(interp, "vxtest::pixel", PixelCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::sync", SyncCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::diff", DiffCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::region", RegionCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::grab", GrabCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::compare", CompareCmd, nullptr,
            nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::halve", HalveCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::heap", HeapCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "vxtest::layouts", LayoutsCmd, nullptr,
            nullptr);
    return Tcl_PkgProvide(interp, "vxtesthelp", "1.0");
}
