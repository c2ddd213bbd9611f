// The helpers the widget command uses on compiled searches: root-only
// arguments of delete and the "reached through a matching group" test of
// move and scale, on a real canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vexa.h"
#include "vxTagSearch.h"

extern Tcl_Interp *gTestInterp;

namespace {

class TagSearchHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (gTestInterp == nullptr || Tk_MainWindow(gTestInterp) == nullptr) {
            GTEST_SKIP() << "needs a display";
        }
        if (Tcl_FindCommand(gTestInterp, "::vx::canvas", nullptr, 0)
                == nullptr) {
            ASSERT_EQ(TCL_OK, Vexa_Init(gTestInterp));
        }
        ASSERT_EQ(TCL_OK, Eval("::vx::canvas .tsc"));
        Tcl_CmdInfo info;
        ASSERT_TRUE(Tcl_GetCommandInfo(gTestInterp, ".tsc", &info));
        canvas_ = (PathCanvasRecord *) info.objClientData;
        // 1 group {t}, 2 group {t} in 1, 3 group {u} in 2, 4 rectangle {t}
        ASSERT_EQ(TCL_OK, Eval(".tsc create group -tags t;"
                " .tsc create group -tags t -parent 1;"
                " .tsc create group -tags u -parent 2;"
                " .tsc create rectangle 0 0 1 1 -tags t"));
    }
    void TearDown() override
    {
        TagSearchDestroy(search_);
        if (canvas_ != nullptr) {
            Eval("destroy .tsc");
        }
    }
    int Eval(const char *script) { return Tcl_Eval(gTestInterp, script); }
    PathItem *Item(int id)
    {
        return VexaCanvasItemById(canvas_, id);
    }
    TagSearchState *Scan(const char *tag)
    {
        Tcl_Obj *obj = Tcl_NewStringObj(tag, -1);
        Tcl_IncrRefCount(obj);
        EXPECT_EQ(TCL_OK, TagSearchScan(canvas_, obj, &search_));
        // The search keeps pointing into the text; keep it alive.
        kept_.push_back(obj);
        return search_;
    }
    ~TagSearchHelpers() override
    {
        for (Tcl_Obj *obj : kept_) {
            Tcl_DecrRefCount(obj);
        }
    }
    PathCanvasRecord *canvas_ = nullptr;
    TagSearchState *search_ = nullptr;
    std::vector<Tcl_Obj *> kept_;
};

TEST_F(TagSearchHelpers, RootOnly)
{
    const struct { const char *tag; int rootOnly; } cases[] = {
        {"0", 1}, {"0x0", 1}, {"00", 1}, {"root", 1}, {"all", 0}, {"1", 0},
        {"root || t", 0}, {"t", 0}, {"", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.rootOnly, TagSearchIsRootOnly(Scan(c.tag))) << c.tag;
    }
}

TEST_F(TagSearchHelpers, MatchedAncestors)
{
    const struct { const char *tag; int item; int matches; int ancestor; }
    cases[] = {
        // The root is matched only when named, never by "all" or a negation.
        {"all", 0, 0, 0}, {"all", 4, 1, 0}, {"all", 3, 1, 1}, {"!u", 0, 0, 0},
        {"!u", 2, 1, 1}, {"0", 0, 1, 0},
        {"t", 1, 1, 0}, {"t", 2, 1, 1}, {"t", 3, 0, 1}, {"t", 4, 1, 0},
        {"u", 3, 1, 0}, {"2", 3, 0, 1}, {"2", 2, 1, 0}, {"3", 3, 1, 0},
        {"root", 4, 0, 1}, {"root", 0, 1, 0}, {"t && !u", 3, 0, 1},
        {"u || x", 2, 0, 0},
    };
    for (const auto &c : cases) {
        TagSearchState *s = Scan(c.tag);
        PathItem *itemPtr = Item(c.item);
        ASSERT_NE(itemPtr, nullptr);
        EXPECT_EQ(c.matches, TagSearchMatches(s, itemPtr))
                << c.tag << " " << c.item;
        EXPECT_EQ(c.ancestor, VexaItemHasMatchedAncestor(s, itemPtr))
                << c.tag << " " << c.item;
    }
}

// A walk that the caller restacks or deletes under continues from where the
// returned item was, also after repeated searches made the canvas cache the
// tree order.
TEST_F(TagSearchHelpers, WalksFollowChangesMadeBetweenSteps)
{
    ASSERT_EQ(TCL_OK, Eval(".tsc delete all; foreach i {1 2 3 4 5} {"
            " .tsc create rectangle 0 0 1 1 -tags w }"));
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(TCL_OK, Eval(".tsc find withtag w"));
    }
    std::vector<int> seen;
    TagSearchState *s = Scan("w");
    for (PathItem *p = TagSearchFirst(s); p != nullptr; p = TagSearchNext(s)) {
        seen.push_back(p->id);
        if (p->id == 6) {
            // Items 5..9; item 9 goes to the bottom, behind the walk.
            ASSERT_EQ(TCL_OK, Eval(".tsc lower 9"));
        }
        if (p->id == 7) {
            ItemDelete(canvas_, p);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 8}));
}

} // namespace
