// The pimage item: a Tk photo image drawn at a point, optionally scaled to
// a given size and transformed by its own matrix and those of the groups
// above it. It belongs to the path item tree (-parent, -style, matrices)
// but has no fill or stroke, so its record is the item header and fields
// of its own; of a named style it uses only the matrix.
#include "vxShape.h"
#include "vxHeadless.h"

#include <cmath>

typedef struct PimageItem {
    PathItem header;
    VexaCanvas canvas;
    double fillOpacity;     // -fillopacity, clamped to 0..1
    TMatrix *matrix;        // -matrix, null = identity
    Tcl_Obj *styleObj;      // -style, or null
    StyleClient *styleRef;  // registration with the named style, or null
    double x, y;            // top-left corner in user coordinates
    Tcl_Obj *imageObj;      // -image, or null
    Tk_Image image;         // instance from Tk_GetImage, or null
    Tk_PhotoHandle photo;   // the same image's photo, or null
    double width, height;   // -width, -height; 0 = the photo's own
    PathRect totalBbox;     // the untransformed image rectangle
    int recheckPending;     // an idle look at whether the photo survived
    VexaComposite composite;
} PimageItem;

#define PIMAGE_OPTION_FILLOPACITY PATH_TYPE_OPTION_1
#define PIMAGE_OPTION_HEIGHT      PATH_TYPE_OPTION_2
#define PIMAGE_OPTION_IMAGE       PATH_TYPE_OPTION_3
#define PIMAGE_OPTION_MATRIX      PATH_TYPE_OPTION_4
#define PIMAGE_OPTION_WIDTH       PATH_TYPE_OPTION_5

#define PIMAGE_OFF(field) ((int) offsetof(PimageItem, field))

#define PIMAGE_STYLE_OPTION                                                   \
    {TK_OPTION_STRING, "-style", nullptr, nullptr, "", PIMAGE_OFF(styleObj),  \
        -1, TK_OPTION_NULL_OK, nullptr, PATH_CORE_OPTION_STYLE}

// The image's own options, for its item and its surface command.
static const Tk_OptionSpec pimageOwnSpecs[] = {
    {TK_OPTION_CUSTOM, "-matrix", nullptr, nullptr, nullptr, -1,
        PIMAGE_OFF(matrix), TK_OPTION_NULL_OK, &vexaMatrixCO,
        PIMAGE_OPTION_MATRIX},
    {TK_OPTION_DOUBLE, "-fillopacity", nullptr, nullptr, "1.0", -1,
        PIMAGE_OFF(fillOpacity), 0, nullptr, PIMAGE_OPTION_FILLOPACITY},
    {TK_OPTION_DOUBLE, "-height", nullptr, nullptr, "0", -1,
        PIMAGE_OFF(height), 0, nullptr, PIMAGE_OPTION_HEIGHT},
    {TK_OPTION_STRING, "-image", nullptr, nullptr, nullptr,
        PIMAGE_OFF(imageObj), -1, TK_OPTION_NULL_OK, nullptr,
        PIMAGE_OPTION_IMAGE},
    {TK_OPTION_DOUBLE, "-width", nullptr, nullptr, "0", -1,
        PIMAGE_OFF(width), 0, nullptr, PIMAGE_OPTION_WIDTH},
    VX_OPTION_END
};

static const Tk_OptionSpec pimageOptionSpecs[] = {
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "", -1,
        PIMAGE_OFF(header.state), TK_OPTION_NULL_OK, vexaStateStrings, 0},
    PIMAGE_STYLE_OPTION,
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        PIMAGE_OFF(header.pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_STRING, "-parent", nullptr, nullptr, "0",
        PIMAGE_OFF(header.parentObj), -1, 0, nullptr,
        PATH_CORE_OPTION_PARENT},
    VX_COMPOSITE_OPTIONS(offsetof(PimageItem, composite)),
    VX_OPTION_CHAIN(pimageOwnSpecs)
};

static const Tk_OptionSpec pimageSurfaceSpecs[] = {
    PIMAGE_STYLE_OPTION,
    VX_OPTION_CHAIN(pimageOwnSpecs)
};


static int CreatePimage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigurePimage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int PimageCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeletePimage(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DrawPimage(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static void PimageBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double PimageToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int PimageToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static void ScalePimage(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslatePimage(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

static void InitPimage(PathItem *itemPtr);
static int PimageShapeCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int FindPimagePhoto(Tcl_Interp *interp, Tk_Window tkwin,
        PathItem *itemPtr);
static void DrawPimageShape(PathItem *itemPtr, PathContext ctx,
        PathStyle *stylePtr);
static void FreePimage(PathItem *itemPtr);

PathItemType tkPimageType = {
    "pimage",                // name
    sizeof(PimageItem),      // itemSize
    CreatePimage,            // createProc
    pimageOptionSpecs,       // optionSpecs
    ConfigurePimage,         // configProc
    PimageCoords,            // coordProc
    DeletePimage,            // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    PimageBbox,              // bboxProc
    PimageToPoint,           // pointProc
    PimageToArea,            // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScalePimage,             // scaleProc
    TranslatePimage,         // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawPimage,              // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

const VexaShapeType vexaPimageShape = {
    &tkPimageType,           // itemType
    pimageSurfaceSpecs,      // surfaceSpecs
    0,                       // flags
    -1,                      // numCoordWords
    PIMAGE_OFF(styleObj),    // styleObjOffset
    PIMAGE_OFF(matrix),      // matrixOffset
    InitPimage,              // initProc
    PimageShapeCoords,       // coordsProc
    FindPimagePhoto,         // prepareProc
    nullptr,                 // outlineProc
    DrawPimageShape,         // drawProc
    FreePimage,              // freeProc
};

extern "C" void PimageStyleChangedProc(ClientData clientData, int flags);

// The photo the item shows, looked up again by name: a photo deleted
// behind the item's back must not be read through a stale handle.
static Tk_PhotoHandle CurrentPhoto(PimageItem *pimagePtr)
{
    if (pimagePtr->image == nullptr || pimagePtr->imageObj == nullptr) {
        pimagePtr->photo = nullptr;
    } else {
        pimagePtr->photo = Tk_FindPhoto(Vexa_CanvasInterp(pimagePtr->canvas),
                Tcl_GetString(pimagePtr->imageObj));
    }
    return pimagePtr->photo;
}

static int PimageState(PimageItem *pimagePtr)
{
    return VexaItemEffectiveState(pimagePtr->canvas, &pimagePtr->header);
}

// The ancestors' matrices with the item's own (or its named style's) first.
static TMatrix GetTMatrix(PimageItem *pimagePtr)
{
    TMatrix m = VexaCanvasInheritTMatrix(&pimagePtr->header);
    TMatrix *own = pimagePtr->matrix;
    if (pimagePtr->styleRef != nullptr
            && (pimagePtr->styleRef->master->mask & PATH_STYLE_OPTION_MATRIX)) {
        own = pimagePtr->styleRef->master->matrix;
    }
    if (own != nullptr) {
        MMulTMatrix(own, &m);
    }
    return m;
}

static void EmptyHeader(PathItem *itemPtr)
{
    itemPtr->x1 = itemPtr->y1 = itemPtr->x2 = itemPtr->y2 = -1;
}

static int HeaderEmpty(PathItem *itemPtr)
{
    return itemPtr->x1 == -1 && itemPtr->y1 == -1 && itemPtr->x2 == -1
            && itemPtr->y2 == -1;
}

static void ComputePimageBbox(PimageItem *pimagePtr)
{
    Tk_PhotoHandle photo = CurrentPhoto(pimagePtr);
    if (PimageState(pimagePtr) == TK_STATE_HIDDEN || photo == nullptr) {
        EmptyHeader(&pimagePtr->header);
        return;
    }
    int w = 0, h = 0;
    Tk_PhotoGetSize(photo, &w, &h);
    // In doubles: -width and -height may be beyond any int.
    double dw = w, dh = h;
    if (pimagePtr->width > 0.0) {
        dw = floor(pimagePtr->width + 1.0);
    }
    if (pimagePtr->height > 0.0) {
        dh = floor(pimagePtr->height + 1.0);
    }
    pimagePtr->totalBbox.x1 = pimagePtr->x;
    pimagePtr->totalBbox.y1 = pimagePtr->y;
    pimagePtr->totalBbox.x2 = pimagePtr->x + dw;
    pimagePtr->totalBbox.y2 = pimagePtr->y + dh;
    TMatrix m = GetTMatrix(pimagePtr);
    SetGenericPathHeaderBbox(&pimagePtr->header, &m, &pimagePtr->totalBbox);
    VexaCompositeClipBox(&pimagePtr->header);
}

VexaComposite *VexaPimageComposite(PathItem *itemPtr)
{
    return &((PimageItem *) itemPtr)->composite;
}

TMatrix VexaPimageMatrix(PathItem *itemPtr)
{
    return GetTMatrix((PimageItem *) itemPtr);
}

// Once the events of a change are over: a photo that was being deleted
// when it reported the change is gone now, and so is the item's box.
static void RecheckPhoto(ClientData clientData)
{
    PimageItem *pimagePtr = (PimageItem *) clientData;
    pimagePtr->recheckPending = 0;
    if (!HeaderEmpty(&pimagePtr->header) && CurrentPhoto(pimagePtr) == nullptr) {
        VexaItemEdit edit(pimagePtr->canvas, &pimagePtr->header);
        ComputePimageBbox(pimagePtr);
    }
}

// Tk reports changed pixels or a new size of the photo: redraw what
// changed. Only an untransformed, unscaled image whose box stays put can
// redraw just the changed rectangle; otherwise the old and the new boxes
// are redrawn whole (a deleted photo leaves an empty box, and its old
// place must still be cleared).
static void ImageChangedProc(ClientData clientData, int x, int y, int width,
        int height, int imageWidth, int imageHeight)
{
    PimageItem *pimagePtr = (PimageItem *) clientData;
    PathItem *itemPtr = &pimagePtr->header;
    VexaCanvas canvas = pimagePtr->canvas;
    int oldX1 = itemPtr->x1, oldY1 = itemPtr->y1;
    int oldX2 = itemPtr->x2, oldY2 = itemPtr->y2;
    TMatrix m = GetTMatrix(pimagePtr);
    int plain = m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0
            && pimagePtr->width <= 0.0 && pimagePtr->height <= 0.0
            && oldX2 - oldX1 == imageWidth && oldY2 - oldY1 == imageHeight;
    if (!pimagePtr->recheckPending) {
        pimagePtr->recheckPending = 1;
        Tcl_DoWhenIdle(RecheckPhoto, (ClientData) pimagePtr);
    }
    VexaItemEdit edit(canvas, itemPtr, VEXA_CHANGE_NARROW);
    edit.Step([&] {
        ComputePimageBbox(pimagePtr);
        if (plain && itemPtr->x1 == oldX1 && itemPtr->y1 == oldY1
                && itemPtr->x2 == oldX2 && itemPtr->y2 == oldY2) {
            Vexa_CanvasEventuallyRedraw(canvas, oldX1 + x, oldY1 + y,
                    oldX1 + x + width, oldY1 + y + height);
            itemPtr->redraw_flags |= TK_ITEM_DONT_REDRAW;
        }
    });
}

// The post-processing of a configure call (both passes): -parent, -style,
// -image. reverting: putting back the values of a failed call, where an
// item still in its old group keeps its place among its siblings.
static int PimageConfigStep(Tcl_Interp *interp, PimageItem *pimagePtr,
        int mask, int reverting)
{
    PathItem *itemPtr = &pimagePtr->header;
    VexaCanvas canvas = pimagePtr->canvas;
    if (VexaPathItemSetParent(interp, canvas, itemPtr, mask, reverting)
            != TCL_OK) {
        return TCL_ERROR;
    }
    if ((mask & PATH_CORE_OPTION_STYLE)
            && VexaPathItemSetStyleRef(interp, canvas, pimagePtr->styleObj,
            PimageStyleChangedProc, (ClientData) pimagePtr,
            &pimagePtr->styleRef) != TCL_OK) {
        return TCL_ERROR;
    }
    if (VexaCompositeConfigure(interp, &pimagePtr->composite, mask)
            != TCL_OK) {
        return TCL_ERROR;
    }

    if (mask & PIMAGE_OPTION_IMAGE) {
        Tk_Image image = nullptr;
        Tk_PhotoHandle photo = nullptr;
        if (pimagePtr->imageObj != nullptr) {
            const char *name = Tcl_GetString(pimagePtr->imageObj);
            image = Tk_GetImage(interp, Vexa_CanvasTkwin(canvas), name,
                    ImageChangedProc, (ClientData) pimagePtr);
            if (image == nullptr) {
                return TCL_ERROR;
            }
            photo = Tk_FindPhoto(interp, name);
            if (photo == nullptr) {
                Tk_FreeImage(image);
                Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                        "image \"%s\" is not a photo image", name));
                return TCL_ERROR;
            }
        }
        if (pimagePtr->image != nullptr) {
            Tk_FreeImage(pimagePtr->image);
        }
        pimagePtr->image = image;
        pimagePtr->photo = photo;
    }
    return TCL_OK;
}

static int PimageCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PimageItem *pimagePtr, int objc, Tcl_Obj *const objv[])
{
    double point[2] = {pimagePtr->x, pimagePtr->y};
    if (VexaShapeReadPoint(interp, canvas, point, objc, objv) != TCL_OK) {
        return TCL_ERROR;
    }
    pimagePtr->x = point[0];
    pimagePtr->y = point[1];
    return TCL_OK;
}

// The top-left corner x y.
static int PimageShapeCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    return PimageCoordsStep(interp, canvas, (PimageItem *) itemPtr, objc,
            objv);
}

// No image at the origin, opaque.
static void InitPimage(PathItem *itemPtr)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    pimagePtr->canvas = nullptr;
    pimagePtr->fillOpacity = 1.0;
    pimagePtr->matrix = nullptr;
    pimagePtr->styleObj = nullptr;
    pimagePtr->styleRef = nullptr;
    pimagePtr->x = pimagePtr->y = 0.0;
    pimagePtr->imageObj = nullptr;
    pimagePtr->image = nullptr;
    pimagePtr->photo = nullptr;
    pimagePtr->width = pimagePtr->height = 0.0;
    pimagePtr->totalBbox = NewEmptyPathRect();
    pimagePtr->recheckPending = 0;
}

// Photos are read once while a surface draws; nothing to follow.
static void IgnoreImageChange(ClientData, int, int, int, int, int, int)
{
}

// For a surface drawing: the -image photo, held for this drawing only.
static int FindPimagePhoto(Tcl_Interp *interp, Tk_Window tkwin,
        PathItem *itemPtr)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    if (pimagePtr->imageObj == nullptr) {
        return TCL_OK;
    }
    // Surfaces draw without Tk (no window), where there are no photos.
    if (tkwin == nullptr) {
        return VexaNeedsTk(interp, "a photo for pimage -image",
                           "photos belong to Tk");
    }
    const char *name = Tcl_GetString(pimagePtr->imageObj);
    Tk_PhotoHandle photo = Tk_FindPhoto(interp, name);
    if (photo == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "no photo with the given name", -1));
        return TCL_ERROR;
    }
    pimagePtr->image = Tk_GetImage(interp, tkwin, name, IgnoreImageChange,
            nullptr);
    if (pimagePtr->image == nullptr) {
        return TCL_ERROR;
    }
    pimagePtr->photo = photo;
    return TCL_OK;
}

// Reads the top-left corner (two arguments or one list) and the options;
// on failure nothing of the item stays in the tree.
static int CreatePimage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    if (objc == 0) {
        Tcl_Panic("canvas did not pass any coords\n");
    }
    InitPimage(itemPtr);
    pimagePtr->canvas = canvas;
    VexaCompositeInit(&pimagePtr->composite);
    itemPtr->optionTable = VexaOptionTable(interp, pimageOptionSpecs);
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    int numCoords = (objc > 0) ? VexaFirstOptionWord(1, objc, objv) : 0;
    if (Tk_InitOptions(interp, (char *) itemPtr, itemPtr->optionTable, tkwin)
                != TCL_OK
            || PimageCoordsStep(interp, canvas, pimagePtr, numCoords, objv)
                != TCL_OK
            || ConfigurePimage(interp, canvas, itemPtr, objc - numCoords,
                objv + numCoords, 0) != TCL_OK) {
        VexaCanvasItemDetach(itemPtr);
        DeletePimage(canvas, itemPtr, Tk_Display(tkwin));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Two-pass configure: on any failure every option is put back, -parent,
// -style and -image are resolved again, and the first message returned.
static int ConfigurePimage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    Tk_SavedOptions saved;
    int mask = 0;
    int code = Tk_SetOptions(interp, (char *) itemPtr, itemPtr->optionTable,
            objc, objv, Vexa_CanvasTkwin(canvas), &saved, &mask);
    if (code == TCL_OK) {
        code = PimageConfigStep(interp, pimagePtr, mask, 0);
        if (code == TCL_OK) {
            Tk_FreeSavedOptions(&saved);
        } else {
            Tcl_Obj *errorObj = Tcl_GetObjResult(interp);
            Tcl_IncrRefCount(errorObj);
            Tk_RestoreSavedOptions(&saved);
            PimageConfigStep(interp, pimagePtr, mask, 1);
            Tcl_SetObjResult(interp, errorObj);
            Tcl_DecrRefCount(errorObj);
        }
    }
    VexaCompositeSettle(itemPtr, &pimagePtr->composite);
    if (pimagePtr->fillOpacity > 1.0) {
        pimagePtr->fillOpacity = 1.0;
    } else if (pimagePtr->fillOpacity < 0.0) {
        pimagePtr->fillOpacity = 0.0;
    }
    if (code == TCL_OK) {
        ComputePimageBbox(pimagePtr);
    }
    return code;
}

// Queries or moves the corner; both values read before either is stored.
static int PimageCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    int code = PimageCoordsStep(interp, canvas, pimagePtr, objc, objv);
    if (code == TCL_OK && (objc == 1 || objc == 2)) {
        ComputePimageBbox(pimagePtr);
    }
    return code;
}

// Releases the style registration, the image instance and the options,
// and forgets a pending look at the photo.
static void DeletePimage(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    if (pimagePtr->recheckPending) {
        Tcl_CancelIdleCall(RecheckPhoto, (ClientData) pimagePtr);
        pimagePtr->recheckPending = 0;
    }
    if (pimagePtr->styleRef != nullptr) {
        VexaFreeStyle(pimagePtr->styleRef);
        pimagePtr->styleRef = nullptr;
    }
    FreePimage(itemPtr);
    VexaCompositeFree(&pimagePtr->composite);
    if (itemPtr->optionTable != nullptr) {
        Tk_FreeConfigOptions((char *) itemPtr, itemPtr->optionTable,
                Vexa_CanvasTkwin(canvas));
    }
}

// Releases the image instance.
static void FreePimage(PathItem *itemPtr)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    if (pimagePtr->image != nullptr) {
        Tk_FreeImage(pimagePtr->image);
        pimagePtr->image = nullptr;
    }
    pimagePtr->photo = nullptr;
}

// Draws the photo's pixels with the style's matrix at -fillopacity.
static void DrawPimageShape(PathItem *itemPtr, PathContext ctx,
        PathStyle *stylePtr)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    if (pimagePtr->photo == nullptr) {
        return;
    }
    if (stylePtr->matrix != nullptr) {
        VexaPushTMatrix(ctx, stylePtr->matrix);
    }
    VexaImage(ctx, pimagePtr->image, pimagePtr->photo, pimagePtr->x,
            pimagePtr->y, pimagePtr->width, pimagePtr->height,
            pimagePtr->fillOpacity);
}

// Draws the photo's pixels with the effective matrix at -fillopacity.
static void DrawPimage(VexaCanvas, PathItem *itemPtr, PathContext ctx)
{
    if (CurrentPhoto((PimageItem *) itemPtr) == nullptr) {
        return;
    }
    TMatrix m = GetTMatrix((PimageItem *) itemPtr);
    PathStyle style;
    VexaInitStyle(&style);
    style.matrix = &m;
    DrawPimageShape(itemPtr, ctx, &style);
}

// Recomputes the box whatever changed.
static void PimageBbox(VexaCanvas, PathItem *itemPtr, int)
{
    ComputePimageBbox((PimageItem *) itemPtr);
}

// The image counts as a filled rectangle, transparent pixels included.
static double PimageToPoint(VexaCanvas, PathItem *itemPtr,
        double *pointPtr)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    if (HeaderEmpty(itemPtr)) {
        return 1.0e36;
    }
    TMatrix m = GetTMatrix(pimagePtr);
    PathRect *r = &pimagePtr->totalBbox;
    return VexaCompositeClipPoint(itemPtr, PathRectToPointWithMatrix(r->x1,
            r->y1, r->x2, r->y2, &m, pointPtr), pointPtr);
}

// -1 outside, 0 overlapping, 1 inside the area, for the image rectangle.
static int PimageToArea(VexaCanvas, PathItem *itemPtr, double *areaPtr)
{
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    if (HeaderEmpty(itemPtr)) {
        return -1;
    }
    TMatrix m = GetTMatrix(pimagePtr);
    PathRect *r = &pimagePtr->totalBbox;
    return VexaCompositeClipArea(itemPtr, PathRectToAreaWithMatrix(r->x1,
            r->y1, r->x2, r->y2, &m, areaPtr), areaPtr);
}

// The canvas's scale command leaves a pimage as it is.
static void ScalePimage(VexaCanvas, PathItem *, double, double, double,
        double)
{
}

// Moves the corner so that the image moves by the canvas distance; the
// boxes follow through the effective matrix.
static void TranslatePimage(VexaCanvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    PimageItem *pimagePtr = (PimageItem *) itemPtr;
    VexaPathItemLocalMove(itemPtr, &deltaX, &deltaY);
    pimagePtr->x += deltaX;
    pimagePtr->y += deltaY;
    TranslatePathRect(&pimagePtr->totalBbox, deltaX, deltaY);
    ComputePimageBbox(pimagePtr);
}

// Notice from the named style: a deleted style is forgotten (-style reads
// empty); in every case the item is redrawn where it was and where its
// possibly changed matrix now puts it.
extern "C" void PimageStyleChangedProc(ClientData clientData, int flags)
{
    PimageItem *pimagePtr = (PimageItem *) clientData;
    if (flags == 0) {
        return;
    }
    if (flags & NOTICE_DELETED) {
        VexaFreeStyle(pimagePtr->styleRef);
        pimagePtr->styleRef = nullptr;
        if (pimagePtr->styleObj != nullptr) {
            Tcl_DecrRefCount(pimagePtr->styleObj);
            pimagePtr->styleObj = nullptr;
        }
    }
    VexaItemEdit edit(pimagePtr->canvas, &pimagePtr->header);
    ComputePimageBbox(pimagePtr);
}
