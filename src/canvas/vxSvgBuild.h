// Import of SVG documents, shared by the canvas (items under one new group)
// and surfaces (drawn at once): what receives the items is a sink.
#ifndef VX_SVG_BUILD_H
#define VX_SVG_BUILD_H

#include <tcl.h>

#include <string>
#include <vector>

class VexaSvgSink {
public:
    virtual ~VexaSvgSink() = default;
    // Makes an item of the type ("group" included) from its words
    // (coordinates, then options) below parent, a handle this sink gave,
    // or -1 for the document's group. Its handle (>= 0), or -1 with a
    // message in the interpreter.
    virtual int Create(const char *type, int objc, Tcl_Obj *const objv[],
            int parent) = 0;
    // Everything below the group with this handle has been made.
    virtual int Done(int) { return TCL_OK; }
    // Makes a gradient from the words after "create" (type, options); its
    // name, or TCL_ERROR with a message.
    virtual int Gradient(int objc, Tcl_Obj *const objv[],
            std::string &name) = 0;
    // Takes back what a failed import made: the group top (-1: none yet)
    // and the gradients.
    virtual void Undo(int top, const std::vector<std::string> &gradients) = 0;
    // After a whole import: the gradients and photos it made.
    virtual void Finish(const std::vector<std::string> &,
            const std::vector<std::string> &) {}
};

// Reads the import options objv[2..objc) (-channel, -data or -file; -width,
// -height, -x, -y; with tree also -parent and -tags, which go into the
// words of the top group) and the document, and makes its items through
// the sink; the top group's handle goes to *topPtr.
int VexaSvgImport(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
        bool tree, VexaSvgSink &sink, int *topPtr);

#endif
