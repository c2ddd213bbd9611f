// Option plumbing shared by every option table: the widget's, the items',
// named styles', gradients' and surface drawing commands'.
#ifndef VX_OPTION_H
#define VX_OPTION_H

#include <tcl.h>
#include <tk.h>

// Option-mask bits: what a configure call changed. Every bit of the
// package is defined here, once, and the check below keeps them apart:
// two options sharing a bit would make a change of one look like a change
// of the other.
enum VexaOptionBit {
    // Style options: path items, named styles and surface drawing.
    PATH_STYLE_OPTION_FILL              = 0x1,
    PATH_STYLE_OPTION_FILL_OPACITY      = 0x4,
    PATH_STYLE_OPTION_FILL_RULE         = 0x8,
    PATH_STYLE_OPTION_MATRIX            = 0x20,
    PATH_STYLE_OPTION_STROKE            = 0x40,
    PATH_STYLE_OPTION_STROKE_DASHARRAY  = 0x80,
    PATH_STYLE_OPTION_STROKE_LINECAP    = 0x100,
    PATH_STYLE_OPTION_STROKE_LINEJOIN   = 0x200,
    PATH_STYLE_OPTION_STROKE_MITERLIMIT = 0x400,
    PATH_STYLE_OPTION_STROKE_OPACITY    = 0x1000,
    PATH_STYLE_OPTION_STROKE_WIDTH      = 0x4000,
    // Item options every type may have.
    PATH_CORE_OPTION_PARENT             = 0x8000,
    PATH_CORE_OPTION_STYLE              = 0x10000,
    PATH_CORE_OPTION_TAGS               = 0x20000,
    // A group's -state reaches its whole subtree.
    PATH_CORE_OPTION_STATE              = 0x40000,
    // Free for a type's own options.
    PATH_TYPE_OPTION_1                  = 0x80000,
    PATH_TYPE_OPTION_2                  = 0x100000,
    PATH_TYPE_OPTION_3                  = 0x200000,
    PATH_TYPE_OPTION_4                  = 0x400000,
    PATH_TYPE_OPTION_5                  = 0x800000,
    // How a path item or group is composited.
    PATH_CORE_OPTION_OPACITY            = 0x1000000,
    PATH_CORE_OPTION_CLIP               = 0x2000000,
    PATH_CORE_OPTION_CLIP_RULE          = 0x4000000
};

#ifdef __cplusplus
namespace vexa_option_bits {
constexpr int kAll[] = {
    PATH_STYLE_OPTION_FILL, PATH_STYLE_OPTION_FILL_OPACITY,
    PATH_STYLE_OPTION_FILL_RULE, PATH_STYLE_OPTION_MATRIX,
    PATH_STYLE_OPTION_STROKE, PATH_STYLE_OPTION_STROKE_DASHARRAY,
    PATH_STYLE_OPTION_STROKE_LINECAP, PATH_STYLE_OPTION_STROKE_LINEJOIN,
    PATH_STYLE_OPTION_STROKE_MITERLIMIT, PATH_STYLE_OPTION_STROKE_OPACITY,
    PATH_STYLE_OPTION_STROKE_WIDTH, PATH_CORE_OPTION_PARENT,
    PATH_CORE_OPTION_STYLE, PATH_CORE_OPTION_TAGS, PATH_CORE_OPTION_STATE,
    PATH_TYPE_OPTION_1, PATH_TYPE_OPTION_2, PATH_TYPE_OPTION_3,
    PATH_TYPE_OPTION_4, PATH_TYPE_OPTION_5, PATH_CORE_OPTION_OPACITY,
    PATH_CORE_OPTION_CLIP, PATH_CORE_OPTION_CLIP_RULE};
// Each value is one bit, and no bit is used twice.
constexpr bool Disjoint() {
    int seen = 0;
    for (int bit : kAll) {
        if (bit == 0 || (bit & (bit - 1)) != 0 || (seen & bit) != 0) {
            return false;
        }
        seen |= bit;
    }
    return true;
}
static_assert(Disjoint(), "two option-mask bits collide");
}  // namespace vexa_option_bits
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The option table of specs for interp: made on first use in that
// interpreter and kept until the interpreter goes, as Tk's own tables are
// the interpreter's. Never cache the result across interpreters.
Tk_OptionTable VexaOptionTable(Tcl_Interp *interp, const Tk_OptionSpec *specs);

// Tk_InitOptions for a table made by VexaOptionTable: where every default
// the table sets is a plain string option's object, those objects are
// stored directly (items are made by the million, and Tk walks the whole
// table for each); any other table goes to Tk_InitOptions.
int VexaInitOptions(Tcl_Interp *interp, char *recordPtr, Tk_OptionTable table,
        Tk_Window tkwin);

// The split between coordinate and option words of a create or draw
// command: the index of the first word from start on that is an option
// name (a "-" and a lower-case letter, so "-5" stays a coordinate), objc
// when there is none.
int VexaFirstOptionWord(int start, int objc, Tcl_Obj *const objv[]);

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

#ifdef __cplusplus
}
#endif

#endif
