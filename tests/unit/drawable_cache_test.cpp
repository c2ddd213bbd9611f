// Window contexts reuse one Cairo surface per drawable: every surface the
// context opens is either still cached (a handful at most) or released.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <vector>

#include "vxDraw.h"
#include "vxPath.h"

extern Tcl_Interp *gTestInterp;

namespace {

TEST(DrawableCache, SurfacesGoWithTheirDrawables)
{
    Tk_Window tkwin = gTestInterp ? Tk_MainWindow(gTestInterp) : nullptr;
    if (tkwin == nullptr) {
        GTEST_SKIP() << "needs a display";
    }
    Tk_MakeWindowExist(tkwin);
    Display *display = Tk_Display(tkwin);
    const int before = VexaCachedDrawableSurfaces();

    // Many repaints, each with its own pixmap released afterwards.
    for (int i = 0; i < 50; i++) {
        Pixmap pm = Tk_GetPixmap(display, Tk_WindowId(tkwin), 20 + i, 10,
                                 Tk_Depth(tkwin));
        for (int item = 0; item < 3; item++) {
            PathContext ctx = VexaInit(tkwin, pm);
            ASSERT_NE(nullptr, ctx);
            VexaFree(ctx);
        }
        EXPECT_EQ(before + 1, VexaCachedDrawableSurfaces()) << i;
        VexaDrawableRelease(pm);
        Tk_FreePixmap(display, pm);
        EXPECT_EQ(before, VexaCachedDrawableSurfaces()) << i;
    }

    // Drawables never released are evicted: the cache stays small.
    std::vector<Pixmap> kept;
    for (int i = 0; i < 10; i++) {
        kept.push_back(Tk_GetPixmap(display, Tk_WindowId(tkwin), 8, 8,
                                    Tk_Depth(tkwin)));
        VexaFree(VexaInit(tkwin, kept.back()));
    }
    EXPECT_LE(VexaCachedDrawableSurfaces(), 4);
    for (Pixmap pm : kept) {
        VexaDrawableRelease(pm);
        Tk_FreePixmap(display, pm);
    }
    EXPECT_EQ(before, VexaCachedDrawableSurfaces());
}

} // namespace
