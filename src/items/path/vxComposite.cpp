// Compositing of path items and groups: -opacity draws the item, or a
// group's whole subtree, into a layer painted at that opacity; -clippath
// (path data in the item's own coordinates, a group's being those of its
// children) with -cliprule clips the drawing, and with it the boxes and
// the hit tests, of the item or of everything below the group.
#include "vxSat.h"
#include "vxSwitches.h"
#include "vxPathItem.h"

#include <cmath>

namespace {

bool Clipped(const VexaComposite *c)
{
    return c != nullptr && c->clipAtoms != nullptr;
}

// Calls proc(record, matrix) for each clip that bounds what the item
// shows, the matrix (null: none) mapping the clip's coordinates onto the
// canvas: the item's own clip, then its groups' from the nearest up, until
// proc answers false.
template <typename Proc>
void ForEachClip(PathItem *itemPtr, Proc proc)
{
    auto visit = [&proc](PathItem *ownerPtr) {
        VexaComposite *c = VexaItemComposite(ownerPtr);
        if (!Clipped(c)) {
            return true;
        }
        TMatrix m;
        int have = VexaItemSpaceMatrix(ownerPtr, &m);
        return (bool) proc(c, have ? &m : (TMatrix *) nullptr);
    };
    if ((itemPtr->redraw_flags & ITEM_COMPOSITED) && !visit(itemPtr)) {
        return;
    }
    VexaCanvas canvas = itemPtr->canvas;
    if (canvas == nullptr) {
        return;
    }
    for (PathItem *g = VexaItemCompositedGroup(canvas, itemPtr); g != nullptr;
            g = VexaItemCompositedGroup(canvas, g)) {
        if (!visit(g)) {
            return;
        }
    }
}

bool MayBeClipped(PathItem *itemPtr)
{
    return (itemPtr->redraw_flags & ITEM_COMPOSITED)
            || (itemPtr->canvas != nullptr
                && VexaItemCompositedGroup(itemPtr->canvas, itemPtr)
                    != nullptr);
}

int FillKind(const VexaComposite *c)
{
    return c->clipRule == EvenOddRule ? 1 : 2;
}

} // namespace

namespace {

// The clip's atoms changed in place: -clippath reads back where it went.
void ClipMoved(VexaComposite *c)
{
    VexaFlatPathRelease(&c->clipFlat);
    c->clipBare = GetGenericBarePathBbox(c->clipAtoms);
    Tcl_Obj *listObj = nullptr;
    VexaNormalize(nullptr, c->clipAtoms, &listObj);
    Tcl_IncrRefCount(listObj);
    if (c->clipObj != nullptr) {
        Tcl_DecrRefCount(c->clipObj);
    }
    c->clipObj = listObj;
}

// The item, and for a group every group below it.
template <typename Proc>
void ForItemAndInnerGroups(PathItem *itemPtr, Proc proc)
{
    proc(itemPtr);
    if (!(itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER)) {
        return;
    }
    VexaForDescendants(itemPtr, [&](PathItem *p) {
        if (!(p->typePtr->typeFlags & VX_TYPE_CONTAINER)) {
            return false;
        }
        proc(p);
        return true;
    });
}

} // namespace

extern "C" {

void VexaCompositeInit(VexaComposite *compPtr)
{
    compPtr->opacity = 1.0;
    compPtr->clipObj = nullptr;
    compPtr->clipRule = WindingRule;
    compPtr->clipAtoms = nullptr;
    compPtr->clipBare = NewEmptyPathRect();
    compPtr->clipBudget = 0;
    compPtr->clipFlat = nullptr;
}

int VexaCompositeConfigure(Tcl_Interp *interp, VexaComposite *compPtr,
        int mask)
{
    if (!(mask & PATH_CORE_OPTION_CLIP)) {
        return TCL_OK;
    }
    PathAtom *atomPtr = nullptr;
    if (compPtr->clipObj != nullptr) {
        int len;
        if (VexaParseToAtoms(interp, compPtr->clipObj, &atomPtr, &len)
                != TCL_OK) {
            return TCL_ERROR;
        }
    }
    VexaCompositeFree(compPtr);
    compPtr->clipAtoms = atomPtr;
    if (atomPtr != nullptr) {
        compPtr->clipBare = GetGenericBarePathBbox(atomPtr);
        compPtr->clipBudget = VexaPathAtomsSegmentBudget(atomPtr);
    }
    return TCL_OK;
}

void VexaCompositeSettle(PathItem *itemPtr, VexaComposite *compPtr)
{
    // A NaN draws as opaque.
    double o = compPtr->opacity;
    compPtr->opacity = !(o < 1.0) ? 1.0 : (o < 0.0) ? 0.0 : o;
    if (compPtr->opacity < 1.0 || compPtr->clipAtoms != nullptr) {
        itemPtr->redraw_flags |= ITEM_COMPOSITED;
    } else {
        itemPtr->redraw_flags &= ~ITEM_COMPOSITED;
    }
}

void VexaCompositeFree(VexaComposite *compPtr)
{
    VexaFlatPathRelease(&compPtr->clipFlat);
    if (compPtr->clipAtoms != nullptr) {
        VexaFreeAtoms(compPtr->clipAtoms);
        compPtr->clipAtoms = nullptr;
    }
    compPtr->clipBare = NewEmptyPathRect();
    compPtr->clipBudget = 0;
}

VexaComposite *VexaItemComposite(PathItem *itemPtr)
{
    PathItemType *typePtr = itemPtr->typePtr;
    if (typePtr == &tkPimageType) {
        return VexaPimageComposite(itemPtr);
    }
    if (typePtr->composeProc == VexaPathItemCompose) {
        return &((PathItemEx *) itemPtr)->composite;
    }
    return nullptr;
}


void VexaCompositeTranslate(PathItem *itemPtr, double deltaX, double deltaY)
{
    ForItemAndInnerGroups(itemPtr, [&](PathItem *p) {
        VexaComposite *c = VexaItemComposite(p);
        if (Clipped(c)) {
            double dx = deltaX, dy = deltaY;
            VexaPathItemLocalMove(p, &dx, &dy);
            TranslatePathAtoms(c->clipAtoms, dx, dy);
            ClipMoved(c);
        }
    });
}

void VexaCompositeScale(PathItem *itemPtr, double originX, double originY,
        double scaleX, double scaleY)
{
    ForItemAndInnerGroups(itemPtr, [&](PathItem *p) {
        VexaComposite *c = VexaItemComposite(p);
        if (Clipped(c)) {
            VexaLocalScale ls;
            VexaPathItemLocalScale(p, originX, originY, scaleX, scaleY, &ls);
            VexaLocalScaleAtoms(&ls, c->clipAtoms);
            ClipMoved(c);
        }
    });
}

// The clip first, so that a layer is only as large as what it may show.
void VexaPathItemCompose(VexaCanvas, PathItem *itemPtr, PathContext ctx,
        int begin)
{
    VexaComposite *c = VexaItemComposite(itemPtr);
    if (c == nullptr) {
        return;
    }
    bool layer = c->opacity < 1.0;
    // An item's layer need be no larger than its box, which holds all it
    // paints (a group's box may be stale while its children draw).
    bool boxed = layer && !(itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER)
            && itemPtr->x1 < itemPtr->x2 && itemPtr->y1 < itemPtr->y2;
    if (begin) {
        if (c->clipAtoms != nullptr) {
            TMatrix m;
            int have = VexaItemSpaceMatrix(itemPtr, &m);
            VexaPushClip(ctx, c->clipAtoms, c->clipRule, have ? &m : nullptr);
        }
        if (boxed) {
            PathRect box = {(double) itemPtr->x1, (double) itemPtr->y1,
                (double) itemPtr->x2, (double) itemPtr->y2};
            RectAtom rect;
            rect.atom.type = PATH_ATOM_RECT;
            rect.atom.nextPtr = nullptr;
            rect.x = box.x1;
            rect.y = box.y1;
            rect.width = box.x2 - box.x1;
            rect.height = box.y2 - box.y1;
            VexaPushClip(ctx, &rect.atom, WindingRule, nullptr);
        }
        if (layer) {
            VexaPushLayer(ctx);
        }
    } else {
        if (layer) {
            VexaPopLayer(ctx, c->opacity);
        }
        if (boxed) {
            VexaPopClip(ctx);
        }
        if (c->clipAtoms != nullptr) {
            VexaPopClip(ctx);
        }
    }
}

// Each clip's extent, mapped onto the canvas and widened by the
// anti-aliasing margin of every box, bounds what the item can show.
void VexaCompositeClipBox(PathItem *itemPtr)
{
    if (itemPtr->x1 >= itemPtr->x2 || itemPtr->y1 >= itemPtr->y2
            || !MayBeClipped(itemPtr)) {
        return;
    }
    int x1 = itemPtr->x1, y1 = itemPtr->y1;
    int x2 = itemPtr->x2, y2 = itemPtr->y2;
    double margin = gAntiAlias ? 2.0 : 1.0;
    ForEachClip(itemPtr, [&](VexaComposite *c, TMatrix *mPtr) {
        PathRect r = c->clipBare;
        if (IsPathRectEmpty(&r)) {
            x2 = x1 - 1;
            return false;
        }
        if (mPtr != nullptr) {
            double xs[4] = {r.x1, r.x2, r.x1, r.x2};
            double ys[4] = {r.y1, r.y1, r.y2, r.y2};
            r = NewEmptyPathRect();
            for (int i = 0; i < 4; i++) {
                PathApplyTMatrix(mPtr, &xs[i], &ys[i]);
                IncludePointInRect(&r, xs[i], ys[i]);
            }
        }
        int cx1 = VexaBoxTrunc(std::floor(r.x1 - margin));
        int cy1 = VexaBoxTrunc(std::floor(r.y1 - margin));
        int cx2 = VexaBoxTrunc(std::ceil(r.x2 + margin));
        int cy2 = VexaBoxTrunc(std::ceil(r.y2 + margin));
        if (cx1 > x1) x1 = cx1;
        if (cy1 > y1) y1 = cy1;
        if (cx2 < x2) x2 = cx2;
        if (cy2 < y2) y2 = cy2;
        return x1 < x2 && y1 < y2;
    });
    if (x1 >= x2 || y1 >= y2) {
        itemPtr->x1 = itemPtr->y1 = itemPtr->x2 = itemPtr->y2 = -1;
        return;
    }
    itemPtr->x1 = x1;
    itemPtr->y1 = y1;
    itemPtr->x2 = x2;
    itemPtr->y2 = y2;
}

// The distance to what shows is at least the distance to each clip: the
// larger of them, which is 0 only for a point inside the item and every
// clip.
double VexaCompositeClipPoint(PathItem *itemPtr, double distance,
        double *pointPtr)
{
    if (!MayBeClipped(itemPtr) || !(distance < 1.0e36)) {
        return distance;
    }
    if (itemPtr->x1 >= itemPtr->x2 || itemPtr->y1 >= itemPtr->y2) {
        return 1.0e36;
    }
    ForEachClip(itemPtr, [&](VexaComposite *c, TMatrix *mPtr) {
        double d = VexaCachedAtomsToPoint(&c->clipFlat, c->clipAtoms, mPtr,
                FillKind(c), 0, 0.0, 0, 0, c->clipBudget, pointPtr);
        if (d > distance) {
            distance = d;
        }
        return true;
    });
    return distance;
}

// What shows lies inside every clip: outside when a clip is, inside when
// the item or a clip is; otherwise overlapping.
int VexaCompositeClipArea(PathItem *itemPtr, int result, double *areaPtr)
{
    if (result < 0 || !MayBeClipped(itemPtr)) {
        return result;
    }
    if (itemPtr->x1 >= itemPtr->x2 || itemPtr->y1 >= itemPtr->y2) {
        return -1;
    }
    ForEachClip(itemPtr, [&](VexaComposite *c, TMatrix *mPtr) {
        int r = VexaCachedAtomsToArea(&c->clipFlat, c->clipAtoms, mPtr,
                FillKind(c), 0, 0.0, 0, 0, c->clipBudget, areaPtr);
        if (r < 0) {
            result = -1;
            return false;
        }
        if (r > 0) {
            result = 1;
        }
        return true;
    });
    return result;
}

} // extern "C"
