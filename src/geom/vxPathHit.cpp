// Hit tests of path items: each subpath is flattened into a polyline in
// canvas coordinates and measured against the point or area, with fill and
// stroke taken into account; plus the rectangle tests of rectangle-shaped
// items and the in-place translation and scaling of atom chains.
#include "vxPath.h"

#include <tkInt.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>


namespace {

// Counted in points of two doubles each, so gScratch holds 4000 doubles.
const int kScratchPoints = 2000;
// Caps the steps of a single arc; a subpath with several arcs can still hold more points than
// this.
const int kMaxArcPoints = 10000;
const int kMaxHintPoints = 1 << 24;

// Room for the points of one subpath. The static block serves ordinary
// paths without allocating; a subpath that outgrows it gets a heap block
// that lives for one call, sized at once for the caller's bound on points
// per subpath. A bound that is too small only costs regrowth, and an
// absurd one is not trusted beyond kMaxHintPoints. The static block makes
// the tests non-reentrant (Tk's thread only).
double gScratch[2 * kScratchPoints];

// pts_ is either gScratch or a heap block this object owns, and the comparison with gScratch
// decides whether to free it. Two live objects would both start out in gScratch and overwrite each
// other's points, so one flattening has to be finished before the next begins.
class PointBuffer {
public:
    explicit PointBuffer(int bound) : bound_(bound) {}
    ~PointBuffer() {
        if (pts_ != gScratch) {
            Tcl_Free((char *) pts_);
        }
    }
    PointBuffer(const PointBuffer &) = delete;
    PointBuffer &operator=(const PointBuffer &) = delete;

    // Makes room for n more points after the first count.
    double *Reserve(int count, int n) {
        // The sum is formed in size_t so that it can't overflow int. With 1995 points in the
        // static block and 12 more wanted, 2007 exceeds 2000 and the request becomes 4000; a bound
        // of 9000 would raise it to 9000 at once. The returned pointer, like earlier ones, holds
        // only until the next call that grows the block.
        if ((size_t) count + n > (size_t) cap_) {
            size_t want = std::max((size_t) count + n, 2 * (size_t) cap_);
            if (bound_ > 0 && (size_t) bound_ > want) {
                want = std::min((size_t) bound_, (size_t) kMaxHintPoints);
                // The cut to kMaxHintPoints may have gone below what this call needs, so the real
                // need is put back on top.
                want = std::max(want, (size_t) count + n);
            }
            Grow(want);
        }
        return pts_ + 2 * count;
    }
    double *Points() { return pts_; }

private:
    void Grow(size_t cap) {
        // Tcl_Alloc is given an unsigned byte count; a larger size would wrap around in the cast
        // below and yield a block that is too small.
        if (cap > UINT_MAX / (2 * sizeof(double))) {
            Tcl_Panic("path too large for hit testing");
        }
        double *p = (double *) Tcl_Alloc(
                (unsigned) (sizeof(double) * 2 * cap));
        // The class isn't told how many points are in use, so the whole old capacity is copied.
        // This has to happen before the old block is freed.
        memcpy(p, pts_, sizeof(double) * 2 * (size_t) cap_);
        if (pts_ != gScratch) {
            Tcl_Free((char *) pts_);
        }
        pts_ = p;
        cap_ = (int) cap;
    }

    double *pts_ = gScratch;
    int cap_ = kScratchPoints;
    int bound_;
};

// Appends one mapped point. The coordinates are taken by value, so the mapping doesn't touch the
// caller's atom or its untransformed current point.
void Put(PointBuffer &buf, int *countPtr, TMatrix *m, double x, double y) {
    double *p = buf.Reserve(*countPtr, 1);
    PathApplyTMatrix(m, &x, &y);
    p[0] = x;
    p[1] = y;
    (*countPtr)++;
}

// Flattens the subpath that starts at *atomPtrPtr into buf, mapped through
// m, and leaves *atomPtrPtr at the next move-to (or null). A subpath is
// closed when numStrokes equals numPoints.
void MakeSubPathSegments(PathAtom **atomPtrPtr, PointBuffer &buf,
                         int *numPointsPtr, int *numStrokesPtr, TMatrix *m) {
    int count = 0;
    bool closed = false;
    // Arcs need the current point in path coordinates, because their radii and angle are given
    // there. It is therefore kept unmapped, and each curve maps its own copy.
    double cx = 0.0, cy = 0.0;  // untransformed current point
    PathAtom *a = *atomPtrPtr;

    // The flag lets the starting move-to through; a later one ends the loop before a is advanced,
    // so the next call starts exactly on it.
    for (bool first = true; a != NULL; a = a->nextPtr, first = false) {
        if (!first && a->type == PATH_ATOM_M) {
            break;
        }
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *mv = (MoveToAtom *) a;
            count = 0;
            Put(buf, &count, m, mv->x, mv->y);
            cx = mv->x;
            cy = mv->y;
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            Put(buf, &count, m, l->x, l->y);
            cx = l->x;
            cy = l->y;
            break;
        }
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            // The control points are mapped first and the curve is computed from the mapped ones.
            // An affine map gives the same curve either way, and this takes three mappings instead
            // of twelve.
            double p0[2] = {cx, cy}, k[2] = {q->ctrlX, q->ctrlY};
            double p1[2] = {q->anchorX, q->anchorY};
            PathApplyTMatrix(m, &p0[0], &p0[1]);
            PathApplyTMatrix(m, &k[0], &k[1]);
            PathApplyTMatrix(m, &p1[0], &p1[1]);
            double *out = buf.Reserve(count, 12);
            // Starts at 1 because the point for t = 0 is the current point, which the preceding
            // atom has already stored.
            for (int i = 1; i <= 12; i++) {
                double t = i / 12.0, u = 1.0 - t;
                *out++ = u * u * p0[0] + 2 * t * u * k[0] + t * t * p1[0];
                *out++ = u * u * p0[1] + 2 * t * u * k[1] + t * t * p1[1];
            }
            count += 12;
            cx = q->anchorX;
            cy = q->anchorY;
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            double ctrl[8] = {cx, cy, c->ctrlX1, c->ctrlY1,
                              c->ctrlX2, c->ctrlY2, c->anchorX, c->anchorY};
            for (int i = 0; i < 4; i++) {
                PathApplyTMatrix(m, &ctrl[2 * i], &ctrl[2 * i + 1]);
            }
            // Passing 0 for includeFirst leaves out t = 0, so exactly the 18 reserved points are
            // written.
            CurveSegments(ctrl, 0, 18, buf.Reserve(count, 18));
            count += 18;
            cx = c->anchorX;
            cy = c->anchorY;
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *arc = (ArcAtom *) a;
            double phi = arc->angle * 0.017453292519943295;
            double ecx, ecy, rx, ry, theta1, dtheta;
            int result = EndpointToCentralArcParameters(cx, cy, arc->x,
                    arc->y, arc->radX, arc->radY, phi, arc->largeArcFlag,
                    arc->sweepFlag, &ecx, &ecy, &rx, &ry, &theta1, &dtheta);
            // A result of 1 replaces the arc by a straight line to its end, and 0 means usable
            // centre parameters. For other results no point is added, but the current point still
            // moves to the arc's end.
            if (result == 1) {
                Put(buf, &count, m, arc->x, arc->y);
            } else if (result == 0) {
                // The sweep is in radians. Half a turn of radius 100 gives n1 = trunc(0.63 + 0.5)
                // = 1 and n2 = trunc(6.28 + 0.5) = 6, hence six chords. Results below four become
                // four, and the limit is applied before the cast to int so that a huge value can't
                // overflow it.
                double n1 = trunc(dtheta / 5 + 0.5);
                double n2 = trunc(dtheta * ((rx + ry) / 2) / 50 + 0.5);
                double nd = fmax(n1, n2);
                // Huge radii would otherwise ask for unbounded points.
                int n = (nd >= 4.0) ? (int) fmin(nd, (double) kMaxArcPoints)
                                    : 4;
                double cosPhi = cos(phi), sinPhi = sin(phi);
                // The start point is already stored, so k begins at 1; k = n lands on theta1 +
                // dtheta, the end of the arc.
                for (int k = 1; k <= n; k++) {
                    double ang = theta1 + k * dtheta / n;
                    Put(buf, &count, m,
                        ecx + cosPhi * rx * cos(ang) - sinPhi * ry * sin(ang),
                        ecy + sinPhi * rx * cos(ang) + cosPhi * ry * sin(ang));
                }
            }
            cx = arc->x;
            cy = arc->y;
            break;
        }
        case PATH_ATOM_Z: {
            CloseAtom *z = (CloseAtom *) a;
            if (count > 0) {
                // Reserve may move the block, so Points is read only afterwards; a pointer to the
                // first point taken earlier could refer to freed memory.
                double *out = buf.Reserve(count, 1);
                double *pts = buf.Points();
                out[0] = pts[0];
                out[1] = pts[1];
                count++;
            }
            closed = true;
            // Atoms that follow the close without a move-to continue from the point stored in the
            // close atom.
            cx = z->x;
            cy = z->y;
            break;
        }
        case PATH_ATOM_RECT: {
            // Drawn as a closed subpath, so measured as one.
            RectAtom *r = (RectAtom *) a;
            if (first) {
                count = 0;
            }
            // Five points, the last repeating the first. Each corner is mapped on its own, so a
            // rotated or skewed rectangle comes out right as well.
            Put(buf, &count, m, r->x, r->y);
            Put(buf, &count, m, r->x + r->width, r->y);
            Put(buf, &count, m, r->x + r->width, r->y + r->height);
            Put(buf, &count, m, r->x, r->y + r->height);
            Put(buf, &count, m, r->x, r->y);
            closed = true;
            break;
        }
        case PATH_ATOM_ELLIPSE: {
            EllipseAtom *e = (EllipseAtom *) a;
            if (first) {
                count = 0;
            }
            // The centre and the ends of the two half axes are mapped; their distances give the
            // radii A and B on the canvas, and the direction of the first gives the tilt rho.
            double o[2] = {e->cx, e->cy}, px[2] = {e->cx + e->rx, e->cy};
            double py[2] = {e->cx, e->cy + e->ry};
            PathApplyTMatrix(m, &o[0], &o[1]);
            PathApplyTMatrix(m, &px[0], &px[1]);
            PathApplyTMatrix(m, &py[0], &py[1]);
            double A = hypot(px[0] - o[0], px[1] - o[1]);
            double B = hypot(py[0] - o[0], py[1] - o[1]);
            double rho = atan2(px[1] - o[1], px[0] - o[0]);
            double S = A + B;
            int segments;
            // Written as a negation so that a NaN size also ends up here, and not in the cast to
            // int below.
            if (!(S >= 2.1)) {
                segments = 0;
            } else if (S < 4) {
                segments = 2;
            } else if (S < 48) {
                // The count grows with the size: S = 10 gives 12 - 1 = 11 segments, and S just
                // below 48 gives 49 - 1 = 48, which joins up with the fixed 48 of the next branch.
                segments = (int) (S + 2) - 1;   // S < 48 here
            } else {
                segments = 48;
            }
            double cosRho = cos(rho), sinRho = sin(rho);
            // An ellipse this small becomes a single point on its rim. It isn't marked closed, and
            // with one point it has no strokes.
            if (segments == 0) {
                double *out = buf.Reserve(count, 1);
                out[0] = o[0] + A * cosRho;
                out[1] = o[1] + A * sinRho;
                count++;
            } else {
                // One point more than segments, because the step at a full turn repeats the first
                // point and so closes the polyline.
                double *out = buf.Reserve(count, segments + 1);
                double step = 6.283185307179586 / segments;
                for (int i = 0; i <= segments; i++) {
                    double ang = i * step;
                    // The limit lies a millionth above a full turn, so rounding in i * step
                    // doesn't lose the closing point.
                    if (ang > 6.283186307179586) {
                        break;
                    }
                    *out++ = o[0] + A * cos(ang) * cosRho
                             - B * sin(ang) * sinRho;
                    *out++ = o[1] + A * cos(ang) * sinRho
                             + B * sin(ang) * cosRho;
                    count++;
                }
                closed = true;
            }
            break;
        }
        default:
            break;
        }
    }
    *atomPtrPtr = a;
    *numPointsPtr = count;
    // A closed square has five points and reports 5 strokes, while an open polyline of five points
    // reports 4. A single point reports 0 even after a close, so callers comparing the two counts
    // treat it as open.
    if (count <= 1) {
        *numStrokesPtr = 0;
    } else {
        *numStrokesPtr = closed ? count : count - 1;
    }
}

// The subpaths of a chain, flattened one by one as the atoms are walked.
class StreamedSubpaths {
public:
    // The buffer lives as long as the walk and is reused for each subpath, so a block grown for
    // one serves the later ones too. The chain is only borrowed.
    StreamedSubpaths(PathAtom *atomPtr, TMatrix *m, int bound)
        : a_(atomPtr), m_(m), buf_(bound) {}
    // The points handed out are overwritten by the next call. A caller that wants to keep them has
    // to copy them first, as FlatPathFor does.
    bool Next(double **ptsPtr, int *numPointsPtr, int *numStrokesPtr) {
        if (a_ == NULL) {
            return false;
        }
        MakeSubPathSegments(&a_, buf_, numPointsPtr, numStrokesPtr, m_);
        *ptsPtr = buf_.Points();
        return true;
    }

private:
    PathAtom *a_;
    TMatrix *m_;
    PointBuffer buf_;
};

}  // namespace

// A chain's subpaths as MakeSubPathSegments gives them, through one matrix,
// in one block: the header, two counts per subpath, then the points.
struct VexaFlatPath {
    // The links are null at the ends of the list; newestPtr and oldestPtr of the list point to
    // those ends.
    VexaFlatPath *newerPtr;   // the thread's list, most recently used first
    VexaFlatPath *olderPtr;
    // Dropping an entry writes null through this pointer. The owner's variable must therefore stay
    // at the same address, and stay alive, for as long as the entry is kept.
    VexaFlatPath **ownerPtr;  // the owner's pointer to it
    TMatrix matrix;
    // When this is 0 the flattening was made without a matrix, and the field above is left unset.
    int haveMatrix;
    int numSubpaths;
    // Size of the whole block. The same number is added to the list's total on insertion and
    // subtracted on removal.
    size_t bytes;
    // This and points refer into the block that starts with this header, so freeing the header
    // frees them as well.
    int *counts;              // numPoints, numStrokes of each subpath
    double *points;
};

namespace {

// Hit tests repeat over the items under the pointer, and an item's
// flattening is a few hundred bytes: a few megabytes keep every item of a
// busy view, and bound what a sweep over a huge canvas leaves behind.
const size_t kFlatBudget = 4u << 20;

// Once the budget is reached, a new flattening takes the place of the
// least recently used one only every kRefreshEvery-th time; the others are
// used for their call alone. A working set beyond the budget then costs
// what no cache costs, instead of a copy per call for nothing.
const unsigned kRefreshEvery = 32;

// The two ends are both null or both set, and bytes is the sum over the linked entries. New
// entries and hits go to the newest end, evictions come from the oldest.
struct FlatPathList {
    VexaFlatPath *newestPtr = NULL;
    VexaFlatPath *oldestPtr = NULL;
    size_t bytes = 0;
    // Counts the requests that found the budget nearly used up, including each 32nd one that is
    // let through.
    unsigned turnedAway = 0;
};
// Items live in their interpreter's thread, and so do their flattenings.
thread_local FlatPathList gFlatPaths;

// Takes an entry out of the list without freeing it or changing the byte total. The entry must be
// linked: one with two null links looks like the sole entry, and both list ends would be set to
// null.
void Unlink(VexaFlatPath *f) {
    FlatPathList &list = gFlatPaths;
    if (f->newerPtr != NULL) {
        f->newerPtr->olderPtr = f->olderPtr;
    } else {
        list.newestPtr = f->olderPtr;
    }
    if (f->olderPtr != NULL) {
        f->olderPtr->newerPtr = f->newerPtr;
    } else {
        list.oldestPtr = f->newerPtr;
    }
    f->newerPtr = f->olderPtr = NULL;
}

// The entry must not be in the list already. In an empty list it becomes the oldest as well as the
// newest.
void PushNewest(VexaFlatPath *f) {
    FlatPathList &list = gFlatPaths;
    f->olderPtr = list.newestPtr;
    f->newerPtr = NULL;
    if (list.newestPtr != NULL) {
        list.newestPtr->newerPtr = f;
    } else {
        list.oldestPtr = f;
    }
    list.newestPtr = f;
}

// The only place where an entry is freed. The owner's pointer is cleared along with it, so that an
// eviction caused by one item leaves another item with an empty cache instead of a dangling
// pointer.
void DropFlatPath(VexaFlatPath *f) {
    Unlink(f);
    gFlatPaths.bytes -= f->bytes;
    *f->ownerPtr = NULL;
    Tcl_Free((char *) f);
}

// Compares bytes, not numbers. A matrix that differs only in 0.0 against -0.0 counts as different,
// which costs a new flattening but doesn't change the answer.
bool SameMatrix(const VexaFlatPath *f, const TMatrix *m) {
    if (m == NULL) {
        return !f->haveMatrix;
    }
    return f->haveMatrix && memcmp(&f->matrix, m, sizeof(TMatrix)) == 0;
}

// The kept flattening for the matrix, made anew when there is none or it
// was made for another; null when the chain is too big to keep.
VexaFlatPath *FlatPathFor(VexaFlatPath **cachePtr, PathAtom *atomPtr,
                          TMatrix *m, int bound) {
    // A match depends on the matrix alone. Changes to the atoms go unnoticed here, so the owner
    // has to call VexaFlatPathRelease whenever it alters the chain.
    VexaFlatPath *f = *cachePtr;
    if (f != NULL && SameMatrix(f, m)) {
        // A hit moves the entry to the newest end; without this, eviction would go by age and not
        // by last use.
        if (f != gFlatPaths.newestPtr) {
            Unlink(f);
            PushNewest(f);
        }
        return f;
    }
    // An entry for another matrix goes first. Each owner has at most one entry, and its bytes no
    // longer count in the budget check below.
    if (f != NULL) {
        DropFlatPath(f);
    }
    // The limit is 15/16 of the budget, 3932160 of 4194304 bytes, since evictions leave the total
    // somewhat below the full budget. The counter advances only when this limit is reached: 31
    // requests in a row return null and the 32nd goes on to evict.
    if (gFlatPaths.bytes >= kFlatBudget - kFlatBudget / 16
        && ++gFlatPaths.turnedAway % kRefreshEvery != 0) {
        return NULL;
    }
    std::vector<int> counts;
    std::vector<double> points;
    {
        // The inner block ends the walk, and with it any heap buffer, before the final block is
        // allocated. On the early return it also frees gScratch for the caller, which then
        // flattens the chain anew.
        StreamedSubpaths src(atomPtr, m, bound);
        double *pts;
        int numPoints, numStrokes;
        while (src.Next(&pts, &numPoints, &numStrokes)) {
            counts.push_back(numPoints);
            counts.push_back(numStrokes);
            points.insert(points.end(), pts, pts + 2 * (size_t) numPoints);
            // A quarter of the budget is 1 MB, or 65536 points of 16 bytes. The check runs after
            // each subpath, so a huge chain is given up early instead of being collected whole,
            // and it can't push out most other entries.
            if (points.size() * sizeof(double) > kFlatBudget / 4) {
                return NULL;
            }
        }
    }
    // Rounds up to a multiple of the size of a double, as 20 would become 24, so that the arrays
    // behind the header are aligned.
    size_t head = (sizeof(VexaFlatPath) + sizeof(double) - 1)
                  / sizeof(double) * sizeof(double);
    size_t countBytes = (counts.size() * sizeof(int) + sizeof(double) - 1)
                        / sizeof(double) * sizeof(double);
    size_t bytes = head + countBytes + points.size() * sizeof(double);
    // The least recently used entries make room. The second condition ends the loop once the list
    // is empty, even if the new block alone were over the budget.
    while (gFlatPaths.bytes + bytes > kFlatBudget
           && gFlatPaths.oldestPtr != NULL) {
        DropFlatPath(gFlatPaths.oldestPtr);
    }
    // One allocation holds header, counts and points, in that order, so DropFlatPath needs a
    // single free.
    char *block = Tcl_Alloc((unsigned) bytes);
    f = (VexaFlatPath *) block;
    f->ownerPtr = cachePtr;
    f->haveMatrix = (m != NULL);
    if (m != NULL) {
        f->matrix = *m;
    }
    f->numSubpaths = (int) (counts.size() / 2);
    f->bytes = bytes;
    f->counts = (int *) (block + head);
    f->points = (double *) (block + head + countBytes);
    if (!counts.empty()) {
        memcpy(f->counts, counts.data(), counts.size() * sizeof(int));
    }
    // A vector without elements may return a null data pointer, which memcpy must not be given
    // even for zero bytes.
    if (!points.empty()) {
        memcpy(f->points, points.data(), points.size() * sizeof(double));
    }
    // The entry is linked only when it is complete. Link, byte total and owner's pointer are set
    // together, as DropFlatPath undoes all three.
    PushNewest(f);
    gFlatPaths.bytes += bytes;
    *cachePtr = f;
    return f;
}

// The subpaths of a kept flattening.
class FlatSubpaths {
public:
    // Offers the same Next as StreamedSubpaths, so the two templates below work with either. The
    // entry is borrowed and must not be dropped during the walk.
    explicit FlatSubpaths(const VexaFlatPath *f) : f_(f), pts_(f->points) {}
    bool Next(double **ptsPtr, int *numPointsPtr, int *numStrokesPtr) {
        if (i_ == f_->numSubpaths) {
            return false;
        }
        *numPointsPtr = f_->counts[2 * i_];
        *numStrokesPtr = f_->counts[2 * i_ + 1];
        *ptsPtr = pts_;
        // The points of all subpaths lie end to end, so the start of the next one is found by
        // skipping this one's two doubles per point.
        pts_ += 2 * (size_t) *numPointsPtr;
        i_++;
        return true;
    }

private:
    const VexaFlatPath *f_;
    double *pts_;
    int i_ = 0;
};

// Chains start with a move-to; circles and ellipses pass a lone ellipse
// atom, which is measured from its first flattened point.
bool AreaTestable(PathAtom *atomPtr, int filled, int stroked) {
    // SubpathsToArea takes its first verdict from the first flattened point, and each of these
    // three atom types yields at least one.
    return (filled || stroked) && atomPtr != NULL
           && (atomPtr->type == PATH_ATOM_M
               || atomPtr->type == PATH_ATOM_ELLIPSE
               || atomPtr->type == PATH_ATOM_RECT);
}

// Smallest distance over all subpaths, or 0 on a hit. A filled value of 1 selects the even-odd
// rule and 2 the nonzero winding rule; with other values only the outline counts. Hits on an
// outline or stroke return at once, so with a streamed source the remaining subpaths aren't even
// flattened.
template <class Subpaths>
double SubpathsToPoint(Subpaths &src, int filled, int stroked,
                       double strokeWidth, int joinStyle, int capStyle,
                       double *pointPtr) {
    // A stroke is measured as at least one unit wide, so hairlines remain hittable.
    double w = strokeWidth < 1.0 ? 1.0 : strokeWidth;
    double half = w / 2.0;
    double best = 1.0e36;
    int intersections = 0, winding = 0;
    double *pts;
    int numPoints, numStrokes;
    while (src.Next(&pts, &numPoints, &numStrokes)) {
        int n, wind;
        double d = PathPolygonToPointEx(pts, numPoints, pointPtr, &n, &wind);
        intersections += n;
        winding += wind;
        // For narrow strokes caps and joins hardly matter, so half the width is simply taken off
        // the distance to the centre line: width 3 and distance 5 give 3.5. From 4 upwards the
        // real stroke outline is measured below.
        if (stroked && strokeWidth <= 4.0) {
            d -= half;
        }
        if (d < best) {
            best = d;
        }
        if (best <= 0.0) {
            return 0.0;
        }
        if (stroked && strokeWidth >= 4.0) {
            double d2 = PathThickPolygonToPoint(joinStyle, capStyle, w,
                    numStrokes == numPoints, pts, numPoints, pointPtr);
            if (d2 < best) {
                if (d2 <= 0.0) {
                    return 0.0;
                }
                best = d2;
            }
        }
    }
    // This has to wait for the totals of all subpaths, because holes come from their combination.
    // Inside the inner of two nested squares drawn in the same direction there are 2 crossings and
    // a winding of 2 or -2: outside by the even-odd rule, inside by the winding rule.
    if (filled == 1 && (intersections % 2) != 0) {
        return 0.0;
    }
    if (filled == 2 && winding != 0) {
        return 0.0;
    }
    return best;
}

// Returns -1 for outside, 1 for inside and 0 for overlapping. The first point suggests one of the
// first two, and each fill or stroke test must confirm it; the first that disagrees means that the
// item lies partly in and partly out, and ends the walk.
template <class Subpaths>
int SubpathsToArea(Subpaths &src, int filled, int stroked,
                   double strokeWidth, int joinStyle, int capStyle,
                   double *areaPtr) {
    int inside = 0;
    double *pts;
    int numPoints, numStrokes;
    for (bool first = true; src.Next(&pts, &numPoints, &numStrokes);
         first = false) {
        if (numPoints == 0) {
            continue;
        }
        if (first) {
            double x = pts[0], y = pts[1];
            // A point on the border of the area counts as inside.
            inside = (x >= areaPtr[0] && x <= areaPtr[2] && y >= areaPtr[1] &&
                      y <= areaPtr[3]) ? 1 : -1;
        }
        if (filled && TkPolygonToArea(pts, numPoints, areaPtr) != inside) {
            return 0;
        }
        if (stroked) {
            // Only wide strokes are tested with their caps and joins; narrower ones are reduced to
            // their centre line.
            int r = (strokeWidth > 4.0)
                    ? TkThickPolyLineToArea(pts, numPoints,
                            fmax(1.0, strokeWidth), capStyle, joinStyle,
                            areaPtr)
                    : PathPolyLineToArea(pts, numPoints, areaPtr);
            if (r != inside) {
                return 0;
            }
        }
    }
    return inside;
}

}  // namespace

extern "C" {

// Points of a cubic at t = i/numSteps, from i = 0 (or 1) to numSteps.
void CurveSegments(double control[], int includeFirst, int numSteps,
                   double *coordPtr) {
    // Writes numSteps points, or one more with includeFirst, and coordPtr must have room for two
    // doubles each. numSteps must be at least 1, since t is a quotient by it.
    for (int i = includeFirst ? 0 : 1; i <= numSteps; i++) {
        double t = (double) i / numSteps, u = 1.0 - t;
        double t2 = t * t, t3 = t2 * t, u2 = u * u, u3 = u2 * u;
        *coordPtr++ = control[0] * u3 +
                3.0 * (t * u2 * control[2] + t2 * u * control[4]) +
                control[6] * t3;
        *coordPtr++ = control[1] * u3 +
                3.0 * (t * u2 * control[3] + t2 * u * control[5]) +
                control[7] * t3;
    }
}

// Distance to the polyline, with the crossings of a ray from the point
// towards increasing y and their winding sum.
double PathPolygonToPointEx(double *polyPtr, int numPoints, double *pointPtr,
                            int *intersectionsPtr, int *windingPtr) {
    double best = 1.0e36;
    int intersections = 0, winding = 0;
    double qx = pointPtr[0], qy = pointPtr[1];
    // Joins only neighbouring points; the edge back to the start takes part if the first point is
    // repeated at the end. With fewer than two points the distance stays 1.0e36 and both counts 0.
    for (int i = 0; i + 1 < numPoints; i++) {
        double x1 = polyPtr[2 * i], y1 = polyPtr[2 * i + 1];
        double x2 = polyPtr[2 * i + 2], y2 = polyPtr[2 * i + 3];
        double minX = fmin(x1, x2), maxX = fmax(x1, x2);
        double px, py;
        bool counted = false;
        // Vertical and horizontal segments are handled apart because the general case divides by
        // x2 - x1 and by the slope. A vertical one runs along the ray and isn't counted as a
        // crossing.
        if (x1 == x2) {
            px = x1;
            py = fmin(fmax(qy, fmin(y1, y2)), fmax(y1, y2));
        } else if (y1 == y2) {
            py = y1;
            px = fmin(fmax(qx, minX), maxX);
            // The left end belongs to the segment and the right end doesn't. For the edges
            // (0,5)-(10,5) and (10,5)-(20,5) and the point (10,0), only the second is counted, so
            // a shared corner isn't crossed twice.
            counted = (y1 > qy) && minX <= qx && qx < maxX;
        } else {
            double k = (y2 - y1) / (x2 - x1);
            double c = y1 - k * x1;
            // Foot of the perpendicular: the line y = k x + c is cut with the line of slope -1/k
            // through the point. For (0,0)-(4,4) and the point (0,4) this gives x = (4 + 0 - 0) /
            // 2 = 2 and y = 2.
            px = (qy + qx / k - c) / (k + 1.0 / k);
            py = k * px + c;
            // A foot beyond the segment is replaced by the end on that side.
            if (px > maxX) {
                px = (x1 > x2) ? x1 : x2;
                py = (x1 > x2) ? y1 : y2;
            } else if (px < minX) {
                px = (x1 < x2) ? x1 : x2;
                py = (x1 < x2) ? y1 : y2;
            }
            counted = (k * qx + c > qy) && minX <= qx && qx < maxX;
        }
        if (counted) {
            intersections++;
            // Edges running towards smaller x count +1 and the others -1, so edges passed in
            // opposite directions cancel out.
            winding += (x1 > x2) ? 1 : -1;
        }
        double d = hypot(qx - px, qy - py);
        if (d < best) {
            best = d;
        }
    }
    *intersectionsPtr = intersections;
    *windingPtr = winding;
    return best;
}

// Distance to the polyline stroked with the width, caps and joins.
double PathThickPolygonToPoint(int joinStyle, int capStyle, double width,
                               int isClosed, double *polyPtr, int numPoints,
                               double *pointPtr) {
    // Treats each segment as a four-sided polygon as wide as the stroke, adds a circle for each
    // round cap or join and a wedge for each bevel, and returns the least distance to these
    // pieces, or 0 as soon as one contains the point.
    double best = 1.0e36;
    double half = width / 2.0;
    int project = !isClosed && capStyle == CapProjecting;
    int changedMiterToBevel = 0;
    // Points 0 and 1 are the corners at the segment's start, 2 and 3 those at its end, and point 4
    // repeats point 0 to close the outline. The end corners survive into the next pass, where the
    // joins need them.
    double poly[10];
    double *coordPtr = polyPtr;

    if (numPoints < 2) {
        return best;
    }
    for (int count = numPoints; count >= 2; count--, coordPtr += 2) {
        double dist;
        // Covers the start of the current segment. At the first point of an open line that is a
        // cap, elsewhere a join; the cap at the far end follows after the loop.
        bool round = isClosed ? (joinStyle == JoinRound)
                : (count == numPoints ? capStyle == CapRound
                                      : joinStyle == JoinRound);
        if (round) {
            dist = hypot(coordPtr[0] - pointPtr[0], coordPtr[1] - pointPtr[1])
                    - half;
            if (dist <= 0.0) {
                return 0.0;
            }
            best = fmin(best, dist);
        }

        if (count == numPoints) {
            // The ends are passed in reverse order because the corners wanted are those at the
            // segment's start.
            TkGetButtPoints(coordPtr + 2, coordPtr, width, project, poly,
                            poly + 2);
        } else if (joinStyle == JoinMiter && !changedMiterToBevel) {
            // The mitred end of the previous segment is also the start of this one. The two
            // corners change places so that the outline runs round the quadrilateral without
            // crossing itself.
            poly[0] = poly[6];
            poly[1] = poly[7];
            poly[2] = poly[4];
            poly[3] = poly[5];
        } else {
            TkGetButtPoints(coordPtr + 2, coordPtr, width, 0, poly, poly + 2);
            // Must run before poly[4] to poly[7] are replaced below: the wedge is formed by the
            // new start corners and the previous segment's end corners.
            if (joinStyle == JoinBevel || changedMiterToBevel) {
                // The wedge between the previous end and this start.
                poly[8] = poly[0];
                poly[9] = poly[1];
                dist = TkPolygonToPoint(poly, 5, pointPtr);
                if (dist <= 0.0) {
                    return 0.0;
                }
                best = fmin(best, dist);
                // The fallback applies to one corner only; the next one tries a miter again.
                changedMiterToBevel = 0;
            }
        }

        if (count == 2) {
            TkGetButtPoints(coordPtr, coordPtr + 2, width, project, poly + 4,
                            poly + 6);
        } else if (joinStyle == JoinMiter) {
            // Tk returns 0 when the angle is too sharp for a miter. This segment then gets a
            // square end, and the flag makes the next pass start square too and fill the gap with
            // a bevel wedge.
            if (TkGetMiterPoints(coordPtr, coordPtr + 2, coordPtr + 4, width,
                                 poly + 4, poly + 6) == 0) {
                changedMiterToBevel = 1;
                TkGetButtPoints(coordPtr, coordPtr + 2, width, 0, poly + 4,
                                poly + 6);
            }
        } else {
            TkGetButtPoints(coordPtr, coordPtr + 2, width, 0, poly + 4,
                            poly + 6);
        }
        poly[8] = poly[0];
        poly[9] = poly[1];
        dist = TkPolygonToPoint(poly, 5, pointPtr);
        if (dist <= 0.0) {
            return 0.0;
        }
        best = fmin(best, dist);
    }
    // The loop leaves coordPtr on the last point, where the second round cap sits.
    if (!isClosed && capStyle == CapRound) {
        double dist = hypot(coordPtr[0] - pointPtr[0],
                            coordPtr[1] - pointPtr[1]) - half;
        if (dist <= 0.0) {
            return 0.0;
        }
        best = fmin(best, dist);
    }
    return best;
}

// A thin polyline against an area: -1 outside, 0 across, 1 inside.
int PathPolyLineToArea(double *polyPtr, int numPoints, double *rectPtr) {
    if (numPoints < 2) {
        return -1;
    }
    // The first segment sets the verdict and the others must match it. A line with some segments
    // inside and some outside thus counts as overlapping.
    int result = TkLineToArea(polyPtr, polyPtr + 2, rectPtr);
    if (result == 0) {
        return 0;
    }
    for (int i = 1; i + 1 < numPoints; i++) {
        if (TkLineToArea(polyPtr + 2 * i, polyPtr + 2 * i + 2, rectPtr)
                != result) {
            return 0;
        }
    }
    return result;
}

// Distance to a rectangle outlined with the width, filled or hollow.
double PathRectToPoint(PathRect *rectPtr, double width, int filled,
                       double *pointPtr) {
    // The outline straddles the edge, so the outer border lies half the width further out.
    double half = width / 2.0;
    double x1 = rectPtr->x1 - half, y1 = rectPtr->y1 - half;
    double x2 = rectPtr->x2 + half, y2 = rectPtr->y2 + half;
    double qx = pointPtr[0], qy = pointPtr[1];
    if (qx >= x1 && qx < x2 && qy >= y1 && qy < y2) {
        if (filled) {
            return 0.0;
        }
        // The nearest outer border minus the full width is the distance to the inner border. For a
        // hollow rectangle from 0 to 10 with width 2, the point (5,5) is 6 from the outer border
        // and so 4 from the outline; a negative result means that it lies on the outline.
        double d = fmin(fmin(qx - x1, x2 - qx), fmin(qy - y1, y2 - qy))
                - width;
        return d < 0.0 ? 0.0 : d;
    }
    // An axis on which the point lies within the borders contributes 0. With the outer corner at
    // (11,11), the point (14,15) gives 3 and 4, hence a distance of 5.
    double dx = (qx < x1) ? x1 - qx : (qx > x2 ? qx - x2 : 0.0);
    double dy = (qy < y1) ? y1 - qy : (qy > y2 ? qy - y2 : 0.0);
    return hypot(dx, dy);
}

// A rectangle outlined with the width against an area.
int PathRectToArea(PathRect *rectPtr, double width, int filled,
                   double *areaPtr) {
    double half = width / 2.0;
    double x1 = rectPtr->x1 - half, y1 = rectPtr->y1 - half;
    double x2 = rectPtr->x2 + half, y2 = rectPtr->y2 + half;
    // Areas that merely touch the outer border count as outside.
    if (areaPtr[2] <= x1 || areaPtr[0] >= x2 || areaPtr[3] <= y1 ||
        areaPtr[1] >= y2) {
        return -1;
    }
    // An area wholly within the hollow middle touches nothing. For a rectangle from 0 to 10 with
    // width 2 the hollow runs from 1 to 9: an area from 2 to 8 is outside, one from 0.5 to 8
    // overlaps.
    if (!filled && width > 0.0 && areaPtr[0] >= rectPtr->x1 + half &&
        areaPtr[1] >= rectPtr->y1 + half && areaPtr[2] <= rectPtr->x2 - half &&
        areaPtr[3] <= rectPtr->y2 - half) {
        return -1;
    }
    if (x1 >= areaPtr[0] && y1 >= areaPtr[1] && x2 <= areaPtr[2] &&
        y2 <= areaPtr[3]) {
        return 1;
    }
    return 0;
}

// Maps a rectangle's corners; an axis-preserving matrix keeps it a
// rectangle, with its corners put back in order after a mirroring.
static bool MapRect(double x1, double y1, double x2, double y2, TMatrix *m,
                    PathRect *r, double poly[10]) {
    // The return value tells which output is filled: true means r, false means the closed
    // five-point polygon in poly. A null matrix counts as the identity.
    if (m == NULL || (m->b == 0.0 && m->c == 0.0)) {
        double a = m ? m->a : 1.0, d = m ? m->d : 1.0;
        double tx = m ? m->tx : 0.0, ty = m ? m->ty : 0.0;
        double u1 = a * x1 + tx, u2 = a * x2 + tx;
        double v1 = d * y1 + ty, v2 = d * y2 + ty;
        // The factor a = -1 maps 2 and 5 to -2 and -5. Sorting them restores x1 <= x2, which the
        // rectangle tests rely on.
        r->x1 = fmin(u1, u2);
        r->x2 = fmax(u1, u2);
        r->y1 = fmin(v1, v2);
        r->y2 = fmax(v1, v2);
        return true;
    }
    const double c[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; i++) {
        poly[2 * i] = c[i][0];
        poly[2 * i + 1] = c[i][1];
        PathApplyTMatrix(m, &poly[2 * i], &poly[2 * i + 1]);
    }
    poly[8] = poly[0];
    poly[9] = poly[1];
    return false;
}

// Measures the rectangle as filled and without an outline, so a point inside gives 0.
double PathRectToPointWithMatrix(double x1, double y1, double x2, double y2,
                                 TMatrix *mPtr, double *pointPtr) {
    PathRect r;
    double poly[10];
    if (MapRect(x1, y1, x2, y2, mPtr, &r, poly)) {
        return PathRectToPoint(&r, 0.0, 1, pointPtr);
    }
    int intersections, winding;
    double d = PathPolygonToPointEx(poly, 5, pointPtr, &intersections,
                                    &winding);
    // From inside a convex polygon the ray leaves through exactly one edge, so an odd count means
    // inside.
    return (intersections % 2 == 1) ? 0.0 : d;
}

int PathRectToAreaWithMatrix(double x1, double y1, double x2, double y2,
                             TMatrix *mPtr, double *areaPtr) {
    PathRect r;
    double poly[10];
    if (MapRect(x1, y1, x2, y2, mPtr, &r, poly)) {
        return PathRectToArea(&r, 0.0, 1, areaPtr);
    }
    return TkPolygonToArea(poly, 5, areaPtr);
}

// Distance from the point to the segment between the two ends.
double TkLineToPoint2(double end1Ptr[], double end2Ptr[], double pointPtr[]) {
    // Works with squared lengths: a and h from the point to the two ends, s between the ends.
    double ax = end1Ptr[0] - pointPtr[0], ay = end1Ptr[1] - pointPtr[1];
    double hx = end2Ptr[0] - pointPtr[0], hy = end2Ptr[1] - pointPtr[1];
    double sx = end1Ptr[0] - end2Ptr[0], sy = end1Ptr[1] - end2Ptr[1];
    double a = ax * ax + ay * ay, h = hx * hx + hy * hy, s = sx * sx + sy * sy;
    // By the law of cosines the angle at the first end is 90 degrees or more, so that end is
    // nearest. Coinciding ends also return here, as s is 0 and a equals h, which keeps the
    // division below from dividing by zero.
    if (h >= s + a) {
        return sqrt(a);
    }
    if (a >= s + h) {
        return sqrt(h);
    }
    // Length of the projection onto the segment, seen from the first end. For (0,0)-(4,0) and the
    // point (1,2), a = 5, h = 13 and s = 16 give p = 8 / 8 = 1 and a distance of sqrt(5 - 1) = 2.
    // The fmax below catches a tiny negative value from rounding.
    double p = (s + a - h) / (2.0 * sqrt(s));
    return sqrt(fmax(0.0, a - p * p));
}

// Distance from the point to a chain drawn with the given attributes.
double VexaPathAtomsToPoint(PathAtom *atomPtr, TMatrix *mPtr, int filled,
                            int stroked, double strokeWidth, int joinStyle,
                            int capStyle, int maxNumSegments,
                            double *pointPtr) {
    // 1.0e36 stands for nothing to hit; it is also what remains when no subpath has a segment.
    if ((!filled && !stroked) || atomPtr == NULL) {
        return 1.0e36;
    }
    StreamedSubpaths src(atomPtr, mPtr, maxNumSegments);
    return SubpathsToPoint(src, filled, stroked, strokeWidth, joinStyle,
                           capStyle, pointPtr);
}

// The chain drawn with the given attributes against an area.
int VexaPathAtomsToArea(PathAtom *atomPtr, TMatrix *mPtr, int filled,
                        int stroked, double strokeWidth, int joinStyle,
                        int capStyle, int maxNumSegments, double *areaPtr) {
    if (!AreaTestable(atomPtr, filled, stroked)) {
        return -1;
    }
    StreamedSubpaths src(atomPtr, mPtr, maxNumSegments);
    return SubpathsToArea(src, filled, stroked, strokeWidth, joinStyle,
                          capStyle, areaPtr);
}

// Gives the answer of VexaPathAtomsToPoint, but keeps the flattening in *cachePtr for the next
// call with the same matrix. The pointer must be null before its first use, and it may become null
// again whenever another item's flattening needs the room.
double VexaCachedAtomsToPoint(VexaFlatPath **cachePtr, PathAtom *atomPtr,
                              TMatrix *mPtr, int filled, int stroked,
                              double strokeWidth, int joinStyle, int capStyle,
                              int maxNumSegments, double *pointPtr) {
    if ((!filled && !stroked) || atomPtr == NULL) {
        return 1.0e36;
    }
    VexaFlatPath *flatPtr = FlatPathFor(cachePtr, atomPtr, mPtr,
                                        maxNumSegments);
    // Nothing was kept for this chain, because it is too big or the budget is nearly used up, so
    // it is flattened for this call alone.
    if (flatPtr == NULL) {
        return VexaPathAtomsToPoint(atomPtr, mPtr, filled, stroked,
                strokeWidth, joinStyle, capStyle, maxNumSegments, pointPtr);
    }
    FlatSubpaths src(flatPtr);
    return SubpathsToPoint(src, filled, stroked, strokeWidth, joinStyle,
                           capStyle, pointPtr);
}

// Shares the cache entry with VexaCachedAtomsToPoint: fill, stroke and width play no part in the
// flattening, so point and area tests of one item reuse the same points.
int VexaCachedAtomsToArea(VexaFlatPath **cachePtr, PathAtom *atomPtr,
                          TMatrix *mPtr, int filled, int stroked,
                          double strokeWidth, int joinStyle, int capStyle,
                          int maxNumSegments, double *areaPtr) {
    if (!AreaTestable(atomPtr, filled, stroked)) {
        return -1;
    }
    VexaFlatPath *flatPtr = FlatPathFor(cachePtr, atomPtr, mPtr,
                                        maxNumSegments);
    if (flatPtr == NULL) {
        return VexaPathAtomsToArea(atomPtr, mPtr, filled, stroked,
                strokeWidth, joinStyle, capStyle, maxNumSegments, areaPtr);
    }
    FlatSubpaths src(flatPtr);
    return SubpathsToArea(src, filled, stroked, strokeWidth, joinStyle,
                          capStyle, areaPtr);
}

// To be called when the atoms change and before the variable holding the pointer goes away. It
// must run in the thread that made the entry, since the list it is unlinked from belongs to the
// calling thread. A null pointer is accepted, so repeated calls do no harm.
void VexaFlatPathRelease(VexaFlatPath **cachePtr) {
    if (*cachePtr != NULL) {
        DropFlatPath(*cachePtr);
    }
}

// Total for the calling thread only.
size_t VexaFlatPathBytes(void) {
    return gFlatPaths.bytes;
}

// The origin stays in place: with origin 10 and factor 2, 15 moves to 10 + 2 * 5 = 20. Negative
// factors mirror.
static void ScalePoint(double *x, double *y, double originX, double originY,
                       double scaleX, double scaleY) {
    *x = originX + scaleX * (*x - originX);
    *y = originY + scaleY * (*y - originY);
}

// Moves every point of a chain of path atoms.
void TranslatePathAtoms(PathAtom *atomPtr, double deltaX, double deltaY) {
    // Edits the atoms in place and doesn't touch a kept flattening, which the owner has to release
    // itself.
    for (PathAtom *a = atomPtr; a != NULL; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *m = (MoveToAtom *) a;
            m->x += deltaX;
            m->y += deltaY;
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            l->x += deltaX;
            l->y += deltaY;
            break;
        }
        case PATH_ATOM_Z: {
            CloseAtom *z = (CloseAtom *) a;
            // The close atom carries its own copy of the point it returns to. Left behind, it
            // would give a wrong current point to atoms that follow the close.
            z->x += deltaX;
            z->y += deltaY;
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *r = (ArcAtom *) a;
            // Only the end point moves; radii, angle and flags don't depend on the position.
            r->x += deltaX;
            r->y += deltaY;
            break;
        }
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            q->ctrlX += deltaX;
            q->ctrlY += deltaY;
            q->anchorX += deltaX;
            q->anchorY += deltaY;
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            c->ctrlX1 += deltaX;
            c->ctrlY1 += deltaY;
            c->ctrlX2 += deltaX;
            c->ctrlY2 += deltaY;
            c->anchorX += deltaX;
            c->anchorY += deltaY;
            break;
        }
        default:
            // Reached by each atom type without a case above, and Tcl_Panic ends the process.
            // Callers must keep rectangle and ellipse atoms away from here.
            Tcl_Panic("PATH_ATOM_ELLIPSE PATH_ATOM_RECT are not supported "
                      "for TranslatePathAtoms");
        }
    }
}

// The arc's ellipse under the linear part of m: its axes are the singular
// values of m's linear part times the ellipse's own axes matrix, its angle
// the direction of the larger one. A mirroring m turns it the other way.
static void TransformArc(ArcAtom *r, const TMatrix *m) {
    // With a zero radius there is no ellipse to transform, so radii and angle stay as they are.
    if (r->radX != 0.0 && r->radY != 0.0) {
        double phi = r->angle * 0.017453292519943295;
        double cp = cos(phi), sp = sin(phi);
        // Radii can be negative, for instance after ScalePathAtoms has multiplied them by a
        // negative factor; only their size matters here.
        double rx = fabs(r->radX), ry = fabs(r->radY);
        // A = L * R(phi) * diag(rx, ry); then A * A^T = {{p q} {q t}}.
        double a11 = (m->a * cp + m->c * sp) * rx;
        double a21 = (m->b * cp + m->d * sp) * rx;
        double a12 = (-m->a * sp + m->c * cp) * ry;
        double a22 = (-m->b * sp + m->d * cp) * ry;
        double p = a11 * a11 + a12 * a12;
        double q = a11 * a21 + a12 * a22;
        double t = a21 * a21 + a22 * a22;
        // The eigenvalues of the symmetric matrix are mean + dev and mean - dev, and their roots
        // are the new radii. Radii 2 and 1 at angle 0, stretched three times in y, give p = 4, t =
        // 9 and q = 0, so mean 6.5 and dev 2.5: radii 3 and 2, with an angle of 90 degrees.
        double mean = (p + t) / 2.0;
        double dev = hypot((p - t) / 2.0, q);
        r->radX = sqrt(mean + dev);
        // For a nearly flat ellipse rounding can make the difference slightly negative, and sqrt
        // would return NaN.
        r->radY = sqrt(std::max(mean - dev, 0.0));
        r->angle = 0.5 * atan2(2.0 * q, p - t) * 57.29577951308232;
    }
    // A negative determinant means that the map mirrors. This applies to arcs with a zero radius
    // too.
    if (m->a * m->d - m->b * m->c < 0.0) {
        r->sweepFlag = !r->sweepFlag;
    }
}

// Maps every point of the chain in place by a general matrix. As with translation, a kept
// flattening isn't updated.
void TransformPathAtoms(PathAtom *atomPtr, const TMatrix *m) {
    // PathApplyTMatrix takes a non-const pointer, hence the cast.
    TMatrix *mm = (TMatrix *) m;
    for (PathAtom *a = atomPtr; a != NULL; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *mt = (MoveToAtom *) a;
            PathApplyTMatrix(mm, &mt->x, &mt->y);
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            PathApplyTMatrix(mm, &l->x, &l->y);
            break;
        }
        case PATH_ATOM_Z: {
            CloseAtom *z = (CloseAtom *) a;
            PathApplyTMatrix(mm, &z->x, &z->y);
            break;
        }
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            PathApplyTMatrix(mm, &q->ctrlX, &q->ctrlY);
            PathApplyTMatrix(mm, &q->anchorX, &q->anchorY);
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            PathApplyTMatrix(mm, &c->ctrlX1, &c->ctrlY1);
            PathApplyTMatrix(mm, &c->ctrlX2, &c->ctrlY2);
            PathApplyTMatrix(mm, &c->anchorX, &c->anchorY);
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *r = (ArcAtom *) a;
            PathApplyTMatrix(mm, &r->x, &r->y);
            TransformArc(r, m);
            break;
        }
        default:
            Tcl_Panic("PATH_ATOM_ELLIPSE PATH_ATOM_RECT are not supported "
                      "for TransformPathAtoms");
        }
    }
}

void VexaLocalScaleAtoms(const VexaLocalScale *lsPtr, PathAtom *atomPtr) {
    // The flag decides which fields count: origin and factors for a scale along the axes, the
    // matrix otherwise.
    if (lsPtr->axisAligned) {
        ScalePathAtoms(atomPtr, lsPtr->x0, lsPtr->y0, lsPtr->sx, lsPtr->sy);
    } else {
        TransformPathAtoms(atomPtr, &lsPtr->map);
    }
}

// Scales every point of a chain about the origin; arcs get radii and
// angle of the scaled ellipse.
void ScalePathAtoms(PathAtom *atomPtr, double originX, double originY,
                    double scaleX, double scaleY) {
    for (PathAtom *a = atomPtr; a != NULL; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *m = (MoveToAtom *) a;
            ScalePoint(&m->x, &m->y, originX, originY, scaleX, scaleY);
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            ScalePoint(&l->x, &l->y, originX, originY, scaleX, scaleY);
            break;
        }
        case PATH_ATOM_Z: {
            CloseAtom *z = (CloseAtom *) a;
            ScalePoint(&z->x, &z->y, originX, originY, scaleX, scaleY);
            break;
        }
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            ScalePoint(&q->ctrlX, &q->ctrlY, originX, originY, scaleX, scaleY);
            ScalePoint(&q->anchorX, &q->anchorY, originX, originY, scaleX,
                       scaleY);
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            ScalePoint(&c->ctrlX1, &c->ctrlY1, originX, originY, scaleX,
                       scaleY);
            ScalePoint(&c->ctrlX2, &c->ctrlY2, originX, originY, scaleX,
                       scaleY);
            ScalePoint(&c->anchorX, &c->anchorY, originX, originY, scaleX,
                       scaleY);
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *r = (ArcAtom *) a;
            ScalePoint(&r->x, &r->y, originX, originY, scaleX, scaleY);
            // At multiples of 180 degrees radX lies along the x axis, so each radius takes its own
            // factor. An angle just below a multiple, such as 179.9995, fails this test and the
            // next and goes through TransformArc, which handles any angle.
            if (fabs(fmod(r->angle, 180.0)) < 0.001) {
                r->radX *= scaleX;
                r->radY *= scaleY;
            } else if (fabs(fmod(r->angle, 90.0)) < 0.001) {
                // At odd multiples of 90 degrees, such as 270, radX lies along the y axis, so the
                // factors change places.
                r->radX *= scaleY;
                r->radY *= scaleX;
            } else {
                // A tilted ellipse scaled unevenly tilts anew.
                TMatrix m = {scaleX, 0.0, 0.0, scaleY, 0.0, 0.0};
                TransformArc(r, &m);
                // Leaves the switch before the flip below. TransformArc has already turned the
                // sweep for a mirroring scale, and a second flip would undo it.
                break;
            }
            // A mirroring scale turns the arc the other way round.
            if ((scaleX < 0.0) != (scaleY < 0.0)) {
                // Only one negative factor mirrors; two together make a half turn, which keeps the
                // direction.
                r->sweepFlag = !r->sweepFlag;
            }
            break;
        }
        default:
            Tcl_Panic("PATH_ATOM_ELLIPSE PATH_ATOM_RECT are not supported "
                      "for ScalePathAtoms");
        }
    }
}

}  // extern "C"
