// The floor for a canvas redraw: the shapes of the path-item workload of
// canvas_ops.tcl drawn with plain Cairo calls into an X window of the same
// size, with nothing in between. canvas_ops.tcl runs it with the shapes it
// gave the canvas (--shapes=FILE) and compares; on its own (make bench) it
// draws shapes of the same kind from a fixed seed.
//
// With --png=FILE it also times the floor for a PNG export: the shapes drawn
// into an image surface of the same size and written to FILE (bench/export.tcl
// compares `export -format png` with it).
//
// Shapes file: one shape a line,
//   R x1 y1 x2 y2 rx      rounded rectangle: red fill, blue 2-px stroke,
//                         both at opacity 0.7
//   C x0 y0 x1 y1 x2 y2 x3 y3   cubic curve: blue 2-px stroke
// and a first line "W width height".
#include <benchmark/benchmark.h>
#include <cairo/cairo-xlib.h>
#include <cairo/cairo.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Shape {
    char kind;
    double v[8];
};

int gWidth = 800, gHeight = 600;
std::vector<Shape> gShapes;

bool ReadShapes(const char *path)
{
    FILE *f = std::fopen(path, "r");
    if (f == nullptr) {
        return false;
    }
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        Shape s{};
        s.kind = line[0];
        if (s.kind == 'W') {
            std::sscanf(line + 1, "%d %d", &gWidth, &gHeight);
        } else if (s.kind == 'R') {
            std::sscanf(line + 1, "%lf %lf %lf %lf %lf", &s.v[0], &s.v[1],
                        &s.v[2], &s.v[3], &s.v[4]);
            gShapes.push_back(s);
        } else if (s.kind == 'C') {
            std::sscanf(line + 1, "%lf %lf %lf %lf %lf %lf %lf %lf", &s.v[0],
                        &s.v[1], &s.v[2], &s.v[3], &s.v[4], &s.v[5], &s.v[6],
                        &s.v[7]);
            gShapes.push_back(s);
        }
    }
    std::fclose(f);
    return true;
}

void MakeShapes(int n)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < n; i++) {
        double x = u(rng) * (gWidth - 30), y = u(rng) * (gHeight - 30);
        double s = 5 + u(rng) * 25;
        gShapes.push_back({'R', {x, y, x + s, y + s, 4, 0, 0, 0}});
    }
    for (int i = 0; i < n; i++) {
        double x = u(rng) * (gWidth - 30), y = u(rng) * (gHeight - 30);
        double s = 5 + u(rng) * 25;
        gShapes.push_back({'C', {x, y + s, x + s / 3, y, x + 2 * s / 3,
                                 y + s, x + s, y}});
    }
}

// End points land on whole pixels, as the canvas places the points of
// paths with an even stroke width (::vx::depixelize, on by default), so
// both draw the same geometry.
double Snap(double v)
{
    return std::floor(v + 0.001);
}

// The rounded rectangle as the prect item outlines it: straight edges and
// quarter-ellipse corners, clockwise, each corner one cubic Bezier.
void RoundedRect(cairo_t *cr, const double *v)
{
    const double k = 0.5522847498307936;
    double x = Snap(v[0]), y = Snap(v[1]);
    double w = Snap(v[2]) - x, h = Snap(v[3]) - y;
    double r = std::fmin(v[4], std::fmin(w, h) / 2), q = k * r;
    cairo_move_to(cr, x + r, y);
    cairo_line_to(cr, x + w - r, y);
    cairo_curve_to(cr, x + w - r + q, y, x + w, y + r - q, x + w, y + r);
    cairo_line_to(cr, x + w, y + h - r);
    cairo_curve_to(cr, x + w, y + h - r + q, x + w - r + q, y + h, x + w - r,
                   y + h);
    cairo_line_to(cr, x + r, y + h);
    cairo_curve_to(cr, x + r - q, y + h, x, y + h - r + q, x, y + h - r);
    cairo_line_to(cr, x, y + r);
    cairo_curve_to(cr, x, y + r - q, x + r - q, y, x + r, y);
    cairo_close_path(cr);
}

void DrawAll(cairo_surface_t *surface)
{
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const Shape &s : gShapes) {
        if (s.kind == 'R') {
            RoundedRect(cr, s.v);
            cairo_set_source_rgba(cr, 1, 0, 0, 0.7);
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0, 0, 1, 0.7);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, Snap(s.v[0]), Snap(s.v[1]));
            cairo_curve_to(cr, s.v[2], s.v[3], s.v[4], s.v[5], Snap(s.v[6]),
                           Snap(s.v[7]));
            cairo_set_source_rgb(cr, 0, 0, 1);
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

struct XWin {
    Display *dpy = nullptr;
    Window win = 0;
    cairo_surface_t *surface = nullptr;

    bool Open()
    {
        dpy = XOpenDisplay(nullptr);
        if (dpy == nullptr) {
            return false;
        }
        int scr = DefaultScreen(dpy);
        win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), 0, 0, gWidth,
                                  gHeight, 0, 0, WhitePixel(dpy, scr));
        XSelectInput(dpy, win, ExposureMask | StructureNotifyMask);
        XMapWindow(dpy, win);
        XEvent ev;
        do {
            XNextEvent(dpy, &ev);
        } while (ev.type != MapNotify);
        surface = cairo_xlib_surface_create(dpy, win,
                DefaultVisual(dpy, scr), gWidth, gHeight);
        return true;
    }
    ~XWin()
    {
        if (surface != nullptr) {
            cairo_surface_destroy(surface);
        }
        if (dpy != nullptr) {
            XDestroyWindow(dpy, win);
            XCloseDisplay(dpy);
        }
    }
};

XWin *gWin = nullptr;

// One full redraw into the window, timed until the server has done it.
void BM_RawCairoRedraw(benchmark::State &state)
{
    for (auto _ : state) {
        DrawAll(gWin->surface);
        XSync(gWin->dpy, False);
    }
    state.counters["shapes"] = (double) gShapes.size();
}

// The same through an offscreen pixmap copied to the window at the end,
// as a double-buffered program (and the canvas) repaints.
void BM_RawCairoRedrawPixmap(benchmark::State &state)
{
    Display *dpy = gWin->dpy;
    int scr = DefaultScreen(dpy);
    GC gc = XCreateGC(dpy, gWin->win, 0, nullptr);
    for (auto _ : state) {
        Pixmap pm = XCreatePixmap(dpy, gWin->win, gWidth, gHeight,
                                  DefaultDepth(dpy, scr));
        cairo_surface_t *s = cairo_xlib_surface_create(dpy, pm,
                DefaultVisual(dpy, scr), gWidth, gHeight);
        DrawAll(s);
        cairo_surface_destroy(s);
        XCopyArea(dpy, pm, gWin->win, gc, 0, 0, gWidth, gHeight, 0, 0);
        XFreePixmap(dpy, pm);
        XSync(dpy, False);
    }
    XFreeGC(dpy, gc);
    state.counters["shapes"] = (double) gShapes.size();
}

const char *gPngFile = nullptr;

// Draws into a new image surface and writes it as PNG, as an export does.
void BM_RawCairoPng(benchmark::State &state)
{
    for (auto _ : state) {
        cairo_surface_t *s =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gWidth, gHeight);
        DrawAll(s);
        if (cairo_surface_write_to_png(s, gPngFile) != CAIRO_STATUS_SUCCESS) {
            state.SkipWithError("cannot write the PNG");
        }
        cairo_surface_destroy(s);
    }
    state.counters["shapes"] = (double) gShapes.size();
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest;
    const char *shapes = nullptr;
    for (int i = 0; i < argc; i++) {
        if (std::strncmp(argv[i], "--shapes=", 9) == 0) {
            shapes = argv[i] + 9;
        } else if (std::strncmp(argv[i], "--png=", 6) == 0) {
            gPngFile = argv[i] + 6;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (shapes != nullptr) {
        if (!ReadShapes(shapes)) {
            std::fprintf(stderr, "cannot read %s\n", shapes);
            return 2;
        }
    } else {
        MakeShapes(20000);
    }
    XWin win;
    if (!win.Open()) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    gWin = &win;
    benchmark::RegisterBenchmark("BM_RawCairoRedraw", BM_RawCairoRedraw)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_RawCairoRedrawPixmap",
                                 BM_RawCairoRedrawPixmap)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    if (gPngFile != nullptr) {
        benchmark::RegisterBenchmark("BM_RawCairoPng", BM_RawCairoPng)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    int n = (int) rest.size();
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
