// Services the canvas offers every item type: coordinate conversion, screen
// distances, stipple origins, and the tags, dash, offset and pixel options.
#include "vexaInt.h"
#include "vxSat.h"

#include <cctype>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

const Tk_ObjCustomOption vexaTagsCO = {
    "tags", Vexa_CanvasTagsOptionSetProc, Vexa_CanvasTagsOptionGetProc,
    Vexa_CanvasTagsOptionRestoreProc, Vexa_CanvasTagsOptionFreeProc,
    (ClientData) 0
};
const Tk_ObjCustomOption vexaDashCO = {
    "dash", Tk_DashOptionSetProc, Tk_DashOptionGetProc,
    Tk_DashOptionRestoreProc, Tk_DashOptionFreeProc, (ClientData) 0
};
const Tk_ObjCustomOption vexaOffsetCO = {
    "offset", VexaOffsetOptionSetProc, VexaOffsetOptionGetProc,
    VexaOffsetOptionRestoreProc, VexaOffsetOptionFreeProc,
    (ClientData) (TK_OFFSET_RELATIVE | TK_OFFSET_INDEX)
};
const Tk_ObjCustomOption vexaPixelCO = {
    "pixel", Vexa_PixelOptionSetProc, Vexa_PixelOptionGetProc,
    Vexa_PixelOptionRestoreProc, nullptr, (ClientData) 0
};

// ---------------------------------------------------------------------------
// Accessors and coordinates.

Display *Vexa_CanvasDisplay(VexaCanvas canvas)
{
    return canvas->display;
}

Tcl_Interp *Vexa_CanvasInterp(VexaCanvas canvas)
{
    return canvas->interp;
}

PathItem *Vexa_CanvasRootItem(VexaCanvas canvas)
{
    return canvas->rootItem;
}

PathItem *VexaCanvasCurrentItem(VexaCanvas canvas)
{
    return canvas->currentItem;
}

PathItem *VexaCanvasItemById(VexaCanvas canvas, int id)
{
    return (PathItem *) VexaWordMapGet(&canvas->itemsById, (uintptr_t) id);
}

int VexaCanvasDestroyed(VexaCanvas canvas)
{
    return (canvas->flags & CANVAS_DESTROYED) != 0;
}

int VexaCanvasState(VexaCanvas canvas)
{
    return canvas->state;
}

Tcl_HashTable *VexaCanvasStyleTable(VexaCanvas canvas)
{
    return &canvas->styleTable;
}

Tcl_HashTable *VexaCanvasGradientTable(VexaCanvas canvas)
{
    return &canvas->gradientTable;
}

// Half away from zero, then toward zero: as the line item has always drawn.
static short RoundPathPoint(double v)
{
    return (short) (int) ((v > 0.0) ? v + 0.5 : v - 0.5);
}

int VexaCanvTranslatePath(VexaCanvas canvas, int numVertex,
        double *coordArr, int, XPoint *outArr)
{
    double left = canvas->originX - 1000.0;
    double top = canvas->originY - 1000.0;
    double right = left + 32000.0;
    double bottom = top + 32000.0;
    double dx = canvas->drawableOriginX, dy = canvas->drawableOriginY;

    int i;
    for (i = 0; i < numVertex; i++) {
        double x = coordArr[2 * i], y = coordArr[2 * i + 1];
        if (!(x >= left && x <= right && y >= top && y <= bottom)) {
            break;
        }
        outArr[i].x = RoundPathPoint(x - dx);
        outArr[i].y = RoundPathPoint(y - dy);
    }
    if (i == numVertex) {
        return numVertex;
    }

    // Clip against each side in turn, rotating 90 degrees after each pass so
    // the same code clips the next side.
    double stackSpace[480];
    double *work = stackSpace;
    if (12 * numVertex > 480) {
        work = (double *) vxAlloc(sizeof(double) * 12 * (size_t) numVertex);
    }
    const int maxOut = 3 * numVertex;
    double *a = work, *b = work + 6 * numVertex;
    for (i = 0; i < 2 * numVertex; i++) {
        a[i] = coordArr[i];
    }
    int count = numVertex;
    double limits[4] = {right, -top, -left, bottom};
    for (int pass = 0; pass < 4; pass++) {
        double lim = limits[pass];
        int out = 0;
        int inside = (count > 0) && (a[0] < lim);
        double priorY = (count > 0) ? a[1] : 0.0;
        auto emit = [&](double x, double y) {
            if (out < maxOut) {
                b[2 * out] = x;
                b[2 * out + 1] = y;
                out++;
            }
        };
        for (int k = 0; k < count; k++) {
            double x = a[2 * k], y = a[2 * k + 1];
            if (x >= lim) {
                if (inside) {
                    double x0 = a[2 * k - 2], y0 = a[2 * k - 1];
                    double yN = y0 + (y - y0) * (lim - x0) / (x - x0);
                    emit(-yN, lim);
                    priorY = yN;
                    inside = 0;
                } else if (k == 0) {
                    emit(-y, lim);
                    priorY = y;
                }
            } else {
                if (!inside) {
                    double x0 = a[2 * k - 2], y0 = a[2 * k - 1];
                    double yN = y0 + (y - y0) * (lim - x0) / (x - x0);
                    if (yN != priorY) {
                        emit(-yN, lim);
                    }
                    inside = 1;
                }
                emit(-y, x);
            }
        }
        double *t = a;
        a = b;
        b = t;
        count = out;
    }
    for (i = 0; i < count; i++) {
        outArr[i].x = RoundPathPoint(a[2 * i] - dx);
        outArr[i].y = RoundPathPoint(a[2 * i + 1] - dy);
    }
    if (work != stackSpace) {
        vxFree(work);
    }
    return count;
}

Tk_Window Vexa_CanvasTkwin(VexaCanvas canvas)
{
    return canvas->window;
}

PathCanvasTextInfo *Vexa_CanvasGetTextInfo(VexaCanvas canvas)
{
    return &canvas->textInfo;
}

void Vexa_CanvasDrawableCoords(VexaCanvas canvas, double x, double y,
        short *drawableXPtr, short *drawableYPtr)
{
    *drawableXPtr = VexaSatShort(x - canvas->drawableOriginX);
    *drawableYPtr = VexaSatShort(y - canvas->drawableOriginY);
}

void Vexa_CanvasWindowCoords(VexaCanvas canvas, double x, double y,
        short *screenXPtr, short *screenYPtr)
{
    *screenXPtr = VexaSatShort(x - canvas->originX);
    *screenYPtr = VexaSatShort(y - canvas->originY);
}

// Fails a coordinate with the error code of Tk's canvas, which reads them as
// pixels (Tk's distance parser, asked here for millimetres, says so).
static int BadCoord(PathCanvasRecord *canvas)
{
    Tcl_SetErrorCode(canvas->interp, "TK", "VALUE", "PIXELS", (char *) nullptr);
    return TCL_ERROR;
}

// Reads a screen distance in the canvas's pixels (Tk's units allowed).
// Tk's distance parser takes "nan" and "inf", which would make every box and
// hit test meaningless: a coordinate must be a finite number.
static int FiniteCoord(PathCanvasRecord *canvas, const char *string,
        double *doublePtr)
{
    if (std::isfinite(*doublePtr)) {
        return TCL_OK;
    }
    Tcl_SetObjResult(canvas->interp, Tcl_ObjPrintf(
            "bad screen distance \"%s\"", string));
    return BadCoord(canvas);
}

int Vexa_CanvasGetCoord(Tcl_Interp *, VexaCanvas canvas,
        const char *string, double *doublePtr)
{
    if (Tk_GetScreenMM(canvas->interp, canvas->window, string, doublePtr)
            != TCL_OK) {
        return BadCoord(canvas);
    }
    *doublePtr *= canvas->pixelsPerMillimetre;
    return FiniteCoord(canvas, string, doublePtr);
}

int VexaIsNaNObj(Tcl_Obj *obj)
{
    static const Tcl_ObjType *doubleType = Tcl_GetObjType("double");
    double d;
    return obj->typePtr != nullptr && obj->typePtr == doubleType
            && Tcl_GetDoubleFromObj(nullptr, obj, &d) != TCL_OK;
}

int Vexa_CanvasGetCoordFromObj(Tcl_Interp *, VexaCanvas canvas,
        Tcl_Obj *obj, double *doublePtr)
{
    // Plain numbers are by far the common case: skip the unit machinery.
    // Values that are numbers already (from expr, lists of doubles) are
    // read from their number form, as Tk's canvas reads them.
    static const Tcl_ObjType *doubleType = Tcl_GetObjType("double");
    static const Tcl_ObjType *intType = Tcl_GetObjType("int");
    // A double (what expr gives) is read from its number form at once.
    if (obj->typePtr == doubleType && doubleType != nullptr
            && std::isfinite(obj->internalRep.doubleValue)) {
        *doublePtr = obj->internalRep.doubleValue;
        return TCL_OK;
    }
    if (obj->typePtr != nullptr
            && (obj->typePtr == doubleType || obj->typePtr == intType)) {
        double d;
        if (Tcl_GetDoubleFromObj(nullptr, obj, &d) == TCL_OK
                && std::isfinite(d)) {
            *doublePtr = d;
            return TCL_OK;
        }
        // A NaN or an infinity: refused here (VexaIsNaNObj).
        d = NAN;
        return FiniteCoord(canvas, Tcl_GetString(obj), &d);
    }
    // A pure number (no string form yet) is read without printing it.
    if (obj->bytes == nullptr
            && Tcl_GetDoubleFromObj(nullptr, obj, doublePtr) == TCL_OK) {
        return TCL_OK;
    }
    const char *s = Tcl_GetString(obj);
    if (*s != '\0' && !isspace((unsigned char) *s)) {
        char *end;
        double d = strtod(s, &end);
        if (end != s && *end == '\0' && std::isfinite(d)) {
            *doublePtr = d;
            return TCL_OK;
        }
    }
    if (Tk_GetMMFromObj(canvas->interp, canvas->window, obj, doublePtr)
            != TCL_OK) {
        return BadCoord(canvas);
    }
    *doublePtr *= canvas->pixelsPerMillimetre;
    return FiniteCoord(canvas, s, doublePtr);
}

// Keeps stipples fixed to the canvas while the drawable moves.
void Vexa_CanvasSetStippleOrigin(VexaCanvas canvas, GC gc)
{
    XSetTSOrigin(canvas->display, gc, -canvas->drawableOriginX,
            -canvas->drawableOriginY);
}

void Vexa_CanvasSetOffset(VexaCanvas canvas, GC gc, Tk_TSOffset *offset)
{
    int flags = 0;
    int x = -canvas->drawableOriginX;
    int y = -canvas->drawableOriginY;
    if (offset != nullptr) {
        flags = offset->flags;
        x += offset->xoffset;
        y += offset->yoffset;
    }
    if ((flags & TK_OFFSET_RELATIVE) && !(flags & TK_OFFSET_INDEX)) {
        Tk_SetTSOrigin(canvas->window, gc, x - canvas->originX,
                y - canvas->originY);
    } else {
        XSetTSOrigin(canvas->display, gc, x, y);
    }
}

// ---------------------------------------------------------------------------
// Tags.

// The slots allocated together with a list, right after it.
static inline Tk_Uid *InlineUids(ItemTagList *listPtr)
{
    return (Tk_Uid *) (listPtr + 1);
}

static void FillTagList(ItemTagList *listPtr, int space, int objc,
        Tcl_Obj **objv)
{
    listPtr->space = space;
    listPtr->count = objc;
    listPtr->uids = InlineUids(listPtr);
    for (int i = 0; i < objc; i++) {
        listPtr->uids[i] = Tk_GetUid(Tcl_GetString(objv[i]));
    }
}

ItemTagList *VexaAllocTagsFromObj(Tcl_Interp *interp, Tcl_Obj *valuePtr)
{
    int objc = 0;
    Tcl_Obj **objv = nullptr;
    if (valuePtr != nullptr) {
        if (Tcl_ListObjGetElements(interp, valuePtr, &objc, &objv)
                != TCL_OK) {
            return nullptr;
        }
    }
    // The first slots live in the same block as the list: one allocation
    // per item instead of two, and one fewer cache line for every search.
    int space = (objc > 3) ? objc : 3;
    ItemTagList *listPtr = (ItemTagList *) vxAlloc(sizeof(ItemTagList)
            + space * sizeof(Tk_Uid));
    listPtr->inlined = 0;
    FillTagList(listPtr, space, objc, objv);
    return listPtr;
}

void VexaFreeTagList(ItemTagList *listPtr)
{
    if (listPtr != nullptr) {
        if (listPtr->uids != InlineUids(listPtr)) {
            vxFree(listPtr->uids);
        }
        if (!listPtr->inlined) {
            vxFree(listPtr);
        } else {
            // The room is free for the item's next list.
            listPtr->inlined = 0;
        }
    }
}

// The list room of an item from ItemCreate, when the record is such an item
// and no list lives in the room: neither the one the item holds now nor one
// a configure saved to restore (-tags given twice saves the room's list and
// then a heap list), which a new value must not overwrite.
static ItemTagList *FreeInlineRoom(char *recordPtr, int internalOffset)
{
    if (internalOffset != (int) offsetof(PathItem, pathTagsPtr)) {
        return nullptr;
    }
    PathItem *itemPtr = (PathItem *) recordPtr;
    if (!(itemPtr->redraw_flags & ITEM_INLINE_TAGS)
            || itemPtr->typePtr == nullptr) {
        return nullptr;
    }
    ItemTagList *roomPtr = (ItemTagList *)
            (recordPtr + itemPtr->typePtr->itemSize);
    return roomPtr->inlined ? nullptr : roomPtr;
}

// Drops one tag; the tags after it close up, so the others keep their
// order (scripts read gettags as Tk 8.6.13 keeps it).
void VexaRemoveTagAt(ItemTagList *listPtr, int index)
{
    memmove(listPtr->uids + index, listPtr->uids + index + 1,
            (listPtr->count - index - 1) * sizeof(Tk_Uid));
    listPtr->count--;
}

// Appends a tag unless the item has it already; grows by five slots.
void VexaAddTagToItem(PathItem *itemPtr, Tk_Uid tag)
{
    ItemTagList *listPtr = itemPtr->pathTagsPtr;
    if (listPtr == nullptr) {
        listPtr = VexaAllocTagsFromObj(nullptr, nullptr);
        itemPtr->pathTagsPtr = listPtr;
    }
    for (int i = 0; i < listPtr->count; i++) {
        if (listPtr->uids[i] == tag) {
            return;
        }
    }
    if (listPtr->count == listPtr->space) {
        listPtr->space += 5;
        if (listPtr->uids == InlineUids(listPtr)) {
            // The inline slots cannot grow: move to a block of their own.
            Tk_Uid *uids = (Tk_Uid *) vxAlloc(listPtr->space * sizeof(Tk_Uid));
            memcpy(uids, listPtr->uids, listPtr->count * sizeof(Tk_Uid));
            listPtr->uids = uids;
        } else {
            listPtr->uids = (Tk_Uid *) vxRealloc(listPtr->uids,
                    listPtr->space * sizeof(Tk_Uid));
        }
    }
    listPtr->uids[listPtr->count++] = tag;
    VexaTagIndexAdd(itemPtr->canvas, itemPtr, tag);
}

// An empty value with a null-allowed option counts as no value.
static int IsEmptyValue(Tcl_Obj *valuePtr)
{
    if (valuePtr == nullptr) {
        return 1;
    }
    // A list built by a script (-tags [list a b]) has no string yet; it is
    // empty exactly when it has no elements, and printing it just to look
    // would cost more than reading the tags.
    static const Tcl_ObjType *listType = Tcl_GetObjType("list");
    int length;
    if (valuePtr->bytes == nullptr && valuePtr->typePtr == listType
            && Tcl_ListObjLength(nullptr, valuePtr, &length) == TCL_OK) {
        return length == 0;
    }
    Tcl_GetStringFromObj(valuePtr, &length);
    return length == 0;
}

int Vexa_CanvasTagsOptionSetProc(ClientData, Tcl_Interp *interp, Tk_Window,
        Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    ItemTagList **internalPtr = (ItemTagList **) (recordPtr + internalOffset);
    ItemTagList *newPtr = nullptr;
    if ((flags & TK_OPTION_NULL_OK) && IsEmptyValue(*value)) {
        *value = nullptr;
    } else {
        int objc;
        Tcl_Obj **objv;
        ItemTagList *roomPtr = FreeInlineRoom(recordPtr, internalOffset);
        if (roomPtr != nullptr && *value != nullptr
                && Tcl_ListObjGetElements(nullptr, *value, &objc, &objv)
                    == TCL_OK && objc <= 3) {
            roomPtr->inlined = 1;
            FillTagList(roomPtr, 3, objc, objv);
            newPtr = roomPtr;
        } else {
            newPtr = VexaAllocTagsFromObj(interp, *value);
            if (newPtr == nullptr) {
                return TCL_ERROR;
            }
        }
    }
    *(ItemTagList **) oldInternalPtr = *internalPtr;
    *internalPtr = newPtr;
    return TCL_OK;
}

Tcl_Obj *Vexa_CanvasTagsOptionGetProc(ClientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    ItemTagList *listPtr = *(ItemTagList **) (recordPtr + internalOffset);
    Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
    if (listPtr != nullptr) {
        for (int i = 0; i < listPtr->count; i++) {
            Tcl_ListObjAppendElement(nullptr, listObj,
                    Tcl_NewStringObj(listPtr->uids[i], -1));
        }
    }
    return listObj;
}

void Vexa_CanvasTagsOptionRestoreProc(ClientData, Tk_Window,
        char *internalPtr, char *oldInternalPtr)
{
    *(ItemTagList **) internalPtr = *(ItemTagList **) oldInternalPtr;
}

void Vexa_CanvasTagsOptionFreeProc(ClientData, Tk_Window, char *internalPtr)
{
    ItemTagList **listPtrPtr = (ItemTagList **) internalPtr;
    VexaFreeTagList(*listPtrPtr);
    *listPtrPtr = nullptr;
}

// ---------------------------------------------------------------------------
// Dashes of the classic items.

void TkDashFree(Tk_Dash *dashPtr)
{
    if (dashPtr == nullptr) {
        return;
    }
    if (std::abs(dashPtr->number) > (int) sizeof(char *)) {
        vxFree(dashPtr->pattern.pt);
    }
    vxFree(dashPtr);
}

int Tk_DashOptionSetProc(ClientData, Tcl_Interp *interp, Tk_Window,
        Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    Tk_Dash **internalPtr = (Tk_Dash **) (recordPtr + internalOffset);
    Tk_Dash *newPtr = nullptr;
    if ((flags & TK_OPTION_NULL_OK) && IsEmptyValue(*value)) {
        *value = nullptr;
    } else {
        // Tk's parser allocates a separate pattern with Tcl's allocator when
        // it is longer than the inline space; ours frees with the same.
        Tk_Dash parsed;
        parsed.number = 0;
        if (Tk_GetDash(interp, Tcl_GetString(*value), &parsed) != TCL_OK) {
            if (std::abs(parsed.number) > (int) sizeof(char *)) {
                ckfree(parsed.pattern.pt);
            }
            return TCL_ERROR;
        }
        newPtr = (Tk_Dash *) vxAlloc(sizeof(Tk_Dash));
        newPtr->number = parsed.number;
        int n = std::abs(parsed.number);
        if (n > (int) sizeof(char *)) {
            newPtr->pattern.pt = (char *) vxAlloc(n);
            memcpy(newPtr->pattern.pt, parsed.pattern.pt, n);
            ckfree(parsed.pattern.pt);
        } else {
            memcpy(newPtr->pattern.array, parsed.pattern.array,
                    sizeof(parsed.pattern.array));
        }
    }
    *(Tk_Dash **) oldInternalPtr = *internalPtr;
    *internalPtr = newPtr;
    return TCL_OK;
}

Tcl_Obj *Tk_DashOptionGetProc(ClientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    Tk_Dash *dashPtr = *(Tk_Dash **) (recordPtr + internalOffset);
    if (dashPtr == nullptr || dashPtr->number == 0) {
        return dashPtr == nullptr ? nullptr : Tcl_NewObj();
    }
    int n = std::abs(dashPtr->number);
    const char *p = (n > (int) sizeof(char *)) ? dashPtr->pattern.pt
            : dashPtr->pattern.array;
    if (dashPtr->number < 0) {
        return Tcl_NewStringObj(p, n);
    }
    Tcl_Obj *result = Tcl_NewObj();
    for (int i = 0; i < n; i++) {
        Tcl_AppendPrintfToObj(result, i ? " %d" : "%d",
                (int) (unsigned char) p[i]);
    }
    return result;
}

void Tk_DashOptionRestoreProc(ClientData, Tk_Window, char *internalPtr,
        char *oldInternalPtr)
{
    *(Tk_Dash **) internalPtr = *(Tk_Dash **) oldInternalPtr;
}

void Tk_DashOptionFreeProc(ClientData, Tk_Window, char *internalPtr)
{
    Tk_Dash **dashPtrPtr = (Tk_Dash **) internalPtr;
    if (*dashPtrPtr != nullptr) {
        TkDashFree(*dashPtrPtr);
        *dashPtrPtr = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Offsets.

static void BadOffset(Tcl_Interp *interp, const char *s, int allowed)
{
    if (interp == nullptr) {
        return;
    }
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, "bad offset \"", s, "\": expected \"x,y\"",
            (char *) nullptr);
    if (allowed & TK_OFFSET_RELATIVE) {
        Tcl_AppendResult(interp, ", \"#x,y\"", (char *) nullptr);
    }
    if (allowed & TK_OFFSET_INDEX) {
        Tcl_AppendResult(interp, ", <index>", (char *) nullptr);
    }
    Tcl_AppendResult(interp, ", n, ne, e, se, s, sw, w, nw, or center",
            (char *) nullptr);
    Tcl_SetErrorCode(interp, "TK", "VALUE", "OFFSET", (char *) nullptr);
}

// Reads a whole string of 1 to 9 decimal digits, optionally negative, as
// Tk_GetPixels would (a plain integer is its own pixel count) but without
// its general number parser: offsets are nearly always such pairs ("0,0").
static bool ParsePlainInt(const char *s, const char *end, int *intPtr)
{
    bool negative = (s < end && *s == '-');
    if (negative) {
        s++;
    }
    if (s == end || end - s > 9) {
        return false;
    }
    int v = 0;
    for (; s < end; s++) {
        if (*s < '0' || *s > '9') {
            return false;
        }
        v = 10 * v + (*s - '0');
    }
    *intPtr = negative ? -v : v;
    return true;
}

// Parses an offset into *offsetPtr; leaves a message on failure.
static int ParseOffset(Tcl_Interp *interp, Tk_Window tkwin, const char *s,
        int allowed, Tk_TSOffset *offsetPtr)
{
    offsetPtr->xoffset = 0;
    offsetPtr->yoffset = 0;
    offsetPtr->flags = 0;
    if (*s == '\0') {
        offsetPtr->flags = TK_OFFSET_CENTER | TK_OFFSET_MIDDLE;
        return TCL_OK;
    }
    const char *p = s;
    switch (*s) {
    case '#':
        if (allowed & TK_OFFSET_RELATIVE) {
            offsetPtr->flags = TK_OFFSET_RELATIVE;
            p++;
            goto xyForm;
        }
        goto xyForm;
    case 'e':
        if (strcmp(s, "e") == 0) {
            offsetPtr->flags = TK_OFFSET_RIGHT | TK_OFFSET_MIDDLE;
            return TCL_OK;
        }
        if (strcmp(s, "end") == 0) {
            offsetPtr->flags = INT_MAX;
            return TCL_OK;
        }
        BadOffset(interp, s, allowed);
        return TCL_ERROR;
    case 'w':
        if (strcmp(s, "w") == 0) {
            offsetPtr->flags = TK_OFFSET_LEFT | TK_OFFSET_MIDDLE;
            return TCL_OK;
        }
        BadOffset(interp, s, allowed);
        return TCL_ERROR;
    case 'n':
    case 's': {
        int vertical = (*s == 'n') ? TK_OFFSET_TOP : TK_OFFSET_BOTTOM;
        if (s[1] == '\0') {
            offsetPtr->flags = TK_OFFSET_CENTER | vertical;
            return TCL_OK;
        }
        if (s[2] == '\0' && s[1] == 'w') {
            offsetPtr->flags = TK_OFFSET_LEFT | vertical;
            return TCL_OK;
        }
        if (s[2] == '\0' && s[1] == 'e') {
            offsetPtr->flags = TK_OFFSET_RIGHT | vertical;
            return TCL_OK;
        }
        BadOffset(interp, s, allowed);
        return TCL_ERROR;
    }
    case 'c':
        if (strlen(s) <= 6 && strncmp(s, "center", strlen(s)) == 0) {
            offsetPtr->flags = TK_OFFSET_CENTER | TK_OFFSET_MIDDLE;
            return TCL_OK;
        }
        BadOffset(interp, s, allowed);
        return TCL_ERROR;
    default:
        break;
    }
xyForm:
    {
        const char *comma = strchr(p, ',');
        if (comma != nullptr
                && ParsePlainInt(p, comma, &offsetPtr->xoffset)
                && ParsePlainInt(comma + 1, comma + 1 + strlen(comma + 1),
                        &offsetPtr->yoffset)) {
            return TCL_OK;
        }
        if (comma != nullptr) {
            Tcl_DString ds;
            Tcl_DStringInit(&ds);
            Tcl_DStringAppend(&ds, p, (int) (comma - p));
            int code = Tk_GetPixels(interp, tkwin, Tcl_DStringValue(&ds),
                    &offsetPtr->xoffset);
            Tcl_DStringFree(&ds);
            if (code != TCL_OK || Tk_GetPixels(interp, tkwin, comma + 1,
                    &offsetPtr->yoffset) != TCL_OK) {
                return TCL_ERROR;
            }
            return TCL_OK;
        }
        if (allowed & TK_OFFSET_INDEX) {
            int value;
            if (Tcl_GetInt(interp, p, &value) == TCL_OK) {
                offsetPtr->flags = value | TK_OFFSET_INDEX;
                return TCL_OK;
            }
        }
        BadOffset(interp, s, allowed);
        return TCL_ERROR;
    }
}

// Nearly every item keeps the default offset "0,0". All of them share this
// one record instead of allocating their own: offsets are only ever written
// through for anchored forms (n, sw, center, ...), never for plain x,y ones,
// so the shared record is never changed. It is never freed.
static Tk_TSOffset zeroOffset = {0, 0, 0};

static inline bool IsZeroOffset(const Tk_TSOffset *offsetPtr)
{
    return offsetPtr->flags == 0 && offsetPtr->xoffset == 0
            && offsetPtr->yoffset == 0;
}

int VexaOffsetOptionSetProc(ClientData clientData, Tcl_Interp *interp,
        Tk_Window tkwin, Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    Tk_TSOffset **internalPtr = (Tk_TSOffset **) (recordPtr + internalOffset);
    Tk_TSOffset *newPtr = nullptr;
    if ((flags & TK_OPTION_NULL_OK) && IsEmptyValue(*value)) {
        *value = nullptr;
    } else {
        Tk_TSOffset parsed;
        if (ParseOffset(interp, tkwin, Tcl_GetString(*value),
                (int) (intptr_t) clientData, &parsed) != TCL_OK) {
            return TCL_ERROR;
        }
        if (IsZeroOffset(&parsed)) {
            newPtr = &zeroOffset;
        } else {
            newPtr = (Tk_TSOffset *) vxAlloc(sizeof(Tk_TSOffset));
            *newPtr = parsed;
        }
    }
    *(Tk_TSOffset **) oldInternalPtr = *internalPtr;
    *internalPtr = newPtr;
    return TCL_OK;
}

Tcl_Obj *VexaOffsetOptionGetProc(ClientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    Tk_TSOffset *offsetPtr = *(Tk_TSOffset **) (recordPtr + internalOffset);
    if (offsetPtr == nullptr) {
        return Tcl_NewObj();
    }
    int flags = offsetPtr->flags;
    if (flags & TK_OFFSET_INDEX) {
        if (flags == INT_MAX) {
            return Tcl_NewStringObj("end", -1);
        }
        return Tcl_ObjPrintf("%d", flags & ~TK_OFFSET_INDEX);
    }
    static const struct { int vertical; const char *names[3]; } rows[] = {
        {TK_OFFSET_TOP, {"nw", "n", "ne"}},
        {TK_OFFSET_MIDDLE, {"w", "center", "e"}},
        {TK_OFFSET_BOTTOM, {"sw", "s", "se"}},
    };
    for (const auto &row : rows) {
        if (flags & row.vertical) {
            if (flags & TK_OFFSET_LEFT) {
                return Tcl_NewStringObj(row.names[0], -1);
            }
            if (flags & TK_OFFSET_CENTER) {
                return Tcl_NewStringObj(row.names[1], -1);
            }
            if (flags & TK_OFFSET_RIGHT) {
                return Tcl_NewStringObj(row.names[2], -1);
            }
            break;
        }
    }
    return Tcl_ObjPrintf("%s%d,%d", (flags & TK_OFFSET_RELATIVE) ? "#" : "",
            offsetPtr->xoffset, offsetPtr->yoffset);
}

void VexaOffsetOptionRestoreProc(ClientData, Tk_Window, char *internalPtr,
        char *oldInternalPtr)
{
    *(Tk_TSOffset **) internalPtr = *(Tk_TSOffset **) oldInternalPtr;
}

void VexaOffsetOptionFreeProc(ClientData, Tk_Window, char *internalPtr)
{
    Tk_TSOffset **offsetPtrPtr = (Tk_TSOffset **) internalPtr;
    if (*offsetPtrPtr != nullptr) {
        if (*offsetPtrPtr != &zeroOffset) {
            vxFree(*offsetPtrPtr);
        }
        *offsetPtrPtr = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Pixel distances.

// Reads a plain decimal ("1", "0.0", "2.5") exactly as strtod would, only
// faster: up to 15 digits make an exact integer, and one division by an
// exact power of ten rounds correctly, as strtod does. Anything else (signs,
// exponents, spaces, units, more digits) is left to the general reader.
static bool ParsePlainDecimal(const char *s, double *resultPtr)
{
    static const double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
        1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    long long mantissa = 0;
    int digits = 0, fractionDigits = 0;
    bool seenPoint = false;
    for (;; s++) {
        if (*s >= '0' && *s <= '9') {
            if (++digits > 15) {
                return false;
            }
            mantissa = 10 * mantissa + (*s - '0');
            fractionDigits += seenPoint;
        } else if (*s == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (*s != '\0' || digits == 0) {
        return false;
    }
    *resultPtr = (double) mantissa / powersOfTen[fractionDigits];
    return true;
}

// Reads a finite non-negative distance with an optional unit; keeps
// fractions.
static int ParsePixels(Tcl_Interp *interp, Tk_Window tkwin, const char *s,
        double *resultPtr)
{
    if (ParsePlainDecimal(s, resultPtr)) {
        return TCL_OK;
    }
    char *end;
    double d = strtod(s, &end);
    if (end == s) {
        goto bad;
    }
    while (*end != '\0' && isspace((unsigned char) *end)) {
        end++;
    }
    if (*end != '\0') {
        Screen *screen = Tk_Screen(tkwin);
        double perMM = (double) WidthOfScreen(screen)
                / (double) WidthMMOfScreen(screen);
        switch (*end) {
        case 'c': d *= perMM * 10.0; break;
        case 'i': d *= perMM * 25.4; break;
        case 'm': d *= perMM; break;
        case 'p': d *= perMM * 0.35277777777777775; break;
        default: goto bad;
        }
        end++;
        while (*end != '\0' && isspace((unsigned char) *end)) {
            end++;
        }
        if (*end != '\0') {
            goto bad;
        }
    }
    // NaN and infinity have no size on the screen; X refuses them anyway.
    if (!(d >= 0) || !std::isfinite(d)) {
        goto bad;
    }
    *resultPtr = d;
    return TCL_OK;
bad:
    if (interp != nullptr) {
        Tcl_ResetResult(interp);
        Tcl_AppendResult(interp, "bad screen distance \"", s, "\"",
                (char *) nullptr);
        // Tk's error codes: a negative distance is a bad pixel count, text
        // that is no distance a bad fractional one.
        Tcl_SetErrorCode(interp, "TK", "VALUE",
                end != s && *end == '\0' && d < 0 ? "PIXELS"
                        : "FRACTIONAL_PIXELS", (char *) nullptr);
    }
    return TCL_ERROR;
}

int VexaGetPixelsClamped(Tcl_Interp *interp, Tk_Window tkwin,
        const char *string, int *intPtr)
{
    double mm;
    if (Tk_GetScreenMM(interp, tkwin, string, &mm) != TCL_OK) {
        // Tk's code for a bad number of pixels, which this reads.
        Tcl_SetErrorCode(interp, "TK", "VALUE", "PIXELS", (char *) nullptr);
        return TCL_ERROR;
    }
    Screen *screen = Tk_Screen(tkwin);
    double pixels = mm * WidthOfScreen(screen) / WidthMMOfScreen(screen);
    if (!std::isfinite(pixels)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad screen distance \"%s\"",
                string));
        return TCL_ERROR;
    }
    if (fabs(pixels) >= VEXA_COORD_LIMIT) {
        *intPtr = VexaBoxCoord(pixels);
        return TCL_OK;
    }
    // Within range Tk's own rounding holds, exactly as Tk's canvas has it.
    return Tk_GetPixels(interp, tkwin, string, intPtr);
}

int Vexa_PixelOptionSetProc(ClientData, Tcl_Interp *interp, Tk_Window tkwin,
        Tcl_Obj **value, char *recordPtr, int internalOffset,
        char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    double *internalPtr = (double *) (recordPtr + internalOffset);
    double newValue = 0.0;
    if ((flags & TK_OPTION_NULL_OK) && IsEmptyValue(*value)) {
        *value = nullptr;
    } else if (ParsePixels(interp, tkwin, Tcl_GetString(*value), &newValue)
            != TCL_OK) {
        return TCL_ERROR;
    }
    memcpy(oldInternalPtr, internalPtr, sizeof(double));
    *internalPtr = newValue;
    return TCL_OK;
}

Tcl_Obj *Vexa_PixelOptionGetProc(ClientData, Tk_Window, char *recordPtr,
        int internalOffset)
{
    return Tcl_NewDoubleObj(*(double *) (recordPtr + internalOffset));
}

void Vexa_PixelOptionRestoreProc(ClientData, Tk_Window, char *internalPtr,
        char *oldInternalPtr)
{
    memcpy(internalPtr, oldInternalPtr, sizeof(double));
}

} // extern "C"
