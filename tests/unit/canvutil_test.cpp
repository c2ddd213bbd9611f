// The option kinds and coordinate conversions that every item type shares.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vexaInt.h"

// Pushes option strings through a real Tk option table into a plain record, then checks the
// record's fields and the text that Tk gives back. The fixture builds the table and fills in the
// defaults before each test; Set applies a list of options as a whole or not at all, and Get reads
// one back. These tests use the main window of the shared interpreter and are skipped without one.
// The coordinate test needs only a zeroed canvas record.
extern Tcl_Interp *gTestInterp;

namespace {

// kSpecs names these fields by offset. What the pointers refer to is released through
// Tk_FreeConfigOptions, not by the tests.
struct Record {
    double pixel;
    Tk_Dash *dash;
    ItemTagList *tags;
    Tk_TSOffset *offset;
};

// No option keeps its Tcl object, so reading one back has to rebuild the text from the field.
// -bool has no field either: its value is only checked, which makes it an option that can fail
// after another was set.
const Tk_OptionSpec kSpecs[] = {
    {TK_OPTION_CUSTOM, "-pixel", nullptr, nullptr, "1", -1,
        offsetof(Record, pixel), 0, (ClientData) &vexaPixelCO, 0},
    {TK_OPTION_CUSTOM, "-dash", nullptr, nullptr, nullptr, -1,
        offsetof(Record, dash), TK_OPTION_NULL_OK, (ClientData) &vexaDashCO, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        offsetof(Record, tags), TK_OPTION_NULL_OK, (ClientData) &vexaTagsCO, 0},
    {TK_OPTION_CUSTOM, "-offset", nullptr, nullptr, "0,0", -1,
        offsetof(Record, offset), 0, (ClientData) &vexaOffsetCO, 0},
    {TK_OPTION_BOOLEAN, "-bool", nullptr, nullptr, "0", -1, -1, 0, nullptr, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

class OptionKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown runs even after a skip, which is why it tests table_ before freeing anything.
        if (gTestInterp == nullptr || Tk_MainWindow(gTestInterp) == nullptr) {
            GTEST_SKIP() << "needs a display";
        }
        tkwin_ = Tk_MainWindow(gTestInterp);
        table_ = Tk_CreateOptionTable(gTestInterp, kSpecs);
        // -dash and -tags have no default, so these zeroes are their starting value.
        memset(&rec_, 0, sizeof(rec_));
        ASSERT_EQ(TCL_OK, Tk_InitOptions(gTestInterp, (char *) &rec_, table_, tkwin_));
    }
    void TearDown() override
    {
        if (table_ != nullptr) {
            Tk_FreeConfigOptions((char *) &rec_, table_, tkwin_);
        }
    }
    // The script is a Tcl list of names and values. objv points into that list, so the list is
    // held until Tk is done with it.
    int Set(const std::string &script)
    {
        Tcl_Obj *list = Tcl_NewStringObj(script.c_str(), -1);
        Tcl_IncrRefCount(list);
        int objc;
        Tcl_Obj **objv;
        Tcl_ListObjGetElements(nullptr, list, &objc, &objv);
        // As a configure procedure does: a failure restores the whole call.
        Tk_SavedOptions saved;
        int code = Tk_SetOptions(gTestInterp, (char *) &rec_, table_, objc,
                objv, tkwin_, &saved, nullptr);
        if (code == TCL_OK) {
            Tk_FreeSavedOptions(&saved);
        } else {
            Tk_RestoreSavedOptions(&saved);
        }
        Tcl_DecrRefCount(list);
        return code;
    }
    std::string Get(const char *name)
    {
        Tcl_Obj *nameObj = Tcl_NewStringObj(name, -1);
        Tcl_IncrRefCount(nameObj);
        Tcl_Obj *value = Tk_GetOptionValue(gTestInterp, (char *) &rec_,
                table_, nameObj, tkwin_);
        Tcl_DecrRefCount(nameObj);
        // The marker tells a missing value from an empty one.
        return value ? Tcl_GetString(value) : "<null>";
    }
    std::string Result() { return Tcl_GetStringResult(gTestInterp); }
    double PerMM()
    {
        Screen *s = Tk_Screen(tkwin_);
        return (double) WidthOfScreen(s) / WidthMMOfScreen(s);
    }

    Tk_Window tkwin_ = nullptr;
    Tk_OptionTable table_ = nullptr;
    Record rec_;
};

TEST_F(OptionKinds, PixelValuesAndUnits)
{
    ASSERT_EQ(TCL_OK, Set("-pixel 2"));
    EXPECT_EQ(2.0, rec_.pixel);
    ASSERT_EQ(TCL_OK, Set("-pixel 2.5"));
    EXPECT_EQ(2.5, rec_.pixel);
    ASSERT_EQ(TCL_OK, Set("-pixel 1c"));
    EXPECT_DOUBLE_EQ(10 * PerMM(), rec_.pixel);
    // The braces keep the number and its unit in one list element despite the space. 72 points are
    // one inch, or 25.4 mm.
    ASSERT_EQ(TCL_OK, Set("{-pixel} {72 p}"));
    EXPECT_NEAR(25.4 * PerMM(), rec_.pixel, 1e-9);
    ASSERT_EQ(TCL_OK, Set("-pixel 1i"));
    EXPECT_DOUBLE_EQ(25.4 * PerMM(), rec_.pixel);
}

TEST_F(OptionKinds, BadPixelValuesKeepEveryByte)
{
    ASSERT_EQ(TCL_OK, Set("-pixel 0.1"));
    // The comparisons below are on bytes, so even a change in the last bit of 0.1 would show.
    const double before = rec_.pixel;
    for (const char *bad : {"-1", "3x", "{1c x}", "{}", "abc"}) {
        EXPECT_EQ(TCL_ERROR, Set(std::string("-pixel ") + bad)) << bad;
        EXPECT_NE(std::string::npos, Result().find("bad screen distance")) << bad;
        EXPECT_EQ(0, memcmp(&before, &rec_.pixel, sizeof(double))) << bad;
    }
    // A later bad option restores the pixel value set before it.
    EXPECT_EQ(TCL_ERROR, Set("-pixel 7 -bool maybe"));
    EXPECT_EQ(0, memcmp(&before, &rec_.pixel, sizeof(double)));
}

TEST_F(OptionKinds, DashForms)
{
    ASSERT_EQ(TCL_OK, Set("-dash -."));
    EXPECT_EQ("-.", Get("-dash"));
    ASSERT_EQ(TCL_OK, Set("-dash {6 4}"));
    EXPECT_EQ("6 4", Get("-dash"));
    // Ten lengths do not fit inside a Tk_Dash, which has room for only as many as a pointer has
    // bytes, so this covers the separately allocated form.
    ASSERT_EQ(TCL_OK, Set("-dash {1 2 3 4 5 6 7 8 9 10}"));
    EXPECT_EQ("1 2 3 4 5 6 7 8 9 10", Get("-dash"));
    ASSERT_EQ(TCL_OK, Set("-dash {}"));
    EXPECT_EQ(nullptr, rec_.dash);
    EXPECT_EQ("", Get("-dash"));
    ASSERT_EQ(TCL_OK, Set("-dash {6 4}"));
    EXPECT_EQ(TCL_ERROR, Set("-dash {6 x}"));
    EXPECT_EQ("6 4", Get("-dash"));
}

TEST_F(OptionKinds, TagsKeepOrderAndDuplicates)
{
    ASSERT_EQ(TCL_OK, Set("-tags {a b a}"));
    ASSERT_NE(nullptr, rec_.tags);
    EXPECT_EQ(3, rec_.tags->count);
    EXPECT_EQ(3, rec_.tags->space);
    // Equal strings share one Tk_Uid, so comparing the pointers is enough.
    EXPECT_EQ(rec_.tags->uids[0], rec_.tags->uids[2]);
    EXPECT_EQ("a b a", Get("-tags"));
    ASSERT_EQ(TCL_OK, Set("-tags {}"));
    EXPECT_EQ(nullptr, rec_.tags);
    ASSERT_EQ(TCL_OK, Set("-tags {x y}"));
    // The value that arrives is a lone open brace, which is not a valid list.
    EXPECT_EQ(TCL_ERROR, Set("-tags \\{"));
    EXPECT_EQ("x y", Get("-tags"));
}

TEST_F(OptionKinds, OffsetFlags)
{
    ASSERT_EQ(TCL_OK, Set("-offset ne"));
    EXPECT_EQ(48, rec_.offset->flags);
    ASSERT_EQ(TCL_OK, Set("-offset 5"));
    EXPECT_EQ(5, rec_.offset->flags);
    ASSERT_EQ(TCL_OK, Set("-offset 4"));
    // An index is stored as an odd number: 5 stays 5 and 4 becomes 5 too.
    EXPECT_EQ(5, rec_.offset->flags);
    ASSERT_EQ(TCL_OK, Set("-offset end"));
    EXPECT_EQ(INT_MAX, rec_.offset->flags);
    ASSERT_EQ(TCL_OK, Set("-offset #3,4"));
    EXPECT_EQ(TK_OFFSET_RELATIVE, rec_.offset->flags);
    EXPECT_EQ(3, rec_.offset->xoffset);
    EXPECT_EQ(4, rec_.offset->yoffset);
    // Anchor forms leave defined pixel offsets.
    ASSERT_EQ(TCL_OK, Set("-offset s"));
    EXPECT_EQ(136, rec_.offset->flags);
    EXPECT_EQ(0, rec_.offset->xoffset);
}

TEST(CanvasCoords, RoundHalfAwayAndClamp)
{
    PathCanvasRecord canvas;
    memset(&canvas, 0, sizeof(canvas));
    canvas.drawableOriginX = 0;
    // The origin is subtracted before rounding: 10.5 - 100 is -89.5, which rounds away from zero
    // to -90. Rounding first would give 11 - 100 = -89. 40000 stays too large for a short even
    // after the subtraction, so both results stop at 32767.
    canvas.originX = 100;
    struct { double in; short drawable; short window; } cases[] = {
        {10.5, 11, -90}, {-10.5, -11, -111}, {10.6, 11, -89},
        {40000, 32767, 32767}, {-40000, -32768, -32768}, {0, 0, -100},
    };
    for (const auto &c : cases) {
        short x, y;
        Vexa_CanvasDrawableCoords(&canvas, c.in, 0, &x, &y);
        EXPECT_EQ(c.drawable, x) << c.in;
        Vexa_CanvasWindowCoords(&canvas, c.in, 0, &x, &y);
        EXPECT_EQ(c.window, x) << c.in;
    }
}

} // namespace
