// libFuzzer target: path data from arbitrary bytes through the parser, the
// normalized printing and the bare and total boxes.
// The package code goes through the stub tables; set them up as it would be.
#ifndef USE_TCL_STUBS
#define USE_TCL_STUBS
#endif
#include <tcl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vxPath.h"

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

static Tcl_Interp *interp;

extern "C" int gAntiAlias;

// The package entry refers to the canvas command; the parser needs none.
extern "C" __attribute__((weak)) int Vexa_CanvasObjCmd(ClientData,
        Tcl_Interp *, int, Tcl_Obj *const[]) {
    return TCL_ERROR;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    Tcl_FindExecutable((*argv)[0]);
    interp = Tcl_CreateInterp();
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr) {
        abort();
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
        Tcl_DecrRefCount(norm2);
        Tcl_DecrRefCount(norm);
        VexaFreeAtoms(again);
        PathRect bare = GetGenericBarePathBbox(atoms);
        PathRect total = VexaPathTotalBbox(atoms, &bare, 1, 7.0, 0, 10.0);
        (void) total;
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
