// A Cairo context on a surface its caller made (as file export makes PDF,
// SVG or PNG surfaces): it draws in the surface's units, keeps the surface
// alive while it needs it and leaves the caller's reference alone.
#include <gtest/gtest.h>
#include <cairo.h>

#include <cstdint>

#include "vxCairo.h"
#include "vxStyle.h"

namespace {

TEST(CairoContext, DrawsOnTheCallersSurface) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
    PathContext ctx = VexaCairoContextNew(surface);
    ASSERT_NE(ctx, nullptr);
    // The caller may drop its reference at once; the context holds its own.
    cairo_surface_reference(surface);
    cairo_surface_destroy(surface);

    XColor red = {};
    red.red = 0xffff;
    PathColor fill = {&red, nullptr};
    PathStyle style;
    VexaInitStyle(&style);
    style.fill = &fill;
    style.strokeColor = nullptr;
    VexaBeginPath(ctx, &style);
    VexaRect(ctx, 10, 0, 10, 10);
    VexaEndPath(ctx);
    VexaFill(ctx, &style);
    VexaFree(ctx);

    ASSERT_EQ(cairo_surface_get_reference_count(surface), 1u);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint32_t *row = (const uint32_t *) (data + 5 * stride);
    EXPECT_EQ(row[15], 0xffff0000u);   // opaque red, premultiplied ARGB
    EXPECT_EQ(row[5], 0u);             // left half untouched
    cairo_surface_destroy(surface);
}

TEST(CairoContext, RefusesBrokenSurfaces) {
    EXPECT_EQ(VexaCairoContextNew(nullptr), nullptr);
    cairo_surface_t *bad = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 5);
    EXPECT_EQ(VexaCairoContextNew(bad), nullptr);
    cairo_surface_destroy(bad);
}

} // namespace
