// Painting through the drawing context on offscreen surfaces, checked on
// the pixels: fill and stroke, gradients (units, methods, stops,
// opacities), fill rules, snapping, text, images and pixel copies.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <tcl.h>
#include <tk.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vxSwitches.h"
#include "vexa.h"
#include "vxDraw.h"
#include "vxGradient.h"
#include "vxStyle.h"

extern Tcl_Interp *gTestInterp;
extern "C" int Vexa_Init(Tcl_Interp *interp);
extern "C" int gDepixelize;
extern "C" int gSurfaceCopyPremultiplyAlpha;

namespace {

// Used for straight and for premultiplied values alike. The members are int rather than unsigned
// char, so that the differences taken in Near can go below zero.
struct Rgba {
    int r, g, b, a;   // straight alpha, 0..255
};

// Each test gets its own surface of 100 by 100 pixels and a fresh style. Colours, gradients and
// atoms made through the helpers are recorded in the vectors and released in TearDown, so a test
// can simply drop the pointers it was given. Something created without the helpers has to be
// released by the test itself.
class Paint : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the tests of the fixture. Without a main window nothing is initialised,
        // and SetUp then skips each test.
        if (Tk_MainWindow(gTestInterp) != nullptr) {
            Vexa_Init(gTestInterp);
        }
    }

    void SetUp() override
    {
        if (Tk_MainWindow(gTestInterp) == nullptr) {
            // The skip returns from SetUp at once and the test body does not run, but TearDown
            // still does. At that point ctx is null and the vectors are empty.
            GTEST_SKIP() << "needs a display";
        }
        ctx = VexaInitSurface(100, 100);
        ASSERT_NE(ctx, nullptr);
        VexaInitStyle(&style);
        // Set here so that the joins do not depend on the default of VexaInitStyle.
        style.miterLimit = 4.0;
    }

    void TearDown() override
    {
        // Null when SetUp skipped the test before a surface was made.
        if (ctx != nullptr) {
            VexaFree(ctx);
        }
        for (PathColor *c : colors) {
            VexaFreePathColor(c);
        }
        // Tk counts the uses of a colour. Color adds one entry for each Tk_GetColor call, so a
        // colour asked for twice is released twice.
        for (XColor *x : xcolors) {
            Tk_FreeColor(x);
        }
        for (PathAtom *a : atoms) {
            VexaFreeAtoms(a);
        }
    }

    XColor *Color(const char *name)
    {
        XColor *x = Tk_GetColor(gTestInterp, Tk_MainWindow(gTestInterp), Tk_GetUid(name));
        EXPECT_NE(x, nullptr) << name;
        xcolors.push_back(x);
        return x;
    }

    // A -fill value as items resolve it: global gradients first, then colours.
    PathColor *Fill(const char *name)
    {
        // The object starts with a reference count of zero. The reference taken here keeps it
        // alive through the lookup, and the matching decrement frees it unless the lookup has kept
        // a reference of its own.
        Tcl_Obj *obj = Tcl_NewStringObj(name, -1);
        Tcl_IncrRefCount(obj);
        PathColor *c =
            VexaGetPathColorStatic(gTestInterp, Tk_MainWindow(gTestInterp), obj);
        Tcl_DecrRefCount(obj);
        EXPECT_NE(c, nullptr) << Tcl_GetStringResult(gTestInterp);
        // Recorded so that the registration lasts until TearDown. That lets a test delete the
        // gradient itself while the style still refers to the registration.
        colors.push_back(c);
        return c;
    }

    // Runs a script and returns a copy of its result. The copy matters because the next command
    // overwrites the interpreter's result, while tests keep gradient names across many calls.
    std::string Eval(const std::string &script)
    {
        int code = Tcl_Eval(gTestInterp, script.c_str());
        EXPECT_EQ(code, TCL_OK) << script << ": " << Tcl_GetStringResult(gTestInterp);
        return Tcl_GetStringResult(gTestInterp);
    }

    // Parses path data into a chain of atoms that stays owned by the fixture. The pointer starts
    // as null, so a failed parse does not leave a stray value in the vector.
    PathAtom *Path(const char *data)
    {
        Tcl_Obj *obj = Tcl_NewStringObj(data, -1);
        Tcl_IncrRefCount(obj);
        PathAtom *a = nullptr;
        int len;
        EXPECT_EQ(VexaParseToAtoms(gTestInterp, obj, &a, &len), TCL_OK);
        Tcl_DecrRefCount(obj);
        atoms.push_back(a);
        return a;
    }

    // Goes through the same steps for each shape: build the path under the style's matrix, then
    // fill and stroke it. The box is the bare one of the path and is what gradients in bbox units
    // are stretched over, so it has to match the atoms. Saving and restoring around it keeps the
    // matrix from reaching the next draw.
    void Draw(PathAtom *a, PathRect bbox)
    {
        VexaSaveState(ctx);
        VexaPushTMatrix(ctx, style.matrix);
        VexaMakePath(ctx, a, &style);
        VexaPaintPath(ctx, a, &style, &bbox);
        VexaRestoreState(ctx);
    }

    // Reads one pixel as straight colour. The pixel is taken as a 32-bit word with alpha in the
    // top byte, then red, green and blue, and rows are stride bytes apart, which can be more than
    // four times the width.
    Rgba At(int x, int y)
    {
        int w, h, stride;
        unsigned char *px = VexaSurfacePixels(ctx, &w, &h, &stride);
        uint32_t p = *(uint32_t *) (px + (size_t) y * stride + 4 * x);
        int a = p >> 24;
        // Divides the alpha out again, rounding to the nearest level. Red at half opacity is
        // stored as 128 with alpha 128, and (128 * 255 + 64) / 128 gives 255. A fully transparent
        // pixel has no colour to recover and reads as zeros, which also avoids dividing by zero.
        auto un = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
        return {un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), a};
    }

    // The stored premultiplied components.
    Rgba Raw(int x, int y)
    {
        // Reads the word as At does but leaves out the division. At low alpha that division
        // magnifies a rounding error of one level into many, so comparisons with a tolerance of
        // one need these values.
        int w, h, stride;
        unsigned char *px = VexaSurfacePixels(ctx, &w, &h, &stride);
        uint32_t p = *(uint32_t *) (px + (size_t) y * stride + 4 * x);
        return {(int) ((p >> 16) & 255), (int) ((p >> 8) & 255), (int) (p & 255),
                (int) (p >> 24)};
    }

    // Null until SetUp has made the surface, which is how TearDown knows whether there is one to
    // free.
    PathContext ctx = nullptr;
    // Holds plain pointers to the fill, stroke colour, dash and matrix and is never used to free
    // them. What they point to must stay alive for as long as the style is drawn with.
    PathStyle style;
    std::vector<PathColor *> colors;
    std::vector<XColor *> xcolors;
    std::vector<PathAtom *> atoms;
};

// The bare box of kSquare; the two have to be changed together. The edges lie on whole pixels, so
// a fill covers rows and columns 20 to 79 completely and can be compared with no tolerance.
const PathRect kBox = {20, 20, 80, 80};
const char *kSquare = "M 20 20 L 80 20 L 80 80 L 20 80 Z";

::testing::AssertionResult Near(Rgba got, Rgba want, int tol)
{
    // A tolerance of 0 asks for equality. Each channel is checked on its own, and a failure
    // reports both colours in full.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol
        && std::abs(got.b - want.b) <= tol && std::abs(got.a - want.a) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a
           << ") want (" << want.r << "," << want.g << "," << want.b << ","
           << want.a << ")";
}

TEST_F(Paint, FillStrokeBothAndNeither)
{
    struct Case {
        const char *fill;
        const char *stroke;
        Rgba centre, edge;
    } cases[] = {
        {"red", nullptr, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {nullptr, "blue", {0, 0, 0, 0}, {0, 0, 255, 255}},
        {"red", "blue", {255, 0, 0, 255}, {0, 0, 255, 255}},
        {nullptr, nullptr, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fill ? c.fill : "-") + "/" + (c.stroke ? c.stroke : "-"));
        // All cases share one surface, so what the last one painted has to go before the
        // transparent pixels can be checked.
        VexaSurfaceErase(ctx, 0, 0, 100, 100);
        style.fill = c.fill ? Fill(c.fill) : nullptr;
        style.strokeColor = c.stroke ? Color(c.stroke) : nullptr;
        // Centred on the outline at y = 20, a width of 4 covers rows 18 to 21. The edge pixel in
        // row 20 is therefore pure stroke, and without a stroke it belongs to the fill.
        style.strokeWidth = 4.0;
        Draw(Path(kSquare), kBox);
        EXPECT_TRUE(Near(At(50, 50), c.centre, 0));
        EXPECT_TRUE(Near(At(50, 20), c.edge, 0));     // on the outline
        EXPECT_TRUE(Near(At(5, 5), {0, 0, 0, 0}, 0));  // outside
    }
}

TEST_F(Paint, OpacitiesOfFillAndStroke)
{
    style.fill = Fill("red");
    style.fillOpacity = 0.5;
    style.strokeColor = Color("blue");
    style.strokeOpacity = 0.25;
    style.strokeWidth = 2.0;
    // Half opacity gives 127.5, stored as 128, and a quarter gives 63.75, stored as 64. The stroke
    // of width 2 spans rows 19 and 20 while the fill starts at row 20, so row 19 shows the stroke
    // alone.
    Draw(Path(kSquare), kBox);
    EXPECT_TRUE(Near(At(50, 50), {255, 0, 0, 128}, 1));
    // Outside half of the stroke covers nothing but the stroke.
    EXPECT_TRUE(Near(At(50, 19), {0, 0, 255, 64}, 1));
}

TEST_F(Paint, FillRulesOnSelfCrossingPath)
{
    // Two overlapping squares of the same winding in one path.
    PathAtom *a = Path("M 10 10 L 60 10 L 60 60 L 10 60 Z M 40 40 L 90 40 L 90 90 L 40 90 Z");
    style.fill = Fill("green");
    // The squares overlap from 40 to 60. A ray from (50, 50) crosses two outlines, an even number,
    // so the overlap stays empty, while (20, 20) lies in the first square only and is filled.
    style.fillRule = EvenOddRule;
    Draw(a, {10, 10, 90, 90});
    EXPECT_EQ(At(50, 50).a, 0);
    EXPECT_EQ(At(20, 20).a, 255);
    style.fillRule = WindingRule;
    // Drawn over the first result without erasing. The overlap was still transparent there, so an
    // opaque pixel can only come from this draw: both squares wind the same way and add up to 2,
    // which is not zero.
    Draw(a, {10, 10, 90, 90});
    EXPECT_EQ(At(50, 50).a, 255);
}

TEST_F(Paint, GradientOnlyInsideWithStrokeOnTop)
{
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 blue}}");
    style.fill = Fill(g.c_str());
    // Makes sure the generated name was resolved to a gradient and not to a colour before anything
    // is painted with it.
    ASSERT_NE(style.fill->gradient, nullptr);
    style.strokeColor = Color("black");
    style.strokeWidth = 2.0;
    Draw(Path(kSquare), kBox);
    EXPECT_TRUE(Near(At(10, 50), {0, 0, 0, 0}, 0));       // left of the path
    EXPECT_TRUE(Near(At(90, 50), {0, 0, 0, 0}, 0));       // right of it
    EXPECT_TRUE(Near(At(50, 20), {0, 0, 0, 255}, 0));     // stroke over fill
    // The default transition runs from the left to the right side of the box, here 20 to 80. Pixel
    // 25 has its centre at 25.5, so t = 5.5 / 60 = 0.09 and red is about 232; pixel 75 gives t =
    // 0.925 and blue is about 236.
    Rgba left = At(25, 50), right = At(75, 50);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 55);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 55);
    Eval("::vx::gradient delete " + g);
}

TEST_F(Paint, DeletedGradientPaintsNoFillButStroke)
{
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 blue}}");
    style.fill = Fill(g.c_str());
    style.strokeColor = Color("black");
    style.strokeWidth = 2.0;
    // The fill has to be resolved before this, since the name can no longer be looked up
    // afterwards. The style is left holding a registration whose gradient is gone.
    Eval("::vx::gradient delete " + g);
    // The registration outlives its gradient without pointing into it.
    EXPECT_EQ(style.fill->gradient->master, nullptr);
    Draw(Path(kSquare), kBox);
    EXPECT_EQ(At(50, 50).a, 0);
    EXPECT_TRUE(Near(At(50, 20), {0, 0, 0, 255}, 0));
}

TEST_F(Paint, GradientNameWinsOverColourName)
{
    std::string g = Eval("::vx::gradient create linear -stops {{0 green} {1 green}}");
    // Generated names never spell a colour, so resolve against a private
    // table holding the gradient under the name "red".
    Tcl_HashTable table;
    Tcl_InitHashTable(&table, TCL_STRING_KEYS);
    int isNew;
    Tcl_HashEntry *e = Tcl_CreateHashEntry(&table, "red", &isNew);
    // The entry shares the master with the global table and does not own it. Tcl_DeleteHashTable
    // frees the entries only, so the gradient survives and is deleted by name at the end.
    Tcl_SetHashValue(e, Tcl_GetHashValue(Tcl_FindHashEntry(gGradientHashPtr, g.c_str())));
    Tcl_Obj *red = Tcl_NewStringObj("red", -1);
    Tcl_IncrRefCount(red);
    PathColor *c = VexaGetPathColor(gTestInterp, Tk_MainWindow(gTestInterp), red,
                                    &table, nullptr, nullptr);
    ASSERT_NE(c, nullptr);
    // A resolved fill holds either a gradient or a colour. Since "red" is also a valid colour
    // name, a null colour here shows that the table was consulted first.
    EXPECT_NE(c->gradient, nullptr);
    EXPECT_EQ(c->color, nullptr);
    // This one did not come from Fill, so TearDown does not know it. It is released while the
    // table and the gradient it was resolved from still exist.
    VexaFreePathColor(c);
    Tcl_DecrRefCount(red);
    Tcl_DeleteHashTable(&table);
    Eval("::vx::gradient delete " + g);
}

TEST_F(Paint, UnknownFillNameMessage)
{
    Tcl_Obj *obj = Tcl_NewStringObj("nosuchcolor", -1);
    Tcl_IncrRefCount(obj);
    // Calls the lookup directly because Fill expects it to succeed and would record the null
    // pointer for TearDown.
    EXPECT_EQ(VexaGetPathColorStatic(gTestInterp, Tk_MainWindow(gTestInterp), obj),
              nullptr);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp),
                 "unrecognized color or gradient name \"nosuchcolor\"");
    Tcl_DecrRefCount(obj);
}

// Stop evaluation at known offsets, straight from the stop list.
TEST_F(Paint, ShadeEvaluateAtKnownOffsets)
{
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 blue}}");
    // The same master is used after each configure below, while its stop list is fetched anew for
    // each evaluation and so reflects the latest options.
    PathGradientMaster *m = (PathGradientMaster *) Tcl_GetHashValue(
        Tcl_FindHashEntry(gGradientHashPtr, g.c_str()));
    float out[4];
    // The output is red, green, blue and alpha from 0 to 1. A quarter of the way from red to blue
    // leaves 0.75 of red and 0.25 of blue.
    VexaShadeEvaluate(m->fill.stops, 0.25, out);
    EXPECT_NEAR(out[0], 0.75, 1e-6);
    EXPECT_NEAR(out[1], 0.0, 1e-6);
    EXPECT_NEAR(out[2], 0.25, 1e-6);
    EXPECT_NEAR(out[3], 1.0, 1e-6);
    // A single stop has nothing to blend with, so offsets before, at and after 0.4 all give its
    // colour. Green stays at 128 / 255 although the opacity is 0.5, which shows that the output is
    // straight and not premultiplied.
    Eval("::vx::gradient configure " + g + " -stops {{0.4 green 0.5}}");
    for (double t : {0.0, 0.4, 0.9}) {
        VexaShadeEvaluate(m->fill.stops, t, out);
        EXPECT_NEAR(out[1], 128 / 255.0, 1e-6);   // Tk's "green" is 0 128 0
        EXPECT_NEAR(out[3], 0.5, 1e-6);
    }
    Eval("::vx::gradient configure " + g + " -stops {{0.5 red} {1 blue}}");
    VexaShadeEvaluate(m->fill.stops, 0.2, out);   // before the first stop
    EXPECT_NEAR(out[0], 1.0, 1e-6);
    EXPECT_NEAR(out[2], 0.0, 1e-6);
    Eval("::vx::gradient delete " + g);
}

// The painted gradient follows the evaluation within one level, also
// between stops of different opacity, where Cairo alone would not.
TEST_F(Paint, PaintedGradientFollowsEvaluation)
{
    const char *stopLists[] = {"{0 red} {1 blue}", "{0 red 1.0} {1 blue 0.0}",
                               "{0 yellow 0.2} {0.5 #00ffff 1.0} {1 black 0.6}"};
    for (const char *stops : stopLists) {
        SCOPED_TRACE(stops);
        VexaSurfaceErase(ctx, 0, 0, 100, 100);
        // In userspace units the transition covers x from 0 to 100 directly, one hundredth for
        // each pixel column, which is what allows the offset to be computed from x below.
        std::string g = Eval(std::string("::vx::gradient create linear -stops {") + stops
                             + "} -lineartransition {0 0 100 0} -units userspace");
        PathGradientMaster *m = (PathGradientMaster *) Tcl_GetHashValue(
            Tcl_FindHashEntry(gGradientHashPtr, g.c_str()));
        style.fill = Fill(g.c_str());
        Draw(Path("M 0 0 L 100 0 L 100 10 L 0 10 Z"), {0, 0, 100, 10});
        for (int x = 0; x < 100; x++) {
            float out[4];
            // Cairo samples a pattern at pixel centres, hence the half: column 0 is t = 0.005 and
            // column 99 is t = 0.995.
            VexaShadeEvaluate(m->fill.stops, (x + 0.5) / 100.0, out);
            // Compare as stored: premultiplied, one level of tolerance.
            Rgba got = Raw(x, 5);
            int a = (int) std::lround(out[3] * 255);
            // The product is formed in floating point and rounded once. Multiplying values that
            // were already rounded to bytes could use up the tolerance of one level.
            Rgba wantPre = {(int) std::lround(out[0] * out[3] * 255),
                            (int) std::lround(out[1] * out[3] * 255),
                            (int) std::lround(out[2] * out[3] * 255), a};
            EXPECT_TRUE(Near(got, wantPre, 1)) << "x=" << x;
        }
        Eval("::vx::gradient delete " + g);
        for (PathColor *c : colors) {
            VexaFreePathColor(c);
        }
        // The registrations were just freed, and without clearing the list TearDown would free
        // them again. The style's fill still points to a freed one until the next round sets it,
        // so nothing may be drawn in between.
        colors.clear();
    }
}

TEST_F(Paint, BboxAndUserspaceUnits)
{
    // bbox units: (0,0)-(1,0) spans the bare box 10..90 whatever the shape.
    std::string gb = Eval("::vx::gradient create linear -stops {{0 black} {1 white}}");
    std::string gu = Eval("::vx::gradient create linear -stops {{0 black} {1 white}} "
                          "-units userspace -lineartransition {10 0 90 0}");
    // Both gradients describe the same ramp from x = 10 to x = 90, one through the box and the
    // other through explicit coordinates, so one set of expected values has to fit both.
    for (const std::string &g : {gb, gu}) {
        SCOPED_TRACE(g);
        VexaSurfaceErase(ctx, 0, 0, 100, 100);
        style.fill = Fill(g.c_str());
        Draw(Path("M 10 20 L 90 20 L 90 70 L 10 70 Z"), {10, 20, 90, 70});
        // The ramp is 80 pixels long. Column 10 is at t = 0.5 / 80, a grey of about 2; column 50
        // at 40.5 / 80, about 129; column 89 at 79.5 / 80, about 253.
        EXPECT_NEAR(At(10, 40).r, 2, 2);
        EXPECT_NEAR(At(50, 40).r, 129, 3);
        EXPECT_NEAR(At(89, 40).r, 253, 2);
    }
    Eval("::vx::gradient delete " + gb + "; ::vx::gradient delete " + gu);
}

TEST_F(Paint, EachMethodBeyondTheTransition)
{
    // Transition over the left half; the pixel centre x = 70.5 is t = 1.41.
    struct Case {
        const char *method;
        // With t = 1.41, pad holds the last stop and gives 255. Repeat keeps the fraction 0.41,
        // which is 105, and reflect runs backwards as 2 - 1.41 = 0.59, which is 150.
        int grey;
    } cases[] = {{"pad", 255}, {"repeat", 105}, {"reflect", 150}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        VexaSurfaceErase(ctx, 0, 0, 100, 100);
        std::string g = Eval(std::string("::vx::gradient create linear -method ") + c.method
                             + " -stops {{0 black} {1 white}} -lineartransition {0 0 0.5 0}");
        style.fill = Fill(g.c_str());
        Draw(Path("M 0 0 L 100 0 L 100 10 L 0 10 Z"), {0, 0, 100, 10});
        EXPECT_NEAR(At(70, 5).r, c.grey, 3);
        Eval("::vx::gradient delete " + g);
    }
}

TEST_F(Paint, GradientFillOpacity)
{
    // Both stops are the same opaque red, so the position does not matter and the alpha of 128 can
    // only come from the fill opacity.
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 red}}");
    style.fill = Fill(g.c_str());
    style.fillOpacity = 0.5;
    Draw(Path(kSquare), kBox);
    EXPECT_TRUE(Near(At(50, 50), {255, 0, 0, 128}, 1));
    Eval("::vx::gradient delete " + g);
}

TEST_F(Paint, RadialFocalPointDefaultsToCentre)
{
    // The three numbers are the centre and the radius as fractions of the box. On a box of 100 by
    // 100 that is a centre of (20, 30) and a radius of 40.
    std::string g = Eval("::vx::gradient create radial -stops {{0 white} {1 black}} "
                         "-radialtransition {0.2 0.3 0.4}");
    style.fill = Fill(g.c_str());
    Draw(Path("M 0 0 L 100 0 L 100 100 L 0 100 Z"), {0, 0, 100, 100});
    // Symmetric about the centre (20, 30), brightest there.
    EXPECT_GT(At(20, 30).r, 245);
    // The pairs are mirror pixels: the centres of columns 10 and 29 are at 10.5 and 29.5, both 9.5
    // away from x = 20. Rows 20 and 39 lie the same way around y = 30, so a focal point off the
    // centre would show up as a difference.
    EXPECT_NEAR(At(10, 30).r, At(29, 30).r, 3);
    EXPECT_NEAR(At(20, 20).r, At(20, 39).r, 3);
    EXPECT_LT(At(20, 75).r, 5);    // beyond the radius: the last stop
    Eval("::vx::gradient delete " + g);
}

TEST_F(Paint, GradientMatrixAppliesBeforeBox)
{
    // A vertical transition turned a quarter turn becomes horizontal.
    std::string g = Eval("::vx::gradient create linear -stops {{0 black} {1 white}} "
                         "-lineartransition {0 0 0 1} -matrix {{0 1} {1 0} {0 0}}");
    style.fill = Fill(g.c_str());
    Draw(Path("M 0 0 L 100 0 L 100 100 L 0 100 Z"), {0, 0, 100, 100});
    // The matrix exchanges x and y, so the end point (0, 1) becomes (1, 0) and the ramp spans the
    // width of the box. Column 5 is then at t = 0.055, a grey of 14, and column 95 at 0.955, about
    // 244. The equal values at the top and bottom show that nothing of the vertical direction is
    // left.
    EXPECT_LT(At(5, 50).r, 20);
    EXPECT_GT(At(95, 50).r, 235);
    EXPECT_NEAR(At(50, 5).r, At(50, 95).r, 2);
    Eval("::vx::gradient delete " + g);
}

TEST_F(Paint, SnappingForStrokeWidthsOneAndTwo)
{
    // One horizontal line at y = 10.7 for each case. The expected alpha is the share of a row that
    // the stroke covers: with width 1 and no snapping it spans 10.2 to 11.2, covering 0.8 of row
    // 10 (204) and 0.2 of row 11 (51). Snapping moves an odd width to a half pixel and an even one
    // to a whole pixel, while a fractional width is left where it is.
    struct Case {
        double width;
        int depixelize;
        double x1, y1, x2;
        std::vector<int> rows;   // alpha of rows 8..12 at x = 15
    } cases[] = {
        {1.0, 1, 10.2, 10.7, 20.6, {0, 0, 255, 0, 0}},      // to y = 10.5
        {1.0, 0, 10.2, 10.7, 20.6, {0, 0, 204, 51, 0}},     // 10.2 .. 11.2
        {2.0, 1, 10.2, 10.7, 20.6, {0, 255, 255, 0, 0}},    // to y = 10
        {2.0, 0, 10.2, 10.7, 20.6, {0, 77, 255, 179, 0}},   // 9.7 .. 11.7
        {1.5, 1, 10.2, 10.7, 20.6, {0, 13, 255, 115, 0}},   // 9.95 .. 11.45
    };
    // The switch is global and other tests draw with it too, so its value is put back after the
    // loop. The checks in the loop are EXPECT, which carry on after a failure and still reach that
    // line.
    int saved = gDepixelize;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.depixelize ? " on" : " off"));
        gDepixelize = c.depixelize;
        VexaSurfaceErase(ctx, 0, 0, 100, 100);
        style.strokeColor = Color("black");
        style.strokeWidth = c.width;
        char data[128];
        std::snprintf(data, sizeof(data), "M %g %g L %g %g", c.x1, c.y1, c.x2, c.y1);
        Draw(Path(data), {c.x1, c.y1, c.x2, c.y1});
        for (int i = 0; i < 5; i++) {
            // The tolerance leaves room for how coverage is rounded, yet is well below the 51
            // levels in row 11 that tell the snapped line of width 1 from the unsnapped one.
            EXPECT_NEAR(At(15, 8 + i).a, c.rows[i], 16) << "row " << 8 + i;
        }
    }
    gDepixelize = saved;
}

TEST_F(Paint, FillOnlyIsNeverSnapped)
{
    style.fill = Fill("black");
    Draw(Path("M 10.5 10.5 L 20.5 10.5 L 20.5 20.5 L 10.5 20.5 Z"), {10.5, 10.5, 20.5, 20.5});
    // The left edge at 10.5 cuts column 10 in half, which gives an alpha of 128. Had the edge been
    // moved to a whole pixel, the column would be either empty or full.
    EXPECT_NEAR(At(10, 15).a, 128, 2);
    EXPECT_EQ(At(15, 15).a, 255);
}

TEST_F(Paint, EllipsesAndCircles)
{
    style.fill = Fill("black");
    // Centre (50, 50), radii 40 and 10, as a single atom on the stack. It must not be added to the
    // atoms vector, whose entries are handed to VexaFreeAtoms.
    EllipseAtom e = {{PATH_ATOM_ELLIPSE, nullptr}, 50, 50, 40, 10};
    Draw(&e.atom, {10, 40, 90, 60});
    EXPECT_EQ(At(50, 50).a, 255);
    EXPECT_EQ(At(85, 50).a, 255);
    EXPECT_EQ(At(50, 30).a, 0);
    EXPECT_EQ(At(50, 58).a, 255);
    EllipseAtom c = {{PATH_ATOM_ELLIPSE, nullptr}, 50, 50, 20, 20};
    VexaSurfaceErase(ctx, 0, 0, 100, 100);
    Draw(&c.atom, {30, 30, 70, 70});
    // The centre of pixel (50, 32) is 17.5 above the middle and within the radius of 20. Pixel
    // (32, 32) is off by 17.5 in both directions, a distance of about 24.7, so it lies outside the
    // circle although it is in the box.
    EXPECT_EQ(At(50, 32).a, 255);
    EXPECT_EQ(At(32, 32).a, 0);    // outside the circle, inside its box
    // A flat ellipse leaves the context usable.
    EllipseAtom flat = {{PATH_ATOM_ELLIPSE, nullptr}, 50, 50, 0, 10};
    Draw(&flat.atom, {50, 40, 50, 60});
    Draw(&c.atom, {30, 30, 70, 70});
    EXPECT_EQ(At(50, 50).a, 255);
}

TEST_F(Paint, BadValuesDoNotBreakTheSurface)
{
    // Negative dashes, a singular matrix and a zero-size box would put a
    // Cairo context into a permanent error state.
    VexaDash dash = {2, nullptr};
    // Lives on the stack, and the style refers to it through dash. Both pointers are cleared again
    // before the second draw.
    float values[2] = {-1.0f, 2.0f};
    dash.values = values;
    style.dash = &dash;
    style.strokeColor = Color("black");
    TMatrix singular = {0, 0, 0, 0, 0, 0};
    style.matrix = &singular;
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 blue}}");
    style.fill = Fill(g.c_str());
    // The line is horizontal, so its box has no height and the gradient in bbox units has nothing
    // to stretch over vertically. This one draw thus combines the dashes, the matrix and the flat
    // box.
    Draw(Path("M 10 10 L 90 10"), {10, 10, 90, 10});
    style.dash = nullptr;
    style.matrix = nullptr;
    style.fill = Fill("red");
    // An ordinary draw on the same context. An error in a Cairo context is never cleared, so it
    // would make this draw do nothing, and the line at y = 10 cannot have painted the pixel
    // checked here.
    Draw(Path(kSquare), kBox);
    EXPECT_TRUE(Near(At(50, 50), {255, 0, 0, 255}, 0));
    Eval("::vx::gradient delete " + g);
}

TEST_F(Paint, TextDrawnAndMeasured)
{
    VexaTextStyle ts = {(char *) "DejaVu Sans", 20.0};
    void *handle = nullptr;
    ASSERT_EQ(VexaTextConfig(gTestInterp, &ts, "Hello", &handle), TCL_OK);
    ASSERT_NE(handle, nullptr);
    // The box is relative to the start of the baseline with y pointing down, so the letters reach
    // from a negative y1 up to about zero.
    PathRect m = VexaTextMeasureBbox(&ts, "Hello", handle);
    EXPECT_LT(m.y1, -10.0);     // cap height above the baseline
    EXPECT_NEAR(m.y2, 0.0, 1.0);
    EXPECT_GT(m.x2 - m.x1, 40.0);
    EXPECT_LT(m.x2 - m.x1, 70.0);
    style.fill = Fill("black");
    VexaBeginPath(ctx, &style);
    // Places the baseline at (10, 50). The ink should then fall into the measured box moved by
    // that amount, which the loop below checks pixel by pixel.
    VexaTextDraw(ctx, &style, &ts, 10, 50, "Hello", handle);
    VexaEndPath(ctx);
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; y++) {
        for (int x = 0; x < 100; x++) {
            // One pixel of slack on each side, since edges between whole pixels leave faint traces
            // in the neighbouring ones.
            bool in = x >= 10 + m.x1 - 1 && x <= 10 + m.x2 + 1 && y >= 50 + m.y1 - 1
                && y <= 50 + m.y2 + 1;
            if (At(x, y).a > 0) {
                (in ? inside : outside)++;
            }
        }
    }
    // Needed beside the check for stray ink, which a blank surface would pass as well.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    // The stem of the H starts at the measured left edge.
    EXPECT_GT(At((int) (10 + m.x1 + 1), 45).a, 128);

    // Stroked only, and gradient-filled: ink in the same box.
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 blue}}");
    // The gradient's name is borrowed from g, so g has to outlive the array and keep its value.
    struct {
        const char *fill;
        const char *stroke;
    } kinds[] = {{nullptr, "blue"}, {g.c_str(), nullptr}};
    for (auto k : kinds) {
        SCOPED_TRACE(k.fill ? "gradient" : "stroke");
        VexaSurfaceErase(ctx, 0, 0, 100, 100);
        style.fill = k.fill ? Fill(k.fill) : nullptr;
        style.strokeColor = k.stroke ? Color(k.stroke) : nullptr;
        VexaBeginPath(ctx, &style);
        VexaTextDraw(ctx, &style, &ts, 10, 50, "Hello", handle);
        VexaEndPath(ctx);
        int ink = 0;
        for (int x = 0; x < 100; x++) {
            // Counts the inked pixels in one row, 5 above the baseline, which crosses the letters.
            // Column 5 lies left of the starting point and has to stay clear.
            ink += At(x, 45).a > 0;
        }
        EXPECT_GT(ink, 8);
        EXPECT_EQ(At(5, 45).a, 0);
    }
    Eval("::vx::gradient delete " + g);
    VexaTextFree(&ts, handle);
}

TEST_F(Paint, TextFamiliesAndEmptyStrings)
{
    struct Case {
        const char *family;
        int code;
    } cases[] = {{"DejaVu Sans", TCL_OK}, {"sans-serif", TCL_OK}, {"Helvetica", TCL_OK},
                 {"monospace", TCL_OK}, {"NoSuchFamilyXyz", TCL_ERROR}, {"", TCL_ERROR}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        VexaTextStyle ts = {(char *) c.family, 12.0};
        void *handle = nullptr;
        // Known and generic families give a handle; an unknown or an empty one fails, leaves a
        // message and does not set the handle.
        EXPECT_EQ(VexaTextConfig(gTestInterp, &ts, "x", &handle), c.code);
        if (c.code == TCL_ERROR) {
            EXPECT_STREQ(Tcl_GetStringResult(gTestInterp), "font style couldn't be created");
            EXPECT_EQ(handle, nullptr);
        }
        // Called for the failed cases too, where the handle is still null.
        VexaTextFree(&ts, handle);
    }
    VexaTextStyle ts = {(char *) "DejaVu Sans", 12.0};
    void *handle = nullptr;
    ASSERT_EQ(VexaTextConfig(gTestInterp, &ts, "abc", &handle), TCL_OK);
    // Three kinds of text with one handle: a null string keeps the existing layout, and an empty
    // one drops it and sets the handle to null. That is why no VexaTextFree follows at the end of
    // the test.
    EXPECT_EQ(VexaTextConfig(gTestInterp, &ts, nullptr, &handle), TCL_OK);
    EXPECT_NE(handle, nullptr);                      // null string: unchanged
    EXPECT_EQ(VexaTextConfig(gTestInterp, &ts, "", &handle), TCL_OK);
    EXPECT_EQ(handle, nullptr);                      // empty: no handle
    // With no text and no handle the box has no width, so callers can measure an empty item
    // without a special case.
    PathRect r = VexaTextMeasureBbox(&ts, "", nullptr);
    EXPECT_EQ(r.x2 - r.x1, 0.0);
}

TEST_F(Paint, PhotoImageDrawnScaled)
{
    Eval("image create photo vxTestImg -width 2 -height 2");
    Eval("vxTestImg put {{red blue} {#00ff00 #ffffff}}");
    // Makes the lower right pixel, x = 1 and y = 1, transparent. The white it was given must not
    // show when the image is drawn.
    Eval("vxTestImg transparency set 1 1 1");
    Tk_PhotoHandle photo = Tk_FindPhoto(gTestInterp, "vxTestImg");
    ASSERT_NE(photo, nullptr);
    // Scales 2 by 2 pixels up to 20 by 20 at (10, 10), so each one covers a block of 10 by 10. The
    // samples at 12 and 27 keep away from the seams at 20, where smoothing could mix neighbours.
    VexaImage(ctx, nullptr, photo, 10, 10, 20, 20, 1.0);
    EXPECT_TRUE(Near(At(12, 12), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(27, 12), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(Near(At(12, 27), {0, 255, 0, 255}, 0));
    EXPECT_EQ(At(27, 27).a, 0);
    VexaSurfaceErase(ctx, 0, 0, 100, 100);
    // A width and height of 0 stand for the photo's own size, so only columns 50 and 51 are
    // painted and column 52 is empty.
    VexaImage(ctx, nullptr, photo, 50, 50, 0, 0, 1.0);     // the photo's own size
    EXPECT_TRUE(Near(At(50, 50), {255, 0, 0, 255}, 0));
    EXPECT_EQ(At(52, 50).a, 0);
    Eval("image delete vxTestImg");
}

TEST_F(Paint, SurfaceToPhotoAndErase)
{
    style.fill = Fill("red");
    style.fillOpacity = 0.5;
    Draw(Path(kSquare), kBox);
    // Clears the corner of the square from 20 to 29, which is why (25, 25) has to arrive in the
    // photo as transparent.
    VexaSurfaceErase(ctx, 0, 0, 30, 30);
    Eval("image create photo vxTestOut");
    Tk_PhotoHandle photo = Tk_FindPhoto(gTestInterp, "vxTestOut");
    for (int premultiplied : {1, 0}) {
        SCOPED_TRACE(premultiplied);
        int saved = gSurfaceCopyPremultiplyAlpha;
        gSurfaceCopyPremultiplyAlpha = premultiplied;
        // The photo is used for both settings, and blanking it keeps the first copy from passing
        // for the second.
        Eval("vxTestOut blank");
        ASSERT_EQ(VexaSurfaceToPhoto(gTestInterp, ctx, photo), TCL_OK);
        gSurfaceCopyPremultiplyAlpha = saved;
        EXPECT_EQ(Eval("image width vxTestOut"), "100");
        Tk_PhotoImageBlock block;
        Tk_PhotoGetImage(photo, &block);
        auto px = [&block](int x, int y) {
            // Tk describes the layout of a photo through the pitch, the pixel size and the offset
            // of each channel. Reading through these avoids assuming an order of the bytes.
            unsigned char *p = block.pixelPtr + y * block.pitch + x * block.pixelSize;
            return Rgba{p[block.offset[0]], p[block.offset[1]], p[block.offset[2]],
                        p[block.offset[3]]};
        };
        // The surface stores red at half opacity as 128 with alpha 128. With the switch at 1 the
        // colour is divided by alpha and the photo gets 255; with 0 the stored 128 is passed on
        // unchanged.
        EXPECT_TRUE(Near(px(50, 50), premultiplied ? Rgba{255, 0, 0, 128}
                                                   : Rgba{128, 0, 0, 128}, 1));
        EXPECT_EQ(px(25, 25).a, 0);
    }
    Eval("image delete vxTestOut");
}

// A layer paints what was drawn into it once, at its opacity: the overlap
// of two opaque squares is no darker than either.
TEST_F(Paint, LayerPaintsOverlapsOnceAtItsOpacity)
{
    style.fill = Fill("red");
    VexaPushLayer(ctx);
    Draw(Path("M 10 10 L 50 10 L 50 50 L 10 50 Z"), {10, 10, 50, 50});
    Draw(Path("M 30 10 L 70 10 L 70 50 L 30 50 Z"), {30, 10, 70, 50});
    // Both squares are opaque inside the layer, so the overlap from 30 to 50 is plain red before
    // the opacity is applied once. Drawn one by one at half opacity, the overlap would reach 0.75,
    // an alpha of about 191.
    VexaPopLayer(ctx, 0.5);
    EXPECT_TRUE(Near(At(20, 30), {255, 0, 0, 128}, 1));
    EXPECT_TRUE(Near(At(40, 30), {255, 0, 0, 128}, 1));
    EXPECT_EQ(At(80, 30).a, 0);
    // Nested layers multiply; opacity 0 paints nothing.
    VexaSurfaceErase(ctx, 0, 0, 100, 100);
    VexaPushLayer(ctx);
    VexaPushLayer(ctx);
    Draw(Path(kSquare), kBox);
    // The inner layer is painted into the outer one at 0.5, and the outer one onto the surface at
    // 0.5 again: 0.25 in all, an alpha of 64.
    VexaPopLayer(ctx, 0.5);
    VexaPopLayer(ctx, 0.5);
    VexaPushLayer(ctx);
    Draw(Path("M 0 0 L 10 0 L 10 10 L 0 10 Z"), {0, 0, 10, 10});
    VexaPopLayer(ctx, 0.0);
    EXPECT_TRUE(Near(At(50, 50), {255, 0, 0, 64}, 1));
    EXPECT_EQ(At(5, 5).a, 0);
}

// A clip's outline is mapped by its matrix, which does not stay; clips
// nest as an intersection, under either fill rule, and a rectangle clips
// alike.
TEST_F(Paint, ClipsIntersectUnderTheirMatrixAndRule)
{
    style.fill = Fill("blue");
    // Moves the first outline from 0..40 to 20..60. The second clip has no matrix and is meant in
    // surface coordinates, so its points only agree with the checks below if this shift has been
    // taken back.
    TMatrix shift = {1, 0, 0, 1, 20, 20};
    VexaPushClip(ctx, Path("M 0 0 L 40 0 L 40 40 L 0 40 Z"), WindingRule,
                 &shift);
    VexaPushClip(ctx, Path("M 30 30 L 100 30 L 100 100 L 30 100 Z "
                           "M 50 50 L 55 50 L 55 55 L 50 55 Z"),
                 EvenOddRule, nullptr);
    // Tries to paint the whole surface. What remains is the common part of both clips, 30 to 60,
    // less the hole from 50 to 55 that the even-odd rule leaves in the second.
    Draw(Path("M 0 0 L 100 0 L 100 100 L 0 100 Z"), {0, 0, 100, 100});
    VexaPopClip(ctx);
    VexaPopClip(ctx);
    EXPECT_EQ(At(45, 45).a, 255);
    EXPECT_EQ(At(25, 25).a, 0);     // outside the second
    EXPECT_EQ(At(65, 65).a, 0);     // outside the first
    EXPECT_EQ(At(52, 52).a, 0);     // the even-odd hole
    EXPECT_EQ(At(10, 10).a, 0);
    // Lies outside both clips, so it only appears once the two pops have removed them.
    Draw(Path("M 0 0 L 5 0 L 5 5 L 0 5 Z"), {0, 0, 5, 5});
    EXPECT_EQ(At(2, 2).a, 255);
    VexaSurfaceErase(ctx, 0, 0, 100, 100);
    PathRect r = {10, 10, 30, 30};
    // Allocated and therefore recorded for TearDown, unlike the ellipse atoms that other tests
    // keep on the stack.
    PathAtom *rect = NewRectAtom(&r);
    atoms.push_back(rect);
    VexaPushClip(ctx, rect, WindingRule, nullptr);
    Draw(Path("M 0 0 L 100 0 L 100 100 L 0 100 Z"), {0, 0, 100, 100});
    VexaPopClip(ctx);
    EXPECT_EQ(At(20, 20).a, 255);
    EXPECT_EQ(At(40, 40).a, 0);
}

// Pops without a push change nothing (no state saved by others is popped)
// and leave the context usable.
TEST_F(Paint, UnmatchedPopsAreHarmless)
{
    style.fill = Fill("red");
    VexaSaveState(ctx);
    TMatrix shift = {1, 0, 0, 1, 50, 0};
    VexaPushTMatrix(ctx, &shift);
    VexaPopLayer(ctx, 0.5);
    VexaPopClip(ctx);
    // The shift has to survive both pops and place the square at x = 50 to 60. If a pop had
    // restored the saved state, the square would land at x = 0 and colour (5, 5) instead.
    Draw(Path("M 0 0 L 10 0 L 10 10 L 0 10 Z"), {0, 0, 10, 10});
    VexaRestoreState(ctx);
    EXPECT_TRUE(Near(At(55, 5), {255, 0, 0, 255}, 1));
    EXPECT_EQ(At(5, 5).a, 0);
}

// Uses no fixture, since these surfaces need neither a main window nor a display.
TEST(PaintPixels, SurfaceRowsRoundToSixteenBytes)
{
    // A pixel takes 4 bytes and a row is rounded up to a multiple of 16: 10 pixels need 40 and get
    // 48, 5 need 20 and get 32, while 4 fit exactly into 16.
    struct {
        int w, bytes;
    } cases[] = {{10, 48}, {4, 16}, {1, 16}, {5, 32}};
    for (auto c : cases) {
        PathContext ctx = VexaInitSurface(c.w, 3);
        ASSERT_NE(ctx, nullptr);
        int w, h, stride;
        VexaSurfacePixels(ctx, &w, &h, &stride);
        EXPECT_EQ(stride, c.bytes);
        VexaFree(ctx);
    }
    // A surface without area is refused with a null pointer, for a zero and for a negative size.
    EXPECT_EQ(VexaInitSurface(0, 10), nullptr);
    EXPECT_EQ(VexaInitSurface(10, -1), nullptr);
}

TEST(PaintPixels, CopiesIntoStraightRgba)
{
    // The arguments are source, destination, width, height and bytes per row. The results are cut
    // off, not rounded as in At: 64 * 255 / 128 is 127.5 and becomes 127, and 32 gives 63.75 and
    // becomes 63. Pixels with an alpha of 0 or 255 pass through unchanged, so 0 never divides.
    struct Case {
        int (*copy)(unsigned char *, unsigned char *, int, int, int);
        unsigned char src[4];
        unsigned char want[4];
    } cases[] = {
        {PathCopyBitsPremultipliedAlphaRGBA, {64, 32, 0, 128}, {127, 63, 0, 128}},
        {PathCopyBitsPremultipliedAlphaRGBA, {64, 32, 7, 0}, {64, 32, 7, 0}},
        {PathCopyBitsPremultipliedAlphaRGBA, {64, 32, 7, 255}, {64, 32, 7, 255}},
        {PathCopyBitsPremultipliedAlphaARGB, {128, 64, 32, 0}, {127, 63, 0, 128}},
        {PathCopyBitsPremultipliedAlphaBGRA, {0, 32, 64, 128}, {127, 63, 0, 128}},
        {PathCopyBitsARGB, {9, 1, 2, 3}, {1, 2, 3, 9}},
        {PathCopyBitsBGRA, {3, 2, 1, 9}, {1, 2, 3, 9}},
    };
    for (const Case &c : cases) {
        // Two rows of one pixel, 16 bytes apart; the padding is not touched.
        unsigned char src[32] = {0}, dst[32];
        // A pattern that differs from the expected bytes, so that a write past the one pixel of a
        // row shows up in dst[4].
        std::memset(dst, 0xAA, sizeof(dst));
        std::memcpy(src, c.src, 4);
        std::memcpy(src + 16, c.src, 4);
        EXPECT_EQ(c.copy(src, dst, 1, 2, 16), 2);
        EXPECT_EQ(std::memcmp(dst, c.want, 4), 0);
        EXPECT_EQ(std::memcmp(dst + 16, c.want, 4), 0);
        EXPECT_EQ(dst[4], 0xAA);
    }
}

} // namespace

TEST_F(Paint, TextLayoutKeptAndManyLinesStackAsOne)
{
    VexaTextStyle ts = {(char *) "DejaVu Sans", 12.0};
    void *handle = nullptr;
    ASSERT_EQ(VexaTextConfig(gTestInterp, &ts, "Hello", &handle), TCL_OK);
    // The counter runs on through the whole program and has been raised by earlier tests, so only
    // the difference from this value means anything.
    long made = VexaTextLayoutsMade();
    // The same text and font keep the layout, through draws as well.
    void *kept = handle;
    ASSERT_EQ(VexaTextConfig(gTestInterp, &ts, "Hello", &handle), TCL_OK);
    style.fill = Fill("black");
    VexaBeginPath(ctx, &style);
    VexaTextDraw(ctx, &style, &ts, 10, 50, "Hello", handle);
    VexaEndPath(ctx);
    EXPECT_EQ(handle, kept);
    EXPECT_EQ(VexaTextLayoutsMade(), made);
    ts.fontSize = 13.0;
    ASSERT_EQ(VexaTextConfig(gTestInterp, &ts, "Hello", &handle), TCL_OK);
    // A new font size changes the glyphs, so the kept layout no longer fits and exactly one new
    // one is made.
    EXPECT_EQ(VexaTextLayoutsMade(), made + 1);
    VexaTextFree(&ts, handle);
    // The old handle was just freed. Null makes the first call in the loop below start from
    // scratch, and later rounds pass on the handle of the one before.
    handle = nullptr;

    // Texts of many lines (kept as several layouts) measure as one Pango
    // layout of the whole text does, with and without a last newline.
    PangoContext *context = pango_font_map_create_context(
        pango_cairo_font_map_get_default());
    // The reference is measured without hinting. Hinted metrics are rounded to whole pixels, which
    // could not agree within the tolerance of 0.01.
    cairo_font_options_t *opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, opts);
    cairo_font_options_destroy(opts);
    PangoFontDescription *desc = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units and not in points, so the resolution of the screen does
    // not enter. Pango counts in units of 1 / PANGO_SCALE.
    pango_font_description_set_absolute_size(desc, ts.fontSize * PANGO_SCALE);
    // The counts lie on both sides of 64 and on its double, besides a single line and a larger
    // text, so that texts held in one and in several layouts are both compared.
    for (int lines : {1, 63, 64, 65, 128, 200}) {
        for (const char *last : {"", "\n"}) {
            std::string text;
            for (int i = 0; i < lines; i++) {
                text += (i % 7 == 3) ? "" : "Line " + std::to_string(i);
                text += (i + 1 < lines) ? "\n" : last;
            }
            SCOPED_TRACE(std::to_string(lines) + " lines" + (*last ? " and a newline" : ""));
            ASSERT_EQ(VexaTextConfig(gTestInterp, &ts, text.c_str(), &handle), TCL_OK);
            PathRect m = VexaTextMeasureBbox(&ts, text.c_str(), handle);
            PangoLayout *layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, desc);
            pango_layout_set_text(layout, text.data(), (int) text.size());
            PangoRectangle ink;
            pango_layout_get_extents(layout, &ink, nullptr);
            // Pango measures from the top of the layout, while the box under test is relative to
            // the first baseline. Subtracting it brings both to the same origin.
            double baseline = pango_layout_get_baseline(layout) / (double) PANGO_SCALE;
            EXPECT_NEAR(m.x1, ink.x / (double) PANGO_SCALE, 0.01);
            EXPECT_NEAR(m.x2, (ink.x + ink.width) / (double) PANGO_SCALE, 0.01);
            EXPECT_NEAR(m.y1, ink.y / (double) PANGO_SCALE - baseline, 0.01);
            EXPECT_NEAR(m.y2, (ink.y + ink.height) / (double) PANGO_SCALE - baseline, 0.01);
            g_object_unref(layout);
        }
    }
    pango_font_description_free(desc);
    g_object_unref(context);
    VexaTextFree(&ts, handle);
}
