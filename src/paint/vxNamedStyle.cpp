// Named styles at process and canvas scope ("vx::style" and the canvas
// style subcommand), their users' registrations and notices, and a
// generic dispatcher for commands over named records of one option table.
#include <cstddef>
#include <cstdio>

#include "vxAlloc.h"
#include "vxHeadless.h"
#include "vxStyle.h"
#include "vxOption.h"
#include "vxGradient.h"
#include "vxClients.h"
#include "vxNamed.h"

extern "C" {
thread_local VexaRegistry gStyleRegistry;
}

static const char kStyleNameBase[] = "vx::style";

// A named style's options: its record is the PathStyle itself.
static const Tk_OptionSpec styleOptionSpecs[] = {
    VX_STYLE_FILL_OPTIONS(0, "", 0),
    VX_STYLE_MATRIX_OPTION(0),
    VX_STYLE_STROKE_OPTIONS(0, "black", 0, 0, TK_OPTION_NULL_OK),
    VX_OPTION_END
};

// Static because Tcl_GetIndexFromObj caches the table's address in the word it looked up. It also
// accepts unique abbreviations, so "cr" means create while "c" is ambiguous; a new entry can make
// a short form ambiguous.
static const char *styleCmds[] = {"cget", "configure", "create", "delete",
                                  "inuse", "names", nullptr};
// Values are positions in styleCmds, so both lists must change together and in the same order.
enum { STYLE_CGET, STYLE_CONFIGURE, STYLE_CREATE, STYLE_DELETE, STYLE_INUSE,
       STYLE_NAMES };

// A style hears of its -fill gradient; deletion leaves the -fill bit set
// with no fill. Either way the style itself stays: its users only hear
// that it changed, and redraw.
static void StyleGradientProc(ClientData clientData, int flags)
{
    // The style's own address was given as client data when the gradient was looked up, so a style
    // must drop its paints before its memory is released.
    PathStyle *style = (PathStyle *) clientData;
    if (flags == 0) {
        return;
    }
    if (flags & NOTICE_DELETED) {
        VexaFreePathColor(style->fill);
        style->fill = nullptr;
        // The option record holds a reference to this object. Dropping it and nulling the field
        // makes cget report an empty -fill, and keeps the next configure from looking up the
        // deleted gradient's name and failing.
        if (style->fillObj != nullptr) {
            Tcl_DecrRefCount(style->fillObj);
            style->fillObj = nullptr;
        }
    }
    VexaClientsNotify(style, NOTICE_CONFIGURED);
}

// The same for the -stroke gradient: deletion leaves no stroke.
static void StyleStrokeGradientProc(ClientData clientData, int flags)
{
    PathStyle *style = (PathStyle *) clientData;
    if (flags == 0) {
        return;
    }
    if (flags & NOTICE_DELETED) {
        // Colour and gradient are cleared together. VexaPaintPathKept falls back to a plain stroke
        // when strokeColor is set without a gradient, so a colour left behind would still draw a
        // line.
        VexaSetStrokePaint(style, nullptr, nullptr);
        if (style->strokeObj != nullptr) {
            Tcl_DecrRefCount(style->strokeObj);
            style->strokeObj = nullptr;
        }
    }
    VexaClientsNotify(style, NOTICE_CONFIGURED);
}

static int StyleObjCmd(ClientData, Tcl_Interp *interp, int objc,
                       Tcl_Obj *const objv[])
{
    return VexaStyleCommand(interp, VexaMainWindow(interp), 1, objc, objv,
                            kStyleNameBase, &gStyleRegistry.counter, gStyleHashPtr,
                            gGradientHashPtr);
}

extern "C" {

Tk_OptionTable VexaStyleOptionTable(Tcl_Interp *interp)
{
    return VexaOptionTable(interp, styleOptionSpecs);
}

// The vx::style command of an interpreter goes (with the interpreter, before
// Tk frees its option tables): so do the styles it made, and the thread's
// table with the last such interpreter.
static void StyleCmdDeleted(ClientData clientData)
{
    VexaReleaseOwned<PathStyle>(gStyleRegistry, (Tcl_Interp *) clientData,
                                NOTICE_DELETED,
                                [](PathStyle *style) { PathStyleFree(style, nullptr); });
}

int PathStyleInit(Tcl_Interp *interp)
{
    // One table per thread, shared by its interpreters: a style made in one
    // is seen by the others until its own interpreter goes.
    VexaRegistryAttach(gStyleRegistry);
    Tcl_CreateObjCommand(interp, "vx::style", StyleObjCmd, (ClientData) interp,
                         StyleCmdDeleted);
    return TCL_OK;
}

int VexaStyleCommand(Tcl_Interp *interp, Tk_Window tkwin, int nwords, int objc,
                     Tcl_Obj *const objv[], const char *baseName, int *counter,
                     Tcl_HashTable *styleTable, Tcl_HashTable *gradientTable)
{
    if (objc < nwords + 1) {
        Tcl_WrongNumArgs(interp, nwords, objv, "command ?arg arg...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[nwords], styleCmds, "command", 0,
                            &index) != TCL_OK) {
        return TCL_ERROR;
    }
    int n = objc - nwords - 1;            // words after the subcommand
    Tcl_Obj *const *args = objv + nwords + 1;
    switch (index) {
    case STYLE_CGET:
        if (n != 2) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "name option");
            return TCL_ERROR;
        }
        return PathStyleCget(interp, tkwin, n, args, styleTable);
    case STYLE_CONFIGURE:
        if (n < 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv,
                             "name ?option? ?value option value...?");
            return TCL_ERROR;
        }
        return PathStyleConfigure(interp, tkwin, n, args, styleTable, gradientTable);
    case STYLE_CREATE: {
        char name[64];
        VexaNextName(baseName, counter, name, sizeof(name));
        return PathStyleCreate(interp, tkwin, n, args, styleTable, gradientTable,
                               name);
    }
    case STYLE_DELETE:
        if (n != 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "name");
            return TCL_ERROR;
        }
        return PathStyleDelete(interp, args[0], styleTable, tkwin);
    case STYLE_INUSE:
        if (n != 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "name");
            return TCL_ERROR;
        }
        return PathStyleInUse(interp, args[0], styleTable);
    case STYLE_NAMES:
        if (n != 0) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, nullptr);
            return TCL_ERROR;
        }
        PathStyleNames(interp, styleTable);
        return TCL_OK;
    }
    return TCL_OK;
}

static int FindPathStyle(Tcl_Interp *interp, Tcl_Obj *nameObj, Tcl_HashTable *table,
                         PathStyle **stylePtr)
{
    *stylePtr = (PathStyle *) VexaNamedFind(interp, table, Tcl_GetString(nameObj),
                                            "style");
    return *stylePtr != nullptr ? TCL_OK : TCL_ERROR;
}

// The unnamed count is not checked here; the caller has already made sure that both the name and
// the option are present.
int PathStyleCget(Tcl_Interp *interp, Tk_Window tkwin, int, Tcl_Obj *const objv[],
                  Tcl_HashTable *table)
{
    PathStyle *style;
    if (FindPathStyle(interp, objv[0], table, &style) != TCL_OK) {
        return TCL_ERROR;
    }
    return VexaOptionValueResult(interp, (char *) style, style->optionTable,
        objv[1], tkwin);
}

// A failed change restores every option of the call and tells nobody, so
// what cget reports is always what is drawn.
int PathStyleConfigure(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                       Tcl_Obj *const objv[], Tcl_HashTable *styleTable,
                       Tcl_HashTable *gradientTable)
{
    PathStyle *style;
    if (FindPathStyle(interp, objv[0], styleTable, &style) != TCL_OK) {
        return TCL_ERROR;
    }
    // -fill and -stroke are resolved before anything of the style changes.
    return VexaNamedConfigure(interp, tkwin, style, objc, objv, [&](int mask) {
        PathColor *fill = nullptr;
        if (style->fillObj != nullptr) {
            fill = VexaGetPathColor(interp, tkwin, style->fillObj, gradientTable,
                                    StyleGradientProc, (ClientData) style);
            if (fill == nullptr) {
                return TCL_ERROR;
            }
        }
        XColor *strokeColor = style->strokeColor;
        GradientClient *strokeGradient = style->strokeGradient;
        if ((mask & PATH_STYLE_OPTION_STROKE)
            && VexaGetStrokePaint(interp, tkwin, style->strokeObj, gradientTable,
                                  StyleStrokeGradientProc, (ClientData) style,
                                  &strokeColor, &strokeGradient) != TCL_OK) {
            VexaFreePathColor(fill);
            return TCL_ERROR;
        }
        VexaFreePathColor(style->fill);
        style->fill = fill;
        if (mask & PATH_STYLE_OPTION_STROKE) {
            VexaSetStrokePaint(style, strokeColor, strokeGradient);
        }
        style->mask |= mask;
        Tcl_ResetResult(interp);
        return TCL_OK;
    });
}

// Builds the complete record before it enters the table, so a failure has no entry to remove and
// no user to tell. Each failing step undoes just what the earlier ones acquired.
int PathStyleCreate(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                    Tcl_Obj *const objv[], Tcl_HashTable *styleTable,
                    Tcl_HashTable *gradientTable, const char *name)
{
    PathStyle *style = (PathStyle *) vxAlloc(sizeof(PathStyle));
    // Has to precede the option calls: Tk fills only the fields its specs describe, while fill,
    // mask and the list of users are kept outside them.
    VexaInitStyle(style);
    style->optionTable = VexaStyleOptionTable(interp);
    // Only global styles have an owner, whose end also ends them. A canvas's style has null here
    // and goes with its canvas's table through PathStylesFree.
    style->owner = (styleTable == gStyleHashPtr) ? interp : nullptr;
    if (Tk_InitOptions(interp, (char *) style, style->optionTable, tkwin) != TCL_OK) {
        vxFree(style);
        return TCL_ERROR;
    }
    int mask = 0;
    if (Tk_SetOptions(interp, (char *) style, style->optionTable, objc, objv, tkwin,
                      nullptr, &mask) != TCL_OK) {
        Tk_FreeConfigOptions((char *) style, style->optionTable, tkwin);
        vxFree(style);
        return TCL_ERROR;
    }
    if (style->fillObj != nullptr) {
        // Registers the style's address with the gradient, if the fill names one. From here on
        // each failure must release the fill before the record, or the gradient would later notify
        // freed memory.
        style->fill = VexaGetPathColor(interp, tkwin, style->fillObj, gradientTable,
                                       StyleGradientProc, (ClientData) style);
        if (style->fill == nullptr) {
            Tk_FreeConfigOptions((char *) style, style->optionTable, tkwin);
            vxFree(style);
            return TCL_ERROR;
        }
    }
    if (VexaResolveStroke(interp, tkwin, style, gradientTable,
                          StyleStrokeGradientProc, (ClientData) style) != TCL_OK) {
        VexaFreePathColor(style->fill);
        Tk_FreeConfigOptions((char *) style, style->optionTable, tkwin);
        vxFree(style);
        return TCL_ERROR;
    }
    style->mask |= mask;
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(styleTable, name, &isNew);
    Tcl_SetHashValue(hPtr, style);
    // Points at the key stored inside the hash entry, since the caller's name is a local buffer.
    // It is valid only as long as the entry, so don't read it after Tcl_DeleteHashEntry.
    style->name = (const char *) Tcl_GetHashKey(styleTable, hPtr);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
    return TCL_OK;
}

int PathStyleDelete(Tcl_Interp *interp, Tcl_Obj *nameObj, Tcl_HashTable *table,
                    Tk_Window tkwin)
{
    PathStyle *style;
    if (FindPathStyle(interp, nameObj, table, &style) != TCL_OK) {
        return TCL_ERROR;
    }
    // Users are told while the style is still whole and in the table, so their procedures can read
    // it and let go of it. Removal and freeing must come after.
    VexaClientsNotify(style, NOTICE_DELETED);
    // Users without a change procedure cannot drop their registration;
    // detach them so nothing points at the freed style.
    VexaClientsOrphan(style);
    // Looked up again because FindPathStyle returns only the record. The style's name is dangling
    // from here on, and PathStyleFree doesn't use it.
    Tcl_DeleteHashEntry(Tcl_FindHashEntry(table, Tcl_GetString(nameObj)));
    PathStyleFree(style, tkwin);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int PathStyleInUse(Tcl_Interp *interp, Tcl_Obj *nameObj, Tcl_HashTable *table)
{
    PathStyle *style;
    if (FindPathStyle(interp, nameObj, table, &style) != TCL_OK) {
        return TCL_ERROR;
    }
    // True while at least one registration is left; items and other holders count alike.
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(style->clients != nullptr));
    return TCL_OK;
}

void PathStyleNames(Tcl_Interp *interp, Tcl_HashTable *table)
{
    VexaNamesResult(interp, table);
}

// Releases the record and what it holds, but touches neither the table entry nor the
// registrations: a caller must have removed the entry and detached the users first.
void PathStyleFree(PathStyle *style, Tk_Window tkwin)
{
    // Paints go before the options and the record, because their gradient registrations carry this
    // style's address as client data.
    VexaFreePathColor(style->fill);
    style->fill = nullptr;
    VexaSetStrokePaint(style, nullptr, nullptr);
    Tk_FreeConfigOptions((char *) style, style->optionTable, tkwin);
    vxFree(style);
}

// Empties the table without notices: users are detached but their change procedures aren't called.
// The table's own storage is left to the caller.
void PathStylesFree(Tk_Window tkwin, Tcl_HashTable *table)
{
    Tcl_HashSearch search;
    Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(table, &search);
    while (hPtr != nullptr) {
        PathStyle *style = (PathStyle *) Tcl_GetHashValue(hPtr);
        // Tcl allows deleting the entry a search has just returned, as the search already holds
        // its next position. The value has to be read before this line.
        Tcl_DeleteHashEntry(hPtr);
        VexaClientsOrphan(style);
        PathStyleFree(style, tkwin);
        hPtr = Tcl_NextHashEntry(&search);
    }
}

// Returns a registration rather than the style, so a later change or deletion can reach the user
// through changedProc. Give it back with VexaFreeStyle.
StyleClient *VexaGetStyle(Tcl_Interp *interp, const char *name, Tcl_HashTable *table,
                          VexaChangedProc *changedProc, ClientData clientData)
{
    // A canvas's own names win; others are looked up among the global
    // styles, so one style serves canvases and surfaces alike.
    Tcl_HashEntry *hPtr = table ? Tcl_FindHashEntry(table, name) : nullptr;
    // A null table finds nothing, not even a global style. The comparison with the global table
    // spares a second search of the same table.
    if (hPtr == nullptr && table != nullptr && table != gStyleHashPtr
        && gStyleHashPtr != nullptr) {
        hPtr = Tcl_FindHashEntry(gStyleHashPtr, name);
    }
    if (hPtr == nullptr) {
        // A null interpreter makes the lookup quiet: the caller sees only the null result.
        if (interp != nullptr) {
            Tcl_SetObjResult(interp,
                             Tcl_ObjPrintf("style \"%s\" doesn't exist", name));
        }
        return nullptr;
    }
    return VexaClientAttach<StyleClient>((PathStyle *) Tcl_GetHashValue(hPtr),
                                         changedProc, clientData);
}

void VexaFreeStyle(StyleClient *client)
{
    VexaClientDetach(client);
}

void VexaStyleChanged(PathStyle *style, int flags)
{
    // Zero flags mean that nothing changed, so the users aren't woken for a needless redraw.
    if (flags != 0) {
        VexaClientsNotify(style, flags);
    }
}

static const char *genericCmds[] = {"cget", "configure", "create", "delete",
                                    "names", nullptr};
// Positions in genericCmds; keep the order of both the same.
enum { GEN_CGET, GEN_CONFIGURE, GEN_CREATE, GEN_DELETE, GEN_NAMES };

static char *FindGenericRecord(Tcl_Interp *interp, Tcl_Obj *nameObj,
                               Tcl_HashTable *table, Tcl_HashEntry **hPtrPtr)
{
    const char *name = Tcl_GetString(nameObj);
    char *recordPtr = (char *) VexaNamedFind(interp, table, name, "object");
    if (recordPtr != nullptr && hPtrPtr != nullptr) {
        *hPtrPtr = Tcl_FindHashEntry(table, name);
    }
    return recordPtr;
}

int VexaGenericCmdDispatcher(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                             Tcl_Obj *const objv[], const char *baseName,
                             int *counter, Tcl_HashTable *table,
                             Tk_OptionTable optionTable,
                             VexaGenericCreateProc *createProc,
                             VexaGenericConfigNotifyProc *configNotifyProc,
                             VexaGenericFreeProc *freeProc)
{
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "command ?arg arg...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], genericCmds, "command", 0, &index)
        != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case GEN_CGET: {
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "name option");
            return TCL_ERROR;
        }
        char *recordPtr = FindGenericRecord(interp, objv[2], table, nullptr);
        if (recordPtr == nullptr) {
            return TCL_ERROR;
        }
        return VexaOptionValueResult(interp, recordPtr, optionTable, objv[3],
            tkwin);
    }
    case GEN_CONFIGURE: {
        if (objc < 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "name ?option? ?value option value...?");
            return TCL_ERROR;
        }
        char *recordPtr = FindGenericRecord(interp, objv[2], table, nullptr);
        if (recordPtr == nullptr) {
            return TCL_ERROR;
        }
        if (objc <= 4) {
            return VexaOptionInfoResult(interp, recordPtr, optionTable,
                (objc == 4) ? objv[3] : nullptr, tkwin);
        }
        int mask = 0;
        if (Tk_SetOptions(interp, recordPtr, optionTable, objc - 3, objv + 3, tkwin,
                          nullptr, &mask) != TCL_OK) {
            return TCL_ERROR;
        }
        if (configNotifyProc != nullptr) {
            configNotifyProc(recordPtr, mask, objc - 3, objv + 3);
        }
        return TCL_OK;
    }
    case GEN_CREATE: {
        char name[256];
        VexaNextName(baseName, counter, name, sizeof(name));
        char *recordPtr = createProc(interp, name, objc - 2, objv + 2);
        if (recordPtr == nullptr) {
            return TCL_ERROR;
        }
        int mask = 0;
        if (Tk_InitOptions(interp, recordPtr, optionTable, tkwin) != TCL_OK
            || Tk_SetOptions(interp, recordPtr, optionTable, objc - 2, objv + 2,
                             tkwin, nullptr, &mask) != TCL_OK) {
            Tk_FreeConfigOptions(recordPtr, optionTable, tkwin);
            freeProc(interp, recordPtr);
            return TCL_ERROR;
        }
        if (configNotifyProc != nullptr) {
            configNotifyProc(recordPtr, mask, objc - 2, objv + 2);
        }
        int isNew;
        Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(table, name, &isNew);
        Tcl_SetHashValue(hPtr, recordPtr);
        Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
        return TCL_OK;
    }
    case GEN_DELETE: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "name");
            return TCL_ERROR;
        }
        Tcl_HashEntry *hPtr;
        char *recordPtr = FindGenericRecord(interp, objv[2], table, &hPtr);
        if (recordPtr == nullptr) {
            return TCL_ERROR;
        }
        Tcl_DeleteHashEntry(hPtr);
        Tk_FreeConfigOptions(recordPtr, optionTable, tkwin);
        freeProc(interp, recordPtr);
        return TCL_OK;
    }
    case GEN_NAMES:
        VexaNamesResult(interp, table);
        return TCL_OK;
    }
    return TCL_OK;
}

} // extern "C"
