// The canvas record, the item header and the item-type descriptor shared by
// the canvas and every item type, plus the canvas-wide helpers they use.
#ifndef VEXA_INT_H
#define VEXA_INT_H

#include <tcl.h>
#include <tk.h>
#include <climits>
#include <cstdint>
#include <X11/Xatom.h>

#include "vxAlloc.h"
#include "vxPath.h"

#ifdef __cplusplus
extern "C" {
#endif

struct PathItem;
struct PathItemType;
struct PathCanvasRecord;
struct TagSearchState;
struct TagExpression;

typedef struct PathCanvasRecord *Tk_PathCanvas;

// Item states are Tk's: TK_STATE_NULL (-1) means "the canvas's -state".

// Flags of PathCanvasRecord.flags.
#define DISPLAY_PENDING      0x001
#define FRAME_DAMAGED        0x002
#define REPICK_PENDING       0x004
#define SCROLLBARS_STALE     0x020
#define CURRENT_GRAB_LEFT    0x040
#define PICK_RUNNING         0x080
#define DAMAGE_PRESENT       0x100
#define CANVAS_DESTROYED     0x200

// Flags of PathItem.redraw_flags (the first two are Tk's values).
#ifndef TK_ITEM_STATE_DEPENDANT
#define TK_ITEM_STATE_DEPENDANT 0x1
#endif
#ifndef TK_ITEM_DONT_REDRAW
#define TK_ITEM_DONT_REDRAW     0x2
#endif
#define ITEM_DAMAGE_RECORDED    0x8
// Set on a group whose header box must be recomputed from its children.
#define GROUP_BBOX_DIRTY        0x10
// The item has room for its tag list after its record (see below).
#define ITEM_INLINE_TAGS        0x2000

// The tags of one item, interned with Tk_GetUid.
typedef struct ItemTagList {
    Tk_Uid *uids;
    int space;   // never below 3
    int count;
    int inlined; // lives in its item's own block (ITEM_INLINE_TAGS)
} ItemTagList;

// Items made by ItemCreate carry room for one list of up to three tags
// right after their record (at typePtr->itemSize), so that most items need
// no tag allocation of their own; redraw_flags has ITEM_INLINE_TAGS then.
#define VEXA_INLINE_TAG_BYTES (sizeof(ItemTagList) + 3 * sizeof(Tk_Uid))

typedef struct PathItem {
    int id;
    Tk_OptionTable optionTable;
    struct PathItem *nextPtr;
    struct PathItem *prevPtr;
    struct PathItem *parentPtr;
    struct PathItem *firstChildPtr;
    struct PathItem *lastChildPtr;
    Tcl_Obj *parentObj;
    ItemTagList *pathTagsPtr;
    // Storage of Tk's string-based option interface; the canvas never reads it.
    Tk_Uid staticTagSpace[3];
    Tk_Uid *tagPtr;
    int tagSpace;
    int numTags;
    struct PathItemType *typePtr;
    int x1, y1, x2, y2;
    int state;
    int redraw_flags;
    // The canvas the item belongs to (set by ItemCreate before the type's
    // create procedure runs); null for items made outside a canvas.
    struct PathCanvasRecord *canvas;
} PathItem;

typedef int PathItemCreateProc(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
typedef int PathItemConfigureProc(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
typedef int PathItemCoordProc(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
typedef void PathItemDeleteProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        Display *display);
typedef void PathItemDisplayProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable dst, int x, int y, int width, int height);
typedef void PathItemBboxProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        int mask);
typedef double PathItemPointProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
typedef int PathItemAreaProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
typedef int PathItemPostscriptProc(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, int prepass);
typedef void PathItemScaleProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
typedef void PathItemTranslateProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
typedef int PathItemIndexProc(Tcl_Interp *interp, Tk_PathCanvas canvas,
        PathItem *itemPtr, Tcl_Obj *indexObj, int *indexPtr);
typedef void PathItemCursorProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        int index);
typedef int PathItemSelectionProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        int offset, char *buffer, int maxBytes);
typedef void PathItemInsertProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        int beforeThis, Tcl_Obj *string);
typedef void PathItemDCharsProc(Tk_PathCanvas canvas, PathItem *itemPtr,
        int first, int last);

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
    char *reserved1;
    int reserved2;
    char *reserved3;
    char *reserved4;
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

// A tag expression that has bindings, kept for the binding dispatcher.
typedef struct BindExpr {
    struct TagExpression *expr;
    struct BindExpr *nextPtr;
} BindExpr;

typedef struct PathCanvasRecord {
    Tk_Window window;
    Display *display;
    Tcl_Interp *interp;
    Tcl_Command widgetCommand;
    Tk_OptionTable optionTable;
    PathItem *rootItem;
    Tcl_Obj *borderWidthObj;
    int borderWidth;
    Tk_3DBorder background;
    int relief;
    Tcl_Obj *highlightThicknessObj;
    int highlightThickness;
    XColor *highlightBackground;
    XColor *highlightColor;
    int inset;
    GC backgroundGC;
    int requestedWidth, requestedHeight;
    int damageX1, damageY1, damageX2, damageY2;
    int confine;
    PathCanvasTextInfo textInfo;
    int insertOnTime, insertOffTime;
    Tcl_TimerToken blinkTimer;
    int originX, originY;
    int drawableOriginX, drawableOriginY;
    Tk_BindingTable bindingTable;
    PathItem *currentItem;
    PathItem *pickedItem;
    double closeEnough;
    XEvent lastEvent;
    int modifierState;
    char *xScrollCommand;
    char *yScrollCommand;
    int regionX1, regionY1, regionX2, regionY2;
    char *scrollRegion;
    int xScrollIncrement, yScrollIncrement;
    int scanMarkX, scanMarkOriginX, scanMarkY, scanMarkOriginY;
    PathItem *lastFoundItem;
    PathItem *lastFoundPrev;
    Tk_Cursor cursor;
    char *takeFocus;
    double pixelsPerMillimetre;
    int flags;
    int nextItemId;
    void *postscriptInfo;
    Tcl_HashTable itemsById;
    Tcl_HashTable styleTable;
    Tcl_HashTable gradientTable;
    int styleNameCounter;
    int gradientNameCounter;
    int tagStyle;
    int state;
    Tk_TSOffset *offset;
    BindExpr *bindExpressions;
    // Every tag to the number of items carrying it and, while that is one,
    // the id of that item, so "coords $tag" need not walk the tree. Kept
    // up to date by every change of a tag list (vxTagSearch.cpp).
    Tcl_HashTable tagIndex;
    // Bumped by every link, unlink and restack of this canvas's items.
    unsigned long treeVersion;
    // Items in tree order as an array, for passes over every item; owned by
    // the tag search, freed by VexaCanvasSearchFree.
    struct VexaTreeOrder *treeOrderPtr;
    // -width and -height as given, so that "cget -width" answers "10c".
    Tcl_Obj *requestedWidthObj;
    Tcl_Obj *requestedHeightObj;
    // The items in tree order as the last pick saw them (owned by the
    // picking code, freed when the window goes; not to be read once
    // CANVAS_DESTROYED is set).
    struct VexaPickOrder *pickOrderPtr;
} PathCanvasRecord;

// Interned search words, once per thread.
typedef struct StaticUids {
    Tk_Uid all;
    Tk_Uid current;
    Tk_Uid root;
    Tk_Uid opAnd;
    Tk_Uid opOr;
    Tk_Uid opXor;
    Tk_Uid openParen;
    Tk_Uid openNegParen;
    Tk_Uid closeParen;
    Tk_Uid tagValue;
    Tk_Uid negTagValue;
} StaticUids;

StaticUids *GetStaticUids(void);

// Registry and canvas life cycle.
void InitCanvas(void);
void Tk_CreatePathItemType(PathItemType *typePtr);
PathItemType *Vexa_GetItemTypes(void);
extern Tcl_Mutex typeListMutex;
PathItemType *VexaLookupItemType(const char *name, int *ambiguousPtr);
int Vexa_CanvasObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int ConfigureCanvas(Tcl_Interp *interp, PathCanvasRecord *canvasPtr, int objc,
        Tcl_Obj *const objv[]);
int ItemCreate(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        PathItemType *typePtr, int isRoot, PathItem **itemPtrPtr, int objc,
        Tcl_Obj *const objv[]);
void PathCanvasGradientChanged(PathCanvasRecord *canvasPtr);

// Widget command.
int CanvasWidgetCmd(ClientData clientData, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);

// Tree.
PathItem *VexaCanvasItemIteratorNext(PathItem *itemPtr);
PathItem *VexaCanvasItemIteratorPrev(PathItem *itemPtr);
void VexaCanvasItemDetach(PathItem *itemPtr);
void VexaCanvasSetParent(PathItem *parentPtr, PathItem *itemPtr);
int VexaCanvasFindGroup(Tcl_Interp *interp, Tk_PathCanvas canvas,
        Tcl_Obj *tagObj, PathItem **parentPtrPtr);
int RelinkItems(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        PathItem *prevPtr, struct TagSearchState **searchPtrPtr);
void ItemDelete(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void VexaCanvasClear(PathCanvasRecord *canvasPtr);
void VexaCanvasGroupBbox(Tk_PathCanvas canvas, PathItem *groupPtr, int *x1Ptr,
        int *y1Ptr, int *x2Ptr, int *y2Ptr);
void VexaCanvasSetGroupDirtyBbox(PathItem *itemPtr);
void VexaCanvasUpdateGroupBbox(Tk_PathCanvas canvas, PathItem *itemPtr);
void GroupItemConfigured(Tk_PathCanvas canvas, PathItem *groupPtr, int mask);
void CanvasScaleGroup(Tk_PathCanvas canvas, PathItem *groupPtr,
        double originX, double originY, double scaleX, double scaleY);
void CanvasTranslateGroup(Tk_PathCanvas canvas, PathItem *groupPtr,
        double deltaX, double deltaY);
int VexaCanvasGetDepth(PathItem *itemPtr);
// The state an item behaves with: "hidden" when it or any group above it is
// hidden; else the nearest "disabled"/"active" of it and its groups; else
// its own, its nearest group's, or the canvas's -state.
int VexaItemEffectiveState(Tk_PathCanvas canvas, PathItem *itemPtr);
int CanvasTreeSubcommand(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const char *subcommand, int objc, Tcl_Obj *const objv[]);

// Tag search.
int TagSearchScan(PathCanvasRecord *canvasPtr, Tcl_Obj *tagObj,
        struct TagSearchState **searchPtrPtr);
PathItem *TagSearchFirst(struct TagSearchState *searchPtr);
PathItem *TagSearchNext(struct TagSearchState *searchPtr);
void TagSearchDestroy(struct TagSearchState *searchPtr);
int TagSearchEvalExpr(struct TagExpression *exprPtr, PathItem *itemPtr);
void TagSearchExprDestroy(struct TagExpression *exprPtr);
int FindItems(Tcl_Interp *interp, PathCanvasRecord *canvasPtr, int objc,
        Tcl_Obj *const objv[], Tcl_Obj *newTagObj, int first,
        struct TagSearchState **searchPtrPtr);
void DoItem(Tcl_Interp *interp, PathItem *itemPtr, Tk_Uid tag);
// The unique-tag index: every change of an item's tag list reports the tags
// it removes and adds (the "current" tag is never indexed).
void VexaTagIndexAdd(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        Tk_Uid tag);
void VexaTagIndexRemove(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        Tk_Uid tag);
void VexaTagIndexAddItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void VexaTagIndexRemoveItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void VexaTagIndexClear(PathCanvasRecord *canvasPtr);
// A copy of an item's tags taken before a call that may change them, and
// the index brought up to date from it afterwards.
typedef struct VexaTagSnapshot {
    Tk_Uid fixed[8];
    Tk_Uid *uids;
    int count;
} VexaTagSnapshot;
void VexaTagSnapshotTake(PathItem *itemPtr, VexaTagSnapshot *snapPtr);
void VexaTagSnapshotApply(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        VexaTagSnapshot *snapPtr);
// Tree changes of one canvas: the item's canvas learns that its tree-order
// array is stale (null canvas: nothing to do).
void VexaTreeChanged(PathItem *itemPtr);
// Keeping the tree-order array current while items are created, and reading
// it for passes over every item (vxTagSearch.cpp).
unsigned long VexaTreeEpoch(PathCanvasRecord *canvasPtr);
void VexaTreeOrderAppended(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        unsigned long epochBefore);
PathItem **VexaTreeOrderItems(PathCanvasRecord *canvasPtr, int *countPtr);
void VexaCanvasSearchFree(PathCanvasRecord *canvasPtr);
int TagSearchIsRootOnly(struct TagSearchState *searchPtr);
int TagSearchMatches(struct TagSearchState *searchPtr, PathItem *itemPtr);
int VexaItemHasMatchedAncestor(struct TagSearchState *searchPtr,
        PathItem *itemPtr);

// Redisplay and scrolling.
void Vexa_CanvasEventuallyRedraw(Tk_PathCanvas canvas, int x1, int y1, int x2,
        int y2);
void EventuallyRedrawItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr);
void DisplayCanvas(ClientData clientData);
void CanvasSetOrigin(PathCanvasRecord *canvasPtr, int xOrigin, int yOrigin);
Tcl_Obj *ScrollFractions(int screen1, int screen2, int object1, int object2);
double GridAlign(double coord, double spacing);
int CanvasViewSubcommand(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const char *subcommand, int objc, Tcl_Obj *const objv[]);
// One procedure per view subcommand; objv[0] is the widget, objv[1] the
// subcommand word.
int CanvasXviewCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasYviewCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasScanCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasCanvasxCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);
int CanvasCanvasyCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);
const char **TkGetStringsFromObjs(int objc, Tcl_Obj *const objv[]);
// Restricts drawing on a drawable to a rectangle; both sizes negative lift
// it. A no-op on X11, where each repaint's pixmap is the rectangle itself.
void VxClipDrawableToRect(Display *display, Drawable d, int x, int y,
        int width, int height);
// Hooks with weak empty defaults in the redisplay code: the picker provides
// the real re-pick; the painting code learns that a repaint is done with its
// pixmap (called just before the pixmap is freed).
void CanvasRepick(PathCanvasRecord *canvasPtr);
void VexaDrawableRelease(Drawable d);

// Events, bindings, focus and selection.
void CanvasFocusProc(PathCanvasRecord *canvasPtr, int gotFocus);
void CanvasBindProc(ClientData clientData, XEvent *eventPtr);
int CanvasFetchSelection(ClientData clientData, int offset, char *buffer,
        int maxBytes);
int CanvasBindCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasFocusCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);
int CanvasSelectCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[]);

// Forwarded subcommands of other subsystems.
int CanvasGradientObjCmd(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        int objc, Tcl_Obj *const objv[]);
int CanvasStyleObjCmd(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        int objc, Tcl_Obj *const objv[]);
int TkCanvPostscriptCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[]);
void PathStylesFree(Tk_Window tkwin, Tcl_HashTable *hashTablePtr);
void CanvasGradientsFree(PathCanvasRecord *canvasPtr);

// Coordinates, accessors and option kinds shared by item types.
Tk_Window Vexa_CanvasTkwin(Tk_PathCanvas canvas);
void Vexa_CanvasDrawableCoords(Tk_PathCanvas canvas, double x, double y,
        short *drawableXPtr, short *drawableYPtr);
void Vexa_CanvasWindowCoords(Tk_PathCanvas canvas, double x, double y,
        short *screenXPtr, short *screenYPtr);
int Vexa_CanvasGetCoord(Tcl_Interp *interp, Tk_PathCanvas canvas,
        const char *string, double *doublePtr);
int Vexa_CanvasGetCoordFromObj(Tcl_Interp *interp, Tk_PathCanvas canvas,
        Tcl_Obj *obj, double *doublePtr);
void Vexa_CanvasSetStippleOrigin(Tk_PathCanvas canvas, GC gc);
void Vexa_CanvasSetOffset(Tk_PathCanvas canvas, GC gc, Tk_TSOffset *offset);
PathCanvasTextInfo *Vexa_CanvasGetTextInfo(Tk_PathCanvas canvas);
int VexaCanvasState(Tk_PathCanvas canvas);

ItemTagList *VexaAllocTagsFromObj(Tcl_Interp *interp, Tcl_Obj *valuePtr);
void VexaFreeTagList(ItemTagList *listPtr);
void VexaAddTagToItem(PathItem *itemPtr, Tk_Uid tag);

int Vexa_CanvasTagsOptionSetProc(ClientData clientData, Tcl_Interp *interp,
        Tk_Window tkwin, Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags);
Tcl_Obj *Vexa_CanvasTagsOptionGetProc(ClientData clientData, Tk_Window tkwin,
        char *recordPtr, int internalOffset);
void Vexa_CanvasTagsOptionRestoreProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);
void Vexa_CanvasTagsOptionFreeProc(ClientData clientData, Tk_Window tkwin,
        char *internalPtr);
int Vexa_CanvasTagsParseProc(ClientData clientData, Tcl_Interp *interp,
        Tk_Window tkwin, const char *value, char *widgRec, int offset);
const char *Vexa_CanvasTagsPrintProc(ClientData clientData, Tk_Window tkwin,
        char *widgRec, int offset, Tcl_FreeProc **freeProcPtr);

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

// cget and configure queries of any option table: the value of one option,
// or the description of one (or, with a null name, of all) as the result.
int VexaOptionValueResult(Tcl_Interp *interp, char *recordPtr,
        Tk_OptionTable table, Tcl_Obj *nameObj, Tk_Window tkwin);
int VexaOptionInfoResult(Tcl_Interp *interp, char *recordPtr,
        Tk_OptionTable table, Tcl_Obj *nameObj, Tk_Window tkwin);

// Restore and free procedures for every custom option kind whose internal
// value is one pointer to a block from vxAlloc.
void VexaPointerOptionRestore(ClientData clientData, Tk_Window tkwin,
        char *internalPtr, char *oldInternalPtr);
void VexaPointerOptionFree(ClientData clientData, Tk_Window tkwin,
        char *internalPtr);

// The shared custom option records (one definition, used by every table).
extern const Tk_ObjCustomOption vexaTagsCO;
extern const Tk_ObjCustomOption vexaDashCO;
// Offsets of the plain form "0,0" all share one record: write through an
// offset only for anchored forms (flags naming a side), never for x,y ones.
extern const Tk_ObjCustomOption vexaOffsetCO;
extern const Tk_ObjCustomOption vexaPixelCO;

// The point chain of polyline/ppolygon items and surface polylines: query
// (objc 0) or replace *atomPtrPtr; *lenPtr gets the hit-test budget.
int CoordsForPolygonline(Tcl_Interp *interp, Tk_PathCanvas canvas,
        int closed, int objc, Tcl_Obj *const objv[], PathAtom **atomPtrPtr,
        int *lenPtr);

// Built-in item types.
extern PathItemType tkRectangleType, tkTextType, tkLineType, tkPolygonType,
        tkImageType, tkOvalType, tkBitmapType, tkArcType, tkWindowType,
        tkPathType, tkPrectType, tkPlineType, tkPolylineType, tkPpolygonType,
        tkCircleType, tkEllipseType, tkPimageType, tkPtextType, tkGroupType;

// Package entry.
int PathGradientInit(Tcl_Interp *interp);
int SurfaceInit(Tcl_Interp *interp);
int PathStyleInit(Tcl_Interp *interp);
int VexaPixelAlign(void);
extern Tcl_Interp *gInterp;
extern int gAntiAlias;
extern int gSurfaceCopyPremultiplyAlpha;
extern int gDepixelize;
extern int gDebugLevel;
int Vexa_Init(Tcl_Interp *interp);
int Vexa_SafeInit(Tcl_Interp *interp);
int Vexa_Unload(Tcl_Interp *interp, int flags);
int Vexa_SafeUnload(Tcl_Interp *interp, int flags);
void DebugPrintf(Tcl_Interp *interp, int level, const char *fmt, ...);

#ifdef __cplusplus
}
#endif

#endif
