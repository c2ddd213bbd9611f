// The spatial index and the order keys of a real canvas against plain scans
// of its item tree, after random sequences of the commands that create,
// delete, move, scale, reshape, reparent, restack and hide items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "vexa.h"
#include "vexaInt.h"

// Runs seeded random and bulk commands on a live canvas widget and compares what the index and the
// find subcommands answer with brute-force answers worked out here from the item tree. The fixture
// makes a new canvas .si.c for each test and keeps its record in canvas_; TreeOrder walks the tree
// and the Scan helpers filter that walk. Answers are compared as strings of ids, so the stacking
// order must agree as well as the set of items.
extern Tcl_Interp *gTestInterp;

namespace {

class SpatialIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown still runs after a skip, which is why canvas_ starts as null and is tested
        // there.
        if (gTestInterp == nullptr || Tk_MainWindow(gTestInterp) == nullptr) {
            GTEST_SKIP() << "needs a display";
        }
        if (Tcl_FindCommand(gTestInterp, "::vx::canvas", nullptr, 0)
                == nullptr) {
            ASSERT_EQ(TCL_OK, Vexa_Init(gTestInterp));
        }
        // Waits until the canvas is on screen, so that a later update has a mapped window to
        // repaint. The command lookup below fails if the widget was not made.
        Eval("destroy .si; toplevel .si; wm geometry .si +0+0;"
             "::vx::canvas .si.c -width 300 -height 300; pack .si.c;"
             "tkwait visibility .si.c; update");
        Tcl_CmdInfo info;
        ASSERT_TRUE(Tcl_GetCommandInfo(gTestInterp, ".si.c", &info));
        canvas_ = (PathCanvasRecord *) info.objClientData;
    }
    void TearDown() override
    {
        if (canvas_ != nullptr) {
            Tcl_Eval(gTestInterp, "destroy .si; update");
        }
    }
    int Eval(const std::string &script)
    {
        return Tcl_Eval(gTestInterp, script.c_str());
    }
    std::string Result() { return Tcl_GetStringResult(gTestInterp); }
    std::string MustEval(const std::string &script)
    {
        EXPECT_EQ(TCL_OK, Eval(script)) << script << " -> " << Result();
        return Result();
    }

    std::vector<PathItem *> TreeOrder()
    {
        std::vector<PathItem *> items;
        for (PathItem *p = canvas_->rootItem; p != nullptr;
                p = VexaCanvasItemIteratorNext(p)) {
            items.push_back(p);
        }
        return items;
    }
    static bool IsGroup(PathItem *p) { return p->typePtr == &tkGroupType; }
    bool Hidden(PathItem *p)
    {
        return VexaItemEffectiveState(canvas_, p) == TK_STATE_HIDDEN;
    }
    static std::string Ids(const std::vector<PathItem *> &items)
    {
        std::string s;
        for (PathItem *p : items) {
            s += (s.empty() ? "" : " ") + std::to_string(p->id);
        }
        return s;
    }

    // The index's answer for a closed rectangle, and a scan's.
    std::string Indexed(int x1, int y1, int x2, int y2)
    {
        // The list must start out empty; the vector copies its pointers before it is freed. The
        // search has to return 1, even if the ids happen to agree.
        VexaItemList list = {nullptr, 0, 0};
        EXPECT_EQ(1, VexaIndexSearch(canvas_, x1, y1, x2, y2, 1, -1, &list));
        std::vector<PathItem *> items(list.items, list.items + list.count);
        VexaItemListFree(&list);
        return Ids(items);
    }
    std::string Scanned(int x1, int y1, int x2, int y2)
    {
        // Hidden items count here, since only boxes are compared; groups and the root do not.
        // Edges are inclusive: a box ending at x 10 touches a query starting at x 10.
        std::vector<PathItem *> items;
        for (PathItem *p : TreeOrder()) {
            if (p == canvas_->rootItem || IsGroup(p)) {
                continue;
            }
            if (std::min(p->x1, p->x2) <= x2 && std::max(p->x1, p->x2) >= x1
                    && std::min(p->y1, p->y2) <= y2
                    && std::max(p->y1, p->y2) >= y1) {
                items.push_back(p);
            }
        }
        return Ids(items);
    }

    // find overlapping/enclosed as a pass over every item answers it.
    std::string ScanArea(double rect[4], int enclosed)
    {
        // Coarse test before the exact one: 10..50 becomes 9..51, so with the strict comparisons
        // below a box ending at 10 still passes. By Tk's convention areaProc then gives -1 for
        // outside, 0 for overlapping and 1 for inside, so enclosed serves as the lowest accepted
        // result.
        int box[4] = {(int) (rect[0] - 1.0), (int) (rect[1] - 1.0),
            (int) (rect[2] + 1.0), (int) (rect[3] + 1.0)};
        std::vector<PathItem *> items;
        for (PathItem *p : TreeOrder()) {
            if (p->x1 < box[2] && p->x2 > box[0] && p->y1 < box[3]
                    && p->y2 > box[1] && !Hidden(p)
                    && p->typePtr->areaProc(canvas_, p, rect) >= enclosed) {
                items.push_back(p);
            }
        }
        return Ids(items);
    }

    // find closest as a cyclic pass from the start answers it.
    std::string ScanClosest(double point[2], double halo, PathItem *startPtr)
    {
        std::vector<PathItem *> order = TreeOrder();
        size_t start = 0;
        // Has no end test: startPtr must be an item of this canvas's tree.
        while (order[start] != startPtr) {
            start++;
        }
        PathItem *bestPtr = nullptr;
        double best = 0.0;
        for (size_t k = 0; k < order.size(); k++) {
            PathItem *p = order[(start + k) % order.size()];
            if (Hidden(p) || IsGroup(p)) {
                continue;
            }
            // Everything within the halo counts as distance 0, so at halo 3 items 1 and 2.5 away
            // tie.
            double d = p->typePtr->pointProc(canvas_, p, point) - halo;
            if (d < 0.0) {
                d = 0.0;
            }
            // On a tie the item visited later wins. With order 0 1 2 3 and start 2 the visits are
            // 2 3 0 1, so if 3 and 1 are equally near the answer is 1.
            if (bestPtr == nullptr || d <= best) {
                best = d;
                bestPtr = p;
            }
        }
        return (bestPtr != nullptr) ? std::to_string(bestPtr->id) : "";
    }

    PathCanvasRecord *canvas_ = nullptr;
};

// One random command of the kinds that change boxes, the tree or states.
std::string RandomCommand(std::mt19937 &rng, const std::vector<int> &ids,
        const std::vector<int> &groups)
{
    // The list must not be empty, as the modulo would divide by zero: kind is forced to 0 while
    // there are no ids, and groups is tested before each use.
    auto pick = [&](const std::vector<int> &v) {
        return std::to_string(v[rng() % v.size()]);
    };
    auto coord = [&]() { return std::to_string((int) (rng() % 360) - 30); };
    auto small = [&]() { return std::to_string(2 + (int) (rng() % 40)); };
    std::string c = ".si.c ";
    int kind = (ids.empty() ? 0 : (int) (rng() % 14));
    std::string parent = groups.empty() || rng() % 3 != 0 ? ""
            : " -parent " + pick(groups);
    switch (kind) {
    case 0: case 1: {
        // coord returns text, so Tcl's expr does the sum; adding 2 to 41 keeps the rectangle from
        // being empty.
        std::string x = coord(), y = coord();
        return c + "create rectangle " + x + " " + y + " [expr {" + x + "+"
                + small() + "}] [expr {" + y + "+" + small() + "}] -tags r";
    }
    case 2:
        return c + "create circle " + coord() + " " + coord() + " -r "
                + small() + " -fill blue" + parent;
    case 3:
        return c + "create ppolygon " + coord() + " " + coord() + " "
                + coord() + " " + coord() + " " + coord() + " " + coord()
                + parent;
    case 4:
        return c + "create group" + parent;
    case 5:
        return c + "delete " + pick(ids);
    case 6:
        return c + "move " + pick(ids) + " " + small() + " -" + small();
    case 7:
        return c + "scale " + pick(ids) + " " + coord() + " " + coord()
                + " 1.5 0.75";
    case 8:
        return c + "coords r [list " + coord() + " " + coord() + " "
                + coord() + " " + coord() + "]";
    case 9:
        return groups.empty() ? c + "raise " + pick(ids)
                : c + "itemconfigure " + pick(ids) + " -parent "
                    + pick(groups);
    case 10:
        return c + "raise " + pick(ids) + " " + pick(ids);
    case 11:
        return c + ((rng() % 2) ? "lower " : "raise ") + pick(ids);
    case 12:
        return c + "lower " + pick(ids) + " " + pick(ids);
    default:
        return c + "itemconfigure " + pick(ids) + " -state "
                + ((rng() % 3 == 0) ? "hidden" : "normal");
    }
}

TEST_F(SpatialIndex, AgreesWithScansAfterRandomCommands)
{
    std::mt19937 rng(19);
    for (int step = 0; step < 700; step++) {
        std::vector<int> ids, groups;
        for (PathItem *p : TreeOrder()) {
            if (p != canvas_->rootItem) {
                ids.push_back(p->id);
                if (IsGroup(p)) {
                    groups.push_back(p->id);
                }
            }
        }
        std::string cmd = RandomCommand(rng, ids, groups);
        Eval(cmd);   // errors (a group into itself) change nothing
        // Redrawing only now and then lets most queries run with no repaint since the last
        // changes.
        if (step % 50 == 0) {
            MustEval("update");
        }
        // This step's queries then see only the root, and the next command has to be a create, as
        // no ids are left.
        if (step == 500) {
            MustEval(".si.c delete all");
        }

        // Order keys grow along the tree order.
        VexaOrderKeysCurrent(canvas_);
        std::vector<PathItem *> order = TreeOrder();
        for (size_t i = 1; i < order.size(); i++) {
            ASSERT_LT(order[i - 1]->orderKey, order[i]->orderKey)
                    << "after " << cmd;
        }
        for (int q = 0; q < 4; q++) {
            // Corners run from -20 to 319 and sizes from 0 to 79, so a query can be a single
            // point.
            int x1 = (int) (rng() % 340) - 20, y1 = (int) (rng() % 340) - 20;
            int x2 = x1 + (int) (rng() % 80), y2 = y1 + (int) (rng() % 80);
            ASSERT_EQ(Scanned(x1, y1, x2, y2), Indexed(x1, y1, x2, y2))
                    << "after " << cmd;
            double rect[4] = {(double) x1, (double) y1, (double) x2,
                (double) y2};
            char buf[128];
            snprintf(buf, sizeof buf, "%d %d %d %d", x1, y1, x2, y2);
            ASSERT_EQ(ScanArea(rect, 0),
                    MustEval(std::string(".si.c find overlapping ") + buf))
                    << "after " << cmd;
            ASSERT_EQ(ScanArea(rect, 1),
                    MustEval(std::string(".si.c find enclosed ") + buf))
                    << "after " << cmd;
            double point[2] = {(double) x1 + 0.5, (double) y1};
            double halo = (double) (q * 3);
            // The start may also be the root, a group or a hidden item, none of which can be the
            // answer; the search must still begin at its place in the order.
            PathItem *startPtr = order[rng() % order.size()];
            snprintf(buf, sizeof buf, "%g %g %g %d", point[0], point[1], halo,
                    startPtr->id);
            ASSERT_EQ(ScanClosest(point, halo, startPtr),
                    MustEval(std::string(".si.c find closest ") + buf))
                    << "after " << cmd << "; find closest " << buf;
        }
    }
}

// Restacking one item over and over at one spot uses up the room between
// its neighbours' keys: the keys are spread out again and stay in order.
TEST_F(SpatialIndex, OrderKeysSurviveRestackingAtOneSpot)
{
    MustEval("for {set i 0} {$i < 300} {incr i} {"
             " .si.c create rectangle $i 0 [expr {$i + 5}] 5 }");
    // Item 1 is never moved. The raises take 300 down to 151 and begin again at i 150, each
    // squeezed between item 1 and the item raised before it; the lowers go through 2 to 101 twice.
    for (int i = 0; i < 200; i++) {
        // Alternately just above item 1 and at the bottom.
        MustEval(".si.c raise " + std::to_string(300 - i % 150) + " 1");
        MustEval(".si.c lower " + std::to_string(2 + i % 100));
    }
    VexaOrderKeysCurrent(canvas_);
    std::vector<PathItem *> order = TreeOrder();
    ASSERT_EQ(301u, order.size());
    for (size_t i = 1; i < order.size(); i++) {
        ASSERT_LT(order[i - 1]->orderKey, order[i]->orderKey) << i;
    }
    // The query covers all 300 rectangles, so this compares their whole order and not just a few
    // neighbours.
    EXPECT_EQ(Scanned(0, 0, 400, 10), Indexed(0, 0, 400, 10));
}

// Searches over all of a big canvas may be answered by the pass over every
// item before the tree is brought up to date (after creating, deleting
// most, moving everything): their answers stay those of a scan.
TEST_F(SpatialIndex, WholeCanvasSearchesAfterMassChanges)
{
    std::mt19937 rng(7);
    auto check = [&](const char *when) {
        // Spans every position the items are created at; part is a 60 unit square inside it. A
        // failed ASSERT leaves only this lambda, so later checks still run.
        double whole[4] = {-50.0, -50.0, 400.0, 400.0};
        double part[4] = {(double) (rng() % 200), (double) (rng() % 200), 0, 0};
        part[2] = part[0] + 60.0;
        part[3] = part[1] + 60.0;
        for (double *rect : {whole, part}) {
            char buf[128];
            snprintf(buf, sizeof buf, "%g %g %g %g", rect[0], rect[1],
                    rect[2], rect[3]);
            ASSERT_EQ(ScanArea(rect, 0),
                    MustEval(std::string(".si.c find overlapping ") + buf))
                    << when;
            ASSERT_EQ(ScanArea(rect, 1),
                    MustEval(std::string(".si.c find enclosed ") + buf))
                    << when;
        }
    };
    // Every third item gets tag b, so deleting a removes 600 of the 900. Positions repeat after
    // 280 items: i 0 and i 280 both sit at 0 0.
    MustEval("for {set i 0} {$i < 900} {incr i} {"
             " set x [expr {($i * 37) % 280}]; set y [expr {($i * 53) % 280}];"
             " .si.c create rectangle $x $y [expr {$x + 9}] [expr {$y + 7}]"
             " -tags [expr {$i % 3 ? {a} : {b}}] }");
    check("after creating");
    MustEval(".si.c delete a");
    check("after deleting most");
    MustEval(".si.c move all 13 -4");
    check("after moving all");
    MustEval(".si.c create rectangle 390 390 395 395; update");
    check("after a repaint");
    // The b items end left of x -50, outside both rectangles, while the one made at 390 ends at
    // -10 to -5, still inside the whole rectangle.
    MustEval(".si.c coords b 10 10 20 20; .si.c move all -400 0");
    check("after moving everything out");
}

} // namespace

namespace {

// Below a chain of groups deeper than a linking may climb, the keys are
// renumbered by the next query instead; its answer is in tree order.
TEST_F(SpatialIndex, DeepChainsKeepTheOrder)
{
    // The groups are 1 to 6000, each inside the one before; 6001 and 6002 lie in the innermost and
    // 6003 directly under the root. Raising 6001 above 6002 gives 6002 6001 6003, as 6003 follows
    // the whole chain.
    MustEval("set g 0; for {set i 0} {$i < 6000} {incr i} {"
             " set g [.si.c create group -parent $g] };"
             " .si.c create prect 0 0 10 10 -fill black -parent $g;"
             " .si.c create prect 0 0 10 10 -fill black -parent $g;"
             " .si.c create prect 0 0 10 10 -fill black;"
             " .si.c raise 6001 6002");
    EXPECT_EQ("6002 6001 6003", Indexed(0, 0, 5, 5));
    EXPECT_EQ("6002 6001 6003", MustEval(".si.c find overlapping 0 0 5 5"));
    // 6003 now comes before the chain, and 6001 leaves it to go on top of the root's children. The
    // find command is asked first this time, so it cannot rely on a direct index search having
    // renumbered the keys.
    MustEval(".si.c lower 6003; .si.c itemconfigure 6001 -parent 0");
    EXPECT_EQ("6003 6002 6001", MustEval(".si.c find overlapping 0 0 5 5"));
    EXPECT_EQ(Scanned(0, 0, 5, 5), Indexed(0, 0, 5, 5));
}

} // namespace
