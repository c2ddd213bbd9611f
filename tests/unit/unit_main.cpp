// GoogleTest entry: a real interpreter initialises the stub tables, so the
// package's stub-based calls work as they do inside wish.
#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>
#include <cstdlib>

Tcl_Interp *gTestInterp = nullptr;

extern "C" int Vexa_Init(Tcl_Interp *interp);

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The parentheses reach the real library; the stub tables are not set yet.
    (Tcl_FindExecutable)(argv[0]);
    gTestInterp = (Tcl_CreateInterp)();
    if (Tcl_InitStubs(gTestInterp, "8.5", 0) == nullptr) return 2;
    (Tcl_Init)(gTestInterp);
    if (std::getenv("DISPLAY") != nullptr) {
        if ((Tk_Init)(gTestInterp) != TCL_OK) {
            std::fprintf(stderr, "Tk_Init: %s\n", Tcl_GetStringResult(gTestInterp));
            return 2;
        }
        if (Tk_InitStubs(gTestInterp, "8.5", 0) == nullptr) return 2;
        Tcl_Eval(gTestInterp, "wm withdraw .");
    }
    return RUN_ALL_TESTS();
}
