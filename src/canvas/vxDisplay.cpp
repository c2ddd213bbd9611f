// Redisplay and scrolling: damage bookkeeping, the idle repaint pass, the
// scroll origin with increments and confinement, scrollbar fractions and the
// view subcommands (xview, yview, scan, canvasx, canvasy).
//
// Every repaint draws the damaged rectangle into one offscreen pixmap and
// copies it to the window in one XCopyArea, so X11 never shows a cleared but
// not yet repainted area. Items never assume the drawable is the window: they
// convert through the drawable origin, which is the pixmap's top-left corner.
#include "vexaInt.h"
#include "vxDraw.h"
#include "vxLayers.h"
#include "tkInt.h"
#include "vxSat.h"

#include <cmath>
#include <cstring>
#include <optional>

extern "C" {

// Returns a ckalloc'ed, null-terminated array of the objects' strings (null
// for no objects); the strings stay owned by the objects.
const char **TkGetStringsFromObjs(int objc, Tcl_Obj *const objv[])
{
    if (objc <= 0) {
        return nullptr;
    }
    const char **argv = (const char **) ckalloc((objc + 1) * sizeof(char *));
    for (int i = 0; i < objc; i++) {
        argv[i] = Tcl_GetString(objv[i]);
    }
    argv[objc] = nullptr;
    return argv;
}

static inline int OutsideView(PathCanvasRecord *canvasPtr, int x1, int y1,
        int x2, int y2)
{
    return x2 < canvasPtr->originX || y2 < canvasPtr->originY
            || x1 >= canvasPtr->originX + Tk_Width(canvasPtr->window)
            || y1 >= canvasPtr->originY + Tk_Height(canvasPtr->window);
}

static inline void AddDamage(PathCanvasRecord *canvasPtr, int x1, int y1,
        int x2, int y2)
{
    if (canvasPtr->flags & DAMAGE_PRESENT) {
        if (x1 < canvasPtr->damageX1) canvasPtr->damageX1 = x1;
        if (y1 < canvasPtr->damageY1) canvasPtr->damageY1 = y1;
        if (x2 > canvasPtr->damageX2) canvasPtr->damageX2 = x2;
        if (y2 > canvasPtr->damageY2) canvasPtr->damageY2 = y2;
    } else {
        canvasPtr->damageX1 = x1;
        canvasPtr->damageY1 = y1;
        canvasPtr->damageX2 = x2;
        canvasPtr->damageY2 = y2;
        canvasPtr->flags |= DAMAGE_PRESENT;
    }
}

static inline void ScheduleDisplay(PathCanvasRecord *canvasPtr)
{
    if (!(canvasPtr->flags & DISPLAY_PENDING)) {
        canvasPtr->flags |= DISPLAY_PENDING;
        Tcl_DoWhenIdle(DisplayCanvas, canvasPtr);
    }
}

// Adds a canvas-coordinate rectangle to the damaged area and makes sure one
// repaint is scheduled; invisible or empty areas cost nothing.
void Vexa_CanvasEventuallyRedraw(VexaCanvas canvas, int x1, int y1, int x2,
        int y2)
{
    PathCanvasRecord *canvasPtr = canvas;
    if ((canvasPtr->flags & CANVAS_DESTROYED) || !Tk_IsMapped(canvasPtr->window)
            || x1 >= x2 || y1 >= y2 || OutsideView(canvasPtr, x1, y1, x2, y2)) {
        return;
    }
    AddDamage(canvasPtr, x1, y1, x2, y2);
    ScheduleDisplay(canvasPtr);
}

void VexaItemDamageRecorded(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    itemPtr->redraw_flags |= ITEM_DAMAGE_RECORDED;
    if (canvasPtr->damagedCount == canvasPtr->damagedSpace) {
        // Ids of items deleted since they were listed go first: a script
        // that makes and deletes items without letting a repaint run would
        // otherwise grow the list by every item it ever made. The list
        // grows only when more than half of it is still alive, so each id
        // is looked up a bounded number of times.
        int kept = 0;
        for (int i = 0; i < canvasPtr->damagedCount; i++) {
            int id = canvasPtr->damagedIds[i];
            if (VexaCanvasItemById(canvasPtr, id) != nullptr) {
                canvasPtr->damagedIds[kept++] = id;
            }
        }
        canvasPtr->damagedCount = kept;
        if (kept > canvasPtr->damagedSpace / 2
                || canvasPtr->damagedSpace == 0) {
            canvasPtr->damagedSpace = (canvasPtr->damagedSpace == 0) ? 64
                    : 2 * canvasPtr->damagedSpace;
            canvasPtr->damagedIds = (int *) vxRealloc(canvasPtr->damagedIds,
                    canvasPtr->damagedSpace * sizeof(int));
        }
    }
    canvasPtr->damagedIds[canvasPtr->damagedCount++] = itemPtr->id;
}

// Damages an item's present box once per repaint; the repaint adds the final
// box of every flagged item, so old and new places are both repainted. An
// item that is not staying has no final box and no index entry to update;
// one whose change has yet to end tells the index at its end.
static inline void DamageItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr,
        bool staying, bool noteIndex = true)
{
    // Ancestor boxes go stale whether or not the item is in view.
    if (itemPtr->parentPtr != nullptr) {
        VexaCanvasSetGroupDirtyBbox(itemPtr->parentPtr);
    }
    // A destroyed canvas is only waiting to be freed: nothing may be queued.
    if (canvasPtr->flags & CANVAS_DESTROYED) {
        return;
    }
    if (staying && noteIndex) {
        VexaItemBoxChanged(itemPtr);
    }
    if ((itemPtr->x1 >= itemPtr->x2 || itemPtr->y1 >= itemPtr->y2
                || OutsideView(canvasPtr, itemPtr->x1, itemPtr->y1,
                        itemPtr->x2, itemPtr->y2))
            && !(itemPtr->typePtr->alwaysRedraw & 1)) {
        return;
    }
    if (!(itemPtr->redraw_flags & ITEM_DAMAGE_RECORDED)) {
        AddDamage(canvasPtr, itemPtr->x1, itemPtr->y1, itemPtr->x2,
                itemPtr->y2);
        if (staying) {
            VexaItemDamageRecorded(canvasPtr, itemPtr);
        }
    }
    ScheduleDisplay(canvasPtr);
}

PathContext VexaCanvasDrawableContext(VexaCanvas canvas, Drawable drawable)
{
    if (canvas->repaintSurface != nullptr
            && canvas->repaintDrawable == drawable) {
        return VexaDrawableSurfaceContext(canvas->repaintSurface);
    }
    return VexaInit(canvas->window, drawable);
}

void EventuallyRedrawItem(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    DamageItem(canvasPtr, itemPtr, true);
}

void VexaItemDamageDeparting(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    DamageItem(canvasPtr, itemPtr, false);
}

void VexaItemDamageBefore(PathCanvasRecord *canvasPtr, PathItem *itemPtr)
{
    DamageItem(canvasPtr, itemPtr, true, false);
}

// Draws the 3-D border and the focus ring straight onto the window.
static void DisplayFrame(PathCanvasRecord *canvasPtr)
{
    Tk_Window tkwin = canvasPtr->window;
    Drawable win = Tk_WindowId(tkwin);
    int h = canvasPtr->highlightThickness;
    if (canvasPtr->borderWidth > 0 && canvasPtr->background != nullptr) {
        Tk_Draw3DRectangle(tkwin, win, canvasPtr->background, h, h,
                Tk_Width(tkwin) - 2 * h, Tk_Height(tkwin) - 2 * h,
                canvasPtr->borderWidth, canvasPtr->relief);
    }
    if (h != 0) {
        XColor *bg = canvasPtr->highlightBackground;
        XColor *fg = canvasPtr->textInfo.gotFocus ? canvasPtr->highlightColor : bg;
        if (fg == nullptr) fg = bg;
        if (bg == nullptr) bg = fg;
        if (fg != nullptr) {
            GC fgGC = Tk_GCForColor(fg, win);
            GC bgGC = Tk_GCForColor(bg, win);
            TkpDrawHighlightBorder(tkwin, fgGC, bgGC, h, win);
        }
    }
}

// Repaints the clipped damaged rectangle through one pixmap.
// Tells the drawable's surface that its drawable was just filled with gc's
// colour, when gc fills plainly, so that drawing in memory starts from that
// colour without reading the pixels back.
void VexaNoteFilled(Display *display, VexaDrawableSurface *surfacePtr, GC gc)
{
    XGCValues values;
    if (XGetGCValues(display, gc, GCForeground | GCFillStyle | GCFunction
            | GCPlaneMask, &values) && values.fill_style == FillSolid
            && values.function == GXcopy && (values.plane_mask & 0xffffff)
                == 0xffffff) {
        VexaDrawableSurfaceFilled(surfacePtr, values.foreground);
    }
}

static void DisplayDamage(PathCanvasRecord *canvasPtr)
{
    Tk_Window tkwin = canvasPtr->window;
    int inset = canvasPtr->inset;
    int x1 = canvasPtr->damageX1, y1 = canvasPtr->damageY1;
    int x2 = canvasPtr->damageX2, y2 = canvasPtr->damageY2;
    if (x1 < canvasPtr->originX + inset) x1 = canvasPtr->originX + inset;
    if (y1 < canvasPtr->originY + inset) y1 = canvasPtr->originY + inset;
    if (x2 > canvasPtr->originX + Tk_Width(tkwin) - inset)
        x2 = canvasPtr->originX + Tk_Width(tkwin) - inset;
    if (y2 > canvasPtr->originY + Tk_Height(tkwin) - inset)
        y2 = canvasPtr->originY + Tk_Height(tkwin) - inset;
    if (x1 >= x2 || y1 >= y2) {
        return;
    }
    int width = x2 - x1, height = y2 - y1;
    Display *display = canvasPtr->display;
    GC bgGC = canvasPtr->backgroundGC;
    if (bgGC == None && canvasPtr->background != nullptr) {
        bgGC = Tk_3DBorderGC(tkwin, canvasPtr->background, TK_3D_FLAT_GC);
    }
    PathItem *rootPtr = canvasPtr->rootItem;
    if (rootPtr == nullptr || rootPtr->firstChildPtr == nullptr) {
        // Nothing but the background to paint (a cleared canvas): one fill
        // of the window shows no intermediate state either, and spares the
        // server a pixmap and a copy of it.
        if (bgGC != None) {
            XFillRectangle(display, Tk_WindowId(tkwin), bgGC,
                    x1 - canvasPtr->originX, y1 - canvasPtr->originY,
                    (unsigned) width, (unsigned) height);
        }
        return;
    }
    // The pixmap reaches beyond the damage on every side; only the damaged
    // part is copied. It spans the whole width of the view: Cairo cuts the
    // edges of a shape that crosses the left or right of what it draws on,
    // and rounds their cut points, so a repaint of part of a row would
    // differ by a level from a repaint of all of it; what crosses the top
    // or bottom keeps its pixels.
    const int kPixmapMargin = VEXA_REPAINT_MARGIN;
    int viewX1 = canvasPtr->originX + inset;
    int viewX2 = canvasPtr->originX + Tk_Width(tkwin) - inset;
    if (canvasPtr->pathItems == 0) {
        // Only X draws: the server clips the classic items to a pixmap of
        // the damage, which costs it less than whole rows.
        viewX1 = x1;
        viewX2 = x2;
    }
    // Its rows start and end on the canvas's band lines (every
    // VEXA_BAND_ROWS rows): path items are painted in bands, and where a
    // band cuts a stroke Cairo's stroker keeps to the band, so each band
    // must be cut the same way in every repaint.
    int rows[2];
    VexaRepaintRows(y1, y2, rows);
    int pixmapTop = rows[0], pixmapHeight = rows[1];
    int pixmapWidth = viewX2 - viewX1 + 2 * kPixmapMargin;
    Pixmap pixmap = Tk_GetPixmap(display, Tk_WindowId(tkwin), pixmapWidth,
            pixmapHeight, Tk_Depth(tkwin));
    canvasPtr->drawableOriginX = viewX1 - kPixmapMargin;
    canvasPtr->drawableOriginY = pixmapTop;
    int copyX = x1 - canvasPtr->drawableOriginX;
    int copyY = y1 - pixmapTop;
    // The repaint owns its pixmap's drawing surface: every item of the pass
    // draws through it, and it goes before the pixmap is copied.
    std::optional<RepaintSurface> surface;
    surface.emplace(canvasPtr, pixmap, pixmapWidth, pixmapHeight);
    VexaDrawableSurface *surfacePtr = surface->Get();
    VexaDrawableSurfaceClip(surfacePtr, copyX, copyY, width, height);
    // Path items are recorded as the walk meets them and replayed in
    // parallel bands; nothing they point to changes before the pass ends.
    VexaDrawableSurfaceRecord(surfacePtr, 1);
    if (bgGC != None) {
        XFillRectangle(display, pixmap, bgGC, 0, 0, (unsigned) pixmapWidth,
                (unsigned) pixmapHeight);
        VexaNoteFilled(display, surfacePtr, bgGC);
    }

    // The unclipped damage decides for always-redrawn items (window items
    // must learn that they left the view).
    int dx1 = canvasPtr->damageX1, dy1 = canvasPtr->damageY1;
    int dx2 = canvasPtr->damageX2, dy2 = canvasPtr->damageY2;
    VexaLayerStack layers(canvasPtr, tkwin, pixmap);
    auto draw = [&](PathItem *itemPtr) {
        if (itemPtr->x1 >= x2 || itemPtr->y1 >= y2 || itemPtr->x2 < x1
                || itemPtr->y2 < y1) {
            if (!(itemPtr->typePtr->alwaysRedraw & 1)
                    || itemPtr->x1 >= dx2 || itemPtr->y1 >= dy2
                    || itemPtr->x2 < dx1 || itemPtr->y2 < dy1) {
                return;
            }
        }
        // A group draws nothing: no need to walk up for its state.
        if ((itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER)
                || VexaItemEffectiveState(canvasPtr, itemPtr)
                    == TK_STATE_HIDDEN) {
            return;
        }
        PathContext layerCtx = layers.Enter(itemPtr);
        PathItemDisplayProc *displayProc = itemPtr->typePtr->displayProc;
        if (layerCtx != nullptr) {
            VexaDrawItemIn(canvasPtr, itemPtr, layerCtx);
        } else if (displayProc != nullptr) {
            if (!(itemPtr->typePtr->typeFlags & VX_TYPE_PATH)) {
                VexaDrawableSurfaceXlib(surfacePtr);
            } else {
                VexaDrawableSurfaceItemBox(surfacePtr,
                        itemPtr->x1 - canvasPtr->drawableOriginX,
                        itemPtr->y1 - canvasPtr->drawableOriginY,
                        itemPtr->x2 + 1 - canvasPtr->drawableOriginX,
                        itemPtr->y2 + 1 - canvasPtr->drawableOriginY);
            }
            displayProc(canvasPtr, itemPtr, display, pixmap, x1, y1, width,
                    height);
        }
    };
    // The items that meet the damage (groups draw nothing); a pass reads
    // the header and what drawing usually reads next (box, outline, fill).
    VexaForItemsMeeting(canvasPtr, dx1, dy1, dx2, dy2, 6, draw);
    layers.CloseAll();

    surface.reset();

    // graphics_exposures off: the copy must not queue a NoExpose per repaint.
    XGCValues values;
    values.function = GXcopy;
    values.graphics_exposures = False;
    GC copyGC = Tk_GetGC(tkwin, GCFunction | GCGraphicsExposures, &values);
    XCopyArea(display, pixmap, Tk_WindowId(tkwin), copyGC, copyX,
            copyY, (unsigned) width, (unsigned) height,
            x1 - canvasPtr->originX,
            y1 - canvasPtr->originY);
    Tk_FreeGC(display, copyGC);

    Tk_FreePixmap(display, pixmap);
    canvasPtr->drawableOriginX = canvasPtr->originX;
    canvasPtr->drawableOriginY = canvasPtr->originY;
}

// Evaluates a scroll command with the two fractions as extra words; errors
// become background errors.
static void RunScrollCommand(Tcl_Interp *interp, Tcl_Obj *scriptObj)
{
    if (scriptObj == nullptr) {
        return;
    }
    if (Tcl_EvalObjEx(interp, scriptObj, TCL_EVAL_GLOBAL) != TCL_OK) {
        Tcl_BackgroundError(interp);
    }
    Tcl_ResetResult(interp);
    Tcl_DecrRefCount(scriptObj);
}

static Tcl_Obj *ScrollScript(const char *command, Tcl_Obj *fractions)
{
    Tcl_Obj *scriptObj = Tcl_NewStringObj(command, -1);
    Tcl_IncrRefCount(scriptObj);
    Tcl_IncrRefCount(fractions);
    Tcl_AppendToObj(scriptObj, " ", 1);
    Tcl_AppendObjToObj(scriptObj, fractions);
    Tcl_DecrRefCount(fractions);
    return scriptObj;
}

// The idle repaint: re-pick, repaint the damage, the frame, then tell the
// scrollbars. Runs once per scheduling.
void DisplayCanvas(ClientData clientData)
{
    PathCanvasRecord *canvasPtr = (PathCanvasRecord *) clientData;
    if (canvasPtr->flags & CANVAS_DESTROYED) {
        return;
    }
    Tk_Window tkwin = canvasPtr->window;
    if (Tk_IsMapped(tkwin)) {
        while (canvasPtr->flags & REPICK_PENDING) {
            Tcl_Preserve(canvasPtr);
            canvasPtr->flags &= ~REPICK_PENDING;
            CanvasRepick(canvasPtr);
            int destroyed = canvasPtr->flags & CANVAS_DESTROYED;
            Tcl_Release(canvasPtr);
            if (destroyed) {
                return;
            }
        }
        // Record the final box of every item that changed since its first
        // damage. Doing so lists the items again; that list is dropped.
        // When most items are listed, one pass over all of them is cheaper
        // than finding each by its id.
        int *ids = canvasPtr->damagedIds;
        int count = canvasPtr->damagedCount;
        canvasPtr->damagedIds = nullptr;
        canvasPtr->damagedCount = canvasPtr->damagedSpace = 0;
        auto record = [canvasPtr](PathItem *itemPtr) {
            if (itemPtr->redraw_flags & ITEM_DAMAGE_RECORDED) {
                itemPtr->redraw_flags &= ~ITEM_DAMAGE_RECORDED;
                EventuallyRedrawItem(canvasPtr, itemPtr);
                itemPtr->redraw_flags &= ~ITEM_DAMAGE_RECORDED;
            }
        };
        if ((size_t) count > canvasPtr->itemsById.count / 4) {
            for (ItemPass pass(canvasPtr, 3); pass.Item() != nullptr;
                    pass.Advance()) {
                record(pass.Item());
            }
        } else {
            for (int i = 0; i < count; i++) {
                // Ids rather than pointers: an item deleted meanwhile is gone.
                PathItem *itemPtr = VexaCanvasItemById(canvasPtr, ids[i]);
                if (itemPtr != nullptr) {
                    record(itemPtr);
                }
            }
        }
        vxFree(ids);
        canvasPtr->damagedCount = 0;
        if (canvasPtr->flags & DAMAGE_PRESENT) {
            DisplayDamage(canvasPtr);
        }
        if (canvasPtr->flags & FRAME_DAMAGED) {
            canvasPtr->flags &= ~FRAME_DAMAGED;
            DisplayFrame(canvasPtr);
        }
    }
    canvasPtr->flags &= ~(DISPLAY_PENDING | DAMAGE_PRESENT);
    canvasPtr->damageX1 = canvasPtr->damageY1 = 0;
    canvasPtr->damageX2 = canvasPtr->damageY2 = 0;

    if (!(canvasPtr->flags & SCROLLBARS_STALE)) {
        return;
    }
    // Read everything first: the x command may reconfigure or destroy us.
    Tcl_Interp *interp = canvasPtr->interp;
    int inset = canvasPtr->inset;
    Tcl_Obj *xScript = nullptr, *yScript = nullptr;
    canvasPtr->flags &= ~SCROLLBARS_STALE;
    if (canvasPtr->xScrollCommand != nullptr) {
        xScript = ScrollScript(canvasPtr->xScrollCommand,
                ScrollFractions(canvasPtr->originX + inset,
                        canvasPtr->originX + Tk_Width(tkwin) - inset,
                        canvasPtr->regionX1, canvasPtr->regionX2));
    }
    if (canvasPtr->yScrollCommand != nullptr) {
        yScript = ScrollScript(canvasPtr->yScrollCommand,
                ScrollFractions(canvasPtr->originY + inset,
                        canvasPtr->originY + Tk_Height(tkwin) - inset,
                        canvasPtr->regionY1, canvasPtr->regionY2));
    }
    if (xScript == nullptr && yScript == nullptr) {
        return;
    }
    Tcl_Preserve(interp);
    RunScrollCommand(interp, xScript);
    RunScrollCommand(interp, yScript);
    Tcl_Release(interp);
}

// Origins, regions and increments are kept within +-VEXA_COORD_LIMIT;
// what follows computes in 64 bits, so no sum or product of them wraps.
typedef long long Wide;

static int ClampIncrement(int increment)
{
    return increment < 0 ? 0
            : increment > VEXA_COORD_LIMIT ? VEXA_COORD_LIMIT : increment;
}

// Snaps one coordinate of the origin to the scroll increment, measured from
// the left (top) edge of the drawing area.
static Wide SnapToIncrement(Wide v, Wide increment, Wide inset)
{
    if (increment <= 0) {
        return v;
    }
    if (v >= 0) {
        Wide left = v + increment / 2;
        return left - ((left + inset) % increment);
    }
    Wide left = increment / 2 - v;
    return ((left - inset) % increment) - left;
}

// Moves v so that the view does not show space beyond the region on one
// side while hiding part of it on the other.
static Wide Confine(Wide v, Wide low, Wide high, Wide increment)
{
    Wide delta;
    if (low < 0 && high > 0) {
        delta = (high > -low) ? -low : high;
        if (increment > 0) delta -= delta % increment;
        return v + delta;
    }
    if (high < 0 && low > 0) {
        delta = (low > -high) ? -high : low;
        if (increment > 0) delta -= delta % increment;
        return v - delta;
    }
    return v;
}

// Scrolls to (xOrigin, yOrigin) after increments and confinement; repaints
// the whole view and marks the scrollbars stale when the origin changes.
// Origins beyond +-VEXA_COORD_LIMIT stop there.
void CanvasSetOrigin(PathCanvasRecord *canvasPtr, int xOriginIn, int yOriginIn)
{
    Tk_Window tkwin = canvasPtr->window;
    Wide inset = canvasPtr->inset;
    Wide xInc = ClampIncrement(canvasPtr->xScrollIncrement);
    Wide yInc = ClampIncrement(canvasPtr->yScrollIncrement);
    Wide xOrigin = SnapToIncrement(VexaBoxCoord(xOriginIn), xInc, inset);
    Wide yOrigin = SnapToIncrement(VexaBoxCoord(yOriginIn), yInc, inset);
    if (canvasPtr->confine && canvasPtr->scrollRegion != nullptr) {
        Wide left = xOrigin + inset - canvasPtr->regionX1;
        Wide right = canvasPtr->regionX2 - (xOrigin + Tk_Width(tkwin) - inset);
        Wide top = yOrigin + inset - canvasPtr->regionY1;
        Wide bottom = canvasPtr->regionY2 - (yOrigin + Tk_Height(tkwin) - inset);
        xOrigin = Confine(xOrigin, left, right, xInc);
        yOrigin = Confine(yOrigin, top, bottom, yInc);
    }
    int newX = VexaBoxCoord((double) xOrigin);
    int newY = VexaBoxCoord((double) yOrigin);
    if (newX == canvasPtr->originX && newY == canvasPtr->originY) {
        return;
    }
    Vexa_CanvasEventuallyRedraw(canvasPtr, canvasPtr->originX,
            canvasPtr->originY, canvasPtr->originX + Tk_Width(tkwin),
            canvasPtr->originY + Tk_Height(tkwin));
    canvasPtr->originX = newX;
    canvasPtr->originY = newY;
    canvasPtr->flags |= SCROLLBARS_STALE;
    Vexa_CanvasEventuallyRedraw(canvasPtr, canvasPtr->originX,
            canvasPtr->originY, canvasPtr->originX + Tk_Width(tkwin),
            canvasPtr->originY + Tk_Height(tkwin));
}

// The visible part of [object1, object2] as two fractions in [0, 1].
Tcl_Obj *ScrollFractions(int screen1, int screen2, int object1, int object2)
{
    double range = (double) object2 - object1;
    double f1, f2;
    if (range <= 0) {
        f1 = 0;
        f2 = 1.0;
    } else {
        f1 = (screen1 - object1) / range;
        if (f1 < 0) f1 = 0.0;
        f2 = (screen2 - object1) / range;
        if (f2 > 1.0) f2 = 1.0;
        if (f2 < f1) f2 = f1;
    }
    Tcl_Obj *buffer[2] = {Tcl_NewDoubleObj(f1), Tcl_NewDoubleObj(f2)};
    return Tcl_NewListObj(2, buffer);
}

// Rounds coord to the nearest multiple of spacing, halves away from zero.
double GridAlign(double coord, double spacing)
{
    if (spacing <= 0.0) {
        return coord;
    }
    // In doubles: the quotient may lie beyond any int.
    if (coord < 0) {
        return -floor((-coord) / spacing + 0.5) * spacing + 0.0;   // not -0
    }
    return floor(coord / spacing + 0.5) * spacing;
}

// canvasx / canvasy: a window coordinate as a canvas coordinate.
static int CanvasCoordCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[], int vertical)
{
    if (objc < 3 || objc > 4) {
        Tcl_WrongNumArgs(interp, 2, objv,
                vertical ? "screeny ?gridspacing?" : "screenx ?gridspacing?");
        return TCL_ERROR;
    }
    int screen;
    double grid = 0.0;
    if (VexaGetPixelsClamped(interp, canvasPtr->window,
            Tcl_GetString(objv[2]), &screen) != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc == 4 && Vexa_CanvasGetCoordFromObj(interp, canvasPtr, objv[3],
                &grid) != TCL_OK) {
        return TCL_ERROR;
    }
    double coord = screen + (vertical ? canvasPtr->originY : canvasPtr->originX);
    char buf[TCL_DOUBLE_SPACE];
    Tcl_PrintDouble(interp, GridAlign(coord, grid), buf);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(buf, -1));
    return TCL_OK;
}

int CanvasCanvasxCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[])
{
    return CanvasCoordCmd(canvasPtr, interp, objc, objv, 0);
}

int CanvasCanvasyCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[])
{
    return CanvasCoordCmd(canvasPtr, interp, objc, objv, 1);
}

// xview / yview: report the view fractions or scroll as Tk's scrollbars ask.
static int CanvasViewCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[], int vertical)
{
    Tk_Window tkwin = canvasPtr->window;
    int inset = canvasPtr->inset;
    int origin = vertical ? canvasPtr->originY : canvasPtr->originX;
    int size = vertical ? Tk_Height(tkwin) : Tk_Width(tkwin);
    int r1 = vertical ? canvasPtr->regionY1 : canvasPtr->regionX1;
    int r2 = vertical ? canvasPtr->regionY2 : canvasPtr->regionX2;
    int increment = vertical ? canvasPtr->yScrollIncrement
            : canvasPtr->xScrollIncrement;
    if (objc == 2) {
        Tcl_SetObjResult(interp, ScrollFractions(origin + inset,
                origin + size - inset, r1, r2));
        return TCL_OK;
    }
    const char **argv = TkGetStringsFromObjs(objc, objv);
    double fraction;
    int count;
    int type = Tk_GetScrollInfo(interp, objc, argv, &fraction, &count);
    ckfree((char *) argv);
    int newOrigin = origin;
    switch (type) {
    // In doubles, saturated: fractions and counts are the caller's. Each
    // step truncates toward zero, as Tk's canvas does, so views reached by
    // negative fractions or fractional page sizes match its origins.
    case TK_SCROLL_MOVETO:
        newOrigin = VexaBoxTrunc(r1 - inset
                + trunc(fraction * ((double) r2 - r1) + 0.5));
        break;
    case TK_SCROLL_PAGES:
        newOrigin = VexaBoxTrunc(origin + count * 0.9 * (size - 2 * inset));
        break;
    case TK_SCROLL_UNITS:
        if (increment > 0) {
            newOrigin = VexaBoxCoord(origin + (double) count
                    * ClampIncrement(increment));
        } else {
            newOrigin = VexaBoxTrunc(origin + count * 0.1 * (size - 2 * inset));
        }
        break;
    default:
        return TCL_ERROR;
    }
    if (vertical) {
        CanvasSetOrigin(canvasPtr, canvasPtr->originX, newOrigin);
    } else {
        CanvasSetOrigin(canvasPtr, newOrigin, canvasPtr->originY);
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int CanvasXviewCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    return CanvasViewCmd(canvasPtr, interp, objc, objv, 0);
}

int CanvasYviewCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    return CanvasViewCmd(canvasPtr, interp, objc, objv, 1);
}

// scan mark|dragto: remember a point, or drag the view relative to it.
int CanvasScanCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp, int objc,
        Tcl_Obj *const objv[])
{
    static const char *const optionStrings[] = {"mark", "dragto", nullptr};
    enum { SCAN_MARK, SCAN_DRAGTO };
    if (objc < 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "mark|dragto x y ?dragGain?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[2], optionStrings, "scan option", 0,
                &index) != TCL_OK) {
        return TCL_ERROR;
    }
    if (index == SCAN_MARK && objc != 5) {
        Tcl_WrongNumArgs(interp, 3, objv, "x y");
        return TCL_ERROR;
    }
    if (index == SCAN_DRAGTO && objc > 6) {
        Tcl_WrongNumArgs(interp, 3, objv, "x y ?gain?");
        return TCL_ERROR;
    }
    int x, y, gain = 10;
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK
            || Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK
            || (objc == 6 && Tcl_GetIntFromObj(interp, objv[5], &gain)
                    != TCL_OK)) {
        return TCL_ERROR;
    }
    if (index == SCAN_MARK) {
        canvasPtr->scanMarkX = x;
        canvasPtr->scanMarkOriginX = canvasPtr->originX;
        canvasPtr->scanMarkY = y;
        canvasPtr->scanMarkOriginY = canvasPtr->originY;
    } else {
        CanvasSetOrigin(canvasPtr,
                VexaBoxCoord(canvasPtr->scanMarkOriginX
                        - (double) gain * ((double) x - canvasPtr->scanMarkX)),
                VexaBoxCoord(canvasPtr->scanMarkOriginY
                        - (double) gain * ((double) y - canvasPtr->scanMarkY)));
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// One entry for all view subcommands, by the full subcommand name the
// dispatcher resolved.
int CanvasViewSubcommand(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        const char *subcommand, int objc, Tcl_Obj *const objv[])
{
    if (strcmp(subcommand, "canvasx") == 0) {
        return CanvasCanvasxCmd(canvasPtr, interp, objc, objv);
    } else if (strcmp(subcommand, "canvasy") == 0) {
        return CanvasCanvasyCmd(canvasPtr, interp, objc, objv);
    } else if (strcmp(subcommand, "scan") == 0) {
        return CanvasScanCmd(canvasPtr, interp, objc, objv);
    } else if (strcmp(subcommand, "xview") == 0) {
        return CanvasXviewCmd(canvasPtr, interp, objc, objv);
    } else if (strcmp(subcommand, "yview") == 0) {
        return CanvasYviewCmd(canvasPtr, interp, objc, objv);
    }
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad view subcommand \"%s\"",
            subcommand));
    return TCL_ERROR;
}

} // extern "C"
