// Tree links, tree order and group boxes on hand-built items.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vexaInt.h"

namespace {

// Every callback slot is null in both types, so these items suit only tree functions that don't
// call into an item type. Apart from the name, the two differ just in VX_TYPE_CONTAINER.
PathItemType gGroup = {"group", 0, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, VX_TYPE_CONTAINER,
    nullptr};
PathItemType gBox = {"box", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr};

// Links are raw pointers into the vector, so it must not grow once items are linked. Moving a Tree
// keeps the heap buffer and its links valid; a copy's links would still point into the source.
struct Tree {
    std::vector<PathItem> items;
    explicit Tree(int n) : items(n)
    {
        for (int i = 0; i < n; i++) {
            // Zeroed items start with null links and clear redraw flags; each id equals its index,
            // so walks can be compared as plain numbers.
            std::memset(&items[i], 0, sizeof(PathItem));
            items[i].id = i;
            items[i].typePtr = &gGroup;
            items[i].x1 = items[i].y1 = items[i].x2 = items[i].y2 = -1;
        }
    }
    PathItem *operator[](int i) { return &items[i]; }
    // Changes the item alone and marks no group dirty, so a test must do that itself before
    // expecting a group to pick up the new box.
    void Box(int i, int x1, int y1, int x2, int y2)
    {
        items[i].typePtr = &gBox;
        items[i].x1 = x1; items[i].y1 = y1; items[i].x2 = x2; items[i].y2 = y2;
    }
    // Starts at item 0, so a detached subtree drops out of the result.
    std::vector<int> Order()
    {
        std::vector<int> ids;
        for (PathItem *p = &items[0]; p; p = VexaCanvasItemIteratorNext(p)) {
            ids.push_back(p->id);
        }
        return ids;
    }
    std::vector<int> Reverse(PathItem *last)
    {
        std::vector<int> ids;
        for (PathItem *p = last; p; p = VexaCanvasItemIteratorPrev(p)) {
            ids.push_back(p->id);
        }
        return ids;
    }
};

// 0 { 1 { 2 3 { 4 } } 5 }
Tree Sample()
{
    // Each call appends, so the order of calls fixes the sibling order: 2 before 3, and 1 before
    // 5.
    Tree t(6);
    VexaCanvasSetParent(t[0], t[1]);
    VexaCanvasSetParent(t[1], t[2]);
    VexaCanvasSetParent(t[1], t[3]);
    VexaCanvasSetParent(t[3], t[4]);
    VexaCanvasSetParent(t[0], t[5]);
    return t;
}

TEST(Tree, PreOrderBothWays)
{
    Tree t = Sample();
    EXPECT_EQ(t.Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(t.Reverse(t[5]), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(VexaCanvasItemIteratorPrev(t[0]), nullptr);
    // Depth counts the links up to the root: 4 to 3, 3 to 1, 1 to 0.
    EXPECT_EQ(VexaCanvasGetDepth(t[4]), 3);
}

TEST(Tree, DetachKeepsEndsAndChildren)
{
    Tree t = Sample();
    VexaCanvasItemDetach(t[2]);  // first of two
    EXPECT_EQ(t[1]->firstChildPtr, t[3]);
    EXPECT_EQ(t[3]->prevPtr, nullptr);
    VexaCanvasItemDetach(t[3]);  // the only one left, with a child
    EXPECT_EQ(t[1]->firstChildPtr, nullptr);
    EXPECT_EQ(t[1]->lastChildPtr, nullptr);
    EXPECT_EQ(t[3]->firstChildPtr, t[4]);
    EXPECT_EQ(t[3]->parentPtr, nullptr);
    VexaCanvasItemDetach(t[5]);  // last of two
    EXPECT_EQ(t[0]->lastChildPtr, t[1]);
    EXPECT_EQ(t[1]->nextPtr, nullptr);
    // Item 4 is missing too, because it still hangs under the detached 3.
    EXPECT_EQ(t.Order(), (std::vector<int>{0, 1}));
    // Appending again to the same parent puts an item on top.
    VexaCanvasSetParent(t[0], t[3]);
    // Item 1 is still a child of 0 here, so this call moves it behind 3 and its child 4.
    VexaCanvasSetParent(t[0], t[1]);
    EXPECT_EQ(t.Order(), (std::vector<int>{0, 3, 4, 1}));
}

TEST(Tree, SetParentReportsTheGroupId)
{
    Tree t(3);
    Tcl_Obj *shared = Tcl_NewStringObj("grp", -1);
    // One reference stands for the item's field, the other for the test. With two holders the
    // object must be replaced, not rewritten, which the unchanged "grp" below confirms.
    Tcl_IncrRefCount(shared);
    Tcl_IncrRefCount(shared);
    t[2]->parentObj = shared;
    VexaCanvasSetParent(t[0], t[1]);
    VexaCanvasSetParent(t[1], t[2]);
    EXPECT_NE(t[2]->parentObj, shared);
    EXPECT_STREQ(Tcl_GetString(t[2]->parentObj), "1");
    EXPECT_STREQ(Tcl_GetString(shared), "grp");
    Tcl_DecrRefCount(t[2]->parentObj);
    Tcl_DecrRefCount(shared);
}

TEST(Tree, GroupBoxIsTheUnionOfNonEmptyChildren)
{
    Tree t = Sample();
    t.Box(2, 10, 10, 20, 20);
    t.Box(4, 30, 5, 40, 15);
    t.Box(5, 0, 0, 0, 50);   // empty: zero width
    int x1, y1, x2, y2;
    VexaCanvasSetGroupDirtyBbox(t[3]);
    VexaCanvasSetGroupDirtyBbox(t[1]);
    VexaCanvasGroupBbox(nullptr, t[0], &x1, &y1, &x2, &y2);
    // From 10,10,20,20 and 30,5,40,15 come the minima 10 and 5 and the maxima 40 and 20. Counting
    // item 5 would give 0,0,40,50.
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}),
              (std::vector<int>{10, 5, 40, 20}));
    // Nested boxes were refreshed on the way and are clean now.
    EXPECT_EQ((std::vector<int>{t[3]->x1, t[3]->y1, t[3]->x2, t[3]->y2}),
              (std::vector<int>{30, 5, 40, 15}));
    EXPECT_FALSE(t[1]->redraw_flags & GROUP_BBOX_DIRTY);

    // A clean group keeps its last box until it is marked again.
    t.Box(4, 100, 100, 110, 110);
    // The dirty flag is clear, so this call leaves the box alone and x2 stays 40 although item 4
    // now ends at 110.
    VexaCanvasUpdateGroupBbox(nullptr, t[3]);
    EXPECT_EQ(t[3]->x2, 40);
    VexaCanvasSetGroupDirtyBbox(t[3]);
    VexaCanvasUpdateGroupBbox(nullptr, t[3]);
    EXPECT_EQ(t[3]->x2, 110);

    // No child with a box: (-1, -1, -1, -1).
    Tree e(2);
    // The only child is itself a group without children, still holding its initial -1 box.
    VexaCanvasSetParent(e[0], e[1]);
    VexaCanvasGroupBbox(nullptr, e[0], &x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}),
              (std::vector<int>{-1, -1, -1, -1}));
}

} // namespace
