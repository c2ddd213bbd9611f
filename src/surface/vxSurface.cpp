// Offscreen drawing surfaces: "::vx::surface", the command of each surface
// and its drawing commands. A drawing command is one of the canvas's path
// types, drawn through the type's shape: its record, option piece,
// coordinate reader and draw procedure. The record lives only for that
// command; -fill, -stroke and -style resolve against the thread's global
// gradients and styles, the shape paints at once and everything is freed
// again. Surfaces need no window: only the main window's display is used,
// for colours.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vxItem.h"
#include "vxAlloc.h"
#include "vxDraw.h"
#include "vxGradient.h"
#include "vxHeadless.h"
#include "vxPath.h"
#include "vxRegistry.h"
#include "vxShape.h"
#include "vxStyle.h"
#include "vxSurfaceImport.h"
#include "vxSurfaceOutput.h"
#include "vxSurfaceWrite.h"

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

const char kSurfaceNameBase[] = "vx::surface";

// One registry per thread, shared by the thread's interpreters (each
// surface still goes with the interpreter that has its command): surfaces
// hold Tk colours and drawing state of the thread that made them. Its table
// goes once no interpreter has the command and no surface is left (an
// interpreter's commands go in no fixed order).
thread_local VexaRegistry surfaces;

const char *staticSurfaceCmds[] = {"names", "new", nullptr};
enum { STATIC_SURFACE_NAMES, STATIC_SURFACE_NEW };

// The record of one drawing: the shape's item record, zeroed and put in
// the state its type's create procedure leaves; whatever it comes to hold
// goes with it.
class ShapeRecord {
public:
    ShapeRecord(const VexaShapeType *shape, Tk_Window tkwin)
        : shape_(shape), tkwin_(tkwin),
          record_((PathItem *) vxAllocZero(shape->itemType->itemSize)) {
        if (Styled()) {
            VexaInitStyle(&Ex()->style);
        }
        shape->initProc(record_);
    }
    ~ShapeRecord() {
        if (shape_->freeProc != nullptr) {
            shape_->freeProc(record_);
        }
        if (Styled()) {
            VexaDeleteStyle(&Ex()->style);
            Ex()->style.fill = nullptr;
        }
        if (table_ != nullptr) {
            Tk_FreeConfigOptions((char *) record_, table_, tkwin_);
        }
        vxFree(record_);
    }
    ShapeRecord(const ShapeRecord &) = delete;
    ShapeRecord &operator=(const ShapeRecord &) = delete;

    PathItem *Get() { return record_; }
    bool Styled() const { return (shape_->flags & VX_SHAPE_STYLED) != 0; }
    PathItemEx *Ex() { return (PathItemEx *) record_; }
    template <typename T> T &At(int offset) {
        return *(T *) ((char *) record_ + offset);
    }

    // Defaults, then the option words; Tk's message on failure.
    int SetOptions(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
        table_ = VexaOptionTable(interp, shape_->surfaceSpecs);
        if (Tk_InitOptions(interp, (char *) record_, table_, tkwin_) != TCL_OK) {
            return TCL_ERROR;
        }
        return Tk_SetOptions(interp, (char *) record_, table_, objc, objv,
                             tkwin_, nullptr, nullptr);
    }

private:
    const VexaShapeType *shape_;
    Tk_Window tkwin_;
    PathItem *record_;
    Tk_OptionTable table_ = nullptr;
};

// The record's -fill and -stroke as colours or global gradients, the
// colours pinned for the thread.
int ResolvePaint(Tcl_Interp *interp, Tk_Window tkwin, PathStyle *style)
{
    int result = TCL_OK;
    if (style->fillObj != nullptr) {
        style->fill = VexaGetPathColorStatic(interp, tkwin, style->fillObj);
        if (style->fill == nullptr) {
            result = TCL_ERROR;
        } else {
            VexaPinColor(interp, tkwin, style->fill->color);
        }
    }
    if (result == TCL_OK
        && VexaResolveStroke(interp, tkwin, style, gGradientHashPtr, nullptr,
                             nullptr) != TCL_OK) {
        result = TCL_ERROR;
    }
    VexaPinColor(interp, tkwin, style->strokeColor);
    return result;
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
    if (Tcl_GetIndexFromObj(interp, objv[2], VexaShapeNames(), "type", 0, &type)
        != TCL_OK) {
        return TCL_ERROR;
    }
    const VexaShapeType *shape = vexaShapeTypes[type];
    // Without Tk there is no window, and colours are parsed without one.
    Tk_Window tkwin = VexaMainWindow(interp);
    if (tkwin == nullptr && !VexaIsHeadless(interp)) {
        return TCL_ERROR;
    }
    // The defaults of -stroke and of the text's -fill stay allocated.
    VexaPinColor(interp, tkwin, nullptr);

    // Words after the type: coordinates, then options.
    Tcl_Obj *const *words = objv + 3;
    int nwords = objc - 3;
    int ncoords;
    if (shape->numCoordWords == 1) {
        if (nwords < 1) {
            Tcl_WrongNumArgs(interp, 3, objv, "pathData ?option value...?");
            return TCL_ERROR;
        }
        ncoords = 1;
    } else {
        ncoords = VexaFirstOptionWord(1, objc - 2, objv + 2) - 1;
    }

    ShapeRecord record(shape, tkwin);
    if (shape->coordsProc(interp, nullptr, record.Get(), ncoords, words) != TCL_OK
        || record.SetOptions(interp, nwords - ncoords, words + ncoords) != TCL_OK) {
        return TCL_ERROR;
    }
    PathStyle working;
    if (record.Styled()) {
        if (ResolvePaint(interp, tkwin, &record.Ex()->style) != TCL_OK) {
            return TCL_ERROR;
        }
        working = record.Ex()->style;
    } else {
        VexaInitStyle(&working);
        working.matrix = record.At<TMatrix *>(shape->matrixOffset);
    }
    Tcl_ResetResult(interp);
    if (VexaStyleMergeStyleStatic(interp, record.At<Tcl_Obj *>(shape->styleObjOffset),
                                  &working, 0) != TCL_OK
        || (shape->prepareProc != nullptr
            && shape->prepareProc(interp, tkwin, record.Get()) != TCL_OK)) {
        return TCL_ERROR;
    }
    VexaSaveState(surface->ctx);
    VexaShapeDraw(shape, record.Get(), surface->ctx, &working);
    VexaRestoreState(surface->ctx);
    VexaSurfaceCountDrawing(surface->ctx);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// surfaceName copy image
int SurfaceCopyCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                   Tcl_Obj *const objv[])
{
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "image");
        return TCL_ERROR;
    }
    if (VexaIsHeadless(interp)) {
        return VexaNeedsTk(interp, "copy into a photo",
                           "write and data save the pixels without it");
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

// surfaceName data ?-format f?
int SurfaceDataCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                   Tcl_Obj *const objv[])
{
    return VexaSurfaceDataCmd(interp, surface->ctx, objc, objv);
}

// surfaceName write -file name ?-format f?
int SurfaceWriteCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                    Tcl_Obj *const objv[])
{
    return VexaSurfaceWriteCmd(interp, surface->ctx, objc, objv);
}

// surfaceName destroy
int SurfaceDestroyCmd(Tcl_Interp *interp, PathSurface *surface, int,
                      Tcl_Obj *const[])
{
    Tcl_DeleteCommandFromToken(interp, surface->token);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// surfaceName erase x y width height
int SurfaceEraseCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                    Tcl_Obj *const objv[])
{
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
    VexaSurfaceCountDrawing(surface->ctx);
    return TCL_OK;
}

// surfaceName height, surfaceName width
int SurfaceSizeResult(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                      int value)
{
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 2, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewIntObj(value));
    return TCL_OK;
}

int SurfaceHeightCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                     Tcl_Obj *const objv[])
{
    return SurfaceSizeResult(interp, objc, objv, surface->height);
}

int SurfaceWidthCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                    Tcl_Obj *const objv[])
{
    return SurfaceSizeResult(interp, objc, objv, surface->width);
}

// surfaceName import ?option value ...?: an SVG document drawn.
int SurfaceImportCmd(Tcl_Interp *interp, PathSurface *surface, int objc,
                     Tcl_Obj *const objv[])
{
    Tcl_Obj *name = objv[0];
    return VexaSurfaceImport(interp, surface->ctx, objc, objv,
            [interp, surface, name](int n, Tcl_Obj *const words[]) {
                std::vector<Tcl_Obj *> all = {name, name};
                all.insert(all.end(), words, words + n);
                return SurfaceCreateObjCmd(interp, surface, (int) all.size(),
                                           all.data());
            });
}

// The subcommands of a surface, in the order of their names (the order of
// Tcl's "must be" message). A new one is a procedure and a line here.
struct SurfaceSubcommand {
    const char *name;
    int (*proc)(Tcl_Interp *interp, PathSurface *surface, int objc,
                Tcl_Obj *const objv[]);
};
const SurfaceSubcommand surfaceSubcommands[] = {
    {"copy", SurfaceCopyCmd},
    {"create", SurfaceCreateObjCmd},
    {"data", SurfaceDataCmd},
    {"destroy", SurfaceDestroyCmd},
    {"erase", SurfaceEraseCmd},
    {"height", SurfaceHeightCmd},
    {"import", SurfaceImportCmd},
    {"width", SurfaceWidthCmd},
    {"write", SurfaceWriteCmd},
    {nullptr, nullptr}};

// The command of one surface.
int SurfaceObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[])
{
    PathSurface *surface = (PathSurface *) clientData;
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "command ?arg arg...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObjStruct(interp, objv[1], surfaceSubcommands,
                                  sizeof(SurfaceSubcommand), "command", 0,
                                  &index) != TCL_OK) {
        return TCL_ERROR;
    }
    return surfaceSubcommands[index].proc(interp, surface, objc, objv);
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
    VexaRegistryDropIfUnused(surfaces);
}

void StaticSurfaceCmdDeleted(ClientData)
{
    VexaRegistryDetach(surfaces);
    VexaRegistryDropIfUnused(surfaces);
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
        VexaNamesResult(interp, surfaces.table);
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
    VexaNextName(kSurfaceNameBase, &surfaces.counter, name, sizeof(name));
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
    Tcl_HashEntry *e = Tcl_CreateHashEntry(surfaces.table, name, &isNew);
    Tcl_SetHashValue(e, surface);
    surface->entry = e;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
    return TCL_OK;
}

} // namespace

extern "C" {

int SurfaceInit(Tcl_Interp *interp)
{
    VexaRegistryAttach(surfaces);
    Tcl_CreateObjCommand(interp, "::vx::surface", StaticSurfaceObjCmd, nullptr,
                         StaticSurfaceCmdDeleted);
    return TCL_OK;
}

} // extern "C"
