// The process-wide registry of item types: a type registered by name
// replaces an earlier one of the same name for every canvas.
#include <gtest/gtest.h>

#include <string>

#include "vexa.h"
#include "vexaInt.h"

// Registers two item type records under one name and checks which one builds an item. The records
// differ only in their create procedure, which leaves its template number in gCreatedBy. One
// canvas exists before the second registration and one is made after it; creating an item on both
// shows whether the replacement reached them.
extern Tcl_Interp *gTestInterp;

namespace {

// Reads 1 or 2 after a create; the test zeroes it before each later create so that a number left
// by the previous canvas cannot pass.
int gCreatedBy = 0;

template <int Which>
int CountingCreate(Tcl_Interp *, VexaCanvas, PathItem *itemPtr, int,
                   Tcl_Obj *const[])
{
    gCreatedBy = Which;
    itemPtr->x1 = itemPtr->y1 = itemPtr->x2 = itemPtr->y2 = 0;
    return TCL_OK;
}
void NoDelete(VexaCanvas, PathItem *, Display *) {}
void NoDisplay(VexaCanvas, PathItem *, Display *, Drawable, int, int, int,
               int) {}
// A huge distance, so the item is never near a point; the -1 below is Tk's answer for wholly
// outside an area.
double NoPoint(VexaCanvas, PathItem *, double *) { return 1e36; }
int NoArea(VexaCanvas, PathItem *, double *) { return -1; }
void NoScale(VexaCanvas, PathItem *, double, double, double, double) {}
void NoTranslate(VexaCanvas, PathItem *, double, double) {}

template <int Which>
PathItemType MakeType()
{
    return PathItemType{"vxregtest", sizeof(PathItem), CountingCreate<Which>,
        nullptr, nullptr, nullptr, NoDelete, NoDisplay, 0, nullptr, NoPoint,
        NoArea, nullptr, NoScale, NoTranslate, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, 0, nullptr};
}
// The registry hands back the address of the registered record itself, so both records have static
// storage.
PathItemType firstType = MakeType<1>();
PathItemType secondType = MakeType<2>();

std::string Eval(const char *script)
{
    int code = Tcl_Eval(gTestInterp, script);
    std::string result = Tcl_GetStringResult(gTestInterp);
    return code == TCL_OK ? result : "ERROR: " + result;
}

TEST(Registry, SameNameReplacesForCanvasesBeforeAndAfter)
{
    if (gTestInterp == nullptr || Tk_MainWindow(gTestInterp) == nullptr) {
        GTEST_SKIP() << "needs a display";
    }
    if (Tcl_FindCommand(gTestInterp, "::vx::canvas", nullptr, 0) == nullptr) {
        ASSERT_EQ(TCL_OK, Vexa_Init(gTestInterp));
    }
    Tk_CreatePathItemType(&firstType);
    Eval("destroy .reg1 .reg2; ::vx::canvas .reg1");
    Eval(".reg1 create vxregtest 0 0");
    EXPECT_EQ(1, gCreatedBy);

    // The new record is pushed at the head and the old one unlinked.
    Tk_CreatePathItemType(&secondType);
    EXPECT_EQ(&secondType, Vexa_GetItemTypes());
    Eval("::vx::canvas .reg2");
    for (const char *canvas : {".reg1", ".reg2"}) {
        gCreatedBy = 0;
        Eval((std::string(canvas) + " create vxregtest 0 0").c_str());
        EXPECT_EQ(2, gCreatedBy) << canvas;
    }
    std::string types = Eval(".reg2 types");
    EXPECT_EQ(0u, types.find("vxregtest "));
    // Searching from index 1 skips the entry found at 0, so a leftover listing of the replaced
    // record would show up here.
    EXPECT_EQ(std::string::npos, types.find("vxregtest", 1));
    EXPECT_EQ("group", types.substr(types.rfind(' ') + 1));
    Eval("destroy .reg1 .reg2");
}

} // namespace
