// Replaying atom chains into a real drawing context: the path the context
// ends up with (its extents and current point) shows what was replayed.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include "vxSwitches.h"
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

Replayed ReplayData(const char *data) {
    Tcl_Obj *obj = Tcl_NewStringObj(data, -1);
    Tcl_IncrRefCount(obj);
    PathAtom *atoms = nullptr;
    int len;
    EXPECT_EQ(VexaParseToAtoms(gTestInterp, obj, &atoms, &len), TCL_OK);
    Tcl_DecrRefCount(obj);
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

}  // namespace
