// Option plumbing shared by every option table: the widget's, the items',
// named styles', gradients' and surface drawing commands'.
#ifndef VX_OPTION_H
#define VX_OPTION_H

#include <tcl.h>
#include <tk.h>

#ifdef __cplusplus
extern "C" {
#endif

// cget and configure queries of any option table: the value of one option,
// or the description of one (or, with a null name, of all) as the result.
int VexaOptionValueResult(Tcl_Interp *interp, char *recordPtr,
        Tk_OptionTable table, Tcl_Obj *nameObj, Tk_Window tkwin);
int VexaOptionInfoResult(Tcl_Interp *interp, char *recordPtr,
        Tk_OptionTable table, Tcl_Obj *nameObj, Tk_Window tkwin);

// Restore and free procedures for every custom option kind whose internal
// value is one pointer to a block from vxAlloc.
void VexaPointerOptionRestore(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);
void VexaPointerOptionFree(ClientData clientData, Tk_Window tkwin,
        char *internalPtr);

#ifdef __cplusplus
}
#endif

#endif
