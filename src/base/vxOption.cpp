// Option plumbing shared by every option table.
#include "vxOption.h"
#include "vxAlloc.h"

#include <utility>
#include <vector>

namespace {

// What Tk_InitOptions would store for a table whose defaults are all plain
// string objects: the slots and the objects (held here), or viaTk when some
// default needs Tk's parsing or the option database.
struct InitPlan {
    bool viaTk = false;
    std::vector<std::pair<int, Tcl_Obj *>> stores;
    ~InitPlan() {
        for (auto &s : stores) {
            if (s.second != nullptr) {
                Tcl_DecrRefCount(s.second);
            }
        }
    }
};

// The tables one interpreter made, by spec array, and their init plans by
// table. Creating many items asks for a table every time, so each thread
// remembers the last interpreter's.
struct InterpTables {
    Tcl_HashTable bySpecs;
    Tcl_HashTable plans;
};

// The plan for specs and the tables chained after them, as Tk_InitOptions
// walks them: synonyms and options marked TK_OPTION_DONT_SET_DEFAULT or
// without a default are passed over.
void MakePlan(const Tk_OptionSpec *specs, InitPlan *planPtr)
{
    while (specs != nullptr) {
        const Tk_OptionSpec *s = specs;
        for (; s->type != TK_OPTION_END; s++) {
            if (s->type == TK_OPTION_SYNONYM
                    || (s->flags & TK_OPTION_DONT_SET_DEFAULT)) {
                continue;
            }
            if (s->dbName != nullptr || s->type != TK_OPTION_STRING
                    || s->internalOffset >= 0) {
                if (s->defValue != nullptr || s->dbName != nullptr) {
                    planPtr->viaTk = true;
                    return;
                }
                continue;
            }
            if (s->defValue == nullptr || s->objOffset < 0) {
                continue;
            }
            Tcl_Obj *objPtr = nullptr;
            if (s->defValue[0] != '\0' || !(s->flags & TK_OPTION_NULL_OK)) {
                objPtr = Tcl_NewStringObj(s->defValue, -1);
                Tcl_IncrRefCount(objPtr);
            }
            planPtr->stores.emplace_back(s->objOffset, objPtr);
        }
        specs = (const Tk_OptionSpec *) s->clientData;
    }
}

const char kTablesKey[] = "vexa option tables";
thread_local Tcl_Interp *lastInterp = nullptr;
thread_local InterpTables *lastTables = nullptr;
// And the last table it asked for (a loop creates items of one type).
thread_local const Tk_OptionSpec *lastSpecs = nullptr;
thread_local Tk_OptionTable lastTable = nullptr;
// And the last init plan asked for, with the tables that hold it.
thread_local InterpTables *lastPlanOwner = nullptr;
thread_local Tk_OptionTable lastPlanTable = nullptr;
thread_local InitPlan *lastPlan = nullptr;

// Tk frees the tables themselves; this forgets them.
void FreeInterpTables(ClientData clientData, Tcl_Interp *)
{
    InterpTables *t = (InterpTables *) clientData;
    if (lastTables == t) {
        lastInterp = nullptr;
        lastTables = nullptr;
        lastSpecs = nullptr;
        lastTable = nullptr;
    }
    if (lastPlanOwner == t) {
        lastPlanOwner = nullptr;
        lastPlanTable = nullptr;
        lastPlan = nullptr;
    }
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&t->plans, &search);
            e != nullptr; e = Tcl_NextHashEntry(&search)) {
        delete (InitPlan *) Tcl_GetHashValue(e);
    }
    Tcl_DeleteHashTable(&t->plans);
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
    if (interp == lastInterp && specs == lastSpecs) {
        return lastTable;
    }
    InterpTables *t = lastTables;
    if (interp != lastInterp) {
        t = (InterpTables *) Tcl_GetAssocData(interp, kTablesKey, nullptr);
        if (t == nullptr) {
            t = (InterpTables *) vxAlloc(sizeof(InterpTables));
            Tcl_InitHashTable(&t->bySpecs, TCL_ONE_WORD_KEYS);
            Tcl_InitHashTable(&t->plans, TCL_ONE_WORD_KEYS);
            Tcl_SetAssocData(interp, kTablesKey, FreeInterpTables, t);
        }
        lastInterp = interp;
        lastTables = t;
    }
    int isNew;
    Tcl_HashEntry *e = Tcl_CreateHashEntry(&t->bySpecs, (const char *) specs, &isNew);
    if (isNew) {
        Tk_OptionTable table = Tk_CreateOptionTable(interp, specs);
        Tcl_SetHashValue(e, table);
        InitPlan *planPtr = new InitPlan;
        MakePlan(specs, planPtr);
        Tcl_HashEntry *p = Tcl_CreateHashEntry(&t->plans,
                (const char *) table, &isNew);
        if (!isNew) {
            delete (InitPlan *) Tcl_GetHashValue(p);
        }
        Tcl_SetHashValue(p, planPtr);
    }
    lastSpecs = specs;
    lastTable = (Tk_OptionTable) Tcl_GetHashValue(e);
    return lastTable;
}

int VexaInitOptions(Tcl_Interp *interp, char *recordPtr, Tk_OptionTable table,
        Tk_Window tkwin)
{
    InitPlan *planPtr = nullptr;
    InterpTables *t = (interp == lastInterp) ? lastTables
            : (InterpTables *) Tcl_GetAssocData(interp, kTablesKey, nullptr);
    if (t != nullptr && t == lastPlanOwner && table == lastPlanTable) {
        planPtr = lastPlan;
    } else if (t != nullptr) {
        Tcl_HashEntry *e = Tcl_FindHashEntry(&t->plans, (const char *) table);
        if (e != nullptr) {
            planPtr = (InitPlan *) Tcl_GetHashValue(e);
            lastPlanOwner = t;
            lastPlanTable = table;
            lastPlan = planPtr;
        }
    }
    if (planPtr == nullptr || planPtr->viaTk) {
        return Tk_InitOptions(interp, recordPtr, table, tkwin);
    }
    for (const auto &s : planPtr->stores) {
        if (s.second != nullptr) {
            Tcl_IncrRefCount(s.second);
        }
        *(Tcl_Obj **) (recordPtr + s.first) = s.second;
    }
    return TCL_OK;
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
