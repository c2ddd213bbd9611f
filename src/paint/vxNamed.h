// What the named styles and gradients share beyond their users' lists:
// the configure subcommand of either, at either scope.
#ifndef VX_NAMED_H
#define VX_NAMED_H

#include "vxClients.h"
#include "vxOption.h"
#include "vxStyle.h"

// name ?option? ?value option value...? of a named record, once found:
// with one option word at most, the description of its options; otherwise
// the options are set and apply(mask) resolves what they name. A failure of
// either puts back every option of the call and leaves apply's message;
// the record's users hear of it only on success (and on a query, as they
// always did).
template <class Master, class Apply>
int VexaNamedConfigure(Tcl_Interp *interp, Tk_Window tkwin, Master *master,
                       int objc, Tcl_Obj *const objv[], Apply apply)
{
    char *recordPtr = (char *) master;
    if (objc <= 2) {
        if (VexaOptionInfoResult(interp, recordPtr, master->optionTable,
                (objc == 2) ? objv[1] : nullptr, tkwin) != TCL_OK) {
            return TCL_ERROR;
        }
    } else {
        Tk_SavedOptions saved;
        int mask = 0;
        if (Tk_SetOptions(interp, recordPtr, master->optionTable, objc - 1,
                          objv + 1, tkwin, &saved, &mask) != TCL_OK) {
            return TCL_ERROR;
        }
        if (apply(mask) != TCL_OK) {
            Tk_RestoreSavedOptions(&saved);
            return TCL_ERROR;
        }
        Tk_FreeSavedOptions(&saved);
    }
    VexaClientsNotify(master, NOTICE_CONFIGURED);
    return TCL_OK;
}

#endif
