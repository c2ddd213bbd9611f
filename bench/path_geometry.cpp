// Cost of parsing, printing, boxes and point distance of path data with
// 10, 1,000 and 100,000 segments; each reports its time per segment, and
// the strtod run gives the floor for converting the same numbers. Also the
// hit test of one curved item, flattened per call or kept. The same
// data is parsed as a Tcl list and as SVG writes it (commas, no blanks).
#include <benchmark/benchmark.h>
// The package code goes through the stub tables; set them up as wish would.
#ifndef USE_TCL_STUBS
#define USE_TCL_STUBS
#endif
#ifndef USE_TK_STUBS
#define USE_TK_STUBS
#endif
#include <tcl.h>
#include <tk.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vxPath.h"

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp
#undef Tk_Init

namespace {

Tcl_Interp *interp;
bool haveTk;

// Deterministic path data: mostly lines, some cubics and quadratics, with
// coordinates written the way drawing programs write them.
std::string MakePath(int segments) {
    std::string s = "M 10.5 20.25";
    char buf[160];
    unsigned v = 12345;
    auto next = [&]() {
        v = v * 1103515245u + 12345u;
        return (double) ((v >> 8) % 100000) / 100.0;
    };
    for (int i = 0; i < segments; i++) {
        switch (i % 10) {
        case 3:
        case 7:
            snprintf(buf, sizeof buf, " C %.2f %.2f %.2f %.2f %.2f %.2f",
                     next(), next(), next(), next(), next(), next());
            break;
        case 5:
            snprintf(buf, sizeof buf, " Q %.2f %.2f %.2f %.2f", next(), next(),
                     next(), next());
            break;
        default:
            snprintf(buf, sizeof buf, " L %.2f %.2f", next(), next());
            break;
        }
        s += buf;
    }
    return s;
}

// The same path as SVG text: letters against their numbers, commas
// between numbers, none before a minus sign.
std::string MakeSvgPath(int segments) {
    std::string list = MakePath(segments), s;
    bool afterNumber = false;
    size_t i = 0;
    while (i < list.size()) {
        size_t j = list.find(' ', i);
        if (j == std::string::npos) {
            j = list.size();
        }
        std::string word = list.substr(i, j - i);
        i = j + 1;
        if (word.empty()) {
            continue;
        }
        bool letter = isalpha((unsigned char) word[0]) != 0;
        if (!letter && afterNumber && word[0] != '-') {
            s += ',';
        }
        s += word;
        afterNumber = !letter;
    }
    return s;
}

PathAtom *ParseOrDie(const std::string &data) {
    Tcl_Obj *obj = Tcl_NewStringObj(data.c_str(), (int) data.size());
    Tcl_IncrRefCount(obj);
    PathAtom *atoms = nullptr;
    int len;
    if (VexaParseToAtoms(interp, obj, &atoms, &len) != TCL_OK) {
        fprintf(stderr, "parse: %s\n", Tcl_GetStringResult(interp));
        exit(1);
    }
    Tcl_DecrRefCount(obj);
    return atoms;
}

void PerSegment(benchmark::State &state) {
    state.counters["per_segment"] = benchmark::Counter(
            (double) state.range(0),
            benchmark::Counter::kIsIterationInvariantRate |
                    benchmark::Counter::kInvert);
}

void BM_Parse(benchmark::State &state) {
    std::string data = MakePath((int) state.range(0));
    Tcl_Obj *obj = Tcl_NewStringObj(data.c_str(), (int) data.size());
    Tcl_IncrRefCount(obj);
    for (auto _ : state) {
        PathAtom *atoms = nullptr;
        int len;
        VexaParseToAtoms(interp, obj, &atoms, &len);
        benchmark::DoNotOptimize(atoms);
        VexaFreeAtoms(atoms);
    }
    Tcl_DecrRefCount(obj);
    PerSegment(state);
}

void BM_ParseSvgText(benchmark::State &state) {
    std::string data = MakeSvgPath((int) state.range(0));
    Tcl_Obj *obj = Tcl_NewStringObj(data.c_str(), (int) data.size());
    Tcl_IncrRefCount(obj);
    for (auto _ : state) {
        PathAtom *atoms = nullptr;
        int len;
        if (VexaParseToAtoms(interp, obj, &atoms, &len) != TCL_OK) {
            state.SkipWithError("SVG text did not parse");
            break;
        }
        benchmark::DoNotOptimize(atoms);
        VexaFreeAtoms(atoms);
    }
    Tcl_DecrRefCount(obj);
    PerSegment(state);
}

// The floor: walk the same text and convert every number with strtod.
void BM_StrtodSameNumbers(benchmark::State &state) {
    std::string data = MakePath((int) state.range(0));
    for (auto _ : state) {
        const char *p = data.c_str();
        double sum = 0;
        while (*p) {
            if (*p == ' ' || isalpha((unsigned char) *p)) {
                p++;
                continue;
            }
            char *end;
            sum += strtod(p, &end);
            p = end;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerSegment(state);
}

void BM_Print(benchmark::State &state) {
    PathAtom *atoms = ParseOrDie(MakePath((int) state.range(0)));
    for (auto _ : state) {
        Tcl_Obj *list;
        VexaNormalize(interp, atoms, &list);
        Tcl_IncrRefCount(list);
        benchmark::DoNotOptimize(Tcl_GetString(list));
        Tcl_DecrRefCount(list);
    }
    VexaFreeAtoms(atoms);
    PerSegment(state);
}

void BM_Bbox(benchmark::State &state) {
    PathAtom *atoms = ParseOrDie(MakePath((int) state.range(0)));
    for (auto _ : state) {
        PathRect bare = GetGenericBarePathBbox(atoms);
        PathRect total = VexaPathTotalBbox(atoms, &bare, 1, 6.0, JoinMiter,
                                           4.0);
        benchmark::DoNotOptimize(total);
    }
    VexaFreeAtoms(atoms);
    PerSegment(state);
}

void BM_PointDistance(benchmark::State &state) {
    if (!haveTk) {
        state.SkipWithError("needs a display for Tk");
        return;
    }
    int n = (int) state.range(0);
    PathAtom *atoms = ParseOrDie(MakePath(n));
    double pt[2] = {-50, -50};  // outside, so the whole path is measured
    // The bound a path item would compute: 18 points per segment at most.
    int bound = 18 * n + 2;
    for (auto _ : state) {
        double d = VexaPathAtomsToPoint(atoms, nullptr, 2, 1, 6.0, JoinMiter,
                                        CapButt, bound, pt);
        benchmark::DoNotOptimize(d);
    }
    VexaFreeAtoms(atoms);
    PerSegment(state);
}

// The common case of hit tests: ordinary paths use the shared buffer.
void BM_PointDistanceThin(benchmark::State &state) {
    if (!haveTk) {
        state.SkipWithError("needs a display for Tk");
        return;
    }
    int n = (int) state.range(0);
    PathAtom *atoms = ParseOrDie(MakePath(n));
    double pt[2] = {-50, -50};
    for (auto _ : state) {
        double d = VexaPathAtomsToPoint(atoms, nullptr, 2, 1, 1.0, JoinMiter,
                                        CapButt, 18 * n + 2, pt);
        benchmark::DoNotOptimize(d);
    }
    VexaFreeAtoms(atoms);
    PerSegment(state);
}

// One curved item under the pointer, as a hit test sees it: an arc, a
// quadratic and a cubic, or a rectangle with round corners; flattened for
// each call (0) or kept from the first (1). The point lies inside the box.
void CurvedItem(benchmark::State &state, PathAtom *atoms) {
    if (!haveTk) {
        state.SkipWithError("needs a display for Tk");
        return;
    }
    bool kept = state.range(0) != 0;
    VexaFlatPath *flat = nullptr;
    double pt[2] = {22, 18};
    TMatrix m = {0.996, 0.087, -0.087, 0.996, 30, -30};
    for (auto _ : state) {
        double d = kept ? VexaCachedAtomsToPoint(&flat, atoms, &m, 0, 1, 3.0,
                                  JoinMiter, CapButt, 40, pt)
                        : VexaPathAtomsToPoint(atoms, &m, 0, 1, 3.0,
                                  JoinMiter, CapButt, 40, pt);
        benchmark::DoNotOptimize(d);
    }
    VexaFlatPathRelease(&flat);
}

void BM_HitCurvedPath(benchmark::State &state) {
    PathAtom *atoms = ParseOrDie("M 10 10 A 15 15 0 0 1 40 10 Q 40 40 25 40 "
                                 "C 10 40 -5 25 10 10 Z");
    CurvedItem(state, atoms);
    VexaFreeAtoms(atoms);
}

void BM_HitRoundRect(benchmark::State &state) {
    PathRect r = {10, 10, 50, 38};
    PathAtom *atoms = VexaPrectAtoms(&r, 10, 10);
    CurvedItem(state, atoms);
    VexaFreeAtoms(atoms);
}

}  // namespace

BENCHMARK(BM_HitCurvedPath)->Arg(0)->Arg(1);
BENCHMARK(BM_HitRoundRect)->Arg(0)->Arg(1);
BENCHMARK(BM_Parse)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ParseSvgText)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StrtodSameNumbers)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Print)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_Bbox)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_PointDistance)->Arg(10)->Arg(1000)->Arg(100000);
BENCHMARK(BM_PointDistanceThin)->Arg(10)->Arg(1000)->Arg(100000);

int main(int argc, char **argv) {
    Tcl_FindExecutable(argv[0]);
    interp = Tcl_CreateInterp();
    if (Tcl_InitStubs(interp, "8.5", 0) == nullptr) {
        return 2;
    }
    if (Tcl_Init(interp) != TCL_OK) {
        fprintf(stderr, "Tcl_Init: %s\n", Tcl_GetStringResult(interp));
    }
    if (getenv("DISPLAY") != nullptr && Tk_Init(interp) == TCL_OK &&
        Tk_InitStubs(interp, "8.5", 0) != nullptr) {
        haveTk = true;
        Tcl_Eval(interp, "wm withdraw .");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
