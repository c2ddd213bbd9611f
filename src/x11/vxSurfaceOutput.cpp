// Surfaces as files. Each surface draws through a tee: its pixels, and a
// recording of the same drawing, which PDF replays as vectors. An erase of
// the whole surface starts the recording afresh, so a surface redrawn
// again and again keeps only its last picture. PNG and SVG hold the pixels.
#include "vxCairoInt.h"
#include "vxSurfaceOutput.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo-tee.h>
#include <cstdint>
#include <cstring>

namespace {

cairo_surface_t *NewRecording(int width, int height)
{
    cairo_rectangle_t extents = {0, 0, (double) width, (double) height};
    return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
}

cairo_status_t AppendBytes(void *closure, const unsigned char *data,
                           unsigned int length)
{
    Tcl_Obj *bytes = (Tcl_Obj *) closure;
    int have;
    Tcl_GetByteArrayFromObj(bytes, &have);
    if ((unsigned) have + length > 0x7fffffffu) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    unsigned char *dst = Tcl_SetByteArrayLength(bytes, have + (int) length);
    std::memcpy(dst + have, data, length);
    return CAIRO_STATUS_SUCCESS;
}

// The recording keeps about 2 kB a drawing command; past this many since
// the last whole erase the surface stops recording, and PDF gets pixels.
const int kMaxRecordedDrawings = 5000;
cairo_user_data_key_t drawingsKey;

// The recording, or null when the surface keeps none.
cairo_surface_t *Recording(VexaCairoContext *c)
{
    if (cairo_surface_get_type(c->surface) != CAIRO_SURFACE_TYPE_TEE) {
        return nullptr;
    }
    cairo_surface_t *recording = cairo_tee_surface_index(c->surface, 1);
    return cairo_surface_status(recording) == CAIRO_STATUS_SUCCESS ? recording
                                                                   : nullptr;
}

// Points the context at target, between drawing commands (no state of
// ours is open on the old cairo_t).
void Retarget(VexaCairoContext *c, cairo_surface_t *target)
{
    cairo_surface_reference(target);
    cairo_destroy(c->cr);
    cairo_surface_destroy(c->surface);
    c->surface = target;
    c->cr = cairo_create(target);
    c->saveDepth = 0;
}

void SetDrawings(VexaCairoContext *c, intptr_t n)
{
    cairo_surface_set_user_data(c->surface, &drawingsKey, (void *) n, nullptr);
}

// The pixels as one image, for the formats that get no vectors.
void PaintPixels(cairo_t *cr, VexaCairoContext *c)
{
    cairo_surface_t *image = cairo_image_surface_create_for_data(
        c->pixels, CAIRO_FORMAT_ARGB32, c->width, c->height, c->bytesPerRow);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_surface_destroy(image);
}

} // namespace

cairo_surface_t *VexaSurfaceTee(cairo_surface_t *image, int width, int height)
{
    cairo_surface_t *tee = cairo_tee_surface_create(image);
    cairo_surface_t *recording = NewRecording(width, height);
    cairo_tee_surface_add(tee, recording);
    cairo_surface_destroy(recording);
    return tee;
}

void VexaSurfaceRestartRecording(VexaCairoContext *c)
{
    if (cairo_surface_get_type(c->surface) == CAIRO_SURFACE_TYPE_TEE) {
        cairo_surface_t *old = Recording(c);
        if (old != nullptr) {
            cairo_tee_surface_remove(c->surface, old);
        }
        cairo_surface_t *recording = NewRecording(c->width, c->height);
        cairo_tee_surface_add(c->surface, recording);
        cairo_surface_destroy(recording);
    } else {
        // Recording had stopped: draw through a tee again.
        cairo_surface_t *tee = VexaSurfaceTee(c->surface, c->width, c->height);
        Retarget(c, tee);
        cairo_surface_destroy(tee);
    }
    SetDrawings(c, 0);
}

extern "C" {

void VexaSurfaceCountDrawing(PathContext ctx)
{
    VexaCairoContext *c = static_cast<VexaCairoContext *>(ctx);
    cairo_surface_t *recording = Recording(c);
    if (recording == nullptr) {
        return;
    }
    intptr_t n = (intptr_t) cairo_surface_get_user_data(c->surface, &drawingsKey) + 1;
    if (n > kMaxRecordedDrawings) {
        // The image alone from here on: the recording goes with the tee.
        Retarget(c, cairo_tee_surface_index(c->surface, 0));
        return;
    }
    SetDrawings(c, n);
}

Tcl_Obj *VexaSurfaceEncode(Tcl_Interp *interp, PathContext ctx, int format)
{
    VexaCairoContext *c = static_cast<VexaCairoContext *>(ctx);
    if (c->pixels == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("not a surface", -1));
        return nullptr;
    }
    cairo_surface_flush(c->surface);
    if (format == VEXA_EXPORT_PNG) {
        // Straight alpha through the converter copy uses, so the file holds
        // the pixels a photo gets.
        size_t size = (size_t) c->bytesPerRow * c->height;
        unsigned char *rgba = (unsigned char *) attemptckalloc((unsigned) size);
        if (rgba == nullptr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj("not enough memory", -1));
            return nullptr;
        }
        VexaPixelsToPhotoRGBA(c->pixels, rgba, c->width, c->height,
                              c->bytesPerRow, 1);
        Tcl_Obj *png = VexaEncodePng(interp, rgba, c->width, c->height,
                                     c->bytesPerRow);
        ckfree((char *) rgba);
        return png;
    }
    // Unshared until returned, so it grows in place.
    Tcl_Obj *bytes = Tcl_NewByteArrayObj(nullptr, 0);
    cairo_status_t status;
    {
        cairo_surface_t *recording = Recording(c);
        cairo_surface_t *doc = format == VEXA_EXPORT_PDF
            ? cairo_pdf_surface_create_for_stream(AppendBytes, bytes, c->width,
                                                  c->height)
            : cairo_svg_surface_create_for_stream(AppendBytes, bytes, c->width,
                                                  c->height);
        if (format == VEXA_EXPORT_SVG) {
            // One user unit a pixel, as canvas export writes SVG.
            cairo_svg_surface_set_document_unit(doc, CAIRO_SVG_UNIT_PX);
        }
        cairo_t *cr = cairo_create(doc);
        if (format == VEXA_EXPORT_SVG || recording == nullptr) {
            // Cairo 1.16's SVG writer keeps a reference to every recording
            // painted into it for good, so SVG gets the pixels.
            PaintPixels(cr, c);
        } else {
            cairo_set_source_surface(cr, recording, 0, 0);
            cairo_paint(cr);
        }
        status = cairo_status(cr);
        cairo_destroy(cr);
        cairo_surface_finish(doc);
        if (status == CAIRO_STATUS_SUCCESS) {
            status = cairo_surface_status(doc);
        }
        cairo_surface_destroy(doc);
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        Tcl_DecrRefCount(bytes);
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("cannot encode the surface: %s",
                cairo_status_to_string(status)));
        return nullptr;
    }
    return bytes;
}

} // extern "C"
