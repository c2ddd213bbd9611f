// The export subcommand: a region of the canvas drawn onto a new PNG, PDF,
// SVG or PostScript document, or into a photo image, at any scale. Items are
// drawn in tree order through the drawing context, so vector formats keep
// vector geometry. An image at scale 1 on an opaque background is instead
// repainted as the window is, in offscreen pixmaps, and read back: it has
// the screen's own pixels, mapped window or not. A file is written under a
// temporary name and renamed only once it is complete.
#include "vexaInt.h"
#include "vxSat.h"
#include "vxDraw.h"
#include "vxLayers.h"
#include "vxStyle.h"
#include "vxSurfaceOutput.h"
#include "vxCanvas.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char *const exportOptions[] = {
    "-background", "-channel", "-dpi", "-file", "-format", "-height",
    "-photo", "-scale", "-width", "-x", "-y", nullptr
};
enum ExportOption {
    EXP_BACKGROUND, EXP_CHANNEL, EXP_DPI, EXP_FILE, EXP_FORMAT, EXP_HEIGHT,
    EXP_PHOTO, EXP_SCALE, EXP_WIDTH, EXP_X, EXP_Y
};

// In VexaExportFormat order (the photo is no -format value).
const char *const formatNames[] = {"png", "pdf", "svg", "ps", nullptr};

struct ExportRequest {
    Tcl_Obj *background = nullptr;
    Tcl_Obj *channelName = nullptr;
    Tcl_Obj *fileName = nullptr;
    Tcl_Obj *photoName = nullptr;
    int format = -1;
    double dpi = 0.0;
    double scale = 1.0;
    double region[4] = {0.0, 0.0, 0.0, 0.0};   // x y width height
    bool given[4] = {false, false, false, false};
};

// A colour of Tk's colour service, held for the length of one export.
struct ColorHold {
    XColor *color = nullptr;
    ColorHold() = default;
    ColorHold(const ColorHold &) = delete;
    ColorHold &operator=(const ColorHold &) = delete;
    ~ColorHold()
    {
        if (color != nullptr) {
            Tk_FreeColor(color);
        }
    }
};

Tcl_Channel OpenTemporary(Tcl_Interp *interp, Tcl_Obj *target,
        Tcl_Obj **tempPtr);

// Where the encoded bytes go (a channel, a file written under a temporary
// name and renamed once complete, or the result object), and what must be
// put back or completed when the export is over, whichever way it ends:
// the channel's translation, the temporary file renamed over the target
// or deleted.
class Sink {
public:
    explicit Sink(Tcl_Interp *interp) : interp_(interp) {}
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;
    ~Sink()
    {
        Close(TCL_ERROR);
        if (bytes_ != nullptr) {
            Tcl_DecrRefCount(bytes_);
        }
    }

    // A writable channel, its translation set aside for the bytes.
    int OpenChannel(Tcl_Obj *nameObj)
    {
        int mode;
        name_ = Tcl_GetString(nameObj);
        channel_ = Tcl_GetChannel(interp_, name_, &mode);
        if (channel_ == nullptr) {
            return TCL_ERROR;
        }
        if (!(mode & TCL_WRITABLE)) {
            Tcl_SetObjResult(interp_, Tcl_ObjPrintf(
                    "channel \"%s\" wasn't opened for writing", name_));
            channel_ = nullptr;
            return TCL_ERROR;
        }
        Tcl_DString ds;
        Tcl_DStringInit(&ds);
        if (Tcl_GetChannelOption(interp_, channel_, "-translation", &ds)
                != TCL_OK) {
            Tcl_DStringFree(&ds);
            return TCL_ERROR;
        }
        savedTranslation_ = Tcl_NewStringObj(Tcl_DStringValue(&ds), -1);
        Tcl_IncrRefCount(savedTranslation_);
        Tcl_DStringFree(&ds);
        // Both directions are named for a read-write channel.
        return Tcl_SetChannelOption(interp_, channel_, "-translation",
                "binary");
    }

    int OpenFile(Tcl_Obj *fileName)
    {
        name_ = Tcl_GetString(fileName);
        target_ = fileName;
        channel_ = OpenTemporary(interp_, fileName, &tempName_);
        if (channel_ == nullptr) {
            return TCL_ERROR;
        }
        Tcl_SetChannelOption(nullptr, channel_, "-translation", "binary");
        return TCL_OK;
    }

    void OpenBytes()
    {
        bytes_ = Tcl_NewByteArrayObj(nullptr, 0);
        Tcl_IncrRefCount(bytes_);
    }

    int Write(const unsigned char *data, int length)
    {
        if (channel_ == nullptr) {
            int have;
            Tcl_GetByteArrayFromObj(bytes_, &have);
            unsigned char *p = Tcl_SetByteArrayLength(bytes_, have + length);
            std::memcpy(p + have, data, (size_t) length);
            return 1;
        }
        if (Tcl_Write(channel_, (const char *) data, length) < 0) {
            Tcl_SetObjResult(interp_, Tcl_ObjPrintf("error writing \"%s\": %s",
                    name_, Tcl_PosixError(interp_)));
            return 0;
        }
        return 1;
    }

    // Completes an export that ended with result: the channel flushed, the
    // file in place, the bytes as the result (an empty one for the others).
    int Finish(int result)
    {
        if (result == TCL_OK && channel_ != nullptr
                && Tcl_Flush(channel_) != TCL_OK) {
            Tcl_SetObjResult(interp_, Tcl_ObjPrintf("error writing \"%s\": %s",
                    name_, Tcl_PosixError(interp_)));
            result = TCL_ERROR;
        }
        result = Close(result);
        if (bytes_ != nullptr) {
            if (result == TCL_OK) {
                Tcl_SetObjResult(interp_, bytes_);
            }
            Tcl_DecrRefCount(bytes_);
            bytes_ = nullptr;
        } else if (result == TCL_OK) {
            Tcl_ResetResult(interp_);
        }
        return result;
    }

private:
    // Puts the channel's translation back; closes the temporary file and
    // renames it over the target, or deletes it when anything failed.
    int Close(int result)
    {
        if (savedTranslation_ != nullptr) {
            // Tcl reports "lf crlf" for a read-write channel: a list of two.
            Tcl_SetChannelOption(nullptr, channel_, "-translation",
                    Tcl_GetString(savedTranslation_));
            Tcl_DecrRefCount(savedTranslation_);
            savedTranslation_ = nullptr;
        }
        if (tempName_ != nullptr) {
            if (Tcl_Close(result == TCL_OK ? interp_ : nullptr, channel_)
                    != TCL_OK) {
                result = TCL_ERROR;
            }
            channel_ = nullptr;
            if (result == TCL_OK && Tcl_FSRenameFile(tempName_, target_) != 0) {
                Tcl_SetObjResult(interp_, Tcl_ObjPrintf(
                        "couldn't rename \"%s\" to \"%s\": %s",
                        Tcl_GetString(tempName_), name_,
                        Tcl_PosixError(interp_)));
                result = TCL_ERROR;
            }
            if (result != TCL_OK) {
                Tcl_FSDeleteFile(tempName_);
            }
            Tcl_DecrRefCount(tempName_);
            tempName_ = nullptr;
        }
        return result;
    }

    Tcl_Interp *interp_;
    Tcl_Channel channel_ = nullptr;
    Tcl_Obj *bytes_ = nullptr;
    const char *name_ = nullptr;
    Tcl_Obj *target_ = nullptr;
    Tcl_Obj *savedTranslation_ = nullptr;
    Tcl_Obj *tempName_ = nullptr;
};

// The package's writer of SVG documents that keep the tree.
VexaSvgTreeWriter *svgTreeWriter = nullptr;

int WriteToSink(ClientData clientData, const unsigned char *data, int length)
{
    return ((Sink *) clientData)->Write(data, length);
}

int PositiveNumber(Tcl_Interp *interp, Tcl_Obj *obj, const char *what,
        double *valuePtr)
{
    double d;
    if (Tcl_GetDoubleFromObj(nullptr, obj, &d) != TCL_OK || !std::isfinite(d)
            || d <= 0.0) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "bad %s \"%s\": must be a positive number", what,
                Tcl_GetString(obj)));
        return TCL_ERROR;
    }
    *valuePtr = d;
    return TCL_OK;
}


int ParseRequest(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[], ExportRequest *req)
{
    for (int i = 2; i < objc; i += 2) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[i], exportOptions, "option", 0,
                &index) != TCL_OK) {
            return TCL_ERROR;
        }
        if (i + 1 >= objc) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("value for \"%s\" missing",
                    Tcl_GetString(objv[i])));
            return TCL_ERROR;
        }
        Tcl_Obj *value = objv[i + 1];
        switch ((ExportOption) index) {
        case EXP_BACKGROUND:
            req->background = value;
            break;
        case EXP_CHANNEL:
            req->channelName = value;
            break;
        case EXP_FILE:
            req->fileName = value;
            break;
        case EXP_PHOTO:
            req->photoName = value;
            break;
        case EXP_FORMAT:
            if (Tcl_GetIndexFromObj(interp, value, formatNames, "format", 0,
                    &req->format) != TCL_OK) {
                return TCL_ERROR;
            }
            break;
        case EXP_DPI:
            if (PositiveNumber(interp, value, "dpi", &req->dpi) != TCL_OK) {
                return TCL_ERROR;
            }
            break;
        case EXP_SCALE:
            if (PositiveNumber(interp, value, "scale", &req->scale) != TCL_OK) {
                return TCL_ERROR;
            }
            break;
        case EXP_X:
        case EXP_Y:
        case EXP_WIDTH:
        case EXP_HEIGHT: {
            int k = (index == EXP_X) ? 0 : (index == EXP_Y) ? 1
                    : (index == EXP_WIDTH) ? 2 : 3;
            if (Vexa_CanvasGetCoordFromObj(interp, canvasPtr, value,
                    &req->region[k]) != TCL_OK) {
                return TCL_ERROR;
            }
            req->given[k] = true;
            break;
        }
        }
    }
    int destinations = (req->fileName != nullptr) + (req->channelName != nullptr)
            + (req->photoName != nullptr);
    if (destinations > 1) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "only one of -file, -channel and -photo may be given", -1));
        return TCL_ERROR;
    }
    if (req->photoName != nullptr) {
        if (req->format > VEXA_EXPORT_PNG) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "a photo takes pixels: -format %s cannot go with -photo",
                    formatNames[req->format]));
            return TCL_ERROR;
        }
        req->format = VEXA_EXPORT_PHOTO;
    } else if (req->format < 0 && req->fileName != nullptr) {
        req->format = VexaExportFormatOfFileName(Tcl_GetString(req->fileName));
        if (req->format < 0) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "cannot tell the format of \"%s\" from its extension: "
                    "give -format", Tcl_GetString(req->fileName)));
            return TCL_ERROR;
        }
    } else if (req->format < 0) {
        req->format = VEXA_EXPORT_PNG;
    }
    return TCL_OK;
}

// Whether an export draws the item at all: shown, of a type drawn in
// exports. Groups draw nothing themselves (their children follow in tree
// order).
bool ExportDraws(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    PathItemType *typePtr = itemPtr->typePtr;
    return !(typePtr->typeFlags & VX_TYPE_CONTAINER)
            && typePtr->drawProc != nullptr
            && VexaItemEffectiveState(canvasPtr, itemPtr) != TK_STATE_HIDDEN;
}

// Whether the item's box meets the closed box x1 .. x2, y1 .. y2.
inline bool BoxMeets(const PathItem *itemPtr, int x1, int y1, int x2, int y2)
{
    return !(itemPtr->x1 > x2 || itemPtr->y1 > y2 || itemPtr->x2 < x1
            || itemPtr->y2 < y1);
}

// The closed box of canvas pixels a region reaches.
void RegionBox(const double region[4], int box[4])
{
    box[0] = VexaBoxTrunc(std::floor(region[0]));
    box[1] = VexaBoxTrunc(std::floor(region[1]));
    box[2] = VexaBoxTrunc(std::ceil(region[0] + region[2]));
    box[3] = VexaBoxTrunc(std::ceil(region[1] + region[3]));
}

// The scroll region when one is set, else the box of every shown item,
// else what the window shows. When it looks at the items, every one an
// export draws goes into *shownPtr (in tree order) and the answer is 1:
// that pass is then the export's only one.
int DefaultRegion(PathCanvasRecord *canvasPtr, double region[4],
        std::vector<PathItem *> *shownPtr)
{
    if (canvasPtr->scrollRegion != nullptr
            && canvasPtr->regionX1 < canvasPtr->regionX2
            && canvasPtr->regionY1 < canvasPtr->regionY2) {
        region[0] = canvasPtr->regionX1;
        region[1] = canvasPtr->regionY1;
        region[2] = canvasPtr->regionX2 - canvasPtr->regionX1;
        region[3] = canvasPtr->regionY2 - canvasPtr->regionY1;
        return 0;
    }
    bool any = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The header and the box; the pass starts at the root itself.
    ItemPass pass(canvasPtr, 2);
    for (pass.Advance(); pass.Item() != nullptr; pass.Advance()) {
        PathItem *itemPtr = pass.Item();
        if (VexaItemEffectiveState(canvasPtr, itemPtr) == TK_STATE_HIDDEN) {
            continue;
        }
        if (!(itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER)
                && itemPtr->typePtr->drawProc != nullptr) {
            shownPtr->push_back(itemPtr);
        }
        if (itemPtr->x1 >= itemPtr->x2 || itemPtr->y1 >= itemPtr->y2) {
            continue;
        }
        if (!any) {
            x1 = itemPtr->x1;
            y1 = itemPtr->y1;
            x2 = itemPtr->x2;
            y2 = itemPtr->y2;
            any = true;
            continue;
        }
        if (itemPtr->x1 < x1) x1 = itemPtr->x1;
        if (itemPtr->y1 < y1) y1 = itemPtr->y1;
        if (itemPtr->x2 > x2) x2 = itemPtr->x2;
        if (itemPtr->y2 > y2) y2 = itemPtr->y2;
    }
    if (!any) {
        Tk_Window tkwin = canvasPtr->window;
        int inset = canvasPtr->inset;
        int w = Tk_IsMapped(tkwin) ? Tk_Width(tkwin) : Tk_ReqWidth(tkwin);
        int h = Tk_IsMapped(tkwin) ? Tk_Height(tkwin) : Tk_ReqHeight(tkwin);
        x1 = canvasPtr->originX + inset;
        y1 = canvasPtr->originY + inset;
        x2 = x1 + w - 2 * inset;
        y2 = y1 + h - 2 * inset;
    }
    region[0] = x1;
    region[1] = y1;
    region[2] = x2 - x1;
    region[3] = y2 - y1;
    return 1;
}

// The items an export of the region draws, in tree order: from the items
// the region's own pass found (walked), else those the index or one pass
// finds (VexaForItemsMeeting).
void ExportItems(PathCanvasRecord *canvasPtr, const double region[4],
        bool walked, std::vector<PathItem *> &items)
{
    int box[4];
    RegionBox(region, box);
    if (walked) {
        size_t kept = 0;
        for (PathItem *itemPtr : items) {
            if (BoxMeets(itemPtr, box[0], box[1], box[2], box[3])) {
                items[kept++] = itemPtr;
            }
        }
        items.resize(kept);
        return;
    }
    items.clear();
    auto take = [&](PathItem *itemPtr) {
        if (BoxMeets(itemPtr, box[0], box[1], box[2], box[3])
                && ExportDraws(canvasPtr, itemPtr)) {
            items.push_back(itemPtr);
        }
    };
    VexaForItemsMeeting(canvasPtr, box[0], box[1], box[2], box[3], 4, take);
}

// Draws the items through their types' draw procedures; canvas
// coordinates are the context's user space.
void DrawItems(PathCanvasRecord *canvasPtr, PathContext ctx,
        const std::vector<PathItem *> &items)
{
    VexaLayerStack layers(canvasPtr, ctx);
    for (PathItem *itemPtr : items) {
        layers.Enter(itemPtr);
        VexaDrawItemIn(canvasPtr, itemPtr, ctx);
    }
    layers.CloseAll();
}

// The longest side of a vector page, in its own units (points, or SVG
// pixels).
const int kVectorMaxSide = 1 << 22;

// Tiles of a repainted export: small enough for an X server's memory,
// large enough that most exports take one.
const int kTileSide = 2048;

int CountXError(ClientData clientData, XErrorEvent *)
{
    (*(int *) clientData)++;
    return 0;
}

// A pixmap of the canvas's screen and depth, or None when the server
// refuses one (out of memory): an X error would otherwise end the process.
Pixmap NewTilePixmap(Tk_Window tkwin, int width, int height)
{
    Display *display = Tk_Display(tkwin);
    int errors = 0;
    Tk_ErrorHandler handler = Tk_CreateErrorHandler(display, -1, -1, -1,
            CountXError, &errors);
    Pixmap pixmap = Tk_GetPixmap(display, Tk_WindowId(tkwin), width, height,
            Tk_Depth(tkwin));
    XSync(display, False);
    if (errors != 0 && pixmap != None) {
        Tk_FreePixmap(display, pixmap);
        XSync(display, False);
        pixmap = None;
    }
    Tk_DeleteErrorHandler(handler);
    return pixmap;
}

// Whether the repaint would draw an item the export draws in the area
// x1 .. x2, y1 .. y2, as it meets the area.
inline bool RepaintDraws(PathItem *itemPtr, int x1, int y1, int x2, int y2)
{
    return !(itemPtr->x1 >= x2 || itemPtr->y1 >= y2 || itemPtr->x2 < x1
            || itemPtr->y2 < y1);
}

// Whether an item the repaint draws in the area paints with X as the
// classic items do. The path types share one display procedure, which
// draws through the drawing context: in memory it comes out within
// anti-aliasing of the screen, and sooner. Window items are painted from
// the window's pixels either way.
bool AreaHasXItems(const std::vector<PathItem *> &items, int x1, int y1,
        int x2, int y2)
{
    for (PathItem *itemPtr : items) {
        PathItemType *typePtr = itemPtr->typePtr;
        if (!(typePtr->typeFlags & VX_TYPE_PATH)
                && !(typePtr->alwaysRedraw & 1)
                && RepaintDraws(itemPtr, x1, y1, x2, y2)) {
            return true;
        }
    }
    return false;
}

// The rows of a tile's pixmap, grown to the canvas's band lines as the
// window's repaint grows its pixmap (VexaRepaintRows), so that path items
// are cut into bands where the window cuts them.
struct TileRows {
    int top;        // the tile's first row in the pixmap
    int height;     // of the pixmap
};

TileRows BandRows(int y, int h)
{
    int rows[2];
    VexaRepaintRows(y, y + h, rows);
    return {y - rows[0], rows[1]};
}

// Paints the canvas area x1, y1, width x height into the pixmap as the
// repaint does, the pixmap reaching the margin beyond it: the background,
// then every shown item in tree order through its display procedure (path
// items smoothed whatever ::vx::antialias says, as in every export). A
// type whose display procedure runs even off the damage places a window
// rather than painting: its draw procedure paints the window's pixels.
// Types without a draw procedure are left out, as from every export.
void RepaintTile(PathCanvasRecord *canvasPtr,
        const std::vector<PathItem *> &items, Pixmap pixmap, GC backgroundGC,
        int x1, int y1, int width, int height, const TileRows &rows)
{
    Tk_Window tkwin = canvasPtr->window;
    Display *display = canvasPtr->display;
    const int m = VEXA_REPAINT_MARGIN;
    int pixmapWidth = width + 2 * m, pixmapHeight = rows.height;
    canvasPtr->drawableOriginX = x1 - m;
    canvasPtr->drawableOriginY = y1 - rows.top;
    RepaintSurface surface(canvasPtr, pixmap, pixmapWidth, pixmapHeight);
    VexaDrawableSurface *surfacePtr = surface.Get();
    VexaDrawableSurfaceSmooth(surfacePtr);
    VexaDrawableSurfaceClip(surfacePtr, m, rows.top, width, height);
    // Path items are painted as the window paints them: recorded, then
    // replayed in bands.
    VexaDrawableSurfaceRecord(surfacePtr, 1);
    XFillRectangle(display, pixmap, backgroundGC, 0, 0,
            (unsigned) pixmapWidth, (unsigned) pixmapHeight);
    VexaNoteFilled(display, surfacePtr, backgroundGC);
    int x2 = x1 + width, y2 = y1 + height;
    VexaLayerStack layers(canvasPtr, tkwin, pixmap);
    for (PathItem *itemPtr : items) {
        if (!RepaintDraws(itemPtr, x1, y1, x2, y2)) {
            continue;
        }
        PathItemType *typePtr = itemPtr->typePtr;
        PathContext layerCtx = layers.Enter(itemPtr);
        if (layerCtx != nullptr) {
            VexaDrawItemIn(canvasPtr, itemPtr, layerCtx);
        } else if (typePtr->alwaysRedraw & 1) {
            // A window's pixels come through a photo that goes when its
            // draw procedure returns: they are painted at once.
            VexaDrawableSurfaceRecord(surfacePtr, 0);
            PathContext ctx = VexaCanvasDrawableContext(canvasPtr, pixmap);
            if (ctx != nullptr) {
                TMatrix toPixmap = {1.0, 0.0, 0.0, 1.0,
                    (double) -canvasPtr->drawableOriginX,
                    (double) -canvasPtr->drawableOriginY};
                VexaPushTMatrix(ctx, &toPixmap);
                typePtr->drawProc(canvasPtr, itemPtr, ctx);
                VexaFree(ctx);
            }
            VexaDrawableSurfaceRecord(surfacePtr, 1);
        } else if (typePtr->displayProc != nullptr) {
            if (!(typePtr->typeFlags & VX_TYPE_PATH)) {
                VexaDrawableSurfaceXlib(surfacePtr);
            }
            typePtr->displayProc(canvasPtr, itemPtr, display, pixmap, x1, y1,
                    width, height);
        }
    }
    layers.CloseAll();
}

enum RepaintOutcome { REPAINT_DONE, REPAINT_FAILED, REPAINT_NO_PIXMAP };

// The region of pw x ph pixels from canvas point (x, y), repainted tile by
// tile and copied into the export target. The selection and the insertion
// cursor belong to the window and stay out, as from every export.
RepaintOutcome RepaintRegion(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const std::vector<PathItem *> &items, PathContext ctx,
        XColor *background, int x, int y, int pw, int ph)
{
    Tk_Window tkwin = canvasPtr->window;
    // A canvas that was never mapped has no window yet to find its screen by.
    Tk_MakeWindowExist(tkwin);
    Display *display = canvasPtr->display;
    GC backgroundGC = Tk_GCForColor(background, Tk_WindowId(tkwin));
    PathCanvasTextInfo *textInfoPtr = &canvasPtr->textInfo;
    PathItem *selItemPtr = textInfoPtr->selItemPtr;
    int gotFocus = textInfoPtr->gotFocus;
    textInfoPtr->selItemPtr = nullptr;
    textInfoPtr->gotFocus = 0;
    RepaintOutcome outcome = REPAINT_DONE;
    const int m = VEXA_REPAINT_MARGIN;
    for (int ty = 0; ty < ph && outcome == REPAINT_DONE; ty += kTileSide) {
        for (int tx = 0; tx < pw && outcome == REPAINT_DONE; tx += kTileSide) {
            int w = pw - tx < kTileSide ? pw - tx : kTileSide;
            int h = ph - ty < kTileSide ? ph - ty : kTileSide;
            TileRows rows = BandRows(y + ty, h);
            Pixmap pixmap = NewTilePixmap(tkwin, w + 2 * m, rows.height);
            if (pixmap == None) {
                outcome = REPAINT_NO_PIXMAP;
                break;
            }
            RepaintTile(canvasPtr, items, pixmap, backgroundGC, x + tx, y + ty,
                    w, h, rows);
            if (!VexaExportPutDrawable(interp, ctx, tkwin, pixmap, m, rows.top,
                    w, h, tx, ty)) {
                outcome = REPAINT_FAILED;
            }
            Tk_FreePixmap(display, pixmap);
        }
    }
    textInfoPtr->selItemPtr = selItemPtr;
    textInfoPtr->gotFocus = gotFocus;
    canvasPtr->drawableOriginX = canvasPtr->originX;
    canvasPtr->drawableOriginY = canvasPtr->originY;
    return outcome;
}

// Whether the export is repainted as the screen: png or photo at scale 1
// on an opaque background, the region starting at a whole pixel where item
// boxes reach, with items in it that X paints, on a true-colour visual
// (whose pixels read back without the colour map).
bool RepaintsAsScreen(PathCanvasRecord *canvasPtr,
        const std::vector<PathItem *> &items, const ExportRequest &req,
        XColor *background, const double region[4], int pw, int ph)
{
    const double limit = VEXA_COORD_LIMIT / 2;
    if (!(req.format == VEXA_EXPORT_PNG || req.format == VEXA_EXPORT_PHOTO)
            || req.scale != 1.0 || background == nullptr
            || region[0] != std::floor(region[0])
            || region[1] != std::floor(region[1])
            || !(std::fabs(region[0]) <= limit)
            || !(std::fabs(region[1]) <= limit)
            || Tk_Visual(canvasPtr->window)->c_class != TrueColor) {
        return false;
    }
    int x = (int) region[0], y = (int) region[1];
    return AreaHasXItems(items, x, y, x + pw, y + ph);
}

void PaintBackground(PathContext ctx, XColor *color, const double region[4])
{
    PathStyle style;
    VexaInitStyle(&style);
    PathColor fill = {color, nullptr};
    style.fill = &fill;
    VexaBeginPath(ctx, &style);
    VexaRect(ctx, region[0], region[1], region[2], region[3]);
    VexaFill(ctx, &style);
    VexaEndPath(ctx);
}

int RunCommand(Tcl_Interp *interp, int objc, Tcl_Obj *objv[])
{
    for (int i = 0; i < objc; i++) Tcl_IncrRefCount(objv[i]);
    int code = Tcl_EvalObjv(interp, objc, objv, TCL_EVAL_GLOBAL);
    for (int i = 0; i < objc; i++) Tcl_DecrRefCount(objv[i]);
    return code;
}

// The photo named, created when neither an image nor a command has the
// name.
int FindOrCreatePhoto(Tcl_Interp *interp, Tcl_Obj *nameObj,
        Tk_PhotoHandle *photoPtr)
{
    const char *name = Tcl_GetString(nameObj);
    Tk_PhotoHandle photo = Tk_FindPhoto(interp, name);
    if (photo == nullptr) {
        Tcl_Obj *typeCmd[3] = {Tcl_NewStringObj("::image", -1),
            Tcl_NewStringObj("type", -1), nameObj};
        if (RunCommand(interp, 3, typeCmd) == TCL_OK) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "image \"%s\" is not a photo image", name));
            return TCL_ERROR;
        }
        // Creating the photo would replace the command (a widget's, say).
        Tcl_CmdInfo info;
        if (Tcl_GetCommandInfo(interp, name, &info)) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "cannot create photo image \"%s\": a command of that name"
                    " exists", name));
            return TCL_ERROR;
        }
        Tcl_Obj *createCmd[4] = {Tcl_NewStringObj("::image", -1),
            Tcl_NewStringObj("create", -1), Tcl_NewStringObj("photo", -1),
            nameObj};
        if (RunCommand(interp, 4, createCmd) != TCL_OK) {
            return TCL_ERROR;
        }
        photo = Tk_FindPhoto(interp, name);
        if (photo == nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "could not create photo image \"%s\"", name));
            return TCL_ERROR;
        }
    }
    *photoPtr = photo;
    return TCL_OK;
}

// A name next to target that no file has: the document is written there
// and renamed over target once complete.
Tcl_Channel OpenTemporary(Tcl_Interp *interp, Tcl_Obj *target,
        Tcl_Obj **tempPtr)
{
    static unsigned long counter = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        Tcl_Obj *temp = Tcl_ObjPrintf("%s.%lx-%lu.tmp", Tcl_GetString(target),
                (unsigned long) Tcl_GetCurrentThread() & 0xffffff, ++counter);
        Tcl_IncrRefCount(temp);
        Tcl_ResetResult(interp);
        Tcl_SetErrno(0);
        Tcl_Channel chan = Tcl_FSOpenFileChannel(interp, temp,
                "WRONLY CREAT EXCL", 0666);
        if (chan != nullptr) {
            *tempPtr = temp;
            return chan;
        }
        Tcl_DecrRefCount(temp);
        if (Tcl_GetErrno() == 0) {
            // Failed before the system was asked (a ~user that does not
            // exist): Tcl's message says why.
            Tcl_Obj *why = Tcl_GetObjResult(interp);
            Tcl_IncrRefCount(why);
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("couldn't open \"%s\": %s",
                    Tcl_GetString(target), Tcl_GetCharLength(why) > 0
                    ? Tcl_GetString(why) : "the path cannot be opened"));
            Tcl_DecrRefCount(why);
            return nullptr;
        }
        if (Tcl_GetErrno() != EEXIST) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "couldn't open \"%s\": %s", Tcl_GetString(target),
                    Tcl_PosixError(interp)));
            return nullptr;
        }
    }
    Tcl_SetObjResult(interp, Tcl_ObjPrintf(
            "couldn't open \"%s\": no free temporary name", Tcl_GetString(target)));
    return nullptr;
}

} // namespace

extern "C" int VexaCanvasExportCmd(PathCanvasRecord *canvasPtr,
        Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    ExportRequest req;
    if (ParseRequest(canvasPtr, interp, objc, objv, &req) != TCL_OK) {
        return TCL_ERROR;
    }
    double region[4];
    std::vector<PathItem *> items;
    bool walked = false;
    unsigned long epoch = VexaTreeEpoch(canvasPtr);
    if (!(req.given[0] && req.given[1] && req.given[2] && req.given[3])) {
        walked = DefaultRegion(canvasPtr, region, &items);
    }
    for (int k = 0; k < 4; k++) {
        if (req.given[k]) {
            region[k] = req.region[k];
        }
    }
    if (!(region[2] > 0.0) || !(region[3] > 0.0)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "export region is empty: width %g and height %g must be positive",
                region[2], region[3]));
        return TCL_ERROR;
    }

    Tk_Window tkwin = canvasPtr->window;
    ColorHold background;
    if (req.background == nullptr) {
        if (canvasPtr->background != nullptr) {
            background.color = Tk_GetColorByValue(tkwin,
                    Tk_3DBorderColor(canvasPtr->background));
        }
    } else if (Tcl_GetString(req.background)[0] != '\0') {
        XColor *named = Tk_AllocColorFromObj(interp, tkwin, req.background);
        if (named == nullptr) {
            return TCL_ERROR;
        }
        background.color = Tk_GetColorByValue(tkwin, named);
        Tk_FreeColorFromObj(tkwin, req.background);
    }

    // Canvas units to pixels or points: the scale, and for paged formats
    // the resolution (72 by default: one pixel one point).
    double unit = req.scale;
    if (req.format == VEXA_EXPORT_PDF || req.format == VEXA_EXPORT_PS) {
        unit *= 72.0 / (req.dpi > 0.0 ? req.dpi : 72.0);
    }
    VexaExportTarget target;
    std::memset(&target, 0, sizeof target);
    target.format = req.format;
    double pw = std::ceil(region[2] * req.scale - 1e-6);
    double ph = std::ceil(region[3] * req.scale - 1e-6);
    if ((req.format == VEXA_EXPORT_PNG || req.format == VEXA_EXPORT_PHOTO)
            && (pw > VEXA_SURFACE_MAX_SIDE || ph > VEXA_SURFACE_MAX_SIDE)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "an image of %.0f x %.0f pixels is too large to export: at most"
                " %d pixels a side", pw, ph, VEXA_SURFACE_MAX_SIDE));
        return TCL_ERROR;
    }
    // Cairo keeps device coordinates in 24.8 fixed point: a page side past
    // a few million units overflows it, and with a gradient aborts inside
    // Cairo. Well below that, every format and paint is safe.
    if (req.format != VEXA_EXPORT_PNG && req.format != VEXA_EXPORT_PHOTO) {
        double pageW = std::ceil(region[2] * unit - 1e-6);
        double pageH = std::ceil(region[3] * unit - 1e-6);
        if (!(pageW <= kVectorMaxSide) || !(pageH <= kVectorMaxSide)) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "a page of %.15g x %.15g %s is too large to export: at most"
                    " %d a side", pageW, pageH,
                    req.format == VEXA_EXPORT_SVG ? "pixels" : "points",
                    kVectorMaxSide));
            return TCL_ERROR;
        }
    }
    target.pixelWidth = pw < 1.0 ? 1 : pw > 1e9 ? 1000000000 : (int) pw;
    target.pixelHeight = ph < 1.0 ? 1 : ph > 1e9 ? 1000000000 : (int) ph;
    target.pageWidth = region[2] * unit;
    target.pageHeight = region[3] * unit;
    target.dpi = req.dpi;
    target.writeProc = WriteToSink;
    TMatrix base = {unit, 0.0, 0.0, unit, -region[0] * unit, -region[1] * unit};

    Tk_PhotoHandle photo = nullptr;
    Sink sink(interp);
    if (req.format == VEXA_EXPORT_PHOTO) {
        if (FindOrCreatePhoto(interp, req.photoName, &photo) != TCL_OK) {
            return TCL_ERROR;
        }
        // Making the photo ran ::image, which a script may have wrapped.
        if (VexaCanvasDestroyed(canvasPtr)) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(
                    "the canvas was destroyed while the export was prepared",
                    -1));
            return TCL_ERROR;
        }
    } else if (req.channelName != nullptr) {
        if (sink.OpenChannel(req.channelName) != TCL_OK) {
            return TCL_ERROR;
        }
    } else if (req.fileName != nullptr) {
        if (sink.OpenFile(req.fileName) != TCL_OK) {
            return TCL_ERROR;
        }
    } else {
        sink.OpenBytes();
    }
    target.clientData = &sink;

    if (req.format == VEXA_EXPORT_SVG && svgTreeWriter != nullptr) {
        Tcl_DString doc;
        Tcl_DStringInit(&doc);
        int result = svgTreeWriter(interp, canvasPtr, region, req.scale,
                background.color, &doc);
        if (result == TCL_OK && !WriteToSink(&sink,
                (const unsigned char *) Tcl_DStringValue(&doc),
                Tcl_DStringLength(&doc))) {
            result = TCL_ERROR;
        }
        Tcl_DStringFree(&doc);
        return sink.Finish(result);
    }
    // Scripts (an ::image wrapper, a channel's handlers) may have changed
    // the tree since the region's pass: then the items are found anew.
    if (VexaTreeEpoch(canvasPtr) != epoch) {
        walked = false;
    }
    ExportItems(canvasPtr, region, walked, items);

    PathContext ctx = VexaExportBegin(interp, &target, &base);
    if (ctx == nullptr) {
        return TCL_ERROR;
    }
    RepaintOutcome outcome = REPAINT_NO_PIXMAP;
    if (RepaintsAsScreen(canvasPtr, items, req, background.color, region,
            target.pixelWidth, target.pixelHeight)) {
        outcome = RepaintRegion(canvasPtr, interp, items, ctx,
                background.color, (int) region[0], (int) region[1],
                target.pixelWidth, target.pixelHeight);
    }
    if (outcome == REPAINT_NO_PIXMAP) {
        // Drawn in memory: within a pixel of the screen on curved rims.
        if (background.color != nullptr) {
            PaintBackground(ctx, background.color, region);
        }
        DrawItems(canvasPtr, ctx, items);
    }
    int ended = VexaExportEnd(interp, ctx, outcome != REPAINT_FAILED, photo);
    int result = (outcome == REPAINT_FAILED) ? TCL_ERROR : ended;
    return sink.Finish(result);
}

void VexaSetSvgTreeWriter(VexaSvgTreeWriter *writer)
{
    svgTreeWriter = writer;
}
