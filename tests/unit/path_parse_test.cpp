// Path data: parsing into atoms, normalized printing and error messages.
#include <gtest/gtest.h>
#include <tcl.h>

#include <string>
#include <type_traits>

#include "vxAlloc.h"
#include "vxPath.h"
#include "vxPathItem.h"

extern Tcl_Interp *gTestInterp;

namespace {

struct Parsed {
    int code;
    std::string text;  // normalized form on success, message on failure
    int len;
    bool atomsNull;
};

// One parse, packed (one block, as path items keep it) or atom by atom.
Parsed ParseOnce(Tcl_Obj *obj, bool packed) {
    PathAtom *atoms = reinterpret_cast<PathAtom *>(0x1);
    VexaPackedPath *packedPath = reinterpret_cast<VexaPackedPath *>(0x1);
    int len = -1;
    Tcl_SetObjResult(gTestInterp, Tcl_NewStringObj("stale", -1));
    int code;
    if (packed) {
        code = VexaParseToPackedAtoms(gTestInterp, obj, &packedPath, &len);
        atoms = VexaPackedPathAtoms(packedPath);
    } else {
        code = VexaParseToAtoms(gTestInterp, obj, &atoms, &len);
    }
    Parsed p{code, "", len, atoms == nullptr};
    if (code == TCL_OK) {
        EXPECT_STREQ(Tcl_GetStringResult(gTestInterp), "");
        Tcl_Obj *norm = nullptr;
        EXPECT_EQ(VexaNormalize(gTestInterp, atoms, &norm), TCL_OK);
        Tcl_IncrRefCount(norm);
        p.text = Tcl_GetString(norm);
        Tcl_DecrRefCount(norm);
        if (packed) {
            VexaFreePackedAtoms(packedPath);
        } else {
            VexaFreeAtoms(atoms);
        }
    } else {
        p.text = Tcl_GetStringResult(gTestInterp);
    }
    return p;
}

// Every case is parsed both ways, which must agree in everything.
Parsed ParseObj(Tcl_Obj *obj) {
    Tcl_IncrRefCount(obj);
    Parsed p = ParseOnce(obj, false);
    Parsed q = ParseOnce(obj, true);
    EXPECT_EQ(p.code, q.code);
    EXPECT_EQ(p.text, q.text);
    EXPECT_EQ(p.len, q.len);
    EXPECT_EQ(p.atomsNull, q.atomsNull);
    Tcl_DecrRefCount(obj);
    return p;
}

Parsed Parse(const char *data) {
    return ParseObj(Tcl_NewStringObj(data, -1));
}

struct Case {
    const char *data;
    const char *normalized;
};

TEST(PathParse, NormalizedForms) {
    const Case cases[] = {
        {"M 1 2", "M 1.0 2.0"},
        {"m 10 20", "M 10.0 20.0"},
        {"M 10 10 h 20 v 20 z", "M 10.0 10.0 L 30.0 10.0 L 30.0 30.0 Z"},
        {"M 0 0 10 10 20 0", "M 0.0 0.0 L 10.0 10.0 L 20.0 0.0"},
        {"m 1 1 2 2", "M 1.0 1.0 L 3.0 3.0"},
        {"M 0 0 l 1 2 3 4", "M 0.0 0.0 L 1.0 2.0 L 4.0 6.0"},
        // Every number of an H/V run draws its own segment.
        {"M 0 0 H 5 7 9", "M 0.0 0.0 L 5.0 0.0 L 7.0 0.0 L 9.0 0.0"},
        {"M 0 10 H 50 10", "M 0.0 10.0 L 50.0 10.0 L 10.0 10.0"},
        {"M 1 1 h 1 2 3", "M 1.0 1.0 L 2.0 1.0 L 4.0 1.0 L 7.0 1.0"},
        {"M 0 0 h 5 -10", "M 0.0 0.0 L 5.0 0.0 L -5.0 0.0"},
        {"M 3 0 V 4 -1", "M 3.0 0.0 L 3.0 4.0 L 3.0 -1.0"},
        {"M 3 2 v 4 -1 L 0 0", "M 3.0 2.0 L 3.0 6.0 L 3.0 5.0 L 0.0 0.0"},
        {"M 0 0 C 10 0 20 10 20 20 S 40 40 40 20",
         "M 0.0 0.0 C 10.0 0.0 20.0 10.0 20.0 20.0 "
         "C 20.0 30.0 40.0 40.0 40.0 20.0"},
        {"M 0 0 L 20 20 S 40 40 40 20",
         "M 0.0 0.0 L 20.0 20.0 C 20.0 20.0 40.0 40.0 40.0 20.0"},
        {"M 0 0 c 10 0 20 10 20 20 s 20 20 20 0",
         "M 0.0 0.0 C 10.0 0.0 20.0 10.0 20.0 20.0 "
         "C 20.0 30.0 40.0 40.0 40.0 20.0"},
        {"M 0 0 Q 10 0 10 10 T 20 20",
         "M 0.0 0.0 Q 10.0 0.0 10.0 10.0 Q 10.0 20.0 20.0 20.0"},
        {"M 0 0 q 10 0 10 10 t 10 10",
         "M 0.0 0.0 Q 10.0 0.0 10.0 10.0 Q 10.0 20.0 20.0 20.0"},
        {"M 0 0 L 5 5 T 10 0", "M 0.0 0.0 L 5.0 5.0 Q 5.0 5.0 10.0 0.0"},
        {"M 5 5 L 10 5 Z l 1 1", "M 5.0 5.0 L 10.0 5.0 Z L 6.0 6.0"},
        {"M 5 5 L 10 5 z Z", "M 5.0 5.0 L 10.0 5.0 Z Z"},
        // Radii, angle and flags are kept as written; only the end point
        // of a relative arc is made absolute.
        {"M 10 10 a -5 0 30 true no 10 0",
         "M 10.0 10.0 A -5.0 0.0 30.0 1 0 20.0 10.0"},
        {"M 0 0 A 5 5 0 1 1 10 0 10 10 0 0 0 20 0",
         "M 0.0 0.0 A 5.0 5.0 0.0 1 1 10.0 0.0 A 10.0 10.0 0.0 0 0 20.0 0.0"},
        {"M 1e2 -.5 L +3 0x10", "M 100.0 -0.5 L 3.0 16.0"},
        {" M {1} \"2\" ", "M 1.0 2.0"},
        // Every list separator separates, in plain text as in lists.
        {"M\t1\n2\rL\v3\f4  ", "M 1.0 2.0 L 3.0 4.0"},
        {"\n M 1 2 L {3} 4 \n", "M 1.0 2.0 L 3.0 4.0"},
        {"M 1 2 L \\x33 4", "M 1.0 2.0 L 3.0 4.0"},
    };
    for (const Case &c : cases) {
        Parsed p = Parse(c.data);
        EXPECT_EQ(p.code, TCL_OK) << c.data << ": " << p.text;
        EXPECT_EQ(p.text, c.normalized) << c.data;
    }
}

TEST(PathParse, LengthIsElementCount) {
    EXPECT_EQ(Parse("M 0 0 L 1 1 z").len, 7);
    EXPECT_EQ(Parse("M 0 0 L 1").len, 5);  // stored also on failure
}

TEST(PathParse, Errors) {
    const char *conv = "expected floating-point number but got \"x\"";
    const Case cases[] = {
        {"", "path specification too short"},
        {"M 1", "path specification too short"},
        {"L 1 2", "path must start with M or m"},
        {"1 2 3", "path must start with M or m"},
        {"Mx 1 2", "path must start with M or m"},
        {"M x 2", conv},
        {"M 0 0 L 10 10 20", "syntax error in path definition"},
        {"M 0 0 Mx 1 1", "syntax error in path definition"},
        {"M 0 0 K 1 1", "syntax error in path definition"},
        {"M 0 0 L x 1", conv},
        {"M 0 0 C 1 2 3 4 5", "syntax error in path definition"},
        {"M 0 0 S 1 2 3", "syntax error in path definition"},
        {"M 0 0 Q 1 2 3", "syntax error in path definition"},
        {"M 0 0 T 1", "syntax error in path definition"},
        {"M 0 0 A 1 1 0 0 1 5", "syntax error in path definition"},
        {"M 0 0 A 1 1 0 0 maybe 5 5",
         "expected boolean value but got \"maybe\""},
        {"M 0 0 L 1 1 Z 5 5", "syntax error in path definition"},
        {"M 0 0 H 1 1x", "expected floating-point number but got \"1x\""},
        {"M 0 0 H 1 2 x 3", "syntax error in path definition"},
        {"M 0 0 H 1 2 {} 3", "expected floating-point number but got \"\""},
        {"M 0 0 H", "syntax error in path definition"},
        {"M 0 0 v L 1 1", "syntax error in path definition"},
        {"M 0 0 L NaN 1", "floating point value is Not a Number"},
        {"M 0 0 L Inf 1",
         "expected finite floating-point number but got \"Inf\""},
        {"M 0 0 L 1 -inf",
         "expected finite floating-point number but got \"-inf\""},
        {"M 0 0 L 1e999 1",
         "expected finite floating-point number but got \"1e999\""},
        {"M 1e308 0 l 1e308 0", "path coordinates out of range"},
        {"M 0 0 h 1e308 1e308", "path coordinates out of range"},
        {"M 0 0 L 1,2 3", "expected floating-point number but got \"1,2\""},
        {"M 0 0 {L", "unmatched open brace in list"},
    };
    for (const Case &c : cases) {
        Parsed p = Parse(c.data);
        EXPECT_EQ(p.code, TCL_ERROR) << c.data;
        EXPECT_TRUE(p.atomsNull) << c.data;
        EXPECT_EQ(p.text, c.normalized) << c.data;
    }
}

// SVG's own path grammar: each text draws what its spaced list form does.
TEST(PathParse, SvgGrammar) {
    const Case cases[] = {
        {"M10,20L30,40", "M 10 20 L 30 40"},
        {"M 10,20 30,40", "M 10 20 30 40"},
        {"M10 20v-6h4z", "M 10 20 v -6 h 4 z"},
        {"M0 0L-5-5", "M 0 0 L -5 -5"},
        {"M0 0L.5.5", "M 0 0 L .5 .5"},
        {"M0 0L1e-3-2", "M 0 0 L 1e-3 -2"},
        {"M0 0L1E+2.5", "M 0 0 L 1E+2 .5"},
        {"M0 0L1.-2.", "M 0 0 L 1. -2."},
        {"M 0 0 A 5 5 0 110 10", "M 0 0 A 5 5 0 1 1 0 10"},
        {"M0,0a5,5,0,1,0,10,0z", "M 0 0 a 5 5 0 1 0 10 0 z"},
        {"M0 0A5 5 0 0110 10 5 5 0 1 0 20 0",
         "M 0 0 A 5 5 0 0 1 10 10 5 5 0 1 0 20 0"},
        {"M0,0C1,2,3,4,5,6S7,8,9,10Q1,2,3,4T5,6",
         "M 0 0 C 1 2 3 4 5 6 S 7 8 9 10 Q 1 2 3 4 T 5 6"},
        {"M1 1 2 2", "M 1 1 2 2"},
        {"m1,1 2,2", "m 1 1 2 2"},
        {"M0 0H5 7V9zM3 3", "M 0 0 H 5 7 V 9 z M 3 3"},
        // Leading zeros are decimal in SVG text.
        {"M010,0L1,1", "M 10 0 L 1 1"},
        {"M007.5,0.0", "M 7.5 0.0"},
        {"\tM 1,2\n L 3 , 4 ", "M 1 2 L 3 4"},
    };
    for (const Case &c : cases) {
        Parsed text = Parse(c.data);
        Parsed list = Parse(c.normalized);
        EXPECT_EQ(text.code, TCL_OK) << c.data << ": " << text.text;
        EXPECT_EQ(text.text, list.text) << c.data;
        EXPECT_EQ(text.len, list.len) << c.data;
    }
}

// Long SVG text outgrows the words and the text kept without allocation.
TEST(PathParse, LongSvgText) {
    std::string svg = "M0,0", list = "M 0 0";
    for (int i = 0; i < 3000; i++) {
        svg += (i % 2) ? "l1-2" : "L1.5,2e1";
        list += (i % 2) ? " l 1 -2" : " L 1.5 2e1";
    }
    Parsed a = Parse(svg.c_str());
    Parsed b = Parse(list.c_str());
    EXPECT_EQ(a.code, TCL_OK) << a.text.substr(0, 80);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.len, b.len);
}

// Data the list reading takes keeps its meaning; what neither reading takes
// fails with the list reading's message.
TEST(PathParse, SvgTextKeepsListMeaningsAndMessages) {
    const Case same[] = {
        {"M 010 0", "M 8.0 0.0"},           // octal, as Tcl reads it
        {"M 0 0 A 1 1 0 true no 5 5", "M 0.0 0.0 A 1.0 1.0 0.0 1 0 5.0 5.0"},
        {"M 0x10 0", "M 16.0 0.0"},
    };
    for (const Case &c : same) {
        Parsed p = Parse(c.data);
        EXPECT_EQ(p.code, TCL_OK) << c.data;
        EXPECT_EQ(p.text, c.normalized) << c.data;
    }
    const Case errors[] = {
        {"M10,20,", "syntax error in path definition at \",\""},
        {"M,10,20", "path specification too short"},
        {"M10 20 L 30", "syntax error in path definition at \"30\""},
        {"M10,20 L30", "syntax error in path definition at \"30\""},
        {"M0 0Z1 1", "syntax error in path definition at \"1 1\""},
        {"M0 0A5 5 0 2 0 10 10", "syntax error in path definition at \"2 0 10 10\""},
        {"M0,0 L1e400,3", "expected finite floating-point number but got \"1e400\""},
        {"M0,0 L nan,5", "syntax error in path definition at \"nan,5\""},
        {"M0,0 L5,5,", "syntax error in path definition at \",\""},
        {"M0 0 x 3", "syntax error in path definition at \"x 3\""},
        {"M 0 0 L 1,2 3", "expected floating-point number but got \"1,2\""},
        {"M 0 0 L 1,,2", "syntax error in path definition"},
        {"M 0 0 L 1,,2 3", "expected floating-point number but got \"1,,2\""},
        {"M 1e5.5 2", "expected floating-point number but got \"1e5.5\""},
        {"M 0 0 L1e 2", "syntax error in path definition"},
        {"M 0 0 L 1 {2 3}", "expected floating-point number but got \"2 3\""},
    };
    for (const Case &c : errors) {
        Parsed p = Parse(c.data);
        EXPECT_EQ(p.code, TCL_ERROR) << c.data;
        EXPECT_TRUE(p.atomsNull) << c.data;
        EXPECT_EQ(p.text, c.normalized) << c.data;
    }
}

// Arc flags read alike from a list's objects and from its text, as Tcl
// reads a boolean object: a number is true unless it is zero.
TEST(PathParse, FlagsOfListObjectsAsOfText) {
    const Case cases[] = {
        {"M 0 0 A 1 1 0 2 0.0 5 5", "M 0.0 0.0 A 1.0 1.0 0.0 1 0 5.0 5.0"},
        {"M 0 0 A 1 1 0 yes off 5 5", "M 0.0 0.0 A 1.0 1.0 0.0 1 0 5.0 5.0"},
        {"M 0 0 A 1 1 0 maybe 1 5 5", "expected boolean value but got \"maybe\""},
    };
    for (const Case &c : cases) {
        Tcl_Obj *list = Tcl_NewStringObj(c.data, -1);
        int n;
        ASSERT_EQ(Tcl_ListObjLength(nullptr, list, &n), TCL_OK);
        Parsed fromList = ParseObj(list);
        Parsed fromText = Parse(c.data);
        EXPECT_EQ(fromList.code, fromText.code) << c.data;
        EXPECT_EQ(fromList.text, fromText.text) << c.data;
        EXPECT_EQ(fromText.text, c.normalized) << c.data;
    }
}

// A list object whose elements are SVG words is read from its text as well.
TEST(PathParse, SvgTextOfAListObject) {
    Tcl_Obj *elems[] = {Tcl_NewStringObj("M10,20", -1),
                        Tcl_NewStringObj("l5-5", -1)};
    Parsed p = ParseObj(Tcl_NewListObj(2, elems));
    EXPECT_EQ(p.code, TCL_OK) << p.text;
    EXPECT_EQ(p.text, "M 10.0 20.0 L 15.0 15.0");
    EXPECT_EQ(p.len, 6);
}

// A list that already has its list form takes the object path: elements
// that are pure numbers are read without a string form.
TEST(PathParse, ListObjectsWithNumberElements) {
    Tcl_Obj *elems[] = {Tcl_NewStringObj("M", 1), Tcl_NewDoubleObj(1.5),
                        Tcl_NewIntObj(2), Tcl_NewStringObj("l", 1),
                        Tcl_NewStringObj("3", 1), Tcl_NewDoubleObj(-1)};
    Parsed p = ParseObj(Tcl_NewListObj(6, elems));
    EXPECT_EQ(p.code, TCL_OK) << p.text;
    EXPECT_EQ(p.text, "M 1.5 2.0 L 4.5 1.0");

    Tcl_Obj *bad[] = {Tcl_NewStringObj("M", 1), Tcl_NewDoubleObj(1.5),
                      Tcl_NewStringObj("y", 1)};
    p = ParseObj(Tcl_NewListObj(3, bad));
    EXPECT_EQ(p.code, TCL_ERROR);
    EXPECT_EQ(p.text, "expected floating-point number but got \"y\"");
}

// The fast number path must agree with Tcl on every form it takes.
TEST(PathParse, NumbersAgreeWithTcl) {
    const char *numbers[] = {"0", "-0", "+1", "1.", ".5", "-.5", "1e5",
                             "1E-3", "12.345e+2", "010", "0x1F", "0b101",
                             "1e-400", "4.9e-324", "123456789012345678901",
                             "0.1", "-2.5e-7", " 7 ", "0o17"};
    for (const char *n : numbers) {
        double expected = 0;
        ASSERT_EQ(Tcl_GetDouble(gTestInterp, n, &expected), TCL_OK) << n;
        std::string data = std::string("M {") + n + "} 0";
        Parsed p = Parse(data.c_str());
        ASSERT_EQ(p.code, TCL_OK) << n << ": " << p.text;
        Tcl_Obj *d = Tcl_NewDoubleObj(expected);
        std::string want = std::string("M ") + Tcl_GetString(d) + " 0.0";
        Tcl_DecrRefCount(d);
        EXPECT_EQ(p.text, want) << n;
    }
    const char *bad[] = {"1e", "--1", "+-1", "1..2", "++1", "-+1", "0x", ".", "-.", "1e+", "e5", "-", "+", "1 2"};
    for (const char *n : bad) {
        std::string data = std::string("M {") + n + "} 0";
        EXPECT_EQ(Parse(data.c_str()).code, TCL_ERROR) << n;
    }
}

// A long path parses without recursion or quadratic work, and a long
// malformed one fails cleanly with every atom freed.
TEST(PathParse, LongPaths) {
    std::string data = "M 0 0";
    data.reserve(8000000);
    const char *steps[] = {" L 1 2", " l 3 -4", " h 5", " V 6.5"};
    for (int i = 0; i < 1000000; i++) {
        data += steps[i % 4];
    }
    Parsed p = Parse(data.c_str());
    EXPECT_EQ(p.code, TCL_OK);
    EXPECT_EQ(p.len, 3 + 1000000 / 4 * (3 + 3 + 2 + 2));
    data += " L 1";
    p = Parse(data.c_str());
    EXPECT_EQ(p.code, TCL_ERROR);
    EXPECT_EQ(p.text, "syntax error in path definition");
}

TEST(PathAtoms, Constructors) {
    PathRect r = {1, 2, 11, 22};
    RectAtom *ra = reinterpret_cast<RectAtom *>(NewRectAtom(&r));
    EXPECT_EQ(ra->atom.type, PATH_ATOM_RECT);
    EXPECT_EQ(ra->atom.nextPtr, nullptr);
    EXPECT_EQ(ra->x, 1);
    EXPECT_EQ(ra->y, 2);
    EXPECT_EQ(ra->width, 10);
    EXPECT_EQ(ra->height, 20);
    ArcAtom *aa = reinterpret_cast<ArcAtom *>(NewArcAtom(1, 2, 3, 1, 0, 4, 5));
    EXPECT_EQ(aa->atom.type, 'A');
    EXPECT_EQ(aa->largeArcFlag, 1);
    EXPECT_EQ(aa->sweepFlag, 0);
    EXPECT_EQ(aa->y, 5);
    // Whole-shape atoms are left out of the normalized form.
    PathAtom *chain = NewMoveToAtom(0, 0);
    chain->nextPtr = &ra->atom;
    ra->atom.nextPtr = NewCloseAtom(0, 0);
    ra->atom.nextPtr->nextPtr = &aa->atom;
    Tcl_Obj *norm;
    VexaNormalize(gTestInterp, chain, &norm);
    Tcl_IncrRefCount(norm);
    EXPECT_STREQ(Tcl_GetString(norm),
                 "M 0.0 0.0 Z A 1.0 2.0 3.0 1 0 4.0 5.0");
    Tcl_DecrRefCount(norm);
    VexaFreeAtoms(chain);
    VexaFreeAtoms(nullptr);
}

// Long data outgrows the packed parse's first buffer more than once; every
// kind of atom keeps its values and its place in the chain.
TEST(PathParse, PackedChainsOfEveryLength) {
    for (int n : {1, 5, 20, 100, 400}) {
        std::string data = "M 0 0";
        std::string want = "M 0.0 0.0";
        for (int i = 1; i <= n; i++) {
            std::string v = std::to_string(i);
            data += " L " + v + " 1 Q 1 2 " + v + " 3 C 1 2 3 4 5 " + v +
                    " A 5 6 7 1 0 8 " + v + " Z";
            want += " L " + v + ".0 1.0 Q 1.0 2.0 " + v + ".0 3.0 C 1.0 2.0 "
                    "3.0 4.0 5.0 " + v + ".0 A 5.0 6.0 7.0 1 0 8.0 " + v +
                    ".0 Z";
        }
        Parsed p = Parse(data.c_str());
        ASSERT_EQ(p.code, TCL_OK) << p.text;
        EXPECT_EQ(p.text, want);
    }
    VexaFreePackedAtoms(nullptr);
}

}  // namespace

namespace {

// A packed chain is one block and loose atoms are blocks of their own: each
// kind has its own owner type, so handing one to the other's free function
// does not compile, and both come from the package's one allocator (under
// the sanitizer build a loose atom from another heap fails at its free).
static_assert(!std::is_invocable_v<decltype(&VexaFreeAtoms), VexaPackedPath *>,
              "a packed chain must not reach VexaFreeAtoms");
static_assert(!std::is_invocable_v<decltype(&VexaFreePackedAtoms), PathAtom *>,
              "loose atoms must not reach VexaFreePackedAtoms");

TEST(PathAtoms, LooseAtomsAreThePackagesOwn) {
    PathRect r = {0, 0, 1, 1};
    PathAtom *made[] = {NewMoveToAtom(1, 2), NewLineToAtom(3, 4),
                        NewArcAtom(1, 1, 0, 0, 1, 2, 2),
                        NewQuadBezierAtom(1, 1, 2, 2),
                        NewCurveToAtom(1, 1, 2, 2, 3, 3), NewCloseAtom(0, 0),
                        NewRectAtom(&r), NewEllipseAtom(1, 1, 2, 3)};
    for (PathAtom *a : made) {
        EXPECT_EQ(a->nextPtr, nullptr);
        vxFree(a);
    }
}

}  // namespace
