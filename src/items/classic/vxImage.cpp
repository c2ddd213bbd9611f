// The classic image item: a Tk image at an anchor point, with active and
// disabled images; it follows changes of its images on its own.
#include "vxClassicItem.h"
#include "vxOutline.h"
#include "vxPostscript.h"

#include <cstddef>

extern "C" {

typedef struct ImageItem {
    PathItem header;
    VexaCanvas canvas;         // for the image-changed procedure
    double x, y;                  // the anchor point
    Tk_Anchor anchor;
    char *imageString;            // image names; null: none
    char *activeImageString;
    char *disabledImageString;
    Tk_Image image;               // instances of those names, the item's own
    Tk_Image activeImage;
    Tk_Image disabledImage;
} ImageItem;

#define IM_OFF(field) ((int) offsetof(ImageItem, field))

static const Tk_OptionSpec optionSpecs[] = {
    {TK_OPTION_STRING, "-activeimage", nullptr, nullptr, nullptr, -1,
        IM_OFF(activeImageString), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", -1,
        IM_OFF(anchor), 0, nullptr, 0},
    {TK_OPTION_STRING, "-disabledimage", nullptr, nullptr, nullptr, -1,
        IM_OFF(disabledImageString), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-image", nullptr, nullptr, nullptr, -1,
        IM_OFF(imageString), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "", -1,
        (int) offsetof(PathItem, state), TK_OPTION_NULL_OK,
        vexaClassicStateStrings, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int CreateImage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureImage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int ImageCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteImage(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayImage(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double ImageToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int ImageToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
static int ImageToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleImage(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateImage(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static void ComputeImageBbox(VexaCanvas canvas, ImageItem *imgPtr);
static void DrawImage(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx);
static void ImageChangedProc(ClientData clientData, int x, int y, int width,
        int height, int imageWidth, int imageHeight);

PathItemType tkImageType = {
    "image",                 // name
    sizeof(ImageItem),       // itemSize
    CreateImage,             // createProc
    optionSpecs,             // optionSpecs
    ConfigureImage,          // configProc
    ImageCoords,             // coordProc
    DeleteImage,             // deleteProc
    DisplayImage,            // displayProc
    0,                       // alwaysRedraw
    nullptr,                 // bboxProc
    ImageToPoint,            // pointProc
    ImageToArea,             // areaProc
    ImageToPostscript,       // postscriptProc
    ScaleImage,              // scaleProc
    TranslateImage,          // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    DrawImage,               // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

// The instance of the variant that applies now, null for none.
static Tk_Image ChooseImage(VexaCanvas canvas, ImageItem *imgPtr)
{
    switch (VexaItemVariant(canvas, &imgPtr->header)) {
    case VEXA_VARIANT_ACTIVE:
        if (imgPtr->activeImage != nullptr) return imgPtr->activeImage;
        break;
    case VEXA_VARIANT_DISABLED:
        if (imgPtr->disabledImage != nullptr) return imgPtr->disabledImage;
        break;
    }
    return imgPtr->image;
}

// Creates the item from its point and options; on failure nothing of it
// remains allocated.
static int CreateImage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    imgPtr->canvas = canvas;
    imgPtr->anchor = TK_ANCHOR_CENTER;
    return VexaCreatePointItem(interp, canvas, itemPtr, objc, objv);
}

// Gets an instance for each configured name, releasing an old instance only
// once its replacement exists (an unchanged name keeps its image alive).
static int GetImages(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    char *names[3] = {imgPtr->imageString, imgPtr->activeImageString,
            imgPtr->disabledImageString};
    Tk_Image *slots[3] = {&imgPtr->image, &imgPtr->activeImage,
            &imgPtr->disabledImage};
    for (int i = 0; i < 3; i++) {
        Tk_Image image = nullptr;
        if (names[i] != nullptr) {
            image = Tk_GetImage(interp, Vexa_CanvasTkwin(canvas), names[i],
                    ImageChangedProc, (ClientData) imgPtr);
            if (image == nullptr) {
                return TCL_ERROR;
            }
        }
        if (*slots[i] != nullptr) {
            Tk_FreeImage(*slots[i]);
        }
        *slots[i] = image;
    }
    return TCL_OK;
}

// Applies options and gets the named images; a failed call restores every
// option and the images of the restored names.
static int ConfigureImage(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    int code = VexaSetItemOptions(interp, canvas, itemPtr, objc, objv, true,
            GetImages);
    if (code != TCL_OK) {
        // The names are restored: they were valid a moment ago, so their
        // images come back (should one have gone meanwhile, its slot keeps
        // what it held).
        Tcl_Obj *msg = Tcl_GetObjResult(interp);
        Tcl_IncrRefCount(msg);
        if (GetImages(interp, canvas, itemPtr) != TCL_OK) {
            Tcl_ResetResult(interp);
        }
        Tcl_SetObjResult(interp, msg);
        Tcl_DecrRefCount(msg);
    }
    if (imgPtr->activeImageString != nullptr) {
        itemPtr->redraw_flags |= TK_ITEM_STATE_DEPENDANT;
    } else {
        itemPtr->redraw_flags &= ~TK_ITEM_STATE_DEPENDANT;
    }
    ComputeImageBbox(canvas, imgPtr);
    return code;
}

// Reports or replaces the anchor point; a bad value changes nothing.
static int ImageCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    if (VexaPointCoords(interp, canvas, &imgPtr->x, objc, objv, "IMAGE")
            != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc > 0) {
        ComputeImageBbox(canvas, imgPtr);
    }
    return TCL_OK;
}

// Releases the image instances and every option value.
static void DeleteImage(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    Tk_Image *slots[3] = {&imgPtr->image, &imgPtr->activeImage,
            &imgPtr->disabledImage};
    for (Tk_Image *slot : slots) {
        if (*slot != nullptr) {
            Tk_FreeImage(*slot);
            *slot = nullptr;
        }
    }
    if (itemPtr->optionTable != nullptr) {
        static const VexaOptionSlots optionSlots(optionSpecs);
        optionSlots.Free((char *) imgPtr, Vexa_CanvasTkwin(canvas));
    }
}

// Redraws the damaged area of the chosen image (Tk clips it to the image).
static void DisplayImage(VexaCanvas canvas, PathItem *itemPtr, Display *,
        Drawable drawable, int x, int y, int width, int height)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    Tk_Image image = ChooseImage(canvas, imgPtr);
    if (image == nullptr) {
        return;
    }
    short dx, dy;
    Vexa_CanvasDrawableCoords(canvas, (double) x, (double) y, &dx, &dy);
    Tk_RedrawImage(image, x - itemPtr->x1, y - itemPtr->y1, width, height,
            drawable, dx, dy);
}

// Distance to the covered rectangle, its right and bottom edges included.
static double ImageToPoint(VexaCanvas, PathItem *itemPtr, double *pointPtr)
{
    return VexaBoxToPoint(itemPtr, pointPtr);
}

// Overlap of the covered rectangle with an area.
static int ImageToArea(VexaCanvas, PathItem *itemPtr, double *rectPtr)
{
    return VexaBoxToArea(itemPtr, rectPtr);
}

// Appends the image as its type writes it (photos as their pixels), its
// lower-left corner moved to where the window shows it.
static int ImageToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    Tk_Image image = ChooseImage(canvas, imgPtr);
    if (image == nullptr) return TCL_OK;
    int w, h;
    Tk_SizeOfImage(image, &w, &h);
    double px, py;
    VexaPsAnchorCorner(canvas, imgPtr->x, imgPtr->y, imgPtr->anchor, w, h,
            &px, &py);
    if (!prepass) VexaPsPrintf(interp, "%.15g %.15g translate\n", px, py);
    return Tk_PostscriptImage(image, interp, Vexa_CanvasTkwin(canvas),
            (Tk_PostscriptInfo) VexaCanvasPsState(canvas), 0, 0, w, h,
            prepass);
}

// Moves the anchor point; the image keeps its size.
static void ScaleImage(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    VexaScalePoint(&imgPtr->x, originX, originY, scaleX, scaleY);
    ComputeImageBbox(canvas, imgPtr);
}

// Moves the anchor point.
static void TranslateImage(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    VexaTranslatePoint(&imgPtr->x, deltaX, deltaY);
    ComputeImageBbox(canvas, imgPtr);
}

// The header box is the chosen image's rectangle at the anchor; hidden or
// without an image it is the empty box at the point.
static void ComputeImageBbox(VexaCanvas canvas, ImageItem *imgPtr)
{
    Tk_Image image = ChooseImage(canvas, imgPtr);
    int w = 0, h = 0;
    if (VexaItemEffectiveState(canvas, &imgPtr->header) != TK_STATE_HIDDEN
            && image != nullptr) {
        Tk_SizeOfImage(image, &w, &h);
    }
    VexaAnchorBox(&imgPtr->header, imgPtr->x, imgPtr->y, imgPtr->anchor, w, h);
}

// Tk's notice that part of an image (or its size) changed: a new size
// damages the old box and the whole new one.
static void ImageChangedProc(ClientData clientData, int x, int y, int width,
        int height, int imageWidth, int imageHeight)
{
    ImageItem *imgPtr = (ImageItem *) clientData;
    PathItem *h = &imgPtr->header;
    VexaCanvas canvas = imgPtr->canvas;
    if (h->x2 - h->x1 != imageWidth || h->y2 - h->y1 != imageHeight) {
        VexaItemEdit edit(canvas, h);
        ComputeImageBbox(canvas, imgPtr);
        return;
    }
    Vexa_CanvasEventuallyRedraw(canvas, h->x1 + x, h->y1 + y,
            h->x1 + x + width, h->y1 + y + height);
}

// Paints the image's pixels where DisplayImage puts them: a photo's own,
// others' as they draw.
static void DrawImage(VexaCanvas canvas, PathItem *itemPtr, PathContext ctx)
{
    ImageItem *imgPtr = (ImageItem *) itemPtr;
    Tk_Image image = ChooseImage(canvas, imgPtr);
    const char *name = image == imgPtr->activeImage ? imgPtr->activeImageString
            : image == imgPtr->disabledImage ? imgPtr->disabledImageString
            : imgPtr->imageString;
    if (image == nullptr || name == nullptr) {
        return;
    }
    Tk_PhotoHandle photo = Tk_FindPhoto(Vexa_CanvasInterp(canvas), name);
    if (photo != nullptr) {
        VexaImage(ctx, image, photo, itemPtr->x1, itemPtr->y1, 0.0, 0.0, 1.0);
        return;
    }
    // Other image types only draw on drawables: drawn over black and over
    // white, they show their own pixels where both agree and are
    // transparent where the background came through.
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    int w = itemPtr->x2 - itemPtr->x1, h = itemPtr->y2 - itemPtr->y1;
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) {
        return;
    }
    Tk_MakeWindowExist(tkwin);
    Display *display = Tk_Display(tkwin);
    XImage *pictures[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; i++) {
        Pixmap pixmap = Tk_GetPixmap(display, Tk_WindowId(tkwin), w, h,
                Tk_Depth(tkwin));
        XGCValues values;
        values.foreground = i == 0 ? BlackPixelOfScreen(Tk_Screen(tkwin))
                : WhitePixelOfScreen(Tk_Screen(tkwin));
        GC gc = Tk_GetGC(tkwin, GCForeground, &values);
        XFillRectangle(display, pixmap, gc, 0, 0, (unsigned) w, (unsigned) h);
        Tk_FreeGC(display, gc);
        Tk_RedrawImage(image, 0, 0, w, h, pixmap, 0, 0);
        pictures[i] = XGetImage(display, pixmap, 0, 0, (unsigned) w,
                (unsigned) h, AllPlanes, ZPixmap);
        Tk_FreePixmap(display, pixmap);
    }
    if (pictures[0] != nullptr && pictures[1] != nullptr) {
        VexaPaintXImage(ctx, canvas, tkwin, pictures[0], pictures[1],
                itemPtr->x1, itemPtr->y1);
    }
    for (XImage *picture : pictures) {
        if (picture != nullptr) {
            XDestroyImage(picture);
        }
    }
}

} // extern "C"
