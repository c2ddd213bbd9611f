// The point chains of polyline and ppolygon items (and surface polylines):
// the atoms built, the hit-test budget, the coordinate query, and failures
// that must leave the previous chain alone.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <cstring>
#include <string>
#include <vector>

#include "vexaInt.h"
#include "vxPath.h"

extern Tcl_Interp *gTestInterp;

namespace {

class Polygonline : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (gTestInterp == nullptr || Tk_MainWindow(gTestInterp) == nullptr) {
            GTEST_SKIP() << "needs a display";
        }
        memset(&canvas_, 0, sizeof(canvas_));
        canvas_.interp = gTestInterp;
        canvas_.window = Tk_MainWindow(gTestInterp);
        canvas_.pixelsPerMillimetre = 1.0;
    }
    void TearDown() override { VexaFreeAtoms(atoms_); }

    // Runs the reader on the words of a Tcl list (each word one argument).
    int Read(int closed, const char *words)
    {
        Tcl_Obj *list = Tcl_NewStringObj(words, -1);
        Tcl_IncrRefCount(list);
        int objc;
        Tcl_Obj **objv;
        Tcl_ListObjGetElements(nullptr, list, &objc, &objv);
        int code = CoordsForPolygonline(gTestInterp, &canvas_, closed, objc,
                objv, &atoms_, &len_);
        Tcl_DecrRefCount(list);
        return code;
    }
    std::string Types()
    {
        std::string s;
        for (PathAtom *a = atoms_; a != nullptr; a = a->nextPtr) {
            s += (char) a->type;
        }
        return s;
    }
    std::string Result() { return Tcl_GetStringResult(gTestInterp); }

    PathCanvasRecord canvas_;
    PathAtom *atoms_ = nullptr;
    int len_ = -1;
};

TEST_F(Polygonline, OpenAndClosedChains)
{
    ASSERT_EQ(TCL_OK, Read(0, "0 0 10 0 10 10"));
    EXPECT_EQ("MLL", Types());
    EXPECT_EQ(5, len_);

    ASSERT_EQ(TCL_OK, Read(1, "{1 2 10 0 10 10 0 5}"));
    EXPECT_EQ("MLLLZ", Types());
    EXPECT_EQ(6, len_);
    PathAtom *last = atoms_;
    while (last->nextPtr != nullptr) {
        last = last->nextPtr;
    }
    // The closepath carries the first point.
    EXPECT_EQ(1.0, ((CloseAtom *) last)->x);
    EXPECT_EQ(2.0, ((CloseAtom *) last)->y);

    // The query lists the points only, not the closing one.
    ASSERT_EQ(TCL_OK, CoordsForPolygonline(gTestInterp, &canvas_, 1, 0,
            nullptr, &atoms_, &len_));
    EXPECT_EQ("1.0 2.0 10.0 0.0 10.0 10.0 0.0 5.0", Result());
}

TEST_F(Polygonline, FailuresKeepThePreviousChain)
{
    ASSERT_EQ(TCL_OK, Read(1, "0 0 10 0 10 10"));
    PathAtom *before = atoms_;
    struct { const char *words; const char *message; } cases[] = {
        {"0 0 10", "wrong # coordinates: expected an even number, got 3"},
        {"0 0", "wrong # coordinates: expected at least 4, got 2"},
        {"{}", "wrong # coordinates: expected at least 4, got 0"},
        {"1 2 3 4 5 x", "bad screen distance \"x\""},
        {"{1 2 3 q}", "bad screen distance \"q\""},
        {"\"1 \\{2\"", "unmatched open brace in list"},
    };
    for (const auto &c : cases) {
        Tcl_ResetResult(gTestInterp);
        EXPECT_EQ(TCL_ERROR, Read(0, c.words)) << c.words;
        EXPECT_EQ(c.message, Result()) << c.words;
        EXPECT_EQ(before, atoms_) << c.words;
        EXPECT_EQ(5, len_) << c.words;
    }
    EXPECT_EQ("MLLZ", Types());
}

} // namespace
