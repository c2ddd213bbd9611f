// libFuzzer target: path data from arbitrary bytes through the parser, the
// normalized printing (and back through SVG's packed text form), the bare
// and total boxes and the atom transforms;
// with a display (run it under tests/with-xvfb) also the hit tests, whose
// geometry routines come from Tk.
// The package code goes through the stub tables; set them up as it would be.
#ifndef USE_TCL_STUBS
#define USE_TCL_STUBS
#endif
#include <tcl.h>
#ifndef USE_TK_STUBS
#define USE_TK_STUBS
#endif
#include <tk.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vxSwitches.h"
#include "vxPath.h"

#include <string>

static Tcl_Interp *interp;

// Parse outcome as text: the normalized data, or the error message.
static std::string Outcome(Tcl_Obj *obj, bool packed, int *lenPtr) {
    PathAtom *atoms = nullptr;
    VexaPackedPath *packedPath = nullptr;
    int code;
    if (packed) {
        code = VexaParseToPackedAtoms(interp, obj, &packedPath, lenPtr);
        atoms = VexaPackedPathAtoms(packedPath);
    } else {
        code = VexaParseToAtoms(interp, obj, &atoms, lenPtr);
    }
    std::string r = (code == TCL_OK) ? "ok " : "error ";
    if (code == TCL_OK) {
        Tcl_Obj *norm;
        VexaNormalize(interp, atoms, &norm);
        Tcl_IncrRefCount(norm);
        r += Tcl_GetString(norm);
        Tcl_DecrRefCount(norm);
    } else {
        r += Tcl_GetStringResult(interp);
    }
    if (packed) {
        VexaFreePackedAtoms(packedPath);
    } else {
        VexaFreeAtoms(atoms);
    }
    Tcl_ResetResult(interp);
    return r;
}

// The printed form as SVG writes it, packed as far as the grammar allows:
// letters against numbers, arc flags without separators, and between other
// numbers a comma, a blank, a comma and blanks, or nothing before a minus
// sign, as the style byte picks.
static std::string PackedSvg(Tcl_Obj *norm, unsigned style) {
    int n;
    Tcl_Obj **words;
    if (Tcl_ListObjGetElements(nullptr, norm, &n, &words) != TCL_OK) {
        abort();
    }
    static const char *const seps[] = {",", " ", ", ", ""};
    std::string out;
    int arcPos = -1;   // position in an arc's arguments, -1 elsewhere
    bool afterNumber = false;
    for (int i = 0; i < n; i++) {
        const char *w = Tcl_GetString(words[i]);
        if (w[0] >= 'A' && w[0] <= 'Z') {
            out += w;
            arcPos = (w[0] == 'A') ? 0 : -1;
            afterNumber = false;
            continue;
        }
        // The second flag and the number after it need no separator: a
        // flag is one character.
        if (afterNumber && arcPos != 4 && arcPos != 5) {
            const char *sep = seps[style % 4];
            if (*sep == '\0' && w[0] != '-') {
                sep = ",";
            }
            out += sep;
            style = style / 4 + 1;
        }
        out += w;
        afterNumber = true;
        if (arcPos >= 0) {
            arcPos = (arcPos + 1) % 7;
        }
    }
    return out;
}

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp
#undef Tk_Init

static bool haveTk;

extern "C" int gAntiAlias;


extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Tcl_FindExecutable((*argv)[0]);
    interp = Tcl_CreateInterp();
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr) {
        abort();
    }
    if (getenv("DISPLAY") != nullptr && Tcl_Init(interp) == TCL_OK &&
        Tk_Init(interp) == TCL_OK &&
        Tk_InitStubs(interp, "8.5", 0) != nullptr) {
        haveTk = true;
    }
    (void) argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks string or list form of the same data.
    bool asList = data[0] & 1;
    Tcl_Obj *obj = Tcl_NewStringObj(reinterpret_cast<const char *>(data + 1),
                                    (int) (size - 1));
    Tcl_IncrRefCount(obj);
    if (asList) {
        int n;
        if (Tcl_ListObjLength(nullptr, obj, &n) != TCL_OK) {
            Tcl_DecrRefCount(obj);
            return 0;
        }
    }
    // Text is cut into words without the list parser where it can be: the
    // same data as a list, and the packed parse, must give the same.
    {
        int len1 = 0, len2 = 0, len3 = 0;
        Tcl_Obj *copy = Tcl_DuplicateObj(obj);
        Tcl_IncrRefCount(copy);
        std::string plain = Outcome(obj, true, &len1);
        std::string single = Outcome(obj, false, &len2);
        int n;
        // (A raw NUL, never part of a Tcl string, ends the text for the
        // text parse but not for the list one.)
        bool hasNul = memchr(data + 1, 0, size - 1) != nullptr;
        if (!asList && !hasNul &&
            Tcl_ListObjLength(nullptr, copy, &n) == TCL_OK) {
            std::string listed = Outcome(copy, true, &len3);
            if (listed != plain || len3 != len1) {
                abort();
            }
        }
        if (plain != single || len1 != len2) {
            abort();
        }
        Tcl_DecrRefCount(copy);
    }
    PathAtom *atoms = nullptr;
    int len = 0;
    if (VexaParseToAtoms(interp, obj, &atoms, &len) == TCL_OK) {
        Tcl_Obj *norm;
        VexaNormalize(interp, atoms, &norm);
        Tcl_IncrRefCount(norm);
        // The printed form parses back to the same printed form.
        PathAtom *again = nullptr;
        if (VexaParseToAtoms(interp, norm, &again, &len) != TCL_OK) {
            abort();
        }
        Tcl_Obj *norm2;
        VexaNormalize(interp, again, &norm2);
        Tcl_IncrRefCount(norm2);
        if (strcmp(Tcl_GetString(norm), Tcl_GetString(norm2)) != 0) {
            abort();
        }
        // And so does the same form as packed SVG text.
        std::string svg = PackedSvg(norm, data[0] >> 1);
        Tcl_Obj *svgObj = Tcl_NewStringObj(svg.c_str(), (int) svg.size());
        Tcl_IncrRefCount(svgObj);
        PathAtom *fromSvg = nullptr;
        if (VexaParseToAtoms(interp, svgObj, &fromSvg, &len) != TCL_OK) {
            abort();
        }
        Tcl_Obj *norm3;
        VexaNormalize(interp, fromSvg, &norm3);
        Tcl_IncrRefCount(norm3);
        if (strcmp(Tcl_GetString(norm), Tcl_GetString(norm3)) != 0) {
            abort();
        }
        Tcl_DecrRefCount(norm3);
        Tcl_DecrRefCount(svgObj);
        VexaFreeAtoms(fromSvg);
        Tcl_DecrRefCount(norm2);
        Tcl_DecrRefCount(norm);
        VexaFreeAtoms(again);
        PathRect bare = GetGenericBarePathBbox(atoms);
        PathRect total = VexaPathTotalBbox(atoms, &bare, 1, 7.0, 0, 10.0);
        (void) total;
        if (haveTk) {
            // A small bound makes the flattening outgrow the buffer.
            double pt[2] = {bare.x1 + 1, bare.y2 - 1};
            double area[4] = {bare.x1, bare.y1, bare.x1 + 5, bare.y1 + 5};
            TMatrix m = {0.5, 0.3, -0.3, 0.5, 10, 10};
            VexaPathAtomsToPoint(atoms, nullptr, 1, 1, 1.0, JoinMiter,
                                 CapRound, 4, pt);
            VexaPathAtomsToPoint(atoms, &m, 2, 1, 8.0, data[0] % 3,
                                 1 + data[0] % 3, 4, pt);
            VexaPathAtomsToArea(atoms, nullptr, 1, 1, 1.0, JoinMiter,
                                CapButt, 4, area);
            VexaPathAtomsToArea(atoms, &m, 2, 1, 8.0, JoinBevel,
                                CapProjecting, 3000, area);
        }
        TranslatePathAtoms(atoms, 1.5, -2.5);
        ScalePathAtoms(atoms, 3, 4, 2, 0.5);
        VexaFreeAtoms(atoms);
    } else if (atoms != nullptr) {
        abort();
    }
    Tcl_DecrRefCount(obj);
    Tcl_ResetResult(interp);
    return 0;
}
