// Export targets on Cairo: a PNG or photo image surface, or a PDF, SVG or
// PostScript surface writing through the caller's procedure, with a Cairo
// context on it that maps canvas coordinates onto the page.
#include <cairo.h>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <X11/Xutil.h>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vxAlloc.h"
#include "vxCairoInt.h"

namespace {

// Cairo's image surfaces end at 32767 pixels a side.
const int kMaxImageSide = VEXA_SURFACE_MAX_SIDE;

} // namespace

// An open export: it owns the context handed to the caller, which points
// back at it.
struct ExportTarget {
    PathContext ctx;
    // A reference of its own, apart from the one the context takes, so the pixels and the status
    // stay readable after VexaExportEnd has freed the context.
    cairo_surface_t *surface;
    // A shallow copy: writeProc is called with the caller's clientData until VexaExportEnd
    // returns, so whatever that points at has to live as long.
    VexaExportTarget spec;
    // Works as a latch and as a mute switch. WriteThrough sets it when the procedure fails;
    // VexaExportBegin and VexaExportEnd set it themselves so that Cairo's closing output is
    // dropped.
    bool writeFailed;
};

namespace {

// The target that owns the context; null for any other context.
ExportTarget *TargetOf(PathContext ctx)
{
    // The cast also yields null for a null ctx, so callers need only the one test.
    VexaCairoContext *c = dynamic_cast<VexaCairoContext *>(ctx);
    return (c != nullptr) ? c->exportTarget : nullptr;
}

// The one way out to the caller's procedure: the vector surfaces call it directly as their stream
// function, PNG output comes through WritePng. The closure is the ExportTarget itself.
cairo_status_t WriteThrough(void *closure, const unsigned char *data,
                            unsigned int length)
{
    ExportTarget *t = (ExportTarget *) closure;
    // The flag is tested first, so after one failure the procedure isn't called again, however
    // often Cairo tries to write.
    if (t->writeFailed
            || !t->spec.writeProc(t->spec.clientData, data, (int) length)) {
        t->writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// PNG chunks end in the CRC-32 of their type and data.
uint32_t Crc32(uint32_t crc, const unsigned char *p, size_t n)
{
    // Inverting on entry and again on return lets a result be passed back in as crc to continue
    // over more data; a fresh sum starts from 0.
    crc = ~crc;
    while (n-- > 0) {
        crc ^= *p++;
        for (int k = 0; k < 8; k++) {
            // The subtraction makes a mask of the low bit, all ones for 1 and zero for 0, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PutBE32(unsigned char *p, uint32_t v)
{
    p[0] = (unsigned char) (v >> 24);
    p[1] = (unsigned char) (v >> 16);
    p[2] = (unsigned char) (v >> 8);
    p[3] = (unsigned char) v;
}

// Cairo writes no resolution; a pHYs chunk goes right after the signature
// and IHDR (the first 33 bytes), where PNG wants it.
struct PngStream {
    ExportTarget *target;
    uint32_t pixelsPerMetre;    // 0: write no pHYs
    // Counts only Cairo's own bytes; the inserted chunk isn't included.
    size_t written;
};

// Passes Cairo's stream on, splitting the block that reaches byte 33. With 8 bytes written and a
// block of 40, head is 25: those go out first, then the chunk, then the remaining 15.
cairo_status_t WritePng(void *closure, const unsigned char *data,
                        unsigned int length)
{
    PngStream *s = (PngStream *) closure;
    const size_t kHeaderBytes = 33;
    // Holds for one call at most: afterwards written is 33 or more, so the chunk can't be inserted
    // twice.
    if (s->pixelsPerMetre != 0 && s->written < kHeaderBytes
            && s->written + length >= kHeaderBytes) {
        unsigned int head = (unsigned int) (kHeaderBytes - s->written);
        if (WriteThrough(s->target, data, head) != CAIRO_STATUS_SUCCESS) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
        // Four bytes of length, four of type, nine of data and four of CRC.
        unsigned char chunk[21];
        // The length field counts the data alone: two 4-byte densities and the unit byte.
        PutBE32(chunk, 9);
        std::memcpy(chunk + 4, "pHYs", 4);
        PutBE32(chunk + 8, s->pixelsPerMetre);
        PutBE32(chunk + 12, s->pixelsPerMetre);
        chunk[16] = 1;          // unit: the metre
        // The sum starts at the type and skips the length field: 4 + 9 = 13 bytes.
        PutBE32(chunk + 17, Crc32(0, chunk + 4, 13));
        if (WriteThrough(s->target, chunk, sizeof chunk) != CAIRO_STATUS_SUCCESS) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
        s->written += head;
        data += head;
        length -= head;
        if (length == 0) {
            return CAIRO_STATUS_SUCCESS;
        }
    }
    s->written += length;
    return WriteThrough(s->target, data, length);
}

// Straight-alpha RGBA rows for Tk from Cairo's premultiplied native words.
int ImageToPhoto(Tcl_Interp *interp, cairo_surface_t *surface,
                 Tk_PhotoHandle photo)
{
    // Drawing still pending in Cairo must land in the image memory before it is read directly.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    unsigned char *row = (unsigned char *) attemptckalloc((unsigned) (4 * width));
    if (row == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("not enough memory", -1));
        return TCL_ERROR;
    }
    Tk_PhotoBlank(photo);
    if (Tk_PhotoSetSize(interp, photo, width, height) != TCL_OK) {
        ckfree((char *) row);
        return TCL_ERROR;
    }
    Tk_PhotoImageBlock block;
    // The block describes a single row. Tk copies the pixels on each put, so the same buffer
    // serves every line.
    block.pixelPtr = row;
    block.width = width;
    block.height = 1;
    block.pitch = 4 * width;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;
    int result = TCL_OK;
    for (int y = 0; y < height && result == TCL_OK; y++) {
        VexaPixelsToPhotoRGBA(data + (size_t) y * stride, row, width, 1, 0, 1);
        // The SET rule replaces the photo's pixels, alpha included, instead of blending over what
        // is there.
        result = Tk_PhotoPutBlock(interp, photo, &block, 0, y, width, 1,
                                  TK_PHOTO_COMPOSITE_SET);
    }
    ckfree((char *) row);
    return result;
}

void SetResultf(Tcl_Interp *interp, const char *message)
{
    if (interp != nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message, -1));
    }
}

// Null means a request refused here, with the message already set. When Cairo itself fails it
// returns a surface in an error state, not null, which VexaExportBegin notices when no context can
// be made on it.
cairo_surface_t *CreateSurface(Tcl_Interp *interp, ExportTarget *t)
{
    const VexaExportTarget *s = &t->spec;
    switch (s->format) {
    case VEXA_EXPORT_PNG:
    case VEXA_EXPORT_PHOTO:
        if (s->pixelWidth <= 0 || s->pixelHeight <= 0) {
            SetResultf(interp, "export region is empty");
            return nullptr;
        }
        if (s->pixelWidth > kMaxImageSide || s->pixelHeight > kMaxImageSide) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "an image of %d x %d pixels is too large to export: at most %d"
                " pixels a side", s->pixelWidth, s->pixelHeight, kMaxImageSide));
            return nullptr;
        }
        // The side limit isn't enough: 32767 x 32767 pixels at 4 bytes each pass it, yet come to
        // about 4 GB.
        if (!VexaSurfaceSizeOk(s->pixelWidth, s->pixelHeight)) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "an image of %d x %d pixels is too large to export: at most 2 GB"
                " of pixels", s->pixelWidth, s->pixelHeight));
            return nullptr;
        }
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s->pixelWidth,
                                          s->pixelHeight);
    case VEXA_EXPORT_PDF:
        // Cairo keeps t as the closure, so the target must stay at this address until the surface
        // is finished.
        return cairo_pdf_surface_create_for_stream(WriteThrough, t, s->pageWidth,
                                                   s->pageHeight);
    case VEXA_EXPORT_PS: {
        // The level has to be set before anything is drawn on the surface.
        cairo_surface_t *surface = cairo_ps_surface_create_for_stream(
            WriteThrough, t, s->pageWidth, s->pageHeight);
        cairo_ps_surface_restrict_to_level(surface, CAIRO_PS_LEVEL_3);
        return surface;
    }
    case VEXA_EXPORT_SVG: {
        cairo_surface_t *surface = cairo_svg_surface_create_for_stream(
            WriteThrough, t, s->pageWidth, s->pageHeight);
        // One user unit a pixel, as a browser shows the canvas.
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
        return surface;
    }
    }
    SetResultf(interp, "unknown export format");
    return nullptr;
}

// One colour channel of a visual's pixels, scaled to 0-255.
struct ChannelShift {
    unsigned long mask;
    int shift = 0;
    unsigned long max = 0;
    explicit ChannelShift(unsigned long m) : mask(m)
    {
        // Finds the lowest set bit. The mask 0x07e0 gives shift 5 and max 63; a zero mask skips
        // the loop, which would otherwise never meet a set bit.
        while (mask != 0 && !((mask >> shift) & 1)) {
            shift++;
        }
        max = mask >> shift;
    }
    uint32_t Of(unsigned long pixel) const
    {
        // Adding max / 2 rounds to nearest: 16 in a 5-bit channel gives (4080 + 15) / 31 = 132,
        // and 31 gives 255. A channel without a mask reads as 0 and avoids a division by zero.
        return max == 0 ? 0 : (uint32_t) ((((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

int NativeByteOrder()
{
    const uint16_t one = 1;
    return *(const unsigned char *) &one == 1 ? LSBFirst : MSBFirst;
}

} // namespace

extern "C" {

// On success the target, its surface and the context live until VexaExportEnd, which must be
// called even to abandon the export. On failure everything is released here.
PathContext VexaExportBegin(Tcl_Interp *interp, const VexaExportTarget *spec,
                            const TMatrix *base)
{
    ExportTarget *t = (ExportTarget *) vxAlloc(sizeof(ExportTarget));
    // Must come before CreateSurface, which hands t to Cairo: writeFailed has to start out false.
    std::memset(t, 0, sizeof(ExportTarget));
    t->spec = *spec;
    t->surface = CreateSurface(interp, t);
    if (t->surface == nullptr) {
        vxFree(t);
        return nullptr;
    }
    t->ctx = VexaCairoContextNew(t->surface);
    if (t->ctx == nullptr) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
            "cannot create the export surface: %s",
            cairo_status_to_string(cairo_surface_status(t->surface))));
        // Nothing may reach the caller's channel from a failed start.
        t->writeFailed = true;
        // Dropping the last reference finishes a vector surface, which may call WriteThrough, so t
        // is freed only afterwards.
        cairo_surface_destroy(t->surface);
        vxFree(t);
        return nullptr;
    }
    if (spec->format == VEXA_EXPORT_SVG) {
        VexaCairoContext *c = (VexaCairoContext *) t->ctx;
        // Rounds up to whole units, 595.28 to 596, and caps the value before the cast so that it
        // fits an int; the lines below keep it at 1 or more.
        c->flatPageWidth = (int) std::min(std::ceil(spec->pageWidth), 1e9);
        c->flatPageHeight = (int) std::min(std::ceil(spec->pageHeight), 1e9);
        if (c->flatPageWidth < 1) c->flatPageWidth = 1;
        if (c->flatPageHeight < 1) c->flatPageHeight = 1;
    }
    TMatrix m = *base;
    VexaPushTMatrix(t->ctx, &m);
    // One canvas pixel to one image pixel: the classic items can be drawn
    // as the screen has them.
    ((VexaCairoContext *) t->ctx)->screenPixels =
        (spec->format == VEXA_EXPORT_PNG || spec->format == VEXA_EXPORT_PHOTO)
        && base->a == 1.0 && base->d == 1.0 && base->b == 0.0 && base->c == 0.0
        && base->tx == std::floor(base->tx) && base->ty == std::floor(base->ty);
    ((VexaCairoContext *) t->ctx)->exportTarget = t;
    return t->ctx;
}

// Closes the export and releases everything, whatever the outcome. Without commit nothing is
// delivered and the result is TCL_OK, even after a drawing error. The photo is used only by the
// photo format.
int VexaExportEnd(Tcl_Interp *interp, PathContext ctx, int commit,
                  Tk_PhotoHandle photo)
{
    ExportTarget *t = TargetOf(ctx);
    if (t == nullptr) {
        return TCL_ERROR;
    }
    ((VexaCairoContext *) t->ctx)->exportTarget = nullptr;
    // Read now, because the cairo_t goes away with the context below.
    cairo_status_t drawStatus = cairo_status(((VexaCairoContext *) t->ctx)->cr);
    if (!commit || drawStatus != CAIRO_STATUS_SUCCESS) {
        // Nothing more may reach the caller's channel.
        t->writeFailed = true;
    }
    // Image surfaces are left unfinished, since their pixels are still to be read.
    if (t->spec.format != VEXA_EXPORT_PNG && t->spec.format != VEXA_EXPORT_PHOTO) {
        // Vector surfaces write their document as they finish, while the
        // context still holds the groups and masks the document refers to
        // (Cairo would copy them, and lose the copies, if they went first).
        cairo_surface_finish(t->surface);
    }
    // Freeing the context also flushes the surface, which matters for the images read below.
    VexaFree(t->ctx);
    int result = TCL_OK;
    if (commit && drawStatus != CAIRO_STATUS_SUCCESS) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("export failed: %s",
                cairo_status_to_string(drawStatus)));
        result = TCL_ERROR;
    } else if (commit) {
        if (t->spec.format == VEXA_EXPORT_PHOTO) {
            result = ImageToPhoto(interp, t->surface, photo);
        } else if (t->spec.format == VEXA_EXPORT_PNG) {
            PngStream s = {t, 0, 0};
            if (t->spec.dpi > 0.0) {
                // Dots per inch to pixels per metre, rounded: 96 / 0.0254 + 0.5 is 3780.03, stored
                // as 3780. The cap keeps the cast within 32 bits.
                double ppm = t->spec.dpi / 0.0254 + 0.5;
                s.pixelsPerMetre = ppm < 4294967295.0 ? (uint32_t) ppm : 0xffffffffu;
            }
            cairo_status_t st = cairo_surface_write_to_png_stream(t->surface,
                                                                  WritePng, &s);
            // A failed write also shows up as a Cairo error; testing the flag keeps the
            // procedure's message from being overwritten.
            if (st != CAIRO_STATUS_SUCCESS && !t->writeFailed) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf("export failed: %s",
                        cairo_status_to_string(st)));
                result = TCL_ERROR;
            }
        } else {
            // The surface is finished by now, so this status also covers errors met while writing
            // the document.
            cairo_status_t st = cairo_surface_status(t->surface);
            if (st != CAIRO_STATUS_SUCCESS && !t->writeFailed) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf("export failed: %s",
                        cairo_status_to_string(st)));
                result = TCL_ERROR;
            }
        }
        if (t->writeFailed) {
            // The write procedure left its own message.
            result = TCL_ERROR;
        }
    }
    cairo_surface_destroy(t->surface);
    vxFree(t);
    return result;
}

// Copies pixels straight into the image memory, past the context's matrix and clip: x and y are
// image pixels, and the rectangle has to lie inside the image. Returns 1 on success, 0 with a
// message otherwise.
int VexaExportPutDrawable(Tcl_Interp *interp, PathContext ctx, Tk_Window tkwin,
                          Drawable drawable, int srcX, int srcY, int width,
                          int height, int x, int y)
{
    ExportTarget *t = TargetOf(ctx);
    if (t == nullptr || (t->spec.format != VEXA_EXPORT_PNG
            && t->spec.format != VEXA_EXPORT_PHOTO)) {
        SetResultf(interp, "only an image export takes a drawable's pixels");
        return 0;
    }
    Visual *visual = Tk_Visual(tkwin);
    // The masks give colours directly only for this class; other visuals go through a colormap.
    if (visual->c_class != TrueColor) {
        SetResultf(interp, "cannot read the repainted pixels: the visual is not"
                   " true colour");
        return 0;
    }
    XImage *image = XGetImage(Tk_Display(tkwin), drawable, srcX, srcY,
                              (unsigned) width, (unsigned) height, AllPlanes,
                              ZPixmap);
    if (image == nullptr) {
        SetResultf(interp, "cannot read the repainted pixels");
        return 0;
    }
    // Direct access needs this flush first and the mark-dirty call at the end, or Cairo may work
    // from stale pixels.
    cairo_surface_flush(t->surface);
    unsigned char *data = cairo_image_surface_get_data(t->surface);
    int stride = cairo_image_surface_get_stride(t->surface);
    ChannelShift r(visual->red_mask), g(visual->green_mask), b(visual->blue_mask);
    // The usual 24-bit layout in this machine's byte order is Cairo's.
    bool direct = image->bits_per_pixel == 32 && visual->red_mask == 0xff0000
        && visual->green_mask == 0xff00 && visual->blue_mask == 0xff
        && image->byte_order == NativeByteOrder();
    for (int row = 0; row < height; row++) {
        // The row offset is in bytes, x in whole pixels: with stride 400, row 3 and x 5 start at
        // byte 1220.
        uint32_t *dst = (uint32_t *) (data + (size_t) (y + row) * stride) + x;
        if (direct) {
            const uint32_t *src = (const uint32_t *) (image->data
                + (size_t) row * image->bytes_per_line);
            for (int col = 0; col < width; col++) {
                // The top byte from the server carries no alpha, so it is replaced by full
                // opacity; premultiplied and straight values are then the same.
                dst[col] = 0xff000000u | (src[col] & 0xffffffu);
            }
            continue;
        }
        for (int col = 0; col < width; col++) {
            // XGetPixel copes with the image's depth and byte order, at the price of a call for
            // each pixel.
            unsigned long pixel = XGetPixel(image, col, row);
            dst[col] = 0xff000000u | (r.Of(pixel) << 16) | (g.Of(pixel) << 8)
                | b.Of(pixel);
        }
    }
    XDestroyImage(image);
    cairo_surface_mark_dirty_rectangle(t->surface, x, y, width, height);
    return 1;
}

} // extern "C"
