// What a path item draws with: the style assembled from the root, each
// ancestor group, the item and the named style of every level, and the
// product of their matrices.
#include "vxPathItem.h"

#include <cmath>

namespace {

// Ancestors nearest first; deep trees spill to the heap.
class AncestorList {
public:
    explicit AncestorList(PathItem *itemPtr) {
        for (PathItem *p = itemPtr->parentPtr; p != nullptr; p = p->parentPtr) {
            if (count_ == cap_) {
                Grow();
            }
            items_[count_++] = (PathItemEx *) p;
        }
    }
    ~AncestorList() {
        if (items_ != local_) {
            vxFree(items_);
        }
    }
    AncestorList(const AncestorList &) = delete;
    AncestorList &operator=(const AncestorList &) = delete;
    int Count() const { return count_; }
    PathItemEx *At(int i) const { return items_[i]; }

private:
    void Grow() {
        int cap = 2 * cap_;
        PathItemEx **p = (PathItemEx **) vxAlloc(sizeof(PathItemEx *) * cap);
        for (int i = 0; i < count_; i++) {
            p[i] = items_[i];
        }
        if (items_ != local_) {
            vxFree(items_);
        }
        items_ = p;
        cap_ = cap;
    }
    PathItemEx *local_[32];
    PathItemEx **items_ = local_;
    int count_ = 0;
    int cap_ = 32;
};

PathStyle *NamedStyle(PathItemEx *itemExPtr)
{
    return (itemExPtr->styleRef != nullptr) ? itemExPtr->styleRef->master
                                            : nullptr;
}

} // namespace

extern "C" {

PathStyle VexaCanvasInheritStyle(PathItem *itemPtr, int flags)
{
    PathItemEx *itemExPtr = (PathItemEx *) itemPtr;
    TMatrix m = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    int haveMatrix = 0;
    AncestorList ancestors(itemPtr);
    int n = ancestors.Count();
    PathStyle style;
    if (n == 0) {
        // The root itself: its own style as it is.
        style = itemExPtr->style;
        if (style.matrix != nullptr) {
            m = *style.matrix;
            haveMatrix = 1;
        }
        style.matrix = nullptr;
    } else {
        style = ancestors.At(n - 1)->style;
        for (int i = n - 1; i >= 0; i--) {
            PathItemEx *levelPtr = ancestors.At(i);
            if (i != n - 1) {
                VexaStyleMergeStyles(&levelPtr->style, &style, flags);
            }
            PathStyle *named = NamedStyle(levelPtr);
            if (named != nullptr) {
                VexaStyleMergeStyles(named, &style, flags);
            }
            if (style.matrix != nullptr) {
                MMulTMatrix(style.matrix, &m);
                haveMatrix = 1;
            }
            style.matrix = nullptr;
        }
        VexaStyleMergeStyles(&itemExPtr->style, &style, flags);
        PathStyle *named = NamedStyle(itemExPtr);
        if (named != nullptr) {
            VexaStyleMergeStyles(named, &style, flags);
        }
        if (style.matrix != nullptr) {
            MMulTMatrix(style.matrix, &m);
            haveMatrix = 1;
        }
    }
    style.matrix = nullptr;
    if (haveMatrix) {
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

// Level by level as VexaCanvasInheritStyle with flags 0, keeping only what
// a box needs: every item's box is computed at creation and on most
// configure calls, and copying whole styles there costs more than the box.
void VexaCanvasInheritBoxStyle(PathItem *itemPtr, VexaBoxStyle *boxPtr)
{
    PathItemEx *itemExPtr = (PathItemEx *) itemPtr;
    static const TMatrix identity = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    boxPtr->matrix = identity;
    boxPtr->haveMatrix = 0;
    AncestorList ancestors(itemPtr);
    int n = ancestors.Count();
    // The root's whole style is the start: its own values count unmasked.
    PathStyle *base = (n == 0) ? &itemExPtr->style
                               : &ancestors.At(n - 1)->style;
    boxPtr->stroked = (base->strokeColor != nullptr);
    boxPtr->strokeWidth = base->strokeWidth;
    boxPtr->joinStyle = base->joinStyle;
    boxPtr->miterLimit = base->miterLimit;
    if (n == 0) {
        TakeBoxMatrix(boxPtr, base->matrix);
        return;
    }
    for (int i = n - 1; i >= -1; i--) {
        PathItemEx *levelPtr = (i >= 0) ? ancestors.At(i) : itemExPtr;
        TMatrix *levelMatrix = (i == n - 1) ? base->matrix : nullptr;
        if (i != n - 1) {
            MergeBoxStyle(&levelPtr->style, boxPtr, &levelMatrix);
        }
        PathStyle *named = NamedStyle(levelPtr);
        if (named != nullptr) {
            MergeBoxStyle(named, boxPtr, &levelMatrix);
        }
        TakeBoxMatrix(boxPtr, levelMatrix);
    }
}

TMatrix VexaCanvasInheritTMatrix(PathItem *itemPtr)
{
    TMatrix m = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    AncestorList ancestors(itemPtr);
    for (int i = ancestors.Count() - 1; i >= 0; i--) {
        PathItemEx *levelPtr = ancestors.At(i);
        TMatrix *mPtr = levelPtr->style.matrix;
        PathStyle *named = NamedStyle(levelPtr);
        if (named != nullptr && (named->mask & PATH_STYLE_OPTION_MATRIX)) {
            mPtr = named->matrix;
        }
        if (mPtr != nullptr) {
            MMulTMatrix(mPtr, &m);
        }
    }
    return m;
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
