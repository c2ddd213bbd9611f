// The PostScript text context: what is drawn becomes PostScript operators
// appended to a Tcl object, one per line: paths (moveto, lineto, curveto,
// closepath), colours (setrgbcolor), line styles (setlinewidth, setlinecap,
// setlinejoin, setmiterlimit, setdash), matrices (concat), state (gsave,
// grestore) and clips (clip, eoclip). Painting keeps the path, as on every
// context: fill and stroke run inside gsave/grestore. Gradients become
// Level 3 shadings, photos images and text a standard font's glyphs
// (vxPsPaint.cpp). PostScript has no transparency: opacities below 1 are
// written as opaque paint.
#include "vxContext.h"
#include "vxGradient.h"
#include "vxPsPaint.h"
#include "vxStyle.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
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

// Lengths that PostScript's setdash accepts: none negative, not all zero.
bool DashUsable(const VexaDash *dash)
{
    if (dash == nullptr || dash->count <= 0) return false;
    bool positive = false;
    for (int i = 0; i < dash->count; i++) {
        if (dash->values[i] < 0.0f || !std::isfinite(dash->values[i])) {
            return false;
        }
        positive = positive || dash->values[i] > 0.0f;
    }
    return positive;
}

class PsContext final : public VexaContext {
public:
    // The caller keeps outObj alive and unshared while the context lives.
    PsContext(Tcl_Obj *outObj, const VexaPsSettings &settings)
        : out_(outObj), settings_(settings) {}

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
        if (DashUsable(style->dash)) {
            for (int i = 0; i < style->dash->count; i++) {
                AppendNumber(style->dash->values[i], i > 0);
            }
        }
        Tcl_AppendToObj(out_, "] 0 setdash\n", -1);
        // Paint below full opacity prints opaque; paint that does not show
        // at all (opacity 0) prints nothing.
        gradientShows_ = style->fillOpacity > 0.0;
        hasFill_ = style->fill != nullptr && style->fill->color != nullptr
                && gradientShows_;
        if (hasFill_) {
            fill_ = style->fill->color;
        }
        hasStroke_ = style->strokeColor != nullptr
                && style->strokeOpacity > 0.0;
        if (hasStroke_) {
            stroke_ = style->strokeColor;
        }
        snapMode_ = VexaSnapMode(style->strokeColor != nullptr,
                                 style->strokeWidth);
        box_ = NewEmptyPathRect();
        havePoint_ = false;
    }
    // Points are snapped as the window's context snaps them
    // (::vx::depixelize), so that the page shows the window's picture.
    void MoveTo(double x, double y) override {
        RawMoveTo(Snap(x), Snap(y));
    }
    void LineTo(double x, double y) override {
        RawLineTo(Snap(x), Snap(y));
    }
    void QuadBezier(double ctrlX, double ctrlY, double x, double y) override {
        // The cubic with the same curve: control points 2/3 of the way to ctrl.
        double x0 = current_.x, y0 = current_.y;
        x = Snap(x);
        y = Snap(y);
        RawCurveTo(x0 + 2.0 / 3.0 * (ctrlX - x0), y0 + 2.0 / 3.0 * (ctrlY - y0),
                   x + 2.0 / 3.0 * (ctrlX - x), y + 2.0 / 3.0 * (ctrlY - y),
                   x, y);
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x,
                 double y) override {
        RawCurveTo(x1, y1, x2, y2, Snap(x), Snap(y));
    }
    int ArcTo(double rx, double ry, double phiDegrees, char largeArcFlag,
              char sweepFlag, double x, double y) override {
        return VexaContext::ArcTo(rx, ry, phiDegrees, largeArcFlag, sweepFlag,
                                  Snap(x), Snap(y));
    }
    void Rect(double x, double y, double width, double height) override {
        x = Snap(x);
        y = Snap(y);
        RawMoveTo(x, y);
        RawLineTo(x + width, y);
        RawLineTo(x + width, y + height);
        RawLineTo(x, y + height);
        ClosePath();
    }
    void Oval(double cx, double cy, double rx, double ry) override {
        // Four cubics, counter-clockwise as the Cairo context draws it.
        const double k = 0.5522847498307936;
        RawMoveTo(cx + rx, cy);
        RawCurveTo(cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry);
        RawCurveTo(cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy);
        RawCurveTo(cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry);
        RawCurveTo(cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy);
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
    // The outline is built unstroked (nothing snaps it) under the matrix,
    // which the saved one on the operand stack then replaces again.
    void PushClip(PathAtom *atomPtr, int fillRule, TMatrix *m) override {
        SaveState();
        if (m != nullptr) {
            Word("matrix currentmatrix");
            PushTMatrix(m);
        }
        PathStyle style;
        VexaInitStyle(&style);
        style.miterLimit = 4.0;   // PostScript refuses a limit below 1
        VexaMakePath(this, atomPtr, &style);
        if (m != nullptr) {
            Word("setmatrix");
        }
        Word(fillRule == EvenOddRule ? "eoclip" : "clip");
        Word("newpath");
    }
    void PaintLinearGradient(PathRect *bbox, GradientFill *fill, int,
                             TMatrix *m) override {
        if (gradientShows_) {
            VexaPsShading(out_, settings_.colorLevel, false, fill, bbox, m);
        }
    }
    void PaintRadialGradient(PathRect *bbox, GradientFill *fill, int,
                             TMatrix *m) override {
        if (gradientShows_) {
            VexaPsShading(out_, settings_.colorLevel, true, fill, bbox, m);
        }
    }
    // The stroke's outline clips the shading; the path survives for what
    // follows.
    void StrokeGradient(PathStyle *, PathRect *bbox, GradientFill *fill,
                        int radial, TMatrix *m) override {
        if (hasStroke_) {
            Word("gsave strokepath clip");
            VexaPsShading(out_, settings_.colorLevel, radial != 0, fill, bbox, m);
            Word("grestore");
        }
    }
    int ImageBlock(const Tk_PhotoImageBlock *block, double x, double y,
                   double width, double height, double opacity) override {
        if (opacity > 0.0) {
            VexaPsPhoto(out_, settings_.colorLevel, block, x, y, width,
                        height);
        }
        return 0;
    }
    // The text's origin at (x, y) on the baseline; user space grows
    // downward, so the glyphs are drawn in a flipped space of their own.
    void TextDraw(PathStyle *style, VexaTextStyle *textStylePtr, double x,
                  double y, const char *utf8, void *custom) override {
        PathGradientMaster *gradient = nullptr;
        if (style != nullptr && style->fill != nullptr
                && style->fill->gradient != nullptr) {
            gradient = style->fill->gradient->master;
        }
        if (!hasFill_ && !hasStroke_ && gradient == nullptr) {
            return;
        }
        Tcl_DString name;
        double size;
        VexaPsTextFont(&settings_, textStylePtr, &name, &size);
        std::string text = VexaPsString(utf8);
        char buf[200];
        Word("gsave");
        snprintf(buf, sizeof(buf), "/%s findfont %.15g scalefont%s setfont",
                 Tcl_DStringValue(&name), size,
                 settings_.psInfo != nullptr ? " ISOEncode" : "");
        Tcl_DStringFree(&name);
        Word(buf);
        // With a gradient the downward space at the origin stays on the
        // operand stack, to paint the gradient in once the glyphs clip.
        Line("", {x, y}, gradient != nullptr && !hasFill_
             ? "translate matrix currentmatrix 1 -1 scale"
             : "translate 1 -1 scale");
        // The PostScript font's glyphs are fitted into the ink width the
        // window's font has, so the text covers what it covers on screen.
        PathRect ink = VexaTextMeasureBbox(textStylePtr, utf8, custom);
        if (ink.x2 > ink.x1) {
            Word(("newpath 0 0 moveto " + text + " true charpath flattenpath"
                  " pathbbox pop exch pop 1 index sub").c_str());
            Line("dup 0 gt {", {ink.x2 - ink.x1},
                 "exch div} {pop 1} ifelse");
            Line("", {ink.x1}, "0 translate dup 1 scale pop neg 0 translate");
        }
        if (hasFill_ && !hasStroke_) {
            Color(fill_);
            Word(("0 0 moveto " + text + " show").c_str());
        } else {
            Word(("newpath 0 0 moveto " + text + " true charpath").c_str());
            if (hasFill_) {
                Paint(fill_, "fill");
            } else if (gradient != nullptr) {
                // The gradient over the text's ink box, flipped back to the
                // downward space the box is measured in.
                Word("gsave clip setmatrix");
                PathGradientPaint(this, &ink, gradient, style->fillRule);
                Word("grestore");
            }
            if (hasStroke_) {
                Paint(stroke_, "stroke");
            }
        }
        Word("grestore");
    }

private:
    double Snap(double v) const { return VexaSnap(snapMode_, v); }
    void RawMoveTo(double x, double y) {
        Line("", {x, y}, "moveto");
        start_ = {x, y};
        Point(x, y);
    }
    void RawLineTo(double x, double y) {
        Line("", {x, y}, "lineto");
        Point(x, y);
    }
    void RawCurveTo(double x1, double y1, double x2, double y2, double x,
                    double y) {
        Line("", {x1, y1, x2, y2, x, y}, "curveto");
        IncludePointInRect(&box_, x1, y1);
        IncludePointInRect(&box_, x2, y2);
        Point(x, y);
    }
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
    void Paint(XColor *color, const char *op) {
        Word("gsave");
        Color(color);
        Word(op);
        Word("grestore");
    }
    // Through Tk's colour service in a canvas document: it writes the
    // colour for -colormode (AdjustColor) or the -colormap entry.
    // The colour itself, not a copy: Tk finds the -colormap entry by the
    // name it was allocated with.
    void Color(XColor *color) {
        if (settings_.psInfo != nullptr) {
            Tk_PostscriptColor(settings_.interp, settings_.psInfo, color);
            return;
        }
        Line("", {(color->red >> 8) / 255.0, (color->green >> 8) / 255.0,
                  (color->blue >> 8) / 255.0}, "setrgbcolor");
    }
    void Point(double x, double y) {
        current_ = {x, y};
        havePoint_ = true;
        IncludePointInRect(&box_, x, y);
    }

    Tcl_Obj *out_;
    VexaPsSettings settings_;
    int saveDepth_ = 0;
    int snapMode_ = 0;
    bool hasFill_ = false, hasStroke_ = false, gradientShows_ = true;
    // The style's colours, alive while it paints.
    XColor *fill_ = nullptr, *stroke_ = nullptr;
    PathPoint start_ = {0.0, 0.0}, current_ = {0.0, 0.0};
    bool havePoint_ = false;
    PathRect box_ = NewEmptyPathRect();
};

} // namespace

extern "C" PathContext VexaPsContextNew(Tcl_Obj *outObj)
{
    VexaPsSettings settings = {nullptr, nullptr, 2, nullptr};
    return VexaPsContextNewWith(outObj, &settings);
}

extern "C" PathContext VexaPsContextNewWith(Tcl_Obj *outObj,
        const VexaPsSettings *settings)
{
    if (outObj == nullptr || Tcl_IsShared(outObj)) {
        return nullptr;
    }
    if (settings->psInfo != nullptr
            && (settings->interp == nullptr
                || Tcl_GetObjResult(settings->interp) != outObj)) {
        return nullptr;   // Tk's colour service writes to the result
    }
    return new PsContext(outObj, *settings);
}

extern "C" void VexaPsTextFont(const VexaPsSettings *settings,
        const VexaTextStyle *textStylePtr, Tcl_DString *nameOut,
        double *sizeOut)
{
    Tcl_DStringInit(nameOut);
    const char *family = textStylePtr->fontFamily != nullptr
            ? textStylePtr->fontFamily : "";
    *sizeOut = textStylePtr->fontSize;
    if (settings->fontMapVar != nullptr && settings->interp != nullptr) {
        Tcl_Obj *entry = Tcl_GetVar2Ex(settings->interp, settings->fontMapVar,
                family, 0);
        Tcl_Obj **words;
        int n;
        double size;
        if (entry != nullptr
                && Tcl_ListObjGetElements(nullptr, entry, &n, &words) == TCL_OK
                && n == 2
                && Tcl_GetDoubleFromObj(nullptr, words[1], &size) == TCL_OK) {
            Tcl_DStringAppend(nameOut, Tcl_GetString(words[0]), -1);
            *sizeOut = size;
            return;
        }
    }
    bool bold = textStylePtr->fontWeight >= 600;
    bool slanted = textStylePtr->fontSlant != VX_FONT_SLANT_NORMAL;
    const char *base = VexaPsStandardFont(family);
    if (base == nullptr) {
        // As Tk names a font it does not know: its family without blanks.
        for (const char *p = family; *p != '\0'; p++) {
            if (*p != ' ') Tcl_DStringAppend(nameOut, p, 1);
        }
        if (Tcl_DStringLength(nameOut) == 0) {
            Tcl_DStringAppend(nameOut, "Helvetica", -1);
        }
        return;
    }
    Tcl_DStringAppend(nameOut, base, -1);
    bool times = strcmp(base, "Times") == 0;
    if (!bold && !slanted) {
        if (times) Tcl_DStringAppend(nameOut, "-Roman", -1);
        return;
    }
    Tcl_DStringAppend(nameOut, "-", 1);
    if (bold) Tcl_DStringAppend(nameOut, "Bold", -1);
    if (slanted) Tcl_DStringAppend(nameOut, times ? "Italic" : "Oblique", -1);
}
