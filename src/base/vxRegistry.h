// The named objects of one kind that the interpreters of a thread share:
// global gradients, global styles and surfaces. Each kind keeps one
// registry per thread: its table by name, how many interpreters have the
// kind's command, and the counter behind the names it makes
// ("vx::gradient0", "vx::gradient1", ...). Canvases keep their own tables
// of gradients and styles and use the same name and lookup procedures.
#ifndef VX_REGISTRY_H
#define VX_REGISTRY_H

#include <stddef.h>
#include <tcl.h>

struct VexaRegistry {
    Tcl_HashTable *table = nullptr;  // made with the first interpreter
    int interps = 0;                 // interpreters with the command
    int counter = 0;                 // the number of the next name
};

// An interpreter gains the kind's command: the table exists from now on.
void VexaRegistryAttach(VexaRegistry &registry);
// An interpreter's command goes. True when it was the thread's last; the
// table itself stays until VexaRegistryDropTable.
bool VexaRegistryDetach(VexaRegistry &registry);
// Frees the table (which must be empty by now) and forgets it.
void VexaRegistryDropTable(VexaRegistry &registry);
// The table goes once no interpreter has the command and no object is
// left: for objects that go with their own commands, in no fixed order.
void VexaRegistryDropIfUnused(VexaRegistry &registry);

// The next name of a kind: baseName and the counter, which moves on.
// buf holds at least size bytes.
void VexaNextName(const char *baseName, int *counter, char *buf, size_t size);
// The record named by nameObj, or null with "<kind> "<name>" doesn't
// exist" in interp (when interp is not null).
void *VexaNamedFind(Tcl_Interp *interp, Tcl_HashTable *table,
                    const char *name, const char *kind);
// The names of a table, as a list in interp's result.
void VexaNamesResult(Tcl_Interp *interp, Tcl_HashTable *table);

#endif
