// Smoothing of the classic items: curve point counts, the -smooth option's
// choice of method, the registry and the box helper.
#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "vxSmooth.h"

extern Tcl_Interp *gTestInterp;

namespace {

struct Record {
    const Tk_SmoothMethod *method;
};

// Sets the option as Tk's option code would; returns the error message, or
// the method's name read back ("0" for none).
std::string Set(Tcl_Interp *interp, Record *r, const char *value)
{
    Tcl_Obj *obj = Tcl_NewStringObj(value, -1);
    Tcl_IncrRefCount(obj);
    const Tk_SmoothMethod *old = nullptr;
    Tcl_ResetResult(interp);
    int code = vexaSmoothCO.setProc(nullptr, interp, nullptr, &obj,
            (char *) r, 0, (char *) &old, 0);
    Tcl_DecrRefCount(obj);
    if (code != TCL_OK) {
        return std::string("error: ") + Tcl_GetStringResult(interp);
    }
    Tcl_Obj *back = vexaSmoothCO.getProc(nullptr, nullptr, (char *) r, 0);
    std::string s = Tcl_GetString(back);
    Tcl_DecrRefCount(back);
    return s;
}

TEST(Smooth, OptionValues)
{
    Tcl_Interp *interp = Tcl_CreateInterp();
    Record r = {nullptr};
    struct Case { const char *value, *want; };
    const Case cases[] = {
        {"bezier", "true"}, {"b", "true"}, {"1", "true"}, {"yes", "true"},
        {"on", "true"}, {"t", "true"}, {"true", "true"}, {"raw", "raw"},
        {"r", "raw"}, {"0", "0"}, {"false", "0"}, {"off", "0"},
        {"", "error: ambiguous smooth method \"\""},
        {"x", "error: expected boolean value but got \"x\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Set(interp, &r, c.value), c.want) << c.value;
    }
    // "b" names both the Bezier method and a registered "bspline".
    Tk_SmoothMethod bspline = {"bspline", VexaMakeRawCurve, nullptr};
    Vexa_CreateSmoothMethod(interp, &bspline);
    EXPECT_EQ(Set(interp, &r, "b"), "error: ambiguous smooth method \"b\"");
    EXPECT_EQ(Set(interp, &r, "bs"), "bspline");
    const Tk_SmoothMethod *inUse = r.method;
    // Replacing it leaves the record an item holds readable.
    Tk_SmoothMethod again = {"bspline", VexaMakeBezierCurve, nullptr};
    Vexa_CreateSmoothMethod(interp, &again);
    EXPECT_STREQ(inUse->name, "bspline");
    EXPECT_EQ(inUse->coordProc, VexaMakeRawCurve);
    EXPECT_EQ(Set(interp, &r, "bs"), "bspline");
    EXPECT_EQ(r.method->coordProc, VexaMakeBezierCurve);
    Tcl_DeleteInterp(interp);
}

TEST(Smooth, BezierCurve)
{
    double open[] = {0, 0, 10, 0, 10, 10};
    double out[2 * 40];
    int n = VexaMakeBezierCurve(nullptr, open, 3, 12, nullptr, out);
    EXPECT_EQ(n, 13);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[2 * 12], 10.0);
    EXPECT_DOUBLE_EQ(out[2 * 12 + 1], 10.0);
    EXPECT_EQ(VexaMakeBezierCurve(nullptr, nullptr, 3, 12, nullptr, nullptr), 37);

    // Closed: starts and ends at the midpoint of the last edge.
    double closed[] = {0, 0, 10, 0, 10, 10, 0, 0};
    n = VexaMakeBezierCurve(nullptr, closed, 4, 4, nullptr, out);
    EXPECT_EQ(n, 1 + 4 + 2 * 4);
    EXPECT_DOUBLE_EQ(out[0], 5.0);
    EXPECT_DOUBLE_EQ(out[1], 5.0);
    EXPECT_DOUBLE_EQ(out[2 * (n - 1)], 5.0);
    EXPECT_DOUBLE_EQ(out[2 * (n - 1) + 1], 5.0);

    // A vertex equal to a neighbour gives its segment one point.
    double repeated[] = {0, 0, 10, 0, 10, 0, 10, 10};
    EXPECT_EQ(VexaMakeBezierCurve(nullptr, repeated, 4, 12, nullptr, out),
              1 + 1 + 1);
}

TEST(Smooth, RawCurve)
{
    double p[] = {0, 0, 1, 5, 4, 5, 5, 0, 9, 9};
    double out[2 * 40];
    EXPECT_EQ(VexaMakeRawCurve(nullptr, p, 4, 12, nullptr, out), 13);
    EXPECT_DOUBLE_EQ(out[2 * 12], 5.0);
    EXPECT_EQ(VexaMakeRawCurve(nullptr, p, 5, 12, nullptr, out), 25);
    EXPECT_EQ(VexaMakeRawCurve(nullptr, nullptr, 5, 12, nullptr, nullptr), 25);
    // Straight segments (control points on their ends) give one point.
    double straight[] = {0, 0, 0, 0, 5, 5, 5, 5};
    EXPECT_EQ(VexaMakeRawCurve(nullptr, straight, 4, 12, nullptr, out), 2);
}

TEST(Smooth, PointCountsAreBounded)
{
    Tcl_ResetResult(gTestInterp);
    EXPECT_EQ(VexaSmoothedPointCount(gTestInterp, nullptr,
            &vexaBezierSmoothMethod, 10, 12), 121u);
    EXPECT_EQ(VexaSmoothedPointCount(gTestInterp, nullptr,
            &vexaBezierSmoothMethod, 0x7fffffff, 100), 0u);
    EXPECT_NE(std::string(Tcl_GetStringResult(gTestInterp)).find("too many points"),
              std::string::npos);
}

TEST(Smooth, IncludePoint)
{
    PathItem item;
    memset(&item, 0, sizeof(item));
    item.x1 = item.y1 = 0;
    item.x2 = item.y2 = 1;
    double p[2] = {-2.7, 3.2};
    VexaIncludePoint(&item, p);
    EXPECT_EQ(item.x1, -2);
    EXPECT_EQ(item.y2, 3);
    EXPECT_EQ(item.x2, 1);
    EXPECT_EQ(item.y1, 0);
}

} // namespace
