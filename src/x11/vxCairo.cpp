// The drawing context on Cairo: Xlib surfaces for the drawables a canvas
// redisplay hands over, image surfaces for offscreen drawing. Paths keep
// the snapping rules under ::vx::depixelize; gradients follow the stop
// evaluation of VexaShadeEvaluate.
#include <cairo.h>
#include <cairo-xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vxSwitches.h"
#include "vxAlloc.h"
#include "vxCairoInt.h"
#include "vxGradient.h"
#include "vxDrawList.h"
#include "vxWorkers.h"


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

// The Xlib surface of a drawable, sized as the drawable.
cairo_surface_t *NewXlibSurface(Tk_Window tkwin, Drawable drawable, int width,
                                int height)
{
    cairo_surface_t *surface = cairo_xlib_surface_create(
        Tk_Display(tkwin), drawable, Tk_Visual(tkwin), width > 0 ? width : 1,
        height > 0 ? height : 1);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

// One surface per drawable for as long as its owner keeps it, shared by
// every context on that drawable.
//
// On true-colour visuals the surface is a mirror of the drawable in memory:
// contexts rasterize on the client (the Xlib backend would send trapezoids
// that the server rasterizes item by item), and the mirror reaches the
// drawable in one put whenever Xlib is about to draw there and when the
// surface goes. Xlib drawing makes the mirror stale; the next context reads
// the drawable back first, so the two kinds of drawing keep their order.
struct VexaDrawableSurface {
    Display *display;
    Drawable drawable;
    cairo_surface_t *surface;
    bool smooth;                // its contexts ignore ::vx::antialias
    bool mirror;                // surface is an image mirror of drawable
    bool mirrorStale;           // the drawable changed since it was read
    bool drawableStale;         // contexts drew since the last put
    XImage *image;              // the mirror's pixels as Xlib sees them
    XShmSegmentInfo *shm;       // memory shared with the server, or null
    // A mirror is made when the first context needs it: a repaint of
    // classic items alone never makes one.
    bool lazy;                  // a mirror may be made and is not yet
    Tk_Window tkwin;
    int width, height;
    bool pendingFill;           // the drawable holds only fillPixel
    unsigned long fillPixel;
    GC gc;                      // for the puts
    bool clipped;               // contexts draw only inside clip
    cairo_rectangle_int_t clip;
    // The mirror's pixels inside the clip as a surface of their own, which
    // contexts draw on: its edges confine them as a Cairo clip would, but
    // Cairo composites the same way as on an unclipped surface, so a shape
    // cut by the edge keeps every pixel value it has when drawn whole.
    cairo_surface_t *view;
    // While recording, contexts on the surface record into the list, which
    // is replayed in bands of rows by the paint workers whenever Xlib is to
    // draw, the list grows past its budget, or the surface goes.
    VexaDrawList *list;
    int box[4];                 // of the next item recorded
};

namespace {

// How many drawable surfaces of this thread live (for leak tests): each
// thread repaints on its own display connection.
thread_local int liveDrawableSurfaces = 0;

// Whether the mirror's memory layout (Cairo's RGB24: 32-bit words, red in
// bits 16-23) is the visual's, so that its words are the drawable's pixels.
bool MirrorFits(Visual *visual, int depth)
{
    return visual != nullptr && visual->c_class == TrueColor
        && (depth == 24 || depth == 32) && visual->red_mask == 0xff0000
        && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

int ShmRefused(ClientData clientData, XErrorEvent *)
{
    *(bool *) clientData = true;
    return 0;
}

// The mirror in memory shared with the server (MIT-SHM), so that puts and
// reads copy nothing through the connection; null where the server has no
// such memory for us (a remote display, the extension off or refused).
cairo_surface_t *NewSharedMirror(Tk_Window tkwin, int width, int height,
                                 XImage **imagePtr, XShmSegmentInfo **shmPtr)
{
    Display *display = Tk_Display(tkwin);
    // Small puts cost less through the connection than the two round trips
    // of attaching and detaching a segment.
    const size_t kSharedFrom = 256u << 10;
    if (!gSharedMemory || (size_t) width * (size_t) height * 4 < kSharedFrom
        || !XShmQueryExtension(display)) {
        return nullptr;
    }
    XShmSegmentInfo *shm = new XShmSegmentInfo();
    XImage *image = XShmCreateImage(display, Tk_Visual(tkwin), Tk_Depth(tkwin),
                                    ZPixmap, nullptr, shm, width, height);
    if (image == nullptr || image->bits_per_pixel != 32
        || image->bytes_per_line != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width)) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        delete shm;
        return nullptr;
    }
    shm->shmid = shmget(IPC_PRIVATE, (size_t) image->bytes_per_line * height,
                        IPC_CREAT | 0600);
    if (shm->shmid < 0) {
        XDestroyImage(image);
        delete shm;
        return nullptr;
    }
    shm->shmaddr = image->data = (char *) shmat(shm->shmid, nullptr, 0);
    shm->readOnly = False;
    bool refused = shm->shmaddr == (char *) -1;
    if (!refused) {
        Tk_ErrorHandler handler =
            Tk_CreateErrorHandler(display, -1, -1, -1, ShmRefused, &refused);
        XShmAttach(display, shm);
        XSync(display, False);
        Tk_DeleteErrorHandler(handler);
    }
    // The segment goes once both sides have let go of it.
    shmctl(shm->shmid, IPC_RMID, nullptr);
    cairo_surface_t *s = refused ? nullptr
        : cairo_image_surface_create_for_data((unsigned char *) image->data,
                                              CAIRO_FORMAT_RGB24, width, height,
                                              image->bytes_per_line);
    if (s == nullptr || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        if (s != nullptr) {
            cairo_surface_destroy(s);
            XShmDetach(display, shm);
            XSync(display, False);
        }
        if (shm->shmaddr != (char *) -1) {
            shmdt(shm->shmaddr);
        }
        image->data = nullptr;
        XDestroyImage(image);
        delete shm;
        return nullptr;
    }
    *imagePtr = image;
    *shmPtr = shm;
    return s;
}

// An RGB24 image surface of the drawable's size and the XImage that shows
// its memory to Xlib; null where the visual does not fit.
cairo_surface_t *NewMirror(Tk_Window tkwin, int width, int height, XImage **imagePtr,
                           XShmSegmentInfo **shmPtr)
{
    if (width <= 0 || height <= 0 || !MirrorFits(Tk_Visual(tkwin), Tk_Depth(tkwin))) {
        return nullptr;
    }
    cairo_surface_t *s = NewSharedMirror(tkwin, width, height, imagePtr, shmPtr);
    if (s != nullptr) {
        return s;
    }
    s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    XImage *image = XCreateImage(Tk_Display(tkwin), Tk_Visual(tkwin), Tk_Depth(tkwin),
                                 ZPixmap, 0, (char *) cairo_image_surface_get_data(s),
                                 width, height, 32, cairo_image_surface_get_stride(s));
    if (image == nullptr || image->bits_per_pixel != 32) {
        if (image != nullptr) {
            image->data = nullptr;
            XDestroyImage(image);
        }
        cairo_surface_destroy(s);
        return nullptr;
    }
    // The words are in this host's order; Xlib swaps for a server of the
    // other.
    const uint32_t one = 1;
    image->byte_order = (*(const unsigned char *) &one == 1) ? LSBFirst : MSBFirst;
    *imagePtr = image;
    return s;
}

// The part of the mirror that contexts may have drawn: the clip, or all.
cairo_rectangle_int_t MirrorArea(VexaDrawableSurface *d)
{
    cairo_rectangle_int_t all = {0, 0, d->image->width, d->image->height};
    if (!d->clipped) {
        return all;
    }
    int x1 = std::max(all.x, d->clip.x), y1 = std::max(all.y, d->clip.y);
    int x2 = std::min(all.width, d->clip.x + d->clip.width);
    int y2 = std::min(all.height, d->clip.y + d->clip.height);
    return {x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

// Where contexts draw: the clip's rows, from the left of the drawable to
// its right. Cairo rounds the points where it cuts a shape's edges at the
// left or right of what it draws on (not at the top or bottom), so drawing
// whole rows keeps every pixel what a repaint of the whole drawable gives.
cairo_rectangle_int_t DrawArea(VexaDrawableSurface *d)
{
    cairo_rectangle_int_t r = MirrorArea(d);
    r.x = 0;
    r.width = d->image->width;
    return r;
}

// What contexts drew reaches the drawable.
void PutMirror(VexaDrawableSurface *d)
{
    if (!d->drawableStale) {
        return;
    }
    if (d->view != nullptr) {
        cairo_surface_flush(d->view);
    }
    cairo_surface_flush(d->surface);
    cairo_rectangle_int_t r = MirrorArea(d);
    if (r.width > 0 && r.height > 0) {
        if (d->shm != nullptr) {
            XShmPutImage(d->display, d->drawable, d->gc, d->image, r.x, r.y, r.x,
                         r.y, (unsigned) r.width, (unsigned) r.height, False);
            // The server reads the memory when it gets to the request: it
            // must be done before anything draws there again.
            XSync(d->display, False);
        } else {
            XPutImage(d->display, d->drawable, d->gc, d->image, r.x, r.y, r.x, r.y,
                      (unsigned) r.width, (unsigned) r.height);
        }
    }
    d->drawableStale = false;
}

// The mirror is brought up to date before a context draws into it.
void ReadMirror(VexaDrawableSurface *d)
{
    if (d->mirrorStale) {
        cairo_surface_flush(d->surface);
        cairo_rectangle_int_t r = MirrorArea(d);
        if (d->shm != nullptr) {
            XShmGetImage(d->display, d->drawable, d->image, 0, 0, AllPlanes);
        } else if (r.width > 0 && r.height > 0) {
            XGetSubImage(d->display, d->drawable, r.x, r.y, (unsigned) r.width,
                         (unsigned) r.height, AllPlanes, ZPixmap, d->image, r.x, r.y);
        }
        cairo_surface_mark_dirty(d->surface);
        if (d->view != nullptr) {
            cairo_surface_mark_dirty(d->view);
        }
        d->mirrorStale = false;
    }
    d->drawableStale = true;
}

// Rows of a band: enough for work to spread over the workers, few enough
// that an item seldom crosses many.
const int kBandRows = VEXA_BAND_ROWS;
// Recorded drawing is replayed once it holds this much.
const size_t kListBudget = 8u << 20;

struct BandJob {
    VexaDrawableSurface *d;
    std::vector<std::vector<unsigned>> bucket;   // items meeting each band
    std::vector<VexaCairoContext *> contexts;
};

void ReplayBand(int band, void *data)
{
    BandJob *job = (BandJob *) data;
    VexaCairoContext *c = job->contexts[(size_t) band];
    if (c == nullptr) {
        return;
    }
    for (unsigned i : job->bucket[(size_t) band]) {
        int depth = c->saveDepth;
        c->SaveState();
        job->d->list->Replay(i, c);
        while (c->saveDepth > depth) {
            c->RestoreState();
        }
    }
}

// The recorded items reach the mirror, band by band in parallel; each band
// replays its items in their order, so the pixels are those of one thread
// drawing band after band.
void FlushList(VexaDrawableSurface *d)
{
    VexaDrawList *list = d->list;
    if (list == nullptr || list->Empty()) {
        return;
    }
    ReadMirror(d);
    // Bands cover the rows of the whole drawable, cut where its owner
    // expects them (VEXA_BAND_ROWS), whatever part is to be shown.
    cairo_rectangle_int_t clip = MirrorArea(d);
    cairo_rectangle_int_t rows = {0, 0, d->image->width, d->image->height};
    int bands = rows.height <= 0 ? 0 : (rows.height + kBandRows - 1) / kBandRows;
    BandJob job;
    job.d = d;
    job.bucket.resize((size_t) bands);
    const std::vector<VexaDrawList::Item> &items = list->Items();
    for (size_t i = 0; i < items.size(); i++) {
        const VexaDrawList::Item &it = items[i];
        // Only what shows matters: the rest of the drawable is not put.
        if (it.x2 <= clip.x || it.x1 >= clip.x + clip.width || it.y2 <= clip.y
            || it.y1 >= clip.y + clip.height) {
            continue;
        }
        int b1 = std::max(0, (it.y1 - rows.y) / kBandRows);
        int b2 = std::min(bands - 1, (it.y2 - 1 - rows.y) / kBandRows);
        if (it.y2 <= rows.y) {
            continue;
        }
        for (int b = b1; b <= b2; b++) {
            job.bucket[(size_t) b].push_back((unsigned) i);
        }
    }
    // Contexts are made here, on the calling thread: the package's records
    // come from Tcl's allocator.
    cairo_surface_t *mirror = d->surface;
    cairo_surface_flush(mirror);
    if (d->view != nullptr) {
        cairo_surface_flush(d->view);
    }
    unsigned char *data = cairo_image_surface_get_data(mirror);
    int stride = cairo_image_surface_get_stride(mirror);
    job.contexts.assign((size_t) bands, nullptr);
    for (int b = 0; b < bands; b++) {
        if (job.bucket[(size_t) b].empty()) {
            continue;
        }
        int y = rows.y + b * kBandRows;
        int h = std::min(kBandRows, rows.y + rows.height - y);
        cairo_surface_t *band = cairo_image_surface_create_for_data(
            data + (size_t) y * stride, CAIRO_FORMAT_RGB24, rows.width, h, stride);
        if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(band);
            continue;
        }
        cairo_surface_set_device_offset(band, 0, -y);
        VexaCairoContext *c = new VexaCairoContext(band, !d->smooth);
        cairo_surface_destroy(band);
        int top = std::max(y, clip.y), bottom = std::min(y + h, clip.y + clip.height);
        c->SetBaseClip({clip.x, top, clip.width, std::max(0, bottom - top)}, false);
        job.contexts[(size_t) b] = c;
    }
    VexaRunParallel(bands, ReplayBand, &job);
    for (VexaCairoContext *c : job.contexts) {
        delete c;
    }
    cairo_surface_mark_dirty(mirror);
    if (d->view != nullptr) {
        cairo_surface_mark_dirty(d->view);
    }
    list->Clear();
}


inline double Snap(VexaCairoContext *c, double v)
{
    return VexaSnap(c->snapMode, v);
}

// Cairo keeps device coordinates in 24.8 fixed point: points beyond about
// +-8e6 wrap around and the shape vanishes or turns into garbage. Points
// that far out are moved onto a frame of +-kFarDevice in device space
// first (exact for axis-aligned edges, close for others), so that a huge
// shape still paints where it is visible. Small user coordinates skip the
// transform.
const double kFarUser = kVexaFarUser;
const double kFarDevice = 4e6;

inline void KeepNear(cairo_t *cr, double *x, double *y)
{
    if (std::fabs(*x) < kFarUser && std::fabs(*y) < kFarUser) {
        return;
    }
    double dx = *x, dy = *y;
    cairo_user_to_device(cr, &dx, &dy);
    if (std::fabs(dx) <= kFarDevice && std::fabs(dy) <= kFarDevice) {
        return;
    }
    dx = !(dx >= -kFarDevice) ? -kFarDevice : dx > kFarDevice ? kFarDevice : dx;
    dy = !(dy >= -kFarDevice) ? -kFarDevice : dy > kFarDevice ? kFarDevice : dy;
    cairo_device_to_user(cr, &dx, &dy);
    *x = dx;
    *y = dy;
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

// Readies a pattern of the gradient's stops, spread method and mapping
// onto user space; false when nothing would show.
bool SetUpGradient(cairo_pattern_t *pattern, PathRect *bbox, GradientFill *fill,
                   TMatrix *m)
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
            return false;
        }
        cairo_matrix_t box;
        cairo_matrix_init(&box, w, 0.0, 0.0, h, bbox->x1, bbox->y1);
        cairo_matrix_multiply(&toUser, &toUser, &box);
    }
    if (cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cairo_pattern_set_matrix(pattern, &toUser);
    return cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS;
}

// The gradient's pattern in its own space, or null without stops.
cairo_pattern_t *NewGradientPattern(GradientFill *fill, bool radial)
{
    if (fill->stops == nullptr || fill->stops->count == 0) {
        return nullptr;
    }
    if (radial) {
        RadialTransition deflt = {0.5, 0.5, 0.5, 0.5, 0.5};
        RadialTransition *t =
            fill->transition ? (RadialTransition *) fill->transition : &deflt;
        return cairo_pattern_create_radial(t->focalX, t->focalY, 0.0, t->centerX,
                                           t->centerY, std::fabs(t->radius));
    }
    PathRect deflt = {0.0, 0.0, 1.0, 0.0};
    PathRect *t = fill->transition ? (PathRect *) fill->transition : &deflt;
    return cairo_pattern_create_linear(t->x1, t->y1, t->x2, t->y2);
}

// Paints through the clip in force, at the fill opacity.
void PaintGradient(VexaCairoContext *c, PathRect *bbox, GradientFill *fill,
                   TMatrix *m, bool radial)
{
    cairo_pattern_t *pattern = NewGradientPattern(fill, radial);
    if (pattern == nullptr) {
        return;
    }
    if (SetUpGradient(pattern, bbox, fill, m)) {
        cairo_save(c->cr);
        cairo_set_source(c->cr, pattern);
        cairo_paint_with_alpha(c->cr, c->fillOpacity);
        cairo_restore(c->cr);
    }
    cairo_pattern_destroy(pattern);
}

// Cairo's image backend strokes every segment of a path even where a clip
// hides it, so a long polyline costs its whole length for every small
// repaint it crosses. A long undashed path is stroked without the open
// segments that lie wholly outside the clip (grown by what a join, cap or
// anti-aliasing can reach): the pixels inside are the same, a break between
// visible runs falling where nothing shows. Closed subpaths are kept or
// left out whole, so their joins stay.
const int kCullSegments = 256;

struct CullBox {
    double x1, y1, x2, y2;
    bool Meets(double ax, double ay, double bx, double by) const
    {
        return std::max(ax, bx) >= x1 && std::min(ax, bx) <= x2
            && std::max(ay, by) >= y1 && std::min(ay, by) <= y2;
    }
};

// How far from a segment its stroke can paint, in device pixels: half the
// width (under the matrix), grown for joins and caps and anti-aliasing.
double CullReach(cairo_t *cr)
{
    double lw = cairo_get_line_width(cr);
    double ux = lw, uy = 0.0, vx = 0.0, vy = lw;
    cairo_user_to_device_distance(cr, &ux, &uy);
    cairo_user_to_device_distance(cr, &vx, &vy);
    double reach = std::max(std::hypot(ux, uy), std::hypot(vx, vy)) / 2.0;
    // Square caps reach half a width times the square root of 2, miters
    // up to the miter limit times half a width.
    double factor = M_SQRT2;
    if (cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER) {
        factor = std::max(factor, cairo_get_miter_limit(cr));
    }
    reach *= factor;
    return reach + 2.0;
}

void StrokeCulled(VexaCairoContext *c)
{
    cairo_t *cr = c->cr;
    double reach = CullReach(cr);
    if (!std::isfinite(reach)) {
        cairo_stroke_preserve(cr);
        return;
    }
    const cairo_rectangle_int_t &r = c->baseClip;
    CullBox box = {r.x - reach, r.y - reach, r.x + r.width + reach,
                   r.y + r.height + reach};
    cairo_path_t *path = cairo_copy_path(cr);
    if (path->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(path);
        cairo_stroke_preserve(cr);
        return;
    }
    cairo_new_path(cr);
    cairo_path_data_t *d = path->data;
    int n = path->num_data;
    auto dev = [cr](double x, double y, double *dx, double *dy) {
        *dx = x;
        *dy = y;
        cairo_user_to_device(cr, dx, dy);
    };
    int i = 0;
    while (i < n) {
        // One subpath: a move, its segments, maybe a close.
        int start = i;
        int end = i + d[i].header.length;
        bool closed = false;
        while (end < n && d[end].header.type != CAIRO_PATH_MOVE_TO) {
            if (d[end].header.type == CAIRO_PATH_CLOSE_PATH) {
                closed = true;
            }
            end += d[end].header.length;
        }
        if (d[start].header.type != CAIRO_PATH_MOVE_TO || closed) {
            // Whole, when any point of it comes near.
            bool near = false;
            double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
            for (int k = start; k < end; k += d[k].header.length) {
                for (int p = 1; p < d[k].header.length; p++) {
                    double x, y;
                    dev(d[k + p].point.x, d[k + p].point.y, &x, &y);
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
            }
            near = box.Meets(minX, minY, maxX, maxY);
            if (near) {
                cairo_path_t sub = {CAIRO_STATUS_SUCCESS, d + start, end - start};
                cairo_append_path(cr, &sub);
            }
        } else {
            double px = d[start + 1].point.x, py = d[start + 1].point.y;
            double pdx, pdy;
            dev(px, py, &pdx, &pdy);
            bool joined = false;    // the last segment was kept
            for (int k = start + d[start].header.length; k < end;
                 k += d[k].header.length) {
                int len = d[k].header.length;
                double minX = pdx, minY = pdy, maxX = pdx, maxY = pdy;
                double ex = px, ey = py, edx = pdx, edy = pdy;
                for (int p = 1; p < len; p++) {
                    ex = d[k + p].point.x;
                    ey = d[k + p].point.y;
                    dev(ex, ey, &edx, &edy);
                    minX = std::min(minX, edx);
                    minY = std::min(minY, edy);
                    maxX = std::max(maxX, edx);
                    maxY = std::max(maxY, edy);
                }
                if (box.Meets(minX, minY, maxX, maxY)) {
                    if (!joined) {
                        cairo_move_to(cr, px, py);
                    }
                    if (d[k].header.type == CAIRO_PATH_CURVE_TO) {
                        cairo_curve_to(cr, d[k + 1].point.x, d[k + 1].point.y,
                                       d[k + 2].point.x, d[k + 2].point.y, ex, ey);
                    } else {
                        cairo_line_to(cr, ex, ey);
                    }
                    joined = true;
                } else {
                    joined = false;
                }
                px = ex;
                py = ey;
                pdx = edx;
                pdy = edy;
            }
        }
        i = end;
    }
    cairo_stroke(cr);
    // Painting keeps the path for what follows.
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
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
    // The groups of open layers and clips went with the broken state.
    for (cairo_path_t *path : c->clips) {
        if (path != nullptr) {
            cairo_path_destroy(path);
        }
    }
    c->clips.clear();
    c->layerDepth = 0;
    cairo_destroy(c->cr);
    c->cr = cairo_create(c->surface);
    c->saveDepth = 0;
    if (c->window && !gAntiAlias) {
        cairo_set_antialias(c->cr, CAIRO_ANTIALIAS_NONE);
    }
    if (c->baseClipped) {
        c->SetBaseClip(c->baseClip, c->baseClipApplied);
    }
}

void VexaCairoContext::SetBaseClip(const cairo_rectangle_int_t &r, bool apply)
{
    baseClipped = true;
    baseClip = r;
    baseClipApplied = apply;
    if (apply) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
    }
}


VexaCairoContext::VexaCairoContext(cairo_surface_t *surface_, bool window_)
    : surface(cairo_surface_reference(surface_)), window(window_)
{
    cr = cairo_create(surface);
    if (window && !gAntiAlias) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
}

// Flushing makes the drawing show on drawables and in files.
VexaCairoContext::~VexaCairoContext()
{
    for (cairo_path_t *path : clips) {
        if (path != nullptr) {
            cairo_path_destroy(path);
        }
    }
    while (maskDepth > 0) {
        if (masks[--maskDepth] != nullptr) {
            cairo_pattern_destroy(masks[maskDepth]);
        }
    }
    cairo_destroy(cr);
    for (int i = 0; i < keptCount; i++) {
        cairo_pattern_destroy(kept[i]);
    }
    if (kept != nullptr) {
        vxFree(kept);
    }
    if (pixels != nullptr) {
        cairo_surface_finish(surface);
    } else {
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    if (pixels != nullptr) {
        ckfree((char *) pixels);
    }
}

extern "C" {

static void MakeView(VexaDrawableSurface *surfacePtr);

// The mirror the first context draws into, filled as the drawable is or to
// be read back; where memory is refused, the drawable's own Xlib surface,
// drawn on directly from then on.
static void EnsureMirror(VexaDrawableSurface *d)
{
    d->lazy = false;
    d->surface = NewMirror(d->tkwin, d->width, d->height, &d->image, &d->shm);
    if (d->surface == nullptr) {
        d->mirror = false;
        delete d->list;
        d->list = nullptr;
        d->surface = NewXlibSurface(d->tkwin, d->drawable, d->width, d->height);
        if (d->surface == nullptr) {
            d->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        }
        return;
    }
    XGCValues values;
    values.graphics_exposures = False;
    d->gc = XCreateGC(d->display, d->drawable, GCGraphicsExposures, &values);
    MakeView(d);
    if (d->pendingFill) {
        VexaDrawableSurfaceFilled(d, d->fillPixel);
    }
}

VexaDrawableSurface *VexaDrawableSurfaceNew(Tk_Window tkwin, Drawable drawable,
                                            int width, int height)
{
    VexaDrawableSurface *d = (VexaDrawableSurface *) vxAllocZero(sizeof(VexaDrawableSurface));
    d->display = Tk_Display(tkwin);
    d->drawable = drawable;
    d->box[0] = d->box[1] = -(1 << 30);
    d->box[2] = d->box[3] = 1 << 30;
    d->tkwin = tkwin;
    d->width = width;
    d->height = height;
    if (width > 0 && height > 0 && MirrorFits(Tk_Visual(tkwin), Tk_Depth(tkwin))) {
        d->mirror = true;
        d->lazy = true;
        d->mirrorStale = true;
    } else {
        d->surface = NewXlibSurface(tkwin, drawable, width, height);
    }
    if (!d->lazy && d->surface == nullptr) {
        vxFree(d);
        return nullptr;
    }
    liveDrawableSurfaces++;
    return d;
}

void VexaDrawableSurfaceFree(VexaDrawableSurface *surfacePtr)
{
    if (surfacePtr == nullptr) {
        return;
    }
    if (surfacePtr->lazy) {
        // Never needed: nothing was drawn in memory.
        liveDrawableSurfaces--;
        delete surfacePtr->list;
        vxFree(surfacePtr);
        return;
    }
    liveDrawableSurfaces--;
    if (surfacePtr->view != nullptr) {
        cairo_surface_flush(surfacePtr->view);
        cairo_surface_destroy(surfacePtr->view);
        surfacePtr->view = nullptr;
    }
    if (surfacePtr->mirror) {
        FlushList(surfacePtr);
        delete surfacePtr->list;
        PutMirror(surfacePtr);
        XFreeGC(surfacePtr->display, surfacePtr->gc);
    }
    cairo_surface_finish(surfacePtr->surface);
    cairo_surface_destroy(surfacePtr->surface);
    if (surfacePtr->mirror) {
        if (surfacePtr->shm != nullptr) {
            XShmDetach(surfacePtr->display, surfacePtr->shm);
            XSync(surfacePtr->display, False);
            shmdt(surfacePtr->shm->shmaddr);
            delete surfacePtr->shm;
        }
        // The pixels are Cairo's or the shared segment's: the image only
        // borrowed them.
        surfacePtr->image->data = nullptr;
        XDestroyImage(surfacePtr->image);
    }
    vxFree(surfacePtr);
}

void VexaDrawableSurfaceFilled(VexaDrawableSurface *surfacePtr,
                               unsigned long pixel)
{
    if (surfacePtr == nullptr || !surfacePtr->mirror) {
        return;
    }
    if (surfacePtr->lazy) {
        surfacePtr->pendingFill = true;
        surfacePtr->fillPixel = pixel;
        return;
    }
    cairo_surface_t *s = surfacePtr->surface;
    cairo_surface_flush(s);
    unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    uint32_t value = (uint32_t) pixel | 0xff000000u;
    for (int y = 0; y < h; y++) {
        uint32_t *row = (uint32_t *) (data + (size_t) y * stride);
        for (int x = 0; x < w; x++) {
            row[x] = value;
        }
    }
    cairo_surface_mark_dirty(s);
    if (surfacePtr->view != nullptr) {
        cairo_surface_mark_dirty(surfacePtr->view);
    }
    surfacePtr->mirrorStale = false;
    surfacePtr->drawableStale = false;
}

void VexaDrawableSurfaceXlib(VexaDrawableSurface *surfacePtr)
{
    if (surfacePtr == nullptr || !surfacePtr->mirror) {
        return;
    }
    if (surfacePtr->lazy) {
        surfacePtr->pendingFill = false;
        return;
    }
    FlushList(surfacePtr);
    PutMirror(surfacePtr);
    surfacePtr->mirrorStale = true;
}

void VexaDrawableSurfaceRecord(VexaDrawableSurface *surfacePtr, int record)
{
    if (surfacePtr == nullptr || !surfacePtr->mirror) {
        return;
    }
    if (!record) {
        FlushList(surfacePtr);
        delete surfacePtr->list;
        surfacePtr->list = nullptr;
    } else if (surfacePtr->list == nullptr) {
        surfacePtr->list = new VexaDrawList;
    }
}

void VexaDrawableSurfaceItemBox(VexaDrawableSurface *surfacePtr, int x1, int y1,
                                int x2, int y2)
{
    if (surfacePtr != nullptr) {
        surfacePtr->box[0] = x1;
        surfacePtr->box[1] = y1;
        surfacePtr->box[2] = x2;
        surfacePtr->box[3] = y2;
    }
}

void VexaDrawableSurfaceClip(VexaDrawableSurface *surfacePtr, int x, int y,
                             int width, int height)
{
    if (surfacePtr == nullptr) {
        return;
    }
    surfacePtr->clipped = true;
    surfacePtr->clip = {x, y, width, height};
    MakeView(surfacePtr);
}

void MakeView(VexaDrawableSurface *surfacePtr)
{
    if (!surfacePtr->mirror || surfacePtr->lazy || !surfacePtr->clipped) {
        return;
    }
    if (surfacePtr->view != nullptr) {
        cairo_surface_destroy(surfacePtr->view);
        surfacePtr->view = nullptr;
    }
    // The clip's rows across the whole mirror: see DrawArea.
    cairo_rectangle_int_t r = DrawArea(surfacePtr);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    cairo_surface_t *mirror = surfacePtr->surface;
    cairo_surface_flush(mirror);
    int stride = cairo_image_surface_get_stride(mirror);
    cairo_surface_t *view = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(mirror) + (size_t) r.y * stride + 4 * (size_t) r.x,
        CAIRO_FORMAT_RGB24, r.width, r.height, stride);
    if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(view);
        return;
    }
    // Device space stays the drawable's.
    cairo_surface_set_device_offset(view, -r.x, -r.y);
    surfacePtr->view = view;
}

void VexaDrawableSurfaceSmooth(VexaDrawableSurface *surfacePtr)
{
    if (surfacePtr != nullptr) {
        surfacePtr->smooth = true;
    }
}

int VexaDrawableSurfaceCount(void)
{
    return liveDrawableSurfaces;
}

PathContext VexaDrawableSurfaceContext(VexaDrawableSurface *surfacePtr)
{
    VexaDrawableSurface *live = surfacePtr;
    if (live->lazy) {
        EnsureMirror(live);
    }
    if (live->list != nullptr) {
        if (live->list->Bytes() > kListBudget) {
            FlushList(live);
        }
        // Until the next item says otherwise, the whole drawable.
        int *b = live->box;
        PathContext rec = live->list->Record(b[0], b[1], b[2], b[3]);
        b[0] = b[1] = -(1 << 30);
        b[2] = b[3] = 1 << 30;
        return rec;
    }
    if (live->mirror) {
        ReadMirror(live);
    }
    cairo_surface_t *target = live->view ? live->view : live->surface;
    VexaCairoContext *c = new VexaCairoContext(target, !live->smooth);
    if (live->clipped) {
        c->SetBaseClip(live->mirror ? MirrorArea(live) : live->clip,
                       live->view == nullptr);
    }
    return c;
}


PathContext VexaInit(Tk_Window tkwin, Drawable drawable)
{
    int width, height;
    if (drawable == Tk_WindowId(tkwin)) {
        width = Tk_Width(tkwin);
        height = Tk_Height(tkwin);
    } else {
        Window root;
        int x, y;
        unsigned int w, h, border, depth;
        if (!XGetGeometry(Tk_Display(tkwin), drawable, &root, &x, &y, &w, &h,
                          &border, &depth)) {
            w = h = 0;
        }
        width = (int) w;
        height = (int) h;
    }
    cairo_surface_t *surface = (width > 0 && height > 0)
        ? NewXlibSurface(tkwin, drawable, width, height) : nullptr;
    if (surface == nullptr) {
        // Draw into a scratch surface rather than hand out no context.
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    }
    VexaCairoContext *c = new VexaCairoContext(surface, true);
    cairo_surface_destroy(surface);
    return c;
}

PathContext VexaCairoContextNew(cairo_surface_t *surface)
{
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    VexaCairoContext *c = new VexaCairoContext(surface, false);
    if (cairo_status(c->cr) != CAIRO_STATUS_SUCCESS) {
        delete c;
        return nullptr;
    }
    return c;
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
    cairo_surface_t *tee = VexaSurfaceTee(surface, width, height);
    cairo_surface_destroy(surface);
    VexaCairoContext *c = new VexaCairoContext(tee, false);
    cairo_surface_destroy(tee);
    // The context owns the memory from here on.
    c->pixels = pixels;
    c->width = width;
    c->height = height;
    c->bytesPerRow = bytesPerRow;
    if (cairo_status(c->cr) != CAIRO_STATUS_SUCCESS) {
        delete c;
        return nullptr;
    }
    return c;
}

} // extern "C"

void VexaCairoContext::PushTMatrix(TMatrix *m)
{
    if (m == nullptr) {
        return;
    }
    VexaCairoContext *c = this;
    double det = m->a * m->d - m->b * m->c;
    // A singular matrix would leave Cairo unusable; it maps to nothing.
    if (!std::isfinite(det) || det == 0.0 || !std::isfinite(m->tx)
        || !std::isfinite(m->ty)) {
        return;
    }
    c->CullRejoin();
    c->cullState = 0;
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m->a, m->b, m->c, m->d, m->tx, m->ty);
    cairo_transform(c->cr, &cm);
}

void VexaCairoContext::SaveState()
{
    VexaCairoContext *c = this;
    cairo_save(c->cr);
    c->saveDepth++;
}

void VexaCairoContext::RestoreState()
{
    VexaCairoContext *c = this;
    c->CullRejoin();
    c->cullState = 0;
    if (c->saveDepth > 0) {
        cairo_restore(c->cr);
        c->saveDepth--;
    }
    VexaCairoRecover(c);
}

void VexaCairoContext::BeginPath(PathStyle *style)
{
    VexaCairoContext *c = this;
    VexaCairoRecover(c);
    cairo_t *cr = c->cr;
    cairo_new_path(cr);
    c->pathSegments = 0;
    c->hasCurrent = false;
    c->cullState = 0;
    // A huge or infinite -strokewidth trips an assertion in Cairo's
    // stroker, and from about 2^15 the Xlib backend's 16.16 traps wrap and
    // the line vanishes; so wide a line covers everything near it anyway.
    const double kMaxLineWidth = 16384.0;
    double lineWidth = style->strokeWidth;
    lineWidth = !(lineWidth > 0.0) ? 0.0 : lineWidth > kMaxLineWidth ? kMaxLineWidth
                                                                    : lineWidth;
    cairo_set_line_width(cr, lineWidth);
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
        double offset = std::isfinite(style->dash->offset) ? style->dash->offset : 0.0;
        cairo_set_dash(cr, dashes, style->dash->count, offset);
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
    c->snapMode = VexaSnapMode(c->hasStroke, style->strokeWidth);
}

void VexaCairoContext::MoveTo(double x, double y)
{
    VexaCairoContext *c = this;
    KeepNear(c->cr, &x, &y);
    c->SetCurrent(Snap(c, x), Snap(c, y), true);
    cairo_move_to(c->cr, c->curX, c->curY);
}

void VexaCairoContext::LineTo(double x, double y)
{
    VexaCairoContext *c = this;
    KeepNear(c->cr, &x, &y);
    x = Snap(c, x);
    y = Snap(c, y);
    if (c->CullLineTo(x, y)) {
        return;
    }
    c->SetCurrent(x, y, false);
    cairo_line_to(c->cr, x, y);
    c->pathSegments++;
}

// Where only open strokes are drawn (openStrokes) on a context that shows
// a part of its surface, a path goes to Cairo without the line segments
// that lie wholly away from that part, each run that is kept starting where
// the one before it was left: Cairo would otherwise stroke every segment of
// a long polyline for every band it crosses. The break between two runs
// lies where nothing shown is near, so the pixels are those of the whole.
bool VexaCairoContext::CullSetUp()
{
    if (cullState == 0) {
        cullState = 1;
        if (!openStrokes || !baseClipped || hasFill || !hasStroke
            || cairo_get_dash_count(cr) != 0) {
            return false;
        }
        double reach = CullReach(cr);
        if (!std::isfinite(reach)) {
            return false;
        }
        cullBox[0] = baseClip.x - reach;
        cullBox[1] = baseClip.y - reach;
        cullBox[2] = baseClip.x + baseClip.width + reach;
        cullBox[3] = baseClip.y + baseClip.height + reach;
        // The user-to-device map, taken apart once.
        double ox = 0.0, oy = 0.0, ax = 1.0, ay = 0.0, bx = 0.0, by = 1.0;
        cairo_user_to_device(cr, &ox, &oy);
        cairo_user_to_device(cr, &ax, &ay);
        cairo_user_to_device(cr, &bx, &by);
        double m[6] = {ax - ox, ay - oy, bx - ox, by - oy, ox, oy};
        memcpy(cullMap, m, sizeof m);
        cullState = 2;
        cullJoined = true;
    }
    return cullState == 2;
}

// Appends the segment from the current point to (x, y), snapped already,
// or leaves it out; false when culling is off.
bool VexaCairoContext::CullLineTo(double x, double y)
{
    if (!hasCurrent || !CullSetUp()) {
        return false;
    }
    const double *m = cullMap;
    double pdx = m[4] + m[0] * curX + m[2] * curY, pdy = m[5] + m[1] * curX + m[3] * curY;
    double dx = m[4] + m[0] * x + m[2] * y, dy = m[5] + m[1] * x + m[3] * y;
    CullBox box = {cullBox[0], cullBox[1], cullBox[2], cullBox[3]};
    if (box.Meets(pdx, pdy, dx, dy)) {
        if (!cullJoined) {
            cairo_move_to(cr, curX, curY);
        }
        cairo_line_to(cr, x, y);
        pathSegments++;
        cullJoined = true;
    } else {
        cullJoined = false;
    }
    SetCurrent(x, y, false);
    return true;
}

// Before anything else goes on the path, Cairo's current point is ours.
void VexaCairoContext::CullRejoin()
{
    if (cullState == 2 && !cullJoined) {
        cairo_move_to(cr, curX, curY);
        cullJoined = true;
    }
}

void VexaCairoContext::LinesTo(double *pts, int n)
{
    VexaCairoContext *c = this;
    for (int i = 0; i < n; i++) {
        double x = pts[2 * i], y = pts[2 * i + 1];
        KeepNear(c->cr, &x, &y);
        x = Snap(c, x);
        y = Snap(c, y);
        if (!c->CullLineTo(x, y)) {
            c->SetCurrent(x, y, false);
            cairo_line_to(c->cr, x, y);
            c->pathSegments++;
        }
    }
}

void VexaCairoContext::QuadBezier(double ctrlX, double ctrlY, double x, double y)
{
    VexaCairoContext *c = this;
    c->CullRejoin();
    PathPoint p0;
    c->GetCurrentPosition(&p0);
    double x0 = p0.x, y0 = p0.y;
    KeepNear(c->cr, &ctrlX, &ctrlY);
    KeepNear(c->cr, &x, &y);
    x = Snap(c, x);
    y = Snap(c, y);
    c->SetCurrent(x, y, false);
    // The cubic with the same curve: control points 2/3 of the way to ctrl.
    cairo_curve_to(c->cr, x0 + 2.0 / 3.0 * (ctrlX - x0), y0 + 2.0 / 3.0 * (ctrlY - y0),
                   x + 2.0 / 3.0 * (ctrlX - x), y + 2.0 / 3.0 * (ctrlY - y), x, y);
    c->pathSegments++;
}

void VexaCairoContext::CurveTo(double x1, double y1, double x2, double y2,
                 double x, double y)
{
    VexaCairoContext *c = this;
    c->CullRejoin();
    KeepNear(c->cr, &x1, &y1);
    KeepNear(c->cr, &x2, &y2);
    KeepNear(c->cr, &x, &y);
    c->SetCurrent(Snap(c, x), Snap(c, y), false);
    cairo_curve_to(c->cr, x1, y1, x2, y2, c->curX, c->curY);
    c->pathSegments++;
}

int VexaCairoContext::ArcTo(double rx, double ry, double phiDegrees,
              char largeArcFlag, char sweepFlag, double x, double y)
{
    VexaCairoContext *c = this;
    return VexaArcToUsingBezier(this, rx, ry, phiDegrees, largeArcFlag, sweepFlag,
                                Snap(c, x), Snap(c, y));
}

void VexaCairoContext::Rect(double x, double y, double width, double height)
{
    VexaCairoContext *c = this;
    if (std::fabs(x) >= kFarUser || std::fabs(y) >= kFarUser
        || std::fabs(width) >= kFarUser || std::fabs(height) >= kFarUser) {
        // Corner by corner, so that each is kept near as a path point is.
        double x2 = x + width, y2 = y + height;
        KeepNear(c->cr, &x, &y);
        KeepNear(c->cr, &x2, &y2);
        width = x2 - x;
        height = y2 - y;
    }
    c->SetCurrent(Snap(c, x), Snap(c, y), true);
    cairo_rectangle(c->cr, c->curX, c->curY, width, height);
}

void VexaCairoContext::Oval(double cx, double cy, double rx, double ry)
{
    VexaCairoContext *c = this;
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
    c->hasCurrent = false;
}

void VexaCairoContext::ClosePath()
{
    CullRejoin();
    cairo_close_path(cr);
    curX = startX;
    curY = startY;
}

// The point as the path was given (snapped), not as Cairo holds it: Cairo
// keeps device coordinates in fixed point, so its answer would depend on
// where the drawable lies, and arcs that start there with it.
int VexaCairoContext::GetCurrentPosition(PathPoint *ptPtr)
{
    if (hasCurrent) {
        ptPtr->x = curX;
        ptPtr->y = curY;
        return 0;
    }
    double x = 0.0, y = 0.0;
    cairo_get_current_point(cr, &x, &y);
    ptPtr->x = x;
    ptPtr->y = y;
    return 0;
}

int VexaCairoContext::BoundingBox(PathRect *rPtr)
{
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    rPtr->x1 = x1;
    rPtr->y1 = y1;
    rPtr->x2 = x2;
    rPtr->y2 = y2;
    return 0;
}

// Painting keeps the path (the _preserve calls), so generic code need not
// rebuild it between clip, fill and stroke.
void VexaCairoContext::Fill(PathStyle *style)
{
    VexaCairoContext *c = this;
    if (!c->hasFill) {
        return;
    }
    VexaCairoSetFillRule(c->cr, style->fillRule);
    cairo_set_source_rgba(c->cr, c->fill[0], c->fill[1], c->fill[2], c->fill[3]);
    cairo_fill_preserve(c->cr);
}

void VexaCairoContext::Stroke(PathStyle *)
{
    VexaCairoContext *c = this;
    c->CullRejoin();
    if (!c->hasStroke) {
        return;
    }
    cairo_set_source_rgba(c->cr, c->stroke[0], c->stroke[1], c->stroke[2],
                          c->stroke[3]);
    if (c->baseClipped && c->pathSegments >= kCullSegments
        && cairo_get_dash_count(c->cr) == 0) {
        StrokeCulled(c);
        return;
    }
    cairo_stroke_preserve(c->cr);
}



void VexaCairoContext::ClipToPath(int fillRule)
{
    VexaCairoContext *c = this;
    cairo_save(c->cr);
    c->saveDepth++;
    VexaCairoSetFillRule(c->cr, fillRule);
    cairo_clip_preserve(c->cr);
}

// The context snaps stroked coordinates itself (::vx::depixelize), so
// callers need not align to pixel centres.
int VexaPixelAlign(void)
{
    return 0;
}

void VexaCairoContext::PaintLinearGradient(PathRect *bbox, GradientFill *fill,
                             int, TMatrix *m)
{
    PaintGradient(this, bbox, fill, m, false);
}

void VexaCairoContext::PaintRadialGradient(PathRect *bbox, GradientFill *fill,
                             int, TMatrix *m)
{
    PaintGradient(this, bbox, fill, m, true);
}

// The stroke's coverage is drawn with the pattern as source; an opacity
// below one goes through a group, so that overlapping parts of the stroke
// do not add up.
void VexaCairoContext::StrokeGradient(PathStyle *, PathRect *bbox,
                                      GradientFill *fill, int radial, TMatrix *m)
{
    if (!hasStroke) {
        return;
    }
    cairo_pattern_t *pattern = NewGradientPattern(fill, radial != 0);
    if (pattern == nullptr) {
        return;
    }
    double opacity = stroke[3];
    if (SetUpGradient(pattern, bbox, fill, m) && opacity > 0.0) {
        cairo_save(cr);
        if (opacity < 1.0) {
            cairo_push_group(cr);
        }
        cairo_set_source(cr, pattern);
        cairo_stroke_preserve(cr);
        if (opacity < 1.0) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        }
        cairo_restore(cr);
    }
    cairo_pattern_destroy(pattern);
}

// The outline is built unstroked (nothing snaps it) under the matrix;
// Cairo holds the path in device space, so the matrix can go before the
// clip is taken. On pixels, Cairo pays for a clip of any other shape than
// a rectangle (of the atoms' own) on every painting under it: there the clip is taken by
// drawing into a group (bounded by the outline's extent) that PopClip
// paints through the outline once. Documents clip as they go, which they
// keep as vectors.
void VexaCairoContext::PushClip(PathAtom *atomPtr, int fillRule, TMatrix *m)
{
    VexaCairoRecover(this);
    cairo_save(cr);
    saveDepth++;
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    PushTMatrix(m);
    PathStyle style;
    VexaInitStyle(&style);
    VexaMakePath(this, atomPtr, &style);
    cairo_set_matrix(cr, &saved);
    VexaCairoSetFillRule(cr, fillRule);
    cairo_surface_type_t type = cairo_surface_get_type(surface);
    bool rectangle = atomPtr != nullptr && atomPtr->type == PATH_ATOM_RECT
            && atomPtr->nextPtr == nullptr && m == nullptr;
    if (rectangle
            || (type != CAIRO_SURFACE_TYPE_IMAGE
                && type != CAIRO_SURFACE_TYPE_XLIB)) {
        cairo_clip(cr);
        clips.push_back(nullptr);
        return;
    }
    cairo_path_t *path = cairo_copy_path(cr);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_new_path(cr);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, std::floor(std::fmin(x1, x2)),
                    std::floor(std::fmin(y1, y2)),
                    std::ceil(std::fabs(x2 - x1)) + 1.0,
                    std::ceil(std::fabs(y2 - y1)) + 1.0);
    cairo_restore(cr);
    cairo_clip(cr);
    clips.push_back(path);
    cairo_push_group(cr);
}

void VexaCairoContext::PopClip()
{
    if (clips.empty()) {
        return;
    }
    cairo_path_t *path = clips.back();
    clips.pop_back();
    if (path != nullptr) {
        cairo_pattern_t *group = cairo_pop_group(cr);
        if (cairo_pattern_status(group) == CAIRO_STATUS_SUCCESS
                && path->status == CAIRO_STATUS_SUCCESS) {
            cairo_new_path(cr);
            cairo_append_path(cr, path);
            cairo_clip(cr);
            cairo_set_source(cr, group);
            cairo_paint(cr);
        }
        cairo_pattern_destroy(group);
        cairo_path_destroy(path);
    }
    RestoreState();
}

// A layer is a cairo group: Cairo gives it the extents of the clip in
// force, so a clipped group pays only for its clip's area. The state saved
// with it is the group's own (cairo_push_group saves).
// PostScript has no transparency: its layers print opaque, as the
// canvas's own PostScript prints them.
static bool Opaque(cairo_surface_t *surface)
{
    return cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_PS;
}

void VexaCairoContext::PushLayer()
{
    if (Opaque(surface)) {
        SaveState();
        layerDepth++;
        return;
    }
    VexaCairoRecover(this);
    cairo_push_group(cr);
    layerDepth++;
}

void VexaCairoContext::PopLayer(double opacity)
{
    if (layerDepth == 0) {
        return;
    }
    if (Opaque(surface)) {
        layerDepth--;
        RestoreState();
        return;
    }
    layerDepth--;
    cairo_pattern_t *group = cairo_pop_group(cr);
    if (cairo_pattern_status(group) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(group);
        VexaCairoRecover(this);
        return;
    }
    if (opacity > 0.0) {
        cairo_save(cr);
        cairo_set_source(cr, group);
        cairo_paint_with_alpha(cr, opacity > 1.0 ? 1.0 : opacity);
        cairo_restore(cr);
    }
    // A document surface refers to the group until it is finished; pixels
    // are painted at once.
    cairo_surface_type_t type = cairo_surface_get_type(surface);
    if (type == CAIRO_SURFACE_TYPE_IMAGE || type == CAIRO_SURFACE_TYPE_XLIB) {
        cairo_pattern_destroy(group);
        return;
    }
    if (keptCount + 1 > keptSpace) {
        keptSpace = 2 * keptSpace + 8;
        kept = (cairo_pattern_t **) vxRealloc(kept,
                sizeof(cairo_pattern_t *) * (size_t) keptSpace);
    }
    kept[keptCount++] = group;
}

// The mask becomes an A8 surface of its own; the painting goes into a group
// that PopMask paints through it. Masks nested too deep paint unmasked.
void VexaCairoContext::PushMask(const VexaMask *mask)
{
    if (maskDepth >= kMaxMasks) {
        maskOverflow++;
        return;
    }
    cairo_surface_t *a8 = nullptr;
    if (mask->width > 0 && mask->height > 0) {
        a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, mask->width,
                                        mask->height);
    }
    if (a8 == nullptr || cairo_surface_status(a8) != CAIRO_STATUS_SUCCESS) {
        if (a8 != nullptr) {
            cairo_surface_destroy(a8);
        }
        masks[maskDepth++] = nullptr;
        return;
    }
    unsigned char *dst = cairo_image_surface_get_data(a8);
    int stride = cairo_image_surface_get_stride(a8);
    for (int y = 0; y < mask->height; y++) {
        std::memcpy(dst + (size_t) y * stride,
                    mask->alpha + (size_t) y * mask->stride, (size_t) mask->width);
    }
    cairo_surface_mark_dirty(a8);
    cairo_pattern_t *pattern = cairo_pattern_create_for_surface(a8);
    cairo_surface_destroy(a8);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -mask->x, -mask->y);
    cairo_pattern_set_matrix(pattern, &m);
    // Stipple bits stay crisp at any scale, as X draws them.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, mask->repeat ? CAIRO_EXTEND_REPEAT
                                                   : CAIRO_EXTEND_NONE);
    if (flatPageWidth > 0) {
        // What the group can cover, in device space: the clip within the
        // page, and within the mask unless it repeats.
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        if (!mask->repeat) {
            x1 = std::max(x1, mask->x);
            y1 = std::max(y1, mask->y);
            x2 = std::min(x2, mask->x + mask->width);
            y2 = std::min(y2, mask->y + mask->height);
        }
        double dx[4] = {x1, x2, x1, x2}, dy[4] = {y1, y1, y2, y2};
        double lox = HUGE_VAL, loy = HUGE_VAL, hix = -HUGE_VAL, hiy = -HUGE_VAL;
        for (int k = 0; k < 4; k++) {
            cairo_user_to_device(cr, &dx[k], &dy[k]);
            lox = std::min(lox, dx[k]);
            loy = std::min(loy, dy[k]);
            hix = std::max(hix, dx[k]);
            hiy = std::max(hiy, dy[k]);
        }
        int *box = maskBoxes[maskDepth];
        box[0] = (int) std::max(0.0, std::floor(lox));
        box[1] = (int) std::max(0.0, std::floor(loy));
        box[2] = (int) std::min((double) flatPageWidth, std::ceil(hix));
        box[3] = (int) std::min((double) flatPageHeight, std::ceil(hiy));
    }
    masks[maskDepth++] = pattern;
    cairo_push_group(cr);
}

// A masked group of an SVG document painted into an image of its device
// box, at one pixel a device unit, or coarser where that would not fit in
// memory; null only when Cairo cannot make the image.
static cairo_pattern_t *FlattenGroup(cairo_t *cr, cairo_pattern_t *group,
        const int box[4])
{
    const double kMaxPixels = 16.0 * 1024 * 1024;
    double w = box[2] - box[0], h = box[3] - box[1];
    if (w <= 0 || h <= 0) {
        w = h = 1;   // nothing of it shows
    }
    // Within memory, and within the sides Cairo makes images of.
    double f = std::min({1.0, std::sqrt(kMaxPixels / (w * h)),
            32767.0 / w, 32767.0 / h});
    int iw = std::max(1, (int) std::ceil(w * f));
    int ih = std::max(1, (int) std::ceil(h * f));
    cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return nullptr;
    }
    // User space to the image's pixels.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    m.x0 -= box[0];
    m.y0 -= box[1];
    cairo_matrix_t shrink;
    cairo_matrix_init_scale(&shrink, f, f);
    cairo_matrix_multiply(&m, &m, &shrink);
    cairo_t *c2 = cairo_create(img);
    cairo_set_matrix(c2, &m);
    cairo_set_source(c2, group);
    cairo_paint(c2);
    cairo_destroy(c2);
    cairo_pattern_t *pattern = cairo_pattern_create_for_surface(img);
    cairo_surface_destroy(img);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    return pattern;
}

void VexaCairoContext::PixelExact()
{
    if (screenPixels) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
}

void VexaCairoContext::PopMask()
{
    if (maskOverflow > 0) {
        maskOverflow--;
        return;
    }
    if (maskDepth == 0) {
        return;
    }
    cairo_pattern_t *pattern = masks[--maskDepth];
    if (pattern == nullptr) {
        return;
    }
    masks[maskDepth] = nullptr;
    cairo_pattern_t *group = cairo_pop_group(cr);
    if (flatPageWidth > 0) {
        // Only what the group drew: its ink, in device space.
        int *box = maskBoxes[maskDepth];
        cairo_surface_t *rec = nullptr;
        if (cairo_pattern_get_surface(group, &rec) == CAIRO_STATUS_SUCCESS
                && cairo_surface_get_type(rec) == CAIRO_SURFACE_TYPE_RECORDING) {
            double x, y, w, h, ox, oy;
            cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
            cairo_surface_get_device_offset(rec, &ox, &oy);
            box[0] = std::max(box[0], (int) std::max(-1e9, std::floor(x - ox)));
            box[1] = std::max(box[1], (int) std::max(-1e9, std::floor(y - oy)));
            box[2] = std::min(box[2], (int) std::min(1e9, std::ceil(x - ox + w)));
            box[3] = std::min(box[3], (int) std::min(1e9, std::ceil(y - oy + h)));
        }
        cairo_pattern_t *flat = FlattenGroup(cr, group, box);
        if (flat != nullptr) {
            cairo_pattern_destroy(group);
            group = flat;
        }
    }
    cairo_set_source(cr, group);
    cairo_mask(cr, pattern);
    if (keptCount + 2 > keptSpace) {
        keptSpace = 2 * keptSpace + 8;
        kept = (cairo_pattern_t **) vxRealloc(kept,
                sizeof(cairo_pattern_t *) * (size_t) keptSpace);
    }
    kept[keptCount++] = group;
    kept[keptCount++] = pattern;
}

int VexaCairoContext::ImageBlock(const Tk_PhotoImageBlock *blockPtr,
              double x, double y, double width, double height, double opacity)
{
    if (!(opacity > 0.0)) {
        return 0;   // nothing shows (NaN included)
    }
    if (opacity > 1.0) {
        opacity = 1.0;
    }
    VexaCairoContext *c = this;
    const Tk_PhotoImageBlock &block = *blockPtr;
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
    // Cairo refuses a transformation whose determinant is not a finite
    // number other than 0 (a width and height of 1e300 make one) by going
    // into an error state, in which it loses the source it is given: such
    // an image is not drawn.
    cairo_matrix_t m;
    cairo_get_matrix(c->cr, &m);
    cairo_matrix_scale(&m, width / block.width, height / block.height);
    double det = m.xx * m.yy - m.yx * m.xy;
    if (width > 0.0 && height > 0.0 && std::isfinite(width) && std::isfinite(height)
            && std::isfinite(det) && det != 0.0) {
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

void VexaCairoContext::Erase(double x, double y, double width,
                      double height)
{
    VexaCairoContext *c = this;
    cairo_t *cr = c->cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    if (c->pixels != nullptr && x <= 0 && y <= 0 && x + width >= c->width
        && y + height >= c->height) {
        VexaSurfaceRestartRecording(c);
    }
}

int VexaCairoContext::ToPhoto(Tcl_Interp *interp, Tk_PhotoHandle photo)
{
    VexaCairoContext *c = this;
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
    VexaPixelsToPhotoRGBA(c->pixels, buf, c->width, c->height, c->bytesPerRow,
                          gSurfaceCopyPremultiplyAlpha);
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

unsigned char *VexaCairoContext::Pixels(int *widthPtr, int *heightPtr,
                                 int *bytesPerRowPtr)
{
    VexaCairoContext *c = this;
    if (c->pixels == nullptr) {
        return nullptr;
    }
    cairo_surface_flush(c->surface);
    *widthPtr = c->width;
    *heightPtr = c->height;
    *bytesPerRowPtr = c->bytesPerRow;
    return c->pixels;
}
