// The style record: initial values, merging by the explicit-option mask,
// resolution of -fill into a colour or a gradient registration, dash
// arrays, and the custom option kinds shared by every option table that
// carries style options.
#include <cstring>
#include <cstdio>
#include <string>

#include "vxAlloc.h"
#include "vxHeadless.h"
#include "vxColor.h"
#include "vxStyle.h"
#include "vxGradient.h"

extern "C" {

// The order matters in all three tables: a name's index equals the X constant it stands for
// (EvenOddRule is 0, CapButt is 1, JoinBevel is 2). Inserting or reordering names would silently
// select other styles.
const char *const vexaFillRuleST[] = {"evenodd", "nonzero", nullptr};
const char *const vexaLineCapST[] = {
    "notlast", "butt", "round", "projecting", nullptr
};
const char *const vexaLineJoinST[] = {"miter", "round", "bevel", nullptr};

// The set, get, restore and free procedures of each option kind belong together: the record's slot
// holds a pointer to a heap value, and null stands for no value.
const Tk_ObjCustomOption vexaMatrixCO = {
    "matrix", MatrixSetOption, MatrixGetOption, MatrixRestoreOption,
    MatrixFreeOption, nullptr
};
const Tk_ObjCustomOption vexaDashArrayCO = {
    "dasharray", Vexa_DashOptionSetProc, Vexa_DashOptionGetProc,
    Vexa_DashOptionRestoreProc, Vexa_DashOptionFreeProc, nullptr
};

} // extern "C"

extern "C" {

void VexaInitStyle(PathStyle *style)
{
    // Zeroing leaves every pointer null and the mask empty, so a fresh style owns nothing and
    // contributes nothing when merged into another. Don't run this on a style that still holds
    // paints, as their pointers would be lost.
    std::memset(style, 0, sizeof(PathStyle));
    style->strokeWidth = 1.0;
    style->strokeOpacity = 1.0;
    style->capStyle = CapButt;
    style->joinStyle = JoinRound;
    style->miterLimit = 0.0;
    style->fillOpacity = 1.0;
    style->fillRule = WindingRule;
}

// Copies only the attributes the source gave explicitly; pointers are
// borrowed, so the destination must not outlive the source.
void VexaStyleMergeStyles(PathStyle *src, PathStyle *dst, int flags)
{
    // Merges build on each other, and the latest explicit value wins. If one source sets stroke
    // width 3 and the next sets only a fill, the width stays 3.
    int m = src->mask;
    if (m == 0) {
        return;
    }
    if (m & PATH_STYLE_OPTION_FILL) {
        dst->fill = src->fill;
    }
    if (m & PATH_STYLE_OPTION_FILL_OPACITY) {
        dst->fillOpacity = src->fillOpacity;
    }
    if (m & PATH_STYLE_OPTION_FILL_RULE) {
        dst->fillRule = src->fillRule;
    }
    if (m & PATH_STYLE_OPTION_MATRIX) {
        dst->matrix = src->matrix;
    }
    if (!(flags & STYLE_MERGE_NO_STROKE)) {
        // Colour and gradient are copied as a pair, even when one is null; otherwise a plain
        // stroke merged over a gradient stroke would keep the old gradient.
        if (m & PATH_STYLE_OPTION_STROKE) {
            dst->strokeColor = src->strokeColor;
            dst->strokeGradient = src->strokeGradient;
        }
        if (m & PATH_STYLE_OPTION_STROKE_DASHARRAY) {
            dst->dash = src->dash;
        }
        if (m & PATH_STYLE_OPTION_STROKE_LINECAP) {
            dst->capStyle = src->capStyle;
        }
        if (m & PATH_STYLE_OPTION_STROKE_LINEJOIN) {
            dst->joinStyle = src->joinStyle;
        }
        if (m & PATH_STYLE_OPTION_STROKE_MITERLIMIT) {
            dst->miterLimit = src->miterLimit;
        }
        if (m & PATH_STYLE_OPTION_STROKE_OPACITY) {
            dst->strokeOpacity = src->strokeOpacity;
        }
        if (m & PATH_STYLE_OPTION_STROKE_WIDTH) {
            dst->strokeWidth = src->strokeWidth;
        }
    }
    dst->mask |= m;
}

// Looks up a named style and merges it into dst. A null name is no error and changes nothing; an
// unknown name leaves a message in interp and dst untouched. What dst receives is borrowed from
// the global style, as with any merge.
int VexaStyleMergeStyleStatic(Tcl_Interp *interp, Tcl_Obj *styleName,
                              PathStyle *dst, int flags)
{
    if (styleName == nullptr) {
        return TCL_OK;
    }
    const char *name = Tcl_GetString(styleName);
    // The table pointer may be null, in which case every name is reported as missing.
    Tcl_HashEntry *hPtr =
        gStyleHashPtr ? Tcl_FindHashEntry(gStyleHashPtr, name) : nullptr;
    if (hPtr == nullptr) {
        Tcl_AppendResult(interp, "the global style \"", name, "\" does not exist",
                         (char *) nullptr);
        return TCL_ERROR;
    }
    VexaStyleMergeStyles((PathStyle *) Tcl_GetHashValue(hPtr), dst, flags);
    return TCL_OK;
}

int VexaConfigStyle(Tcl_Interp *interp, PathStyle *style, int objc,
                    Tcl_Obj *const objv[])
{
    Tk_Window tkwin = VexaMainWindow(interp);
    style->optionTable = VexaStyleOptionTable(interp);
    // Defaults go in first, so options absent from objv end up with their default values.
    if (Tk_InitOptions(interp, (char *) style, style->optionTable, tkwin) != TCL_OK) {
        return TCL_ERROR;
    }
    if (Tk_SetOptions(interp, (char *) style, style->optionTable, objc, objv, tkwin,
                      nullptr, nullptr) != TCL_OK) {
        // Options set before the failing one already hold resources, so the whole record is
        // released, not just the option that failed.
        Tk_FreeConfigOptions((char *) style, style->optionTable, tkwin);
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Releases the resolved fill and stroke paints; the matrix and dash are not touched here. Call it
// only for a style that owns its paints: after a merge the pointers belong to the source, which
// would be left with freed ones.
void VexaDeleteStyle(PathStyle *style)
{
    if (style->fill != nullptr) {
        VexaFreePathColor(style->fill);
    }
    VexaSetStrokePaint(style, nullptr, nullptr);
}

// Finds the paint for a stroke value without touching any style, and hands ownership of the
// results to the caller. No stroke gives two nulls, a colour gives a colour and a null gradient,
// and a gradient gives both. On failure both results are null.
int VexaGetStrokePaint(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *strokeObj,
                       Tcl_HashTable *gradientTable, VexaChangedProc *changedProc,
                       ClientData clientData, XColor **colorPtr,
                       GradientClient **gradientPtr)
{
    *colorPtr = nullptr;
    *gradientPtr = nullptr;
    if (strokeObj == nullptr) {
        return TCL_OK;
    }
    const char *name = Tcl_GetString(strokeObj);
    // The name is tested first, so that only a known gradient gets registered; without a table
    // every name is treated as a colour.
    bool isGradient = gradientTable != nullptr
        && VexaGradientNamed(gradientTable, name);
    if (!isGradient) {
        *colorPtr = VexaAllocColorFromObj(interp, tkwin, strokeObj);
        return (*colorPtr != nullptr) ? TCL_OK : TCL_ERROR;
    }
    // A gradient stroke also carries a black colour, so code that checks only the colour still
    // sees that there is a stroke. It is allocated before the gradient is registered, so a failure
    // here has no registration to undo.
    XColor *standIn = VexaGetColor(interp, tkwin, "black");
    if (standIn == nullptr) {
        return TCL_ERROR;
    }
    *gradientPtr = VexaGetGradient(interp, name, gradientTable, changedProc,
                                   clientData);
    if (*gradientPtr == nullptr) {
        // The caller gets nothing on failure, so the colour has to be given back here.
        VexaFreeColor(standIn);
        return TCL_ERROR;
    }
    *colorPtr = standIn;
    return TCL_OK;
}

// The style takes ownership of both arguments and releases what it held before. Two nulls clear
// the stroke, which is how VexaDeleteStyle uses it.
void VexaSetStrokePaint(PathStyle *style, XColor *color, GradientClient *gradient)
{
    if (style->strokeColor != nullptr) {
        VexaFreeColor(style->strokeColor);
    }
    if (style->strokeGradient != nullptr) {
        VexaFreeGradient(style->strokeGradient);
    }
    style->strokeColor = color;
    style->strokeGradient = gradient;
}

int VexaResolveStroke(Tcl_Interp *interp, Tk_Window tkwin, PathStyle *style,
                      Tcl_HashTable *gradientTable, VexaChangedProc *changedProc,
                      ClientData clientData)
{
    XColor *color;
    GradientClient *gradient;
    // The new paint is obtained before the old one is released, so a bad name returns an error and
    // leaves the style's present stroke in place.
    if (VexaGetStrokePaint(interp, tkwin, style->strokeObj, gradientTable,
                           changedProc, clientData, &color, &gradient) != TCL_OK) {
        return TCL_ERROR;
    }
    VexaSetStrokePaint(style, color, gradient);
    return TCL_OK;
}

static void SetUnrecognizedFill(Tcl_Interp *interp, const char *name)
{
    Tcl_Obj *msg = Tcl_ObjPrintf("unrecognized color or gradient name \"%s\"", name);
    Tcl_SetObjResult(interp, msg);
}

// Gradient names win over colour names of the same spelling.
PathColor *VexaGetPathColor(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *nameObj,
                            Tcl_HashTable *gradientTable,
                            VexaChangedProc *changedProc, ClientData clientData)
{
    // The result holds either a gradient or a colour, never both, and the caller releases it with
    // VexaFreePathColor.
    const char *name = Tcl_GetString(nameObj);
    PathColor *color = (PathColor *) vxAlloc(sizeof(PathColor));
    color->color = nullptr;
    color->gradient = nullptr;
    if (gradientTable != nullptr) {
        color->gradient =
            VexaGetGradient(interp, name, gradientTable, changedProc, clientData);
    }
    if (color->gradient == nullptr) {
        // A name that is no gradient may still be a colour, so any message from the failed lookup
        // must not linger in the interpreter's result.
        Tcl_ResetResult(interp);
        color->color = VexaAllocColorFromObj(interp, tkwin, nameObj);
        if (color->color == nullptr) {
            vxFree(color);
            // Replaces the colour lookup's message, since the name could have meant either kind.
            SetUnrecognizedFill(interp, name);
            return nullptr;
        }
    }
    return color;
}

// Looks only at the global gradients and registers no callback, so the holder is not told when the
// gradient changes.
PathColor *VexaGetPathColorStatic(Tcl_Interp *interp, Tk_Window tkwin,
                                  Tcl_Obj *nameObj)
{
    return VexaGetPathColor(interp, tkwin, nameObj, gGradientHashPtr, nullptr,
                            nullptr);
}

// Accepts colours only: a gradient's name fails here unless it is also a colour name. The colour
// is allocated first, so the failure path has no record to free.
PathColor *VexaNewPathColor(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *nameObj)
{
    XColor *xc = VexaAllocColorFromObj(interp, tkwin, nameObj);
    if (xc == nullptr) {
        SetUnrecognizedFill(interp, Tcl_GetString(nameObj));
        return nullptr;
    }
    PathColor *color = (PathColor *) vxAlloc(sizeof(PathColor));
    color->color = xc;
    color->gradient = nullptr;
    return color;
}

void VexaFreePathColor(PathColor *color)
{
    if (color == nullptr) {
        return;
    }
    // One branch is enough because the functions that build a PathColor set just one of the two
    // pointers.
    if (color->color != nullptr) {
        VexaFreeColor(color->color);
    } else if (color->gradient != nullptr) {
        VexaFreeGradient(color->gradient);
    }
    vxFree(color);
}

// Turns a Tcl list into a record the caller owns. An empty list gives a record with count 0 and
// null values; a list that can't be parsed or an element that is no number gives null, with the
// error left in interp.
VexaDash *VexaDashNew(Tcl_Interp *interp, Tcl_Obj *list)
{
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, list, &objc, &objv) != TCL_OK) {
        return nullptr;
    }
    VexaDash *dash = (VexaDash *) vxAlloc(sizeof(VexaDash));
    dash->count = (int) objc;
    // Set before anything can fail, so that VexaDashFree can release a half-built record.
    dash->values = nullptr;
    dash->offset = 0.0f;
    if (objc > 0) {
        dash->values = (float *) vxAlloc(sizeof(float) * objc);
    }
    for (int i = 0; i < objc; i++) {
        double v;
        if (Tcl_GetDoubleFromObj(interp, objv[i], &v) != TCL_OK) {
            VexaDashFree(dash);
            return nullptr;
        }
        dash->values[i] = (float) v;
    }
    return dash;
}

void VexaDashFree(VexaDash *dash)
{
    if (dash == nullptr) {
        return;
    }
    if (dash->values != nullptr) {
        vxFree(dash->values);
    }
    vxFree(dash);
}

// The "matrix" option: the value lives only in the record's slot.
int MatrixSetOption(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **value,
                    char *recordPtr, int internalOffset, char *oldInternalPtr,
                    int flags)
{
    // A negative offset means the option has no slot in the record, so there is nothing to store
    // or to save.
    if (internalOffset < 0) {
        return TCL_OK;
    }
    TMatrix **slot = (TMatrix **) (recordPtr + internalOffset);
    TMatrix *newPtr = nullptr;
    // An empty value becomes null only where the option allows it; otherwise it goes to the matrix
    // parser like any other text.
    if (!((flags & TK_OPTION_NULL_OK) && ObjectIsEmpty(*value))) {
        newPtr = (TMatrix *) vxAlloc(sizeof(TMatrix));
        // Parsing goes into a fresh matrix, so a failure frees that and leaves the slot as it was.
        // On success the old pointer is saved, not freed: Tk needs it to undo the change, and
        // frees it once the change stands.
        if (PathGetTMatrix(interp, Tcl_GetString(*value), newPtr) != TCL_OK) {
            vxFree(newPtr);
            return TCL_ERROR;
        }
    }
    *((TMatrix **) oldInternalPtr) = *slot;
    *slot = newPtr;
    return TCL_OK;
}

Tcl_Obj *MatrixGetOption(ClientData, Tk_Window, char *recordPtr, int internalOffset)
{
    Tcl_Obj *listObj = nullptr;
    if (internalOffset < 0) {
        return Tcl_NewObj();
    }
    TMatrix *m = *(TMatrix **) (recordPtr + internalOffset);
    PathGetTclObjFromTMatrix(nullptr, m, &listObj);
    return listObj ? listObj : Tcl_NewObj();
}

// Moves the saved pointer back without freeing what is in the slot, because Tk releases the new
// value before it calls this.
void MatrixRestoreOption(ClientData, Tk_Window, char *internalPtr,
                         char *oldInternalPtr)
{
    *(TMatrix **) internalPtr = *(TMatrix **) oldInternalPtr;
}

// Clearing the slot makes a second call harmless. The same holds for the dash and colour versions.
void MatrixFreeOption(ClientData, Tk_Window, char *internalPtr)
{
    TMatrix **slot = (TMatrix **) internalPtr;
    if (*slot != nullptr) {
        vxFree(*slot);
        *slot = nullptr;
    }
}

// The "dasharray" option: empty means solid (null where null is allowed,
// otherwise a record without values).
int Vexa_DashOptionSetProc(ClientData, Tcl_Interp *interp, Tk_Window,
                           Tcl_Obj **value, char *recordPtr, int internalOffset,
                           char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    VexaDash **slot = (VexaDash **) (recordPtr + internalOffset);
    VexaDash *newPtr = nullptr;
    if (!((flags & TK_OPTION_NULL_OK) && ObjectIsEmpty(*value))) {
        // Unlike the matrix, an empty list is valid even where null isn't allowed, and yields a
        // record with no values.
        newPtr = VexaDashNew(interp, *value);
        if (newPtr == nullptr) {
            return TCL_ERROR;
        }
    }
    *((VexaDash **) oldInternalPtr) = *slot;
    *slot = newPtr;
    return TCL_OK;
}

Tcl_Obj *Vexa_DashOptionGetProc(ClientData, Tk_Window, char *recordPtr,
                                int internalOffset)
{
    Tcl_Obj *listObj = Tcl_NewListObj(0, nullptr);
    if (internalOffset < 0) {
        return listObj;
    }
    VexaDash *dash = *(VexaDash **) (recordPtr + internalOffset);
    if (dash != nullptr) {
        for (int i = 0; i < dash->count; i++) {
            // Values are stored as floats, so a dash of 2.5 reads back exactly, but 0.1 comes back
            // as 0.10000000149011612.
            Tcl_ListObjAppendElement(nullptr, listObj,
                                     Tcl_NewDoubleObj((double) dash->values[i]));
        }
    }
    return listObj;
}

void Vexa_DashOptionRestoreProc(ClientData, Tk_Window, char *internalPtr,
                                char *oldInternalPtr)
{
    *(VexaDash **) internalPtr = *(VexaDash **) oldInternalPtr;
}

void Vexa_DashOptionFreeProc(ClientData, Tk_Window, char *internalPtr)
{
    VexaDash **slot = (VexaDash **) internalPtr;
    if (*slot != nullptr) {
        VexaDashFree(*slot);
        *slot = nullptr;
    }
}

// A PathColor held directly by an option (colours only).
int PathColorSetOption(ClientData, Tcl_Interp *interp, Tk_Window tkwin,
                       Tcl_Obj **value, char *recordPtr, int internalOffset,
                       char *oldInternalPtr, int flags)
{
    if (internalOffset < 0) {
        return TCL_OK;
    }
    PathColor **slot = (PathColor **) (recordPtr + internalOffset);
    PathColor *newPtr = nullptr;
    if (!((flags & TK_OPTION_NULL_OK) && ObjectIsEmpty(*value))) {
        // The value is resolved before the slot is touched, so an unknown colour leaves the
        // option's present value in place.
        newPtr = VexaNewPathColor(interp, tkwin, *value);
        if (newPtr == nullptr) {
            return TCL_ERROR;
        }
    }
    *((PathColor **) oldInternalPtr) = *slot;
    *slot = newPtr;
    return TCL_OK;
}

Tcl_Obj *PathColorGetOption(ClientData, Tk_Window, char *recordPtr,
                            int internalOffset)
{
    if (internalOffset < 0) {
        return nullptr;
    }
    PathColor *color = *(PathColor **) (recordPtr + internalOffset);
    if (color == nullptr) {
        return nullptr;
    }
    if (color->color != nullptr) {
        return Tcl_NewStringObj(VexaNameOfColor(color->color), -1);
    }
    // A gradient is reported by its master's name; when there is no master to ask, the option has
    // no value to show.
    if (color->gradient != nullptr && color->gradient->master != nullptr) {
        return Tcl_NewStringObj(color->gradient->master->name, -1);
    }
    return nullptr;
}

void PathColorRestoreOption(ClientData, Tk_Window, char *internalPtr,
                            char *oldInternalPtr)
{
    *(PathColor **) internalPtr = *(PathColor **) oldInternalPtr;
}

void PathColorFreeOption(ClientData, Tk_Window, char *internalPtr)
{
    PathColor **slot = (PathColor **) internalPtr;
    if (*slot != nullptr) {
        VexaFreePathColor(*slot);
        *slot = nullptr;
    }
}

} // extern "C"
