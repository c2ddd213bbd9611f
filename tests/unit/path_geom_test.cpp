// Arc parameters, arc-to-Bezier segments, matrices, lookup tables, empty
// values and dash conversion.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <cmath>
#include <string>

#include "vxPath.h"

// Runs the path geometry functions on small inputs whose answers can be worked out by hand, then
// compares return codes, outputs and error texts. Arc tests go through one wrapper that presets
// the outputs, and dash tests through another that turns the resulting array into text. The matrix
// parsing tests share this interpreter, and its result carries the error message from one call to
// the next unless it is reset. Tcl objects made here are given a reference before they are read
// and released afterwards.
extern Tcl_Interp *gTestInterp;

namespace {

const double kPi = 3.141592653589793;

struct Central {
    int result;
    double cx, cy, rx, ry, theta1, dtheta;
};

// Presets each output to -999 before the call, so a caller can tell an output that was written
// from one left alone. The angle phi is in radians.
Central ToCentral(double x1, double y1, double x2, double y2, double rx,
                  double ry, double phi, char large, char sweep) {
    Central c{};
    c.cx = c.cy = c.rx = c.ry = c.theta1 = c.dtheta = -999;
    c.result = EndpointToCentralArcParameters(x1, y1, x2, y2, rx, ry, phi,
            large, sweep, &c.cx, &c.cy, &c.rx, &c.ry, &c.theta1, &c.dtheta);
    return c;
}

TEST(ArcParameters, EndpointToCentral) {
    // Half circle from (0, 0) to (20, 0), radius 10.
    for (char sweep : {0, 1}) {
        // The chord of 20 equals the diameter, so (10, 0) is the only possible centre and sweep
        // decides just the sign of dtheta. The start point lies left of the centre, hence theta1
        // is pi.
        Central c = ToCentral(0, 0, 20, 0, 10, 10, 0, 0, sweep);
        EXPECT_EQ(c.result, 0);
        EXPECT_NEAR(c.cx, 10, 1e-9);
        EXPECT_NEAR(c.cy, 0, 1e-9);
        EXPECT_NEAR(c.rx, 10, 1e-9);
        EXPECT_NEAR(c.ry, 10, 1e-9);
        EXPECT_NEAR(c.theta1, kPi, 1e-9);
        EXPECT_NEAR(std::fabs(c.dtheta), kPi, 1e-9);
        EXPECT_EQ(c.dtheta < 0, sweep == 0);
    }
    // Radii too small are enlarged; negative ones count as positive.
    Central c = ToCentral(0, 0, 20, 0, -5, 5, 0, 1, 1);
    // The radius -5 counts as 5, but a chord of 20 needs at least 10, so both radii are doubled.
    EXPECT_EQ(c.result, 0);
    EXPECT_NEAR(c.rx, 10, 1e-9);
    EXPECT_NEAR(c.ry, 10, 1e-9);
    EXPECT_NEAR(c.cx, 10, 1e-9);
    EXPECT_NEAR(c.cy, 0, 1e-9);
    // Quarter circle: centre depends on the flags.
    c = ToCentral(0, 0, 10, 10, 10, 10, 0, 0, 1);
    // Two circles of radius 10 pass through both points, centred at (0, 10) and (10, 0). Seen from
    // (0, 10), the start is at 3 pi/2 and the end at 2 pi, a positive quarter turn.
    EXPECT_NEAR(c.cx, 0, 1e-9);
    EXPECT_NEAR(c.cy, 10, 1e-9);
    EXPECT_NEAR(c.theta1, 3 * kPi / 2, 1e-9);
    EXPECT_NEAR(c.dtheta, kPi / 2, 1e-9);
    c = ToCentral(0, 0, 10, 10, 10, 10, 0, 1, 1);
    // The large flag moves the centre to (10, 0): the arc now runs from pi up to 5 pi/2, three
    // quarters of a turn.
    EXPECT_NEAR(c.cx, 10, 1e-9);
    EXPECT_NEAR(c.cy, 0, 1e-9);
    EXPECT_NEAR(c.dtheta, 3 * kPi / 2, 1e-9);
    c = ToCentral(0, 0, 10, 10, 10, 10, 0, 1, 0);
    // With sweep off, the long way round belongs to the first centre again, and dtheta is
    // negative.
    EXPECT_NEAR(c.cx, 0, 1e-9);
    EXPECT_NEAR(c.cy, 10, 1e-9);
    EXPECT_NEAR(c.dtheta, -3 * kPi / 2, 1e-9);
    // Degenerate arcs leave the outputs alone.
    c = ToCentral(0, 0, 20, 0, 0, 50, 0, 0, 0);
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.cx, -999);
    // Coinciding end points are reported as 2 even when a radius is zero as well, so that test
    // takes precedence over result 1.
    EXPECT_EQ(ToCentral(3, 4, 3, 4, 0, 5, 0, 0, 0).result, 2);
    EXPECT_EQ(ToCentral(3, 4, 3, 4, 5, 5, 0, 0, 0).result, 2);
}

TEST(ArcParameters, CentralToEndpointIsTheInverse) {
    double x1, y1, x2, y2;
    char large, sweep;
    // Starting at angle pi and turning 1.5 pi ends at 2.5 pi, which is the point (10, 10). The
    // turn exceeds pi, so large is 1; it is positive, so sweep is 1.
    EXPECT_EQ(CentralToEndpointArcParameters(10, 0, 10, 10, kPi, kPi * 1.5,
              0.0, &x1, &y1, &x2, &y2, &large, &sweep), 0);
    EXPECT_NEAR(x1, 0, 1e-9);
    EXPECT_NEAR(y1, 0, 1e-9);
    EXPECT_NEAR(x2, 10, 1e-9);
    EXPECT_NEAR(y2, 10, 1e-9);
    EXPECT_EQ(large, 1);
    EXPECT_EQ(sweep, 1);
    Central c = ToCentral(x1, y1, x2, y2, 10, 10, 0, large, sweep);
    EXPECT_NEAR(c.cx, 10, 1e-9);
    EXPECT_NEAR(c.cy, 0, 1e-9);
    EXPECT_NEAR(c.dtheta, kPi * 1.5, 1e-9);
}

// The cubic segments must lie on the ellipse at their ends and mid points.
TEST(ArcParameters, BezierSegments) {
    // The angle is in degrees here. A segments value of 0 means that the exact count is not
    // compared, only its range of 1 to 4.
    struct Case {
        double x1, y1, rx, ry, angle;
        char large, sweep;
        double x, y;
        int segments;
    } cases[] = {
        {0, 0, 10, 10, 0, 0, 1, 20, 0, 2},      // half turn: two quarters
        {0, 0, 10, 10, 0, 0, 1, 10, 10, 1},     // one quarter
        {10, 0, 10, 10, 0, 0, 1, -5, 8.660254037844386, 2},  // 120 degrees
        {10, 0, 10, 10, 0, 1, 1, 9.998, -0.2, 4},  // just under a full turn
        {0, 0, 30, 10, 30, 1, 0, 20, 5, 0},     // count only checked below
    };
    for (const Case &k : cases) {
        // Room for four segments of six doubles: two control points and an end point. A segment's
        // start is not stored; it is the previous end, or the arc's start.
        double seg[24];
        int n = VexaArcToBezierSegments(k.x1, k.y1, k.rx, k.ry, k.angle,
                                        k.large, k.sweep, k.x, k.y, seg);
        if (k.segments > 0) {
            EXPECT_EQ(n, k.segments) << k.x << "," << k.y;
        }
        // These must be ASSERTs: n indexes seg below, and a negative error code or a count above 4
        // would read outside the array.
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 4);
        double phi = k.angle * kPi / 180;
        double cx, cy, rx, ry, th, dth;
        // Supplies the centre and the radii actually used, which may be larger than those in the
        // table; dividing by the table's radii would then miss the unit circle.
        ASSERT_EQ(EndpointToCentralArcParameters(k.x1, k.y1, k.x, k.y, k.rx,
                  k.ry, phi, k.large, k.sweep, &cx, &cy, &rx, &ry, &th, &dth),
                  0);
        // The last segment ends exactly at the arc's end point.
        EXPECT_EQ(seg[6 * (n - 1) + 4], k.x);
        EXPECT_EQ(seg[6 * (n - 1) + 5], k.y);
        double px = k.x1, py = k.y1;
        for (int i = 0; i < n; i++) {
            const double *s = seg + 6 * i;
            // Midpoint of the cubic, mapped back to the unit circle.
            double mx = (px + 3 * s[0] + 3 * s[2] + s[4]) / 8;
            // At t = 1/2 the cubic's weights are 1/8, 3/8, 3/8 and 1/8.
            double my = (py + 3 * s[1] + 3 * s[3] + s[5]) / 8;
            double dx = mx - cx, dy = my - cy;
            double ux = (std::cos(phi) * dx + std::sin(phi) * dy) / rx;
            double uy = (-std::sin(phi) * dx + std::cos(phi) * dy) / ry;
            // The tolerance is loose because a cubic only approximates an elliptic arc between its
            // ends.
            EXPECT_NEAR(std::hypot(ux, uy), 1.0, 1e-3);
            px = s[4];
            py = s[5];
        }
    }
    double seg[24];
    // The degenerate cases come back negated: -2 for coinciding end points, -1 for a zero or NaN
    // radius.
    EXPECT_EQ(VexaArcToBezierSegments(1, 1, 5, 5, 0, 0, 0, 1, 1, seg), -2);
    EXPECT_EQ(VexaArcToBezierSegments(1, 1, 0, 5, 0, 0, 0, 9, 1, seg), -1);
    EXPECT_EQ(VexaArcToBezierSegments(1, 1, NAN, 5, 0, 0, 0, 9, 1, seg), -1);
}

TEST(Matrix, ApplyMultiplyInvert) {
    TMatrix t = {1, 0, 0, 1, 10, 0};
    TMatrix s = {2, 0, 0, 2, 0, 0};
    // The product replaces the second argument. The origin goes to (10, 0) and then to (20, 0);
    // the opposite order would give 10.
    MMulTMatrix(&t, &s);  // translate first, then scale
    double x = 0, y = 0;
    PathApplyTMatrix(&s, &x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
    PathApplyTMatrix(nullptr, &x, &y);
    EXPECT_EQ(x, 20);

    // Fields are a, b, c, d, tx, ty, with x' = a x + c y + tx and y' = b x + d y + ty. So (1, 2)
    // maps to (1, 5).
    TMatrix m = {0, 1, -1, 0, 3, 4};  // quarter turn and shift
    double in[2] = {1, 2}, out[2];
    PathApplyTMatrixToPoint(&m, in, out);
    EXPECT_EQ(out[0], -2 + 3);
    EXPECT_EQ(out[1], 1 + 4);
    PathApplyTMatrixToPoint(nullptr, in, out);
    EXPECT_EQ(out[0], 1);
    TMatrix inv;
    PathInverseTMatrix(&m, &inv);
    PathApplyTMatrixToPoint(&m, in, out);
    PathApplyTMatrix(&inv, &out[0], &out[1]);
    EXPECT_NEAR(out[0], 1, 1e-12);
    EXPECT_NEAR(out[1], 2, 1e-12);
    // A null first operand leaves the second unchanged.
    MMulTMatrix(nullptr, &m);
    EXPECT_EQ(m.a, 0);
}

TEST(Matrix, TclForm) {
    TMatrix m = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(PathGetTMatrix(gTestInterp, "{1 0} {0 1} {0 0}", &m), TCL_OK);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(PathGetTMatrix(gTestInterp, "{1 2} {3 4.5} {5 6}", &m), TCL_OK);
    // The text form is "{a b} {c d} {tx ty}".
    EXPECT_EQ(m.b, 2);
    EXPECT_EQ(m.c, 3);
    EXPECT_EQ(m.d, 4.5);
    EXPECT_EQ(m.tx, 5);
    EXPECT_EQ(m.ty, 6);

    // Messages are compared in full. "Close to singular" covers a determinant of exactly 0 (1*4 -
    // 2*2) and also a tiny one, such as 1e-4 * 1e-3 = 1e-7.
    struct Bad {
        const char *text, *message;
    } bad[] = {
        {"1 0 0 1 0 0", "matrix \"1 0 0 1 0 0\" is inconsistent"},
        {"{1 0} {0 1}", "matrix \"{1 0} {0 1}\" is inconsistent"},
        {"{1 0} {0 1} {0 0 0}", "matrix \"{1 0} {0 1} {0 0 0}\" is inconsistent"},
        {"{1 2} {2 4} {0 0}", "matrix \"{1 2} {2 4} {0 0}\" is close to singular"},
        {"{1e-4 0} {0 1e-3} {0 0}",
         "matrix \"{1e-4 0} {0 1e-3} {0 0}\" is close to singular"},
        // A bad number keeps Tcl's message before ours.
        {"{1 x} {0 1} {0 0}", "expected floating-point number but got \"x\""
                              "matrix \"{1 x} {0 1} {0 0}\" is inconsistent"},
        {"{nan 0} {0 1} {0 0}", "floating point value is Not a Number"
                                "matrix \"{nan 0} {0 1} {0 0}\" is inconsistent"},
        {"{1 0} {0 Inf} {0 0}", "matrix \"{1 0} {0 Inf} {0 0}\" is inconsistent"},
        {"{1 0} {\"0 1} {0 0}", "unmatched open quote in list"},
        {"{1 0", "unmatched open brace in list"},
    };
    for (const Bad &b : bad) {
        // Some expected messages are two texts run together, so an earlier row's message must not
        // remain in the result.
        Tcl_ResetResult(gTestInterp);
        // A failed parse must not alter the caller's matrix; the first and last fields are checked
        // against this copy.
        TMatrix before = m;
        EXPECT_EQ(PathGetTMatrix(gTestInterp, b.text, &m), TCL_ERROR) << b.text;
        EXPECT_STREQ(Tcl_GetStringResult(gTestInterp), b.message);
        EXPECT_EQ(m.a, before.a);
        EXPECT_EQ(m.ty, before.ty);
    }

    TMatrix id = {1, 0, 0, 1, 0, 0};
    Tcl_Obj *obj = nullptr;
    EXPECT_EQ(PathGetTclObjFromTMatrix(gTestInterp, &id, &obj), TCL_OK);
    Tcl_IncrRefCount(obj);
    EXPECT_STREQ(Tcl_GetString(obj), "{1.0 0.0} {0.0 1.0} {0.0 0.0}");
    Tcl_DecrRefCount(obj);
    // A null matrix is no error: it yields an object with an empty string.
    EXPECT_EQ(PathGetTclObjFromTMatrix(gTestInterp, nullptr, &obj), TCL_OK);
    Tcl_IncrRefCount(obj);
    EXPECT_STREQ(Tcl_GetString(obj), "");
    Tcl_DecrRefCount(obj);
}

TEST(Helpers, TableLookupAndEmpty) {
    LookupTable table[] = {{1, 10}, {2, 20}, {3, 30}};
    EXPECT_EQ(TableLookup(table, 3, 2), 20);
    EXPECT_EQ(TableLookup(table, 3, 3), 30);
    // An unknown key gives the first entry's value, so the order of a table decides its default.
    EXPECT_EQ(TableLookup(table, 3, 7), 10);

    EXPECT_EQ(ObjectIsEmpty(nullptr), 1);
    Tcl_Obj *o = Tcl_NewStringObj("", 0);
    Tcl_IncrRefCount(o);
    EXPECT_EQ(ObjectIsEmpty(o), 1);
    // Tcl allows this only on an unshared object, which holds here with a single reference.
    Tcl_SetStringObj(o, " ", 1);
    EXPECT_EQ(ObjectIsEmpty(o), 0);
    Tcl_DecrRefCount(o);
    // An object without a string form is asked for one.
    o = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(o);
    EXPECT_EQ(ObjectIsEmpty(o), 1);
    Tcl_DecrRefCount(o);
    o = Tcl_NewIntObj(0);
    Tcl_IncrRefCount(o);
    EXPECT_EQ(ObjectIsEmpty(o), 0);
    Tcl_DecrRefCount(o);
}

// Returns the lengths followed by "|" and their count. Both outputs start with impossible values,
// so the parser has to set them even for an empty dash. When number is not 0, an array is expected
// even if the count is 0, as for " -", and the caller must release it with Tcl_Free.
std::string DashArray(Tk_Dash *d, double width) {
    int len = -1;
    float *array = reinterpret_cast<float *>(0x1);
    PathParseDashToArray(d, width, &len, &array);
    std::string s;
    for (int i = 0; i < len; i++) {
        s += (i ? " " : "") + std::to_string(static_cast<int>(array[i]));
    }
    if (d->number == 0) {
        EXPECT_EQ(array, nullptr);
    } else {
        EXPECT_NE(array, nullptr);
        Tcl_Free(reinterpret_cast<char *>(array));
    }
    return s + "|" + std::to_string(len);
}

TEST(Helpers, DashToArray) {
    Tk_Dash d;
    d.number = 0;
    EXPECT_EQ(DashArray(&d, 2), "|0");
    // Numeric patterns: bytes are unsigned lengths, unscaled.
    d.number = 3;
    d.pattern.array[0] = 5;
    d.pattern.array[1] = (char) 200;
    d.pattern.array[2] = 1;
    EXPECT_EQ(DashArray(&d, 2), "5 200 1|3");
    char longPattern[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Twelve bytes do not fit in the space of a pointer, so the union holds the address of the
    // pattern instead of its bytes.
    d.number = 12;
    d.pattern.pt = longPattern;
    EXPECT_EQ(DashArray(&d, 2), "1 2 3 4 5 6 7 8 9 10 11 12|12");

    // At width 2, "-" draws 6 widths, "_" 8, "," 4 and "." 2, each followed by a gap of 4 widths.
    // Each space after a symbol adds 3 to its gap, so ", " gives 8 and 8 + 3 = 11. A leading space
    // or an unknown character yields no lengths at all.
    struct Case {
        const char *pattern, *expected;
    } cases[] = {
        {"-", "12 8|2"},
        {"_.", "16 8 4 8|4"},
        {", ", "8 11|2"},
        {"-  .", "12 14 4 8|4"},
        {" -", "|0"},
        {"-x", "|0"},
        {"......", "4 8 4 8 4 8 4 8 4 8 4 8|12"},
    };
    for (const Case &c : cases) {
        Tk_Dash cd;
        // A negative number marks a pattern of characters, and its magnitude is the length, so the
        // inline copy needs no terminator.
        cd.number = -(int) strlen(c.pattern);
        char copy[32];
        strcpy(copy, c.pattern);
        // Same storage rule as for numeric patterns: inline up to the size of a pointer, otherwise
        // by address. The buffer lives until the end of the loop body, past the call that reads
        // it.
        if (strlen(c.pattern) > sizeof(char *)) {
            cd.pattern.pt = copy;
        } else {
            memcpy(cd.pattern.array, c.pattern, strlen(c.pattern));
        }
        EXPECT_EQ(DashArray(&cd, 2), c.expected) << c.pattern;
    }
}

}  // namespace

namespace {

// Found by fuzzing: a huge octal-looking entry is read as Tcl reads it,
// and its printed form reads back to within Tcl's printing precision
// (Tcl 8.6 prints 2^345 as its predecessor).
TEST(Matrix, HugeEntryPrintsAndReadsBack) {
    std::string text = "{1 0} {0 1} {0 0" + std::string(116, '7') + "}";
    TMatrix m;
    ASSERT_EQ(PathGetTMatrix(gTestInterp, text.c_str(), &m), TCL_OK)
            << Tcl_GetStringResult(gTestInterp);
    double expected;
    // The expected value comes from Tcl itself, so the test does not depend on how the leading
    // zero is interpreted.
    ASSERT_EQ(Tcl_GetDouble(gTestInterp, ("0" + std::string(116, '7')).c_str(),
                            &expected), TCL_OK);
    EXPECT_EQ(m.ty, expected);
    Tcl_Obj *obj;
    PathGetTclObjFromTMatrix(gTestInterp, &m, &obj);
    Tcl_IncrRefCount(obj);
    TMatrix back;
    ASSERT_EQ(PathGetTMatrix(gTestInterp, Tcl_GetString(obj), &back), TCL_OK);
    // The tolerance is relative, since at this magnitude neighbouring doubles lie far more than
    // any small fixed amount apart.
    EXPECT_NEAR(back.ty, m.ty, std::fabs(m.ty) * 1e-15);
    Tcl_DecrRefCount(obj);
}

}  // namespace
