// Colours kept allocated for a window. Tk releases an X colour with its
// last user, and allocating it again costs a round trip to the server:
// several times the cost of drawing a small shape or making a small item.
// Each window that asks keeps its most recent colours (black, the default
// outline and stroke, always among them) until it is destroyed, while the
// display is still open.
#include "vxStyle.h"
#include "vxAlloc.h"
#include "vxColor.h"

namespace {

const int kMaxPinnedColors = 32;

struct ColorPins {
    Tk_Window tkwin;
    int count;
    int next;                   // the slot replaced next when full
    XColor *colors[kMaxPinnedColors];
};

// Window to pins, for the windows of this thread. The table goes with its
// last entry: a thread that ends has destroyed its windows, and must not
// leave the table behind.
thread_local Tcl_HashTable *pinsTable = nullptr;

Tcl_HashTable *PinsTable()
{
    if (pinsTable == nullptr) {
        pinsTable = (Tcl_HashTable *) vxAlloc(sizeof(Tcl_HashTable));
        Tcl_InitHashTable(pinsTable, TCL_ONE_WORD_KEYS);
    }
    return pinsTable;
}

void PinsWindowProc(ClientData clientData, XEvent *eventPtr)
{
    if (eventPtr->type != DestroyNotify) {
        return;
    }
    ColorPins *pins = (ColorPins *) clientData;
    Tcl_HashEntry *entry = Tcl_FindHashEntry(PinsTable(), (char *) pins->tkwin);
    if (entry != nullptr) {
        Tcl_DeleteHashEntry(entry);
    }
    if (pinsTable->numEntries == 0) {
        Tcl_DeleteHashTable(pinsTable);
        vxFree(pinsTable);
        pinsTable = nullptr;
    }
    Tk_DeleteEventHandler(pins->tkwin, StructureNotifyMask, PinsWindowProc,
                          clientData);
    for (int i = 0; i < pins->count; i++) {
        Tk_FreeColor(pins->colors[i]);
    }
    vxFree(pins);
}

ColorPins *GetPins(Tcl_Interp *interp, Tk_Window tkwin)
{
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(PinsTable(), (char *) tkwin, &isNew);
    if (!isNew) {
        return (ColorPins *) Tcl_GetHashValue(entry);
    }
    ColorPins *pins = (ColorPins *) vxAllocZero(sizeof(ColorPins));
    pins->tkwin = tkwin;
    Tcl_SetHashValue(entry, pins);
    Tk_CreateEventHandler(tkwin, StructureNotifyMask, PinsWindowProc,
                          (ClientData) pins);
    XColor *black = Tk_GetColor(interp, tkwin, "black");
    if (black != nullptr) {
        pins->colors[pins->count++] = black;
    } else {
        Tcl_ResetResult(interp);
    }
    return pins;
}

} // namespace

extern "C" {

void VexaPinColor(Tcl_Interp *interp, Tk_Window tkwin, XColor *color)
{
    // Without a window (no Tk) colours cost no round trip to keep.
    if (tkwin == nullptr) {
        return;
    }
    ColorPins *pins = GetPins(interp, tkwin);
    if (color == nullptr) {
        return;
    }
    for (int i = 0; i < pins->count; i++) {
        if (pins->colors[i] == color) {
            return;
        }
    }
    XColor *ref = Tk_GetColor(interp, tkwin, VexaNameOfColor(color));
    if (ref == nullptr) {
        Tcl_ResetResult(interp);
        return;
    }
    if (pins->count < kMaxPinnedColors) {
        pins->colors[pins->count++] = ref;
        return;
    }
    // Full: replace round-robin, keeping slot 0 (black).
    if (pins->next < 1 || pins->next >= kMaxPinnedColors) {
        pins->next = 1;
    }
    Tk_FreeColor(pins->colors[pins->next]);
    pins->colors[pins->next++] = ref;
}

} // extern "C"
