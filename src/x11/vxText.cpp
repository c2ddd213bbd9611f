// Text of the drawing context on Pango and Cairo: a text handle lays its
// text out once, drawn with its origin at the start of the baseline and
// measured as its ink box. Families fontconfig cannot match are refused.
#include <cairo.h>
#include <pango/pangocairo.h>
#include <fontconfig/fontconfig.h>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vxCairoInt.h"
#include "vxGradient.h"

namespace {

// Pango lays a text out in time quadratic in its lines, and measures it so
// again: a handle keeps its text as blocks of at most kBlockLines lines,
// each a layout of its own, stacked by their logical heights as one
// layout stacks its lines. What the handle was made from is kept too, so
// that a configure that changes neither text nor font keeps the layout.
const int kBlockLines = 64;

thread_local long layoutsMade = 0;

struct TextBlock {
    PangoLayout *layout;
    double top;                  // of its logical box, below the first's
    double height;               // logical
};

struct TextHandle {
    PangoContext *context = nullptr;
    std::vector<TextBlock> blocks;
    PathRect ink;                // relative to the origin on the baseline
    PathRect inkFromTop;         // the same relative to the first top
    double baseline = 0.0;       // of the first line, below its top
    // What it was laid out from.
    std::string family;
    double size = 0.0;
    int weight = 0;
    int slant = 0;
    std::string utf8;
};

std::set<std::string> SubstitutedFamilies(const char *family)
{
    std::set<std::string> families;
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *) family);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcChar8 *s;
    for (int i = 0; FcPatternGetString(pat, FC_FAMILY, i, &s) == FcResultMatch; i++) {
        families.insert((const char *) s);
    }
    FcPatternDestroy(pat);
    return families;
}

bool FamilyInstalled(const char *family)
{
    FcPattern *pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, (const FcChar8 *) family);
    FcObjectSet *os = FcObjectSetBuild(FC_FAMILY, (char *) nullptr);
    FcFontSet *fs = FcFontList(nullptr, pat, os);
    bool found = fs != nullptr && fs->nfont > 0;
    if (fs != nullptr) {
        FcFontSetDestroy(fs);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return found;
}

// Known: an installed family, a generic name, or an alias that the
// configuration expands to something an unknown name would not get.
bool FamilyKnown(const std::string &family)
{
    static std::map<std::string, bool> cache;
    auto it = cache.find(family);
    if (it != cache.end()) {
        return it->second;
    }
    static const char *generics[] = {"sans-serif", "sans", "serif", "monospace",
                                     "mono", "cursive", "fantasy", "system-ui",
                                     "emoji", "math", nullptr};
    bool known = false;
    for (int i = 0; generics[i] != nullptr && !known; i++) {
        known = strcasecmp(family.c_str(), generics[i]) == 0;
    }
    if (!known) {
        known = FamilyInstalled(family.c_str());
    }
    if (!known) {
        std::set<std::string> unknown = SubstitutedFamilies("vexa-no-such-family");
        std::set<std::string> mine = SubstitutedFamilies(family.c_str());
        for (const std::string &f : mine) {
            if (strcasecmp(f.c_str(), family.c_str()) != 0 && !unknown.count(f)) {
                known = true;
                break;
            }
        }
    }
    cache[family] = known;
    return known;
}

PangoFontMap *FontMap()
{
    return pango_cairo_font_map_get_default();
}

// Metrics must not depend on the transformation in force when drawing,
// so the handle's context does no hinting.
PangoContext *NewPangoContext()
{
    PangoContext *context = pango_font_map_create_context(FontMap());
    cairo_font_options_t *opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, opts);
    cairo_font_options_destroy(opts);
    return context;
}

void FreeHandle(TextHandle *h)
{
    if (h == nullptr) {
        return;
    }
    for (TextBlock &b : h->blocks) {
        g_object_unref(b.layout);
    }
    g_object_unref(h->context);
    delete h;
}

bool SameSource(const TextHandle *h, const VexaTextStyle *textStylePtr,
                const char *utf8)
{
    return h != nullptr && textStylePtr->fontFamily != nullptr
        && h->family == textStylePtr->fontFamily && h->size == textStylePtr->fontSize
        && h->weight == textStylePtr->fontWeight && h->slant == textStylePtr->fontSlant
        && h->utf8 == utf8;
}

// Lays out the blocks and measures them once.
void LayOut(TextHandle *h, PangoFontDescription *desc, const std::string &text)
{
    size_t start = 0;
    double top = 0.0;
    bool first = true;
    PathRect ink = {0.0, 0.0, 0.0, 0.0};
    bool anyInk = false;
    for (;;) {
        size_t end = start;
        int lines = 0;
        while (end < text.size() && lines < kBlockLines) {
            size_t nl = text.find('\n', end);
            if (nl == std::string::npos) {
                end = text.size();
                break;
            }
            end = nl + 1;
            lines++;
        }
        // A block's last newline is left out (the next block starts the
        // next line), but the text's own last one stays, so that Pango
        // measures a trailing empty line as it would in one layout.
        bool last = end >= text.size();
        size_t len = (!last && text[end - 1] == '\n') ? end - 1 - start
                                                     : end - start;
        PangoLayout *layout = pango_layout_new(h->context);
        layoutsMade++;
        pango_layout_set_font_description(layout, desc);
        pango_layout_set_text(layout, text.data() + start, (int) len);
        PangoRectangle inkRect, logical;
        pango_layout_get_extents(layout, &inkRect, &logical);
        double height = logical.height / (double) PANGO_SCALE;
        if (first) {
            h->baseline = pango_layout_get_baseline(layout) / (double) PANGO_SCALE;
            first = false;
        }
        if (inkRect.width > 0 && inkRect.height > 0) {
            PathRect r = {inkRect.x / (double) PANGO_SCALE,
                          top + inkRect.y / (double) PANGO_SCALE,
                          (inkRect.x + inkRect.width) / (double) PANGO_SCALE,
                          top + (inkRect.y + inkRect.height) / (double) PANGO_SCALE};
            if (!anyInk) {
                ink = r;
                anyInk = true;
            } else {
                ink.x1 = std::fmin(ink.x1, r.x1);
                ink.y1 = std::fmin(ink.y1, r.y1);
                ink.x2 = std::fmax(ink.x2, r.x2);
                ink.y2 = std::fmax(ink.y2, r.y2);
            }
        }
        h->blocks.push_back({layout, top, height});
        top += height;
        if (last) {
            break;
        }
        start = end;
    }
    h->inkFromTop = ink;
    h->ink = {ink.x1, ink.y1 - h->baseline, ink.x2, ink.y2 - h->baseline};
}

// Tcl's strings are modified UTF-8 (NUL as two bytes, surrogates as
// separate characters); Pango wants the standard form.
std::string ToStandardUtf8(const char *utf8)
{
    Tcl_DString ds;
    Tcl_Encoding enc = Tcl_GetEncoding(nullptr, "utf-8");
    Tcl_UtfToExternalDString(enc, utf8, -1, &ds);
    std::string out(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    if (enc != nullptr) {
        Tcl_FreeEncoding(enc);
    }
    if (!g_utf8_validate(out.data(), (gssize) out.size(), nullptr)) {
        gchar *valid = g_utf8_make_valid(out.data(), (gssize) out.size());
        out = valid;
        g_free(valid);
    }
    return out;
}

} // namespace

extern "C" {

int VexaTextConfig(Tcl_Interp *interp, VexaTextStyle *textStylePtr,
                   const char *utf8, void **customPtr)
{
    if (utf8 == nullptr) {
        return TCL_OK;
    }
    if (*utf8 != '\0' && SameSource((TextHandle *) *customPtr, textStylePtr, utf8)) {
        return TCL_OK;
    }
    FreeHandle((TextHandle *) *customPtr);
    *customPtr = nullptr;
    if (*utf8 == '\0') {
        return TCL_OK;
    }
    const char *family = textStylePtr->fontFamily;
    double size = textStylePtr->fontSize;
    // FreeType gives up on glyphs far below 1e5 points and Pango then only
    // prints warnings; past this size the font is refused instead.
    bool badFamily = family == nullptr || *family == '\0'
            || !FamilyKnown(family);
    if (badFamily || !(size > 0.0) || !std::isfinite(size) || size > 1e4) {
        // The message is fixed; errorCode and the error info tell a
        // missing family from a bad size.
        Tcl_SetObjResult(interp,
                         Tcl_NewStringObj("font style couldn't be created", -1));
        if (badFamily) {
            const char *name = family != nullptr ? family : "";
            Tcl_SetErrorCode(interp, "VEXA", "FONT", "FAMILY", name,
                             (char *) nullptr);
            Tcl_AddErrorInfo(interp, "\n    (no font family \"");
            Tcl_AddErrorInfo(interp, name);
            Tcl_AddErrorInfo(interp, "\" is installed)");
        } else {
            Tcl_Obj *sizeObj = Tcl_NewDoubleObj(size);
            Tcl_IncrRefCount(sizeObj);
            Tcl_SetObjErrorCode(interp, Tcl_ObjPrintf("VEXA FONT SIZE %s",
                                                      Tcl_GetString(sizeObj)));
            Tcl_AppendObjToErrorInfo(interp, Tcl_ObjPrintf(
                    "\n    (font size %s is not above 0 and at most 10000)",
                    Tcl_GetString(sizeObj)));
            Tcl_DecrRefCount(sizeObj);
        }
        return TCL_ERROR;
    }
    PangoFontDescription *desc = pango_font_description_new();
    pango_font_description_set_family(desc, family);
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    if (textStylePtr->fontWeight > 0) {
        pango_font_description_set_weight(desc, (PangoWeight) textStylePtr->fontWeight);
    }
    switch (textStylePtr->fontSlant) {
    case VX_FONT_SLANT_ITALIC:
        pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
        break;
    case VX_FONT_SLANT_OBLIQUE:
        pango_font_description_set_style(desc, PANGO_STYLE_OBLIQUE);
        break;
    default:
        break;
    }
    TextHandle *h = new TextHandle;
    h->context = NewPangoContext();
    h->family = family;
    h->size = size;
    h->weight = textStylePtr->fontWeight;
    h->slant = textStylePtr->fontSlant;
    h->utf8 = utf8;
    LayOut(h, desc, ToStandardUtf8(utf8));
    pango_font_description_free(desc);
    *customPtr = h;
    return TCL_OK;
}

void VexaCairoContext::TextDraw(PathStyle *style, VexaTextStyle *,
                                double x, double y, const char *, void *custom)
{
    VexaCairoContext *c = this;
    TextHandle *h = (TextHandle *) custom;
    if (h == nullptr) {
        return;
    }
    PathGradientMaster *gradient = nullptr;
    if (style != nullptr && style->fill != nullptr && style->fill->gradient != nullptr) {
        gradient = style->fill->gradient->master;
    }
    if (!c->hasFill && !c->hasStroke && gradient == nullptr) {
        return;
    }
    cairo_t *cr = c->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, x, y - h->baseline);
    // Only the blocks that reach into the clip are drawn.
    double cx1, cy1, cx2, cy2;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    bool outline = !(c->hasFill && !c->hasStroke);
    for (const TextBlock &b : h->blocks) {
        if (b.top > cy2 || b.top + b.height < cy1) {
            continue;
        }
        cairo_save(cr);
        cairo_translate(cr, 0.0, b.top);
        pango_cairo_update_layout(cr, b.layout);
        if (outline) {
            cairo_restore(cr);
            cairo_save(cr);
            cairo_translate(cr, 0.0, b.top);
            pango_cairo_layout_path(cr, b.layout);
        } else {
            cairo_set_source_rgba(cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
            pango_cairo_show_layout(cr, b.layout);
        }
        cairo_restore(cr);
    }
    if (outline) {
        // The glyph outlines of every drawn block make one path.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        if (c->hasFill) {
            cairo_set_source_rgba(cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
            cairo_fill_preserve(cr);
        } else if (gradient != nullptr) {
            // A gradient fill shows through the glyph outlines, over the
            // text's ink box.
            PathRect box = h->inkFromTop;
            cairo_save(cr);
            cairo_clip_preserve(cr);
            PathGradientPaint(this, &box, gradient, style->fillRule);
            cairo_restore(cr);
        }
        PathGradientMaster *strokeGradient = nullptr;
        if (style != nullptr && style->strokeGradient != nullptr) {
            strokeGradient = style->strokeGradient->master;
        }
        if (c->hasStroke && strokeGradient != nullptr) {
            // Over the ink box grown by half the stroke, as for shapes.
            double half = style->strokeWidth > 0.0 ? style->strokeWidth / 2.0 : 0.0;
            PathRect box = {h->inkFromTop.x1 - half, h->inkFromTop.y1 - half,
                            h->inkFromTop.x2 + half, h->inkFromTop.y2 + half};
            PathGradientStroke(this, style, &box, strokeGradient);
        } else if (c->hasStroke) {
            cairo_set_source_rgba(cr, c->stroke[0], c->stroke[1], c->stroke[2],
                                  c->stroke[3]);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

// The ink box of a laid-out text; paint reaches it as its text measurer,
// installed while the library loads.
static PathRect MeasureInk(VexaTextStyle *, const char *, void *custom)
{
    PathRect r = {0.0, 0.0, 0.0, 0.0};
    TextHandle *h = (TextHandle *) custom;
    return h != nullptr ? h->ink : r;
}

static const struct InstallMeasurer {
    InstallMeasurer() { VexaSetTextMeasurer(MeasureInk); }
} installMeasurer;

long VexaTextLayoutsMade(void)
{
    return layoutsMade;
}

void VexaTextFree(VexaTextStyle *, void *custom)
{
    FreeHandle((TextHandle *) custom);
}

} // extern "C"
