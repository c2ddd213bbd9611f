// The drawing context on Cairo: Xlib surfaces for the drawables a canvas
// redisplay hands over, image surfaces for offscreen drawing. Paths keep
// the snapping rules under ::vx::depixelize; gradients follow the stop
// evaluation of VexaShadeEvaluate.
#include <cairo.h>
#include <cairo-xlib.h>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vxSwitches.h"
#include "vxAlloc.h"
#include "vxCairoInt.h"
#include "vxGradient.h"


namespace {

const double kTwoPiFloat = 6.2831855;     // 2 pi as the float the arcs use

// Tk/X11 cap and join values to Cairo's.
LookupTable lineCapStyleLookupTable[] = {
    {CapNotLast, CAIRO_LINE_CAP_BUTT},
    {CapButt, CAIRO_LINE_CAP_BUTT},
    {CapRound, CAIRO_LINE_CAP_ROUND},
    {CapProjecting, CAIRO_LINE_CAP_SQUARE}};
LookupTable lineJoinStyleLookupTable[] = {
    {JoinMiter, CAIRO_LINE_JOIN_MITER},
    {JoinRound, CAIRO_LINE_JOIN_ROUND},
    {JoinBevel, CAIRO_LINE_JOIN_BEVEL}};

// One Cairo surface per drawable, shared by every item of a redisplay:
// creating it per item costs a server round trip and allocations.
struct DrawableCacheEntry {
    Display *display;
    Drawable drawable;
    cairo_surface_t *surface;
    unsigned long lastUse;
};
const int kDrawableCacheSize = 4;
DrawableCacheEntry gDrawableCache[kDrawableCacheSize];
unsigned long gDrawableClock = 0;

void DropCacheEntry(DrawableCacheEntry *e)
{
    if (e->surface != nullptr) {
        cairo_surface_finish(e->surface);
        cairo_surface_destroy(e->surface);
    }
    e->display = nullptr;
    e->drawable = 0;
    e->surface = nullptr;
    e->lastUse = 0;
}

cairo_surface_t *SurfaceForDrawable(Tk_Window tkwin, Drawable drawable)
{
    Display *display = Tk_Display(tkwin);
    DrawableCacheEntry *victim = &gDrawableCache[0];
    for (int i = 0; i < kDrawableCacheSize; i++) {
        DrawableCacheEntry *e = &gDrawableCache[i];
        if (e->surface != nullptr && e->display == display && e->drawable == drawable) {
            e->lastUse = ++gDrawableClock;
            // A window keeps its id while its size changes.
            if (drawable == Tk_WindowId(tkwin)
                && (cairo_xlib_surface_get_width(e->surface) != Tk_Width(tkwin)
                    || cairo_xlib_surface_get_height(e->surface) != Tk_Height(tkwin))) {
                cairo_xlib_surface_set_size(e->surface, Tk_Width(tkwin),
                                            Tk_Height(tkwin));
            }
            return e->surface;
        }
        if (e->lastUse < victim->lastUse) {
            victim = e;
        }
    }
    int width, height;
    if (drawable == Tk_WindowId(tkwin)) {
        width = Tk_Width(tkwin);
        height = Tk_Height(tkwin);
    } else {
        Window root;
        int x, y;
        unsigned int w, h, border, depth;
        if (!XGetGeometry(display, drawable, &root, &x, &y, &w, &h, &border, &depth)) {
            return nullptr;
        }
        width = (int) w;
        height = (int) h;
    }
    DropCacheEntry(victim);
    cairo_surface_t *surface =
        cairo_xlib_surface_create(display, drawable, Tk_Visual(tkwin),
                                  width > 0 ? width : 1, height > 0 ? height : 1);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    victim->display = display;
    victim->drawable = drawable;
    victim->surface = surface;
    victim->lastUse = ++gDrawableClock;
    return surface;
}

inline VexaCairoContext *Ctx(PathContext ctx)
{
    return (VexaCairoContext *) ctx;
}

inline double Snap(VexaCairoContext *c, double v)
{
    if (c->snapMode == 0 || !gDepixelize) {
        return v;
    }
    double f = std::floor(v + 0.001);
    return (c->snapMode == 1) ? f + 0.5 : f;
}

void ColorToRGBA(XColor *color, double opacity, double out[4])
{
    out[0] = (color->red >> 8) / 255.0;
    out[1] = (color->green >> 8) / 255.0;
    out[2] = (color->blue >> 8) / 255.0;
    out[3] = opacity;
}

bool DashIsUsable(const VexaDash *dash)
{
    // Cairo enters an error state for negative or all-zero dash lengths.
    if (dash == nullptr || dash->count <= 0) {
        return false;
    }
    bool anyPositive = false;
    for (int i = 0; i < dash->count; i++) {
        if (dash->values[i] < 0.0f || !std::isfinite(dash->values[i])) {
            return false;
        }
        if (dash->values[i] > 0.0f) {
            anyPositive = true;
        }
    }
    return anyPositive;
}

// Window contexts follow ::vx::antialias; offscreen ones always smooth.
VexaCairoContext *NewContext(cairo_surface_t *surface, bool window)
{
    VexaCairoContext *c = (VexaCairoContext *) vxAlloc(sizeof(VexaCairoContext));
    std::memset(c, 0, sizeof(VexaCairoContext));
    c->surface = surface;
    c->cr = cairo_create(surface);
    c->fillOpacity = 1.0;
    c->window = window;
    if (window && !gAntiAlias) {
        cairo_set_antialias(c->cr, CAIRO_ANTIALIAS_NONE);
    }
    return c;
}

// Adds the stops so that Cairo's interpolation stays within half a level
// of the straight-alpha evaluation: where both colour and opacity change
// between two stops, the premultiplied values are no longer linear, so
// intermediate samples are added.
void AddStops(cairo_pattern_t *pattern, const GradientStopArray *stops)
{
    const int kSamples = 16;
    for (int i = 0; i < stops->count; i++) {
        GradientStop *s = stops->stops[i];
        double rgba[4];
        ColorToRGBA(s->color, s->opacity, rgba);
        cairo_pattern_add_color_stop_rgba(pattern, s->offset, rgba[0], rgba[1],
                                          rgba[2], rgba[3]);
        if (i + 1 < stops->count) {
            GradientStop *n = stops->stops[i + 1];
            double d = n->offset - s->offset;
            bool colorDiffers = s->color->red != n->color->red
                || s->color->green != n->color->green
                || s->color->blue != n->color->blue;
            if (d >= 1e-6 && colorDiffers && s->opacity != n->opacity) {
                for (int k = 1; k < kSamples; k++) {
                    double t = s->offset + d * k / kSamples;
                    float out[4];
                    VexaShadeEvaluate(stops, t, out);
                    cairo_pattern_add_color_stop_rgba(pattern, t, out[0], out[1],
                                                      out[2], out[3]);
                }
            }
        }
    }
}

void PaintGradient(VexaCairoContext *c, cairo_pattern_t *pattern, PathRect *bbox,
                   GradientFill *fill, TMatrix *m)
{
    AddStops(pattern, fill->stops);
    static const cairo_extend_t extends[] = {CAIRO_EXTEND_PAD, CAIRO_EXTEND_REPEAT,
                                             CAIRO_EXTEND_REFLECT};
    int method = (fill->method >= 0 && fill->method <= 2) ? fill->method : 0;
    cairo_pattern_set_extend(pattern, extends[method]);

    // Gradient space -> user space: the gradient's matrix first, then
    // the box mapping of "bbox" units.
    cairo_matrix_t toUser;
    cairo_matrix_init_identity(&toUser);
    if (m != nullptr) {
        cairo_matrix_init(&toUser, m->a, m->b, m->c, m->d, m->tx, m->ty);
    }
    if (fill->units == GRADIENT_UNITS_BBOX) {
        double w = bbox->x2 - bbox->x1, h = bbox->y2 - bbox->y1;
        if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
            return;
        }
        cairo_matrix_t box;
        cairo_matrix_init(&box, w, 0.0, 0.0, h, bbox->x1, bbox->y1);
        cairo_matrix_multiply(&toUser, &toUser, &box);
    }
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    cairo_pattern_set_matrix(pattern, &toUser);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    cairo_save(c->cr);
    cairo_set_source(c->cr, pattern);
    cairo_paint_with_alpha(c->cr, c->fillOpacity);
    cairo_restore(c->cr);
}

} // namespace

void VexaCairoSetFillRule(cairo_t *cr, int fillRule)
{
    cairo_set_fill_rule(cr, fillRule == EvenOddRule ? CAIRO_FILL_RULE_EVEN_ODD
                                                    : CAIRO_FILL_RULE_WINDING);
}

void VexaCairoRecover(VexaCairoContext *c)
{
    if (cairo_status(c->cr) == CAIRO_STATUS_SUCCESS) {
        return;
    }
    cairo_destroy(c->cr);
    c->cr = cairo_create(c->surface);
    c->saveDepth = 0;
    if (c->window && !gAntiAlias) {
        cairo_set_antialias(c->cr, CAIRO_ANTIALIAS_NONE);
    }
}

extern "C" {

PathContext VexaInit(Tk_Window tkwin, Drawable drawable)
{
    cairo_surface_t *surface = SurfaceForDrawable(tkwin, drawable);
    if (surface == nullptr) {
        // Draw into a scratch surface rather than hand out no context.
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        VexaCairoContext *c = NewContext(surface, true);
        c->pixels = nullptr;
        c->width = -1;      // marks an owned scratch surface
        return (PathContext) c;
    }
    VexaCairoContext *c = NewContext(surface, true);
    return (PathContext) c;
}

static size_t SurfaceRowBytes(int width)
{
    return (size_t) ((4 * width + 15) & ~15);
}

int VexaSurfaceSizeOk(int width, int height)
{
    return width > 0 && height > 0 && width <= VEXA_SURFACE_MAX_SIDE
        && height <= VEXA_SURFACE_MAX_SIDE
        && SurfaceRowBytes(width) * (size_t) height <= (size_t) 0x7fffffff;
}

PathContext VexaInitSurface(int width, int height)
{
    if (!VexaSurfaceSizeOk(width, height)) {
        return nullptr;
    }
    int bytesPerRow = (int) SurfaceRowBytes(width);
    size_t size = (size_t) bytesPerRow * (size_t) height;
    unsigned char *pixels = (unsigned char *) attemptckalloc((unsigned) size);
    if (pixels == nullptr) {
        return nullptr;
    }
    std::memset(pixels, 0, size);
    cairo_surface_t *surface = cairo_image_surface_create_for_data(
        pixels, CAIRO_FORMAT_ARGB32, width, height, bytesPerRow);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        ckfree((char *) pixels);
        return nullptr;
    }
    VexaCairoContext *c = NewContext(surface, false);
    if (cairo_status(c->cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(c->cr);
        cairo_surface_destroy(surface);
        ckfree((char *) pixels);
        vxFree(c);
        return nullptr;
    }
    c->pixels = pixels;
    c->width = width;
    c->height = height;
    c->bytesPerRow = bytesPerRow;
    return (PathContext) c;
}

void VexaFree(PathContext ctx)
{
    VexaCairoContext *c = Ctx(ctx);
    if (c == nullptr) {
        return;
    }
    cairo_destroy(c->cr);
    if (c->pixels != nullptr) {
        cairo_surface_finish(c->surface);
        cairo_surface_destroy(c->surface);
        ckfree((char *) c->pixels);
    } else if (c->width == -1) {
        cairo_surface_destroy(c->surface);
    } else {
        // Window surfaces stay cached; flushing makes the drawing show.
        cairo_surface_flush(c->surface);
    }
    vxFree(c);
}

int VexaCachedDrawableSurfaces(void)
{
    int count = 0;
    for (const DrawableCacheEntry &e : gDrawableCache) {
        count += (e.surface != nullptr);
    }
    return count;
}

void VexaDrawableRelease(Drawable drawable)
{
    for (int i = 0; i < kDrawableCacheSize; i++) {
        if (gDrawableCache[i].surface != nullptr
            && gDrawableCache[i].drawable == drawable) {
            DropCacheEntry(&gDrawableCache[i]);
        }
    }
}

void VexaPushTMatrix(PathContext ctx, TMatrix *m)
{
    if (m == nullptr) {
        return;
    }
    VexaCairoContext *c = Ctx(ctx);
    double det = m->a * m->d - m->b * m->c;
    // A singular matrix would leave Cairo unusable; it maps to nothing.
    if (!std::isfinite(det) || det == 0.0 || !std::isfinite(m->tx)
        || !std::isfinite(m->ty)) {
        return;
    }
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m->a, m->b, m->c, m->d, m->tx, m->ty);
    cairo_transform(c->cr, &cm);
}

void VexaSaveState(PathContext ctx)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_save(c->cr);
    c->saveDepth++;
}

void VexaRestoreState(PathContext ctx)
{
    VexaCairoContext *c = Ctx(ctx);
    if (c->saveDepth > 0) {
        cairo_restore(c->cr);
        c->saveDepth--;
    }
    VexaCairoRecover(c);
}

void VexaBeginPath(PathContext ctx, PathStyle *style)
{
    VexaCairoContext *c = Ctx(ctx);
    VexaCairoRecover(c);
    cairo_t *cr = c->cr;
    cairo_new_path(cr);
    cairo_set_line_width(cr, style->strokeWidth > 0.0 ? style->strokeWidth : 0.0);
    cairo_set_line_cap(cr, (cairo_line_cap_t) TableLookup(lineCapStyleLookupTable, 4,
                                                         style->capStyle));
    cairo_set_line_join(cr, (cairo_line_join_t) TableLookup(lineJoinStyleLookupTable,
                                                           3, style->joinStyle));
    cairo_set_miter_limit(cr, style->miterLimit);
    if (DashIsUsable(style->dash)) {
        double buf[16];
        double *dashes = style->dash->count <= 16
            ? buf : (double *) vxAlloc(sizeof(double) * style->dash->count);
        for (int i = 0; i < style->dash->count; i++) {
            dashes[i] = style->dash->values[i];
        }
        cairo_set_dash(cr, dashes, style->dash->count, 0.0);
        if (dashes != buf) {
            vxFree(dashes);
        }
    } else {
        cairo_set_dash(cr, nullptr, 0, 0.0);
    }
    c->hasFill = style->fill != nullptr && style->fill->color != nullptr;
    if (c->hasFill) {
        ColorToRGBA(style->fill->color, style->fillOpacity, c->fill);
    }
    c->fillOpacity = style->fillOpacity;
    c->hasStroke = style->strokeColor != nullptr;
    if (c->hasStroke) {
        ColorToRGBA(style->strokeColor, style->strokeOpacity, c->stroke);
    }
    c->snapMode = 0;
    if (c->hasStroke) {
        double w = style->strokeWidth;
        int n = (w >= 0.0 && w < 1e6) ? (int) (w + 0.5) : -1;
        if (n >= 0 && std::fabs(w - n) <= 0.01) {
            c->snapMode = (n % 2 == 1) ? 1 : 2;
        }
    }
}

void VexaMoveTo(PathContext ctx, double x, double y)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_move_to(c->cr, Snap(c, x), Snap(c, y));
}

void VexaLineTo(PathContext ctx, double x, double y)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_line_to(c->cr, Snap(c, x), Snap(c, y));
}

void VexaLinesTo(PathContext ctx, double *pts, int n)
{
    VexaCairoContext *c = Ctx(ctx);
    for (int i = 0; i < n; i++) {
        cairo_line_to(c->cr, Snap(c, pts[2 * i]), Snap(c, pts[2 * i + 1]));
    }
}

void VexaQuadBezier(PathContext ctx, double ctrlX, double ctrlY, double x, double y)
{
    VexaCairoContext *c = Ctx(ctx);
    double x0 = 0.0, y0 = 0.0;
    cairo_get_current_point(c->cr, &x0, &y0);
    x = Snap(c, x);
    y = Snap(c, y);
    // The cubic with the same curve: control points 2/3 of the way to ctrl.
    cairo_curve_to(c->cr, x0 + 2.0 / 3.0 * (ctrlX - x0), y0 + 2.0 / 3.0 * (ctrlY - y0),
                   x + 2.0 / 3.0 * (ctrlX - x), y + 2.0 / 3.0 * (ctrlY - y), x, y);
}

void VexaCurveTo(PathContext ctx, double x1, double y1, double x2, double y2,
                 double x, double y)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_curve_to(c->cr, x1, y1, x2, y2, Snap(c, x), Snap(c, y));
}

int VexaArcTo(PathContext ctx, double rx, double ry, double phiDegrees,
              char largeArcFlag, char sweepFlag, double x, double y)
{
    VexaCairoContext *c = Ctx(ctx);
    return VexaArcToUsingBezier(ctx, rx, ry, phiDegrees, largeArcFlag, sweepFlag,
                                Snap(c, x), Snap(c, y));
}

void VexaRect(PathContext ctx, double x, double y, double width, double height)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_rectangle(c->cr, Snap(c, x), Snap(c, y), width, height);
}

void VexaOval(PathContext ctx, double cx, double cy, double rx, double ry)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_t *cr = c->cr;
    double dx = rx, dy = ry;
    cairo_user_to_device_distance(cr, &dx, &dy);
    if (std::fabs(dx) > 1e7 || std::fabs(dy) > 1e7 || !std::isfinite(dx)
            || !std::isfinite(dy)) {
        // Cairo's arcs take time that grows with the radius: a huge (or
        // mistyped) radius would stall the process. Four curves cost the same
        // at any size, in the arc's own direction.
        const double k = 0.5522847498307936;
        cairo_move_to(cr, cx + rx, cy);
        cairo_curve_to(cr, cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry);
        cairo_curve_to(cr, cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy);
        cairo_curve_to(cr, cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry);
        cairo_curve_to(cr, cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy);
    } else if (rx == ry) {
        cairo_move_to(cr, cx + rx, cy);
        cairo_arc_negative(cr, cx, cy, rx, 0.0, -kTwoPiFloat);
    } else if (rx != 0.0 && ry != 0.0) {
        // A unit circle scaled about the centre; the path outlives the restore.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_move_to(cr, 1.0, 0.0);
        cairo_arc_negative(cr, 0.0, 0.0, 1.0, 0.0, -kTwoPiFloat);
        cairo_restore(cr);
    } else {
        // Flat ellipse: Cairo cannot scale by zero, so draw the degenerate
        // outline directly.
        cairo_move_to(cr, cx + rx, cy);
        cairo_line_to(cr, cx, cy - ry);
        cairo_line_to(cr, cx - rx, cy);
        cairo_line_to(cr, cx, cy + ry);
    }
    cairo_close_path(cr);
}

void VexaClosePath(PathContext ctx)
{
    cairo_close_path(Ctx(ctx)->cr);
}

void VexaEndPath(PathContext)
{
}

int VexaGetCurrentPosition(PathContext ctx, PathPoint *ptPtr)
{
    double x = 0.0, y = 0.0;
    cairo_get_current_point(Ctx(ctx)->cr, &x, &y);
    ptPtr->x = x;
    ptPtr->y = y;
    return 0;
}

int VexaBoundingBox(PathContext ctx, PathRect *rPtr)
{
    double x1, y1, x2, y2;
    cairo_path_extents(Ctx(ctx)->cr, &x1, &y1, &x2, &y2);
    rPtr->x1 = x1;
    rPtr->y1 = y1;
    rPtr->x2 = x2;
    rPtr->y2 = y2;
    return 0;
}

// Painting keeps the path (the _preserve calls), so generic code need not
// rebuild it between clip, fill and stroke.
void VexaFill(PathContext ctx, PathStyle *style)
{
    VexaCairoContext *c = Ctx(ctx);
    if (!c->hasFill) {
        return;
    }
    VexaCairoSetFillRule(c->cr, style->fillRule);
    cairo_set_source_rgba(c->cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
    cairo_fill_preserve(c->cr);
}

void VexaStroke(PathContext ctx, PathStyle *)
{
    VexaCairoContext *c = Ctx(ctx);
    if (!c->hasStroke) {
        return;
    }
    cairo_set_source_rgba(c->cr, c->stroke[0], c->stroke[1], c->stroke[2],
                          c->stroke[3]);
    cairo_stroke_preserve(c->cr);
}

void VexaFillAndStroke(PathContext ctx, PathStyle *style)
{
    VexaFill(ctx, style);
    VexaStroke(ctx, style);
}

void VexaClipToPath(PathContext ctx, int fillRule)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_save(c->cr);
    c->saveDepth++;
    VexaCairoSetFillRule(c->cr, fillRule);
    cairo_clip_preserve(c->cr);
}

void VexaReleaseClipToPath(PathContext ctx)
{
    VexaRestoreState(ctx);
}

int VexaDrawingDestroysPath(void)
{
    return 0;
}

// The context snaps stroked coordinates itself (::vx::depixelize), so
// callers need not align to pixel centres.
int VexaPixelAlign(void)
{
    return 0;
}

void VexaPaintLinearGradient(PathContext ctx, PathRect *bbox, GradientFill *fill,
                             int, TMatrix *m)
{
    if (fill->stops == nullptr || fill->stops->count == 0) {
        return;
    }
    PathRect deflt = {0.0, 0.0, 1.0, 0.0};
    PathRect *t = fill->transition ? (PathRect *) fill->transition : &deflt;
    cairo_pattern_t *pattern = cairo_pattern_create_linear(t->x1, t->y1, t->x2, t->y2);
    PaintGradient(Ctx(ctx), pattern, bbox, fill, m);
    cairo_pattern_destroy(pattern);
}

void VexaPaintRadialGradient(PathContext ctx, PathRect *bbox, GradientFill *fill,
                             int, TMatrix *m)
{
    if (fill->stops == nullptr || fill->stops->count == 0) {
        return;
    }
    RadialTransition deflt = {0.5, 0.5, 0.5, 0.5, 0.5};
    RadialTransition *t =
        fill->transition ? (RadialTransition *) fill->transition : &deflt;
    cairo_pattern_t *pattern = cairo_pattern_create_radial(
        t->focalX, t->focalY, 0.0, t->centerX, t->centerY, std::fabs(t->radius));
    PaintGradient(Ctx(ctx), pattern, bbox, fill, m);
    cairo_pattern_destroy(pattern);
}

int VexaImage(PathContext ctx, Tk_Image, Tk_PhotoHandle photo, double x, double y,
              double width, double height, double opacity)
{
    if (!(opacity > 0.0)) {
        return 0;   // nothing shows (NaN included)
    }
    if (opacity > 1.0) {
        opacity = 1.0;
    }
    VexaCairoContext *c = Ctx(ctx);
    Tk_PhotoImageBlock block;
    if (photo == nullptr || !Tk_PhotoGetImage(photo, &block)) {
        return 0;
    }
    if (block.width <= 0 || block.height <= 0 || block.pixelSize < 4) {
        return 0;
    }
    int ri, gi, bi, ai = block.offset[3];
    if (ai == 3) {
        ri = block.offset[0];
        gi = block.offset[1];
        bi = block.offset[2];
    } else if (ai == 0) {
        ri = 1;
        gi = 2;
        bi = 3;
    } else {
        return 0;
    }
    if (width == 0.0) {
        width = block.width;
    }
    if (height == 0.0) {
        height = block.height;
    }
    cairo_surface_t *img =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, block.width, block.height);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return 0;
    }
    unsigned char *dst = cairo_image_surface_get_data(img);
    int stride = cairo_image_surface_get_stride(img);
    for (int row = 0; row < block.height; row++) {
        unsigned char *s = block.pixelPtr + (size_t) row * block.pitch;
        uint32_t *d = (uint32_t *) (dst + (size_t) row * stride);
        for (int col = 0; col < block.width; col++, s += block.pixelSize) {
            unsigned a = s[ai];
            unsigned r = s[ri] * a / 255, g = s[gi] * a / 255, b = s[bi] * a / 255;
            d[col] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(img);
    if (width > 0.0 && height > 0.0 && std::isfinite(width) && std::isfinite(height)) {
        cairo_t *cr = c->cr;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, width / block.width, height / block.height);
        cairo_set_source_surface(cr, img, 0.0, 0.0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        cairo_rectangle(cr, 0.0, 0.0, block.width, block.height);
        if (opacity < 1.0) {
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, opacity);
        } else {
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    cairo_surface_destroy(img);
    return 0;
}

void VexaSurfaceErase(PathContext ctx, double x, double y, double width,
                      double height)
{
    VexaCairoContext *c = Ctx(ctx);
    cairo_t *cr = c->cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

int VexaSurfaceToPhoto(Tcl_Interp *interp, PathContext ctx, Tk_PhotoHandle photo)
{
    VexaCairoContext *c = Ctx(ctx);
    if (c->pixels == nullptr) {
        return TCL_OK;
    }
    cairo_surface_flush(c->surface);
    size_t size = (size_t) c->bytesPerRow * c->height;
    unsigned char *buf = (unsigned char *) attemptckalloc((unsigned) size);
    if (buf == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("not enough memory", -1));
        return TCL_ERROR;
    }
    // Cairo keeps native-endian 32-bit ARGB words.
    static const uint32_t probe = 1;
    bool littleEndian = *(const unsigned char *) &probe == 1;
    if (gSurfaceCopyPremultiplyAlpha) {
        if (littleEndian) {
            PathCopyBitsPremultipliedAlphaBGRA(c->pixels, buf, c->width, c->height,
                                               c->bytesPerRow);
        } else {
            PathCopyBitsPremultipliedAlphaARGB(c->pixels, buf, c->width, c->height,
                                               c->bytesPerRow);
        }
    } else if (littleEndian) {
        PathCopyBitsBGRA(c->pixels, buf, c->width, c->height, c->bytesPerRow);
    } else {
        std::memcpy(buf, c->pixels, size);
        PathCopyBitsARGB(buf, buf, c->width, c->height, c->bytesPerRow);
    }
    Tk_PhotoImageBlock block;
    block.pixelPtr = buf;
    block.width = c->width;
    block.height = c->height;
    block.pitch = c->bytesPerRow;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;
    int result = Tk_PhotoPutBlock(interp, photo, &block, 0, 0, c->width, c->height,
                                  TK_PHOTO_COMPOSITE_SET);
    ckfree((char *) buf);
    return result;
}

unsigned char *VexaSurfacePixels(PathContext ctx, int *widthPtr, int *heightPtr,
                                 int *bytesPerRowPtr)
{
    VexaCairoContext *c = Ctx(ctx);
    if (c->pixels == nullptr) {
        return nullptr;
    }
    cairo_surface_flush(c->surface);
    *widthPtr = c->width;
    *heightPtr = c->height;
    *bytesPerRowPtr = c->bytesPerRow;
    return c->pixels;
}

} // extern "C"
