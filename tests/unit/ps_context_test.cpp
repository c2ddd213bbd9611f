// The PostScript text context: paths replayed into it come out as the
// PostScript operators of the same geometry, and painting goes through the
// same code as on screen (VexaPaintPath), with fill and stroke keeping the
// path.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "vxDraw.h"
#include "vxPath.h"
#include "vxStyle.h"

extern Tcl_Interp *gTestInterp;

namespace {

// What the context wrote after the line style that every path starts with.
std::string PathBody(const std::string &ps) {
    size_t at = ps.find(" 0 setdash\n");
    return at == std::string::npos ? ps : ps.substr(at + 11);
}

std::string Replay(const char *data, PathStyle *style = nullptr) {
    PathStyle plain;
    VexaInitStyle(&plain);
    if (style == nullptr) {
        style = &plain;
    }
    Tcl_Obj *dataObj = Tcl_NewStringObj(data, -1);
    Tcl_IncrRefCount(dataObj);
    PathAtom *atoms = nullptr;
    int len;
    EXPECT_EQ(VexaParseToAtoms(gTestInterp, dataObj, &atoms, &len), TCL_OK);
    Tcl_Obj *out = Tcl_NewObj();
    Tcl_IncrRefCount(out);
    PathContext ctx = VexaPsContextNew(out);
    EXPECT_NE(ctx, nullptr);
    EXPECT_EQ(VexaMakePath(ctx, atoms, style), TCL_OK);
    VexaFree(ctx);
    std::string ps = Tcl_GetString(out);
    Tcl_DecrRefCount(out);
    VexaFreeAtoms(atoms);
    Tcl_DecrRefCount(dataObj);
    return ps;
}

TEST(PsContext, PathOperators) {
    struct Case {
        const char *data;
        const char *body;
    } cases[] = {
        {"M 10 20 L 30 40 Z", "10 20 moveto\n30 40 lineto\nclosepath\n"},
        {"m 1 1 l 2 0 z", "1 1 moveto\n3 1 lineto\nclosepath\n"},
        {"M 0 0 H 5 V 7", "0 0 moveto\n5 0 lineto\n5 7 lineto\n"},
        {"M 0 0 C 1 2 3 4 5 6", "0 0 moveto\n1 2 3 4 5 6 curveto\n"},
        // A quadratic becomes the cubic of the same curve.
        {"M 0 0 Q 3 3 6 0", "0 0 moveto\n2 2 4 2 6 0 curveto\n"},
        {"M 0.5 -1.25 L 1e-3 2", "0.5 -1.25 moveto\n0.001 2 lineto\n"},
        // A subpath after a close starts from the closed subpath's start.
        {"M 1 2 L 5 2 Z Q 1 5 4 2", "1 2 moveto\n5 2 lineto\nclosepath\n"
                                    "1 4 2 4 4 2 curveto\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PathBody(Replay(c.data)), c.body) << c.data;
    }
}

// An elliptical arc is written as cubic segments ending on the arc's end.
TEST(PsContext, ArcsAsCurves) {
    std::istringstream lines(PathBody(Replay("M 0 0 A 10 10 0 0 1 20 0")));
    std::string line, last;
    std::getline(lines, line);
    EXPECT_EQ(line, "0 0 moveto");
    int curves = 0;
    while (std::getline(lines, line)) {
        ASSERT_NE(line.find(" curveto"), std::string::npos) << line;
        curves++;
        last = line;
    }
    EXPECT_GE(curves, 2);
    std::vector<double> v;
    std::istringstream nums(last);
    double d;
    while (nums >> d) {
        v.push_back(d);
    }
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[4], 20.0, 1e-9);
    EXPECT_NEAR(v[5], 0.0, 1e-9);
}

TEST(PsContext, LineStyleAndPaint) {
    XColor red = {}, blue = {};
    red.red = 0xffff;
    blue.blue = 0xffff;
    PathColor fill = {&red, nullptr};
    PathStyle style;
    VexaInitStyle(&style);
    style.fill = &fill;
    style.fillRule = EvenOddRule;
    style.strokeColor = &blue;
    style.strokeWidth = 2.5;
    style.capStyle = CapRound;
    style.joinStyle = JoinBevel;
    style.miterLimit = 3;
    float dashes[] = {4, 2};
    VexaDash dash = {2, dashes};
    style.dash = &dash;

    Tcl_Obj *out = Tcl_NewObj();
    Tcl_IncrRefCount(out);
    PathContext ctx = VexaPsContextNew(out);
    ASSERT_NE(ctx, nullptr);
    PathAtom *atoms = NewMoveToAtom(1, 2);
    atoms->nextPtr = NewLineToAtom(3, 4);
    VexaMakePath(ctx, atoms, &style);
    PathRect box = {1, 2, 3, 4};
    VexaPaintPath(ctx, atoms, &style, &box);
    VexaFree(ctx);
    EXPECT_EQ(std::string(Tcl_GetString(out)),
              "newpath\n2.5 setlinewidth\n1 setlinecap\n2 setlinejoin\n"
              "3 setmiterlimit\n[4 2] 0 setdash\n1 2 moveto\n3 4 lineto\n"
              "gsave\n1 0 0 setrgbcolor\neofill\ngrestore\n"
              "gsave\n0 0 1 setrgbcolor\nstroke\ngrestore\n");
    VexaFreeAtoms(atoms);
    Tcl_DecrRefCount(out);
}

TEST(PsContext, MatrixClipAndState) {
    Tcl_Obj *out = Tcl_NewObj();
    Tcl_IncrRefCount(out);
    PathContext ctx = VexaPsContextNew(out);
    ASSERT_NE(ctx, nullptr);
    TMatrix m = {2, 0, 0, 2, 5, -6};
    VexaPushTMatrix(ctx, &m);
    VexaPushTMatrix(ctx, nullptr);
    PathStyle style;
    VexaInitStyle(&style);
    VexaBeginPath(ctx, &style);
    VexaRect(ctx, 1, 2, 3, 4);
    VexaClipToPath(ctx, EvenOddRule);
    VexaReleaseClipToPath(ctx);
    // Nothing saved any more: a restore writes nothing.
    VexaRestoreState(ctx);
    PathRect box;
    VexaBoundingBox(ctx, &box);
    VexaFree(ctx);
    EXPECT_EQ(PathBody(Tcl_GetString(out)),
              "1 2 moveto\n4 2 lineto\n4 6 lineto\n1 6 lineto\nclosepath\n"
              "gsave\neoclip\ngrestore\n");
    EXPECT_EQ(std::string(Tcl_GetString(out)).rfind("[2 0 0 2 5 -6] concat\n", 0), 0u);
    EXPECT_DOUBLE_EQ(box.x1, 1);
    EXPECT_DOUBLE_EQ(box.y1, 2);
    EXPECT_DOUBLE_EQ(box.x2, 4);
    EXPECT_DOUBLE_EQ(box.y2, 6);
    Tcl_DecrRefCount(out);
}

// Appending to a shared object would change every holder's value.
TEST(PsContext, RefusesSharedObjects) {
    Tcl_Obj *out = Tcl_NewObj();
    Tcl_IncrRefCount(out);
    Tcl_IncrRefCount(out);
    EXPECT_EQ(VexaPsContextNew(out), nullptr);
    Tcl_DecrRefCount(out);
    Tcl_DecrRefCount(out);
}

} // namespace
