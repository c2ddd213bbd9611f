// The common ground of the path item types (path, prect, circle, ellipse,
// pline, polyline, ppolygon, ptext, group): the record header, the option
// table pieces for fill and stroke, the two-pass configure with full
// revert, -parent/-style/-fill resolution, change notices from named styles
// and gradients, and the box, display, hit-test and transform helpers that
// every type's procedures are built from.
#ifndef VX_PATH_ITEM_H
#define VX_PATH_ITEM_H

#include <cstddef>

#include "vxExport.h"
#include "vxItem.h"
#include "vxStyle.h"
#include "vxDraw.h"

#ifdef __cplusplus
extern "C" {
#endif

// How an item or group is composited: -opacity, -clippath, -cliprule.
typedef struct VexaComposite {
    double opacity;         // clamped into [0, 1]
    Tcl_Obj *clipObj;       // -clippath, or null for none
    int clipRule;           // EvenOddRule or WindingRule
    int clipBudget;         // the atoms' hit-test segment budget
    PathAtom *clipAtoms;    // clipObj parsed, or null
    PathRect clipBare;      // the atoms' extent
    VexaFlatPath *clipFlat; // their flattening for hit tests, or null
} VexaComposite;

// The leading part of every path item record.
typedef struct PathItemEx {
    PathItem header;     // header.canvas serves the change notices
    PathStyle style;        // own attributes; style.mask: what was ever set
    Tcl_Obj *styleObj;      // -style, or null
    StyleClient *styleRef;  // registration with the named style, or null
    int creating;           // inside VexaPathItemCreate: a failed configure
                            // needs no revert, the item is deleted anyway
    VexaComposite composite;
} PathItemEx;


// Shared tables of the option kinds (the style's are in vxStyle.h).
extern const char *const vexaStateStrings[];    // active disabled normal hidden

// Option table pieces, for any record whose first member is a PathItemEx.
#define VX_EX_OFF(field) ((int) offsetof(PathItemEx, field))

// Tk_InitOptions costs a parse and a store per option, and items are made
// by the ten thousand: options whose default is what VexaInitStyle and the
// zeroed record already hold are marked VX_INIT_HOLDS (vxStyle.h) so that
// it skips them. (The miter limit is not among them: VexaInitStyle leaves
// it 0.0.)

// VX_ITEM_HOLDS marks the options whose defaults VexaPathItemCreate puts in
// the record itself (-state, -parent, -strokemiterlimit); the _ITEM_ table
// pieces carry it, those of the group (made without it) do not.
#define VX_ITEM_HOLDS VX_INIT_HOLDS

// -opacity -clippath -cliprule, for a record whose VexaComposite is at
// offset base; every creator sets the defaults (VexaCompositeInit).
#define VX_COMPOSITE_OPTIONS(base)                                            \
    {TK_OPTION_DOUBLE, "-opacity", nullptr, nullptr, "1.0", -1,               \
        (int) ((base) + offsetof(VexaComposite, opacity)), VX_INIT_HOLDS,     \
        nullptr, PATH_CORE_OPTION_OPACITY},                                   \
    {TK_OPTION_STRING, "-clippath", nullptr, nullptr, "",                     \
        (int) ((base) + offsetof(VexaComposite, clipObj)), -1,                \
        TK_OPTION_NULL_OK | VX_INIT_HOLDS, nullptr, PATH_CORE_OPTION_CLIP},   \
    {TK_OPTION_STRING_TABLE, "-cliprule", nullptr, nullptr, "nonzero", -1,    \
        (int) ((base) + offsetof(VexaComposite, clipRule)), VX_INIT_HOLDS,    \
        vexaFillRuleST, PATH_CORE_OPTION_CLIP_RULE}

// -state -style -tags -parent -opacity -clippath -cliprule: every table
// begins with these.
#define VX_PATH_CORE_OPTIONS VX_PATH_CORE_OPTIONS_(0)
#define VX_PATH_ITEM_CORE_OPTIONS VX_PATH_CORE_OPTIONS_(VX_ITEM_HOLDS)
#define VX_PATH_CORE_OPTIONS_(itemHolds)                                      \
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "", -1,              \
        VX_EX_OFF(header.state), TK_OPTION_NULL_OK | itemHolds,               \
        vexaStateStrings, PATH_CORE_OPTION_STATE},                            \
    {TK_OPTION_STRING, "-style", nullptr, nullptr, "",                        \
        VX_EX_OFF(styleObj), -1, TK_OPTION_NULL_OK | VX_INIT_HOLDS, nullptr,  \
        PATH_CORE_OPTION_STYLE},                                              \
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,                \
        VX_EX_OFF(header.pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,        \
        PATH_CORE_OPTION_TAGS},                                               \
    {TK_OPTION_STRING, "-parent", nullptr, nullptr, "0",                      \
        VX_EX_OFF(header.parentObj), -1, itemHolds, nullptr,                  \
        PATH_CORE_OPTION_PARENT},                                             \
    VX_COMPOSITE_OPTIONS(offsetof(PathItemEx, composite))

// The style options of an item: fillDefault is "" and strokeDefault
// "black" except for ptext.
#define VX_PATH_STYLE_BASE offsetof(PathItemEx, style)
#define VX_PATH_FILL_OPTIONS(fillDefault)                                     \
    VX_STYLE_FILL_OPTIONS(VX_PATH_STYLE_BASE, fillDefault, VX_INIT_HOLDS)
#define VX_PATH_MATRIX_OPTION VX_STYLE_MATRIX_OPTION(VX_PATH_STYLE_BASE)
#define VX_PATH_STROKE_OPTIONS(strokeDefault)                                 \
    VX_STYLE_STROKE_OPTIONS(VX_PATH_STYLE_BASE, strokeDefault, VX_INIT_HOLDS, \
                            0, 0)
#define VX_PATH_ITEM_STROKE_OPTIONS(strokeDefault)                            \
    VX_STYLE_STROKE_OPTIONS(VX_PATH_STYLE_BASE, strokeDefault, VX_INIT_HOLDS, \
                            VX_ITEM_HOLDS, 0)

// The whole common table of path, polyline, ppolygon and group; types with
// own options list the pieces and append theirs before TK_OPTION_END.
#define VX_PATH_COMMON_OPTIONS                                                \
    VX_PATH_CORE_OPTIONS, VX_PATH_FILL_OPTIONS(""), VX_PATH_MATRIX_OPTION,    \
    VX_PATH_STROKE_OPTIONS("black")
// The same for the item types made by VexaPathItemCreate.
#define VX_PATH_ITEM_COMMON_OPTIONS                                           \
    VX_PATH_ITEM_CORE_OPTIONS, VX_PATH_FILL_OPTIONS(""),                      \
    VX_PATH_MATRIX_OPTION, VX_PATH_ITEM_STROKE_OPTIONS("black")

// ---- Creation -----------------------------------------------------------


typedef int (VexaItemCoordsProc)(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);

// The whole create procedure of a path item, once the type has set its own
// fields: initialises the style and the PathItemEx fields, installs the
// table and its defaults, reads the coordinates (numCoords of them, or as
// VexaPathItemCoordArgs splits when numCoords < 0) with coordsProc, and
// applies the remaining arguments with configProc. On failure the item is
// unlinked and released with deleteProc, and TCL_ERROR returned with the
// message in interp: the canvas then frees the record.
int VexaPathItemCreate(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[],
        Tk_OptionTable table, int numCoords, VexaItemCoordsProc *coordsProc,
        PathItemConfigureProc *configProc, PathItemDeleteProc *deleteProc);

// ---- Configure ----------------------------------------------------------

// A type's own step of a configure call (ptext lays out its text, group
// refuses root changes). Gets the call's mask.
typedef int (VexaItemConfigStepProc)(Tcl_Interp *interp,
        VexaCanvas canvas, PathItemEx *itemExPtr, int mask);

// The two-pass configure: Tk_SetOptions, then checkProc (pass 1 only),
// VexaCanvasItemExConfigure with mask | extraMask, then postProc. On any
// failure the saved options are restored, the common step and postProc are
// run again so that -parent, -style and -fill are resolved back, and the
// first message is returned. On success the mask is OR-ed into the style's
// mask and stored in *maskPtr (may be null). Clamping and the box are the
// caller's (see VexaPathItemClampOpacity).
int VexaPathItemConfigure(Tcl_Interp *interp, VexaCanvas canvas,
        PathItemEx *itemExPtr, int objc, Tcl_Obj *const objv[],
        int extraMask, VexaItemConfigStepProc *checkProc,
        VexaItemConfigStepProc *postProc, int *maskPtr);

// The two halves of -parent and -style handling, also for items without a
// PathItemEx header (pimage).
int VexaPathItemSetParent(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int mask, int reverting);
int VexaPathItemSetStyleRef(Tcl_Interp *interp, VexaCanvas canvas,
        Tcl_Obj *styleObj, VexaChangedProc *changedProc,
        ClientData clientData, StyleClient **refPtr);

// The common post-processing of a configure call: -parent (0x8000),
// -style (0x10000), -fill (0x1). Items other than the root without a
// parent are linked under the root.
int VexaCanvasItemExConfigure(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int mask);

// Option bits that never widen, move or hide an item's painted area.
constexpr int kPathBoxFreeOptions = PATH_STYLE_FILL_MASK
        | PATH_STYLE_OPTION_STROKE_DASHARRAY
        | PATH_STYLE_OPTION_STROKE_LINECAP
        | PATH_STYLE_OPTION_STROKE_OPACITY | PATH_CORE_OPTION_TAGS
        | PATH_CORE_OPTION_OPACITY;

// What a configure call may change of an item's box. Taken before the
// call; VexaPathItemBoxMayChange then answers for the call's mask.
typedef struct VexaBoxWitness {
    int mask;               // the style's mask before the call
    int stroked;            // the item's own stroke colour was set
    int state;              // -state, which has no mask bit
} VexaBoxWitness;
void VexaPathItemWitnessBox(PathItemEx *itemExPtr, VexaBoxWitness *wPtr);
// False only when the box surely stays: the call changed nothing but fill
// attributes, dashes, caps, stroke opacity or tags, or an own stroke colour
// for another one (set before, and set still, or unset still), and left the
// state as it was. Always true
// while the item is being created, and for a call that sets no option bit
// (the canvas's -state changed). typeMask: the type's own options that
// change its box.
int VexaPathItemBoxMayChange(PathItemEx *itemExPtr,
        const VexaBoxWitness *wPtr, int mask, int typeMask);

#define VX_CLAMP_FILL_OPACITY   1
#define VX_CLAMP_STROKE_OPACITY 2
// Clamps the chosen opacities into [0, 1]; a NaN stays.
void VexaPathItemClampOpacity(PathItemEx *itemExPtr, int which);

// The change procedures registered with named styles and gradients.
void PathStyleChangedProc(ClientData clientData, int flags);
void PathGradientChangedProc(ClientData clientData, int flags);
void PathStrokeGradientChangedProc(ClientData clientData, int flags);

// Releases the fill PathColor (if any), the style registration and every
// option value (tags included) of the table in the header. Types free
// their own resources first.
void VexaPathItemExFree(VexaCanvas canvas, PathItemEx *itemExPtr);

// ---- Compositing (vxComposite.cpp) --------------------------------------

// Opacity 1, no clip, nonzero rule.
void VexaCompositeInit(VexaComposite *compPtr);
// The configure step: reads a new -clippath (mask PATH_CORE_OPTION_CLIP);
// a bad one fails with the path data's message and keeps the old clip.
int VexaCompositeConfigure(Tcl_Interp *interp, VexaComposite *compPtr,
        int mask);
// After every configure call, set or reverted: clamps the opacity and
// marks the item ITEM_COMPOSITED when it needs a layer or a clip.
void VexaCompositeSettle(PathItem *itemPtr, VexaComposite *compPtr);
// Releases the clip's atoms (the option values go with the table's).
void VexaCompositeFree(VexaComposite *compPtr);
// The record of a path item or group; null for other items.
VexaComposite *VexaItemComposite(PathItem *itemPtr);
// The compose procedure of every path type (PathItemComposeProc).
void VexaPathItemCompose(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx, int begin);
// Narrows the header box to the clips of the item and of its groups.
void VexaCompositeClipBox(PathItem *itemPtr);
// A hit test's answer (distance or area result) made to respect the clips
// of the item and its groups: outside a clip nothing is hit.
double VexaCompositeClipPoint(PathItem *itemPtr, double distance,
        double *pointPtr);
int VexaCompositeClipArea(PathItem *itemPtr, int result, double *areaPtr);
// A move or scale on the canvas carries the item's clip along; a group's
// carries the clips of the groups below it too. Each clip takes the
// amounts in its owner's own coordinates, as the children do.
void VexaCompositeTranslate(PathItem *itemPtr, double deltaX,
        double deltaY);
void VexaCompositeScale(PathItem *itemPtr, double originX, double originY,
        double scaleX, double scaleY);
// The pimage type's parts of it.
VexaComposite *VexaPimageComposite(PathItem *itemPtr);
TMatrix VexaPimageMatrix(PathItem *itemPtr);
// The matrix from an item's own coordinates to the canvas's (a group's
// own: those of its children); 0 when it is the identity.
int VexaItemSpaceMatrix(PathItem *itemPtr, TMatrix *mPtr);

// ---- Boxes, display, hit tests -----------------------------------------

// The item's state, or the canvas's when the item's is unset.
int VexaPathItemState(PathItemEx *itemExPtr);
// Sets the header box to (-1, -1, -1, -1), which the canvas treats as empty.
void VexaPathItemEmptyBbox(PathItemEx *itemExPtr);

// The usual box computation: empty when hidden; otherwise the stroke-widened
// box of the bare rectangle (atoms may be null for shapes whose box is the
// bare one), transformed by the inherited matrix, into the header. Writes
// the widened untransformed box to *totalPtr when totalPtr is not null.
void VexaPathItemSetBbox(PathItemEx *itemExPtr, PathAtom *atomPtr,
        PathRect *barePtr, PathRect *totalPtr);

// Display slot of every path item type: a context on the drawable with the
// drawable's translation, then the type's draw procedure.
void VexaPathItemDisplay(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);

// PostScript slot of the path item types: nothing in the prepass,
// otherwise the type's draw procedure through the PostScript text context.
int VexaPathItemPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);

// Distance and area tests through the inherited style (styleFlags: 0, or
// STYLE_MERGE_NO_STROKE for ptext). flatPtr: where the item keeps the
// flattening of its atoms (released by the item whenever they change), or
// null.
double VexaPathItemToPoint(PathItemEx *itemExPtr, PathAtom *atomPtr,
        int maxNumSegments, VexaFlatPath **flatPtr, double *pointPtr,
        int styleFlags);
int VexaPathItemToArea(PathItemEx *itemExPtr, PathAtom *atomPtr,
        int maxNumSegments, VexaFlatPath **flatPtr, double *areaPtr,
        int styleFlags);

// Whether the item, an ancestor or a named style of theirs sets a matrix:
// then moving or scaling the header box alone would misplace it, and the
// transform procedures recompute the box instead.
int VexaPathItemChainHasMatrix(PathItem *itemPtr);

// move and scale give canvas distances and a canvas origin. An item drawn
// under a matrix (its own, its groups', their named styles') applies them
// in its own coordinates (those of VexaItemSpaceMatrix), so that what it
// draws moves and scales as asked.
// A canvas distance in the item's own coordinates.
void VexaPathItemLocalMove(PathItem *itemPtr, double *dxPtr, double *dyPtr);
// A canvas scaling as the item's own coordinates see it.
void VexaPathItemLocalScale(PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY, VexaLocalScale *lsPtr);

// Hit-test attributes of an inherited style.
int VexaStyleIsFilled(PathStyle *stylePtr);
double VexaStyleHitWidth(PathStyle *stylePtr);   // 0 when not stroked

// Segment budget of an atom list for the hit tests: the largest number of
// flattened points any one subpath gives.
int VexaPathAtomsSegmentBudget(PathAtom *atomPtr);


// ---- Inheritance and canvas accessors -----------------------------------

VEXA_EXPORT_BEGIN
PathStyle VexaCanvasInheritStyle(PathItem *itemPtr, int flags);

// What the box of a path item depends on, inherited exactly as
// VexaCanvasInheritStyle(itemPtr, 0) would give it; owns nothing.
typedef struct VexaBoxStyle {
    int stroked;            // the inherited stroke colour is not null
    double strokeWidth;
    int joinStyle;
    double miterLimit;
    int haveMatrix;         // matrix is the product of inherited matrices
    TMatrix matrix;
} VexaBoxStyle;
void VexaCanvasInheritBoxStyle(PathItem *itemPtr, VexaBoxStyle *boxPtr);
TMatrix VexaCanvasInheritTMatrix(PathItem *itemPtr);

// What a group passes on of style and matrix, valid while stamp is
// VexaInheritStamp(canvas): the merge of every level from the root down to the
// group and its named style, as VexaCanvasInheritStyle gives it.
typedef struct VexaGroupStyle {
    uint64_t stamp;
    PathStyle style;        // merged with flags 0; matrix null
    // The topmost level's own style: merged with STYLE_MERGE_NO_STROKE, the
    // stroke attributes stay its own and the rest is as in style.
    const PathStyle *strokeBase;
    TMatrix matrix;         // the product of the levels' matrices
    int haveMatrix;         // a level's merged matrix was not null
    int chainMatrix;        // a level or its named style holds a matrix
} VexaGroupStyle;
// The group type's place for it.
VEXA_EXPORT_END
VexaGroupStyle *VexaGroupStyleOf(PathItem *groupPtr);
// Every descendant of the group recomputes its box for what it inherits
// (mask: the options that changed), each in one change.
void GroupItemConfigured(VexaCanvas canvas, PathItem *groupPtr, int mask);
VEXA_EXPORT_BEGIN
void VexaCanvasFreeInheritedStyle(PathStyle *stylePtr);
PathItem *VexaCanvasParentItem(PathItem *itemPtr);
VEXA_EXPORT_END


// The item tree as an SVG document (vxSvgWrite.cpp); see
// VexaSvgTreeWriter.
int VexaSvgWriteTree(Tcl_Interp *interp, VexaCanvas canvas,
        const double region[4], double scale, XColor *background,
        Tcl_DString *out);

#ifdef __cplusplus
}

// An item's style as its chain gives it (VexaCanvasInheritStyle's merge),
// holding the product of the inherited matrices itself: matrix points into
// the object, or is null. It borrows everything else from the chain, so it
// lives no longer than the call that made it, and is never copied (the
// copy's matrix would point into the original).
struct VexaInheritedStyle : PathStyle {
    VexaInheritedStyle(PathItem *itemPtr, int flags);
    VexaInheritedStyle(const VexaInheritedStyle &) = delete;
    VexaInheritedStyle &operator=(const VexaInheritedStyle &) = delete;
private:
    TMatrix product_;
};
#endif

#endif
