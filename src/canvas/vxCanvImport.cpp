// The canvas's import subcommand: an SVG document made into items under one
// new group, with the canvas's item creation and gradients; a failure
// deletes the group and the gradients again.
#include "vexaInt.h"
#include "vxGradient.h"
#include "vxSvgBuild.h"

namespace {

class CanvasSink : public VexaSvgSink {
public:
    CanvasSink(PathCanvasRecord *canvasPtr, Tcl_Interp *interp)
        : canvasPtr_(canvasPtr), interp_(interp) {}

    int Create(const char *type, int objc, Tcl_Obj *const objv[],
            int parent) override
    {
        std::vector<Tcl_Obj *> words(objv, objv + objc);
        // One object for the parent's id, shared by its children.
        if (parent >= 0 && parent != lastParent_) {
            if (parentObj_ != nullptr) {
                Tcl_DecrRefCount(parentObj_);
            }
            parentObj_ = Tcl_NewIntObj(parent);
            Tcl_IncrRefCount(parentObj_);
            lastParent_ = parent;
        }
        if (parent >= 0) {
            words.push_back(parentWord_);
            words.push_back(parentObj_);
        }
        PathItemType *typePtr = VexaLookupItemType(type, nullptr);
        PathItem *itemPtr = nullptr;
        int code = (typePtr == nullptr) ? TCL_ERROR : ItemCreate(interp_,
                canvasPtr_, typePtr, 0, &itemPtr, (int) words.size(),
                words.data());
        if (code != TCL_OK) {
            return -1;
        }
        EventuallyRedrawItem(canvasPtr_, itemPtr);
        return itemPtr->id;
    }

    int Gradient(int objc, Tcl_Obj *const objv[], std::string &name) override
    {
        std::vector<Tcl_Obj *> words = {pathWord_, gradientWord_,
            createWord_};
        words.insert(words.end(), objv, objv + objc);
        if (Run(words) != TCL_OK) {
            return TCL_ERROR;
        }
        name = Tcl_GetStringResult(interp_);
        return TCL_OK;
    }

    void Undo(int top, const std::vector<std::string> &gradients) override
    {
        // By id: a script run meanwhile (an image command) may have
        // deleted it.
        PathItem *topPtr = top >= 0 ? VexaCanvasItemById(canvasPtr_, top)
                : nullptr;
        if (topPtr != nullptr) {
            ItemDelete(canvasPtr_, topPtr);
        }
        for (const std::string &g : gradients) {
            Tcl_Obj *name = Tcl_NewStringObj(g.c_str(), (int) g.size());
            Tcl_IncrRefCount(name);
            std::vector<Tcl_Obj *> words = {pathWord_, gradientWord_,
                deleteWord_, name};
            Run(words);
            Tcl_DecrRefCount(name);
        }
    }

    ~CanvasSink() override
    {
        for (Tcl_Obj *o : {pathWord_, gradientWord_, createWord_,
                deleteWord_, parentWord_}) {
            Tcl_DecrRefCount(o);
        }
        if (parentObj_ != nullptr) {
            Tcl_DecrRefCount(parentObj_);
        }
    }

private:
    static Tcl_Obj *Word(const char *s)
    {
        Tcl_Obj *o = Tcl_NewStringObj(s, -1);
        Tcl_IncrRefCount(o);
        return o;
    }

    // The canvas's gradient subcommand on the words.
    int Run(std::vector<Tcl_Obj *> &words)
    {
        return VexaGradientCommand(interp_, canvasPtr_->window, 2,
                (int) words.size(), words.data(), "gradient",
                &canvasPtr_->gradientNameCounter, &canvasPtr_->gradientTable);
    }

    PathCanvasRecord *canvasPtr_;
    Tcl_Interp *interp_;
    Tcl_Obj *pathWord_ = Word(Tk_PathName(canvasPtr_->window));
    Tcl_Obj *gradientWord_ = Word("gradient");
    Tcl_Obj *createWord_ = Word("create");
    Tcl_Obj *deleteWord_ = Word("delete");
    Tcl_Obj *parentWord_ = Word("-parent");
    Tcl_Obj *parentObj_ = nullptr;
    int lastParent_ = -1;
};

} // namespace

// Imports one SVG document as items under a new group, whose id is the
// result; on any failure nothing of it stays.
int VexaCanvasImportCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[])
{
    CanvasSink sink(canvasPtr, interp);
    int top;
    if (VexaSvgImport(interp, objc, objv, true, sink, &top) != TCL_OK) {
        return TCL_ERROR;
    }
    canvasPtr->flags |= REPICK_PENDING;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(top));
    return TCL_OK;
}
