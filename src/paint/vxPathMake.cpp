// Replays atom chains into a drawing context, and draws elliptical arcs as
// cubic segments for contexts without a native arc, keeping the segments
// for the next drawing where the caller asks.
#include <cstring>

#include "vxAlloc.h"
#include "vxContext.h"
#include "vxDraw.h"

// A kept record: one entry per arc of the chain, in chain order, each
// kEntryHead doubles (start x and y, end x and y as the conversion was
// given them, its segment count) followed by six per segment.
struct VexaKeptArcs {
    size_t length;  // doubles in the entries that follow the record
};

namespace {

const int kEntryHead = 5;

// The bytes of kept records a thread may hold: a repaint saves little per
// arc, so beyond this the arcs are simply converted again (items belong to
// their canvas's thread, which makes and frees their records).
const size_t kKeptBudget = 4u << 20;
thread_local size_t keptBytes = 0;

double *Entries(VexaKeptArcs *kept)
{
    return reinterpret_cast<double *>(kept + 1);
}

size_t EntryLength(const double *entry)
{
    int n = (int) entry[4];
    return kEntryHead + 6 * (size_t) (n > 0 ? n : 0);
}

}  // namespace

// One drawing of a chain through a kept record: the old entries not yet
// reached, and from the first arc that differs on, the record that will
// replace the old one.
struct VexaArcKeep {
    const double *begin, *next, *end;
    VexaKeptArcs *made;         // null until an arc misses
    size_t madeCapacity;        // doubles the made record has room for
    int arcAtoms;               // arcs handed to the context
    int arcsConverted;          // of them, converted here
};

namespace {

void KeepAppend(VexaArcKeep *keep, const double *values, size_t count)
{
    if (count == 0) {
        return;  // values may be null: nothing kept before
    }
    size_t need = keep->made->length + count;
    if (need > keep->madeCapacity) {
        size_t cap = keep->madeCapacity * 2;
        keep->madeCapacity = cap > need ? cap : need;
        keep->made = (VexaKeptArcs *) vxRealloc(keep->made,
                sizeof(VexaKeptArcs) + keep->madeCapacity * sizeof(double));
    }
    memcpy(Entries(keep->made) + keep->made->length, values,
           count * sizeof(double));
    keep->made->length = need;
}

// An arc that had to be converted: the new record gets the entries reused
// so far, then this one.
void KeepMiss(VexaArcKeep *keep, const double *entry)
{
    if (keep->made == nullptr) {
        size_t reused = (size_t) (keep->next - keep->begin);
        keep->madeCapacity = reused + EntryLength(entry) + 4 * kEntryHead;
        keep->made = (VexaKeptArcs *) vxAlloc(
                sizeof(VexaKeptArcs) + keep->madeCapacity * sizeof(double));
        keep->made->length = 0;
        KeepAppend(keep, keep->begin, reused);
    }
    KeepAppend(keep, entry, EntryLength(entry));
}

int MakePath(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr,
             VexaArcKeep *keep)
{
    VexaBeginPath(ctx, stylePtr);
    for (PathAtom *a = atomPtr; a != NULL; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *m = (MoveToAtom *) a;
            VexaMoveTo(ctx, m->x, m->y);
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            VexaLineTo(ctx, l->x, l->y);
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *r = (ArcAtom *) a;
            if (keep != nullptr) {
                keep->arcAtoms++;
                ctx->arcKeep = keep;
            }
            VexaArcTo(ctx, r->radX, r->radY, r->angle, r->largeArcFlag,
                      r->sweepFlag, r->x, r->y);
            ctx->arcKeep = nullptr;
            break;
        }
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            VexaQuadBezier(ctx, q->ctrlX, q->ctrlY, q->anchorX, q->anchorY);
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            VexaCurveTo(ctx, c->ctrlX1, c->ctrlY1, c->ctrlX2, c->ctrlY2,
                        c->anchorX, c->anchorY);
            break;
        }
        case PATH_ATOM_Z:
            VexaClosePath(ctx);
            break;
        case PATH_ATOM_RECT: {
            RectAtom *r = (RectAtom *) a;
            VexaRect(ctx, r->x, r->y, r->width, r->height);
            break;
        }
        case PATH_ATOM_ELLIPSE: {
            EllipseAtom *e = (EllipseAtom *) a;
            VexaOval(ctx, e->cx, e->cy, e->rx, e->ry);
            break;
        }
        default:
            break;
        }
    }
    VexaEndPath(ctx);
    return TCL_OK;
}

}  // namespace

extern "C" {

// Exactly one context call per atom, between VexaBeginPath and VexaEndPath.
int VexaMakePath(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr)
{
    return MakePath(ctx, atomPtr, stylePtr, nullptr);
}

// The chain drawn as VexaMakePath draws it; afterwards *keptPtr holds the
// segments of every arc as this drawing made them, or nothing when the
// chain has no arcs or the context drew some arc itself.
int VexaMakePathKept(PathContext ctx, PathAtom *atomPtr, PathStyle *stylePtr,
                     VexaKeptArcs **keptPtr)
{
    if (keptPtr == nullptr) {
        return MakePath(ctx, atomPtr, stylePtr, nullptr);
    }
    VexaKeptArcs *kept = *keptPtr;
    VexaArcKeep keep;
    keep.begin = keep.next = kept != nullptr ? Entries(kept) : nullptr;
    keep.end = kept != nullptr ? Entries(kept) + kept->length : nullptr;
    keep.made = nullptr;
    keep.madeCapacity = 0;
    keep.arcAtoms = 0;
    keep.arcsConverted = 0;
    int code = MakePath(ctx, atomPtr, stylePtr, &keep);
    if (keep.arcsConverted != keep.arcAtoms) {
        VexaKeptArcsRelease(keptPtr);
        vxFree(keep.made);
    } else if (keep.made != nullptr) {
        // A copy of the exact size: shrinking in place would keep the
        // allocator's larger block.
        VexaKeptArcsRelease(keptPtr);
        size_t bytes = VexaKeptArcsBytes(keep.made);
        if (keptBytes + bytes <= kKeptBudget) {
            *keptPtr = (VexaKeptArcs *) vxAlloc(bytes);
            memcpy(*keptPtr, keep.made, bytes);
            keptBytes += bytes;
        }
        vxFree(keep.made);
    } else if (keep.next != keep.end) {
        // Fewer arcs than kept: the owner missed a change; start over.
        VexaKeptArcsRelease(keptPtr);
    }
    return code;
}

void VexaKeptArcsRelease(VexaKeptArcs **keptPtr)
{
    size_t bytes = VexaKeptArcsBytes(*keptPtr);
    keptBytes -= bytes < keptBytes ? bytes : keptBytes;
    vxFree(*keptPtr);
    *keptPtr = nullptr;
}

size_t VexaKeptArcsBytes(const VexaKeptArcs *kept)
{
    return kept == nullptr ? 0
        : sizeof(VexaKeptArcs) + kept->length * sizeof(double);
}

// Appends the arc from the current point as at most four cubic segments.
// During a kept drawing, the kept segments serve when the start and end
// point are the very ones they were made from (compared bit for bit, so
// that a kept arc always is what the conversion gives).
int VexaArcToUsingBezier(PathContext ctx, double radX, double radY,
                         double angle, char largeArcFlag, char sweepFlag,
                         double x, double y) {
    VexaArcKeep *keep = ctx->arcKeep;
    ctx->arcKeep = nullptr;
    PathPoint pt;
    VexaGetCurrentPosition(ctx, &pt);
    double entry[kEntryHead + 24] = {pt.x, pt.y, x, y, 0.0};
    const double *e = entry;
    if (keep != nullptr && keep->made == nullptr
            && keep->end - keep->next >= kEntryHead
            && memcmp(keep->next, entry, 4 * sizeof(double)) == 0) {
        e = keep->next;
        keep->next += EntryLength(e);
    } else {
        entry[4] = VexaArcToBezierSegments(pt.x, pt.y, radX, radY, angle,
                largeArcFlag, sweepFlag, x, y, entry + kEntryHead);
        if (keep != nullptr) {
            KeepMiss(keep, entry);
        }
    }
    if (keep != nullptr) {
        keep->arcsConverted++;
    }
    int n = (int) e[4];
    if (n == -1) {
        VexaLineTo(ctx, x, y);
    }
    for (int k = 0; k < n; k++) {
        const double *s = e + kEntryHead + 6 * k;
        VexaCurveTo(ctx, s[0], s[1], s[2], s[3], s[4], s[5]);
    }
    return 0;
}

}  // extern "C"
