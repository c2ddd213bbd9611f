// The users registered with a named style or gradient, kept the same way
// for both: a doubly linked list headed by the object's `clients`, so that a
// user leaves in constant time however many items share one object.
#ifndef VX_CLIENTS_H
#define VX_CLIENTS_H

#include "vxAlloc.h"
#include "vxRegistry.h"

// Registers a user; the newest user is told first. The kind of procedure
// and its data are the client record's own (a layer above defines them).
template <class Client, class Master>
Client *VexaClientAttach(Master *master,
                         decltype(Client::changedProc) changedProc,
                         decltype(Client::clientData) clientData)
{
    Client *client = (Client *) vxAlloc(sizeof(Client));
    client->master = master;
    client->changedProc = changedProc;
    client->clientData = clientData;
    client->prev = nullptr;
    client->next = master->clients;
    if (master->clients != nullptr) {
        master->clients->prev = client;
    }
    master->clients = client;
    return client;
}

// Drops one registration; a detached one (master gone) is only freed.
template <class Client>
void VexaClientDetach(Client *client)
{
    if (client == nullptr) {
        return;
    }
    if (client->master != nullptr) {
        if (client->prev != nullptr) {
            client->prev->next = client->next;
        } else {
            client->master->clients = client->next;
        }
        if (client->next != nullptr) {
            client->next->prev = client->prev;
        }
    }
    vxFree(client);
}

// Calls every user; a user may drop its own registration during the call.
template <class Master>
void VexaClientsNotify(Master *master, int flags)
{
    auto *client = master->clients;
    while (client != nullptr) {
        auto *next = client->next;
        if (client->changedProc != nullptr) {
            client->changedProc(client->clientData, flags);
        }
        client = next;
    }
}

// Before the object is freed: users that are still registered (those
// without a change procedure) keep a detached registration pointing nowhere.
template <class Master>
void VexaClientsOrphan(Master *master)
{
    while (master->clients != nullptr) {
        auto *client = master->clients;
        master->clients = client->next;
        client->master = nullptr;
        client->next = nullptr;
        client->prev = nullptr;
    }
}

// The global objects of a thread (gradients, styles) are shared by its
// interpreters. When one interpreter's command goes, the objects it made
// go, their users told with deletedFlag; with the thread's last such
// interpreter, every object and the table go too.
template <class Master, class FreeProc>
void VexaReleaseOwned(VexaRegistry &registry, Tcl_Interp *owner,
                      int deletedFlag, FreeProc freeMaster)
{
    bool last = VexaRegistryDetach(registry);
    Tcl_HashTable *table = registry.table;
    if (table == nullptr) {
        return;
    }
    Tcl_HashSearch search;
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(table, &search);
         hPtr != nullptr; hPtr = Tcl_NextHashEntry(&search)) {
        Master *master = (Master *) Tcl_GetHashValue(hPtr);
        if (last || master->owner == owner) {
            VexaClientsNotify(master, deletedFlag);
            VexaClientsOrphan(master);
            Tcl_DeleteHashEntry(hPtr);
            freeMaster(master);
        }
    }
    if (last) {
        VexaRegistryDropTable(registry);
    }
}

#endif
