// The per-thread registries of named objects and their name procedures.
#include "vxRegistry.h"

#include <cstdio>

#include "vxAlloc.h"

void VexaRegistryAttach(VexaRegistry &registry)
{
    // Later interpreters of the thread share the first one's table, but each adds to the count and
    // so owes one detach.
    if (registry.table == nullptr) {
        registry.table = (Tcl_HashTable *) vxAlloc(sizeof(Tcl_HashTable));
        Tcl_InitHashTable(registry.table, TCL_STRING_KEYS);
    }
    registry.interps++;
}

bool VexaRegistryDetach(VexaRegistry &registry)
{
    // With two interpreters attached, the first detach leaves 1 and gives false, the second
    // reaches 0 and gives true.
    return --registry.interps == 0;
}

void VexaRegistryDropTable(VexaRegistry &registry)
{
    if (registry.table != nullptr) {
        // This frees the entries but not the records their values point to. The counter is kept,
        // so names made after a new attach continue the numbering.
        Tcl_DeleteHashTable(registry.table);
        vxFree(registry.table);
        registry.table = nullptr;
    }
}

void VexaRegistryDropIfUnused(VexaRegistry &registry)
{
    // The last detach and the last entry's removal may come in either order; a call after each
    // frees the table at the second.
    if (registry.interps == 0 && registry.table != nullptr
        && registry.table->numEntries == 0) {
        VexaRegistryDropTable(registry);
    }
}

void VexaNextName(const char *baseName, int *counter, char *buf, size_t size)
{
    std::snprintf(buf, size, "%s%d", baseName, *counter);
    (*counter)++;
}

void *VexaNamedFind(Tcl_Interp *interp, Tcl_HashTable *table, const char *name,
                    const char *kind)
{
    // A null table, as before the first attach, counts as a name not found.
    Tcl_HashEntry *hPtr = table != nullptr ? Tcl_FindHashEntry(table, name) : nullptr;
    if (hPtr == nullptr) {
        if (interp != nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s \"%s\" doesn't exist", kind,
                                                   name));
        }
        return nullptr;
    }
    return Tcl_GetHashValue(hPtr);
}

void VexaNamesResult(Tcl_Interp *interp, Tcl_HashTable *table)
{
    Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
    if (table != nullptr) {
        Tcl_HashSearch search;
        // Names come in hash order, not sorted.
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(table, &search);
             hPtr != nullptr; hPtr = Tcl_NextHashEntry(&search)) {
            Tcl_ListObjAppendElement(interp, listObj, Tcl_NewStringObj(
                    (const char *) Tcl_GetHashKey(table, hPtr), -1));
        }
    }
    Tcl_SetObjResult(interp, listObj);
}
