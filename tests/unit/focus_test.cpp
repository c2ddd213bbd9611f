// Keyboard focus, the blinking insertion cursor and the item selection,
// exercised through a minimal text-like item type registered only in this
// test binary: it has an index, a cursor and selectable text, and counts
// its redraws so that damage can be observed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vexa.h"
#include "vexaInt.h"

// Drives the canvas through Tcl scripts and then checks both the script results and the fields of
// the canvas record behind the widget. The fixture builds a fresh toplevel for each test, holding
// a rectangle that cannot take the focus and a fake text item that can. The fake type's procedures
// are called back by the canvas: indices come in through the index procedure, text goes out
// through the selection procedure, and the display procedure bumps a counter. Focus changes are
// fed straight to the canvas's focus handler where timing matters, and the tests then pump the
// event loop themselves so that timers and redraws can run.
extern Tcl_Interp *gTestInterp;

namespace {

// The header has to stay the first member: the canvas passes PathItem pointers, and every
// procedure below casts them to FakeText.
struct FakeText {
    PathItem header;
    // Exact corners in the order x1, y1, x2, y2. The integer bounds in the header are derived from
    // them by SetBox.
    double box[4];
    // Owned by the option table. The default is an empty string and null is not allowed, so strlen
    // is valid once the options are initialised.
    char *text;
    int insertPos;
    int draws;
};

// The -text offset is relative to FakeText and the -tags offset to PathItem; both work on the same
// record because the header comes first.
const Tk_OptionSpec kFakeSpecs[] = {
    {TK_OPTION_STRING, "-text", nullptr, nullptr, "", -1,
        offsetof(FakeText, text), 0, nullptr, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK,
        (ClientData) &vexaTagsCO, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

// Must follow each change of box. The casts cut off the fraction and the 1 makes up for it on the
// far side, so a right edge of 150 gives 151, and 150.7 gives 151 too.
void SetBox(FakeText *t)
{
    t->header.x1 = (int) t->box[0];
    t->header.y1 = (int) t->box[1];
    t->header.x2 = (int) t->box[2] + 1;
    t->header.y2 = (int) t->box[3] + 1;
}

int FakeConfigure(Tcl_Interp *interp, VexaCanvas canvas, PathItem *itemPtr,
        int objc, Tcl_Obj *const objv[], int)
{
    return Tk_SetOptions(interp, (char *) itemPtr, itemPtr->optionTable, objc,
            objv, Vexa_CanvasTkwin(canvas), nullptr, nullptr);
}

int FakeCreate(Tcl_Interp *interp, VexaCanvas canvas, PathItem *itemPtr,
        int objc, Tcl_Obj *const objv[])
{
    FakeText *t = (FakeText *) itemPtr;
    t->text = nullptr;
    t->insertPos = 0;
    t->draws = 0;
    // Set before any option call, since initialising, configuring and freeing all read the table
    // from the item.
    itemPtr->optionTable = Tk_CreateOptionTable(interp, kFakeSpecs);
    if (objc < 4) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("needs x1 y1 x2 y2", -1));
        return TCL_ERROR;
    }
    // The first four words are coordinates and the rest option pairs. A bad number returns before
    // Tk_InitOptions, when there are no option values to release yet.
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetDoubleFromObj(interp, objv[i], &t->box[i]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    Tk_InitOptions(interp, (char *) t, itemPtr->optionTable,
            Vexa_CanvasTkwin(canvas));
    if (FakeConfigure(interp, canvas, itemPtr, objc - 4, objv + 4, 0)
            != TCL_OK) {
        // From Tk_InitOptions on the record owns option values, so this failure path has to free
        // them.
        Tk_FreeConfigOptions((char *) t, itemPtr->optionTable,
                Vexa_CanvasTkwin(canvas));
        return TCL_ERROR;
    }
    SetBox(t);
    return TCL_OK;
}

int FakeCoords(Tcl_Interp *, VexaCanvas, PathItem *, int, Tcl_Obj *const[])
{
    return TCL_OK;
}

void FakeDelete(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    Tk_FreeConfigOptions((char *) itemPtr, itemPtr->optionTable,
            Vexa_CanvasTkwin(canvas));
}

void FakeDisplay(VexaCanvas, PathItem *itemPtr, Display *, Drawable, int,
        int, int, int)
{
    ((FakeText *) itemPtr)->draws++;
}

// Returns the larger of the horizontal and vertical gaps, not the straight-line distance, and 0
// inside the box or on its edge. For the box 100 10 150 50, the point (90, 5) has gaps 10 and 5
// and so gives 10.
double FakePoint(VexaCanvas, PathItem *itemPtr, double *p)
{
    FakeText *t = (FakeText *) itemPtr;
    double dx = (p[0] < t->box[0]) ? t->box[0] - p[0]
            : (p[0] > t->box[2]) ? p[0] - t->box[2] : 0;
    double dy = (p[1] < t->box[1]) ? t->box[1] - p[1]
            : (p[1] > t->box[3]) ? p[1] - t->box[3] : 0;
    return dx > dy ? dx : dy;
}

int FakeArea(VexaCanvas, PathItem *, double *)
{
    return 0;
}

void FakeTranslate(VexaCanvas, PathItem *itemPtr, double dx, double dy)
{
    FakeText *t = (FakeText *) itemPtr;
    t->box[0] += dx; t->box[2] += dx;
    t->box[1] += dy; t->box[3] += dy;
    // Keeps the header's integer bounds in step with the moved corners.
    SetBox(t);
}

void FakeScale(VexaCanvas, PathItem *, double, double, double, double) {}

// Turns "end" or an integer into a position from 0 to the text length. With "abcdefgh", "end" and
// 20 both give 8, one past the last character, and -3 gives 0.
int FakeIndex(Tcl_Interp *interp, VexaCanvas, PathItem *itemPtr,
        Tcl_Obj *indexObj, int *indexPtr)
{
    FakeText *t = (FakeText *) itemPtr;
    int length = (int) strlen(t->text);
    if (strcmp(Tcl_GetString(indexObj), "end") == 0) {
        *indexPtr = length;
        return TCL_OK;
    }
    // The null interpreter keeps Tcl's own integer error out of the result, so the message set
    // below is the one the tests see.
    if (Tcl_GetIntFromObj(nullptr, indexObj, indexPtr) != TCL_OK) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad index \"%s\"",
                Tcl_GetString(indexObj)));
        return TCL_ERROR;
    }
    if (*indexPtr < 0) *indexPtr = 0;
    if (*indexPtr > length) *indexPtr = length;
    return TCL_OK;
}

void FakeCursor(VexaCanvas, PathItem *itemPtr, int index)
{
    ((FakeText *) itemPtr)->insertPos = index;
}

// Copies one piece of the selected text, starting offset bytes into the selection, and returns its
// length; 0 means nothing is left or another item holds the selection.
int FakeSelection(VexaCanvas canvas, PathItem *itemPtr, int offset,
        char *buffer, int maxBytes)
{
    FakeText *t = (FakeText *) itemPtr;
    PathCanvasTextInfo *info = Vexa_CanvasGetTextInfo(canvas);
    if (info->selItemPtr != itemPtr) {
        return 0;
    }
    int length = (int) strlen(t->text);
    int first = info->selectFirst + offset;
    // selectLast is inclusive but may equal the length after "end". For 0 to 8 in eight characters
    // it is cut to 7, which gives a count of 8; for 2 to 5 the count is 4.
    int last = info->selectLast < length ? info->selectLast : length - 1;
    int count = last + 1 - first;
    // The terminator is written after the count bytes, so the buffer needs room for maxBytes + 1.
    if (count > maxBytes) count = maxBytes;
    if (count <= 0) return 0;
    memcpy(buffer, t->text + first, count);
    buffer[count] = '\0';
    return count;
}

// The size given here is that of FakeText, not PathItem, so that a record has room for the fields
// after the header.
PathItemType fakeTextType = {
    "vxfaketext", sizeof(FakeText), FakeCreate, kFakeSpecs, FakeConfigure,
    FakeCoords, FakeDelete, FakeDisplay, 0, nullptr, FakePoint, FakeArea,
    nullptr, FakeScale, FakeTranslate, FakeIndex, FakeCursor, FakeSelection,
    nullptr, nullptr, nullptr, 0, nullptr
};

class Focus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (gTestInterp == nullptr || Tk_MainWindow(gTestInterp) == nullptr) {
            GTEST_SKIP() << "needs a display";
        }
        // The command's existence marks the package as loaded, so the fixture's later tests do not
        // initialise it or register the type again.
        if (Tcl_FindCommand(gTestInterp, "::vx::canvas", nullptr, 0)
                == nullptr) {
            ASSERT_EQ(TCL_OK, Vexa_Init(gTestInterp));
            Tk_CreatePathItemType(&fakeTextType);
        }
        // Creation order matters: the rectangle becomes item 1 and the text item 2, ids the tests
        // and Text() rely on. The blink test's expected intervals come from the two insert times
        // set here.
        Eval("destroy .ft; toplevel .ft; wm geometry .ft +0+0;"
             "::vx::canvas .ft.c -width 200 -height 200"
             " -highlightthickness 2 -insertofftime 200 -insertontime 500;"
             "pack .ft.c; tkwait visibility .ft.c; update;"
             ".ft.c create rectangle 10 10 50 50 -fill red -tags {r both};"
             ".ft.c create vxfaketext 100 10 150 50 -text abcdefgh"
             " -tags {t both}; update");
        Tcl_CmdInfo info;
        ASSERT_TRUE(Tcl_GetCommandInfo(gTestInterp, ".ft.c", &info));
        // The widget command's client data is the canvas record itself, which lets the tests read
        // state that no subcommand reports.
        canvas_ = (PathCanvasRecord *) info.objClientData;
    }
    void TearDown() override
    {
        // Null when SetUp skipped or when the test destroyed the window itself.
        if (canvas_ != nullptr) {
            Tcl_Eval(gTestInterp, "destroy .ft; update");
        }
    }
    // Returns the interpreter result even for a failing script, so callers can compare error
    // messages by passing TCL_ERROR.
    std::string Eval(const std::string &script, int expect = TCL_OK)
    {
        int code = Tcl_Eval(gTestInterp, script.c_str());
        std::string result = Tcl_GetStringResult(gTestInterp);
        EXPECT_EQ(expect, code) << script << " -> " << result;
        return result;
    }
    FakeText *Text()
    {
        return (FakeText *) VexaCanvasItemById(canvas_, 2);
    }
    // Runs the event loop until ms milliseconds after start.
    static void RunUntil(const Tcl_Time &start, long ms)
    {
        for (;;) {
            Tcl_Time now;
            Tcl_GetTime(&now);
            // The microsecond difference may be negative and still adds up: from 10.9 s to 11.2 s
            // is 1000 - 700 = 300 ms.
            long elapsed = (now.sec - start.sec) * 1000
                    + (now.usec - start.usec) / 1000;
            if (elapsed >= ms) return;
            Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_ALL_EVENTS);
            Tcl_Sleep(2);
        }
    }
    PathCanvasRecord *canvas_ = nullptr;
};

TEST_F(Focus, FocusSubcommand)
{
    EXPECT_EQ("", Eval(".ft.c focus"));
    // The rectangle comes first in search order but cannot take the focus.
    EXPECT_EQ("", Eval(".ft.c focus both"));
    EXPECT_EQ("2", Eval(".ft.c focus"));
    // An item that cannot take the focus, or a tag that matches nothing, leaves the focus where it
    // was; only the empty string clears it.
    Eval(".ft.c focus r");
    EXPECT_EQ("2", Eval(".ft.c focus"));
    Eval(".ft.c focus nosuchtag");
    EXPECT_EQ("2", Eval(".ft.c focus"));
    Eval(".ft.c focus {}");
    EXPECT_EQ("", Eval(".ft.c focus"));
    EXPECT_EQ("wrong # args: should be \".ft.c focus ?tagOrId?\"",
            Eval(".ft.c focus a b", TCL_ERROR));
    EXPECT_EQ("Missing tag in tag search expression",
            Eval(".ft.c focus {t &&}", TCL_ERROR));
}

TEST_F(Focus, KeysGoToTheFocusItemOnly)
{
    // The pointer rests on the rectangle throughout. The first key arrives while no item has the
    // focus and must be logged by nobody.
    Eval("set log {}; .ft.c bind r <Key> {lappend log r-%K};"
         ".ft.c bind t <Key> {lappend log t-%K};"
         ".ft.c bind all <KeyRelease> {lappend log all-up-%K};"
         "event generate .ft.c <Motion> -x 20 -y 20;"
         "focus -force .ft.c; update;"
         "event generate .ft.c <KeyPress-a>;"
         ".ft.c focus t;"
         "event generate .ft.c <KeyPress-b>;"
         "event generate .ft.c <KeyRelease-b>");
    EXPECT_EQ("t-b all-up-b", Eval("set log"));
    // Shows that the rectangle really was under the pointer, so its missing log entries mean
    // something.
    EXPECT_EQ("1", Eval(".ft.c find withtag current"));
}

TEST_F(Focus, CursorBlinksWithTheCanvasFocus)
{
    Eval(".ft.c focus t; update");
    FakeText *t = Text();
    ASSERT_NE(nullptr, t);
    Tcl_Time start;
    // Taken before the focus call, so the first interval can only be measured too long, not too
    // short.
    Tcl_GetTime(&start);
    CanvasFocusProc(canvas_, 1);
    EXPECT_EQ(1, canvas_->textInfo.cursorOn);
    EXPECT_EQ(1, canvas_->textInfo.gotFocus);
    // On for -insertofftime at first, then off -insertofftime, on
    // -insertontime, off again; every change redraws the focus item. Only
    // the order and the lower bounds are exact: a busy machine may run the
    // timers late, never early, so the upper bounds are generous.
    const long expected[] = {200, 200, 500, 200};
    const long kLate = 1500;
    long last = 0;
    int on = 1;
    for (long want : expected) {
        // Sampled anew for each interval, so redraws from earlier ones cannot satisfy the check at
        // its end.
        int draws = t->draws;
        long changedAt = -1;
        for (;;) {
            Tcl_DoOneEvent(TCL_DONT_WAIT | TCL_ALL_EVENTS);
            Tcl_Time now;
            Tcl_GetTime(&now);
            long elapsed = (now.sec - start.sec) * 1000
                    + (now.usec - start.usec) / 1000;
            if (canvas_->textInfo.cursorOn != on) {
                changedAt = elapsed;
                break;
            }
            // Leaves changedAt at -1, which the assertion after the loop turns into a failure. The
            // first change, for example, is given up after 1700 ms.
            if (elapsed > last + want + kLate) {
                break;
            }
            Tcl_Sleep(1);
        }
        ASSERT_GE(changedAt, 0) << "no change within " << want + kLate
                << " ms of the last";
        // A change is noticed slightly after it happens, which makes the next interval look
        // shorter; the 5 ms allow for that.
        EXPECT_GE(changedAt - last, want - 5);
        EXPECT_GT(t->draws, draws);
        on = canvas_->textInfo.cursorOn;
        last = changedAt;
    }
    CanvasFocusProc(canvas_, 0);
    EXPECT_EQ(0, canvas_->textInfo.gotFocus);
    EXPECT_EQ(0, canvas_->textInfo.cursorOn);
    EXPECT_EQ(nullptr, canvas_->blinkTimer);
    // The focus ring is repainted in the other colour.
    EXPECT_TRUE(canvas_->flags & (FRAME_DAMAGED | DISPLAY_PENDING));
}

TEST_F(Focus, NoOffTimeMeansASteadyCursor)
{
    Eval(".ft.c configure -insertofftime 0; .ft.c focus t");
    Tcl_Time start;
    Tcl_GetTime(&start);
    CanvasFocusProc(canvas_, 1);
    EXPECT_EQ(nullptr, canvas_->blinkTimer);
    // Longer than the fixture's off time of 200 ms, so a timer still using that value would have
    // switched the cursor by now.
    RunUntil(start, 300);
    EXPECT_EQ(1, canvas_->textInfo.cursorOn);
}

TEST_F(Focus, DestroyWhileBlinking)
{
    Eval(".ft.c configure -insertofftime 10 -insertontime 10; .ft.c focus t");
    CanvasFocusProc(canvas_, 1);
    // The loop runs on for about 50 ms after the destroy, several blink periods, so a timer that
    // outlived the canvas would fire here.
    Eval("after 30 {destroy .ft}; after 80 {set done 1}; vwait done");
    // The record went with the window, so TearDown must not take it for a live one.
    canvas_ = nullptr;
    EXPECT_EQ("0", Eval("winfo exists .ft"));
}

TEST_F(Focus, SelectFromToAndAdjust)
{
    EXPECT_EQ("", Eval(".ft.c select item"));
    Eval(".ft.c select from t 2; .ft.c select to t 5");
    EXPECT_EQ("2", Eval(".ft.c select item"));
    EXPECT_EQ(2, canvas_->textInfo.selectFirst);
    EXPECT_EQ(5, canvas_->textInfo.selectLast);
    EXPECT_EQ("cdef", Eval("selection get"));
    // Moving before the anchor leaves out the anchor's own character: anchor 2 and index 0 select
    // 0 to 1.
    Eval(".ft.c select to t 0");
    EXPECT_EQ("ab", Eval("selection get"));
    // The anchor jumps to the end farther from the adjusted index.
    Eval(".ft.c select from t 2; .ft.c select to t 5;"
         ".ft.c select adjust t 7");
    EXPECT_EQ("cdefgh", Eval("selection get"));
    // The selection is 2 to 7 and index 0 is nearer its start, so the anchor moves past the far
    // end, to 8, and the "h" stays selected.
    Eval(".ft.c select adjust t 0");
    EXPECT_EQ("abcdefgh", Eval("selection get"));
    // Now the start is the farther end, so the anchor returns to 0. The last index is 8, one past
    // the text, which FakeSelection trims.
    Eval(".ft.c select adjust t end");
    EXPECT_EQ(0, canvas_->textInfo.selectFirst);
    EXPECT_EQ(8, canvas_->textInfo.selectLast);
    Eval(".ft.c select clear");
    EXPECT_EQ("", Eval(".ft.c select item"));
    Eval("selection get", TCL_ERROR);
    // A new selection after a clear starts from the remembered anchor.
    Eval(".ft.c select to t 3");
    EXPECT_EQ("abcd", Eval("selection get"));
}

TEST_F(Focus, SelectErrorsChangeNothing)
{
    Eval(".ft.c select from t 1; .ft.c select to t 2");
    struct { const char *script, *message; } cases[] = {
        {".ft.c select",
            "wrong # args: should be \".ft.c select option ?tagOrId? ?arg?\""},
        {".ft.c select to r 2",
            "can't find an indexable and selectable item \"r\""},
        {".ft.c select to nosuch 2",
            "can't find an indexable and selectable item \"nosuch\""},
        {".ft.c select to t x", "bad index \"x\""},
        {".ft.c select bogus t 1", "bad select option \"bogus\": must be "
            "adjust, clear, from, item, or to"},
        {".ft.c select to t",
            "wrong # args: should be \".ft.c select tagOrId index\""},
        {".ft.c select from t",
            "wrong # args: should be \".ft.c select from tagOrId index\""},
        {".ft.c select adjust t",
            "wrong # args: should be \".ft.c select adjust tagOrId index\""},
        {".ft.c select clear t",
            "wrong # args: should be \".ft.c select clear\""},
        {".ft.c select item t",
            "wrong # args: should be \".ft.c select item\""},
        {".ft.c select to {t &&} 1", "Missing tag in tag search expression"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(c.message, Eval(c.script, TCL_ERROR));
    }
    // Still characters 1 to 2, so none of the failed commands moved the selection.
    EXPECT_EQ("bc", Eval("selection get"));
    EXPECT_EQ("2", Eval(".ft.c sel it"));
}

TEST_F(Focus, SelectionLostToAnotherOwner)
{
    // The final update drains pending redraws, so the count read next rises only through the loss
    // of the selection.
    Eval(".ft.c select from t 0; .ft.c select to t 1; update");
    FakeText *t = Text();
    int draws = t->draws;
    Eval("frame .ft.f; selection own .ft.f; update");
    EXPECT_EQ("", Eval(".ft.c select item"));
    EXPECT_GT(t->draws, draws);
}

TEST_F(Focus, DeletingTheItemClearsFocusAndSelection)
{
    Eval(".ft.c focus t; .ft.c select from t 0; .ft.c select to t 3;"
         ".ft.c delete t");
    EXPECT_EQ("", Eval(".ft.c focus"));
    EXPECT_EQ("", Eval(".ft.c select item"));
    Eval("selection get", TCL_ERROR);
    // The anchor outlives a plain clear, so deletion has to reset it separately or it would point
    // at a freed item.
    EXPECT_EQ(nullptr, canvas_->textInfo.anchorItemPtr);
}

} // namespace
