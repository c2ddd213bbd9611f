// Dash conversion and the GC values of classic-item outlines.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vexaInt.h"
#include "vxOutline.h"

namespace {

// Checks two ways a dash reaches X: as a byte list from DashConvert, and as the single dash and
// width values Vexa_ConfigOutlineGC puts in an XGCValues. Convert turns the bytes into ints read
// as unsigned and, when the count is 0 or negative, appends that count, so {0} and {-1} tell an
// empty result from a bad pattern. The fixture tests change one outline and its item state step by
// step, so later expectations build on earlier settings.
std::vector<int> Convert(const char *pattern, double width)
{
    char buf[64];
    int n = DashConvert(buf, pattern, -1, width);
    std::vector<int> out;
    for (int i = 0; i < n; i++) out.push_back((unsigned char) buf[i]);
    if (n <= 0) out.push_back(n);
    return out;
}

TEST(DashConvert, CharacterPatterns)
{
    struct Case { const char *pattern; double width; std::vector<int> want; };
    // Each symbol gives an on length and an off length of 4, both times the width; a space adds
    // width + 1 to the gap before it, so "- " at width 1 is 6 on and 4 + 2 = 6 off.
    const Case cases[] = {
        {"-.", 1.0, {6, 4, 2, 4}},
        {"- ", 1.0, {6, 6}},
        {" -", 1.0, {0}},
        {"_,", 1.0, {8, 4, 4, 4}},
        {"-.", 2.0, {12, 8, 4, 8}},
        {"-", 0.2, {6, 4}},          // width is at least 1
        {"-x", 1.0, {-1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Convert(c.pattern, c.width), c.want) << c.pattern;
    }
    // With a null buffer the call just counts: two bytes per symbol, 6 for "-.-" and 4 when the
    // length argument stops it after two symbols.
    EXPECT_EQ(DashConvert(nullptr, "-.-", -1, 1.0), 6);
    EXPECT_EQ(DashConvert(nullptr, "-.-", 2, 1.0), 4);
}

struct OutlineFixture : ::testing::Test {
    PathCanvasRecord canvas;
    PathItem item;
    ItemOutline o;
    XColor black{}, red{};
    Tk_Dash dash{};
    XGCValues v{};
    void SetUp() override
    {
        memset(&canvas, 0, sizeof(canvas));
        memset(&item, 0, sizeof(item));
        canvas.state = TK_STATE_NORMAL;
        item.state = TK_STATE_NORMAL;
        Vexa_CreateOutline(&o);
        // The pixel numbers are mere labels: v.foreground then shows which colour was picked.
        black.pixel = 1;
        red.pixel = 2;
        o.color = &black;
    }
};

TEST_F(OutlineFixture, WidthsByVariant)
{
    o.width = 0.3;
    EXPECT_EQ(Vexa_ConfigOutlineGC(&v, &canvas, &item, &o),
              GCForeground | GCLineWidth);
    EXPECT_EQ(v.line_width, 1);
    EXPECT_EQ(v.foreground, 1u);

    o.width = 3.0;
    item.state = TK_STATE_DISABLED;
    Vexa_ConfigOutlineGC(&v, &canvas, &item, &o);
    EXPECT_EQ(v.line_width, 3);      // disabled width 0: the normal width
    o.disabledWidth = 5.0;
    o.disabledColor = &red;
    Vexa_ConfigOutlineGC(&v, &canvas, &item, &o);
    EXPECT_EQ(v.line_width, 5);
    EXPECT_EQ(v.foreground, 2u);

    item.state = TK_STATE_NULL;      // takes the canvas's state
    canvas.state = TK_STATE_NORMAL;
    canvas.currentItem = &item;      // the current item is active
    o.activeWidth = 7.0;
    Vexa_ConfigOutlineGC(&v, &canvas, &item, &o);
    EXPECT_EQ(v.line_width, 7);
    EXPECT_EQ(v.foreground, 1u);

    // The negative width is corrected in the outline itself, not just in the GC values.
    o.width = -2.0;
    Vexa_ConfigOutlineGC(&v, &canvas, &item, &o);
    EXPECT_EQ(o.width, 0.0);
}

TEST_F(OutlineFixture, NoColourOrHiddenGivesNoValues)
{
    o.color = nullptr;
    EXPECT_EQ(Vexa_ConfigOutlineGC(&v, &canvas, &item, &o), 0);
    o.color = &black;
    item.state = TK_STATE_HIDDEN;
    EXPECT_EQ(Vexa_ConfigOutlineGC(&v, &canvas, &item, &o), 0);
}

TEST_F(OutlineFixture, DashValues)
{
    const int dashMask = GCLineStyle | GCDashOffset | GCDashList;
    o.dash = &dash;
    o.offset = 3;
    dash.number = 2;
    dash.pattern.array[0] = 6;
    dash.pattern.array[1] = 4;
    EXPECT_EQ(Vexa_ConfigOutlineGC(&v, &canvas, &item, &o) & dashMask, dashMask);
    EXPECT_EQ(v.line_style, LineOnOffDash);
    EXPECT_EQ(v.dash_offset, 3);
    EXPECT_EQ(v.dashes, 4);
    dash.number = 1;
    dash.pattern.array[0] = 9;
    Vexa_ConfigOutlineGC(&v, &canvas, &item, &o);
    EXPECT_EQ(v.dashes, 9);
    // A negative number marks a pattern of characters, here two of them, instead of a list of
    // lengths.
    dash.number = -2;
    memcpy(dash.pattern.array, "-.", 2);
    o.width = 2.4;
    Vexa_ConfigOutlineGC(&v, &canvas, &item, &o);
    EXPECT_EQ(v.dashes, 9);          // int(2.4 * 4)
    // 4 x 64 does not fit a byte; X refuses the 0 a plain cast gives.
    o.width = 64.0;
    Vexa_ConfigOutlineGC(&v, &canvas, &item, &o);
    EXPECT_EQ((unsigned char) v.dashes, 255);
    EXPECT_EQ(v.line_width, 64);
}

TEST(Outline, LengthsAndWidthsStayInXRange)
{
    // Line widths round to nearest and may be 0, while dash lengths are cut down and kept in
    // 1..255: 2.6 gives width 3 but dash 2. NaN takes the low end of both ranges.
    struct { double in; int width; int dash; } cases[] = {
        {0.0, 0, 1}, {0.4, 0, 1}, {2.6, 3, 2}, {255.9, 256, 255},
        {1e10, VEXA_X_MAX_LINE_WIDTH, 255}, {-5.0, 0, 1},
        {NAN, 0, 1}, {INFINITY, VEXA_X_MAX_LINE_WIDTH, 255},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VexaOutlineXWidth(c.in), c.width) << c.in;
        EXPECT_EQ((unsigned char) VexaClampDashLength(c.in), c.dash) << c.in;
    }
    // "_" is 8 widths on, 4 off; a leading space gives nothing.
    char lengths[8];
    // At width 40 the long dash would be 8 * 40 = 320 and is held at 255; the dot gives 2 * 40 =
    // 80 on and 4 * 40 = 160 off.
    ASSERT_EQ(DashConvert(lengths, "_ .", 3, 40.0), 4);
    EXPECT_EQ((unsigned char) lengths[0], 255);
    EXPECT_EQ((unsigned char) lengths[1], 201);   // 160 + a space of 41
    EXPECT_EQ((unsigned char) lengths[2], 80);
    EXPECT_EQ((unsigned char) lengths[3], 160);
    ASSERT_EQ(DashConvert(lengths, "-", 1, 1e10), 2);
    EXPECT_EQ((unsigned char) lengths[0], 255);
    EXPECT_EQ((unsigned char) lengths[1], 255);
}

} // namespace
