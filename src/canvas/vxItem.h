// What an item type sees of the canvas: the item header, the type
// descriptor, and the services and accessors the canvas offers every item
// type. The canvas record itself stays private to the canvas core
// (vexaInt.h); item code reaches canvas state only through the accessors
// below.
#ifndef VX_ITEM_H
#define VX_ITEM_H

#include "vxExport.h"
#include <tcl.h>
#include <tk.h>
#include <climits>
#include <cstdint>
#include <X11/Xatom.h>

#include "vxAlloc.h"
#include "vxOption.h"
#include "vxPath.h"

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

struct PathItem;
struct PathItemType;
struct PathCanvasRecord;
struct PathStyle;

// The canvas as item types hold it: an opaque handle.
typedef struct PathCanvasRecord *VexaCanvas;

// Item states are Tk's: TK_STATE_NULL (-1) means "the canvas's -state".

// Flags of PathItem.redraw_flags (the first two are Tk's values).
#ifndef TK_ITEM_STATE_DEPENDANT
#define TK_ITEM_STATE_DEPENDANT 0x1
#endif
#ifndef TK_ITEM_DONT_REDRAW
#define TK_ITEM_DONT_REDRAW     0x2
#endif
// The canvas's own flags; item types leave them alone.
#define ITEM_DAMAGE_RECORDED    0x8
// Set on a group whose header box must be recomputed from its children.
#define GROUP_BBOX_DIRTY        0x10
// The item has room for its tag list after its record (see vexaInt.h).
#define ITEM_INLINE_TAGS        0x2000
// The item is in its canvas's spatial index, at indexSlot.
#define ITEM_INDEXED            0x10000
// The item's box may differ from what the spatial index holds; it is on the
// index's list of items to look at again.
#define ITEM_INDEX_STALE        0x20000
// Set by the item's type: the item draws through its type's composeProc (a
// layer painted at an opacity below 1, a clip). For a group, what is drawn
// of its whole subtree goes through it.
#define ITEM_COMPOSITED         0x40000

// The tags of one item, interned with Tk_GetUid.
typedef struct ItemTagList {
    Tk_Uid *uids;
    int space;   // never below 3
    int count;
    int inlined; // lives in its item's own block (ITEM_INLINE_TAGS); that
                 // room has it 0 while free
} ItemTagList;

// The header every item record starts with. Item types own x1..y2 (the
// box, in canvas pixels; -1 everywhere for "no box"), state and
// optionTable; the canvas owns the rest.
typedef struct PathItem {
    int id;
    // Where the canvas's spatial index keeps the item (ITEM_INDEXED).
    int indexSlot;
    Tk_OptionTable optionTable;
    struct PathItem *nextPtr;
    struct PathItem *prevPtr;
    struct PathItem *parentPtr;
    struct PathItem *firstChildPtr;
    struct PathItem *lastChildPtr;
    Tcl_Obj *parentObj;
    ItemTagList *pathTagsPtr;
    struct PathItemType *typePtr;
    int x1, y1, x2, y2;
    int state;
    int redraw_flags;
    // The canvas the item belongs to (set by ItemCreate before the type's
    // create procedure runs); null for items made outside a canvas.
    struct PathCanvasRecord *canvas;
    // Keys grow in tree order over the linked items of a canvas; the tree's
    // link procedures keep them so (vxOrderKey.cpp).
    uint64_t orderKey;
} PathItem;

typedef int PathItemCreateProc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
typedef int PathItemConfigureProc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
typedef int PathItemCoordProc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
typedef void PathItemDeleteProc(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
typedef void PathItemDisplayProc(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable dst, int x, int y, int width, int height);
typedef void PathItemBboxProc(VexaCanvas canvas, PathItem *itemPtr,
        int mask);
typedef double PathItemPointProc(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
typedef int PathItemAreaProc(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
typedef int PathItemPostscriptProc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
typedef void PathItemScaleProc(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
typedef void PathItemTranslateProc(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
typedef int PathItemIndexProc(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, Tcl_Obj *indexObj, int *indexPtr);
typedef void PathItemCursorProc(VexaCanvas canvas, PathItem *itemPtr,
        int index);
typedef int PathItemSelectionProc(VexaCanvas canvas, PathItem *itemPtr,
        int offset, char *buffer, int maxBytes);
typedef void PathItemInsertProc(VexaCanvas canvas, PathItem *itemPtr,
        int beforeThis, Tcl_Obj *string);
typedef void PathItemDCharsProc(VexaCanvas canvas, PathItem *itemPtr,
        int first, int last);
// Paints the item onto a drawing context whose user space is canvas
// coordinates: a repaint pushes the drawable's translation first, an export
// its page mapping. The caller saves and restores the context around it.
typedef void PathItemDrawProc(VexaCanvas canvas, PathItem *itemPtr,
        struct VexaContext *ctx);
// Opens (begin 1) or closes (begin 0) what an ITEM_COMPOSITED item draws
// through on the context: its clip, then its layer; closing paints the
// layer at the item's opacity. Calls come in pairs, nested as the tree.
typedef void PathItemComposeProc(VexaCanvas canvas, PathItem *itemPtr,
        struct VexaContext *ctx, int begin);

// Flags of PathItemType.typeFlags: what the canvas core needs to know of a
// type, so that it names none.
enum {
    // Holds items (a group): made without coordinates, its box is its
    // children's, never indexed, found or picked itself; moves and scales
    // act on its children; what it passes on is cached in it.
    VX_TYPE_CONTAINER = 0x1,
    // Deleting an item of the type runs no script and has no effect that
    // anything could tell the order of, so mass deletions may go in any
    // order. Types without it count in the canvas's watched items.
    VX_TYPE_QUIET_DELETE = 0x2,
    // A path item: its display procedure paints through the drawing
    // context, so an export paints it in memory rather than on a pixmap.
    VX_TYPE_PATH = 0x4
};

typedef struct PathItemType {
    const char *name;
    int itemSize;
    PathItemCreateProc *createProc;
    const Tk_OptionSpec *optionSpecs;
    PathItemConfigureProc *configProc;
    PathItemCoordProc *coordProc;
    PathItemDeleteProc *deleteProc;
    PathItemDisplayProc *displayProc;
    int alwaysRedraw;
    PathItemBboxProc *bboxProc;
    PathItemPointProc *pointProc;
    PathItemAreaProc *areaProc;
    PathItemPostscriptProc *postscriptProc;
    PathItemScaleProc *scaleProc;
    PathItemTranslateProc *translateProc;
    PathItemIndexProc *indexProc;
    PathItemCursorProc *icursorProc;
    PathItemSelectionProc *selectionProc;
    PathItemInsertProc *insertProc;
    PathItemDCharsProc *dCharsProc;
    struct PathItemType *nextPtr;
    // What the canvas core knows of the type: VX_TYPE_* flags.
    int typeFlags;
    // Null: the type paints only through displayProc and is left out of
    // exports.
    PathItemDrawProc *drawProc;
    // A container's place in its record for the canvas's summary of the
    // states it passes on (a VexaGroupState); 0: it keeps none and passes
    // its parent's on unchanged.
    int containerStateOffset;
    // Null for types that never set ITEM_COMPOSITED.
    PathItemComposeProc *composeProc;
} PathItemType;

// Selection and insertion-cursor state, laid out as Tk's Tk_CanvasTextInfo
// but pointing at our own items.
typedef struct PathCanvasTextInfo {
    Tk_3DBorder selBorder;
    int selBorderWidth;
    XColor *selFgColorPtr;
    PathItem *selItemPtr;
    int selectFirst;
    int selectLast;
    PathItem *anchorItemPtr;
    int selectAnchor;
    Tk_3DBorder insertBorder;
    int insertWidth;
    int insertBorderWidth;
    PathItem *focusItemPtr;
    int gotFocus;
    int cursorOn;
} PathCanvasTextInfo;

// Registry: a type registered again by name replaces the old one.
void Tk_CreatePathItemType(PathItemType *typePtr);
PathItemType *Vexa_GetItemTypes(void);

// Built-in item types.
extern PathItemType tkRectangleType, tkTextType, tkLineType, tkPolygonType,
        tkImageType, tkOvalType, tkBitmapType, tkArcType, tkWindowType,
        tkPathType, tkPrectType, tkPlineType, tkPolylineType, tkPpolygonType,
        tkCircleType, tkEllipseType, tkPimageType, tkPtextType, tkGroupType;

// Canvas state, read by item types.
Tk_Window Vexa_CanvasTkwin(VexaCanvas canvas);
Display *Vexa_CanvasDisplay(VexaCanvas canvas);
Tcl_Interp *Vexa_CanvasInterp(VexaCanvas canvas);
int VexaCanvasState(VexaCanvas canvas);
PathItem *VexaCanvasCurrentItem(VexaCanvas canvas);
// The item with this id, or null (for code that ran scripts and must learn
// whether an item still exists).
PathItem *VexaCanvasItemById(VexaCanvas canvas, int id);
// The canvas's window is gone and the record only waits to be freed: it
// must schedule nothing more.
int VexaCanvasDestroyed(VexaCanvas canvas);
// The state an item behaves with: "hidden" when it or any group above it is
// hidden; else the nearest "disabled"/"active" of it and its groups; else
// its own, its nearest group's, or the canvas's -state.
int VexaItemEffectiveState(VexaCanvas canvas, PathItem *itemPtr);
PathItem *Vexa_CanvasRootItem(VexaCanvas canvas);
Tcl_HashTable *VexaCanvasStyleTable(VexaCanvas canvas);
Tcl_HashTable *VexaCanvasGradientTable(VexaCanvas canvas);
PathCanvasTextInfo *Vexa_CanvasGetTextInfo(VexaCanvas canvas);

// Redisplay requests. Vexa_CanvasEventuallyRedraw damages an area;
// EventuallyRedrawItem repaints an item where it is, for a change of its
// look alone (cursor, selection, focus). A change of anything more goes
// through one change of the item (below).
void Vexa_CanvasEventuallyRedraw(VexaCanvas canvas, int x1, int y1, int x2,
        int y2);
void EventuallyRedrawItem(VexaCanvas canvas, PathItem *itemPtr);
// For a box set outside a change (a type that learns late what it
// covers, as an image does once loaded): the spatial index looks at the
// item again before its next query.
void VexaItemBoxChanged(PathItem *itemPtr);

// ---------------------------------------------------------------------------
// The change protocol. Whatever may change an item's box, look, tags or
// options runs inside one change of it, in C++ as a scope:
//
//     { VexaItemEdit edit(canvas, itemPtr); ...change the item... }
//
// or in C as VexaChangeBegin ... VexaChangeEnd. Begin damages the box the
// item has now. End, exactly once: damages the new box; tells the spatial
// index to look at the item again; marks the boxes of the groups above it
// stale; and asks for a repick. A change of options (VEXA_CHANGE_OPTIONS)
// also brings the tag index up to date from a copy of the tags taken at
// Begin, and for a container (VX_TYPE_CONTAINER) takes a new inheritance
// stamp of the canvas, so that what its descendants inherit is built
// again. Tree order and order keys
// are kept by the link procedures (VexaCanvasLinkAfter, ...), which every
// change of place goes through.
//
// A change that may run scripts (VEXA_CHANGE_SCRIPTS: configure, coords)
// leaves an item that a script deleted, and a canvas that one destroyed,
// alone; VexaChangeEnd then answers 0.
//
// VEXA_CHANGE_NARROW: the item's procedures may damage exactly what they
// change themselves and say so by setting TK_ITEM_DONT_REDRAW. Begin only
// notes the old box; each procedure call runs as a step (VexaChangeStep in
// C, Step in C++), and unless every step said so, End damages the old and
// the new box. Such edits (of text and points) ask for no repick, as on
// Tk's canvas.
enum {
    VEXA_CHANGE_SCRIPTS = 0x1,
    // The change configures the item: scripts may run, its tags are copied
    // at Begin, and a container takes a new inheritance stamp at End.
    VEXA_CHANGE_OPTIONS = 0x2 | VEXA_CHANGE_SCRIPTS,
    VEXA_CHANGE_NARROW = 0x4
};
typedef struct VexaTagSnapshot {
    Tk_Uid fixed[8];
    Tk_Uid *uids;
    int count;
} VexaTagSnapshot;
typedef struct VexaChange {
    VexaCanvas canvas;
    PathItem *itemPtr;
    int id;
    int flags;
    int open;               // Begin ran and End did not yet
    int narrow;             // every step so far damaged what it changed
    int x1, y1, x2, y2;     // the box at Begin
    unsigned long deletions; // the canvas's count of deletions at Begin
    VexaTagSnapshot tags;   // with VEXA_CHANGE_OPTIONS, which keeps the
                            // record from moving while open
} VexaChange;
void VexaChangeBegin(VexaCanvas canvas, PathItem *itemPtr, int flags,
        VexaChange *changePtr);
void VexaChangeStepBegin(VexaChange *changePtr);
void VexaChangeStepEnd(VexaChange *changePtr);
int VexaChangeEnd(VexaChange *changePtr);

// What groups pass on to everything below them is cached in the groups and
// valid while the cache's stamp is its canvas's current one. The change
// protocol takes a new stamp for a changed container; a change of what a
// level inherits from elsewhere (a named style or gradient) takes one with
// VexaCanvasInheritChanged. Items outside any canvas (a null canvas) share
// one stamp of their own, taken anew by VexaInheritChanged.
void VexaCanvasInheritChanged(VexaCanvas canvas);
VEXA_EXPORT_END
uint64_t VexaInheritStamp(VexaCanvas canvas);
void VexaInheritChanged(void);
VEXA_EXPORT_BEGIN

// Coordinates: canvas to drawable and window, screen distances, and the
// stipple origins of graphics contexts.
void Vexa_CanvasDrawableCoords(VexaCanvas canvas, double x, double y,
        short *drawableXPtr, short *drawableYPtr);
void Vexa_CanvasWindowCoords(VexaCanvas canvas, double x, double y,
        short *screenXPtr, short *screenYPtr);
int Vexa_CanvasGetCoord(Tcl_Interp *interp, VexaCanvas canvas,
        const char *string, double *doublePtr);
int Vexa_CanvasGetCoordFromObj(Tcl_Interp *interp, VexaCanvas canvas,
        Tcl_Obj *obj, double *doublePtr);
// Whether the value is a number that is NaN. Tk's distance readers
// (Tk_GetMMFromObj, Tk_GetPixelsFromObj) take such a value for an unset
// one and answer garbage, so a NaN must be refused before them.
int VexaIsNaNObj(Tcl_Obj *obj);
void Vexa_CanvasSetStippleOrigin(VexaCanvas canvas, GC gc);
void Vexa_CanvasSetOffset(VexaCanvas canvas, GC gc, Tk_TSOffset *offset);
// Canvas points to drawable points, clipped to a window of 32000 pixels
// around the view; returns the number of points written (up to three times
// numVertex).
int VexaCanvTranslatePath(VexaCanvas canvas, int numVertex,
        double *coordArr, int closedPath, XPoint *outArr);
// The translation from canvas to drawable coordinates: where the canvas
// point (0, 0) lands in the drawable being redrawn.
TMatrix GetCanvasTMatrix(VexaCanvas canvas);
// A drawing context on the drawable a display procedure was given (drawn
// in drawable coordinates; released with VexaFree): through the surface of
// the canvas's repaint when it is that one's pixmap, else of its own.
struct VexaContext *VexaCanvasDrawableContext(VexaCanvas canvas,
        Drawable drawable);

// Tree services for items that place themselves (-parent) and for groups.
void VexaCanvasItemDetach(PathItem *itemPtr);
void VexaCanvasSetParent(PathItem *parentPtr, PathItem *itemPtr);
// Links the item (unlinking it first) right after prevPtr among parentPtr's
// children, or first with a null prevPtr. Items are linked only through
// these procedures: they keep the tree order's keys and caches.
void VexaCanvasLinkAfter(PathItem *parentPtr, PathItem *prevPtr,
        PathItem *itemPtr);
int VexaCanvasFindGroup(Tcl_Interp *interp, VexaCanvas canvas,
        Tcl_Obj *tagObj, PathItem **parentPtrPtr);
// A group's header box is to be recomputed from its children.
void VexaCanvasSetGroupDirtyBbox(PathItem *itemPtr);
// Calls proc on every item of the canvas that is no container, in tree
// order, each inside one change (and every container in one change too):
// one pass over all items whose records are asked for ahead, for a change
// of everything (moving the root).
typedef void VexaEditProc(PathItem *itemPtr, void *clientData);
void VexaCanvasEditEvery(VexaCanvas canvas, VexaEditProc *proc,
        void *clientData);
VEXA_EXPORT_END
// Tree changes of one canvas: the item's canvas learns that its tree-order
// array is stale (null canvas: nothing to do).
void VexaTreeChanged(PathItem *itemPtr);
VEXA_EXPORT_BEGIN

// The states of a group and the groups above it, the root left out.
typedef struct VexaGroupState {
    uint64_t stamp;
    int hidden;     // one of them is hidden
    int marked;     // the nearest "disabled" or "active", or TK_STATE_NULL
    int nearest;    // the nearest state set at all, or TK_STATE_NULL
    // The nearest of them that is ITEM_COMPOSITED, or null.
    PathItem *composited;
} VexaGroupState;
// The nearest group above the item (the root left out) that composites
// its subtree (ITEM_COMPOSITED), or null.
PathItem *VexaItemCompositedGroup(VexaCanvas canvas, PathItem *itemPtr);
// Draws one item onto a context whose user space is canvas coordinates,
// through its own layer and clip when it has them (not those of its
// groups); the context's state is saved and restored around it.
void VexaDrawItemIn(VexaCanvas canvas, PathItem *itemPtr,
        struct VexaContext *ctx);

// Tags.
ItemTagList *VexaAllocTagsFromObj(Tcl_Interp *interp, Tcl_Obj *valuePtr);
void VexaFreeTagList(ItemTagList *listPtr);
void VexaAddTagToItem(PathItem *itemPtr, Tk_Uid tag);
void VexaRemoveTagAt(ItemTagList *listPtr, int index);

// Header boxes.
void TranslateItemHeader(PathItem *itemPtr, double deltaX, double deltaY);
void ScaleItemHeader(PathItem *itemPtr, double originX, double originY,
                     double scaleX, double scaleY);
// Stores the total box, mapped through the matrix, as the header box.
void SetGenericPathHeaderBbox(PathItem *headerPtr, TMatrix *mPtr,
                              PathRect *totalBboxPtr);
// The total box of atoms with the stroke attributes of a style.
PathRect GetGenericPathTotalBboxFromBare(PathAtom *atomPtr,
                                         struct PathStyle *stylePtr,
                                         PathRect *bboxPtr);
PathRect VexaGetTotalBbox(PathAtom *atomPtr, struct PathStyle *stylePtr);

// Coordinates of items placed by one point or by a rectangle: query
// (objc 0) or set; nothing is stored unless all values read.
int CoordsForPointItems(Tcl_Interp *interp, VexaCanvas canvas,
                        double *pointPtr, int objc, Tcl_Obj *const objv[]);
int CoordsForRectangularItems(Tcl_Interp *interp, VexaCanvas canvas,
                              PathRect *rectPtr, int objc,
                              Tcl_Obj *const objv[]);
// The point chain of polyline/ppolygon items and surface polylines: query
// (objc 0) or replace *atomPtrPtr; *lenPtr gets the hit-test budget.
int CoordsForPolygonline(Tcl_Interp *interp, VexaCanvas canvas,
        int closed, int objc, Tcl_Obj *const objv[], PathAtom **atomPtrPtr,
        int *lenPtr);

// Hit tests of atoms drawn with a style; a hidden item is never hit.
// flatPtr: where the item keeps the atoms' flattening (see
// VexaCachedAtomsToPoint), or null to flatten for the call alone.
double GenericPathToPoint(VexaCanvas canvas, PathItem *itemPtr,
                          struct PathStyle *stylePtr, PathAtom *atomPtr,
                          int maxNumSegments, VexaFlatPath **flatPtr,
                          double *pointPtr);
int GenericPathToArea(VexaCanvas canvas, PathItem *itemPtr,
                      struct PathStyle *stylePtr, PathAtom *atomPtr,
                      int maxNumSegments, VexaFlatPath **flatPtr,
                      double *areaPtr);

// Option kinds shared by item types.
int Vexa_CanvasTagsOptionSetProc(ClientData clientData, Tcl_Interp *interp,
        Tk_Window tkwin, Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags);
Tcl_Obj *Vexa_CanvasTagsOptionGetProc(ClientData clientData, Tk_Window tkwin,
        char *recordPtr, int internalOffset);
void Vexa_CanvasTagsOptionRestoreProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);
void Vexa_CanvasTagsOptionFreeProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr);

int Tk_DashOptionSetProc(ClientData clientData, Tcl_Interp *interp,
        Tk_Window tkwin, Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags);
Tcl_Obj *Tk_DashOptionGetProc(ClientData clientData, Tk_Window tkwin,
        char *recordPtr, int internalOffset);
void Tk_DashOptionRestoreProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);
void Tk_DashOptionFreeProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr);
void TkDashFree(Tk_Dash *dashPtr);

int VexaOffsetOptionSetProc(ClientData clientData, Tcl_Interp *interp,
        Tk_Window tkwin, Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags);
Tcl_Obj *VexaOffsetOptionGetProc(ClientData clientData, Tk_Window tkwin,
        char *recordPtr, int internalOffset);
void VexaOffsetOptionRestoreProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);
void VexaOffsetOptionFreeProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr);

int Vexa_PixelOptionSetProc(ClientData clientData, Tcl_Interp *interp,
        Tk_Window tkwin, Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags);
Tcl_Obj *Vexa_PixelOptionGetProc(ClientData clientData, Tk_Window tkwin,
        char *recordPtr, int internalOffset);
void Vexa_PixelOptionRestoreProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);

// The shared custom option records (one definition, used by every table).
extern const Tk_ObjCustomOption vexaTagsCO;
extern const Tk_ObjCustomOption vexaDashCO;
// Offsets of the plain form "0,0" all share one record: write through an
// offset only for anchored forms (flags naming a side), never for x,y ones.
extern const Tk_ObjCustomOption vexaOffsetCO;
extern const Tk_ObjCustomOption vexaPixelCO;

VEXA_EXPORT_END

#ifdef __cplusplus
}

// One change of an item as a scope: VexaChangeBegin now, VexaChangeEnd at
// the end of the scope (or at Commit, which answers whether the item is
// still there).
class VexaItemEdit {
public:
    VexaItemEdit(VexaCanvas canvas, PathItem *itemPtr, int flags = 0)
    {
        VexaChangeBegin(canvas, itemPtr, flags, &change_);
    }
    VexaItemEdit(const VexaItemEdit &) = delete;
    VexaItemEdit &operator=(const VexaItemEdit &) = delete;
    ~VexaItemEdit() { VexaChangeEnd(&change_); }
    int Commit() { return VexaChangeEnd(&change_); }
    // One call of a procedure that may damage narrowly (VEXA_CHANGE_NARROW).
    template <typename F> void Step(F f)
    {
        VexaChangeStepBegin(&change_);
        f();
        VexaChangeStepEnd(&change_);
    }
private:
    VexaChange change_;
};

// Visits the items below topPtr (the subtree without topPtr) in tree
// order; visit(p) answers whether to go on below p. A loop, however deep
// the tree.
template <typename Visit>
void VexaForDescendants(PathItem *topPtr, Visit visit)
{
    for (PathItem *p = topPtr->firstChildPtr; p != nullptr;) {
        if (visit(p) && p->firstChildPtr != nullptr) {
            p = p->firstChildPtr;
            continue;
        }
        while (p != topPtr && p->nextPtr == nullptr) {
            p = p->parentPtr;
        }
        p = (p == topPtr) ? nullptr : p->nextPtr;
    }
}

// One change of every item below topPtr, each in tree order, act called
// inside it on the items that are no containers: a group passes moves and
// scales on, and its box follows its children's.
template <typename Act>
void VexaEditDescendants(VexaCanvas canvas, PathItem *topPtr, Act act)
{
    VexaForDescendants(topPtr, [&](PathItem *p) {
        VexaItemEdit edit(canvas, p);
        if (!(p->typePtr->typeFlags & VX_TYPE_CONTAINER)) {
            act(p);
        }
        return true;
    });
}
#endif

#endif
