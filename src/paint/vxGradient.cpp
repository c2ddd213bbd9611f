// Named gradients at process and canvas scope ("::vx::gradient" and the
// canvas gradient subcommand): records, stops and transitions, users'
// registrations and notices, and the entry painting goes through.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "vxAlloc.h"
#include "vxHeadless.h"
#include "vxGradient.h"
#include "vxColor.h"
#include "vxOption.h"
#include "vxClients.h"
#include "vxDraw.h"
#include "vxNamed.h"

extern "C" {
// Each thread has its own registry, so a gradient made in one thread is not found by name from
// another, and no locking is needed around the table.
thread_local VexaRegistry gGradientRegistry;
}

// The stem of generated names for the global command. Callers of VexaGradientCommand pass their
// own stem and counter.
static const char kGradientNameBase[] = "vx::gradient";


// Tk stores the position of the matching word, so pad is 0, repeat 1 and reflect 2 in fill.method.
// The order is therefore part of the meaning and must not change without the code that reads those
// numbers. The null ends the table.
static const char *methodST[] = {"pad", "repeat", "reflect", nullptr};
// Stored by position as well: bbox is 0, userspace 1.
static const char *unitsST[] = {"bbox", "userspace", nullptr};

static int StopsSet(ClientData, Tcl_Interp *, Tk_Window, Tcl_Obj **, char *, int,
                    char *, int);
static void StopsFree(ClientData, Tk_Window, char *);
static int LinTransitionSet(ClientData, Tcl_Interp *, Tk_Window, Tcl_Obj **, char *,
                            int, char *, int);
static int RadTransitionSet(ClientData, Tcl_Interp *, Tk_Window, Tcl_Obj **, char *,
                            int, char *, int);

// There is no get procedure: the option also keeps its Tcl object, from which Tk answers a query.
// Stops need a free procedure of their own because the array owns further blocks and colours.
static Tk_ObjCustomOption stopsCO = {"stops", StopsSet, nullptr, VexaPointerOptionRestore,
                                     StopsFree, (ClientData) 0};
// A transition is one flat block, so the shared pointer procedures are enough to restore and free
// it.
static Tk_ObjCustomOption linTransitionCO = {
    "lineartransition", LinTransitionSet, nullptr, VexaPointerOptionRestore,
    VexaPointerOptionFree, (ClientData) 0};
static Tk_ObjCustomOption radTransitionCO = {
    "radialtransition", RadTransitionSet, nullptr, VexaPointerOptionRestore,
    VexaPointerOptionFree, (ClientData) 0};

// The fill is embedded in the master, so the two offsets add up to the field's place in the whole
// record. Options thus write straight into the structure that painting passes on.
#define FILL_OFFSET(field) (offsetof(PathGradientMaster, fill) + offsetof(GradientFill, field))

// Both kinds share every option but their transition.
#define GRADIENT_COMMON_OPTIONS \
    {TK_OPTION_STRING_TABLE, "-method", nullptr, nullptr, "pad", -1, \
     FILL_OFFSET(method), 0, (ClientData) methodST, 0}, \
    {TK_OPTION_STRING_TABLE, "-units", nullptr, nullptr, "bbox", -1, \
     FILL_OFFSET(units), 0, (ClientData) unitsST, 0}, \
    {TK_OPTION_CUSTOM, "-stops", nullptr, nullptr, nullptr, \
     offsetof(PathGradientMaster, stopsObj), FILL_OFFSET(stops), TK_OPTION_NULL_OK, \
     (ClientData) &stopsCO, 0}
// The object offset is -1: no Tcl object is kept for the matrix, just the parsed form. The end
// entry is here too, so this macro has to come last in a table.
#define GRADIENT_MATRIX_AND_END \
    {TK_OPTION_CUSTOM, "-matrix", nullptr, nullptr, nullptr, -1, \
     offsetof(PathGradientMaster, matrix), TK_OPTION_NULL_OK, &vexaMatrixCO, \
     0}, \
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}

// The transition has no default value, so Tk_InitOptions leaves that slot alone.
// PathGradientCreate relies on this, putting a default transition there first.
static Tk_OptionSpec linGradientStyleOptionSpecs[] = {
    GRADIENT_COMMON_OPTIONS,
    {TK_OPTION_CUSTOM, "-lineartransition", nullptr, nullptr, nullptr,
     offsetof(PathGradientMaster, transitionObj), FILL_OFFSET(transition),
     TK_OPTION_NULL_OK, (ClientData) &linTransitionCO, 0},
    GRADIENT_MATRIX_AND_END};

// The same slot as in the linear table, but it points to a RadialTransition here and to a PathRect
// there. The master's type is what tells them apart, so a record must keep the table it was
// created with.
static Tk_OptionSpec radGradientStyleOptionSpecs[] = {
    GRADIENT_COMMON_OPTIONS,
    {TK_OPTION_CUSTOM, "-radialtransition", nullptr, nullptr, nullptr,
     offsetof(PathGradientMaster, transitionObj), FILL_OFFSET(transition),
     TK_OPTION_NULL_OK, (ClientData) &radTransitionCO, 0},
    GRADIENT_MATRIX_AND_END};

// In the same order as the enum below, since the lookup returns a position that the switch
// compares with it. Add a subcommand to both at the same place.
static const char *gradientCmds[] = {"cget", "configure", "create", "delete",
                                     "inuse", "names", "type", nullptr};
enum { GRAD_CGET, GRAD_CONFIGURE, GRAD_CREATE, GRAD_DELETE, GRAD_INUSE,
       GRAD_NAMES, GRAD_TYPE };

static void FreeStopArray(GradientStopArray *stops)
{
    // Accepts a null array, and null entries within one, because StopsSet calls it on arrays that
    // were only partly filled. Contents go before their containers.
    if (stops == nullptr) {
        return;
    }
    for (int i = 0; i < stops->count; i++) {
        GradientStop *stop = stops->stops[i];
        if (stop != nullptr) {
            if (stop->color != nullptr) {
                VexaFreeColor(stop->color);
            }
            vxFree(stop);
        }
    }
    if (stops->stops != nullptr) {
        vxFree(stops->stops);
    }
    vxFree(stops);
}

static int StopsSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **value,
                    char *recordPtr, int internalOffset, char *oldInternalPtr,
                    int flags)
{
    // A negative offset means the option has no parsed form to store, so the value is accepted
    // without being looked at.
    if (internalOffset < 0) {
        return TCL_OK;
    }
    GradientStopArray **slot = (GradientStopArray **) (recordPtr + internalOffset);
    GradientStopArray *newPtr = nullptr;
    // An empty value, where allowed, leaves newPtr null: the gradient then has no stops and
    // painting it draws nothing.
    if (!((flags & TK_OPTION_NULL_OK) && ObjectIsEmpty(*value))) {
        int objc;
        Tcl_Obj **objv;
        if (Tcl_ListObjGetElements(interp, *value, &objc, &objv) != TCL_OK) {
            return TCL_ERROR;
        }
        newPtr = (GradientStopArray *) vxAlloc(sizeof(GradientStopArray));
        newPtr->count = objc;
        // One entry more than needed, so the request is not for zero bytes even with an empty
        // list.
        newPtr->stops = (GradientStop **) vxAlloc(sizeof(GradientStop *) * (objc + 1));
        // Every entry must be null before parsing starts. If the second of three stops is bad, the
        // error path then frees the first and skips the other two instead of reading garbage.
        for (int i = 0; i < objc; i++) {
            newPtr->stops[i] = nullptr;
        }
        Tk_Window mainWin = VexaMainWindow(interp);
        // Starting at 0.0 lets the first stop have any offset in range.
        double prev = 0.0;
        for (int i = 0; i < objc; i++) {
            int n;
            Tcl_Obj **elems;
            // Opacity is 1.0 unless the stop has a third element. Being declared inside the loop,
            // it does not carry over from the stop before.
            double offset, opacity = 1.0;
            if (Tcl_ListObjGetElements(interp, objv[i], &n, &elems) != TCL_OK) {
                goto error;
            }
            if (n != 2 && n != 3) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj(
                    "stop list not {offset color ?opacity?}", -1));
                goto error;
            }
            if (Tcl_GetDoubleFromObj(interp, elems[0], &offset) != TCL_OK) {
                goto error;
            }
            if (offset < 0.0 || offset > 1.0) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj(
                    "stop offsets must be in the range 0.0 to 1.0", -1));
                goto error;
            }
            // Equal offsets are allowed: 0, 0.5, 0.5, 1 passes and gives a sharp change of colour
            // at 0.5, while 0.5 followed by 0.4 is refused. VexaShadeEvaluate relies on this order
            // when it searches.
            if (offset < prev) {
                Tcl_SetObjResult(interp,
                                 Tcl_NewStringObj("stop offsets must be ordered", -1));
                goto error;
            }
            XColor *color = VexaAllocColorFromObj(interp, mainWin, elems[1]);
            if (color == nullptr) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf("color \"%s\" doesn't exist",
                                                       Tcl_GetString(elems[1])));
                goto error;
            }
            if (n == 3 && Tcl_GetDoubleFromObj(interp, elems[2], &opacity) != TCL_OK) {
                // The colour does not belong to any stop yet, so FreeStopArray would miss it; it
                // has to be released here before the jump.
                VexaFreeColor(color);
                goto error;
            }
            GradientStop *stop = (GradientStop *) vxAlloc(sizeof(GradientStop));
            stop->offset = offset;
            stop->color = color;
            stop->opacity = opacity;
            newPtr->stops[i] = stop;
            prev = offset;
        }
    }
    *((GradientStopArray **) oldInternalPtr) = *slot;
    *slot = newPtr;
    return TCL_OK;
error:
    // On failure the record still holds its previous stops, since the slot is written only after
    // the whole list has been parsed. Only the new array is undone.
    FreeStopArray(newPtr);
    return TCL_ERROR;
}

static void StopsFree(ClientData, Tk_Window, char *internalPtr)
{
    // Tk passes the address of the slot, not the array itself. This lets the slot be cleared after
    // freeing, so a second call finds nothing to do.
    GradientStopArray **slot = (GradientStopArray **) internalPtr;
    if (*slot != nullptr) {
        FreeStopArray(*slot);
        *slot = nullptr;
    }
}

static int LinTransitionSet(ClientData, Tcl_Interp *interp, Tk_Window,
                            Tcl_Obj **value, char *recordPtr, int internalOffset,
                            char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    // On success the previous pointer goes to oldInternalPtr and the new one into the slot. Tk
    // then either restores the old one, if a later option fails, or has it freed.
    PathRect **slot = (PathRect **) (recordPtr + internalOffset);
    PathRect *newPtr = nullptr;
    if (!((flags & TK_OPTION_NULL_OK) && ObjectIsEmpty(*value))) {
        int objc;
        Tcl_Obj **objv;
        double z[4];
        if (Tcl_ListObjGetElements(interp, *value, &objc, &objv) != TCL_OK) {
            return TCL_ERROR;
        }
        if (objc != 4) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "-lineartransition must have four elements", -1));
            return TCL_ERROR;
        }
        // All four numbers are read into a local array before anything is allocated, so the error
        // returns have nothing to release.
        for (int i = 0; i < 4; i++) {
            if (Tcl_GetDoubleFromObj(interp, objv[i], &z[i]) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        // The rectangle is used as a vector from (x1, y1) to (x2, y2), not as a box. The numbers
        // stay in the order given, so 1 0 0 0 runs from right to left.
        newPtr = (PathRect *) vxAlloc(sizeof(PathRect));
        newPtr->x1 = z[0];
        newPtr->y1 = z[1];
        newPtr->x2 = z[2];
        newPtr->y2 = z[3];
    }
    *((PathRect **) oldInternalPtr) = *slot;
    *slot = newPtr;
    return TCL_OK;
}

// A missing focal point is the centre, as SVG has it.
static int RadTransitionSet(ClientData, Tcl_Interp *interp, Tk_Window,
                            Tcl_Obj **value, char *recordPtr, int internalOffset,
                            char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    RadialTransition **slot = (RadialTransition **) (recordPtr + internalOffset);
    RadialTransition *newPtr = nullptr;
    if (!((flags & TK_OPTION_NULL_OK) && ObjectIsEmpty(*value))) {
        int objc;
        Tcl_Obj **objv;
        // The starting values are a circle centred at 0.5 0.5 with radius 0.5, the same as a new
        // radial gradient has. Elements from the list overwrite them from the left.
        double z[5] = {0.5, 0.5, 0.5, 0.5, 0.5};
        if (Tcl_ListObjGetElements(interp, *value, &objc, &objv) != TCL_OK) {
            return TCL_ERROR;
        }
        // Lists of 2, 3 or 5 numbers pass. One number is half a centre and four are half a focal
        // point, so neither can be understood. The upper limit also keeps the loop below within z.
        if (objc == 1 || objc == 4 || objc > 5) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "-radialtransition must be a list {cx cy ?r? ?fx fy?}", -1));
            return TCL_ERROR;
        }
        for (int i = 0; i < objc; i++) {
            if (Tcl_GetDoubleFromObj(interp, objv[i], &z[i]) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        // Without both focal values the focus follows the centre that was given, not the 0.5
        // default. The list 0.3 0.4 gives radius 0.5 and focus 0.3 0.4; adding 0.6 changes the
        // radius alone.
        if (objc < 5) {
            z[3] = z[0];
            z[4] = z[1];
        }
        newPtr = (RadialTransition *) vxAlloc(sizeof(RadialTransition));
        newPtr->centerX = z[0];
        newPtr->centerY = z[1];
        newPtr->radius = z[2];
        newPtr->focalX = z[3];
        newPtr->focalY = z[4];
    }
    *((RadialTransition **) oldInternalPtr) = *slot;
    *slot = newPtr;
    return TCL_OK;
}

static int PathGradientCget(Tcl_Interp *interp, Tk_Window tkwin, int,
                            Tcl_Obj *const objv[], Tcl_HashTable *table)
{
    PathGradientMaster *master;
    // The words before the gradient's name have been stripped by VexaGradientCommand, so objv[0]
    // is the name and objv[1] the option.
    if (FindGradientMaster(interp, objv[0], table, &master) != TCL_OK) {
        return TCL_ERROR;
    }
    return VexaOptionValueResult(interp, (char *) master, master->optionTable,
        objv[1], tkwin);
}

// A failed change restores every option of the call and sends no notice.
static int PathGradientConfigure(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                                 Tcl_Obj *const objv[], Tcl_HashTable *table)
{
    PathGradientMaster *master;
    if (FindGradientMaster(interp, objv[0], table, &master) != TCL_OK) {
        return TCL_ERROR;
    }
    // A gradient's options name nothing further.
    return VexaNamedConfigure(interp, tkwin, master, objc, objv,
                              [](int) { return TCL_OK; });
}

static int PathGradientCreate(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                              Tcl_Obj *const objv[], Tcl_HashTable *table,
                              const char *name)
{
    const char *typeWord = Tcl_GetString(objv[0]);
    int type;
    // The type word must match in full, unlike subcommands, which may be shortened.
    if (std::strcmp(typeWord, "linear") == 0) {
        type = GRADIENT_TYPE_LINEAR;
    } else if (std::strcmp(typeWord, "radial") == 0) {
        type = GRADIENT_TYPE_RADIAL;
    } else {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
            "unrecognized type \"%s\", must be \"linear\" or \"radial\"", typeWord));
        return TCL_ERROR;
    }
    // The record is built and configured completely before its name enters the table, so a failed
    // create leaves nothing that could be found by name.
    PathGradientMaster *master =
        (PathGradientMaster *) vxAlloc(sizeof(PathGradientMaster));
    // Option slots must start out null, because setting an option treats what is there as the old
    // value to be freed. It also gives a new gradient an empty client list, which inuse reports as
    // false.
    std::memset(master, 0, sizeof(PathGradientMaster));
    master->type = type;
    master->optionTable = VexaOptionTable(interp, (type == GRADIENT_TYPE_LINEAR)
                                                  ? linGradientStyleOptionSpecs
                                                  : radGradientStyleOptionSpecs);
    // Gradients in the thread's global table remember the interpreter that made them, so that they
    // go when its command does. Those in another table have no owner and are freed with the table,
    // by VexaGradientTableFree.
    master->owner = (table == gGradientHashPtr) ? interp : nullptr;
    if (type == GRADIENT_TYPE_LINEAR) {
        // The default runs from (0, 0) to (1, 0), which in the default bbox units is from the left
        // edge of the box to the right.
        PathRect *r = (PathRect *) vxAlloc(sizeof(PathRect));
        r->x1 = 0.0;
        r->y1 = 0.0;
        r->x2 = 1.0;
        r->y2 = 0.0;
        master->fill.transition = r;
    } else {
        RadialTransition *r = (RadialTransition *) vxAlloc(sizeof(RadialTransition));
        // A centred circle with its focus in the centre, matching the defaults in
        // RadTransitionSet.
        r->centerX = r->centerY = r->radius = r->focalX = r->focalY = 0.5;
        master->fill.transition = r;
    }
    // Must come after the default transition is in place. On failure that block is released by
    // hand, as it did not come from an option value.
    if (Tk_InitOptions(interp, (char *) master, master->optionTable, tkwin)
        != TCL_OK) {
        vxFree(master->fill.transition);
        vxFree(master);
        return TCL_ERROR;
    }
    int mask = 0;
    // The type word is skipped, leaving option and value pairs. No saved-options record is passed,
    // as there is no earlier state worth going back to: on failure the entire record is thrown
    // away.
    if (Tk_SetOptions(interp, (char *) master, master->optionTable, objc - 1,
                      objv + 1, tkwin, nullptr, &mask) != TCL_OK) {
        // The default transition is not the option's until a value is set;
        // free whichever record the slot holds.
        Tk_FreeConfigOptions((char *) master, master->optionTable, tkwin);
        if (master->fill.transition != nullptr) {
            vxFree(master->fill.transition);
        }
        vxFree(master);
        return TCL_ERROR;
    }
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(table, name, &isNew);
    Tcl_SetHashValue(hPtr, master);
    // The name points at the key inside the hash entry rather than at a copy. It is valid for as
    // long as the entry is, so nothing may read it once the entry has been deleted.
    master->name = (const char *) Tcl_GetHashKey(table, hPtr);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
    return TCL_OK;
}

static int PathGradientDelete(Tcl_Interp *interp, Tcl_Obj *nameObj,
                              Tcl_HashTable *table)
{
    PathGradientMaster *master;
    if (FindGradientMaster(interp, nameObj, table, &master) != TCL_OK) {
        return TCL_ERROR;
    }
    // Users are told first, while the record is whole and still has its name, so that they can let
    // go of it. Only then does the entry go, and the memory last.
    VexaClientsNotify(master, NOTICE_DELETED);
    Tcl_DeleteHashEntry(Tcl_FindHashEntry(table, Tcl_GetString(nameObj)));
    PathGradientMasterFree(master);
    // The change procedures may have left something in the interpreter's result; a successful
    // delete returns an empty one.
    Tcl_ResetResult(interp);
    return TCL_OK;
}

extern "C" {

int FindGradientMaster(Tcl_Interp *interp, Tcl_Obj *nameObj, Tcl_HashTable *table,
                       PathGradientMaster **masterPtr)
{
    *masterPtr = (PathGradientMaster *) VexaNamedFind(
            interp, table, Tcl_GetString(nameObj), "gradient");
    // Only the table given is searched, without the fallback to global gradients that
    // VexaGetGradient has. A canvas can therefore paint with a global gradient but cannot
    // configure or delete it through its own subcommand.
    return *masterPtr != nullptr ? TCL_OK : TCL_ERROR;
}

// Registrations still present (users without a change procedure) are
// detached, so no user keeps a pointer into the freed record.
void PathGradientMasterFree(PathGradientMaster *master)
{
    // Must be first, since the list of registrations hangs off the record about to be freed.
    VexaClientsOrphan(master);
    // No window is at hand here, and StopsFree does not look at the one it is passed.
    Tk_FreeConfigOptions((char *) master, master->optionTable, nullptr);
    // The default transition, never replaced by an option value, is ours.
    if (master->fill.transition != nullptr) {
        vxFree(master->fill.transition);
    }
    vxFree(master);
}

// The ::vx::gradient command of an interpreter goes (with the interpreter,
// before Tk frees its option tables): so do the gradients it made, and the
// thread's table with the last such interpreter.
static void GradientCmdDeleted(ClientData clientData)
{
    // The client data is the interpreter given when the command was created. It is matched against
    // the owner set in PathGradientCreate, so gradients made by other interpreters in the same
    // thread stay.
    VexaReleaseOwned<PathGradientMaster>(gGradientRegistry, (Tcl_Interp *) clientData,
                                         NOTICE_DELETED, PathGradientMasterFree);
}

int PathGradientInit(Tcl_Interp *interp)
{
    // Comes before the command is created, so that the registry is ready for the first call. It is
    // the counterpart of the release in GradientCmdDeleted, so each interpreter attaches once.
    VexaRegistryAttach(gGradientRegistry);
    Tcl_CreateObjCommand(interp, "::vx::gradient", GradientObjCmd,
                         (ClientData) interp, GradientCmdDeleted);
    return TCL_OK;
}

int GradientObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    // Here one word comes before the subcommand, which is what the 1 stands for. The table passed
    // is the global one, and that in turn makes PathGradientCreate record an owner.
    return VexaGradientCommand(interp, VexaMainWindow(interp), 1, objc, objv,
                               kGradientNameBase, &gGradientRegistry.counter,
                               gGradientHashPtr);
}

int VexaGradientCommand(Tcl_Interp *interp, Tk_Window tkwin, int nwords, int objc,
                        Tcl_Obj *const objv[], const char *baseName, int *counter,
                        Tcl_HashTable *table)
{
    // nwords is how many words precede the subcommand, so that one function serves both a plain
    // command and a subcommand of a widget. Usage messages repeat that many words.
    if (objc < nwords + 1) {
        Tcl_WrongNumArgs(interp, nwords, objv, "command ?arg arg...?");
        return TCL_ERROR;
    }
    int index;
    // Unique abbreviations are accepted, so "del" means delete, while "c" fits several and is an
    // error that lists the choices.
    if (Tcl_GetIndexFromObj(interp, objv[nwords], gradientCmds, "command", 0,
                            &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Counts the words after the subcommand. For "::vx::gradient create linear -method pad", objc
    // is 5 and nwords 1, so n is 3 and args[0] is "linear".
    int n = objc - nwords - 1;
    Tcl_Obj *const *args = objv + nwords + 1;
    switch (index) {
    case GRAD_CGET:
        if (n != 2) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "name option");
            return TCL_ERROR;
        }
        return PathGradientCget(interp, tkwin, n, args, table);
    case GRAD_CONFIGURE:
        if (n < 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv,
                             "name ?option? ?value option value...?");
            return TCL_ERROR;
        }
        return PathGradientConfigure(interp, tkwin, n, args, table);
    case GRAD_CREATE: {
        if (n < 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "type ?option value...?");
            return TCL_ERROR;
        }
        char name[64];
        // The name is built in a local buffer. That is enough, because the hash table copies the
        // key and the master points to that copy.
        VexaNextName(baseName, counter, name, sizeof(name));
        return PathGradientCreate(interp, tkwin, n, args, table, name);
    }
    case GRAD_DELETE:
        if (n != 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "name");
            return TCL_ERROR;
        }
        return PathGradientDelete(interp, args[0], table);
    case GRAD_INUSE: {
        if (n != 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "name");
            return TCL_ERROR;
        }
        PathGradientMaster *master;
        if (FindGradientMaster(interp, args[0], table, &master) != TCL_OK) {
            return TCL_ERROR;
        }
        // True while at least one registration made through VexaGetGradient is still attached to
        // the record.
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(master->clients != nullptr));
        return TCL_OK;
    }
    case GRAD_NAMES: {
        if (n != 0) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, nullptr);
            return TCL_ERROR;
        }
        VexaNamesResult(interp, table);
        return TCL_OK;
    }
    case GRAD_TYPE: {
        if (n != 1) {
            Tcl_WrongNumArgs(interp, nwords + 1, objv, "name");
            return TCL_ERROR;
        }
        PathGradientMaster *master;
        if (FindGradientMaster(interp, args[0], table, &master) != TCL_OK) {
            return TCL_ERROR;
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
            master->type == GRADIENT_TYPE_LINEAR ? "linear" : "radial", -1));
        return TCL_OK;
    }
    }
    return TCL_OK;
}

void VexaGradientTableFree(Tcl_HashTable *table)
{
    Tcl_HashSearch search;
    Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(table, &search);
    while (hPtr != nullptr) {
        PathGradientMaster *master = (PathGradientMaster *) Tcl_GetHashValue(hPtr);
        // Tcl permits deleting the entry a search has just returned before asking for the next
        // one; other entries must not be deleted during the search.
        Tcl_DeleteHashEntry(hPtr);
        // No deletion notice is sent on this path: users still registered are simply detached. The
        // table itself is left empty for its owner to dispose of.
        PathGradientMasterFree(master);
        hPtr = Tcl_NextHashEntry(&search);
    }
}

GradientClient *VexaGetGradient(Tcl_Interp *interp, const char *name,
                                Tcl_HashTable *table, VexaChangedProc *changedProc,
                                ClientData clientData)
{
    // A canvas's own names win; others are looked up among the global
    // gradients, so one gradient serves canvases and surfaces alike.
    Tcl_HashEntry *hPtr = table ? Tcl_FindHashEntry(table, name) : nullptr;
    // The second lookup is for names missing from a canvas's table. It is skipped when the table
    // given is the global one, which was just searched. Without a table nothing is looked up and
    // the call fails.
    if (hPtr == nullptr && table != nullptr && table != gGradientHashPtr
        && gGradientHashPtr != nullptr) {
        hPtr = Tcl_FindHashEntry(gGradientHashPtr, name);
    }
    if (hPtr == nullptr) {
        // Callers that pass no interpreter get a null result without a message.
        if (interp != nullptr) {
            Tcl_SetObjResult(interp,
                             Tcl_ObjPrintf("gradient \"%s\" doesn't exist", name));
        }
        return nullptr;
    }
    // The caller gets a registration, not the gradient itself, and must give it back with
    // VexaFreeGradient. It is what brings change notices to changedProc with clientData.
    return VexaClientAttach<GradientClient>(
            (PathGradientMaster *) Tcl_GetHashValue(hPtr), changedProc, clientData);
}

void VexaFreeGradient(GradientClient *client)
{
    VexaClientDetach(client);
}

void VexaGradientChanged(PathGradientMaster *master, int flags)
{
    // No flags means nothing changed, and users are spared a needless redraw.
    if (flags != 0) {
        VexaClientsNotify(master, flags);
    }
}

void PathGradientPaint(PathContext ctx, PathRect *bbox, PathGradientMaster *master,
                       int fillRule)
{
    // A gradient without stops paints nothing and is no error. The check matters because
    // VexaShadeEvaluate takes the first stop without asking whether there is one.
    if (master->stopsObj == nullptr || ObjectIsEmpty(master->stopsObj)
        || master->fill.stops == nullptr || master->fill.stops->count == 0) {
        return;
    }
    // The type decides how fill.transition is to be read, so this branch must agree with the
    // option table the record was created with.
    if (master->type == GRADIENT_TYPE_RADIAL) {
        VexaPaintRadialGradient(ctx, bbox, &master->fill, fillRule, master->matrix);
    } else {
        VexaPaintLinearGradient(ctx, bbox, &master->fill, fillRule, master->matrix);
    }
}

void PathGradientStroke(PathContext ctx, PathStyle *style, PathRect *bbox,
                        PathGradientMaster *master)
{
    // The same condition as for filling, so a gradient without stops leaves the outline undrawn.
    if (master->stopsObj == nullptr || ObjectIsEmpty(master->stopsObj)
        || master->fill.stops == nullptr || master->fill.stops->count == 0) {
        return;
    }
    // One function serves both kinds here, told apart by the flag: true for radial, false for
    // linear.
    VexaStrokeGradient(ctx, style, bbox, &master->fill,
                       master->type == GRADIENT_TYPE_RADIAL, master->matrix);
}

// Linear interpolation of straight colour and opacity between the two
// stops around t, in single precision like the shading callbacks had it.
void VexaShadeEvaluate(const GradientStopArray *stopArr, double tIn, float out[4])
{
    // The array needs at least one stop, with offsets in rising order. The result is red, green,
    // blue and opacity, the colours scaled to 0 to 1.
    int count = stopArr->count;
    GradientStop **stops = stopArr->stops;
    float t = (float) tIn;
    int i = 0;
    // Finds the first stop whose offset is not below t. When t equals an offset the search ends at
    // that stop, so of two stops sharing an offset the earlier one gives the colour there, and the
    // later one takes over just beyond.
    while (i < count && t > stops[i]->offset) {
        i++;
    }
    GradientStop *s1, *s2;
    // Outside the stops the nearest end colour holds: with stops at 0.2 and 0.6, a t of 0.1 gives
    // the first colour and 0.9 the last. Both pointers are then the same stop.
    if (i == 0) {
        s1 = s2 = stops[0];
    } else if (i == count) {
        s1 = s2 = stops[count - 1];
    } else {
        s1 = stops[i - 1];
        s2 = stops[i];
    }
    // XColor channels have 16 bits; the shift keeps the upper 8, so 0x8080 becomes 128.
    float c1[3] = {(float) (s1->color->red >> 8), (float) (s1->color->green >> 8),
                   (float) (s1->color->blue >> 8)};
    float c2[3] = {(float) (s2->color->red >> 8), (float) (s2->color->green >> 8),
                   (float) (s2->color->blue >> 8)};
    double d = s2->offset - s1->offset;
    // Catches stops that share an offset as well as the end cases above, where the distance is 0.
    // Dividing by it would give infinities or NaN, so the second stop's colour is taken as it is.
    if (d < 1e-6 && d > -1e-6) {
        for (int k = 0; k < 3; k++) {
            out[k] = c2[k] / 255.0f;
        }
        out[3] = (float) s2->opacity;
    } else {
        // The weights add up to 1, and the nearer stop weighs more. Between black at 0.2 and white
        // at 0.6, t = 0.3 gives f1 = 0.75 and f2 = 0.25, so each channel is 0.25.
        float f1 = (float) ((s2->offset - t) / d);
        float f2 = (float) ((t - s1->offset) / d);
        for (int k = 0; k < 3; k++) {
            out[k] = f1 * c1[k] / 255.0f + f2 * c2[k] / 255.0f;
        }
        // Opacity is mixed with the same weights and is not multiplied into the colours: with 1.0
        // and 0.5 in that example the result is 0.875.
        out[3] = (float) (f1 * s1->opacity + f2 * s2->opacity);
    }
}

} // extern "C"
