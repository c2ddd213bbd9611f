// Text of the drawing context on Pango and Cairo: one layout per text
// handle, drawn with its origin at the start of the baseline, measured as
// its ink box. Families fontconfig cannot match are refused.
#include <cairo.h>
#include <pango/pangocairo.h>
#include <fontconfig/fontconfig.h>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "vxCairoInt.h"
#include "vxGradient.h"

namespace {

struct TextHandle {
    PangoContext *context;
    PangoLayout *layout;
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
    g_object_unref(h->layout);
    g_object_unref(h->context);
    delete h;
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
    PangoContext *context = NewPangoContext();
    PangoLayout *layout = pango_layout_new(context);
    if (layout == nullptr) {
        g_object_unref(context);
        Tcl_SetObjResult(interp,
                         Tcl_NewStringObj("text layout couldn't be created", -1));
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
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    std::string text = ToStandardUtf8(utf8);
    pango_layout_set_text(layout, text.data(), (int) text.size());
    TextHandle *h = new TextHandle{context, layout};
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
    double baseline = pango_layout_get_baseline(h->layout) / (double) PANGO_SCALE;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, x, y - baseline);
    pango_cairo_update_layout(cr, h->layout);
    if (c->hasFill && !c->hasStroke) {
        cairo_set_source_rgba(cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
        pango_cairo_show_layout(cr, h->layout);
    } else {
        pango_cairo_layout_path(cr, h->layout);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        if (c->hasFill) {
            cairo_set_source_rgba(cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
            cairo_fill_preserve(cr);
        } else if (gradient != nullptr) {
            // A gradient fill shows through the glyph outlines, over the
            // text's ink box.
            PangoRectangle ink;
            pango_layout_get_extents(h->layout, &ink, nullptr);
            PathRect box = {ink.x / (double) PANGO_SCALE, ink.y / (double) PANGO_SCALE,
                            (ink.x + ink.width) / (double) PANGO_SCALE,
                            (ink.y + ink.height) / (double) PANGO_SCALE};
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
            PangoRectangle ink;
            pango_layout_get_extents(h->layout, &ink, nullptr);
            double half = style->strokeWidth > 0.0 ? style->strokeWidth / 2.0 : 0.0;
            PathRect box = {ink.x / (double) PANGO_SCALE - half,
                            ink.y / (double) PANGO_SCALE - half,
                            (ink.x + ink.width) / (double) PANGO_SCALE + half,
                            (ink.y + ink.height) / (double) PANGO_SCALE + half};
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

PathRect VexaTextMeasureBbox(VexaTextStyle *, const char *, void *custom)
{
    PathRect r = {0.0, 0.0, 0.0, 0.0};
    TextHandle *h = (TextHandle *) custom;
    if (h == nullptr) {
        return r;
    }
    PangoRectangle ink;
    pango_layout_get_extents(h->layout, &ink, nullptr);
    double baseline = pango_layout_get_baseline(h->layout) / (double) PANGO_SCALE;
    r.x1 = ink.x / (double) PANGO_SCALE;
    r.y1 = ink.y / (double) PANGO_SCALE - baseline;
    r.x2 = (ink.x + ink.width) / (double) PANGO_SCALE;
    r.y2 = (ink.y + ink.height) / (double) PANGO_SCALE - baseline;
    return r;
}

void VexaTextFree(VexaTextStyle *, void *custom)
{
    FreeHandle((TextHandle *) custom);
}

} // extern "C"
