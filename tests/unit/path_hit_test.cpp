// Hit tests: point distances and area tests of atom chains, rectangles,
// the polyline helpers, and the atom transforms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vexaInt.h"
#include "vxPath.h"
#include "vxStyle.h"

extern Tcl_Interp *gTestInterp;

namespace {

// Tk's geometry routines come through its internal stub table, which needs
// Tk; the unit binary has it when it runs with a display.
bool HaveTk() { return std::getenv("DISPLAY") != nullptr; }

#define REQUIRE_TK() \
    if (!HaveTk()) GTEST_SKIP() << "needs Tk (run under tests/with-xvfb)"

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

enum { kNoFill = 0, kEvenOdd = 1, kNonZero = 2 };

double Distance(const char *data, int fill, int stroked, double width,
                double x, double y, TMatrix *m = nullptr,
                int join = JoinRound, int cap = CapButt) {
    PathAtom *atoms = Atoms(data);
    double pt[2] = {x, y};
    double d = VexaPathAtomsToPoint(atoms, m, fill, stroked, width, join, cap,
                                    100, pt);
    VexaFreeAtoms(atoms);
    return d;
}

int Area(const char *data, int fill, int stroked, double width, double x1,
         double y1, double x2, double y2) {
    PathAtom *atoms = Atoms(data);
    double area[4] = {x1, y1, x2, y2};
    int r = VexaPathAtomsToArea(atoms, nullptr, fill, stroked, width,
                                JoinRound, CapButt, 100, area);
    VexaFreeAtoms(atoms);
    return r;
}

TEST(PathHit, PointDistances) {
    REQUIRE_TK();
    const char *square = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
    const char *nested =
            "M 0 0 L 30 0 L 30 30 L 0 30 Z M 10 10 L 20 10 L 20 20 L 10 20 Z";
    struct Case {
        const char *data;
        int fill, stroked;
        double width, x, y, expected;
    } cases[] = {
        // Thin stroke: the half width is subtracted.
        {"M 0 0 L 100 0", kNoFill, 1, 1, 50, 0, 0},
        {"M 0 0 L 100 0", kNoFill, 1, 1, 50, 3, 2.5},
        {"M 0 0 L 100 0", kNoFill, 1, 0.2, 50, 3, 2.5},  // width raised to 1
        {square, kEvenOdd, 0, 1, 5, 5, 0},
        {square, kEvenOdd, 0, 1, 15, 5, 5},
        {square, kNonZero, 0, 1, 5, 5, 0},
        // Open triangle: no segment below the point, so it is outside.
        {"M 0 0 L 10 0 L 5 10", kEvenOdd, 0, 1, 2, 3, 3},
        {"M 0 0 L 10 0 L 5 10 Z", kEvenOdd, 0, 1, 2, 3, 0},
        // Nested squares drawn the same way round.
        {nested, kNonZero, 0, 1, 15, 15, 0},
        {nested, kEvenOdd, 0, 1, 15, 15, 5},
        {nested, kEvenOdd, 0, 1, 5, 15, 0},
        // Thick strokes: the polygon of the segment.
        {"M 0 0 L 100 0", kNoFill, 1, 10, 50, 4, 0},
        {"M 0 0 L 100 0", kNoFill, 1, 10, 50, 8, 3},
        {"M 0 0 L 100 0", kNoFill, 1, 10, 105, 0, 5},  // butt cap
        // Width 4 takes both tests.
        {"M 0 0 L 100 0", kNoFill, 1, 4, 50, 5, 3},
        // Curves are flattened.
        {"M 0 0 Q 50 100 100 0", kNoFill, 1, 1, 50, 53, 2.5},
        {"M 0 0 C 0 100 100 100 100 0", kNoFill, 1, 1, 50, 80, 4.5},
        // Four chords over the half turn: 50 cos(pi/8) from the centre.
        {"M 0 0 A 50 50 0 0 0 100 0", kNoFill, 1, 1, 50, 0, 45.694},
        {"M 0 0 A 50 50 0 0 0 100 0 Z", kEvenOdd, 0, 1, 50, 20, 0},
        // Nothing to hit.
        {square, kNoFill, 0, 1, 5, 5, 1e36},
    };
    for (const Case &c : cases) {
        double d = Distance(c.data, c.fill, c.stroked, c.width, c.x, c.y);
        double tol = c.expected == 0 || c.expected == 1e36 ? 0 : 0.05;
        EXPECT_NEAR(d, c.expected, tol)
                << c.data << " @ " << c.x << "," << c.y << " w " << c.width;
    }
    double origin[2] = {0, 0};
    EXPECT_EQ(VexaPathAtomsToPoint(nullptr, nullptr, 1, 1, 1, 0, 0, 10,
                                   origin), 1e36);
}

TEST(PathHit, CapsJoinsAndMatrix) {
    REQUIRE_TK();
    // A round cap reaches half a width beyond the end.
    EXPECT_NEAR(Distance("M 0 0 L 100 0", kNoFill, 1, 10, 104, 0, nullptr,
                         JoinRound, CapRound), 0, 0);
    EXPECT_NEAR(Distance("M 0 0 L 100 0", kNoFill, 1, 10, 108, 0, nullptr,
                         JoinRound, CapRound), 3, 1e-9);
    EXPECT_NEAR(Distance("M 0 0 L 100 0", kNoFill, 1, 10, 104, 0, nullptr,
                         JoinMiter, CapProjecting), 0, 0);
    // The miter tip of a right angle at (100, 0) lies at (105, -5).
    EXPECT_EQ(Distance("M 0 0 L 100 0 L 100 50", kNoFill, 1, 10, 104.5,
                       -4.5, nullptr, JoinMiter, CapButt), 0);
    EXPECT_GT(Distance("M 0 0 L 100 0 L 100 50", kNoFill, 1, 10, 104.5,
                       -4.5, nullptr, JoinBevel, CapButt), 0);
    // The item's matrix maps the path before measuring.
    TMatrix shift = {2, 0, 0, 2, 100, 0};
    EXPECT_NEAR(Distance("M 0 0 L 10 0 L 10 10 L 0 10 Z", kEvenOdd, 0, 1,
                         110, 10, &shift), 0, 0);
    EXPECT_NEAR(Distance("M 0 0 L 10 0 L 10 10 L 0 10 Z", kEvenOdd, 0, 1,
                         5, 5, &shift), 95, 1e-9);
}

TEST(PathHit, Areas) {
    REQUIRE_TK();
    const char *line = "M 10 10 L 50 10 L 50 50";
    struct Case {
        const char *data;
        int fill, stroked;
        double x1, y1, x2, y2;
        int expected;
    } cases[] = {
        {line, kNoFill, 1, 0, 0, 100, 100, 1},
        {line, kNoFill, 1, 0, 0, 30, 30, 0},
        {line, kNoFill, 1, 60, 60, 100, 100, -1},
        {line, kNoFill, 1, 20, 20, 40, 40, -1},
        {"M 0 0 L 100 0 L 100 100 L 0 100 Z", kEvenOdd, 0, 20, 20, 40, 40, 0},
        {"M 0 0 L 100 0 L 100 100 L 0 100 Z", kNoFill, 1, 20, 20, 40, 40, -1},
        {"M 0 0 L 100 0 L 100 100 L 0 100 Z", kEvenOdd, 1, -1, -1, 101, 101, 1},
        {line, kNoFill, 0, 0, 0, 100, 100, -1},
        // A thick stroke reaches into the area.
        {line, kNoFill, 1, 52, 20, 60, 30, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Area(c.data, c.fill, c.stroked, 1, c.x1, c.y1, c.x2, c.y2),
                  c.expected) << c.data << " in " << c.x1 << "," << c.y1;
    }
    EXPECT_EQ(Area(line, kNoFill, 1, 10, 52, 20, 60, 30), 0);
}

TEST(PathHit, Rectangles) {
    PathRect r = {0, 0, 100, 100};
    struct Case {
        double width;
        int filled;
        double x, y, expected;
    } cases[] = {
        {2, 0, 50, 50, 49},
        {2, 1, 50, 50, 0},
        {2, 0, 100, 50, 0},
        {2, 0, 104, 50, 3},
        {0, 1, 103, 104, 5},
    };
    for (const Case &c : cases) {
        double pt[2] = {c.x, c.y};
        EXPECT_NEAR(PathRectToPoint(&r, c.width, c.filled, pt), c.expected,
                    1e-9) << c.x << "," << c.y;
    }
    struct AreaCase {
        double width;
        int filled;
        double a[4];
        int expected;
    } areas[] = {
        {2, 0, {200, 0, 300, 100}, -1},
        {2, 0, {20, 20, 80, 80}, -1},   // in the hollow
        {2, 1, {20, 20, 80, 80}, 0},
        {2, 0, {-5, -5, 105, 105}, 1},
        {2, 0, {-5, -5, 50, 50}, 0},
    };
    for (AreaCase &c : areas) {
        EXPECT_EQ(PathRectToArea(&r, c.width, c.filled, c.a), c.expected);
    }
}

TEST(PathHit, RectanglesWithMatrix) {
    REQUIRE_TK();
    double pt[2] = {5, 5};
    EXPECT_EQ(PathRectToPointWithMatrix(0, 0, 10, 10, nullptr, pt), 0);
    TMatrix mirror = {-1, 0, 0, 1, 0, 0};  // stays a rectangle, mirrored
    double mp[2] = {-5, 5};
    EXPECT_EQ(PathRectToPointWithMatrix(0, 0, 10, 10, &mirror, mp), 0);
    double far[2] = {-15, 5};
    EXPECT_NEAR(PathRectToPointWithMatrix(0, 0, 10, 10, &mirror, far), 5,
                1e-9);
    // A quarter turn is tested as the polygon of the mapped corners.
    TMatrix quarter = {0, 1, -1, 0, 0, 0};
    double in[2] = {-5, 5}, out[2] = {5, 5};
    EXPECT_EQ(PathRectToPointWithMatrix(0, 0, 10, 10, &quarter, in), 0);
    EXPECT_NEAR(PathRectToPointWithMatrix(0, 0, 10, 10, &quarter, out), 5,
                1e-9);
    double area[4] = {-20, -1, 1, 20};
    EXPECT_EQ(PathRectToAreaWithMatrix(0, 0, 10, 10, &quarter, area), 1);
    double partial[4] = {-5, -5, 5, 5};
    EXPECT_EQ(PathRectToAreaWithMatrix(0, 0, 10, 10, &quarter, partial), 0);
    EXPECT_EQ(PathRectToAreaWithMatrix(0, 0, 10, 10, nullptr, partial), 0);
}

TEST(PathHit, PolylineHelpers) {
    double poly[] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    double q[2] = {5, 5};
    int n, w;
    EXPECT_NEAR(PathPolygonToPointEx(poly, 5, q, &n, &w), 5, 1e-12);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(w, 1);  // bottom edge runs towards decreasing x
    double diag[] = {0, 0, 10, 10};
    double p[2] = {0, 10};
    EXPECT_NEAR(PathPolygonToPointEx(diag, 2, p, &n, &w), std::sqrt(50.0),
                1e-12);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(PathPolygonToPointEx(diag, 1, p, &n, &w), 1e36);

    double e1[2] = {0, 0}, e2[2] = {10, 0};
    double a[2] = {5, 3}, b[2] = {-3, 4}, c[2] = {13, -4};
    EXPECT_NEAR(TkLineToPoint2(e1, e2, a), 3, 1e-12);
    EXPECT_NEAR(TkLineToPoint2(e1, e2, b), 5, 1e-12);
    EXPECT_NEAR(TkLineToPoint2(e1, e2, c), 5, 1e-12);

    double ctrl[8] = {0, 0, 0, 10, 10, 10, 10, 0};
    double out[2 * 5];
    CurveSegments(ctrl, 1, 4, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[4], 5, 1e-12);
    EXPECT_NEAR(out[5], 7.5, 1e-12);
    EXPECT_EQ(out[8], 10);
    EXPECT_EQ(out[9], 0);
}

// Ellipse atoms and large paths: the scratch buffer grows beyond its fixed
// size when a caller's bound is too small, without losing points.
TEST(PathHit, EllipseAndLargePaths) {
    REQUIRE_TK();
    EllipseAtom e = {{PATH_ATOM_ELLIPSE, nullptr}, 50, 50, 40, 20};
    double in[2] = {50, 60}, out[2] = {50, 80};
    EXPECT_EQ(VexaPathAtomsToPoint(&e.atom, nullptr, kEvenOdd, 0, 1, 0, 0, 49,
                                   in), 0);
    EXPECT_NEAR(VexaPathAtomsToPoint(&e.atom, nullptr, kEvenOdd, 0, 1, 0, 0,
                                     49, out), 10, 0.05);
    // A quarter turn about (50, 50): the long axis becomes vertical.
    TMatrix rot = {0, 1, -1, 0, 100, 0};
    double rin[2] = {40, 50};
    EXPECT_EQ(VexaPathAtomsToPoint(&e.atom, &rot, kEvenOdd, 0, 1, 0, 0, 49,
                                   rin), 0);
    // Area tests of a lone (rotated) ellipse atom, as circle items make.
    double around[4] = {20, 0, 80, 100}, across[4] = {45, 0, 55, 50},
           beside[4] = {0, 0, 20, 20};
    EXPECT_EQ(VexaPathAtomsToArea(&e.atom, &rot, kEvenOdd, 1, 1, 0, 0, 49,
                                  around), 1);
    EXPECT_EQ(VexaPathAtomsToArea(&e.atom, &rot, kEvenOdd, 1, 1, 0, 0, 49,
                                  across), 0);
    EXPECT_EQ(VexaPathAtomsToArea(&e.atom, &rot, kEvenOdd, 1, 1, 0, 0, 49,
                                  beside), -1);
    EXPECT_EQ(VexaPathAtomsToArea(&e.atom, nullptr, kEvenOdd, 1, 1, 0, 0, 49,
                                  around), 0);

    std::string data = "M 0 0";
    for (int i = 1; i <= 5000; i++) {
        data += " L " + std::to_string(i) + " " + std::to_string(i % 2);
    }
    data += " L 5000 100 L 0 100 Z";
    PathAtom *atoms = Atoms(data.c_str());
    double q[2] = {2500, 50}, q2[2] = {2500, 110};
    for (int bound : {10, 6000}) {
        EXPECT_EQ(VexaPathAtomsToPoint(atoms, nullptr, kEvenOdd, 1, 1, 0, 0,
                                       bound, q), 0);
        EXPECT_NEAR(VexaPathAtomsToPoint(atoms, nullptr, kEvenOdd, 1, 1, 0, 0,
                                         bound, q2), 9.5, 1e-9);
    }
    VexaFreeAtoms(atoms);
}

std::string Normalized(PathAtom *atoms) {
    Tcl_Obj *obj;
    VexaNormalize(gTestInterp, atoms, &obj);
    Tcl_IncrRefCount(obj);
    std::string s = Tcl_GetString(obj);
    Tcl_DecrRefCount(obj);
    return s;
}

TEST(PathAtoms, TranslateAndScale) {
    PathAtom *atoms = Atoms("M 1 2 L 3 4 Q 5 6 7 8 C 1 1 2 2 3 3 "
                            "A 4 5 30 1 0 6 6 Z");
    TranslatePathAtoms(atoms, 10, -1);
    EXPECT_EQ(Normalized(atoms),
              "M 11.0 1.0 L 13.0 3.0 Q 15.0 5.0 17.0 7.0 "
              "C 11.0 0.0 12.0 1.0 13.0 2.0 A 4.0 5.0 30.0 1 0 16.0 5.0 Z");
    VexaFreeAtoms(atoms);

    atoms = Atoms("M 1 2 L 3 4 A 4 5 0 1 0 6 6 A 4 5 90 0 1 2 2 Z");
    ScalePathAtoms(atoms, 1, 2, 2, 3);
    EXPECT_EQ(Normalized(atoms),
              "M 1.0 2.0 L 5.0 8.0 A 8.0 15.0 0.0 1 0 11.0 14.0 "
              "A 12.0 10.0 90.0 0 1 3.0 2.0 Z");
    VexaFreeAtoms(atoms);

    // A circle's tilt means nothing: scaled unevenly it is the ellipse of
    // those radii, untilted.
    atoms = Atoms("M 0 0 A 10 10 45 0 1 5 5");
    ScalePathAtoms(atoms, 0, 0, 2, 1);
    ArcAtom *arc = reinterpret_cast<ArcAtom *>(atoms->nextPtr);
    EXPECT_NEAR(std::fmod(arc->angle + 180.0, 180.0), 0.0, 1e-9);
    EXPECT_NEAR(arc->radX, 20.0, 1e-9);
    EXPECT_NEAR(arc->radY, 10.0, 1e-9);
    EXPECT_EQ(arc->sweepFlag, 1);
    // A mirroring scale turns the arc the other way round, so that it
    // stays the mirror image of the original.
    ScalePathAtoms(atoms, 0, 0, -1, 1);
    EXPECT_EQ(arc->sweepFlag, 0);
    VexaFreeAtoms(atoms);
}

// The ellipse of an arc under any matrix is the image of the original:
// A = L R(phi) diag(rx, ry) has the same Frobenius norm, determinant and
// major axis as R(angle) diag(radX, radY); the points map exactly.
TEST(PathAtoms, TransformKeepsTheMappedEllipse) {
    const double phi = 30.0 * M_PI / 180.0, rx = 20.0, ry = 10.0;
    struct { TMatrix m; } cases[] = {
        {{2, 0, 0, 1, 0, 0}},            // uneven scale of a tilted arc
        {{0.8, 0.6, -0.6, 0.8, 5, 7}},   // a rotation
        {{1, 0, 0.5, 1, 0, 0}},          // a skew
        {{-1.5, 0.2, 0.3, 0.7, 1, 1}},   // a mirroring map
    };
    for (auto &c : cases) {
        PathAtom *atoms = Atoms("M 1 2 A 20 10 30 1 0 40 30");
        TransformPathAtoms(atoms, &c.m);
        ArcAtom *arc = reinterpret_cast<ArcAtom *>(atoms->nextPtr);
        const TMatrix &m = c.m;
        double a11 = (m.a * cos(phi) + m.c * sin(phi)) * rx;
        double a21 = (m.b * cos(phi) + m.d * sin(phi)) * rx;
        double a12 = (-m.a * sin(phi) + m.c * cos(phi)) * ry;
        double a22 = (-m.b * sin(phi) + m.d * cos(phi)) * ry;
        double det = m.a * m.d - m.b * m.c;
        EXPECT_NEAR(arc->radX * arc->radX + arc->radY * arc->radY,
                    a11 * a11 + a12 * a12 + a21 * a21 + a22 * a22, 1e-9);
        EXPECT_NEAR(arc->radX * arc->radY, fabs(a11 * a22 - a12 * a21),
                    1e-9);
        EXPECT_GE(arc->radX, arc->radY);
        // The major axis is where A stretches most: along (cos, sin) of
        // the new angle, |A^T u| is radX.
        double t = arc->angle * M_PI / 180.0;
        EXPECT_NEAR(hypot(a11 * cos(t) + a21 * sin(t),
                          a12 * cos(t) + a22 * sin(t)), arc->radX, 1e-9);
        EXPECT_NEAR(arc->x, m.a * 40 + m.c * 30 + m.tx, 1e-12);
        EXPECT_NEAR(arc->y, m.b * 40 + m.d * 30 + m.ty, 1e-12);
        EXPECT_EQ(arc->largeArcFlag, 1);
        EXPECT_EQ(arc->sweepFlag, det < 0 ? 1 : 0);
        VexaFreeAtoms(atoms);
    }
}

TEST(PathAtomsDeathTest, RefusesShapeAtoms) {
    PathRect r = {0, 0, 1, 1};
    PathAtom *rect = NewRectAtom(&r);
    // Substring matchers, not regexes: ASan's regcomp interceptor misreads
    // glibc's regex_t inside gtest's regex matcher.
    using ::testing::HasSubstr;
    EXPECT_DEATH(TranslatePathAtoms(rect, 1, 1),
                 HasSubstr("PATH_ATOM_ELLIPSE PATH_ATOM_RECT are not "
                           "supported for TranslatePathAtoms"));
    EXPECT_DEATH(ScalePathAtoms(rect, 0, 0, 2, 2),
                 HasSubstr("not supported for ScalePathAtoms"));
    TMatrix m = {2, 0, 0, 2, 0, 0};
    EXPECT_DEATH(TransformPathAtoms(rect, &m),
                 HasSubstr("not supported for TransformPathAtoms"));
    VexaFreeAtoms(rect);
}

}  // namespace

// The style-driven entry points read fill, fill rule, stroke and matrix
// from the style and the state from the item or, when unset, the canvas.
TEST(PathHit, StyleAndState) {
    REQUIRE_TK();
    PathStyle style;
    VexaInitStyle(&style);
    XColor black = {};
    PathColor fill = {&black, nullptr};
    PathCanvasRecord canvas;
    memset(&canvas, 0, sizeof canvas);
    canvas.state = TK_STATE_NORMAL;
    PathItem item;
    memset(&item, 0, sizeof item);
    item.state = TK_STATE_NULL;

    PathAtom *atoms = Atoms("M 0 0 L 30 0 L 30 30 L 0 30 Z "
                            "M 10 10 L 20 10 L 20 20 L 10 20 Z");
    double inner[2] = {15, 15}, ring[2] = {5, 15};
    double area[4] = {12, 12, 18, 18};
    // Neither fill nor stroke: nothing to hit.
    EXPECT_EQ(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, inner),
              1e36);
    EXPECT_EQ(GenericPathToArea(&canvas, &item, &style, atoms, 20, nullptr, area), -1);
    style.fill = &fill;
    style.fillRule = WindingRule;
    EXPECT_EQ(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, inner), 0);
    style.fillRule = EvenOddRule;
    EXPECT_NEAR(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, inner),
                5, 1e-9);
    EXPECT_EQ(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, ring), 0);
    style.strokeColor = &black;
    style.strokeWidth = 2;
    EXPECT_NEAR(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, inner),
                4, 1e-9);
    TMatrix shift = {1, 0, 0, 1, 100, 0};
    style.matrix = &shift;
    double moved[2] = {105, 15};
    EXPECT_EQ(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, moved), 0);
    double shiftedArea[4] = {99, -1, 131, 31};
    EXPECT_EQ(GenericPathToArea(&canvas, &item, &style, atoms, 20, nullptr,
                                shiftedArea), 1);
    style.matrix = nullptr;

    // Hidden by the item, or by the canvas when the item's state is unset.
    canvas.state = TK_STATE_HIDDEN;
    EXPECT_EQ(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, ring),
              1e36);
    EXPECT_EQ(GenericPathToArea(&canvas, &item, &style, atoms, 20, nullptr, area), -1);
    item.state = TK_STATE_NORMAL;
    EXPECT_EQ(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, ring), 0);
    item.state = TK_STATE_HIDDEN;
    canvas.state = TK_STATE_NORMAL;
    EXPECT_EQ(GenericPathToPoint(&canvas, &item, &style, atoms, 20, nullptr, ring),
              1e36);
    VexaFreeAtoms(atoms);
}

// A kept flattening answers exactly as flattening for each call does, for
// the matrix it was made with and after a change of matrix; releasing it
// clears the owner's pointer, and a thread's flattenings stay within their
// budget, new ones taking the place of the least recently used now and
// then.
TEST(PathHit, KeptFlatteningAnswersAsAFreshOne) {
    REQUIRE_TK();
    const char *paths[] = {
        "M 10 10 A 20 10 30 1 1 50 40 Q 70 0 90 30 C 100 60 40 80 10 10 Z",
        "M 0 0 L 40 0 L 40 40 Z M 10 5 L 30 5 L 30 20 Z",
        "M 5 5 A 30 30 0 0 0 60 60 A 30 30 0 0 0 5 5",
    };
    TMatrix rotate = {0.8, 0.6, -0.6, 0.8, 20, -10};
    TMatrix *matrices[] = {nullptr, &rotate, nullptr};
    size_t before = VexaFlatPathBytes();
    for (const char *data : paths) {
        PathAtom *atoms = Atoms(data);
        VexaFlatPath *flat = nullptr;
        for (TMatrix *m : matrices) {
            for (int fill : {kNoFill, kEvenOdd, kNonZero}) {
                for (double width : {1.0, 6.0}) {
                    for (int i = 0; i < 60; i++) {
                        double pt[2] = {-10.0 + (i * 37) % 110,
                                        -10.0 + (i * 53) % 100};
                        double area[4] = {pt[0], pt[1], pt[0] + 8, pt[1] + 5};
                        SCOPED_TRACE(data);
                        EXPECT_EQ(VexaCachedAtomsToPoint(&flat, atoms, m,
                                          fill, 1, width, JoinMiter, CapButt,
                                          100, pt),
                                  VexaPathAtomsToPoint(atoms, m, fill, 1,
                                          width, JoinMiter, CapButt, 100,
                                          pt));
                        EXPECT_EQ(VexaCachedAtomsToArea(&flat, atoms, m,
                                          fill, 1, width, JoinMiter, CapButt,
                                          100, area),
                                  VexaPathAtomsToArea(atoms, m, fill, 1,
                                          width, JoinMiter, CapButt, 100,
                                          area));
                    }
                }
            }
        }
        ASSERT_NE(flat, nullptr);
        VexaFlatPathRelease(&flat);
        EXPECT_EQ(flat, nullptr);
        VexaFreeAtoms(atoms);
    }
    EXPECT_EQ(VexaFlatPathBytes(), before);

    // Far more owners than the budget holds (each arc flattens to some 400
    // points): the oldest lose theirs.
    PathAtom *atoms = Atoms("M 0 0 A 5000 5000 0 0 1 9000 9000 Z");
    std::vector<VexaFlatPath *> owners(3000, nullptr);
    double pt[2] = {1, 1};
    for (VexaFlatPath *&flat : owners) {
        VexaCachedAtomsToPoint(&flat, atoms, nullptr, 1, 0, 1, JoinMiter,
                               CapButt, 100, pt);
    }
    // Past the budget new ones get in now and then, in place of the oldest.
    size_t keptLate = 0;
    for (size_t i = owners.size() / 2; i < owners.size(); i++) {
        keptLate += (owners[i] != nullptr);
    }
    EXPECT_EQ(owners.front(), nullptr);
    EXPECT_GT(keptLate, 0u);
    EXPECT_LT(keptLate, owners.size() / 4);
    EXPECT_LE(VexaFlatPathBytes(), (size_t) 4 << 20);
    // Turned away or kept, the answers are the same.
    for (VexaFlatPath *&flat : owners) {
        EXPECT_EQ(VexaCachedAtomsToPoint(&flat, atoms, nullptr, 1, 0, 1,
                          JoinMiter, CapButt, 100, pt),
                  VexaPathAtomsToPoint(atoms, nullptr, 1, 0, 1, JoinMiter,
                          CapButt, 100, pt));
    }
    for (VexaFlatPath *&flat : owners) {
        VexaFlatPathRelease(&flat);
    }
    EXPECT_EQ(VexaFlatPathBytes(), before);
    VexaFreeAtoms(atoms);
}
