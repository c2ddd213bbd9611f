// Which interpreters run without Tk: a mark kept with the interpreter.
#include "vxHeadless.h"

namespace {
const char kHeadlessKey[] = "vexa::headless";
}

extern "C" {

void VexaSetHeadless(Tcl_Interp *interp)
{
    // The value 1 is just a non-null marker: an absent key reads back as null, so storing null
    // would leave the interpreter looking unmarked. Nothing is allocated, hence no delete
    // procedure.
    Tcl_SetAssocData(interp, kHeadlessKey, nullptr, (ClientData) 1);
}

int VexaIsHeadless(Tcl_Interp *interp)
{
    return Tcl_GetAssocData(interp, kHeadlessKey, nullptr) != nullptr;
}

Tk_Window VexaMainWindow(Tcl_Interp *interp)
{
    return VexaIsHeadless(interp) ? nullptr : Tk_MainWindow(interp);
}

int VexaNeedsTk(Tcl_Interp *interp, const char *what, const char *hint)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s needs Tk, which this interpreter "
            "has not loaded: %s", what, hint));
    // The null pointer ends the variable argument list.
    Tcl_SetErrorCode(interp, "VEXA", "NOTK", (char *) nullptr);
    return TCL_ERROR;
}

} // extern "C"
