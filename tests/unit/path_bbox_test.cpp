// Bare, total and header boxes of atom chains, box helpers, the canvas
// matrix.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vxSwitches.h"
#include "vexa.h"
#include "vexaInt.h"
#include "vxPath.h"
#include "vxStyle.h"

extern Tcl_Interp *gTestInterp;
extern "C" int Vexa_Init(Tcl_Interp *interp);

namespace {

// Parses path data and hands the chain to the caller, who releases it with VexaFreeAtoms. If
// parsing fails, the test goes on and the message names the data and the interpreter's error.
PathAtom *Atoms(const char *data) {
    Tcl_Obj *obj = Tcl_NewStringObj(data, -1);
    Tcl_IncrRefCount(obj);
    PathAtom *atoms = nullptr;
    int len;
    EXPECT_EQ(VexaParseToAtoms(gTestInterp, obj, &atoms, &len), TCL_OK)
            << data << ": " << Tcl_GetStringResult(gTestInterp);
    Tcl_DecrRefCount(obj);
    return atoms;
}

// Expected corners that can be written as a plain list in the case tables.
struct Box {
    double x1, y1, x2, y2;
};

// Compares corner by corner in the given order without sorting, so mirrored boxes can be checked
// too. The text says which case has failed.
void ExpectBox(const PathRect &r, const Box &b, const char *what,
               double tol = 1e-9) {
    EXPECT_NEAR(r.x1, b.x1, tol) << what;
    EXPECT_NEAR(r.y1, b.y1, tol) << what;
    EXPECT_NEAR(r.x2, b.x2, tol) << what;
    EXPECT_NEAR(r.y2, b.y2, tol) << what;
}

TEST(PathBbox, Bare) {
    // The boxes enclose the curves and not their control points. The quadratic with its control
    // point at y = 100 peaks halfway at 0.5 * 100 = 50, and the one after the close peaks at 2.5 +
    // 15 + 2.5 = 20. As y points down, an arc with the sweep flag set bulges to negative y.
    struct Case {
        const char *data;
        Box box;
    } cases[] = {
        {"M 0 0 L 100 0 L 100 50", {0, 0, 100, 50}},
        {"M 0 0 Q 50 100 100 0", {0, 0, 100, 50}},
        // Cubic: halves' control polygons; middle point y = 75.
        {"M 0 0 C 0 100 100 100 100 0", {0, 0, 100, 75}},
        {"M 0 0 A 50 50 0 0 1 100 0", {0, -50, 100, 0}},
        {"M 0 0 A 50 50 0 0 0 100 0", {0, 0, 100, 50}},
        // A zero radius is a line; coincident ends add nothing.
        {"M 0 0 A 0 50 0 0 0 100 20", {0, 0, 100, 20}},
        {"M 5 5 A 10 10 0 0 0 5 5", {5, 5, 5, 5}},
        // A curve after a close starts from the subpath start.
        {"M 10 10 L 20 10 Z Q 10 30 30 10", {10, 10, 30, 20}},
    };
    for (const auto &c : cases) {
        PathAtom *atoms = Atoms(c.data);
        ExpectBox(GetGenericBarePathBbox(atoms), c.box, c.data, 1e-5);
        VexaFreeAtoms(atoms);
    }
    // End points count exactly: an arc between x 10 and 62 that meets no
    // vertical tangent has a box from 10 to 62, not a rounding inside.
    for (const char *data : {"M 10 10 A 30 20 0 0 1 62 10",
                             "M 62 10 A 30 20 0 0 0 10 10",
                             "M 10 10 A 26 13 0 0 1 62 10"}) {
        PathAtom *arc = Atoms(data);
        PathRect box = GetGenericBarePathBbox(arc);
        EXPECT_EQ(box.x1, 10) << data;
        EXPECT_EQ(box.x2, 62) << data;
        VexaFreeAtoms(arc);
    }
    // A rotation encloses the arc in the rotated corners of its box.
    PathAtom *atoms = Atoms("M 0 0 A 50 50 45 0 1 100 0");
    PathRect r = GetGenericBarePathBbox(atoms);
    // With equal radii the rotation does not change the arc, whose top stays at y = -50. A box
    // reaching beyond -51 is therefore the wider one built from rotated corners, and the other
    // sides are only checked as bounds.
    EXPECT_LT(r.y1, -50 - 1);
    EXPECT_LE(r.x1, 0);
    EXPECT_GE(r.x2, 100);
    VexaFreeAtoms(atoms);

    // On the stack and so not freed, unlike the rectangle below, which NewRectAtom allocates. The
    // box is the centre plus and minus the radii 5 and 3.
    EllipseAtom e = {{PATH_ATOM_ELLIPSE, nullptr}, 10, 20, 5, 3};
    ExpectBox(GetGenericBarePathBbox(&e.atom), {5, 17, 15, 23}, "ellipse");
    PathRect rr = {1, 2, 4, 8};
    PathAtom *rect = NewRectAtom(&rr);
    ExpectBox(GetGenericBarePathBbox(rect), {1, 2, 4, 8}, "rect");
    VexaFreeAtoms(rect);
    PathRect empty = GetGenericBarePathBbox(nullptr);
    EXPECT_TRUE(IsPathRectEmpty(&empty));
}

TEST(PathBbox, Total) {
    int saved = gAntiAlias;
    // The extra margin depends on this global, so it is fixed here and restored at the end. It is
    // 2 with anti-aliasing and 1 without.
    gAntiAlias = 1;
    PathAtom *right = Atoms("M 0 0 L 100 0 L 100 50");
    PathRect bare = GetGenericBarePathBbox(right);
    // A stroke grows the box by its full width, but by at least 1, and the margin comes on top:
    // width 10 gives 10 + 2 = 12, and width 0.5 gives 1 + 2 = 3. Without a stroke the width is
    // ignored and only the margin is left.
    struct Case {
        int stroked;
        double width;
        int join;
        double limit;
        Box box;
    } cases[] = {
        {0, 1, JoinRound, 4, {-2, -2, 102, 52}},
        {1, 10, JoinRound, 4, {-12, -12, 112, 62}},
        {1, 0.5, JoinRound, 4, {-3, -3, 103, 53}},
        // The right-angle tip (105, -5) lies inside the grown box.
        {1, 10, JoinMiter, 4, {-12, -12, 112, 62}},
    };
    for (const auto &c : cases) {
        ExpectBox(VexaPathTotalBbox(right, &bare, c.stroked, c.width, c.join,
                                    c.limit), c.box, "right angle");
    }
    gAntiAlias = 0;
    ExpectBox(VexaPathTotalBbox(right, &bare, 0, 1, JoinRound, 4),
              {-1, -1, 101, 51}, "no anti-aliasing");
    gAntiAlias = 1;
    VexaFreeAtoms(right);

    // A 30-degree join: its tip reaches x = 118.66 unless the limit
    // bevels it.
    PathAtom *sharp = Atoms("M 0 0 L 100 0 L 13.397459621556135 50");
    bare = GetGenericBarePathBbox(sharp);
    // The miter is 1 / sin(15 degrees) = 3.86 times the width, just under the limit of 4, so the
    // tip counts. It lies 10 * (1 + cos 30) = 18.66 beyond the vertex, and the margin makes that
    // 120.66. Limits of 3 and 2 cut it off and leave 100 + 12.
    PathRect t = VexaPathTotalBbox(sharp, &bare, 1, 10, JoinMiter, 4);
    EXPECT_NEAR(t.x2, 100 + 10 * (1 + std::sqrt(3.0) / 2) + 2, 1e-6);
    EXPECT_NEAR(t.y1, -12, 1e-9);
    EXPECT_NEAR(VexaPathTotalBbox(sharp, &bare, 1, 10, JoinMiter, 3).x2, 112,
                1e-9);
    EXPECT_NEAR(VexaPathTotalBbox(sharp, &bare, 1, 10, JoinMiter, 2).x2, 112,
                1e-9);
    // At width 1 the tip, which would be at about 101.87, is not added, and the box keeps the
    // plain growth of 1 + 2.
    EXPECT_NEAR(VexaPathTotalBbox(sharp, &bare, 1, 1, JoinMiter, 4).x2, 103,
                1e-9);
    // Limit above 8 uses 2/L: L = 10 lets this 30-degree join through too.
    EXPECT_GT(VexaPathTotalBbox(sharp, &bare, 1, 10, JoinMiter, 10).x2, 120);
    VexaFreeAtoms(sharp);
    // The angle here is about 5.7 degrees, with a miter of some 20 widths. That is far above the
    // limit, so the join does not extend the box.
    PathAtom *sharper = Atoms("M 0 0 L 100 0 L 0 10");
    bare = GetGenericBarePathBbox(sharper);
    EXPECT_NEAR(VexaPathTotalBbox(sharper, &bare, 1, 10, JoinMiter, 4).x2, 112,
                1e-9);
    VexaFreeAtoms(sharper);

    // Closing a subpath adds the joins at its last vertex and its start.
    PathAtom *tri = Atoms("M 0 0 L 100 0 L 13.397459621556135 50 Z");
    bare = GetGenericBarePathBbox(tri);
    t = VexaPathTotalBbox(tri, &bare, 1, 10, JoinMiter, 4);
    EXPECT_NEAR(t.x2, 100 + 10 * (1 + std::sqrt(3.0) / 2) + 2, 1e-6);
    VexaFreeAtoms(tri);

    PathRect none = NewEmptyPathRect();
    // Growing has to leave an empty box empty, or an item without a path would suddenly claim some
    // area.
    PathRect grown = VexaPathTotalBbox(nullptr, &none, 1, 10, JoinMiter, 4);
    EXPECT_TRUE(IsPathRectEmpty(&grown));
    gAntiAlias = saved;
}

TEST(PathBbox, RectHelpers) {
    PathRect r = NewEmptyPathRect();
    EXPECT_TRUE(IsPathRectEmpty(&r));
    IncludePointInRect(&r, 3, 4);
    // A box of a single point has no area but is not empty, as the corners coincide and are not
    // reversed.
    EXPECT_FALSE(IsPathRectEmpty(&r));
    ExpectBox(r, {3, 4, 3, 4}, "one point");
    // Comparisons with NaN are false, so the test for emptiness must be worded such that a failed
    // comparison counts as empty.
    PathRect nan = {NAN, 0, 1, 1};
    EXPECT_TRUE(IsPathRectEmpty(&nan));

    PathRect s = {1, 2, 3, 4};
    // Scales each corner by itself and does not sort them again. After mirroring, x1 is greater
    // than x2, which the next check reads as empty, and the translation keeps that order.
    ScalePathRect(&s, 0, 0, -1, -1);
    ExpectBox(s, {-1, -2, -3, -4}, "mirrored");
    EXPECT_TRUE(IsPathRectEmpty(&s));
    TranslatePathRect(&s, 1, 2);
    ExpectBox(s, {0, 0, -2, -2}, "moved");

    PathItem item;
    memset(&item, 0, sizeof item);
    item.x1 = 1; item.y1 = 2; item.x2 = 3; item.y2 = 4;
    // Unlike ScalePathRect, the header is put in order again: 1 and 3 become -1 and -3 and are
    // stored as -3 and -1.
    ScaleItemHeader(&item, 0, 0, -1, -1);
    EXPECT_EQ(item.x1, -3);
    EXPECT_EQ(item.y1, -4);
    EXPECT_EQ(item.x2, -1);
    EXPECT_EQ(item.y2, -2);
    // The offset is cut off towards zero before it is added to the integer header: 2.9 moves by 2,
    // from -3 to -1, and -2.9 moves by -2, from -4 to -6.
    TranslateItemHeader(&item, 2.9, -2.9);
    EXPECT_EQ(item.x1, -1);
    EXPECT_EQ(item.y1, -6);
    // A header with -1 in all four places is left alone by both functions. Otherwise the move
    // would have turned it into 4.
    item.x1 = item.y1 = item.x2 = item.y2 = -1;
    TranslateItemHeader(&item, 5, 5);
    ScaleItemHeader(&item, 0, 0, 3, 3);
    EXPECT_EQ(item.x1, -1);
    EXPECT_EQ(item.y2, -1);
}

TEST(PathBbox, Header) {
    PathItem item;
    memset(&item, 0, sizeof item);
    PathRect total = {0, 0, 10, 20};
    // Maps (x, y) to (-y, x). The box of 10 by 20 becomes 20 wide and 10 high and lies left of the
    // origin, so the header has to be taken from all the mapped corners and not just from two.
    TMatrix quarter = {0, 1, -1, 0, 0, 0};
    SetGenericPathHeaderBbox(&item, &quarter, &total);
    EXPECT_EQ(item.x1, -20);
    EXPECT_EQ(item.y1, 0);
    EXPECT_EQ(item.x2, 0);
    EXPECT_EQ(item.y2, 10);
    // Values are cut off towards zero when they are stored: -0.5 becomes 0 and 10.7 becomes 10.
    total = {-0.5, -0.5, 10.7, 10.7};
    SetGenericPathHeaderBbox(&item, nullptr, &total);
    EXPECT_EQ(item.x1, 0);
    EXPECT_EQ(item.y1, 0);
    EXPECT_EQ(item.x2, 10);
    EXPECT_EQ(item.y2, 10);
    // An empty box must not overflow: it stays empty (x1 >= x2).
    total = NewEmptyPathRect();
    SetGenericPathHeaderBbox(&item, nullptr, &total);
    EXPECT_GE(item.x1, item.x2);
    EXPECT_GE(item.y1, item.y2);
}

TEST(PathBbox, CanvasMatrix) {
    // A zeroed record is enough, as only the two origins are set for the matrix. It moves by their
    // negatives, so that the canvas point at the origin lands on pixel (0, 0) of the drawable.
    PathCanvasRecord *canvas = static_cast<PathCanvasRecord *>(
            calloc(1, sizeof(PathCanvasRecord)));
    canvas->drawableOriginX = 30;
    canvas->drawableOriginY = -7;
    TMatrix m = GetCanvasTMatrix(canvas);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    EXPECT_EQ(m.d, 1);
    EXPECT_EQ(m.tx, -30);
    EXPECT_EQ(m.ty, 7);
    free(canvas);
}

// The coords readers on a real canvas: values are screen distances, and
// nothing is stored unless every value reads.
TEST(PathBbox, CoordsReaders) {
    // Tk's stub table exists only when the unit binary found a display.
    if (std::getenv("DISPLAY") == nullptr ||
        Tk_MainWindow(gTestInterp) == nullptr) {
        GTEST_SKIP() << "needs a display";
    }
    // Another test may have initialised the package in this interpreter already.
    if (Tcl_FindCommand(gTestInterp, "::vx::canvas", nullptr, 0) == nullptr) {
        Vexa_Init(gTestInterp);
    }
    ASSERT_EQ(Tcl_Eval(gTestInterp, "::vx::canvas .geomcoords"), TCL_OK)
            << Tcl_GetStringResult(gTestInterp);
    Tcl_CmdInfo info;
    ASSERT_TRUE(Tcl_GetCommandInfo(gTestInterp, ".geomcoords", &info));
    // The client data of the widget command is the canvas record. It is valid only until the
    // widget is destroyed at the end of the test.
    PathCanvasRecord *canvas =
            static_cast<PathCanvasRecord *>(info.objClientData);

    auto objs = [](const char *list) {
        // Each object carries one reference that belongs to the test and is given back in the loop
        // at the end.
        Tcl_Obj *o = Tcl_NewStringObj(list, -1);
        Tcl_IncrRefCount(o);
        return o;
    };
    double pt[2] = {1, 2};
    // Without arguments the reader works the other way round and reports the stored values as the
    // result.
    EXPECT_EQ(CoordsForPointItems(gTestInterp, canvas, pt, 0, nullptr),
              TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp), "1.0 2.0");
    Tcl_Obj *three = objs("1 2 3");
    // A single argument is split as a list, so "1 2 3" counts as three coordinates. The
    // two-element list further down is accepted in the same way.
    EXPECT_EQ(CoordsForPointItems(gTestInterp, canvas, pt, 1, &three),
              TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp),
                 "wrong # coordinates: expected 0 or 2");
    Tcl_Obj *two = objs("5 6");
    EXPECT_EQ(CoordsForPointItems(gTestInterp, canvas, pt, 1, &two), TCL_OK);
    EXPECT_EQ(pt[0], 5);
    EXPECT_EQ(pt[1], 6);
    // The first value is valid and the second is not. The point keeps its 5, which shows that the
    // 7 was not stored before the error was found.
    Tcl_Obj *bad[2] = {objs("7"), objs("bogus")};
    EXPECT_EQ(CoordsForPointItems(gTestInterp, canvas, pt, 2, bad),
              TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp),
                 "bad screen distance \"bogus\"");
    EXPECT_EQ(pt[0], 5);  // unchanged

    PathRect r = {0, 0, 0, 0};
    // The corners (10, 0) and (0, 10) are given crossed over. The reader sorts them, so the stored
    // box has its smaller values first.
    Tcl_Obj *rv[4] = {objs("10"), objs("0"), objs("0"), objs("10")};
    EXPECT_EQ(CoordsForRectangularItems(gTestInterp, canvas, &r, 4, rv),
              TCL_OK);
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.x2, 10);
    EXPECT_EQ(r.y2, 10);
    EXPECT_EQ(CoordsForRectangularItems(gTestInterp, canvas, &r, 3, rv),
              TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp),
                 "wrong # coordinates: expected 0 or 4");
    EXPECT_EQ(CoordsForRectangularItems(gTestInterp, canvas, &r, 1, &two),
              TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp),
                 "wrong # coordinates: expected 0 or 4");
    // Also shows that the two failed calls before it have left the box alone.
    EXPECT_EQ(CoordsForRectangularItems(gTestInterp, canvas, &r, 0, nullptr),
              TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp), "0.0 0.0 10.0 10.0");
    for (Tcl_Obj *o : {three, two, bad[0], bad[1], rv[0], rv[1], rv[2], rv[3]}) {
        Tcl_DecrRefCount(o);
    }
    Tcl_Eval(gTestInterp, "destroy .geomcoords");
}

}  // namespace

namespace {

// The style's stroke colour, width, join and miter limit drive the total
// box; no stroke colour means no growth beyond the margin.
TEST(PathBbox, TotalFromStyle) {
    int saved = gAntiAlias;
    gAntiAlias = 1;
    PathStyle style;
    VexaInitStyle(&style);
    style.miterLimit = 4;
    PathAtom *atoms = Atoms("M 0 0 L 100 0 L 13.397459621556135 50");
    PathRect bare = GetGenericBarePathBbox(atoms);
    ExpectBox(GetGenericPathTotalBboxFromBare(atoms, &style, &bare),
              {-2, -2, 102, 52}, "no stroke");
    // A zeroed colour on the stack will do, as only its presence turns the stroke on. The test
    // thereby needs no display.
    XColor black = {};
    style.strokeColor = &black;
    style.strokeWidth = 10;
    style.joinStyle = JoinRound;
    // This variant works out the bare box from the atoms itself, where the call above was given
    // one.
    ExpectBox(VexaGetTotalBbox(atoms, &style), {-12, -12, 112, 62}, "round");
    style.joinStyle = JoinMiter;
    EXPECT_NEAR(VexaGetTotalBbox(atoms, &style).x2,
                100 + 10 * (1 + std::sqrt(3.0) / 2) + 2, 1e-6);
    // Boxes of items without atoms (rectangles, ellipses) grow as well.
    PathRect rect = {0, 0, 10, 10};
    // Without atoms there are no joins to look at, so even the miter style adds only the width of
    // 10 and the margin of 2.
    ExpectBox(GetGenericPathTotalBboxFromBare(nullptr, &style, &rect),
              {-12, -12, 22, 22}, "no atoms");
    VexaFreeAtoms(atoms);
    gAntiAlias = saved;
}

}  // namespace
