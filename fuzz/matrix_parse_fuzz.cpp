// libFuzzer target: matrix values from arbitrary bytes; an accepted matrix
// prints and parses back to the same six numbers.
// The package code goes through the stub tables; set them up as it would be.
#ifndef USE_TCL_STUBS
#define USE_TCL_STUBS
#endif
#include <tcl.h>

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>

#include "vxPath.h"

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

static Tcl_Interp *interp;

static bool Near(double a, double b) {
    return std::fabs(a - b) <= std::fabs(a) * 1e-15;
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
    std::string text(reinterpret_cast<const char *>(data), size);
    TMatrix m = {1, 0, 0, 1, 0, 0};
    if (PathGetTMatrix(interp, text.c_str(), &m) == TCL_OK) {
        Tcl_Obj *obj;
        PathGetTclObjFromTMatrix(interp, &m, &obj);
        Tcl_IncrRefCount(obj);
        TMatrix back;
        // Tcl's shortest printing can miss by one unit in the last place
        // (2^345 prints as its predecessor), so allow for that.
        if (PathGetTMatrix(interp, Tcl_GetString(obj), &back) != TCL_OK ||
            !Near(back.a, m.a) || !Near(back.b, m.b) || !Near(back.c, m.c) ||
            !Near(back.d, m.d) || !Near(back.tx, m.tx) ||
            !Near(back.ty, m.ty)) {
            abort();
        }
        Tcl_DecrRefCount(obj);
        TMatrix inv;
        PathInverseTMatrix(&m, &inv);
        MMulTMatrix(&inv, &m);
    }
    Tcl_ResetResult(interp);
    return 0;
}
