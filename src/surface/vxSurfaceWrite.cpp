// A surface's picture saved by the surface itself, as PNG (its pixels) or
// as PDF or SVG (its drawing, replayed as vectors), needing no photo.
#include "vxSurfaceWrite.h"
#include "vxSurfaceOutput.h"

#include <cstring>

namespace {

// Implements the two ways to get a surface's picture out: into a file, or as a byte array in the
// interpreter's result. Both commands read their options through ParseOutputOptions, which settles
// the format, and then have VexaSurfaceEncode produce all the bytes in memory. Only then does the
// write command open its file, while the data command hands the object straight to Tcl.
const char *const formatNames[] = {"png", "pdf", "svg", nullptr};
// Parallel to formatNames: the index found there selects the code here, so both must keep the same
// order.
const int formatCodes[] = {VEXA_EXPORT_PNG, VEXA_EXPORT_PDF, VEXA_EXPORT_SVG};

// Reads "-format f" and, when fileObj is given, "-file name" from the
// option words; the format defaults to the file's extension, else png.
int ParseOutputOptions(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                       const char *usage, Tcl_Obj **fileObj, int *format)
{
    // The tables are static because Tcl_GetIndexFromObj caches a pointer to them in the option
    // object, which may outlive this call.
    static const char *const withFile[] = {"-file", "-format", nullptr};
    static const char *const formatOnly[] = {"-format", nullptr};
    const char *const *options = fileObj != nullptr ? withFile : formatOnly;
    // Words 0 and 1 are the surface and its subcommand, the others come in pairs. "s write -file"
    // has three words, which leaves one over, so the usage is shown.
    if ((objc - 2) % 2 != 0) {
        Tcl_WrongNumArgs(interp, 2, objv, usage);
        return TCL_ERROR;
    }
    int chosen = -1;
    for (int i = 2; i < objc; i += 2) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[i], options, "option", 0, &index)
            != TCL_OK) {
            return TCL_ERROR;
        }
        if (std::strcmp(options[index], "-file") == 0) {
            *fileObj = objv[i + 1];
        } else if (Tcl_GetIndexFromObj(interp, objv[i + 1], formatNames, "format",
                                       0, &chosen) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    // The caller must set *fileObj to null beforehand, or a missing -file would go unnoticed here.
    if (fileObj != nullptr && *fileObj == nullptr) {
        Tcl_WrongNumArgs(interp, 2, objv, usage);
        return TCL_ERROR;
    }
    // An explicit -format wins, and the file's extension is then not looked at.
    if (chosen >= 0) {
        *format = formatCodes[chosen];
        return TCL_OK;
    }
    *format = VEXA_EXPORT_PNG;
    if (fileObj == nullptr) {
        return TCL_OK;
    }
    const char *name = Tcl_GetString(*fileObj);
    int byName = VexaExportFormatOfFileName(name);
    if (byName == VEXA_EXPORT_PNG || byName == VEXA_EXPORT_PDF
        || byName == VEXA_EXPORT_SVG) {
        *format = byName;
        return TCL_OK;
    }
    // PNG is the default only where there is no file name; an extension that gives none of the
    // three formats is an error.
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("cannot tell the format of \"%s\" "
            "from its extension: give -format png, pdf or svg", name));
    return TCL_ERROR;
}

} // namespace

extern "C" {

int VexaSurfaceWriteCmd(Tcl_Interp *interp, PathContext ctx, int objc,
                        Tcl_Obj *const objv[])
{
    Tcl_Obj *fileObj = nullptr;
    int format;
    if (ParseOutputOptions(interp, objc, objv, "-file name ?-format png|pdf|svg?",
                           &fileObj, &format) != TCL_OK) {
        return TCL_ERROR;
    }
    // As Tk's postscript -file: a safe interpreter opens no files.
    if (Tcl_IsSafe(interp)) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "can't specify -file in a safe interpreter", -1));
        return TCL_ERROR;
    }
    // Encoding comes before opening, because mode "w" truncates: if encoding fails, an existing
    // file keeps its contents.
    Tcl_Obj *bytes = VexaSurfaceEncode(interp, ctx, format);
    if (bytes == nullptr) {
        return TCL_ERROR;
    }
    Tcl_IncrRefCount(bytes);
    int result = TCL_ERROR;
    Tcl_Channel chan = Tcl_FSOpenFileChannel(interp, fileObj, "w", 0666);
    if (chan != nullptr) {
        // Without this, Tcl would translate line ends and encode characters, which damages binary
        // data.
        Tcl_SetChannelOption(nullptr, chan, "-translation", "binary");
        int length;
        Tcl_GetByteArrayFromObj(bytes, &length);
        bool written = Tcl_WriteObj(chan, bytes) == length;
        // Buffered bytes may reach the disk only on closing, so a full disk can show up here
        // first. Both results are checked, and the channel is closed even after a failed write.
        int closed = Tcl_Close(nullptr, chan);
        if (!written || closed != 0) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("error writing \"%s\": %s",
                    Tcl_GetString(fileObj), Tcl_PosixError(interp)));
        } else {
            Tcl_ResetResult(interp);
            result = TCL_OK;
        }
    }
    Tcl_DecrRefCount(bytes);
    return result;
}

int VexaSurfaceDataCmd(Tcl_Interp *interp, PathContext ctx, int objc,
                       Tcl_Obj *const objv[])
{
    int format;
    if (ParseOutputOptions(interp, objc, objv, "?-format png|pdf|svg?", nullptr,
                           &format) != TCL_OK) {
        return TCL_ERROR;
    }
    Tcl_Obj *bytes = VexaSurfaceEncode(interp, ctx, format);
    if (bytes == nullptr) {
        return TCL_ERROR;
    }
    // The interpreter takes its own reference to the new object, so none is taken or released
    // here.
    Tcl_SetObjResult(interp, bytes);
    return TCL_OK;
}

} // extern "C"
