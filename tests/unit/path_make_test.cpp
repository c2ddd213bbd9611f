// Replaying atom chains into a real drawing context: the path the context
// ends up with (its extents and current point) shows what was replayed.
// Kept arcs are checked on the calls a recording context receives.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <cmath>
#include <vector>

#include "vxSwitches.h"
#include "vxContext.h"
#include "vxDraw.h"
#include "vxPath.h"
#include "vxStyle.h"

extern Tcl_Interp *gTestInterp;
extern "C" int gDepixelize;

namespace {

struct Replayed {
    PathRect box;
    PathPoint current;
};

Replayed Replay(PathAtom *atoms) {
    PathContext ctx = VexaInitSurface(300, 300);
    EXPECT_NE(ctx, nullptr);
    PathStyle style;
    VexaInitStyle(&style);
    EXPECT_EQ(VexaMakePath(ctx, atoms, &style), TCL_OK);
    Replayed r;
    VexaBoundingBox(ctx, &r.box);
    VexaGetCurrentPosition(ctx, &r.current);
    VexaFree(ctx);
    return r;
}

PathAtom *Parse(const char *data)
{
    Tcl_Obj *obj = Tcl_NewStringObj(data, -1);
    Tcl_IncrRefCount(obj);
    PathAtom *atoms = nullptr;
    int len;
    EXPECT_EQ(VexaParseToAtoms(gTestInterp, obj, &atoms, &len), TCL_OK);
    Tcl_DecrRefCount(obj);
    return atoms;
}

Replayed ReplayData(const char *data) {
    PathAtom *atoms = Parse(data);
    Replayed r = Replay(atoms);
    VexaFreeAtoms(atoms);
    return r;
}

TEST(PathMake, ReplaysEveryAtom) {
    int saved = gDepixelize;
    gDepixelize = 0;
    struct Case {
        const char *data;
        PathRect box;
        PathPoint current;
    } cases[] = {
        {"M 10 20 L 110 20 L 110 70", {10, 20, 110, 70}, {110, 70}},
        // The upper half circle through (50, 0), drawn as cubics.
        {"M 0 50 A 50 50 0 0 1 100 50 L 100 100", {0, 0, 100, 100},
         {100, 100}},
        // A zero radius draws a line; coincident ends draw nothing.
        {"M 10 10 A 0 5 0 0 0 60 10", {10, 10, 60, 10}, {60, 10}},
        {"M 10 10 A 5 5 0 0 0 10 10 L 20 20", {10, 10, 20, 20}, {20, 20}},
        {"M 0 0 Q 50 100 100 0", {0, 0, 100, 50}, {100, 0}},
        {"M 0 0 C 0 100 100 100 100 0", {0, 0, 100, 75}, {100, 0}},
        {"M 5 5 L 50 5 L 50 50 Z", {5, 5, 50, 50}, {5, 5}},
    };
    for (const Case &c : cases) {
        Replayed r = ReplayData(c.data);
        EXPECT_NEAR(r.box.x1, c.box.x1, 0.5) << c.data;
        EXPECT_NEAR(r.box.y1, c.box.y1, 0.5) << c.data;
        EXPECT_NEAR(r.box.x2, c.box.x2, 0.5) << c.data;
        EXPECT_NEAR(r.box.y2, c.box.y2, 0.5) << c.data;
        EXPECT_NEAR(r.current.x, c.current.x, 1e-6) << c.data;
        EXPECT_NEAR(r.current.y, c.current.y, 1e-6) << c.data;
    }

    EllipseAtom e = {{PATH_ATOM_ELLIPSE, nullptr}, 100, 50, 40, 20};
    Replayed r = Replay(&e.atom);
    EXPECT_NEAR(r.box.x1, 60, 0.5);
    EXPECT_NEAR(r.box.y1, 30, 0.5);
    EXPECT_NEAR(r.box.x2, 140, 0.5);
    EXPECT_NEAR(r.box.y2, 70, 0.5);
    PathRect rect = {20, 30, 70, 90};
    PathAtom *ra = NewRectAtom(&rect);
    r = Replay(ra);
    EXPECT_NEAR(r.box.x1, 20, 1e-6);
    EXPECT_NEAR(r.box.y2, 90, 1e-6);
    VexaFreeAtoms(ra);
    gDepixelize = saved;
}

// Writes down every path call. Its current point comes back on a 1/256
// grid, as Cairo's fixed point gives it back, so that the conversion's
// start differs from the atoms' own point; with nativeArcs it takes arcs
// as one call of its own, as a context with real arcs would.
struct Recorder final : VexaContext {
    std::vector<double> calls;
    PathPoint current = {0, 0};
    bool nativeArcs = false;

    void Put(double kind, std::initializer_list<double> v)
    {
        calls.push_back(kind);
        calls.insert(calls.end(), v);
    }
    void To(double x, double y)
    {
        current = {std::round(x * 256) / 256, std::round(y * 256) / 256};
    }
    void PushTMatrix(TMatrix *) override {}
    void SaveState() override {}
    void RestoreState() override {}
    void BeginPath(PathStyle *) override { calls.clear(); }
    void MoveTo(double x, double y) override { Put('M', {x, y}); To(x, y); }
    void LineTo(double x, double y) override { Put('L', {x, y}); To(x, y); }
    void QuadBezier(double a, double b, double x, double y) override
    {
        Put('Q', {a, b, x, y});
        To(x, y);
    }
    void CurveTo(double a, double b, double c, double d, double x,
                 double y) override
    {
        Put('C', {a, b, c, d, x, y});
        To(x, y);
    }
    int ArcTo(double rx, double ry, double phi, char large, char sweep,
              double x, double y) override
    {
        if (!nativeArcs) {
            return VexaContext::ArcTo(rx, ry, phi, large, sweep, x, y);
        }
        Put('A', {rx, ry, phi, (double) large, (double) sweep, x, y});
        To(x, y);
        return 0;
    }
    void Rect(double, double, double, double) override {}
    void Oval(double, double, double, double) override {}
    void ClosePath() override { Put('Z', {}); }
    int GetCurrentPosition(PathPoint *p) override { *p = current; return 0; }
    int BoundingBox(PathRect *) override { return 0; }
    void Fill(PathStyle *) override {}
    void Stroke(PathStyle *) override {}
    void ClipToPath(int) override {}
    void PaintLinearGradient(PathRect *, GradientFill *, int, TMatrix *) override {}
    void PaintRadialGradient(PathRect *, GradientFill *, int, TMatrix *) override {}
    int ImageBlock(const Tk_PhotoImageBlock *, double, double, double, double,
                   double) override { return TCL_OK; }
    void TextDraw(PathStyle *, VexaTextStyle *, double, double, const char *,
                  void *) override {}
};

std::vector<double> Calls(Recorder &rec, PathAtom *atoms, VexaKeptArcs **kept)
{
    PathStyle style;
    VexaInitStyle(&style);
    VexaMakePathKept(&rec, atoms, &style, kept);
    return rec.calls;
}

// Kept segments replay exactly what converting gives, drawing after
// drawing, and are made anew for whatever start or end point differs.
TEST(PathMake, KeptArcsDrawWhatTheConversionDraws) {
    const char *cases[] = {
        "M 10.3 20.7 A 30 20 15 1 1 80.1 40.2 L 5 5 A 10 10 0 0 0 25 5 Z",
        // Lines for a zero radius, nothing for coincident ends, four
        // quarters for a full turn, arcs after a close.
        "M 10 10 A 0 5 0 0 0 60 10 A 5 5 0 0 0 60 10 A 9 9 0 1 0 60.5 10",
        "M 0 0 L 9 0 A 3 3 0 0 1 12 3 Z A 5 5 0 0 1 10 10",
    };
    for (const char *data : cases) {
        PathAtom *atoms = Parse(data);
        Recorder rec;
        std::vector<double> plain = Calls(rec, atoms, nullptr);
        VexaKeptArcs *kept = nullptr;
        EXPECT_EQ(Calls(rec, atoms, &kept), plain) << data;
        ASSERT_NE(kept, nullptr) << data;
        VexaKeptArcs *first = kept;
        EXPECT_EQ(Calls(rec, atoms, &kept), plain) << data;
        EXPECT_EQ(kept, first) << "a hit keeps the record";
        // The same atoms moved: every arc starts elsewhere.
        TranslatePathAtoms(atoms, 0.37, -2.5);
        std::vector<double> moved = Calls(rec, atoms, nullptr);
        EXPECT_EQ(Calls(rec, atoms, &kept), moved) << data;
        EXPECT_EQ(Calls(rec, atoms, &kept), moved) << data;
        VexaKeptArcsRelease(&kept);
        EXPECT_EQ(kept, nullptr);
        VexaFreeAtoms(atoms);
    }
}

// Only the radii, angle and flags are taken on trust: the owner releases
// on a change of its atoms. Chains without arcs keep nothing, nor do
// contexts that draw arcs themselves; a kept record for more arcs than
// the chain has is dropped.
TEST(PathMake, KeptArcsOnlyWhereTheyServe) {
    Recorder rec;
    VexaKeptArcs *kept = nullptr;
    PathAtom *lines = Parse("M 0 0 L 10 0 Q 5 5 0 10 C 1 2 3 4 5 6 Z");
    Calls(rec, lines, &kept);
    EXPECT_EQ(kept, nullptr);

    PathAtom *arcs = Parse("M 0 0 A 5 5 0 0 1 10 0 A 5 5 0 0 1 0 0");
    std::vector<double> plain = Calls(rec, arcs, nullptr);
    Calls(rec, arcs, &kept);
    ASSERT_NE(kept, nullptr);
    // Two half circles of two cubics each, start and end and count per arc.
    EXPECT_EQ(VexaKeptArcsBytes(kept),
              sizeof(size_t) + 2 * (5 + 2 * 6) * sizeof(double));
    ((ArcAtom *) arcs->nextPtr)->sweepFlag = 0;
    EXPECT_EQ(Calls(rec, arcs, &kept), plain) << "kept, as its owner asked";
    EXPECT_NE(Calls(rec, arcs, nullptr), plain);

    Calls(rec, lines, &kept);
    EXPECT_EQ(kept, nullptr);

    Calls(rec, arcs, &kept);
    ASSERT_NE(kept, nullptr);
    rec.nativeArcs = true;
    std::vector<double> native = Calls(rec, arcs, nullptr);
    EXPECT_EQ(Calls(rec, arcs, &kept), native);
    EXPECT_EQ(kept, nullptr);
    VexaFreeAtoms(lines);
    VexaFreeAtoms(arcs);
}

// A thread keeps at most a few megabytes of arcs: past that, drawings
// convert as before and keep nothing, and what is released makes room.
TEST(PathMake, KeptArcsStayWithinABudget) {
    Recorder rec;
    PathAtom *arcs = Parse("M 0 0 A 5 5 0 0 1 10 0 A 5 5 0 0 1 0 0");
    std::vector<double> plain = Calls(rec, arcs, nullptr);
    std::vector<VexaKeptArcs *> kept(1 << 16, nullptr);
    size_t held = 0;
    for (VexaKeptArcs *&k : kept) {
        EXPECT_EQ(Calls(rec, arcs, &k), plain);
        held += VexaKeptArcsBytes(k);
    }
    EXPECT_EQ(kept.back(), nullptr) << "64k records pass the budget";
    EXPECT_LE(held, (size_t) 4 << 20);
    EXPECT_GT(held, (size_t) 3 << 20);
    VexaKeptArcsRelease(&kept.front());
    VexaKeptArcs *again = nullptr;
    Calls(rec, arcs, &again);
    EXPECT_NE(again, nullptr) << "a release makes room";
    VexaKeptArcsRelease(&again);
    for (VexaKeptArcs *&k : kept) {
        VexaKeptArcsRelease(&k);
    }
    VexaFreeAtoms(arcs);
}

}  // namespace
