// Option plumbing shared by every option table.
#include "vxOption.h"
#include "vxAlloc.h"

namespace {

// The tables one interpreter made, by spec array. Creating many items asks
// for a table every time, so each thread remembers the last interpreter's.
struct InterpTables {
    Tcl_HashTable bySpecs;
};

const char kTablesKey[] = "vexa option tables";
thread_local Tcl_Interp *lastInterp = nullptr;
thread_local InterpTables *lastTables = nullptr;

// Tk frees the tables themselves; this forgets them.
void FreeInterpTables(ClientData clientData, Tcl_Interp *)
{
    InterpTables *t = (InterpTables *) clientData;
    if (lastTables == t) {
        lastInterp = nullptr;
        lastTables = nullptr;
    }
    Tcl_DeleteHashTable(&t->bySpecs);
    vxFree(t);
}

// A number that has no string form cannot be an option name; asking for
// its string would print it, and the coordinate reader would then parse
// that string back.
bool IsPureNumber(Tcl_Obj *objPtr)
{
    static const Tcl_ObjType *doubleType = Tcl_GetObjType("double");
    static const Tcl_ObjType *intType = Tcl_GetObjType("int");
    return objPtr->bytes == nullptr && objPtr->typePtr != nullptr
            && (objPtr->typePtr == doubleType || objPtr->typePtr == intType);
}

} // namespace

extern "C" {

int VexaFirstOptionWord(int start, int objc, Tcl_Obj *const objv[])
{
    int i;
    for (i = start; i < objc; i++) {
        if (IsPureNumber(objv[i])) {
            continue;
        }
        const char *arg = Tcl_GetString(objv[i]);
        if (arg[0] == '-' && arg[1] >= 'a' && arg[1] <= 'z') {
            break;
        }
    }
    return i;
}

Tk_OptionTable VexaOptionTable(Tcl_Interp *interp, const Tk_OptionSpec *specs)
{
    InterpTables *t = lastTables;
    if (interp != lastInterp) {
        t = (InterpTables *) Tcl_GetAssocData(interp, kTablesKey, nullptr);
        if (t == nullptr) {
            t = (InterpTables *) vxAlloc(sizeof(InterpTables));
            Tcl_InitHashTable(&t->bySpecs, TCL_ONE_WORD_KEYS);
            Tcl_SetAssocData(interp, kTablesKey, FreeInterpTables, t);
        }
        lastInterp = interp;
        lastTables = t;
    }
    int isNew;
    Tcl_HashEntry *e = Tcl_CreateHashEntry(&t->bySpecs, (const char *) specs, &isNew);
    if (isNew) {
        Tcl_SetHashValue(e, Tk_CreateOptionTable(interp, specs));
    }
    return (Tk_OptionTable) Tcl_GetHashValue(e);
}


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
