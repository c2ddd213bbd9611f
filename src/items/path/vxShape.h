// What a path type is as a shape, shared by its canvas item and by the
// surface drawing command of the same name: the record (the item's own),
// the option piece of the type (chained after the common options, so that
// both tables hold it once), the coordinate reader, the outline (atom
// builder) and the draw procedure. The canvas adds inheritance, boxes and
// hit tests around it; a surface resolves the style against the global
// gradients and styles, draws once and lets the record go.
#ifndef VX_SHAPE_H
#define VX_SHAPE_H

#include "vxPathItem.h"

#ifdef __cplusplus
extern "C" {
#endif

// Ends an option table by continuing with another (Tk follows the chain
// in every option procedure), so a type's own options are declared once
// for its item and for its surface command.
#define VX_OPTION_CHAIN(specs)                                                \
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0,             \
        (ClientData) (specs), 0}

// The common options of the surface drawing commands, with the offsets of
// a PathItemEx record: filled shapes, lines (no fill) and text (filled
// black, not stroked). A surface has no -state, -tags or -parent.
#define VX_SURFACE_STYLE_OPTION                                               \
    {TK_OPTION_STRING, "-style", nullptr, nullptr, "", VX_EX_OFF(styleObj),   \
        -1, TK_OPTION_NULL_OK, nullptr, PATH_CORE_OPTION_STYLE}
#define VX_SURFACE_SHAPE_OPTIONS                                              \
    VX_SURFACE_STYLE_OPTION, VX_PATH_FILL_OPTIONS(""), VX_PATH_MATRIX_OPTION, \
    VX_PATH_STROKE_OPTIONS("black")
#define VX_SURFACE_LINE_OPTIONS                                               \
    VX_SURFACE_STYLE_OPTION, VX_PATH_MATRIX_OPTION,                           \
    VX_PATH_STROKE_OPTIONS("black")
#define VX_SURFACE_TEXT_OPTIONS                                               \
    VX_SURFACE_STYLE_OPTION, VX_PATH_FILL_OPTIONS("black"),                   \
    VX_PATH_MATRIX_OPTION, VX_PATH_STROKE_OPTIONS("")

// What an outline procedure gives for one drawing or hit test: the atoms,
// the box the gradients span, and where the record keeps the arcs'
// segments and the flattening of these atoms (null when the atoms were
// made for this use). Atoms made for the occasion are freed with it.
struct VexaShapeOutline {
    PathAtom *atoms;
    PathRect bare;
    VexaKeptArcs **arcs;
    VexaFlatPath **flat;
#ifdef __cplusplus
    VexaAtomList made;
    EllipseAtom ellipse;   // room for a one-atom outline, made in place
    VexaShapeOutline() : atoms(nullptr), bare(), arcs(nullptr), flat(nullptr),
            ellipse() {}
    // Hands over atoms made for this use.
    void Own(PathAtom *a) { made.Reset(a); atoms = a; }
#endif
};

// The record's coordinates from the words: on a canvas (canvas not null)
// in any screen unit, with no words a query; on a surface plain numbers.
typedef int (VexaShapeCoordsProc)(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *recordPtr, int objc, Tcl_Obj *const objv[]);
// Puts the record in the state its type's create procedure leaves.
typedef void (VexaShapeInitProc)(PathItem *recordPtr);
// After the options are set: what follows from them (radii raised to 0, a
// text laid out, an image found). tkwin is null on a canvas, where the
// item's configure resolves what it tracks itself.
typedef int (VexaShapePrepareProc)(Tcl_Interp *interp, Tk_Window tkwin,
        PathItem *recordPtr);
// The outline of the record under the matrix of its style.
typedef void (VexaShapeOutlineProc)(PathItem *recordPtr, const TMatrix *m,
        VexaShapeOutline *outPtr);
// Paints the record with a resolved style; the context's state is the
// caller's to save.
typedef void (VexaShapeDrawProc)(PathItem *recordPtr, PathContext ctx,
        PathStyle *stylePtr);
// Releases what the record holds beyond its options.
typedef void (VexaShapeFreeProc)(PathItem *recordPtr);

// The record starts with a PathItemEx (everything but pimage).
#define VX_SHAPE_STYLED 1
// styleObjOffset and matrixOffset of such a record.
#define VX_SHAPE_STYLED_OFFSETS                                               \
    VX_EX_OFF(styleObj), VX_STYLE_OFF(VX_PATH_STYLE_BASE, matrix)

typedef struct VexaShapeType {
    const PathItemType *itemType;      // name and record size
    const Tk_OptionSpec *surfaceSpecs; // the surface command's table
    int flags;                         // VX_SHAPE_*
    int numCoordWords;                 // 1 for path data; -1: up to an option
    int styleObjOffset;                // of -style in the record
    int matrixOffset;                  // of the own matrix (a TMatrix *)
    VexaShapeInitProc *initProc;
    VexaShapeCoordsProc *coordsProc;
    VexaShapePrepareProc *prepareProc; // or null
    VexaShapeOutlineProc *outlineProc; // null for text and images
    VexaShapeDrawProc *drawProc;       // null: the outline painted
    VexaShapeFreeProc *freeProc;       // or null
} VexaShapeType;

// The shapes surfaces draw, in the order of their names; null-terminated.
extern const VexaShapeType *const vexaShapeTypes[];
// Their names, in the same order, null-terminated.
const char *const *VexaShapeNames(void);

extern const VexaShapeType vexaCircleShape, vexaEllipseShape,
        vexaPathShape, vexaPimageShape, vexaPlineShape, vexaPolylineShape,
        vexaPpolygonShape, vexaPrectShape, vexaPtextShape;

// Paints the record with a resolved style: its draw procedure, or else
// its outline filled and stroked (under the style's matrix) with the bare
// box as the gradients' box.
void VexaShapeDraw(const VexaShapeType *shapePtr, PathItem *recordPtr,
        PathContext ctx, PathStyle *stylePtr);
// An item's draw slot: the same with the inherited style.
void VexaShapeDrawItem(const VexaShapeType *shapePtr, PathItem *itemPtr,
        PathContext ctx);

// The coordinate readers of the shapes. A point; a rectangle with ordered
// corners; exactly n numbers (values untouched unless all read).
int VexaShapeReadPoint(Tcl_Interp *interp, VexaCanvas canvas, double *pt,
        int objc, Tcl_Obj *const objv[]);
int VexaShapeReadRect(Tcl_Interp *interp, VexaCanvas canvas,
        PathRect *rectPtr, int objc, Tcl_Obj *const objv[]);
int VexaShapeReadNumbers(Tcl_Interp *interp, VexaCanvas canvas, int n,
        double *values, int objc, Tcl_Obj *const objv[]);

#ifdef __cplusplus
}
#endif

#endif
