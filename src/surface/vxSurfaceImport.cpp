// A surface's import subcommand: an SVG document drawn at once. Groups are
// not kept: their matrices are composed into the shapes', their opacity is
// a layer and their clip a clip of the drawing until their children are
// done. Gradients and photos the document needs live only while it draws.
#include "vxSurfaceImport.h"
#include "vxSvgBuild.h"
#include "vxDraw.h"
#include "vxPath.h"
#include "vxOption.h"

#include <cstring>

namespace {

// Draws an SVG document onto a surface while VexaSvgImport hands its elements to the sink one at a
// time. A group becomes an entry of levels_, and its index is the handle by which children name
// their parent. A shape is rebuilt as a word list with one final matrix and passed to draw_ at
// once. Layers and clips form a stack on ctx_, so Done must close a group after its children and
// before anything outside it is drawn. pushed_ counts what is still open, which lets Undo, Finish
// and the destructor close the remainder.
class SurfaceSink : public VexaSvgSink {
public:
    SurfaceSink(Tcl_Interp *interp, PathContext ctx,
            const VexaSurfaceDrawProc &draw)
        : interp_(interp), ctx_(ctx), draw_(draw) {}

    int Create(const char *type, int objc, Tcl_Obj *const objv[],
            int parent) override
    {
        bool group = strcmp(type, "group") == 0;
        int ncoords = group ? 0 : VexaFirstOptionWord(1, objc, objv);
        Level level;
        // A parent's stored matrix already includes those of its own ancestors, so one composition
        // per element is enough.
        level.m = parent >= 0 ? levels_[parent].m : TMatrix{1, 0, 0, 1, 0, 0};
        double opacity = 1.0;
        Tcl_Obj *clip = nullptr;
        int rule = WindingRule;
        bool hidden = false;
        std::vector<Tcl_Obj *> words;
        for (int i = ncoords; i + 1 < objc; i += 2) {
            const char *name = Tcl_GetString(objv[i]);
            const char *value = Tcl_GetString(objv[i + 1]);
            if (strcmp(name, "-matrix") == 0) {
                TMatrix own;
                if (VexaParseTMatrix(interp_, value, &own) != TCL_OK) {
                    return -1;
                }
                level.m = Compose(level.m, own);
            } else if (strcmp(name, "-opacity") == 0) {
                opacity = atof(value);
            } else if (strcmp(name, "-clippath") == 0) {
                clip = objv[i + 1];
            } else if (strcmp(name, "-cliprule") == 0) {
                rule = strcmp(value, "evenodd") == 0 ? EvenOddRule
                        : WindingRule;
            } else if (strcmp(name, "-state") == 0) {
                hidden = strcmp(value, "hidden") == 0;
            } else if (strcmp(name, "-tags") != 0
                    && strcmp(name, "-parent") != 0) {
                // Options not handled here go on to draw_ unchanged and in order. The vector only
                // borrows the objects, which objv keeps alive during the call.
                words.push_back(objv[i]);
                words.push_back(objv[i + 1]);
            }
        }
        // Pushing waits until all options are read, because the clip is placed by the final matrix
        // wherever -matrix stands among the words. The earlier return on a bad matrix therefore
        // leaves nothing open.
        if (!Push(level, opacity, clip, rule)) {
            return -1;
        }
        if (group) {
            levels_.push_back(level);
            return (int) levels_.size() - 1;
        }
        int code = TCL_OK;
        if (!hidden) {
            char buf[200];
            // Seventeen significant digits bring a double back exactly. Six numbers of at most 24
            // characters plus 11 of braces and spaces make 155, so the buffer suffices.
            snprintf(buf, sizeof(buf), "{%.17g %.17g} {%.17g %.17g} "
                    "{%.17g %.17g}", level.m.a, level.m.b, level.m.c,
                    level.m.d, level.m.tx, level.m.ty);
            Tcl_Obj *matrix = Tcl_NewStringObj(buf, -1);
            Tcl_Obj *typeObj = Tcl_NewStringObj(type, -1);
            std::vector<Tcl_Obj *> all = {typeObj};
            Tcl_Obj *pathData = nullptr;
            if (strcmp(type, "polyline") == 0 && ncoords == 1) {
                // A surface's polyline is not filled: an open path is.
                Tcl_SetStringObj(typeObj, "path", -1);
                // The coordinate list {0 0 10 5} becomes "M 0 0 L 10 5". An odd last number is
                // dropped, and a word that is no list gives an empty path.
                Tcl_Obj **xy;
                int n;
                std::string d;
                if (Tcl_ListObjGetElements(nullptr, objv[0], &n, &xy)
                        != TCL_OK) {
                    n = 0;
                }
                for (int k = 0; k + 1 < n; k += 2) {
                    d += std::string(k ? " L " : "M ") + Tcl_GetString(xy[k])
                            + " " + Tcl_GetString(xy[k + 1]);
                }
                pathData = Tcl_NewStringObj(d.c_str(), (int) d.size());
                Tcl_IncrRefCount(pathData);
                all.push_back(pathData);
            } else {
                all.insert(all.end(), objv, objv + ncoords);
            }
            all.insert(all.end(), words.begin(), words.end());
            all.push_back(matrixWord_);
            all.push_back(matrix);
            // New objects have no references; holding one here keeps them alive if the draw
            // procedure takes and releases its own.
            Tcl_IncrRefCount(matrix);
            Tcl_IncrRefCount(typeObj);
            code = draw_((int) all.size(), all.data());
            Tcl_DecrRefCount(matrix);
            Tcl_DecrRefCount(typeObj);
            if (pathData != nullptr) {
                Tcl_DecrRefCount(pathData);
            }
        }
        // A shape's layer and clip cover that shape alone, so they are closed at once, also when
        // it was hidden or its drawing failed.
        Pop(level);
        return code == TCL_OK ? (int) levels_.size() : -1;
    }

    int Done(int handle) override
    {
        if (handle >= 0 && handle < (int) levels_.size()) {
            Pop(levels_[handle]);
            // The entry stays, since handles are indexes into levels_, but its cleared flags keep
            // Unwind from popping the same layer or clip again.
            levels_[handle].layer = levels_[handle].clip = false;
        }
        return TCL_OK;
    }

    int Gradient(int objc, Tcl_Obj *const objv[], std::string &name) override
    {
        std::vector<Tcl_Obj *> words = {gradientCmd_, createWord_};
        words.insert(words.end(), objv, objv + objc);
        if (Tcl_EvalObjv(interp_, (int) words.size(), words.data(),
                TCL_EVAL_GLOBAL) != TCL_OK) {
            return TCL_ERROR;
        }
        // The create command returns the gradient's name as its result, which must be copied
        // before another command replaces it.
        name = Tcl_GetStringResult(interp_);
        return TCL_OK;
    }

    void Undo(int, const std::vector<std::string> &gradients) override
    {
        Unwind();
        DeleteAll(gradientCmd_, gradients);
    }

    void Finish(const std::vector<std::string> &gradients,
            const std::vector<std::string> &images) override
    {
        Unwind();
        DeleteAll(gradientCmd_, gradients);
        DeleteAll(imageCmd_, images);
    }

    ~SurfaceSink() override
    {
        // Pops nothing if Undo or Finish has already run, because both leave the flags cleared.
        Unwind();
        for (Tcl_Obj *o : {gradientCmd_, imageCmd_, createWord_,
                deleteWord_, matrixWord_}) {
            Tcl_DecrRefCount(o);
        }
    }

private:
    struct Level {
        TMatrix m;
        bool layer = false;
        double opacity = 1.0;
        bool clip = false;
    };

    // Returns p * o, so o applies first. With p a move by (10, 0) and o a scale by 2 the result is
    // {2, 0, 0, 2, 10, 0}, which takes (1, 1) to (12, 2).
    static TMatrix Compose(const TMatrix &p, const TMatrix &o)
    {
        return TMatrix{p.a * o.a + p.c * o.b, p.b * o.a + p.d * o.b,
            p.a * o.c + p.c * o.d, p.b * o.c + p.d * o.d,
            p.a * o.tx + p.c * o.ty + p.tx, p.b * o.tx + p.d * o.ty + p.ty};
    }

    // The layer and clip of one level, pushed; false with a message when
    // the clip path does not parse.
    bool Push(Level &level, double opacity, Tcl_Obj *clip, int rule)
    {
        // The clip is parsed before anything is pushed, so a failure needs no undoing. An empty
        // clip word counts as no clip.
        PathAtom *atoms = nullptr;
        int len = 0;
        if (clip != nullptr && Tcl_GetString(clip)[0] != '\0'
                && VexaParseToAtoms(interp_, clip, &atoms, &len) != TCL_OK) {
            return false;
        }
        // Opacity 1 or more needs no layer, and a negative value is held at 0. The value is kept
        // in the level because it is applied only when the layer is popped.
        if (opacity < 1.0) {
            VexaPushLayer(ctx_);
            level.layer = true;
            level.opacity = opacity < 0.0 ? 0.0 : opacity;
            pushed_++;
        }
        if (atoms != nullptr) {
            VexaPushClip(ctx_, atoms, rule, &level.m);
            VexaFreeAtoms(atoms);
            level.clip = true;
            pushed_++;
        }
        return true;
    }

    void Pop(const Level &level)
    {
        // The reverse of the order in Push: the clip was opened inside the layer, so it has to
        // close first.
        if (level.clip) {
            VexaPopClip(ctx_);
            pushed_--;
        }
        if (level.layer) {
            VexaPopLayer(ctx_, level.opacity);
            pushed_--;
        }
    }

    // What a failed import left pushed, popped from the innermost out.
    void Unwind()
    {
        // Later entries lie deeper, hence the walk from the end. Levels already closed have both
        // flags false and pass through Pop without effect.
        for (size_t i = levels_.size(); i > 0 && pushed_ > 0; i--) {
            Pop(levels_[i - 1]);
            levels_[i - 1].layer = levels_[i - 1].clip = false;
        }
    }

    void DeleteAll(Tcl_Obj *cmd, const std::vector<std::string> &names)
    {
        for (const std::string &n : names) {
            Tcl_Obj *name = Tcl_NewStringObj(n.c_str(), (int) n.size());
            Tcl_IncrRefCount(name);
            Tcl_Obj *words[3] = {cmd, deleteWord_, name};
            // A failed delete does not stop the remaining ones, and the reset below discards its
            // message. The interpreter's result is empty afterwards, even when there were no
            // names.
            Tcl_EvalObjv(interp_, 3, words, TCL_EVAL_GLOBAL);
            Tcl_DecrRefCount(name);
        }
        Tcl_ResetResult(interp_);
    }

    static Tcl_Obj *Word(const char *s)
    {
        // The reference taken here belongs to the sink until its destructor releases it, so the
        // word can be reused in many commands.
        Tcl_Obj *o = Tcl_NewStringObj(s, -1);
        Tcl_IncrRefCount(o);
        return o;
    }

    Tcl_Interp *interp_;
    PathContext ctx_;
    // Held by reference: the caller's procedure must outlive the sink, as it does within
    // VexaSurfaceImport.
    const VexaSurfaceDrawProc &draw_;
    std::vector<Level> levels_;
    int pushed_ = 0;
    Tcl_Obj *gradientCmd_ = Word("::vx::gradient");
    Tcl_Obj *imageCmd_ = Word("image");
    Tcl_Obj *createWord_ = Word("create");
    Tcl_Obj *deleteWord_ = Word("delete");
    Tcl_Obj *matrixWord_ = Word("-matrix");
};

} // namespace

int VexaSurfaceImport(Tcl_Interp *interp, PathContext ctx, int objc,
        Tcl_Obj *const objv[], const VexaSurfaceDrawProc &draw)
{
    SurfaceSink sink(interp, ctx, draw);
    int top;
    if (VexaSvgImport(interp, objc, objv, false, sink, &top) != TCL_OK) {
        return TCL_ERROR;
    }
    // A successful import returns an empty result, whatever the commands run on the way have left
    // there.
    Tcl_ResetResult(interp);
    return TCL_OK;
}
