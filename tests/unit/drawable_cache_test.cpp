// A drawable's Cairo surface belongs to the code that made the drawable:
// contexts on the drawable share it while it lives, and nothing of the
// backend outlives it. Contexts on a drawable without one draw all the same.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>
#include <X11/Xutil.h>

#include "vxDraw.h"
#include "vxPath.h"
#include "vxStyle.h"

extern Tcl_Interp *gTestInterp;

namespace {

// Fills the rectangle (x, 0, 4, 4) red through a fresh context.
void FillRed(Tk_Window tkwin, Drawable d, double x)
{
    XColor *red = Tk_GetColor(gTestInterp, tkwin, "red");
    ASSERT_NE(nullptr, red);
    PathColor fill = {red, nullptr};
    PathStyle style;
    VexaInitStyle(&style);
    style.fill = &fill;
    style.strokeColor = nullptr;
    PathContext ctx = VexaInit(tkwin, d);
    ASSERT_NE(nullptr, ctx);
    VexaBeginPath(ctx, &style);
    VexaRect(ctx, x, 0, 4, 4);
    VexaEndPath(ctx);
    VexaFill(ctx, &style);
    VexaFree(ctx);
    Tk_FreeColor(red);
}

unsigned long PixelAt(Display *display, Drawable d, int x, int y)
{
    XImage *img = XGetImage(display, d, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return p;
}

TEST(DrawableSurface, OwnedByTheDrawablesMaker)
{
    Tk_Window tkwin = gTestInterp ? Tk_MainWindow(gTestInterp) : nullptr;
    if (tkwin == nullptr) {
        GTEST_SKIP() << "needs a display";
    }
    Tk_MakeWindowExist(tkwin);
    Display *display = Tk_Display(tkwin);
    const int before = VexaDrawableSurfaceCount();
    XColor *red = Tk_GetColor(gTestInterp, tkwin, "red");
    ASSERT_NE(nullptr, red);

    // Repaints: each pixmap's surface lives exactly as long as its owner
    // keeps it, and every item drawn meanwhile lands in the pixmap.
    for (int i = 0; i < 20; i++) {
        Pixmap pm = Tk_GetPixmap(display, Tk_WindowId(tkwin), 20 + i, 10,
                                 Tk_Depth(tkwin));
        VexaDrawableSurface *s = VexaDrawableSurfaceNew(tkwin, pm, 20 + i, 10);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(before + 1, VexaDrawableSurfaceCount());
        for (int item = 0; item < 3; item++) {
            FillRed(tkwin, pm, 5.0 * item);
        }
        VexaDrawableSurfaceFree(s);
        EXPECT_EQ(before, VexaDrawableSurfaceCount()) << i;
        for (int item = 0; item < 3; item++) {
            EXPECT_EQ(red->pixel, PixelAt(display, pm, 5 * item + 1, 1)) << i;
        }
        Tk_FreePixmap(display, pm);
    }

    // Without a surface of its owner, a context makes and drops its own.
    Pixmap pm = Tk_GetPixmap(display, Tk_WindowId(tkwin), 8, 8, Tk_Depth(tkwin));
    FillRed(tkwin, pm, 2.0);
    EXPECT_EQ(before, VexaDrawableSurfaceCount());
    EXPECT_EQ(red->pixel, PixelAt(display, pm, 3, 3));
    Tk_FreePixmap(display, pm);
    Tk_FreeColor(red);
}

} // namespace
