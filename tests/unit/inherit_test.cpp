// Style and matrix inheritance on hand-built item chains, and the clipping
// of classic line coordinates into 16-bit drawable points.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vexaInt.h"
#include "vxPathItem.h"

namespace {

// A chain root -> group -> item of bare records, the two groups of the
// group type's size (they hold what they pass on). Each test is a new
// chain: its caches start out stale.
struct Chain {
    std::vector<double> rootMem, groupMem;
    PathItemEx &root, &group;
    PathItemEx item{};
    Chain()
        : rootMem(GroupWords(), 0.0), groupMem(GroupWords(), 0.0),
          root(*(PathItemEx *) rootMem.data()),
          group(*(PathItemEx *) groupMem.data()) {
        for (PathItemEx *p : {&root, &group, &item}) {
            VexaInitStyle(&p->style);
        }
        group.header.parentPtr = &root.header;
        item.header.parentPtr = &group.header;
        VexaInheritChanged();
    }
    static size_t GroupWords() {
        return (tkGroupType.itemSize + sizeof(double) - 1) / sizeof(double);
    }
};

TEST(InheritStyle, NearerLevelsWinAndNamedStylesWinAtTheirLevel) {
    Chain c;
    XColor red{}, blue{}, green{};
    c.root.style.strokeColor = &red;                 // root default value
    c.root.style.strokeWidth = 7.0;
    c.group.style.strokeColor = &blue;
    c.group.style.mask = PATH_STYLE_OPTION_STROKE;
    PathStyle named;
    VexaInitStyle(&named);
    named.strokeColor = &green;
    named.mask = PATH_STYLE_OPTION_STROKE;
    StyleClient ref{&named, nullptr, nullptr, nullptr};

    PathStyle s = VexaCanvasInheritStyle(&c.item.header, 0);
    EXPECT_EQ(s.strokeColor, &blue);
    EXPECT_EQ(s.strokeWidth, 7.0);      // the root's, never set below
    EXPECT_EQ(s.matrix, nullptr);       // no matrix anywhere: none made
    VexaCanvasFreeInheritedStyle(&s);

    c.item.style.strokeColor = &red;
    c.item.style.mask = PATH_STYLE_OPTION_STROKE;
    c.item.styleRef = &ref;             // the item's named style beats it
    s = VexaCanvasInheritStyle(&c.item.header, 0);
    EXPECT_EQ(s.strokeColor, &green);
    VexaCanvasFreeInheritedStyle(&s);

    // Without stroke merging only the root's stroke counts.
    s = VexaCanvasInheritStyle(&c.item.header, STYLE_MERGE_NO_STROKE);
    EXPECT_EQ(s.strokeColor, &red);
    VexaCanvasFreeInheritedStyle(&s);
}

TEST(InheritStyle, MatricesApplyItemFirstThenEachGroup) {
    Chain c;
    TMatrix translate = {1, 0, 0, 1, 10, 0};
    TMatrix scale = {2, 0, 0, 2, 0, 0};
    c.group.style.matrix = &translate;
    c.group.style.mask = PATH_STYLE_OPTION_MATRIX;
    c.item.style.matrix = &scale;
    c.item.style.mask = PATH_STYLE_OPTION_MATRIX;
    PathStyle s = VexaCanvasInheritStyle(&c.item.header, 0);
    ASSERT_NE(s.matrix, nullptr);
    double x = 1, y = 1;
    PathApplyTMatrix(s.matrix, &x, &y);
    EXPECT_DOUBLE_EQ(x, 12.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
    VexaCanvasFreeInheritedStyle(&s);
    EXPECT_EQ(s.matrix, nullptr);

    // The ancestors' product only.
    TMatrix m = VexaCanvasInheritTMatrix(&c.item.header);
    EXPECT_DOUBLE_EQ(m.a, 1.0);
    EXPECT_DOUBLE_EQ(m.tx, 10.0);
}

TEST(InheritStyle, HeldStyleKeepsItsMatrixInsideAndMatchesTheHeapForm) {
    Chain c;
    TMatrix translate = {1, 0, 0, 1, 10, 0};
    TMatrix scale = {2, 0, 0, 2, 0, 0};
    XColor blue{};
    c.group.style.matrix = &translate;
    c.group.style.strokeColor = &blue;
    c.group.style.mask = PATH_STYLE_OPTION_MATRIX | PATH_STYLE_OPTION_STROKE;
    c.item.style.matrix = &scale;
    c.item.style.mask = PATH_STYLE_OPTION_MATRIX;
    PathStyle heap = VexaCanvasInheritStyle(&c.item.header, 0);
    {
        VexaInheritedStyle held(&c.item.header, 0);
        ASSERT_NE(held.matrix, nullptr);
        // The product lives in the object, not in the chain or the heap.
        const char *self = (const char *) &held;
        EXPECT_TRUE((const char *) held.matrix >= self
                    && (const char *) held.matrix < self + sizeof(held));
        EXPECT_EQ(std::memcmp(held.matrix, heap.matrix, sizeof(TMatrix)), 0);
        EXPECT_EQ(held.strokeColor, heap.strokeColor);
        EXPECT_EQ(held.strokeWidth, heap.strokeWidth);
    }
    VexaCanvasFreeInheritedStyle(&heap);

    // No matrix anywhere: none held either.
    c.group.style.mask = PATH_STYLE_OPTION_STROKE;
    c.item.style.mask = 0;
    VexaInheritChanged();
    VexaInheritedStyle plain(&c.item.header, 0);
    EXPECT_EQ(plain.matrix, nullptr);
    EXPECT_EQ(plain.strokeColor, &blue);
}

// The box attributes must be exactly what the full inheritance gives, for
// any mix of own values, masks, named styles and matrices at each level.
TEST(InheritStyle, BoxStyleAgreesWithTheFullStyle) {
    XColor red{};
    TMatrix mats[3] = {{1, 0, 0, 1, 10, 0}, {2, 0, 0, 3, 0, 0},
                       {0, 1, -1, 0, 5, 5}};
    const int bits[] = {PATH_STYLE_OPTION_STROKE, PATH_STYLE_OPTION_MATRIX,
                        PATH_STYLE_OPTION_STROKE_WIDTH,
                        PATH_STYLE_OPTION_STROKE_LINEJOIN,
                        PATH_STYLE_OPTION_STROKE_MITERLIMIT};
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto fill = [&](PathStyle *st) {
        VexaInitStyle(st);
        st->strokeColor = next(2) ? &red : nullptr;
        st->strokeWidth = 1.0 + next(4);
        st->joinStyle = (int) next(3);
        st->miterLimit = (double) next(12);
        st->matrix = next(2) ? &mats[next(3)] : nullptr;
        for (int b : bits) {
            if (next(2)) {
                st->mask |= b;
            }
        }
    };
    for (int round = 0; round < 400; round++) {
        Chain c;
        PathStyle named[3];
        StyleClient refs[3];
        PathItemEx *levels[3] = {&c.root, &c.group, &c.item};
        for (int i = 0; i < 3; i++) {
            fill(&levels[i]->style);
            fill(&named[i]);
            refs[i] = StyleClient{&named[i], nullptr, nullptr, nullptr};
            levels[i]->styleRef = next(2) ? &refs[i] : nullptr;
        }
        if (round % 3 == 0) {
            c.item.header.parentPtr = &c.root.header;   // straight under root
        }
        for (PathItemEx *p : {&c.item, &c.group, &c.root}) {
            PathStyle s = VexaCanvasInheritStyle(&p->header, 0);
            VexaBoxStyle b;
            VexaCanvasInheritBoxStyle(&p->header, &b);
            SCOPED_TRACE(round);
            EXPECT_EQ(b.stroked, s.strokeColor != nullptr);
            EXPECT_EQ(b.strokeWidth, s.strokeWidth);
            EXPECT_EQ(b.joinStyle, s.joinStyle);
            EXPECT_EQ(b.miterLimit, s.miterLimit);
            ASSERT_EQ(b.haveMatrix != 0, s.matrix != nullptr);
            if (s.matrix != nullptr) {
                EXPECT_EQ(0, std::memcmp(&b.matrix, s.matrix, sizeof(TMatrix)));
            }
            VexaCanvasFreeInheritedStyle(&s);
        }
    }
}

PathCanvasRecord *NewCanvasRecord() {
    auto *c = new PathCanvasRecord;
    std::memset(c, 0, sizeof *c);
    return c;
}

TEST(CanvTranslatePath, PointsInsideTheBoxConvertDirectly) {
    PathCanvasRecord *c = NewCanvasRecord();
    c->drawableOriginX = 5;
    c->drawableOriginY = -3;
    double pts[] = {0.4, 0.6, -10.5, 20.5, 300, 200};
    XPoint out[9];
    EXPECT_EQ(VexaCanvTranslatePath(c, 3, pts, 0, out), 3);
    EXPECT_EQ(out[0].x, -5);
    EXPECT_EQ(out[0].y, 4);
    EXPECT_EQ(out[1].x, -16);   // -15.5 rounds away from zero
    EXPECT_EQ(out[1].y, 24);
    EXPECT_EQ(out[2].x, 295);
    delete c;
}

TEST(CanvTranslatePath, FarPointsAreCutAtTheClipBox) {
    PathCanvasRecord *c = NewCanvasRecord();
    double pts[] = {0, 0, 100000, 0};
    XPoint out[6];
    int n = VexaCanvTranslatePath(c, 2, pts, 0, out);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[1].x, 31000);
    EXPECT_EQ(out[1].y, 0);

    // Many points: the work area comes from the heap, and nothing is
    // written past 3 points per input point.
    std::vector<double> zig;
    for (int i = 0; i < 100; i++) {
        zig.push_back(i % 2 ? -50000.0 : 50000.0);
        zig.push_back(i * 10.0);
    }
    std::vector<XPoint> many(300);
    n = VexaCanvTranslatePath(c, 100, zig.data(), 0, many.data());
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 300);
    for (int i = 0; i < n; i++) {
        EXPECT_GE(many[i].x, -1000);
        EXPECT_LE(many[i].x, 31000);
    }
    delete c;
}

}  // namespace
