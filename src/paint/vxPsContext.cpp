// The PostScript text context: what is drawn becomes PostScript operators
// appended to a Tcl object, one per line: paths (moveto, lineto, curveto,
// closepath), colours (setrgbcolor), line styles (setlinewidth, setlinecap,
// setlinejoin, setmiterlimit, setdash), matrices (concat), state (gsave,
// grestore) and clips (clip, eoclip). Painting keeps the path, as on every
// context: fill and stroke run inside gsave/grestore. PostScript has no
// transparency, so opacities are not written. Gradients, images and text
// write nothing here yet.
#include "vxContext.h"
#include "vxStyle.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// X's cap and join values to PostScript's.
int PsCap(int capStyle)
{
    switch (capStyle) {
    case CapRound: return 1;
    case CapProjecting: return 2;
    default: return 0;
    }
}

int PsJoin(int joinStyle)
{
    switch (joinStyle) {
    case JoinRound: return 1;
    case JoinBevel: return 2;
    default: return 0;
    }
}

class PsContext final : public VexaContext {
public:
    // The caller keeps outObj alive and unshared while the context lives.
    explicit PsContext(Tcl_Obj *outObj) : out_(outObj) {}

    void PushTMatrix(TMatrix *m) override {
        Line("[", {m->a, m->b, m->c, m->d, m->tx, m->ty}, "] concat", true);
    }
    void SaveState() override {
        Word("gsave");
        saveDepth_++;
    }
    void RestoreState() override {
        if (saveDepth_ > 0) {
            Word("grestore");
            saveDepth_--;
        }
    }
    void BeginPath(PathStyle *style) override {
        Word("newpath");
        Line("", {style->strokeWidth > 0.0 ? style->strokeWidth : 0.0},
             "setlinewidth");
        Line("", {(double) PsCap(style->capStyle)}, "setlinecap");
        Line("", {(double) PsJoin(style->joinStyle)}, "setlinejoin");
        Line("", {style->miterLimit}, "setmiterlimit");
        Tcl_AppendToObj(out_, "[", -1);
        if (style->dash != nullptr) {
            for (int i = 0; i < style->dash->count; i++) {
                AppendNumber(style->dash->values[i], i > 0);
            }
        }
        Tcl_AppendToObj(out_, "] 0 setdash\n", -1);
        hasFill_ = style->fill != nullptr && style->fill->color != nullptr;
        if (hasFill_) {
            fill_ = *style->fill->color;
        }
        hasStroke_ = style->strokeColor != nullptr;
        if (hasStroke_) {
            stroke_ = *style->strokeColor;
        }
        box_ = NewEmptyPathRect();
        havePoint_ = false;
    }
    void MoveTo(double x, double y) override {
        Line("", {x, y}, "moveto");
        start_ = {x, y};
        Point(x, y);
    }
    void LineTo(double x, double y) override {
        Line("", {x, y}, "lineto");
        Point(x, y);
    }
    void QuadBezier(double ctrlX, double ctrlY, double x, double y) override {
        // The cubic with the same curve: control points 2/3 of the way to ctrl.
        double x0 = current_.x, y0 = current_.y;
        CurveTo(x0 + 2.0 / 3.0 * (ctrlX - x0), y0 + 2.0 / 3.0 * (ctrlY - y0),
                x + 2.0 / 3.0 * (ctrlX - x), y + 2.0 / 3.0 * (ctrlY - y), x, y);
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x,
                 double y) override {
        Line("", {x1, y1, x2, y2, x, y}, "curveto");
        IncludePointInRect(&box_, x1, y1);
        IncludePointInRect(&box_, x2, y2);
        Point(x, y);
    }
    void Rect(double x, double y, double width, double height) override {
        MoveTo(x, y);
        LineTo(x + width, y);
        LineTo(x + width, y + height);
        LineTo(x, y + height);
        ClosePath();
    }
    void Oval(double cx, double cy, double rx, double ry) override {
        // Four cubics, counter-clockwise as the Cairo context draws it.
        const double k = 0.5522847498307936;
        MoveTo(cx + rx, cy);
        CurveTo(cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry);
        CurveTo(cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy);
        CurveTo(cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry);
        CurveTo(cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy);
        ClosePath();
    }
    void ClosePath() override {
        Word("closepath");
        current_ = start_;
    }
    int GetCurrentPosition(PathPoint *ptPtr) override {
        *ptPtr = current_;
        return havePoint_ ? 0 : 1;
    }
    int BoundingBox(PathRect *rPtr) override {
        *rPtr = box_;
        return 0;
    }
    void Fill(PathStyle *style) override {
        if (hasFill_) {
            Paint(fill_, style->fillRule == EvenOddRule ? "eofill" : "fill");
        }
    }
    void Stroke(PathStyle *) override {
        if (hasStroke_) {
            Paint(stroke_, "stroke");
        }
    }
    void ClipToPath(int fillRule) override {
        SaveState();
        Word(fillRule == EvenOddRule ? "eoclip" : "clip");
    }
    void PaintLinearGradient(PathRect *, GradientFill *, int,
                             TMatrix *) override {}
    void PaintRadialGradient(PathRect *, GradientFill *, int,
                             TMatrix *) override {}
    int Image(Tk_Image, Tk_PhotoHandle, double, double, double, double,
              double) override {
        return 0;
    }
    void TextDraw(PathStyle *, VexaTextStyle *, double, double, const char *,
                  void *) override {}

private:
    // Non-finite values would make the program unreadable; they become 0.
    void AppendNumber(double v, bool space) {
        char buf[40];
        snprintf(buf, sizeof(buf), space ? " %.15g" : "%.15g",
                 std::isfinite(v) ? v + 0.0 : 0.0);
        Tcl_AppendToObj(out_, buf, -1);
    }
    void Line(const char *before, std::initializer_list<double> values,
              const char *op, bool tight = false) {
        Tcl_AppendToObj(out_, before, -1);
        bool space = false;
        for (double v : values) {
            AppendNumber(v, space);
            space = true;
        }
        Tcl_AppendToObj(out_, tight ? "" : " ", -1);
        Tcl_AppendToObj(out_, op, -1);
        Tcl_AppendToObj(out_, "\n", 1);
    }
    void Word(const char *op) {
        Tcl_AppendToObj(out_, op, -1);
        Tcl_AppendToObj(out_, "\n", 1);
    }
    void Paint(const XColor &color, const char *op) {
        Word("gsave");
        Line("", {(color.red >> 8) / 255.0, (color.green >> 8) / 255.0,
                  (color.blue >> 8) / 255.0}, "setrgbcolor");
        Word(op);
        Word("grestore");
    }
    void Point(double x, double y) {
        current_ = {x, y};
        havePoint_ = true;
        IncludePointInRect(&box_, x, y);
    }

    Tcl_Obj *out_;
    int saveDepth_ = 0;
    bool hasFill_ = false, hasStroke_ = false;
    XColor fill_ = {}, stroke_ = {};
    PathPoint start_ = {0.0, 0.0}, current_ = {0.0, 0.0};
    bool havePoint_ = false;
    PathRect box_ = NewEmptyPathRect();
};

} // namespace

extern "C" PathContext VexaPsContextNew(Tcl_Obj *outObj)
{
    if (outObj == nullptr || Tcl_IsShared(outObj)) {
        return nullptr;
    }
    return new PsContext(outObj);
}
