// Named linear and radial gradients: records, stops, transitions, the
// registration of users and the entry through which painting reaches them.
#ifndef VX_GRADIENT_H
#define VX_GRADIENT_H

#include <tcl.h>
#include <tk.h>
#include "vxPath.h"
#include "vxStyle.h"
#include "vxDraw.h"
#include "vxRegistry.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GRADIENT_TYPE_LINEAR 0
#define GRADIENT_TYPE_RADIAL 1

#define GRADIENT_METHOD_PAD     0
#define GRADIENT_METHOD_REPEAT  1
#define GRADIENT_METHOD_REFLECT 2

#define GRADIENT_UNITS_BBOX      0
#define GRADIENT_UNITS_USERSPACE 1

typedef struct GradientStop {
    double offset;
    XColor *color;
    double opacity;
} GradientStop;

typedef struct GradientStopArray {
    int count;
    GradientStop **stops;
} GradientStopArray;

typedef struct RadialTransition {
    double centerX, centerY;
    double radius;
    double focalX, focalY;
} RadialTransition;

// What painting reads: transition is a PathRect (linear) or a
// RadialTransition (radial), null when the option was emptied.
typedef struct GradientFill {
    void *transition;
    int method;
    int units;
    GradientStopArray *stops;
} GradientFill;

struct PathGradientMaster;
typedef struct PathGradientMaster PathGradientMaster;

struct GradientClient {
    PathGradientMaster *master;
    VexaChangedProc *changedProc;
    ClientData clientData;
    GradientClient *next;
    GradientClient *prev;
};

struct PathGradientMaster {
    int type;
    Tk_OptionTable optionTable;
    const char *name;        // the key of its table entry (names are not
                             // interned: they would never be freed)
    Tcl_Obj *transitionObj;
    Tcl_Obj *stopsObj;
    TMatrix *matrix;
    GradientClient *clients;
    GradientFill fill;
    // The interpreter that made a global gradient (null for a canvas's):
    // the gradient goes with it, as do the option tables it was made with.
    Tcl_Interp *owner;
};

// The global gradients of this thread: each thread has its own, since they
// hold Tk colours of the thread that made them. gGradientHashPtr is their
// table (null while no interpreter of the thread has ::vx::gradient).
extern thread_local VexaRegistry gGradientRegistry;
#define gGradientHashPtr (gGradientRegistry.table)

// Whether table (may be null), or else the thread's global table, holds a
// gradient called name. Most paints are colours and most tables empty:
// an empty table is passed over without hashing the name.
static inline bool VexaGradientNamed(Tcl_HashTable *table, const char *name)
{
    if (table != nullptr && table->numEntries > 0
            && Tcl_FindHashEntry(table, name) != nullptr) {
        return true;
    }
    Tcl_HashTable *global = gGradientHashPtr;
    return global != nullptr && global->numEntries > 0
            && Tcl_FindHashEntry(global, name) != nullptr;
}

int PathGradientInit(Tcl_Interp *interp);
int GradientObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                   Tcl_Obj *const objv[]);

// Both scopes of the gradient command, parameterised by the table: nwords
// is the number of words before the subcommand (1 global, 2 canvas).
int VexaGradientCommand(Tcl_Interp *interp, Tk_Window tkwin, int nwords, int objc,
                        Tcl_Obj *const objv[], const char *baseName, int *counter,
                        Tcl_HashTable *table);
void VexaGradientTableFree(Tcl_HashTable *table);

int FindGradientMaster(Tcl_Interp *interp, Tcl_Obj *nameObj, Tcl_HashTable *table,
                       PathGradientMaster **masterPtr);
void PathGradientMasterFree(PathGradientMaster *master);

GradientClient *VexaGetGradient(Tcl_Interp *interp, const char *name,
                                Tcl_HashTable *table, VexaChangedProc *changedProc,
                                ClientData clientData);
void VexaFreeGradient(GradientClient *client);
void VexaGradientChanged(PathGradientMaster *master, int flags);

// Painting: ctx is already clipped to the shape; the context paints with
// the fill opacity of the style its path was begun with.
void PathGradientPaint(PathContext ctx, PathRect *bbox, PathGradientMaster *master,
                       int fillRule);

// Strokes the context's current path with the gradient; bbox is the
// stroke's box, for "bbox" units.
void PathGradientStroke(PathContext ctx, struct PathStyle *style, PathRect *bbox,
                        PathGradientMaster *master);
// The colour and opacity of a stop list at offset t (0..1), each 0..1.
void VexaShadeEvaluate(const GradientStopArray *stops, double t, float out[4]);

#ifdef __cplusplus
}
#endif

#endif
