// Canvas PostScript pieces below the subcommand: page distances, pixel
// colours of any visual, the pixel-image writer, and the state record as
// Tk's own PostScript services read it.
#include <gtest/gtest.h>
#include <X11/Xutil.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vxPostscript.h"

// Checks the PostScript helpers by comparing parsed numbers, colour fractions and the exact text
// left in the interpreter result. The first two tests need no window; the others share a fixture
// whose zeroed state record, cast to Tk_PostscriptInfo, is handed both to Tk's own functions and
// to VexaPostscriptImage. Output and error messages arrive through the same interpreter result, so
// it is reset between calls to keep an earlier text from being mistaken for a later one. The
// colour level and prepass flag in the record choose what the next call writes.
extern Tcl_Interp *gTestInterp;

namespace {

TEST(PostscriptPoints, UnitsAndErrors)
{
    struct Case { const char *text; double points; };
    // Units come down to 72 points per inch: 2.54c and 25.4m are each one inch, and a bare number
    // counts as points. Spaces around the number or before the unit are accepted, as are a minus
    // sign and an exponent.
    const Case good[] = {
        {"72", 72}, {"1i", 72}, {"3 i", 216}, {"2.54c", 72}, {"25.4m", 72},
        {"10p", 10}, {" 5p ", 5}, {"-1i", -72}, {"1e1", 10},
    };
    for (const Case &c : good) {
        double d = 0;
        ASSERT_EQ(GetPostscriptPoints(gTestInterp, c.text, &d), TCL_OK) << c.text;
        EXPECT_NEAR(d, c.points, 1e-9) << c.text;
    }
    for (const char *bad : {"", "x", "1x", "1ii", "1 p q", "i"}) {
        // 42 is a marker: a rejected string must leave the caller's output untouched as well as
        // set the message.
        double d = 42;
        Tcl_ResetResult(gTestInterp);
        EXPECT_EQ(GetPostscriptPoints(gTestInterp, bad, &d), TCL_ERROR) << bad;
        EXPECT_EQ(std::string(Tcl_GetStringResult(gTestInterp)),
                std::string("bad distance \"") + bad + "\"");
        EXPECT_EQ(d, 42);
    }
    Tcl_ResetResult(gTestInterp);
}

// Components are in 0..1 for channels of any width, not only 8 bits.
TEST(PostscriptImageColor, ChannelsOfEveryWidth)
{
    struct Case {
        unsigned long r, g, b, pixel;
        double red, green, blue;
    };
    // With 16 bits, 0x8410 gives red 0x8000 >> 11 = 16 of 31, green 0x0400 >> 5 = 32 of 63 and
    // blue 16 of 31, so the divisor has to come from the mask.
    const Case cases[] = {
        {0xFF0000, 0x00FF00, 0x0000FF, 0xFF8000, 1.0, 128 / 255.0, 0.0},
        {0xF800, 0x07E0, 0x001F, 0xFFFF, 1.0, 1.0, 1.0},                 // 16 bits
        {0xF800, 0x07E0, 0x001F, 0x8410, 16 / 31.0, 32 / 63.0, 16 / 31.0},
        {0x3FF00000, 0x000FFC00, 0x000003FF, 0x3FFFFFFF, 1.0, 1.0, 1.0}, // 30 bits
        {0x3FF00000, 0x000FFC00, 0x000003FF, 0x20000000, 512 / 1023.0, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        ImageColorData d{};
        d.color = 1;
        d.redMask = c.r;
        d.greenMask = c.g;
        d.blueMask = c.b;
        // Trailing zeros of the mask give the shift, 20 for 0x3FF00000; the builtin is undefined
        // for a zero mask.
        d.redShift = __builtin_ctzl(c.r);
        d.greenShift = __builtin_ctzl(c.g);
        d.blueShift = __builtin_ctzl(c.b);
        double red, green, blue;
        TkImageGetColor(&d, c.pixel, &red, &green, &blue);
        EXPECT_NEAR(red, c.red, 1e-12) << std::hex << c.pixel;
        EXPECT_NEAR(green, c.green, 1e-12) << std::hex << c.pixel;
        EXPECT_NEAR(blue, c.blue, 1e-12) << std::hex << c.pixel;
    }
}

struct PsFixture : ::testing::Test {
    Tk_Window tkwin = nullptr;
    PostscriptState ps;
    void SetUp() override
    {
        tkwin = Tk_MainWindow(gTestInterp);
        if (tkwin == nullptr) GTEST_SKIP() << "no display";
        memset(&ps, 0, sizeof(ps));
        ps.colorLevel = 2;
        ps.y2 = 300;
        ps.tkwin = tkwin;
        Tcl_InitHashTable(&ps.fontTable, TCL_STRING_KEYS);
        Tcl_ResetResult(gTestInterp);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, where the table was not initialised; the null
        // window marks that case.
        if (tkwin != nullptr) Tcl_DeleteHashTable(&ps.fontTable);
        Tcl_ResetResult(gTestInterp);
    }
    std::string Result() { return Tcl_GetStringResult(gTestInterp); }
};

// Tk's services read the record field by field, the window at its end
// included: a pixel-sized font is converted to points through it.
TEST_F(PsFixture, TkServicesReadTheRecord)
{
    Tk_PostscriptInfo info = (Tk_PostscriptInfo) &ps;
    // Y is flipped against y2: 300 - 100 = 200.
    EXPECT_EQ(Tk_PostscriptY(100.0, info), 200.0);

    // A negative size means pixels, so the point size depends on the screen. The prepass call
    // enters the font in fontTable; the second call, with prepass off, writes the findfont text.
    Tk_Font font = Tk_GetFont(gTestInterp, tkwin, "Helvetica -20");
    ASSERT_NE(font, nullptr);
    ps.prepass = 1;
    EXPECT_EQ(Tk_PostscriptFont(gTestInterp, info, font), TCL_OK);
    EXPECT_EQ(ps.fontTable.numEntries, 1);
    ps.prepass = 0;
    Tcl_ResetResult(gTestInterp);
    EXPECT_EQ(Tk_PostscriptFont(gTestInterp, info, font), TCL_OK);
    Screen *screen = Tk_Screen(tkwin);
    // For a screen 1000 pixels and 254 mm wide this is 20 * 72 / 25.4 * 254 / 1000 = 14.4, rounded
    // to 14.
    int points = (int) (20 * 72 / 25.4 * WidthMMOfScreen(screen)
            / WidthOfScreen(screen) + 0.5);
    std::string want = " findfont " + std::to_string(points) + " scalefont";
    EXPECT_NE(Result().find(want), std::string::npos) << Result();
    Tk_FreeFont(font);

    Tcl_ResetResult(gTestInterp);
    XColor color{};
    color.red = 0xFFFF;
    color.blue = 0x8080;
    EXPECT_EQ(Tk_PostscriptColor(gTestInterp, info, &color), TCL_OK);
    EXPECT_EQ(Result(), "1.000 0.000 0.502 setrgbcolor AdjustColor\n");
}

// The pixel buffer must come from the C heap because XDestroyImage frees it along with the image.
// Four bytes per pixel cover depths up to 32, and the zeroed memory reads as pixel value 0.
XImage *MakeImage(Tk_Window tkwin, int w, int h)
{
    Visual *visual = Tk_Visual(tkwin);
    int depth = Tk_Depth(tkwin);
    char *data = (char *) calloc(4 * w * h, 1);
    XImage *image = XCreateImage(Tk_Display(tkwin), visual, depth, ZPixmap, 0,
            data, w, h, 32, 0);
    return image;
}

// Scales each 0..255 component to the width of its mask, so 255 fills the channel and 128 in a
// 5-bit one becomes 128 * 31 / 255 = 15. The masks must be non-zero, hence the TrueColor check
// before it is used.
unsigned long Rgb(Visual *v, unsigned r, unsigned g, unsigned b)
{
    auto put = [](unsigned value, unsigned long mask) {
        int shift = __builtin_ctzl(mask);
        unsigned long full = mask >> shift;
        return ((unsigned long) (value * full / 255) << shift) & mask;
    };
    return put(r, v->red_mask) | put(g, v->green_mask) | put(b, v->blue_mask);
}

TEST_F(PsFixture, PixelImagesInEachColourLevel)
{
    Visual *visual = Tk_Visual(tkwin);
    if (visual->c_class != TrueColor) GTEST_SKIP() << "needs TrueColor";
    XImage *image = MakeImage(tkwin, 3, 2);
    // Row 0: red, white, black; row 1: blue, grey, white.
    XPutPixel(image, 0, 0, Rgb(visual, 255, 0, 0));
    XPutPixel(image, 1, 0, Rgb(visual, 255, 255, 255));
    XPutPixel(image, 2, 0, Rgb(visual, 0, 0, 0));
    XPutPixel(image, 0, 1, Rgb(visual, 0, 0, 255));
    XPutPixel(image, 1, 1, Rgb(visual, 255, 255, 255));
    XPutPixel(image, 2, 1, Rgb(visual, 255, 255, 255));
    Tk_PostscriptInfo info = (Tk_PostscriptInfo) &ps;

    // Bands run from the bottom up: the last row is written first.
    ps.colorLevel = 2;
    ASSERT_EQ(VexaPostscriptImage(gTestInterp, tkwin, info, image, 0, 0, 3, 2),
            TCL_OK);
    // Six hex digits per pixel: blue, white, white from the bottom row, then red, white, black.
    // The closing translate moves the origin up past the two rows just drawn.
    EXPECT_EQ(Result(), "3 2 8 matrix {\n<0000FFFFFFFFFFFFFFFF0000FFFFFF000000>\n"
            "} false 3 colorimage\n0 2 translate\n");
    Tcl_ResetResult(gTestInterp);
    ps.colorLevel = 1;
    ASSERT_EQ(VexaPostscriptImage(gTestInterp, tkwin, info, image, 0, 0, 3, 2),
            TCL_OK);
    // One luminance byte per pixel: blue gives 0x1C (28, about 0.11 * 255) and red 0x4D (77, about
    // 0.30 * 255).
    EXPECT_EQ(Result(), "3 2 8 matrix {\n<1CFFFF4DFF00>\n} image\n0 2 translate\n");
    Tcl_ResetResult(gTestInterp);
    ps.colorLevel = 0;
    ASSERT_EQ(VexaPostscriptImage(gTestInterp, tkwin, info, image, 0, 0, 3, 2),
            TCL_OK);
    // 0 1 1 -> 0x60, 0 1 0 -> 0x40: each row starts a fresh byte.
    EXPECT_EQ(Result(), "3 2 1 matrix {\n<6040>\n} image\n0 2 translate\n");

    Tcl_ResetResult(gTestInterp);
    ps.prepass = 1;
    EXPECT_EQ(VexaPostscriptImage(gTestInterp, tkwin, info, image, 0, 0, 3, 2),
            TCL_OK);
    EXPECT_EQ(Result(), "");
    XDestroyImage(image);
}

TEST_F(PsFixture, PixelImagesInBandsAndTooWide)
{
    Visual *visual = Tk_Visual(tkwin);
    if (visual->c_class != TrueColor) GTEST_SKIP() << "needs TrueColor";
    // 30000 grey bytes per row: two rows per band, three bands for five rows.
    XImage *image = MakeImage(tkwin, 30000, 5);
    Tk_PostscriptInfo info = (Tk_PostscriptInfo) &ps;
    ps.colorLevel = 1;
    ASSERT_EQ(VexaPostscriptImage(gTestInterp, tkwin, info, image, 0, 0, 30000,
            5), TCL_OK);
    std::string doc = Result();
    EXPECT_EQ(doc.find("30000 2 8 matrix {\n<"), 0u);
    // The translate that ends one band is followed directly by the next header, so each band is
    // placed above the one before.
    EXPECT_NE(doc.find("0 2 translate\n30000 2 8 matrix"), std::string::npos);
    EXPECT_NE(doc.find("0 2 translate\n30000 1 8 matrix"), std::string::npos);
    size_t longest = 0, start = 0;
    // The index runs to doc.size() so that a last line without a newline is measured too; testing
    // the size first keeps doc[i] in range.
    for (size_t i = 0; i <= doc.size(); i++) {
        if (i == doc.size() || doc[i] == '\n') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    }
    EXPECT_LE(longest, 64u);

    Tcl_ResetResult(gTestInterp);
    ps.colorLevel = 2;
    // In colour a pixel takes three bytes, so 20000 pixels make a 60000-byte row, as much as two
    // grey rows of 30000.
    EXPECT_EQ(VexaPostscriptImage(gTestInterp, tkwin, info, image, 0, 0, 20001,
            5), TCL_ERROR);
    EXPECT_EQ(Result(),
            "Can't generate Postscript for images more than 20000 pixels wide");
    Tcl_ResetResult(gTestInterp);
    ps.colorLevel = 1;
    EXPECT_EQ(VexaPostscriptImage(gTestInterp, tkwin, info, image, 0, 0, 30000,
            5), TCL_OK);
    XDestroyImage(image);
}

} // namespace
