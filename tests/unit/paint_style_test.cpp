// Style records: merging by mask, dash and matrix options, fill resolution
// and the notices named styles and gradients send their users; and the
// window context drawing into an X pixmap.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "vxSwitches.h"
#include "vexa.h"
#include "vxDraw.h"
#include "vxGradient.h"
#include "vxStyle.h"

// Runs Tcl scripts in the shared interpreter to create styles and gradients, then checks the C
// records and X pixels that result. The StyleRecord tests fetch a PathStyle from gStyleHashPtr by
// the name a script returned and hand it to the merge, registration or drawing functions. The last
// test feeds a small record type of its own through VexaGenericCmdDispatcher. Since the
// interpreter and its tables outlive each test, the tests end by deleting the named objects and
// commands they made. Without a Tk main window they are skipped.
extern Tcl_Interp *gTestInterp;
extern "C" int Vexa_Init(Tcl_Interp *interp);
extern "C" int gAntiAlias;

namespace {

class StyleRecord : public ::testing::Test {
protected:
    // Runs once, before the first SetUp. If there is no main window the package stays
    // uninitialised, and SetUp then skips every test body before it can run a vx command.
    static void SetUpTestSuite()
    {
        if (Tk_MainWindow(gTestInterp) != nullptr) {
            Vexa_Init(gTestInterp);
        }
    }
    void SetUp() override
    {
        if (Tk_MainWindow(gTestInterp) == nullptr) {
            GTEST_SKIP() << "needs a display";
        }
    }
    // A wrong return code is only a non-fatal failure, so the caller carries on with the error
    // message as its result. The result is copied into a std::string because the next script
    // overwrites the interpreter's own.
    std::string Eval(const std::string &script, int want = TCL_OK)
    {
        int code = Tcl_Eval(gTestInterp, script.c_str());
        EXPECT_EQ(code, want) << script << ": " << Tcl_GetStringResult(gTestInterp);
        return Tcl_GetStringResult(gTestInterp);
    }
    // Returns the live record in the table, not a copy, so the pointer is good only until that
    // style is deleted. An unknown name gives null.
    PathStyle *Global(const std::string &name)
    {
        Tcl_HashEntry *e = Tcl_FindHashEntry(gStyleHashPtr, name.c_str());
        return e ? (PathStyle *) Tcl_GetHashValue(e) : nullptr;
    }
};

TEST_F(StyleRecord, InitialValues)
{
    PathStyle s;
    VexaInitStyle(&s);
    EXPECT_EQ(s.mask, 0);
    EXPECT_EQ(s.strokeWidth, 1.0);
    EXPECT_EQ(s.miterLimit, 0.0);     // until option defaults apply
    EXPECT_EQ(s.capStyle, CapButt);
    EXPECT_EQ(s.joinStyle, JoinRound);
    EXPECT_EQ(s.fillRule, WindingRule);
    EXPECT_EQ(s.fill, nullptr);
    std::string name = Eval("vx::style create");
    // A style made by the command has had the option defaults applied, hence 4.0 here against 0.0
    // above. Defaults do not count as set options, so the mask is still 0.
    EXPECT_EQ(Global(name)->miterLimit, 4.0);
    EXPECT_EQ(Global(name)->mask, 0);
    Eval("vx::style delete " + name);
}

TEST_F(StyleRecord, MergeByMask)
{
    std::string src = Eval("vx::style create -fill red -stroke blue -strokewidth 3");
    PathStyle *s = Global(src);
    PathStyle dst;
    VexaInitStyle(&dst);
    // A width that differs from both sources (99 and 3), so each merge shows whether it wrote the
    // field.
    dst.strokeWidth = 7.0;

    PathStyle empty;
    VexaInitStyle(&empty);
    // Written straight into the field without its mask bit, so the merge must not see it.
    empty.strokeWidth = 99.0;
    VexaStyleMergeStyles(&empty, &dst, 0);       // mask 0: nothing at all
    EXPECT_EQ(dst.strokeWidth, 7.0);
    EXPECT_EQ(dst.mask, 0);

    // The flag holds back the stroke values but not their mask bits: dst keeps its width of 7.0
    // while its mask gains the fill, stroke and stroke width bits of the source.
    VexaStyleMergeStyles(s, &dst, STYLE_MERGE_NO_STROKE);
    // Pointer equality: the merged style shares the source's fill, so the source has to outlive
    // its use.
    EXPECT_EQ(dst.fill, s->fill);
    EXPECT_EQ(dst.strokeColor, nullptr);
    EXPECT_EQ(dst.strokeWidth, 7.0);
    EXPECT_EQ(dst.mask, PATH_STYLE_OPTION_FILL | PATH_STYLE_OPTION_STROKE
                            | PATH_STYLE_OPTION_STROKE_WIDTH);
    VexaStyleMergeStyles(s, &dst, 0);
    EXPECT_EQ(dst.strokeColor, s->strokeColor);
    EXPECT_EQ(dst.strokeWidth, 3.0);

    // Static merge finds global styles only.
    PathStyle d2;
    VexaInitStyle(&d2);
    // A null name is accepted as "no style": TCL_OK, and the target is left alone.
    EXPECT_EQ(VexaStyleMergeStyleStatic(gTestInterp, nullptr, &d2, 0), TCL_OK);
    EXPECT_EQ(d2.mask, 0);
    Tcl_Obj *name = Tcl_NewStringObj(src.c_str(), -1);
    Tcl_Obj *bad = Tcl_NewStringObj("style0", -1);
    // New objects start with a reference count of zero. Holding a reference keeps them alive
    // whatever the callee does with its own.
    Tcl_IncrRefCount(name);
    Tcl_IncrRefCount(bad);
    EXPECT_EQ(VexaStyleMergeStyleStatic(gTestInterp, name, &d2, 0), TCL_OK);
    EXPECT_EQ(d2.strokeWidth, 3.0);
    Tcl_ResetResult(gTestInterp);
    EXPECT_EQ(VexaStyleMergeStyleStatic(gTestInterp, bad, &d2, 0), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(gTestInterp),
                 "the global style \"style0\" does not exist");
    Tcl_DecrRefCount(name);
    Tcl_DecrRefCount(bad);
    Eval("vx::style delete " + src);
}

// Deleting a gradient clears both fill fields of a style that uses it but keeps the fill bit in
// the mask. The bit then makes a merge copy the null, which differs from a style that never set a
// fill.
TEST_F(StyleRecord, DeletedFillGradientLeavesBitWithoutFill)
{
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 blue}}");
    std::string st = Eval("vx::style create -fill " + g);
    PathStyle *s = Global(st);
    ASSERT_NE(s->fill, nullptr);
    EXPECT_EQ(Eval("::vx::gradient inuse " + g), "1");
    Eval("::vx::gradient delete " + g);
    EXPECT_EQ(s->fill, nullptr);
    EXPECT_EQ(s->fillObj, nullptr);
    EXPECT_TRUE(s->mask & PATH_STYLE_OPTION_FILL);
    PathStyle dst;
    VexaInitStyle(&dst);
    // Only its address matters: a non-null start value tells an imposed null fill from an
    // untouched field.
    PathColor sentinel = {nullptr, nullptr};
    dst.fill = &sentinel;
    VexaStyleMergeStyles(s, &dst, 0);
    EXPECT_EQ(dst.fill, nullptr);              // imposes no fill
    EXPECT_EQ(Eval("vx::style cget " + st + " -fill"), "");
    Eval("vx::style delete " + st);
}

// Acts as a user of a named style. Proc gets this object back as its ClientData and logs the flags
// in order of arrival, so the object must stay alive while it is registered.
struct Notices {
    std::vector<int> flags;
    StyleClient *client = nullptr;
    static void Proc(ClientData cd, int flags)
    {
        Notices *n = (Notices *) cd;
        n->flags.push_back(flags);
        if (flags & NOTICE_DELETED) {
            VexaFreeStyle(n->client);   // users drop their registration
            n->client = nullptr;
        }
    }
};

TEST_F(StyleRecord, StyleUsersHearConfigureAndDelete)
{
    std::string g = Eval("::vx::gradient create linear -stops {{0 red} {1 blue}}");
    std::string st = Eval("vx::style create -fill " + g);
    Notices n;
    // Proc reads n.client when the style is deleted, so the returned registration has to be stored
    // before then.
    n.client = VexaGetStyle(gTestInterp, st.c_str(), gStyleHashPtr, Notices::Proc, &n);
    ASSERT_NE(n.client, nullptr);
    EXPECT_EQ(Eval("vx::style inuse " + st), "1");
    Eval("vx::style configure " + st);                      // a query notifies too
    Eval("vx::style configure " + st + " -strokewidth 2");
    // The notice passes through two levels: the gradient tells the style, and the style tells its
    // own users that it was configured.
    Eval("::vx::gradient configure " + g + " -method reflect");
    EXPECT_EQ(n.flags, (std::vector<int>{NOTICE_CONFIGURED, NOTICE_CONFIGURED,
                                         NOTICE_CONFIGURED}));
    // A failed configure tells nobody.
    Eval("vx::style configure " + st + " -strokewidth 5 -fill nosuch", TCL_ERROR);
    // The width in that command is valid and comes first, yet the bad fill after it is enough to
    // suppress the notice.
    EXPECT_EQ(n.flags.size(), 3u);
    // Deleting the style's gradient changes the style; its users keep it.
    Eval("::vx::gradient delete " + g);
    // The user sees NOTICE_CONFIGURED rather than NOTICE_DELETED, so Proc keeps the registration
    // and the style still counts as in use.
    EXPECT_EQ(n.flags.size(), 4u);
    EXPECT_EQ(n.flags.back(), NOTICE_CONFIGURED);
    EXPECT_NE(n.client, nullptr);
    EXPECT_EQ(Eval("vx::style inuse " + st), "1");
    EXPECT_EQ(Eval("vx::style cget " + st + " -fill"), "");
    // Proc runs inside this command, so its effects can be checked as soon as it returns.
    Eval("vx::style delete " + st);
    EXPECT_EQ(n.flags.back(), NOTICE_DELETED);
    EXPECT_EQ(n.client, nullptr);
    Tcl_ResetResult(gTestInterp);
    EXPECT_EQ(VexaGetStyle(gTestInterp, st.c_str(), gStyleHashPtr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(std::string(Tcl_GetStringResult(gTestInterp)),
              "style \"" + st + "\" doesn't exist");
}

TEST_F(StyleRecord, DashParsing)
{
    // Null is kept for errors: an empty string gives a real dash record with count 0. Zero and
    // negative lengths are accepted, and "{5" fails as a list before any number is read.
    struct Case {
        const char *value;
        int count;       // -1: error
        const char *message;
    } cases[] = {
        {"5 3.5", 2, nullptr},
        {"", 0, nullptr},
        {"0 -1 2", 3, nullptr},
        {"5 x", -1, "expected floating-point number but got \"x\""},
        {"{5", -1, "unmatched open brace in list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Tcl_Obj *obj = Tcl_NewStringObj(c.value, -1);
        Tcl_IncrRefCount(obj);
        VexaDash *d = VexaDashNew(gTestInterp, obj);
        if (c.count < 0) {
            EXPECT_EQ(d, nullptr);
            EXPECT_STREQ(Tcl_GetStringResult(gTestInterp), c.message);
        } else {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->count, c.count);
            VexaDashFree(d);
        }
        Tcl_DecrRefCount(obj);
    }
}

// One path painted into a drawable through a window context, the matrix
// applied first, as a path item's display does it.
static void DrawPath(Tk_Window tkwin, Drawable d, PathAtom *atomPtr,
        PathStyle *stylePtr, TMatrix *mPtr, PathRect *bboxPtr)
{
    PathContext ctx = VexaInit(tkwin, d);
    // A fatal failure returns from this helper only; the calling test goes on to read the pixmap.
    ASSERT_NE(ctx, nullptr);
    if (mPtr != nullptr) {
        VexaPushTMatrix(ctx, mPtr);
    }
    VexaMakePath(ctx, atomPtr, stylePtr);
    VexaPaintPath(ctx, atomPtr, stylePtr, bboxPtr);
    // Each call has its own context, so a pushed matrix does not carry over to the next path.
    VexaFree(ctx);
}

// The window context: drawing into a pixmap, one surface shared by the
// items of a redisplay and released with the pixmap.
TEST_F(StyleRecord, DrawPathIntoPixmap)
{
    Eval("toplevel .vxwin; wm geometry .vxwin 60x40+0+0; update");
    Tk_Window tkwin = Tk_NameToWindow(gTestInterp, ".vxwin", Tk_MainWindow(gTestInterp));
    ASSERT_NE(tkwin, nullptr);
    // Tk creates X windows lazily, and Tk_WindowId below needs a real one.
    Tk_MakeWindowExist(tkwin);
    Display *dpy = Tk_Display(tkwin);
    Pixmap pm = Tk_GetPixmap(dpy, Tk_WindowId(tkwin), 60, 40, Tk_Depth(tkwin));
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    XSetForeground(dpy, gc, WhitePixelOfScreen(Tk_Screen(tkwin)));
    // A new pixmap has undefined contents. White also fails isRed, since its green and blue are
    // 255.
    XFillRectangle(dpy, pm, gc, 0, 0, 60, 40);

    std::string st = Eval("vx::style create -fill red -stroke {}");
    // A shallow copy: its pointers still belong to the named style, which is therefore deleted
    // only after the last draw.
    PathStyle s = *(PathStyle *) Tcl_GetHashValue(Tcl_FindHashEntry(gStyleHashPtr, st.c_str()));
    RectAtom r1 = {{PATH_ATOM_RECT, nullptr}, 0, 0, 20, 20};
    RectAtom r2 = {{PATH_ATOM_RECT, nullptr}, 0, 0, 20, 20};
    // The same box serves the moved rectangle too, so it is given in coordinates from before the
    // matrix.
    PathRect box = {0, 0, 20, 20};
    TMatrix move = {1, 0, 0, 1, 30, 10};   // the canvas-to-drawable mapping
    DrawPath(tkwin, pm, &r1.atom, &s, nullptr, &box);
    DrawPath(tkwin, pm, &r2.atom, &s, &move, &box);
    XImage *img = XGetImage(dpy, pm, 0, 0, 60, 40, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    // Relies on pixels laid out as 8-bit red, green and blue from bit 16 down. The image pointer
    // is captured by value, so the lambda is usable only until this image is destroyed.
    auto isRed = [img](int x, int y) {
        unsigned long p = XGetPixel(img, x, y);
        return ((p >> 16) & 255) == 255 && ((p >> 8) & 255) == 0 && (p & 255) == 0;
    };
    // The first square covers 0 to 20 both ways; the second is moved to x 30 to 50, y 10 to 30. So
    // (10,10) and (40,20) are inside, (25,5) lies between them and (40,5) lies above the second.
    EXPECT_TRUE(isRed(10, 10));
    EXPECT_TRUE(isRed(40, 20));
    EXPECT_FALSE(isRed(25, 5));
    EXPECT_FALSE(isRed(40, 5));
    XDestroyImage(img);

    // A gradient fill through the window surface (XRender), after the
    // same drawable was used: dark on the left, light on the right.
    std::string g = Eval("::vx::gradient create linear -stops {{0 black} {1 white}}");
    std::string gs = Eval("vx::style create -fill " + g + " -stroke {}");
    PathStyle gst = *(PathStyle *) Tcl_GetHashValue(Tcl_FindHashEntry(gStyleHashPtr, gs.c_str()));
    RectAtom r3 = {{PATH_ATOM_RECT, nullptr}, 0, 30, 60, 10};
    // A RectAtom holds x, y, width and height, but a PathRect holds two corners: 30 + 10 gives the
    // lower edge 40.
    PathRect box3 = {0, 30, 60, 40};
    DrawPath(tkwin, pm, &r3.atom, &gst, nullptr, &box3);
    img = XGetImage(dpy, pm, 0, 0, 60, 40, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    // The low byte is enough because the channels of a grey pixel are equal.
    int left = XGetPixel(img, 3, 35) & 255, mid = XGetPixel(img, 30, 35) & 255,
        right = XGetPixel(img, 56, 35) & 255;
    // The ramp spans the 60 pixel width, so a pixel's value is about (x + 0.5) / 60 * 255: roughly
    // 15 at x = 3, 130 at x = 30 and 240 at x = 56.
    EXPECT_LT(left, 30);
    EXPECT_NEAR(mid, 128, 8);
    EXPECT_GT(right, 225);
    XDestroyImage(img);
    Eval("vx::style delete " + gs + "; ::vx::gradient delete " + g);

    // With ::vx::antialias off the window context draws hard edges.
    for (int aa : {1, 0}) {
        SCOPED_TRACE(aa);
        // Wipes the earlier drawing, which would otherwise be counted along with this pass.
        XFillRectangle(dpy, pm, gc, 0, 0, 60, 40);
        // The switch is global to the process, so it is put back right after the draw, before any
        // check.
        int saved = gAntiAlias;
        gAntiAlias = aa;
        EllipseAtom e = {{PATH_ATOM_ELLIPSE, nullptr}, 20.3, 20.3, 15.2, 11.7};
        // Centre minus and plus radius: 20.3 - 15.2 = 5.1 and 20.3 + 15.2 = 35.5 across, 8.6 and
        // 32.0 down. The fractions make the edge cut through pixels.
        PathRect ebox = {5.1, 8.6, 35.5, 32.0};
        DrawPath(tkwin, pm, &e.atom, &s, nullptr, &ebox);
        gAntiAlias = saved;
        img = XGetImage(dpy, pm, 0, 0, 60, 40, AllPlanes, ZPixmap);
        int partial = 0;
        for (int y = 0; y < 40; y++) {
            for (int x = 0; x < 60; x++) {
                unsigned long g8 = (XGetPixel(img, x, y) >> 8) & 255;
                // Green is 0 in solid red and 255 in the white background, so a value in between
                // marks a blended edge pixel.
                partial += g8 != 0 && g8 != 255;
            }
        }
        XDestroyImage(img);
        if (aa) {
            EXPECT_GT(partial, 10);
        } else {
            EXPECT_EQ(partial, 0);
        }
    }
    Tk_FreePixmap(dpy, pm);
    XFreeGC(dpy, gc);
    Eval("vx::style delete " + st + "; destroy .vxwin");
}

} // namespace

namespace {

// The generic dispatcher over records of one option table.
struct Thing {
    double size;
    Tcl_Obj *labelObj;
};
// The size is kept only as a double, so cget rebuilds its text and a size set as "3" reads back as
// "3.0". The label is kept only as an object, and an empty one may be stored as null. The last
// number of each entry is its bit in the mask given to NotifyThing.
Tk_OptionSpec thingSpecs[] = {
    {TK_OPTION_DOUBLE, "-size", nullptr, nullptr, "1.5", -1, offsetof(Thing, size), 0,
     nullptr, 0x1},
    {TK_OPTION_STRING, "-label", nullptr, nullptr, "", offsetof(Thing, labelObj), -1,
     TK_OPTION_NULL_OK, nullptr, 0x2},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}};
// A create that fails still uses up a number: the bad size below takes thing1, so the next object
// is thing2.
int gThingCounter = 0;
Tcl_HashTable gThings;
Tk_OptionTable gThingTable;
// Starts at -1, which no combination of the option bits can give.
int gNotifiedMask = -1;
int gFreed = 0;

// The record is zeroed so that labelObj is null, not garbage, when the options are applied.
// Tcl_Alloc here pairs with Tcl_Free in FreeThing.
char *CreateThing(Tcl_Interp *, const char *, int, Tcl_Obj *const[])
{
    Thing *t = (Thing *) Tcl_Alloc(sizeof(Thing));
    std::memset(t, 0, sizeof(Thing));
    return (char *) t;
}
void NotifyThing(char *, int mask, int, Tcl_Obj *const[]) { gNotifiedMask = mask; }
void FreeThing(Tcl_Interp *, char *rec)
{
    gFreed++;
    Tcl_Free(rec);
}
// Binds the dispatcher to Thing: "thing" is the prefix of the generated names, and the three
// callbacks create, notify and free its records.
int ThingCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    return VexaGenericCmdDispatcher(interp, Tk_MainWindow(interp), objc, objv, "thing",
                                    &gThingCounter, &gThings, gThingTable, CreateThing,
                                    NotifyThing, FreeThing);
}

TEST(GenericDispatcher, CreateConfigureCgetDeleteNames)
{
    if (Tk_MainWindow(gTestInterp) == nullptr) {
        GTEST_SKIP() << "needs a display";
    }
    // The hash table and option table must both be ready before a script can call ThingCmd.
    Tcl_InitHashTable(&gThings, TCL_STRING_KEYS);
    gThingTable = Tk_CreateOptionTable(gTestInterp, thingSpecs);
    Tcl_CreateObjCommand(gTestInterp, "thing", ThingCmd, nullptr, nullptr);
    // The rows form one sequence and cannot be reordered: each works on the objects left by those
    // before it. For instance, names lists only thing2 because thing0 was deleted just before.
    struct Case {
        const char *script;
        int code;
        const char *result;
    } cases[] = {
        {"thing create -label a", TCL_OK, "thing0"},
        {"thing create -size x", TCL_ERROR, "expected floating-point number but got \"x\""},
        {"thing create", TCL_OK, "thing2"},
        {"thing cget thing0 -size", TCL_OK, "1.5"},
        {"thing configure thing0 -size 3 -label b", TCL_OK, ""},
        {"thing cget thing0 -size", TCL_OK, "3.0"},
        {"thing configure thing0 -label", TCL_OK, "-label {} {} {} b"},
        {"thing cget nosuch -size", TCL_ERROR, "object \"nosuch\" doesn't exist"},
        {"thing cget thing0", TCL_ERROR,
         "wrong # args: should be \"thing cget name option\""},
        {"thing", TCL_ERROR, "wrong # args: should be \"thing command ?arg arg...?\""},
        {"thing frob", TCL_ERROR,
         "bad command \"frob\": must be cget, configure, create, delete, or names"},
        {"thing delete thing0", TCL_OK, ""},
        {"thing names", TCL_OK, "thing2"},
        {"thing delete thing2", TCL_OK, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Tcl_ResetResult(gTestInterp);
        EXPECT_EQ(Tcl_Eval(gTestInterp, c.script), c.code);
        EXPECT_STREQ(Tcl_GetStringResult(gTestInterp), c.result);
        // NotifyThing keeps just the latest mask, so it is checked straight after this row.
        // Setting both options gives 0x1 | 0x2 = 0x3.
        if (std::strcmp(c.script, "thing configure thing0 -size 3 -label b") == 0) {
            EXPECT_EQ(gNotifiedMask, 0x3);
        }
    }
    EXPECT_EQ(gFreed, 3);     // the failed create and both deletes
    // The command goes first, as it would otherwise still reach the deleted table.
    // Tcl_DeleteHashTable does not free the stored records, but both were already deleted by the
    // rows above.
    Tcl_DeleteCommand(gTestInterp, "thing");
    Tcl_DeleteHashTable(&gThings);
}

} // namespace
