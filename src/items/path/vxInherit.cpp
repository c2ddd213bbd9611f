// What a path item draws with: the style assembled from the root, each
// ancestor group, the item and the named style of every level, and the
// product of their matrices. What the ancestors give is cached in the
// nearest group, so an item costs its own level only.
#include "vxPathItem.h"

#include <cmath>
#include <vector>

namespace {

PathStyle *NamedStyle(PathItemEx *itemExPtr)
{
    return (itemExPtr->styleRef != nullptr) ? itemExPtr->styleRef->master
                                            : nullptr;
}

// Whether the level or its named style holds a matrix at all.
bool LevelHoldsMatrix(PathItemEx *levelPtr)
{
    PathStyle *named = NamedStyle(levelPtr);
    return levelPtr->style.matrix != nullptr
            || (named != nullptr && (named->mask & PATH_STYLE_OPTION_MATRIX)
                && named->matrix != nullptr);
}

// Takes the merged style's matrix into the product and out of the style.
void TakeMatrix(PathStyle *stylePtr, TMatrix *mPtr, int *haveMatrixPtr)
{
    if (stylePtr->matrix != nullptr) {
        MMulTMatrix(stylePtr->matrix, mPtr);
        *haveMatrixPtr = 1;
    }
    stylePtr->matrix = nullptr;
}

// The attributes a merge with STYLE_MERGE_NO_STROKE leaves alone, from the
// style they then keep.
void TakeStrokeOf(const PathStyle *src, PathStyle *dst)
{
    dst->strokeColor = src->strokeColor;
    dst->strokeGradient = src->strokeGradient;
    dst->dash = src->dash;
    dst->capStyle = src->capStyle;
    dst->joinStyle = src->joinStyle;
    dst->miterLimit = src->miterLimit;
    dst->strokeOpacity = src->strokeOpacity;
    dst->strokeWidth = src->strokeWidth;
}

// One group's cache from its parent's (null for the root, whose own style
// counts whole, unmasked).
void BuildGroupStyle(PathItemEx *groupPtr, const VexaGroupStyle *abovePtr,
        VexaGroupStyle *cachePtr)
{
    static const TMatrix identity = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    PathStyle *named = NamedStyle(groupPtr);
    if (abovePtr == nullptr) {
        cachePtr->style = groupPtr->style;
        cachePtr->strokeBase = &groupPtr->style;
        cachePtr->matrix = identity;
        cachePtr->haveMatrix = 0;
        cachePtr->chainMatrix = 0;
    } else {
        cachePtr->style = abovePtr->style;
        cachePtr->strokeBase = abovePtr->strokeBase;
        cachePtr->matrix = abovePtr->matrix;
        cachePtr->haveMatrix = abovePtr->haveMatrix;
        cachePtr->chainMatrix = abovePtr->chainMatrix;
        VexaStyleMergeStyles(&groupPtr->style, &cachePtr->style, 0);
    }
    if (named != nullptr) {
        VexaStyleMergeStyles(named, &cachePtr->style, 0);
    }
    TakeMatrix(&cachePtr->style, &cachePtr->matrix, &cachePtr->haveMatrix);
    if (LevelHoldsMatrix(groupPtr)) {
        cachePtr->chainMatrix = 1;
    }
}

// The group's cache, rebuilding the stale ones above it top down: once per
// group after a change, however many descendants ask. A loop, not a
// recursion: groups may nest deeper than the C stack reaches.
const VexaGroupStyle *GroupStyle(PathItem *groupPtr)
{
    uint64_t stamp = VexaInheritStamp(groupPtr->canvas);
    VexaGroupStyle *cachePtr = VexaGroupStyleOf(groupPtr);
    if (cachePtr->stamp == stamp) {
        return cachePtr;
    }
    std::vector<PathItem *> stale;
    const VexaGroupStyle *abovePtr = nullptr;
    for (PathItem *p = groupPtr; p != nullptr; p = p->parentPtr) {
        VexaGroupStyle *c = VexaGroupStyleOf(p);
        if (c->stamp == stamp) {
            abovePtr = c;
            break;
        }
        stale.push_back(p);
    }
    for (size_t i = stale.size(); i-- > 0;) {
        VexaGroupStyle *c = VexaGroupStyleOf(stale[i]);
        BuildGroupStyle((PathItemEx *) stale[i], abovePtr, c);
        c->stamp = stamp;
        abovePtr = c;
    }
    return cachePtr;
}

} // namespace

namespace {

// The merge of the chain into *stylePtr, its matrix (null) aside; the
// product of the matrices in *mPtr. True when a level gave a matrix.
bool InheritStyle(PathItem *itemPtr, int flags, PathStyle *stylePtr, TMatrix *mPtr)
{
    PathItemEx *itemExPtr = (PathItemEx *) itemPtr;
    TMatrix m = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    int haveMatrix = 0;
    PathStyle style;
    if (itemPtr->parentPtr == nullptr) {
        // The root itself: its own style as it is.
        style = itemExPtr->style;
        if (style.matrix != nullptr) {
            m = *style.matrix;
            haveMatrix = 1;
        }
    } else {
        const VexaGroupStyle *above = GroupStyle(itemPtr->parentPtr);
        style = above->style;
        if (flags & STYLE_MERGE_NO_STROKE) {
            TakeStrokeOf(above->strokeBase, &style);
        }
        m = above->matrix;
        haveMatrix = above->haveMatrix;
        VexaStyleMergeStyles(&itemExPtr->style, &style, flags);
        PathStyle *named = NamedStyle(itemExPtr);
        if (named != nullptr) {
            VexaStyleMergeStyles(named, &style, flags);
        }
        TakeMatrix(&style, &m, &haveMatrix);
    }
    style.matrix = nullptr;
    *stylePtr = style;
    *mPtr = m;
    return haveMatrix != 0;
}

} // namespace

VexaInheritedStyle::VexaInheritedStyle(PathItem *itemPtr, int flags)
{
    if (InheritStyle(itemPtr, flags, this, &product_)) {
        matrix = &product_;
    }
}

extern "C" {

// The same for callers in C: the matrix on the heap, released by
// VexaCanvasFreeInheritedStyle.
PathStyle VexaCanvasInheritStyle(PathItem *itemPtr, int flags)
{
    PathStyle style;
    TMatrix m;
    if (InheritStyle(itemPtr, flags, &style, &m)) {
        style.matrix = (TMatrix *) vxAlloc(sizeof(TMatrix));
        *style.matrix = m;
    }
    return style;
}

// The stroke part of a merge by mask, and where the level's matrix is.
static inline void MergeBoxStyle(const PathStyle *src, VexaBoxStyle *dst,
        TMatrix **matrixPtr)
{
    int m = src->mask;
    if (m & PATH_STYLE_OPTION_MATRIX) {
        *matrixPtr = src->matrix;
    }
    if (m & PATH_STYLE_OPTION_STROKE) {
        dst->stroked = (src->strokeColor != nullptr);
    }
    if (m & PATH_STYLE_OPTION_STROKE_LINEJOIN) {
        dst->joinStyle = src->joinStyle;
    }
    if (m & PATH_STYLE_OPTION_STROKE_MITERLIMIT) {
        dst->miterLimit = src->miterLimit;
    }
    if (m & PATH_STYLE_OPTION_STROKE_WIDTH) {
        dst->strokeWidth = src->strokeWidth;
    }
}

static inline void TakeBoxMatrix(VexaBoxStyle *boxPtr, TMatrix *levelPtr)
{
    if (levelPtr != nullptr) {
        MMulTMatrix(levelPtr, &boxPtr->matrix);
        boxPtr->haveMatrix = 1;
    }
}

// As VexaCanvasInheritStyle with flags 0, keeping only what a box needs:
// every item's box is computed at creation and on most configure calls,
// and copying whole styles there costs more than the box.
void VexaCanvasInheritBoxStyle(PathItem *itemPtr, VexaBoxStyle *boxPtr)
{
    PathItemEx *itemExPtr = (PathItemEx *) itemPtr;
    static const TMatrix identity = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    PathStyle *base;
    if (itemPtr->parentPtr == nullptr) {
        // The root's whole style: its own values count unmasked.
        base = &itemExPtr->style;
        boxPtr->matrix = identity;
        boxPtr->haveMatrix = 0;
    } else {
        const VexaGroupStyle *above = GroupStyle(itemPtr->parentPtr);
        base = (PathStyle *) &above->style;
        boxPtr->matrix = above->matrix;
        boxPtr->haveMatrix = above->haveMatrix;
    }
    boxPtr->stroked = (base->strokeColor != nullptr);
    boxPtr->strokeWidth = base->strokeWidth;
    boxPtr->joinStyle = base->joinStyle;
    boxPtr->miterLimit = base->miterLimit;
    if (itemPtr->parentPtr == nullptr) {
        TakeBoxMatrix(boxPtr, base->matrix);
        return;
    }
    TMatrix *levelMatrix = nullptr;
    MergeBoxStyle(&itemExPtr->style, boxPtr, &levelMatrix);
    PathStyle *named = NamedStyle(itemExPtr);
    if (named != nullptr) {
        MergeBoxStyle(named, boxPtr, &levelMatrix);
    }
    TakeBoxMatrix(boxPtr, levelMatrix);
}

TMatrix VexaCanvasInheritTMatrix(PathItem *itemPtr)
{
    TMatrix m = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    if (itemPtr->parentPtr != nullptr) {
        m = GroupStyle(itemPtr->parentPtr)->matrix;
    }
    return m;
}

int VexaPathItemChainHasMatrix(PathItem *itemPtr)
{
    // A clip bounds the box as well, and a group's stays where it is when
    // its children move.
    if (LevelHoldsMatrix((PathItemEx *) itemPtr)
            || (itemPtr->redraw_flags & ITEM_COMPOSITED)
            || (itemPtr->canvas != nullptr
                && VexaItemCompositedGroup(itemPtr->canvas, itemPtr)
                    != nullptr)) {
        return 1;
    }
    return itemPtr->parentPtr != nullptr
            && GroupStyle(itemPtr->parentPtr)->chainMatrix;
}

int VexaItemSpaceMatrix(PathItem *itemPtr, TMatrix *mPtr)
{
    if (itemPtr->typePtr == &tkGroupType) {
        const VexaGroupStyle *g = GroupStyle(itemPtr);
        *mPtr = g->matrix;
        return g->haveMatrix;
    }
    if (itemPtr->typePtr == &tkPimageType) {
        *mPtr = VexaPimageMatrix(itemPtr);
        return 1;
    }
    if (!VexaPathItemChainHasMatrix(itemPtr)) {
        return 0;   // most items: no inheritance needed to know
    }
    VexaBoxStyle box;
    VexaCanvasInheritBoxStyle(itemPtr, &box);
    *mPtr = box.matrix;
    return box.haveMatrix;
}

void VexaPathItemLocalMove(PathItem *itemPtr, double *dxPtr, double *dyPtr)
{
    TMatrix m;
    if (VexaItemSpaceMatrix(itemPtr, &m)) {
        VexaUnmapDistance(&m, dxPtr, dyPtr);
    }
}

void VexaPathItemLocalScale(PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY, VexaLocalScale *lsPtr)
{
    TMatrix m;
    int have = VexaItemSpaceMatrix(itemPtr, &m);
    VexaLocalScaleOf(have ? &m : nullptr, originX, originY, scaleX, scaleY,
            lsPtr);
}

void VexaCanvasFreeInheritedStyle(PathStyle *stylePtr)
{
    if (stylePtr->matrix != nullptr) {
        vxFree(stylePtr->matrix);
        stylePtr->matrix = nullptr;
    }
}

PathItem *VexaCanvasParentItem(PathItem *itemPtr)
{
    return itemPtr->parentPtr;
}

} // extern "C"
