// Drawing attributes shared by path items, named styles and surface items:
// the style record with its explicit-option mask, dash arrays, resolved
// fills (colour or gradient registration), named-style registrations and
// the custom option kinds ("matrix", "dasharray") the option tables share.
#ifndef VX_STYLE_H
#define VX_STYLE_H

#include <cstddef>
#include <tcl.h>
#include <tk.h>
#include "vxOption.h"
#include "vxRegistry.h"
#include "vxPath.h"

#ifdef __cplusplus
extern "C" {
#endif

// Which options were given explicitly (PathStyle.mask); styles merge by
// these bits, PATH_STYLE_OPTION_* of vxOption.h.
#define PATH_STYLE_FILL_MASK \
    (PATH_STYLE_OPTION_FILL | PATH_STYLE_OPTION_FILL_OPACITY | PATH_STYLE_OPTION_FILL_RULE)
#define PATH_STYLE_STROKE_MASK \
    (PATH_STYLE_OPTION_STROKE | PATH_STYLE_OPTION_STROKE_DASHARRAY \
     | PATH_STYLE_OPTION_STROKE_LINECAP | PATH_STYLE_OPTION_STROKE_LINEJOIN \
     | PATH_STYLE_OPTION_STROKE_MITERLIMIT | PATH_STYLE_OPTION_STROKE_OPACITY \
     | PATH_STYLE_OPTION_STROKE_WIDTH)

// Merge flags.
#define STYLE_MERGE_NO_STROKE 1

// Notices sent to the users of a named style or gradient.
#define NOTICE_CONFIGURED 1
#define NOTICE_DELETED    2

typedef void (VexaChangedProc)(ClientData clientData, int flags);

typedef struct VexaDash {
    int count;
    float *values;
    float offset;   // how far into the pattern a stroke starts (classic -dashoffset)
} VexaDash;

struct GradientClient;
typedef struct GradientClient GradientClient;

// The resolved value of a -fill: exactly one of the two is set.
typedef struct PathColor {
    XColor *color;
    GradientClient *gradient;
} PathColor;

struct StyleClient;
typedef struct StyleClient StyleClient;

struct PathStyle {
    Tk_OptionTable optionTable;
    const char *name;        // the key of its table entry, not interned
    int mask;
    int fillRule;            // beside mask: two ints fill one word
    // -stroke: strokeObj as given; strokeColor is the colour, or for a
    // gradient (strokeGradient) a stand-in that says "stroked" to boxes and
    // hit tests and paints where gradients cannot. The style owns both.
    Tcl_Obj *strokeObj;
    XColor *strokeColor;
    GradientClient *strokeGradient;
    double strokeWidth;
    double strokeOpacity;
    VexaDash *dash;
    int capStyle;
    int joinStyle;
    double miterLimit;
    Tcl_Obj *fillObj;
    PathColor *fill;
    double fillOpacity;
    TMatrix *matrix;
    StyleClient *clients;
    // The interpreter that made a global style (null otherwise): the style
    // goes with it.
    Tcl_Interp *owner;
};
typedef struct PathStyle PathStyle;

// One user's registration with a named style.
struct StyleClient {
    PathStyle *master;
    VexaChangedProc *changedProc;
    ClientData clientData;
    StyleClient *next;
    StyleClient *prev;
};

// Style records.
void VexaInitStyle(PathStyle *style);
void VexaStyleMergeStyles(PathStyle *source, PathStyle *destination, int flags);
int VexaStyleMergeStyleStatic(Tcl_Interp *interp, Tcl_Obj *styleName,
                              PathStyle *destination, int flags);
int VexaConfigStyle(Tcl_Interp *interp, PathStyle *style, int objc,
                    Tcl_Obj *const objv[]);
void VexaDeleteStyle(PathStyle *style);

// Fill values.
PathColor *VexaGetPathColor(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *nameObj,
                            Tcl_HashTable *gradientTable,
                            VexaChangedProc *changedProc, ClientData clientData);
PathColor *VexaGetPathColorStatic(Tcl_Interp *interp, Tk_Window tkwin,
                                  Tcl_Obj *nameObj);
PathColor *VexaNewPathColor(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *nameObj);
void VexaFreePathColor(PathColor *color);
// Stroke values: a gradient of that name (canvas table, then the global
// one), else a colour (Tk's message when it is none). Nothing is changed on
// failure; VexaSetStrokePaint installs a result, releasing the old one.
int VexaGetStrokePaint(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *strokeObj,
                       Tcl_HashTable *gradientTable, VexaChangedProc *changedProc,
                       ClientData clientData, XColor **colorPtr,
                       GradientClient **gradientPtr);
void VexaSetStrokePaint(PathStyle *style, XColor *color, GradientClient *gradient);
// Resolves style->strokeObj into the style (VexaGetStrokePaint, then
// VexaSetStrokePaint).
int VexaResolveStroke(Tcl_Interp *interp, Tk_Window tkwin, PathStyle *style,
                      Tcl_HashTable *gradientTable, VexaChangedProc *changedProc,
                      ClientData clientData);

// Keeps one more reference to color for tkwin until the window is
// destroyed (a bounded number per window; black always among them), so
// that its users' own releases do not give it back to the server. A null
// color only makes sure the window keeps black.
void VexaPinColor(Tcl_Interp *interp, Tk_Window tkwin, XColor *color);

// Dash arrays.
VexaDash *VexaDashNew(Tcl_Interp *interp, Tcl_Obj *list);
void VexaDashFree(VexaDash *dash);

// Custom option procedures of vexaMatrixCO and vexaDashArrayCO.
int MatrixSetOption(ClientData clientData, Tcl_Interp *interp, Tk_Window tkwin,
                    Tcl_Obj **value, char *recordPtr, int internalOffset,
                    char *oldInternalPtr, int flags);
Tcl_Obj *MatrixGetOption(ClientData clientData, Tk_Window tkwin, char *recordPtr,
                         int internalOffset);
void MatrixRestoreOption(ClientData clientData, Tk_Window tkwin, char *internalPtr,
                         char *oldInternalPtr);
void MatrixFreeOption(ClientData clientData, Tk_Window tkwin, char *internalPtr);

int Vexa_DashOptionSetProc(ClientData clientData, Tcl_Interp *interp,
                           Tk_Window tkwin, Tcl_Obj **value, char *recordPtr,
                           int internalOffset, char *oldInternalPtr, int flags);
Tcl_Obj *Vexa_DashOptionGetProc(ClientData clientData, Tk_Window tkwin,
                                char *recordPtr, int internalOffset);
void Vexa_DashOptionRestoreProc(ClientData clientData, Tk_Window tkwin,
                                char *internalPtr, char *oldInternalPtr);
void Vexa_DashOptionFreeProc(ClientData clientData, Tk_Window tkwin,
                             char *internalPtr);

int PathColorSetOption(ClientData clientData, Tcl_Interp *interp, Tk_Window tkwin,
                       Tcl_Obj **value, char *recordPtr, int internalOffset,
                       char *oldInternalPtr, int flags);
Tcl_Obj *PathColorGetOption(ClientData clientData, Tk_Window tkwin,
                            char *recordPtr, int internalOffset);
void PathColorRestoreOption(ClientData clientData, Tk_Window tkwin,
                            char *internalPtr, char *oldInternalPtr);
void PathColorFreeOption(ClientData clientData, Tk_Window tkwin, char *internalPtr);

// Named styles (process-wide and per canvas).
// The global styles of this thread (each thread has its own), and their
// table (null while no interpreter of the thread has vx::style).
extern thread_local VexaRegistry gStyleRegistry;
#define gStyleHashPtr (gStyleRegistry.table)
// The option table of named styles in an interpreter.
Tk_OptionTable VexaStyleOptionTable(Tcl_Interp *interp);

int PathStyleInit(Tcl_Interp *interp);
void PathStylesFree(Tk_Window tkwin, Tcl_HashTable *table);
StyleClient *VexaGetStyle(Tcl_Interp *interp, const char *name, Tcl_HashTable *table,
                          VexaChangedProc *changedProc, ClientData clientData);
void VexaFreeStyle(StyleClient *client);
void VexaStyleChanged(PathStyle *style, int flags);

// Worker procedures shared by the global command and the canvas subcommand.
int PathStyleCget(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                  Tcl_Obj *const objv[], Tcl_HashTable *table);
int PathStyleConfigure(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                       Tcl_Obj *const objv[], Tcl_HashTable *styleTable,
                       Tcl_HashTable *gradientTable);
int PathStyleCreate(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                    Tcl_Obj *const objv[], Tcl_HashTable *styleTable,
                    Tcl_HashTable *gradientTable, const char *name);
int PathStyleDelete(Tcl_Interp *interp, Tcl_Obj *nameObj, Tcl_HashTable *table,
                    Tk_Window tkwin);
int PathStyleInUse(Tcl_Interp *interp, Tcl_Obj *nameObj, Tcl_HashTable *table);
void PathStyleNames(Tcl_Interp *interp, Tcl_HashTable *table);
void PathStyleFree(PathStyle *style, Tk_Window tkwin);

// Both scopes of the style command, parameterised by the tables.
int VexaStyleCommand(Tcl_Interp *interp, Tk_Window tkwin, int nwords, int objc,
                     Tcl_Obj *const objv[], const char *baseName, int *counter,
                     Tcl_HashTable *styleTable, Tcl_HashTable *gradientTable);

// ---- The style options, written once ------------------------------------
//
// Every option table that holds a PathStyle (path items, named styles and
// surface drawing commands) builds its -fill ... -strokewidth options from
// these, with base the offset of the PathStyle in its record. What the
// kinds do differently on purpose is given here, by the arguments:
//   holds      VX_INIT_HOLDS where the record already holds what
//              VexaInitStyle leaves (path items, made by the ten thousand),
//              so Tk_InitOptions skips those defaults; else 0.
//   miterHolds the same for -strokemiterlimit, whose default path items
//              put in place themselves.
//   dashFlags  TK_OPTION_NULL_OK for named styles only: "" clears a style's
//              dash array; items and surfaces take "" as an array without
//              values (solid).
// A string default other than "" is never already held.

// Tk_InitOptions skips an option so marked.
#define VX_INIT_HOLDS TK_OPTION_DONT_SET_DEFAULT
#define VX_INIT_HOLDS_IF_EMPTY(def, holds) ((sizeof(def) == 1) ? (holds) : 0)
#define VX_STYLE_OFF(base, field) ((int) ((base) + offsetof(PathStyle, field)))

extern const char *const vexaFillRuleST[];      // evenodd nonzero
extern const char *const vexaLineCapST[];       // notlast butt round projecting
extern const char *const vexaLineJoinST[];      // miter round bevel
extern const Tk_ObjCustomOption vexaMatrixCO;     // "matrix"
extern const Tk_ObjCustomOption vexaDashArrayCO;  // "dasharray"

// -fill -fillopacity -fillrule.
#define VX_STYLE_FILL_OPTIONS(base, fillDefault, holds)                       \
    {TK_OPTION_STRING, "-fill", nullptr, nullptr, fillDefault,                \
        VX_STYLE_OFF(base, fillObj), -1,                                      \
        TK_OPTION_NULL_OK | VX_INIT_HOLDS_IF_EMPTY(fillDefault, holds),       \
        nullptr, PATH_STYLE_OPTION_FILL},                                     \
    {TK_OPTION_DOUBLE, "-fillopacity", nullptr, nullptr, "1.0", -1,           \
        VX_STYLE_OFF(base, fillOpacity), (holds), nullptr,                    \
        PATH_STYLE_OPTION_FILL_OPACITY},                                      \
    {TK_OPTION_STRING_TABLE, "-fillrule", nullptr, nullptr, "nonzero", -1,    \
        VX_STYLE_OFF(base, fillRule), (holds), vexaFillRuleST,                \
        PATH_STYLE_OPTION_FILL_RULE}

// -matrix.
#define VX_STYLE_MATRIX_OPTION(base)                                          \
    {TK_OPTION_CUSTOM, "-matrix", nullptr, nullptr, nullptr, -1,              \
        VX_STYLE_OFF(base, matrix), TK_OPTION_NULL_OK, &vexaMatrixCO,         \
        PATH_STYLE_OPTION_MATRIX}

// -stroke -strokedasharray -strokelinecap -strokelinejoin -strokemiterlimit
// -strokeopacity -strokewidth.
#define VX_STYLE_STROKE_OPTIONS(base, strokeDefault, holds, miterHolds,       \
                                dashFlags)                                    \
    {TK_OPTION_STRING, "-stroke", nullptr, nullptr, strokeDefault,            \
        VX_STYLE_OFF(base, strokeObj), -1,                                    \
        TK_OPTION_NULL_OK | VX_INIT_HOLDS_IF_EMPTY(strokeDefault, holds),     \
        nullptr, PATH_STYLE_OPTION_STROKE},                                   \
    {TK_OPTION_CUSTOM, "-strokedasharray", nullptr, nullptr, nullptr, -1,     \
        VX_STYLE_OFF(base, dash), (dashFlags), &vexaDashArrayCO,              \
        PATH_STYLE_OPTION_STROKE_DASHARRAY},                                  \
    {TK_OPTION_STRING_TABLE, "-strokelinecap", nullptr, nullptr, "butt", -1,  \
        VX_STYLE_OFF(base, capStyle), (holds), vexaLineCapST,                 \
        PATH_STYLE_OPTION_STROKE_LINECAP},                                    \
    {TK_OPTION_STRING_TABLE, "-strokelinejoin", nullptr, nullptr, "round",    \
        -1, VX_STYLE_OFF(base, joinStyle), (holds), vexaLineJoinST,           \
        PATH_STYLE_OPTION_STROKE_LINEJOIN},                                   \
    {TK_OPTION_DOUBLE, "-strokemiterlimit", nullptr, nullptr, "4.0", -1,      \
        VX_STYLE_OFF(base, miterLimit), (miterHolds), nullptr,                \
        PATH_STYLE_OPTION_STROKE_MITERLIMIT},                                 \
    {TK_OPTION_DOUBLE, "-strokeopacity", nullptr, nullptr, "1.0", -1,         \
        VX_STYLE_OFF(base, strokeOpacity), (holds), nullptr,                  \
        PATH_STYLE_OPTION_STROKE_OPACITY},                                    \
    {TK_OPTION_DOUBLE, "-strokewidth", nullptr, nullptr, "1.0", -1,           \
        VX_STYLE_OFF(base, strokeWidth), (holds), nullptr,                    \
        PATH_STYLE_OPTION_STROKE_WIDTH}

#define VX_OPTION_END                                                         \
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}

// Generic dispatcher for commands managing named records of one option table.
typedef char *(VexaGenericCreateProc)(Tcl_Interp *interp, const char *name,
                                      int objc, Tcl_Obj *const objv[]);
typedef void (VexaGenericConfigNotifyProc)(char *recordPtr, int mask, int objc,
                                           Tcl_Obj *const objv[]);
typedef void (VexaGenericFreeProc)(Tcl_Interp *interp, char *recordPtr);
int VexaGenericCmdDispatcher(Tcl_Interp *interp, Tk_Window tkwin, int objc,
                             Tcl_Obj *const objv[], const char *baseName,
                             int *counter, Tcl_HashTable *table,
                             Tk_OptionTable optionTable,
                             VexaGenericCreateProc *createProc,
                             VexaGenericConfigNotifyProc *configNotifyProc,
                             VexaGenericFreeProc *freeProc);

#ifdef __cplusplus
}
#endif

#endif
