// Option plumbing shared by every option table.
#include "vxOption.h"
#include "vxAlloc.h"

extern "C" {

int VexaOptionValueResult(Tcl_Interp *interp, char *recordPtr,
        Tk_OptionTable table, Tcl_Obj *nameObj, Tk_Window tkwin)
{
    Tcl_Obj *resultObj = Tk_GetOptionValue(interp, recordPtr, table, nameObj,
            tkwin);
    if (resultObj == nullptr) {
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, resultObj);
    return TCL_OK;
}

int VexaOptionInfoResult(Tcl_Interp *interp, char *recordPtr,
        Tk_OptionTable table, Tcl_Obj *nameObj, Tk_Window tkwin)
{
    Tcl_Obj *resultObj = Tk_GetOptionInfo(interp, recordPtr, table, nameObj,
            tkwin);
    if (resultObj == nullptr) {
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, resultObj);
    return TCL_OK;
}

// Puts back the pointer that a set procedure saved.
void VexaPointerOptionRestore(ClientData, Tk_Window, char *internalPtr,
        char *oldInternalPtr)
{
    *(void **) internalPtr = *(void **) oldInternalPtr;
}

// Frees a plain block held by pointer and clears the slot.
void VexaPointerOptionFree(ClientData, Tk_Window, char *internalPtr)
{
    void **slot = (void **) internalPtr;
    if (*slot != nullptr) {
        vxFree(*slot);
        *slot = nullptr;
    }
}

} // extern "C"
