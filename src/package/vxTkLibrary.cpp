// Tk's library in an interpreter without Tk. Option tables and interned
// names (Tk_CreateOptionTable, Tk_SetOptions, Tk_GetUid, ...) need no
// display, and surfaces, gradients and styles are built on them; but the
// stubs table through which the package reaches Tk is only handed out by
// Tk's initialisation, which needs a display. So when no Tk has set the
// table up in this process yet, the package opens Tk's library itself and
// fills a table of its own with those entries; every other entry stops the
// process with a message rather than jumping to nothing. The entries are
// Tk's own functions, so an interpreter that loads Tk later replaces the
// table with one that agrees on them.
//
// Tk's library reaches Tcl through stubs of its own, set up by the first
// thing Tk_SafeInit does. A safe interpreter without a parent is refused
// right after that, before any display is looked for, so initialising one
// such scratch interpreter readies the library without touching X or the
// environment.
#include "vexaInit.h"

#include <cstddef>
#include <cstring>
#include <dlfcn.h>

#ifndef VEXA_TK_LIBRARY
#define VEXA_TK_LIBRARY "libtk8.6.so"
#endif

namespace {

TkStubs libraryStubs;
TCL_DECLARE_MUTEX(libraryMutex)

#define VX_TK_ENTRY(field, name) {offsetof(TkStubs, field), name}
const struct {
    size_t offset;
    const char *name;
} kLibraryEntries[] = {
    VX_TK_ENTRY(tk_CreateOptionTable, "Tk_CreateOptionTable"),
    VX_TK_ENTRY(tk_DeleteOptionTable, "Tk_DeleteOptionTable"),
    VX_TK_ENTRY(tk_InitOptions, "Tk_InitOptions"),
    VX_TK_ENTRY(tk_SetOptions, "Tk_SetOptions"),
    VX_TK_ENTRY(tk_FreeConfigOptions, "Tk_FreeConfigOptions"),
    VX_TK_ENTRY(tk_FreeSavedOptions, "Tk_FreeSavedOptions"),
    VX_TK_ENTRY(tk_RestoreSavedOptions, "Tk_RestoreSavedOptions"),
    VX_TK_ENTRY(tk_GetOptionInfo, "Tk_GetOptionInfo"),
    VX_TK_ENTRY(tk_GetOptionValue, "Tk_GetOptionValue"),
    VX_TK_ENTRY(tk_GetUid, "Tk_GetUid"),
    VX_TK_ENTRY(tk_MainWindow, "Tk_MainWindow"),
};
#undef VX_TK_ENTRY

void NotWithoutTk(void)
{
    Tcl_Panic("vexa: a Tk call that needs a display, in a process without Tk");
}

void *OpenTkLibrary()
{
    void *lib = dlopen(VEXA_TK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        lib = dlopen("libtk8.6.so", RTLD_NOW | RTLD_LOCAL);
    }
    return lib;
}

// Runs Tk_SafeInit in a parentless safe interpreter, which fails at once
// but only after Tk's library has its Tcl stubs.
int ReadyTkLibrary(Tcl_Interp *interp, void *lib)
{
    typedef int (InitProc)(Tcl_Interp *);
    InitProc *safeInit = (InitProc *) dlsym(lib, "Tk_SafeInit");
    if (safeInit == nullptr) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("vexa without Tk: Tk's library %s "
                "has no Tk_SafeInit", VEXA_TK_LIBRARY));
        return TCL_ERROR;
    }
    Tcl_Interp *scratch = Tcl_CreateInterp();
    Tcl_MakeSafe(scratch);
    safeInit(scratch);
    Tcl_DeleteInterp(scratch);
    return TCL_OK;
}

} // namespace

extern "C" {

int VexaTkLibraryInit(Tcl_Interp *interp)
{
    int result = TCL_OK;
    Tcl_MutexLock(&libraryMutex);
    if (tkStubsPtr == nullptr) {
        void *lib = OpenTkLibrary();
        if (lib == nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("vexa without Tk: cannot open "
                    "Tk's library %s: %s", VEXA_TK_LIBRARY, dlerror()));
            result = TCL_ERROR;
        }
        std::memset(&libraryStubs, 0, sizeof(libraryStubs));
        libraryStubs.magic = TCL_STUB_MAGIC;
        void (*notWithoutTk)(void) = NotWithoutTk;
        for (char *slot = (char *) &libraryStubs.tk_MainLoop;
             result == TCL_OK && slot <= (char *) &libraryStubs.tkUnusedStubEntry;
             slot += sizeof(notWithoutTk)) {
            std::memcpy(slot, &notWithoutTk, sizeof(notWithoutTk));
        }
        if (result == TCL_OK) {
            result = ReadyTkLibrary(interp, lib);
        }
        for (const auto &entry : kLibraryEntries) {
            if (result != TCL_OK) {
                break;
            }
            void *fn = dlsym(lib, entry.name);
            if (fn == nullptr) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf("vexa without Tk: Tk's "
                        "library %s has no %s", VEXA_TK_LIBRARY, entry.name));
                result = TCL_ERROR;
                break;
            }
            std::memcpy((char *) &libraryStubs + entry.offset, &fn, sizeof(fn));
        }
        if (result == TCL_OK) {
            // The library stays open for the process: the table points into it.
            tkStubsPtr = &libraryStubs;
        } else if (lib != nullptr) {
            dlclose(lib);
        }
    }
    Tcl_MutexUnlock(&libraryMutex);
    return result;
}

} // extern "C"
