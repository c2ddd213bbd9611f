// Cost of painting through the drawing context against calling Cairo
// directly: the same 10,000 shapes (rounded rectangles, circles, a cubic
// path), each filled and stroked 2 pixels wide at opacity 0.7, on a
// 1000 x 1000 image surface. Prints the ratio of the two. Also paths of
// arcs drawn with and without their kept cubic segments.
// The package's objects call Tcl through the stub table, so this program
// must fill it in (Tcl_InitStubs under USE_TCL_STUBS).
#ifndef USE_TCL_STUBS
#define USE_TCL_STUBS
#endif
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <tcl.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vxDraw.h"
#include "vxPath.h"
#include "vxStyle.h"

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

namespace {

// Times two renderings of one fixed pseudo-random scene, then a second scene made of arcs, inside
// one benchmark program. main fills the stub table, builds the shared Scene and publishes it
// through gScene before any benchmark runs, because the registered functions receive nothing but
// their State. Scene holds each shape both as plain numbers, for the direct Cairo calls, and as an
// atom list, for the drawing context, under matching indexes. The arc benchmarks build their own
// ArcScene instead. RatioReporter collects the times from which main prints the ratio at the end.
const int kShapes = 10000;
const int kSize = 1000;

struct Shape {
    int kind;          // 0 rounded rectangle, 1 circle, 2 cubic path
    double x, y, w, h, r;
};

// The seed is fixed and the generator is local, so each run draws the same shapes. Kinds rotate
// with the index, giving 3334 rounded rectangles and 3333 each of circles and cubic paths.
std::vector<Shape> MakeShapes()
{
    std::vector<Shape> shapes;
    unsigned seed = 12345;
    auto next = [&seed]() {
        // Unsigned arithmetic wraps by definition, so the overflow here is harmless. Sixteen bits
        // from the middle of the seed divided by 65536 give a value from 0 up to but not including
        // 1.
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xffff) / 65536.0;
    };
    for (int i = 0; i < kShapes; i++) {
        Shape s;
        s.kind = i % 3;
        // Positions stay below 940 and sizes below 60, so the outline of a shape ends before 1000
        // and drawing is not cut short by the surface edge, save for the outer pixel of a stroke.
        s.x = next() * (kSize - 60);
        s.y = next() * (kSize - 60);
        s.w = 10 + next() * 50;
        s.h = 10 + next() * 50;
        s.r = 2 + next() * 4;
        shapes.push_back(s);
    }
    return shapes;
}

// Appends in constant time. A null tail means the list is empty, so both pointers must start as
// null and be passed together for one list.
void AppendAtom(PathAtom **head, PathAtom **tail, PathAtom *a)
{
    if (*tail) {
        (*tail)->nextPtr = a;
    } else {
        *head = a;
    }
    *tail = a;
}

// The atoms a path item would hold for each shape.
PathAtom *AtomsFor(const Shape &s)
{
    PathAtom *head = nullptr, *tail = nullptr;
    double x = s.x, y = s.y, w = s.w, h = s.h, r = s.r;
    switch (s.kind) {
    case 0:
        AppendAtom(&head, &tail, NewMoveToAtom(x + r, y));
        AppendAtom(&head, &tail, NewLineToAtom(x + w - r, y));
        // The arc runs from the current point to the given end point: from (x + w - r, y) to (x +
        // w, y + r) with radius r it is a quarter circle.
        AppendAtom(&head, &tail, NewArcAtom(r, r, 0, 0, 1, x + w, y + r));
        AppendAtom(&head, &tail, NewLineToAtom(x + w, y + h - r));
        AppendAtom(&head, &tail, NewArcAtom(r, r, 0, 0, 1, x + w - r, y + h));
        AppendAtom(&head, &tail, NewLineToAtom(x + r, y + h));
        AppendAtom(&head, &tail, NewArcAtom(r, r, 0, 0, 1, x, y + h - r));
        AppendAtom(&head, &tail, NewLineToAtom(x, y + r));
        AppendAtom(&head, &tail, NewArcAtom(r, r, 0, 0, 1, x + r, y));
        AppendAtom(&head, &tail, NewCloseAtom(x + r, y));
        break;
    case 1: {
        // One atom is the whole list here, so head is set directly. The diameter is w, and h plays
        // no part in the circle.
        head = NewEllipseAtom(x + w / 2, y + w / 2, w / 2, w / 2);
        break;
    }
    default:
        AppendAtom(&head, &tail, NewMoveToAtom(x, y + h));
        AppendAtom(&head, &tail, NewCurveToAtom(x, y, x + w, y, x + w, y + h));
        AppendAtom(&head, &tail, NewCurveToAtom(x + w / 2, y + h / 2, x + w / 4,
                                                y + h / 3, x, y + h));
        AppendAtom(&head, &tail, NewCloseAtom(x, y + h));
        break;
    }
    return head;
}

void RawShape(cairo_t *cr, const Shape &s)
{
    double x = s.x, y = s.y, w = s.w, h = s.h, r = s.r;
    cairo_new_path(cr);
    switch (s.kind) {
    case 0:
        cairo_move_to(cr, x + r, y);
        cairo_line_to(cr, x + w - r, y);
        // With y growing downwards, -pi/2 is the top of the circle and rising angles turn
        // clockwise. Each arc begins where the line before it ended, so Cairo adds no visible
        // joining segment.
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_line_to(cr, x + w, y + h - r);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_line_to(cr, x + r, y + h);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_line_to(cr, x, y + r);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        break;
    case 1:
        cairo_move_to(cr, x + w, y + w / 2);
        // Goes from 0 down to -2 pi, a full turn that starts and ends at the rightmost point set
        // by the move above.
        cairo_arc_negative(cr, x + w / 2, y + w / 2, w / 2, 0, -2 * M_PI);
        cairo_close_path(cr);
        break;
    default:
        cairo_move_to(cr, x, y + h);
        cairo_curve_to(cr, x, y, x + w, y, x + w, y + h);
        cairo_curve_to(cr, x + w / 2, y + h / 2, x + w / 4, y + h / 3, x, y + h);
        cairo_close_path(cr);
        break;
    }
}

// The style points at fill and strokeColor, and fill points at fillColor, all members of the same
// object. A copied Scene would still point into the original, so it is used in place through
// gScene.
struct Scene {
    std::vector<Shape> shapes;
    std::vector<PathAtom *> atoms;
    std::vector<PathRect> boxes;
    XColor fillColor, strokeColor;
    PathColor fill;
    PathStyle style;

    Scene()
    {
        shapes = MakeShapes();
        for (const Shape &s : shapes) {
            atoms.push_back(AtomsFor(s));
            boxes.push_back({s.x, s.y, s.x + s.w, s.y + s.h});
        }
        // Channels are 16 bits wide: the high bytes 0x33, 0x99 and 0xcc are the values BM_RawCairo
        // divides by 255. Change both places together.
        fillColor = XColor{0, 0x3300, 0x9900, 0xcc00, 0, 0};
        strokeColor = XColor{0, 0x1100, 0x2200, 0x3300, 0, 0};
        fill = PathColor{&fillColor, nullptr};
        // Must come before the assignments below, which replace some of the defaults it sets.
        VexaInitStyle(&style);
        style.miterLimit = 4.0;
        style.fill = &fill;
        style.fillOpacity = 0.7;
        style.strokeColor = &strokeColor;
        style.strokeWidth = 2.0;
        style.strokeOpacity = 0.7;
    }
};

Scene *gScene = nullptr;

void BM_DrawingContext(benchmark::State &state)
{
    PathContext ctx = VexaInitSurface(kSize, kSize);
    for (auto _ : state) {
        // Clearing on each pass keeps the translucent shapes from piling up on those of the pass
        // before.
        VexaSurfaceErase(ctx, 0, 0, kSize, kSize);
        for (size_t i = 0; i < gScene->atoms.size(); i++) {
            // As a surface drawing command does it.
            VexaSaveState(ctx);
            VexaPushTMatrix(ctx, gScene->style.matrix);
            VexaMakePath(ctx, gScene->atoms[i], &gScene->style);
            VexaPaintPath(ctx, gScene->atoms[i], &gScene->style, &gScene->boxes[i]);
            VexaRestoreState(ctx);
        }
        int w, h, stride;
        benchmark::DoNotOptimize(VexaSurfacePixels(ctx, &w, &h, &stride));
    }
    VexaFree(ctx);
}

void BM_RawCairo(benchmark::State &state)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t *cr = cairo_create(surface);
    const PathStyle &st = gScene->style;
    for (auto _ : state) {
        // The operator is part of the saved state. Without the restore, the shapes would be drawn
        // with CLEAR as well and leave nothing visible.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        // Set outside the per-shape save, so it holds for all shapes. It must equal the
        // strokeWidth in Scene, while the opacities are read from the style itself.
        cairo_set_line_width(cr, 2.0);
        for (const Shape &s : gScene->shapes) {
            cairo_save(cr);
            RawShape(cr, s);
            cairo_set_source_rgba(cr, 0x33 / 255.0, 0x99 / 255.0, 0xcc / 255.0,
                                  st.fillOpacity);
            // Keeps the path for the stroke that follows, so it is built once per shape;
            // cairo_stroke then discards it.
            cairo_fill_preserve(cr);
            cairo_set_source_rgba(cr, 0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0,
                                  st.strokeOpacity);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        // Cairo requires a flush before the pixels are read directly, and it completes any pending
        // drawing within the timed loop.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// 5000 paths of four half-circle arcs each (what a path item with arcs
// holds), stroked 1.5 wide on 800 x 600, as a repaint draws them: with
// the arcs converted to cubics on every drawing (arg 0) or the segments
// kept per path from the drawing before (arg 1). BM_ArcPathsBuilt only
// builds the paths, which is all the kept segments save.
const int kArcPaths = 5000;

struct ArcScene {
    std::vector<PathAtom *> atoms;
    std::vector<PathRect> boxes;
    std::vector<VexaKeptArcs *> kept;
    XColor strokeColor;
    PathStyle style;

    ArcScene()
    {
        unsigned seed = 3;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return ((seed >> 8) & 0xffff) / 65536.0;
        };
        for (int i = 0; i < kArcPaths; i++) {
            double x = 10 + next() * 740, y = 10 + next() * 540;
            // Each arc spans a chord of length s with radius s / 2, hence a half circle. The four
            // chords form a square and the arcs bulge outwards by h: x = y = 100 and s = 20 give
            // the box 90, 90, 130, 130.
            double s = 15 + next() * 30, h = s / 2;
            PathAtom *head = nullptr, *tail = nullptr;
            AppendAtom(&head, &tail, NewMoveToAtom(x, y));
            AppendAtom(&head, &tail, NewArcAtom(h, h, 0, 0, 1, x + s, y));
            AppendAtom(&head, &tail, NewArcAtom(h, h, 0, 0, 1, x + s, y + s));
            AppendAtom(&head, &tail, NewArcAtom(h, h, 0, 0, 1, x, y + s));
            AppendAtom(&head, &tail, NewArcAtom(h, h, 0, 0, 1, x, y));
            AppendAtom(&head, &tail, NewCloseAtom(x, y));
            atoms.push_back(head);
            boxes.push_back({x - h, y - h, x + s + h, y + s + h});
            // An empty slot for each path; its address is handed to the drawing call when segments
            // are to be kept.
            kept.push_back(nullptr);
        }
        strokeColor = XColor{0, 0, 0, 0x8000, 0, 0};
        VexaInitStyle(&style);
        style.miterLimit = 4.0;
        style.strokeColor = &strokeColor;
        style.strokeWidth = 1.5;
        style.strokeOpacity = 1.0;
    }
    // Frees both the atoms and the kept segments. With argument 0 the slots are never handed out
    // for filling and are still null here.
    ~ArcScene()
    {
        for (size_t i = 0; i < atoms.size(); i++) {
            VexaFreeAtoms(atoms[i]);
            VexaKeptArcsRelease(&kept[i]);
        }
    }
};

void BM_ArcPaths(benchmark::State &state)
{
    // A new scene for each call starts with empty slots, so with argument 1 the first pass does
    // the conversion and later passes can reuse it. Building the scene is outside the timed loop.
    ArcScene scene;
    bool keep = state.range(0) != 0;
    PathContext ctx = VexaInitSurface(800, 600);
    for (auto _ : state) {
        VexaSurfaceErase(ctx, 0, 0, 800, 600);
        for (size_t i = 0; i < scene.atoms.size(); i++) {
            VexaDrawPathKept(ctx, scene.atoms[i], &scene.style, nullptr,
                    &scene.boxes[i], keep ? &scene.kept[i] : nullptr);
        }
        int w, h, stride;
        benchmark::DoNotOptimize(VexaSurfacePixels(ctx, &w, &h, &stride));
    }
    size_t bytes = 0;
    for (VexaKeptArcs *k : scene.kept) {
        bytes += VexaKeptArcsBytes(k);
    }
    // An average over the paths; the cast avoids integer division.
    state.counters["kept_bytes_per_path"] = (double) bytes / kArcPaths;
    VexaFree(ctx);
}

void BM_ArcPathsBuilt(benchmark::State &state)
{
    ArcScene scene;
    bool keep = state.range(0) != 0;
    PathContext ctx = VexaInitSurface(800, 600);
    for (auto _ : state) {
        for (size_t i = 0; i < scene.atoms.size(); i++) {
            VexaMakePathKept(ctx, scene.atoms[i], &scene.style,
                    keep ? &scene.kept[i] : nullptr);
        }
    }
    VexaFree(ctx);
}

BENCHMARK(BM_DrawingContext)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawCairo)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArcPaths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArcPathsBuilt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps each benchmark's time so the ratio can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            // Time per iteration in the unit of the run. Both sides of the ratio are registered in
            // milliseconds, so the units cancel.
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        // The base class still has to print the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    (Tcl_FindExecutable)(argv[0]);
    // The parentheses stop a function-like macro from expanding, so this calls the library
    // function itself; the stub table is not filled in until the next step.
    Tcl_Interp *interp = (Tcl_CreateInterp)();
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr) {
        return 2;
    }
    Scene scene;
    gScene = &scene;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ctx = 0, raw = 0;
    for (auto &kv : reporter.times) {
        // Compares only the start of the name, since the library appends settings such as the
        // minimum time to it.
        if (kv.first.find("BM_DrawingContext") == 0) ctx = kv.second;
        if (kv.first.find("BM_RawCairo") == 0) raw = kv.second;
    }
    // A filter on the command line can leave either benchmark out. Its time then stays 0 and no
    // ratio is printed; 30 ms against 20 ms would print 1.500.
    if (ctx > 0 && raw > 0) {
        std::printf("drawing context / raw Cairo = %.3f\n", ctx / raw);
    }
    // Scene has no destructor of its own, so its atom lists are released here, after the last
    // benchmark has used them.
    for (PathAtom *a : scene.atoms) {
        VexaFreeAtoms(a);
    }
    benchmark::Shutdown();
    return 0;
}
