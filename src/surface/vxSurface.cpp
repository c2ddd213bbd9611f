// Offscreen drawing surfaces: "::vx::surface", the command of each surface
// and its drawing commands. A drawing command parses its options into a
// record that lives only for that command, resolves -fill and -style
// against the process-wide gradients and styles, paints at once and frees
// everything again. Surfaces need no window: only the main window's
// display is used, for colours.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "vxItem.h"
#include "vxAlloc.h"
#include "vxDraw.h"
#include "vxGradient.h"
#include "vxPath.h"
#include "vxStyle.h"

namespace {

// One surface. The command token, not the name, identifies the command:
// the name need not resolve to it any more once the command was renamed
// or the current namespace changed.
struct PathSurface {
    PathContext ctx;
    char *name;
    int width;
    int height;
    Tcl_Command token;
    Tcl_HashEntry *entry;
};

// The record of one drawing command of every kind but pimage; each kind's
// table uses the fields it needs.
struct SurfaceShape {
    Tcl_Obj *styleObj;
    PathStyle style;
    double r;
    double rx, ry;
    char *fontFamily;
    double fontSize;
    int fontWeight;
    int fontSlant;
    int textAnchor;
    char *text;
};

struct SurfaceImage {
    char *image;
    double fillOpacity;
    double height;
    double width;
    TMatrix *matrix;
    Tcl_Obj *styleObj;
};

const char kSurfaceNameBase[] = "vx::surface";

// One table per thread, shared by the thread's interpreters (each surface
// still goes with the interpreter that has its command): surfaces hold Tk
// colours and drawing state of the thread that made them.
thread_local Tcl_HashTable *surfaceHashPtr = nullptr;
thread_local int uid = 0;
// The interpreters of this thread that have the ::vx::surface command.
thread_local int surfaceInterps = 0;

// The table goes once no interpreter has the command and no surface is
// left (an interpreter's commands go in no fixed order).
void MaybeFreeSurfaceTable()
{
    if (surfaceInterps == 0 && surfaceHashPtr != nullptr
        && surfaceHashPtr->numEntries == 0) {
        Tcl_DeleteHashTable(surfaceHashPtr);
        vxFree(surfaceHashPtr);
        surfaceHashPtr = nullptr;
    }
}


#define SHAPE_OFFSET(field) offsetof(SurfaceShape, field)
#define SHAPE_STYLE_BASE offsetof(SurfaceShape, style)

#define STYLE_OPTION                                                             \
    {TK_OPTION_STRING, "-style", nullptr, nullptr, "", SHAPE_OFFSET(styleObj), -1, \
     TK_OPTION_NULL_OK, nullptr, 0}

#define FILL_OPTIONS(fillDefault) VX_STYLE_FILL_OPTIONS(SHAPE_STYLE_BASE, fillDefault, 0)
#define MATRIX_OPTION VX_STYLE_MATRIX_OPTION(SHAPE_STYLE_BASE)
#define STROKE_OPTIONS(strokeDefault)                                            \
    VX_STYLE_STROKE_OPTIONS(SHAPE_STYLE_BASE, strokeDefault, 0, 0, 0)

#define DOUBLE_OPTION(name, field, deflt)                                        \
    {TK_OPTION_DOUBLE, name, nullptr, nullptr, deflt, -1, SHAPE_OFFSET(field), 0, \
     nullptr, 0}

#define END_OPTION VX_OPTION_END

Tk_OptionSpec circleOptionSpecs[] = {
    STYLE_OPTION, FILL_OPTIONS(""), MATRIX_OPTION, STROKE_OPTIONS("black"),
    DOUBLE_OPTION("-r", r, "0.0"), END_OPTION};

Tk_OptionSpec ellipseOptionSpecs[] = {
    STYLE_OPTION, FILL_OPTIONS(""), MATRIX_OPTION, STROKE_OPTIONS("black"),
    DOUBLE_OPTION("-rx", rx, "0.0"), DOUBLE_OPTION("-ry", ry, "0.0"), END_OPTION};

Tk_OptionSpec pathOptionSpecs[] = {
    STYLE_OPTION, FILL_OPTIONS(""), MATRIX_OPTION, STROKE_OPTIONS("black"),
    END_OPTION};

Tk_OptionSpec ppolygonOptionSpecs[] = {
    STYLE_OPTION, FILL_OPTIONS(""), MATRIX_OPTION, STROKE_OPTIONS("black"),
    END_OPTION};

Tk_OptionSpec prectOptionSpecs[] = {
    STYLE_OPTION, FILL_OPTIONS(""), MATRIX_OPTION, STROKE_OPTIONS("black"),
    DOUBLE_OPTION("-rx", rx, "0.0"), DOUBLE_OPTION("-ry", ry, "0.0"), END_OPTION};

Tk_OptionSpec plineOptionSpecs[] = {
    STYLE_OPTION, MATRIX_OPTION, STROKE_OPTIONS("black"), END_OPTION};

Tk_OptionSpec polylineOptionSpecs[] = {
    STYLE_OPTION, MATRIX_OPTION, STROKE_OPTIONS("black"), END_OPTION};

Tk_OptionSpec ptextOptionSpecs[] = {
    // The canvas's ptext defaults, so that a scene renders alike on both.
    {TK_OPTION_STRING, "-fontfamily", nullptr, nullptr, "sans-serif", -1,
     SHAPE_OFFSET(fontFamily), TK_OPTION_NULL_OK, nullptr, 0},
    DOUBLE_OPTION("-fontsize", fontSize, "13"),
    {TK_OPTION_STRING, "-text", nullptr, nullptr, "", -1, SHAPE_OFFSET(text),
     TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING_TABLE, "-textanchor", nullptr, nullptr, "start", -1,
     SHAPE_OFFSET(textAnchor), 0, (ClientData) vexaTextAnchorST, 0},
    {TK_OPTION_CUSTOM, "-fontweight", nullptr, nullptr, "normal", -1,
     SHAPE_OFFSET(fontWeight), 0, (ClientData) &vexaFontWeightCO, 0},
    {TK_OPTION_STRING_TABLE, "-fontslant", nullptr, nullptr, "normal", -1,
     SHAPE_OFFSET(fontSlant), 0, (ClientData) vexaFontSlantST, 0},
    STYLE_OPTION, FILL_OPTIONS("black"), MATRIX_OPTION, STROKE_OPTIONS(""),
    END_OPTION};

Tk_OptionSpec pimageOptionSpecs[] = {
    {TK_OPTION_DOUBLE, "-fillopacity", nullptr, nullptr, "1.0", -1,
     offsetof(SurfaceImage, fillOpacity), 0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-height", nullptr, nullptr, "0", -1,
     offsetof(SurfaceImage, height), 0, nullptr, 0},
    {TK_OPTION_CUSTOM, "-matrix", nullptr, nullptr, nullptr, -1,
     offsetof(SurfaceImage, matrix), TK_OPTION_NULL_OK, &vexaMatrixCO,
     PATH_STYLE_OPTION_MATRIX},
    {TK_OPTION_STRING, "-image", nullptr, nullptr, "", -1,
     offsetof(SurfaceImage, image), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-style", nullptr, nullptr, "", offsetof(SurfaceImage, styleObj),
     -1, TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_DOUBLE, "-width", nullptr, nullptr, "0", -1,
     offsetof(SurfaceImage, width), 0, nullptr, 0},
    END_OPTION};

const char *staticSurfaceCmds[] = {"names", "new", nullptr};
enum { STATIC_SURFACE_NAMES, STATIC_SURFACE_NEW };

const char *surfaceCmds[] = {"copy", "create", "destroy", "erase", "height",
                             "width", nullptr};
enum { SURFACE_COPY, SURFACE_CREATE, SURFACE_DESTROY, SURFACE_ERASE,
       SURFACE_HEIGHT, SURFACE_WIDTH };

const char *surfaceItemCmds[] = {"circle", "ellipse", "path", "pimage", "pline",
                                 "polyline", "ppolygon", "prect", "ptext", nullptr};
enum { ITEM_CIRCLE, ITEM_ELLIPSE, ITEM_PATH, ITEM_PIMAGE, ITEM_PLINE,
       ITEM_POLYLINE, ITEM_PPOLYGON, ITEM_PRECT, ITEM_PTEXT };

// Reads exactly count numbers from n words, or from one list word.
int GetCoords(Tcl_Interp *interp, double *out, int count, int n,
              Tcl_Obj *const objv[])
{
    Tcl_Obj **elems = (Tcl_Obj **) objv;
    int len = n;
    if (n == 1 && Tcl_ListObjGetElements(interp, objv[0], &len, &elems) != TCL_OK) {
        return TCL_ERROR;
    }
    if (len != count || (n != 1 && n != count)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("wrong # coordinates: expected %d",
                                               count));
        return TCL_ERROR;
    }
    for (int i = 0; i < count; i++) {
        if (Tcl_GetDoubleFromObj(interp, elems[i], &out[i]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

int GetPointCoords(Tcl_Interp *interp, double point[2], int n, Tcl_Obj *const objv[])
{
    return GetCoords(interp, point, 2, n, objv);
}

int GetTwoPointsCoords(Tcl_Interp *interp, double points[4], int n,
                       Tcl_Obj *const objv[])
{
    return GetCoords(interp, points, 4, n, objv);
}

// A move-to and line-tos through the points, closed when asked; null with
// the message when the words are not an even count of at least 4 numbers.
PathAtom *GetPolyAtoms(Tcl_Interp *interp, int n, Tcl_Obj *const objv[], bool closed)
{
    Tcl_Obj **elems = (Tcl_Obj **) objv;
    int len = n;
    if (n == 1 && Tcl_ListObjGetElements(interp, objv[0], &len, &elems) != TCL_OK) {
        return nullptr;
    }
    if (len % 2 != 0) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "wrong # coordinates: expected an even number", -1));
        return nullptr;
    }
    if (len < 4) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "wrong # coordinates: expected at least 4", -1));
        return nullptr;
    }
    double *coords = (double *) vxAlloc(sizeof(double) * (size_t) len);
    for (int i = 0; i < len; i++) {
        if (Tcl_GetDoubleFromObj(interp, elems[i], &coords[i]) != TCL_OK) {
            vxFree(coords);
            return nullptr;
        }
    }
    PathAtom *first = VexaPolylineAtoms(coords, len / 2, closed);
    vxFree(coords);
    return first;
}


// Cairo's own arcs take time growing with the root of the radius in
// device pixels: a radius of 1e30 would never finish. Beyond this size
// the ellipse is given as four cubic curves, which Cairo clamps to its
// coordinate range (about 8e6 pixels) and so draws in bounded time. Where
// that happens any visible part of the outline is out of Cairo's range
// anyway; a shape covering the whole surface still covers it.
const double kMaxArcDeviceRadius = 1e7;

PathAtom *EllipseAtoms(double cx, double cy, double rx, double ry, TMatrix *m)
{
    double scale = 1.0;
    if (m != nullptr) {
        double s1 = std::fabs(m->a) + std::fabs(m->c);
        double s2 = std::fabs(m->b) + std::fabs(m->d);
        scale = s1 > s2 ? s1 : s2;
    }
    double r = (rx > ry ? rx : ry) * scale;
    if (!(r > kMaxArcDeviceRadius)) {
        return NewEllipseAtom(cx, cy, rx, ry);
    }
    const double k = 0.5522847498307936;    // 4/3 (sqrt(2) - 1)
    PathAtom *atoms[] = {
        NewMoveToAtom(cx + rx, cy),
        NewCurveToAtom(cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry),
        NewCurveToAtom(cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy),
        NewCurveToAtom(cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry),
        NewCurveToAtom(cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy),
        NewCloseAtom(cx + rx, cy)};
    const int n = sizeof(atoms) / sizeof(atoms[0]);
    for (int i = 0; i + 1 < n; i++) {
        atoms[i]->nextPtr = atoms[i + 1];
    }
    return atoms[0];
}

// Applies the option words to a fresh record; on failure every option is
// freed again and Tk's message is left.
int SurfaceParseOptions(Tcl_Interp *interp, Tk_Window tkwin, char *recordPtr,
                        Tk_OptionTable table, int objc, Tcl_Obj *const objv[])
{
    if (Tk_InitOptions(interp, recordPtr, table, tkwin) != TCL_OK) {
        Tk_FreeConfigOptions(recordPtr, table, tkwin);
        return TCL_ERROR;
    }
    if (Tk_SetOptions(interp, recordPtr, table, objc, objv, tkwin, nullptr,
                      nullptr) != TCL_OK) {
        Tk_FreeConfigOptions(recordPtr, table, tkwin);
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Photos are read once while drawing; nothing to follow afterwards.
void ImageChanged(ClientData, int, int, int, int, int, int)
{
}

// Builds, paints and restores; the gradient box is the bare box of the
// atoms, as on the canvas, so -units bbox lands alike on both.
void PaintAtoms(PathContext ctx, PathAtom *atoms, PathStyle *working)
{
    VexaSaveState(ctx);
    VexaPushTMatrix(ctx, working->matrix);
    if (VexaMakePath(ctx, atoms, working) == TCL_OK) {
        PathRect box = GetGenericBarePathBbox(atoms);
        VexaPaintPath(ctx, atoms, working, &box);
    }
    VexaRestoreState(ctx);
}

int DrawImage(Tcl_Interp *interp, Tk_Window tkwin, PathSurface *surface,
              double point[2], int objc, Tcl_Obj *const objv[])
{
    SurfaceImage record;
    std::memset(&record, 0, sizeof(record));
    Tk_OptionTable table = VexaOptionTable(interp, pimageOptionSpecs);
    if (SurfaceParseOptions(interp, tkwin, (char *) &record, table, objc,
                            objv) != TCL_OK) {
        return TCL_ERROR;
    }
    PathStyle working;
    VexaInitStyle(&working);
    working.matrix = record.matrix;
    int result = VexaStyleMergeStyleStatic(interp, record.styleObj, &working, 0);
    if (result == TCL_OK && record.image != nullptr && record.image[0] != '\0') {
        Tk_PhotoHandle photo = Tk_FindPhoto(interp, record.image);
        Tk_Image image = nullptr;
        if (photo == nullptr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj("no photo with the given name", -1));
            result = TCL_ERROR;
        } else {
            image = Tk_GetImage(interp, tkwin, record.image, ImageChanged, nullptr);
            if (image == nullptr) {
                result = TCL_ERROR;
            }
        }
        if (result == TCL_OK) {
            VexaSaveState(surface->ctx);
            VexaPushTMatrix(surface->ctx, working.matrix);
            VexaImage(surface->ctx, image, photo, point[0], point[1], record.width,
                      record.height, record.fillOpacity);
            Tk_FreeImage(image);
            VexaRestoreState(surface->ctx);
        }
    }
    Tk_FreeConfigOptions((char *) &record, table, tkwin);
    return result;
}

int DrawText(Tcl_Interp *interp, PathContext ctx, SurfaceShape *record,
             PathStyle *working, double point[2])
{
    VexaTextStyle textStyle = {record->fontFamily, record->fontSize,
                               record->fontWeight, record->fontSlant};
    void *layout = nullptr;
    if (VexaTextConfig(interp, &textStyle, record->text, &layout) != TCL_OK) {
        return TCL_ERROR;
    }
    if (layout == nullptr) {
        return TCL_OK;  // no text
    }
    PathRect ink;
    double start = VexaTextAnchoredStart(&textStyle, record->text, layout,
                                         point[0], record->textAnchor, &ink);
    VexaSaveState(ctx);
    VexaPushTMatrix(ctx, working->matrix);
    VexaBeginPath(ctx, working);
    VexaTextDraw(ctx, working, &textStyle, start - ink.x1, point[1], record->text,
                 layout);
    VexaEndPath(ctx);
    VexaTextFree(&textStyle, layout);
    VexaRestoreState(ctx);
    return TCL_OK;
}

// surfaceName create type coordinates... ?option value...?
int SurfaceCreateObjCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                        Tcl_Obj *const objv[])
{
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "type ?arg arg...?");
        return TCL_ERROR;
    }
    int type;
    if (Tcl_GetIndexFromObj(interp, objv[2], surfaceItemCmds, "type", 0, &type)
        != TCL_OK) {
        return TCL_ERROR;
    }
    Tk_Window tkwin = Tk_MainWindow(interp);
    if (tkwin == nullptr) {
        return TCL_ERROR;
    }
    // The defaults of -stroke and of the text's -fill stay allocated.
    VexaPinColor(interp, tkwin, nullptr);

    // Words after the type: coordinates, then options.
    Tcl_Obj *const *words = objv + 3;
    int nwords = objc - 3;
    int ncoords;
    if (type == ITEM_PATH) {
        if (nwords < 1) {
            Tcl_WrongNumArgs(interp, 3, objv, "pathData ?option value...?");
            return TCL_ERROR;
        }
        ncoords = 1;
    } else {
        ncoords = VexaFirstOptionWord(1, objc - 2, objv + 2) - 1;
    }
    Tcl_Obj *const *options = words + ncoords;
    int noptions = nwords - ncoords;

    double point[4] = {0.0, 0.0, 0.0, 0.0};
    PathAtom *atoms = nullptr;
    int result = TCL_OK;
    switch (type) {
    case ITEM_CIRCLE:
    case ITEM_ELLIPSE:
    case ITEM_PIMAGE:
    case ITEM_PTEXT:
        result = GetPointCoords(interp, point, ncoords, words);
        break;
    case ITEM_PLINE:
    case ITEM_PRECT:
        result = GetTwoPointsCoords(interp, point, ncoords, words);
        if (result == TCL_OK && type == ITEM_PLINE) {
            atoms = NewMoveToAtom(point[0], point[1]);
            atoms->nextPtr = NewLineToAtom(point[2], point[3]);
        }
        break;
    case ITEM_POLYLINE:
    case ITEM_PPOLYGON:
        atoms = GetPolyAtoms(interp, ncoords, words, type == ITEM_PPOLYGON);
        result = atoms != nullptr ? TCL_OK : TCL_ERROR;
        break;
    case ITEM_PATH: {
        int len;
        result = VexaParseToAtoms(interp, words[0], &atoms, &len);
        break;
    }
    }
    if (result != TCL_OK) {
        VexaFreeAtoms(atoms);
        return TCL_ERROR;
    }
    if (type == ITEM_PIMAGE) {
        return DrawImage(interp, tkwin, surface, point, noptions, options);
    }

    static const Tk_OptionSpec *const specs[] = {
        circleOptionSpecs, ellipseOptionSpecs, pathOptionSpecs,
        pimageOptionSpecs, plineOptionSpecs, polylineOptionSpecs,
        ppolygonOptionSpecs, prectOptionSpecs, ptextOptionSpecs};
    Tk_OptionTable table = VexaOptionTable(interp, specs[type]);
    SurfaceShape record;
    std::memset(&record, 0, sizeof(record));
    VexaInitStyle(&record.style);
    if (SurfaceParseOptions(interp, tkwin, (char *) &record, table, noptions,
                            options) != TCL_OK) {
        VexaFreeAtoms(atoms);
        return TCL_ERROR;
    }
    if (record.style.fillObj != nullptr) {
        record.style.fill = VexaGetPathColorStatic(interp, tkwin, record.style.fillObj);
        if (record.style.fill == nullptr) {
            result = TCL_ERROR;
        } else {
            VexaPinColor(interp, tkwin, record.style.fill->color);
        }
    }
    // -stroke may name a global gradient as -fill does.
    if (result == TCL_OK
        && VexaResolveStroke(interp, tkwin, &record.style, gGradientHashPtr,
                             nullptr, nullptr) != TCL_OK) {
        result = TCL_ERROR;
    }
    VexaPinColor(interp, tkwin, record.style.strokeColor);
    PathStyle working = record.style;
    if (result == TCL_OK) {
        Tcl_ResetResult(interp);
        result = VexaStyleMergeStyleStatic(interp, record.styleObj, &working, 0);
    }
    if (result == TCL_OK) {
        switch (type) {
        case ITEM_CIRCLE:
            record.rx = record.ry = record.r;
            /* FALLTHRU */
        case ITEM_ELLIPSE:
            atoms = EllipseAtoms(point[0], point[1], record.rx > 0.0 ? record.rx : 0.0,
                                 record.ry > 0.0 ? record.ry : 0.0, working.matrix);
            break;
        case ITEM_PRECT: {
            PathRect rect = {point[0], point[1], point[2], point[3]};
            atoms = VexaPrectAtoms(&rect, record.rx > 0.0 ? record.rx : 0.0,
                               record.ry > 0.0 ? record.ry : 0.0);
            break;
        }
        default:
            break;
        }
        if (type == ITEM_PTEXT) {
            result = DrawText(interp, surface->ctx, &record, &working, point);
        } else {
            PaintAtoms(surface->ctx, atoms, &working);
        }
    }
    VexaDeleteStyle(&record.style);
    record.style.fill = nullptr;
    VexaFreeAtoms(atoms);
    Tk_FreeConfigOptions((char *) &record, table, tkwin);
    if (result == TCL_OK) {
        Tcl_ResetResult(interp);
    }
    return result;
}

// The command of one surface: copy, create, destroy, erase, height, width.
int SurfaceObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[])
{
    PathSurface *surface = (PathSurface *) clientData;
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "command ?arg arg...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], surfaceCmds, "command", 0, &index)
        != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case SURFACE_COPY: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "image");
            return TCL_ERROR;
        }
        // Images belong to a Tk application; without one there is no photo.
        Tk_PhotoHandle photo = nullptr;
        if (Tk_MainWindow(interp) != nullptr) {
            photo = Tk_FindPhoto(interp, Tcl_GetString(objv[2]));
        }
        if (photo == nullptr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj("didn't find that image", -1));
            return TCL_ERROR;
        }
        if (VexaSurfaceToPhoto(interp, surface->ctx, photo) != TCL_OK) {
            return TCL_ERROR;
        }
        Tcl_SetObjResult(interp, objv[2]);
        return TCL_OK;
    }
    case SURFACE_CREATE:
        return SurfaceCreateObjCmd(interp, surface, objc, objv);
    case SURFACE_DESTROY:
        Tcl_DeleteCommandFromToken(interp, surface->token);
        Tcl_ResetResult(interp);
        return TCL_OK;
    case SURFACE_ERASE: {
        if (objc != 6) {
            Tcl_WrongNumArgs(interp, 2, objv, "x y width height");
            return TCL_ERROR;
        }
        double v[4];
        for (int i = 0; i < 4; i++) {
            if (Tcl_GetDoubleFromObj(interp, objv[2 + i], &v[i]) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        VexaSurfaceErase(surface->ctx, v[0], v[1], v[2], v[3]);
        return TCL_OK;
    }
    case SURFACE_HEIGHT:
    case SURFACE_WIDTH:
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, nullptr);
            return TCL_ERROR;
        }
        Tcl_SetObjResult(interp, Tcl_NewIntObj(index == SURFACE_WIDTH
                                               ? surface->width : surface->height));
        return TCL_OK;
    }
    return TCL_OK;
}

// Runs however the command goes away: destroy, rename to "", or the
// deletion of its interpreter.
void SurfaceDeletedProc(ClientData clientData)
{
    PathSurface *surface = (PathSurface *) clientData;
    if (surface->entry != nullptr) {
        Tcl_DeleteHashEntry(surface->entry);
    }
    VexaFree(surface->ctx);
    vxFree(surface->name);
    vxFree(surface);
    MaybeFreeSurfaceTable();
}

void StaticSurfaceCmdDeleted(ClientData)
{
    surfaceInterps--;
    MaybeFreeSurfaceTable();
}

// "::vx::surface": names, new.
int StaticSurfaceObjCmd(ClientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[])
{
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "command ?arg arg...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], staticSurfaceCmds, "command", 0, &index)
        != TCL_OK) {
        return TCL_ERROR;
    }
    if (index == STATIC_SURFACE_NAMES) {
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, nullptr);
            return TCL_ERROR;
        }
        Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
        Tcl_HashSearch search;
        for (Tcl_HashEntry *e = Tcl_FirstHashEntry(surfaceHashPtr, &search);
             e != nullptr; e = Tcl_NextHashEntry(&search)) {
            Tcl_ListObjAppendElement(interp, list, Tcl_NewStringObj(
                    (const char *) Tcl_GetHashKey(surfaceHashPtr, e), -1));
        }
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
    }
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "width height");
        return TCL_ERROR;
    }
    int width, height;
    if (Tcl_GetIntFromObj(interp, objv[2], &width) != TCL_OK
        || Tcl_GetIntFromObj(interp, objv[3], &height) != TCL_OK) {
        return TCL_ERROR;
    }
    PathContext ctx = VexaInitSurface(width, height);
    if (ctx == nullptr) {
        // The message is fixed; errorCode and the error info give the cause.
        Tcl_SetObjResult(interp, Tcl_NewStringObj("Failed in VexaInitSurface", -1));
        bool badSize = !VexaSurfaceSizeOk(width, height);
        Tcl_SetObjErrorCode(interp, Tcl_ObjPrintf("VEXA SURFACE %s %d %d",
                badSize ? "SIZE" : "MEMORY", width, height));
        Tcl_AppendObjToErrorInfo(interp, badSize
                ? Tcl_ObjPrintf("\n    (surface size %d x %d: each side must be "
                        "1 to %d, and the pixels fit in 2 GB)", width, height,
                        VEXA_SURFACE_MAX_SIDE)
                : Tcl_ObjPrintf("\n    (no memory for a surface of %d x %d)",
                        width, height));
        return TCL_ERROR;
    }
    char name[sizeof(kSurfaceNameBase) + 24];
    snprintf(name, sizeof(name), "%s%d", kSurfaceNameBase, uid);
    uid++;
    PathSurface *surface = (PathSurface *) vxAlloc(sizeof(PathSurface));
    surface->ctx = ctx;
    surface->name = (char *) vxAlloc(strlen(name) + 1);
    strcpy(surface->name, name);
    surface->width = width;
    surface->height = height;
    surface->entry = nullptr;
    surface->token = Tcl_CreateObjCommand(interp, name, SurfaceObjCmd,
                                          (ClientData) surface, SurfaceDeletedProc);
    int isNew;
    Tcl_HashEntry *e = Tcl_CreateHashEntry(surfaceHashPtr, name, &isNew);
    Tcl_SetHashValue(e, surface);
    surface->entry = e;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
    return TCL_OK;
}

} // namespace

extern "C" {

int SurfaceInit(Tcl_Interp *interp)
{
    if (surfaceHashPtr == nullptr) {
        surfaceHashPtr = (Tcl_HashTable *) vxAlloc(sizeof(Tcl_HashTable));
        Tcl_InitHashTable(surfaceHashPtr, TCL_STRING_KEYS);
    }
    surfaceInterps++;
    Tcl_CreateObjCommand(interp, "::vx::surface", StaticSurfaceObjCmd, nullptr,
                         StaticSurfaceCmdDeleted);
    return TCL_OK;
}

} // extern "C"
