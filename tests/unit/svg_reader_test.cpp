// The SVG document reader: transforms, colours, the cascade, units and
// viewports as the drawing nodes carry them, and its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "vxSvgDoc.h"
#include "vxSvgInt.h"

namespace {

// Feeds small SVG texts to the reader and checks the node tree it builds, or the message it fails
// with. Svg wraps a body in a root element, Read parses the text into a document, and Option looks
// up what a node carries, such as its fill or matrix. The transform, colour and file name parsers
// are also called directly, without a document. The remaining tests cover the cascade, units,
// viewports and the limits on nesting, copying and entities.
bool Read(const std::string &text, SvgDocument &doc, std::string &error,
        SvgViewport view = SvgViewport())
{
    return VexaSvgRead(text.data(), text.size(), true, view, doc, error);
}

std::string Svg(const std::string &body,
        const std::string &attrs = "width='100' height='100'")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' " + attrs + ">" + body
            + "</svg>";
}

// Returns null when the node lacks the option, which differs from an empty value. The pointer
// refers into the node's own string, so it is good only while the document lives unchanged.
const char *Option(const SvgNode &n, const char *name)
{
    for (const SvgOption &o : n.options) {
        if (std::string(o.name) == name) {
            return o.value.c_str();
        }
    }
    return nullptr;
}

// The six numbers are a b c d e f, with x' = a*x + c*y + e and y' = b*x + d*y + f. For rotate(90
// 10 10) the centre must stay put: x' = -10 + 20 = 10 and y' = 10.
TEST(SvgTransform, EveryForm) {
    struct Case {
        const char *text;
        double m[6];
    } cases[] = {
        {"translate(10)", {1, 0, 0, 1, 10, 0}},
        {"translate(10,-5)", {1, 0, 0, 1, 10, -5}},
        {"scale(2)", {2, 0, 0, 2, 0, 0}},
        {"scale(2 3)", {2, 0, 0, 3, 0, 0}},
        {"rotate(90)", {0, 1, -1, 0, 0, 0}},
        {"rotate(90 10 10)", {0, 1, -1, 0, 20, 0}},
        {"skewX(45)", {1, 0, 1, 1, 0, 0}},
        {"skewY(45)", {1, 1, 0, 1, 0, 0}},
        {"matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 5, 6}},
        // A list applies right to left: scale first, then translate.
        {"translate(10 0) scale(2)", {2, 0, 0, 2, 10, 0}},
        {" translate( 1e1 , 0 ),scale(.5)", {0.5, 0, 0, 0.5, 10, 0}},
    };
    for (const Case &c : cases) {
        double m[6];
        ASSERT_TRUE(SvgParseTransform(c.text, m)) << c.text;
        // Compared with a tolerance because the sine and cosine of converted degrees are not
        // exact: cos(90) comes out near 6e-17, not 0.
        for (int i = 0; i < 6; i++) {
            EXPECT_NEAR(m[i], c.m[i], 1e-12) << c.text << " [" << i << "]";
        }
    }
    // A wrong argument count is refused just like broken syntax or an unknown name; missing
    // numbers are not filled in and extra ones are not dropped.
    for (const char *bad : {"rotate(45", "scale()", "translate(1 2 3)",
            "spin(3)", "matrix(1 2 3 4 5)", "scale(nan)"}) {
        double m[6];
        EXPECT_FALSE(SvgParseTransform(bad, m)) << bad;
    }
}

// Channels outside the range are clamped, so 300 becomes ff and -5 becomes 00. Percentages scale
// to 255 and round: 50% is 127.5, which gives 80 in hex. The fourth hex pair is the alpha, 0x80 =
// 128 of 255.
TEST(SvgColor, FormsAndKeywords) {
    struct Case {
        const char *text;
        const char *hex;
        double alpha;
    } cases[] = {
        {"#abc", "#aabbcc", 1}, {"#A0B1C2", "#a0b1c2", 1},
        {"#ff000080", "#ff0000", 128 / 255.0},
        {"rgb(255, 0, 10)", "#ff000a", 1}, {"rgb(100%,0%,50%)", "#ff0080", 1},
        {"rgba(0,0,255,0.25)", "#0000ff", 0.25}, {"rgb(300,-5,0)", "#ff0000", 1},
        // SVG's keywords, not X11's, where the two differ.
        {"gray", "#808080", 1}, {"green", "#008000", 1},
        {"maroon", "#800000", 1}, {"purple", "#800080", 1},
        {"  White ", "#ffffff", 1}, {"transparent", "#000000", 0},
    };
    for (const Case &c : cases) {
        SvgColor color;
        ASSERT_TRUE(SvgParseColor(c.text, color)) << c.text;
        EXPECT_EQ(SvgColorHex(color), c.hex) << c.text;
        EXPECT_NEAR(color.alpha, c.alpha, 1e-9) << c.text;
    }
    for (const char *bad : {"", "#12", "#ggg", "rgb(1,2)", "bogus", "url(#x)"}) {
        SvgColor color;
        EXPECT_FALSE(SvgParseColor(bad, color)) << bad;
    }
}

// Each element is matched by rules that disagree, so its fill shows which one won. The rect inside
// the plain inner group stays red because "g.k > rect" needs a direct child, while "g rect.d"
// reaches its neighbour at any depth. In the ninth fill, rect.a.z beats .a by having two classes,
// and the order of names in the class attribute does not matter.
TEST(SvgCascade, SpecificityOrderImportantAndInheritance) {
    SvgDocument doc;
    std::string error;
    ASSERT_TRUE(Read(Svg(
        "<style>rect { fill: red } .a { fill: green } #b { fill: blue }"
        " g.k > rect { fill: orange } g rect.d { fill: lime }"
        " .i { fill: black !important } rect.a.z { fill: navy }</style>"
        "<rect width='1' height='1' fill='purple'/>"
        "<rect class='a' width='1' height='1' fill='red'/>"
        "<rect id='b' class='a' width='1' height='1'/>"
        "<rect class='a' width='1' height='1' style='fill: teal'/>"
        "<g class='k'><rect width='1' height='1'/>"
        "<g><rect width='1' height='1'/><rect class='d' width='1' height='1'/>"
        "</g></g>"
        "<rect class='i' width='1' height='1' style='fill: yellow'/>"
        "<rect class='z a' width='1' height='1'/>"
        "<g fill='#123456'><circle r='1' fill='inherit'/>"
        "<circle r='1' fill='bogus'/></g>"), doc, error))
        << error;
    std::vector<std::string> fills;
    // Visits parents before children and siblings in order, so the fills line up with the elements
    // as written. It is a std::function because the lambda calls itself.
    std::function<void(const SvgNode &)> walk = [&](const SvgNode &n) {
        if (n.type == "prect" || n.type == "circle") {
            fills.push_back(Option(n, "-fill"));
        }
        for (const SvgNode &c : n.children) {
            walk(c);
        }
    };
    walk(doc.root);
    // A sheet beats presentation attributes (it comes later in the
    // cascade), the style attribute beats the sheet, !important beats all;
    // a bad value is ignored and the inherited one stays.
    std::vector<std::string> want = {"#ff0000", "#008000", "#0000ff",
        "#008080", "#ffa500", "#ff0000", "#00ff00", "#000000", "#000080",
        "#123456", "#123456"};
    EXPECT_EQ(fills, want);
}

// An inch is 96 units, so 72pt and 25.4mm are 96 as well and 1pc is 16. A rect's coords are two
// corners: x 96 + 16 = 112, y 96 + 96 = 192. Percentages take the width for cx (50% of 200) and
// the height for cy (10% of 100). With font size 10, 2em is 20 and 3ex is 15, an ex counting as
// half an em.
TEST(SvgUnits, LengthsInUserUnits) {
    SvgDocument doc;
    std::string error;
    ASSERT_TRUE(Read(Svg("<rect x='1in' y='72pt' width='1pc' height='25.4mm'/>"
        "<circle cx='50%' cy='10%' r='2.54cm'/>"
        "<rect font-size='10' x='2em' y='3ex' width='10' height='10'/>",
        "width='200' height='100'"), doc, error)) << error;
    ASSERT_EQ(doc.root.children.size(), 3u);
    EXPECT_EQ(doc.root.children[0].coords, "96 96 112 192");
    EXPECT_EQ(doc.root.children[1].coords, "100 10");
    EXPECT_STREQ(Option(doc.root.children[1], "-r"), "96");
    EXPECT_EQ(doc.root.children[2].coords, "20 15 30 25");
}

// The scales that fit a 10 by 10 box into 100 by 50 are 10 and 5. Meet takes the smaller, leaving
// 50 units of width: xMid shifts by 25, xMax by 50. Slice takes the larger, so the height
// overflows by 50 and yMid shifts by -25. With none each axis keeps its own scale, and an origin
// of -5 -5 moves by 5 * 10 and 5 * 5.
TEST(SvgViewport, ViewBoxAndAspectRatio) {
    struct Case {
        const char *attrs;
        const char *matrix;   // the root group's, or null for none
    } cases[] = {
        {"width='100' height='50' viewBox='0 0 10 10'",
            "{5 0} {0 5} {25 0}"},
        {"width='100' height='50' viewBox='0 0 10 10' "
            "preserveAspectRatio='xMinYMin'", "{5 0} {0 5} {0 0}"},
        {"width='100' height='50' viewBox='0 0 10 10' "
            "preserveAspectRatio='xMaxYMax meet'", "{5 0} {0 5} {50 0}"},
        {"width='100' height='50' viewBox='0 0 10 10' "
            "preserveAspectRatio='xMidYMid slice'", "{10 0} {0 10} {0 -25}"},
        {"width='100' height='50' viewBox='0 0 10 10' "
            "preserveAspectRatio='none'", "{10 0} {0 5} {0 0}"},
        {"width='100' height='50' viewBox='-5 -5 10 10' "
            "preserveAspectRatio='none'", "{10 0} {0 5} {50 25}"},
        {"width='100' height='50'", nullptr},
    };
    for (const Case &c : cases) {
        SvgDocument doc;
        std::string error;
        ASSERT_TRUE(Read(Svg("", c.attrs), doc, error)) << error;
        const char *m = Option(doc.root, "-matrix");
        if (c.matrix == nullptr) {
            EXPECT_EQ(m, nullptr) << c.attrs;
        } else {
            ASSERT_NE(m, nullptr) << c.attrs;
            EXPECT_STREQ(m, c.matrix) << c.attrs;
        }
    }
    // The size drawn: -width alone keeps the proportions.
    SvgDocument doc;
    std::string error;
    SvgViewport view;
    // Only the width is given, so the height follows from the 20 by 10 viewBox: 50 * 10 / 20 = 25,
    // at a scale of 50 / 20 = 2.5.
    view.hasWidth = true;
    view.width = 50;
    ASSERT_TRUE(Read(Svg("", "viewBox='0 0 20 10'"), doc, error, view));
    EXPECT_EQ(doc.width, 50);
    EXPECT_EQ(doc.height, 25);
    EXPECT_STREQ(Option(doc.root, "-matrix"), "{2.5 0} {0 2.5} {0 0}");
}

TEST(SvgLimits, DepthEntitiesAndUseCopies) {
    SvgDocument doc;
    std::string error;
    std::string deep;
    // The groups are never closed, so the message checked below also shows that the depth limit
    // stops the reader before it reaches the missing end tags.
    for (int i = 0; i < 1001; i++) {
        deep += "<g>";
    }
    EXPECT_FALSE(Read(Svg(deep), doc, error));
    EXPECT_NE(error.find("nest deeper than 1000"), std::string::npos) << error;

    // Use copies of use copies: ten levels of ten would make 10^10 items.
    std::string bomb = "<defs><rect id='u0' width='1' height='1'/>";
    // Each level adds just ten use elements, so the text stays small; the limit has to count the
    // copies made, not the elements read.
    for (int i = 1; i <= 10; i++) {
        bomb += "<g id='u" + std::to_string(i) + "'>";
        for (int j = 0; j < 10; j++) {
            bomb += "<use href='#u" + std::to_string(i - 1) + "'/>";
        }
        bomb += "</g>";
    }
    bomb += "</defs><use href='#u10'/>";
    SvgDocument doc2;
    error.clear();
    EXPECT_FALSE(Read(Svg(bomb), doc2, error));
    EXPECT_NE(error.find("use elements copy more than"), std::string::npos)
        << error;

    // A cycle is cut where it closes.
    SvgDocument doc3;
    error.clear();
    // The read succeeds: a cycle is not an error. The first group also refers to an id that is
    // defined only after it.
    EXPECT_TRUE(Read(Svg("<g id='a'><use href='#b'/></g>"
        "<g id='b'><use href='#a'/></g>"), doc3, error)) << error;

    SvgDocument doc4;
    error.clear();
    // Passed without the Svg helper, since a DOCTYPE has to stand before the root element.
    EXPECT_FALSE(Read("<!DOCTYPE svg [<!ENTITY x SYSTEM '/etc/passwd'>]>"
        "<svg>&x;</svg>", doc4, error));
    EXPECT_NE(error.find("external entities are not read"), std::string::npos)
        << error;
}

// Surrounding blanks are trimmed, and "..a.png" is accepted because the dots only begin a name and
// are not a whole path step.
TEST(SvgLocalFile, OnlyNamesInsideTheFolder) {
    EXPECT_EQ(VexaSvgLocalFile("a.png"), "a.png");
    EXPECT_EQ(VexaSvgLocalFile(" sub/dir/a.png "), "sub/dir/a.png");
    EXPECT_EQ(VexaSvgLocalFile("sub/..a.png"), "sub/..a.png");
    // An empty result means refused. Names with a percent escape or a query are turned down, not
    // decoded or cut short, and backslashes are refused on every platform.
    for (const char *bad : {"", "/etc/passwd", "../a.png", "sub/../../a.png",
            "sub/..", "http://example.com/a.png", "file:///a.png",
            "data:image/png;base64,AAAA", "a%2e.png", "a.png?x", "c:\\a.png",
            "sub\\a.png"}) {
        EXPECT_EQ(VexaSvgLocalFile(bad), "") << bad;
    }
}

} // namespace
