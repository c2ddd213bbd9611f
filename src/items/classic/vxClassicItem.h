// What the classic item types placed at one point share: the state option,
// the one coordinate pair, the variant rule and the boxes, distances and
// overlaps of a rectangle at an anchor.
#ifndef VX_CLASSIC_ITEM_H
#define VX_CLASSIC_ITEM_H

#include "vxItem.h"

#ifdef __cplusplus
extern "C" {
#endif

// "-state": unset by default (the canvas's state applies), or one of these.
extern const char *const vexaClassicStateStrings[];

// Which of an item's normal, active and disabled values apply now: the
// current item shows its active values, a disabled one its disabled values;
// an unset value falls back to the normal one.
enum { VEXA_VARIANT_NORMAL, VEXA_VARIANT_ACTIVE, VEXA_VARIANT_DISABLED };
int VexaItemVariant(VexaCanvas canvas, PathItem *itemPtr);

// Sets options on the item's record from its option table, then runs check
// (or nothing) on the new values. A failed call (TCL_ERROR) restores every
// value it set when restore is true; a new item needs no restore, as a
// failure deletes it.
typedef int (VexaOptionCheck)(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr);
int VexaSetItemOptions(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], bool restore,
        VexaOptionCheck *check);

// How many of the creation words are coordinates (1 or 2): the second word
// starts the options when it looks like "-name".
int VexaPointCoordWords(int objc, Tcl_Obj *const objv[]);

// The end of every classic create procedure, once the record's fields are
// set up: the option defaults, then the type's coords procedure with the
// first coordWords words (none: the coordinates stay as set up) and its
// configure procedure with the rest, flags 0 (a new item: nothing to save
// for a restore). On failure the type's delete procedure releases what was
// taken and the result is TCL_ERROR.
int VexaCreateClassicItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int coordWords, int objc, Tcl_Obj *const objv[]);
// The create procedure of a one-point item whose record fields are set up.
int VexaCreatePointItem(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);

// The coords procedure of a one-point item: with no words the result is the
// point; otherwise two values (or one list of two) replace it. A bad value
// changes nothing. codeType names the item in error codes ("TEXT").
int VexaPointCoords(Tcl_Interp *interp, VexaCanvas canvas, double *xyPtr,
        int objc, Tcl_Obj *const objv[], const char *codeType);

// Errors of classic items with the messages and error codes Tk's canvas
// gives, codeType being its word for the item type ("LINE", "POLY"):
// "wrong # coordinates: expected <expected>, got <got>" (TK CANVAS COORDS),
// "bad index \"<string>\"" (TK CANVAS ITEM_INDEX). Both return TCL_ERROR.
int VexaCoordCountError(Tcl_Interp *interp, const char *codeType,
        const char *expected, int got);
int VexaBadIndexError(Tcl_Interp *interp, const char *codeType,
        const char *string);

// Scale and translate of the anchor point (the item then recomputes its box).
static inline void VexaScalePoint(double *xyPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    xyPtr[0] = originX + (xyPtr[0] - originX) * scaleX;
    xyPtr[1] = originY + (xyPtr[1] - originY) * scaleY;
}
static inline void VexaTranslatePoint(double *xyPtr, double deltaX,
        double deltaY)
{
    xyPtr[0] += deltaX;
    xyPtr[1] += deltaY;
}

// Where an anchor puts a rectangle against its point, in halves of each
// side: 0 at the left (top) edge, 1 in the middle, 2 at the right (bottom).
void VexaAnchorHalves(Tk_Anchor anchor, int *xHalvesPtr, int *yHalvesPtr);
// How far the rectangle's left (top) edge lies from the anchor point along
// a side of size pixels: 0, -(size / 2) or -size, the half rounded as Tk's
// canvas rounds it.
static inline int VexaAnchorShift(int halves, int size)
{
    return halves == 0 ? 0 : halves == 1 ? -(size / 2) : -size;
}

// A w x h rectangle whose anchor point lies at (x, y), in whole pixels (the
// point rounded half away from zero, kept within the box range), into the
// header box.
void VexaAnchorBox(PathItem *itemPtr, double x, double y, Tk_Anchor anchor,
        int w, int h);

// Distance from a point to the header box, whose right and bottom edges
// belong to it.
double VexaBoxToPoint(PathItem *itemPtr, const double *pointPtr);
// -1 outside, 1 inside, 0 overlapping: the header box against a rectangle.
int VexaBoxToArea(PathItem *itemPtr, const double *rectPtr);

#ifdef __cplusplus
}
#endif

#endif
