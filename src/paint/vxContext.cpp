// The C entry points of the drawing context: each hands the call to the
// implementation the context was made with.
#include "vxContext.h"

void VexaContext::LinesTo(double *pts, int n)
{
    // pts holds x and y in turn, so n counts points, not doubles: n = 3 reads pts[0] to pts[5].
    // With n at 0 or below nothing is added and pts is not read.
    for (int i = 0; i < n; i++) {
        LineTo(pts[2 * i], pts[2 * i + 1]);
    }
}

// The helper gets this context back and adds its segments through it, so a backend without its own
// arc needs only the other path calls.
int VexaContext::ArcTo(double rx, double ry, double phiDegrees,
        char largeArcFlag, char sweepFlag, double x, double y)
{
    return VexaArcToUsingBezier(this, rx, ry, phiDegrees, largeArcFlag,
                                sweepFlag, x, y);
}

void VexaContext::Erase(double, double, double, double)
{
}

int VexaContext::ToPhoto(Tcl_Interp *, Tk_PhotoHandle)
{
    // Success is reported although the photo is untouched, so the result alone does not tell a
    // caller that pixels were copied.
    return TCL_OK;
}

unsigned char *VexaContext::Pixels(int *, int *, int *)
{
    // The three outputs are left unset here, so callers must test the pointer before they read
    // width, height or pitch.
    return nullptr;
}

extern "C" {

void VexaFree(PathContext ctx)
{
    // The virtual destructor runs the backend's cleanup first, then the class's operator delete
    // hands the memory to vxFree, matching the vxAlloc in its operator new. A null ctx is harmless
    // here, but the other calls need a live context.
    delete ctx;
}

void VexaPushTMatrix(PathContext ctx, TMatrix *m)
{
    // A null matrix means no transformation and stops here, so through this call no backend sees
    // one.
    if (m != nullptr) {
        ctx->PushTMatrix(m);
    }
}

void VexaPushLayer(PathContext ctx)
{
    ctx->PushLayer();
}

void VexaPopLayer(PathContext ctx, double opacity)
{
    ctx->PopLayer(opacity);
}

void VexaPushClip(PathContext ctx, PathAtom *atomPtr, int fillRule,
                  TMatrix *m)
{
    // Unlike VexaPushTMatrix, this passes a null matrix on, so an implementation that uses it has
    // to check for null itself.
    ctx->PushClip(atomPtr, fillRule, m);
}

void VexaPopClip(PathContext ctx)
{
    // Unless overridden, this runs ReleaseClipToPath, so a backend that changes that method
    // changes this pop too.
    ctx->PopClip();
}

void VexaSaveState(PathContext ctx)
{
    ctx->SaveState();
}

void VexaRestoreState(PathContext ctx)
{
    ctx->RestoreState();
}

void VexaBeginPath(PathContext ctx, PathStyle *style)
{
    ctx->BeginPath(style);
}

void VexaMoveTo(PathContext ctx, double x, double y)
{
    ctx->MoveTo(x, y);
}

void VexaLineTo(PathContext ctx, double x, double y)
{
    ctx->LineTo(x, y);
}

void VexaLinesTo(PathContext ctx, double *pts, int n)
{
    ctx->LinesTo(pts, n);
}

void VexaQuadBezier(PathContext ctx, double ctrlX, double ctrlY, double x,
                    double y)
{
    ctx->QuadBezier(ctrlX, ctrlY, x, y);
}

void VexaCurveTo(PathContext ctx, double x1, double y1, double x2, double y2,
                 double x, double y)
{
    ctx->CurveTo(x1, y1, x2, y2, x, y);
}

int VexaArcTo(PathContext ctx, double rx, double ry, double phiDegrees,
              char largeArcFlag, char sweepFlag, double x, double y)
{
    return ctx->ArcTo(rx, ry, phiDegrees, largeArcFlag, sweepFlag, x, y);
}

void VexaRect(PathContext ctx, double x, double y, double width, double height)
{
    ctx->Rect(x, y, width, height);
}

void VexaOval(PathContext ctx, double cx, double cy, double rx, double ry)
{
    ctx->Oval(cx, cy, rx, ry);
}

void VexaClosePath(PathContext ctx)
{
    ctx->ClosePath();
}

void VexaEndPath(PathContext ctx)
{
    ctx->EndPath();
}

int VexaGetCurrentPosition(PathContext ctx, PathPoint *ptPtr)
{
    return ctx->GetCurrentPosition(ptPtr);
}

int VexaBoundingBox(PathContext ctx, PathRect *rPtr)
{
    return ctx->BoundingBox(rPtr);
}

void VexaFill(PathContext ctx, PathStyle *style)
{
    ctx->Fill(style);
}

void VexaStroke(PathContext ctx, PathStyle *style)
{
    ctx->Stroke(style);
}

void VexaFillAndStroke(PathContext ctx, PathStyle *style)
{
    // The default fills, then strokes, so the outline lies over the fill; it relies on Fill
    // keeping the path.
    ctx->FillAndStroke(style);
}

void VexaClipToPath(PathContext ctx, int fillRule)
{
    ctx->ClipToPath(fillRule);
}

void VexaReleaseClipToPath(PathContext ctx)
{
    // By default this is a plain RestoreState, so it also undoes other state changes made since
    // the matching save.
    ctx->ReleaseClipToPath();
}

void VexaPaintLinearGradient(PathContext ctx, PathRect *bbox,
                             GradientFill *fillPtr, int fillRule, TMatrix *mPtr)
{
    ctx->PaintLinearGradient(bbox, fillPtr, fillRule, mPtr);
}

void VexaPaintRadialGradient(PathContext ctx, PathRect *bbox,
                             GradientFill *fillPtr, int fillRule, TMatrix *mPtr)
{
    ctx->PaintRadialGradient(bbox, fillPtr, fillRule, mPtr);
}

void VexaStrokeGradient(PathContext ctx, PathStyle *style, PathRect *bbox,
                        GradientFill *fillPtr, int radial, TMatrix *mPtr)
{
    ctx->StrokeGradient(style, bbox, fillPtr, radial, mPtr);
}

int VexaImage(PathContext ctx, Tk_Image, Tk_PhotoHandle photo, double x,
              double y, double width, double height, double opacity)
{
    Tk_PhotoImageBlock block;
    // Null is tested first because Tk_PhotoGetImage needs a real photo. A photo without pixel data
    // ends here too, with 0.
    if (photo == nullptr || !Tk_PhotoGetImage(photo, &block)) {
        return 0;
    }
    // The block is a local whose pixel pointer refers to the photo's own memory: a backend that
    // needs either after returning must copy it, and nothing is freed here.
    return ctx->ImageBlock(&block, x, y, width, height, opacity);
}

int VexaImageBlock(PathContext ctx, const Tk_PhotoImageBlock *block,
                   double x, double y, double width, double height,
                   double opacity)
{
    return ctx->ImageBlock(block, x, y, width, height, opacity);
}

void VexaPushMask(PathContext ctx, const VexaMask *mask)
{
    ctx->PushMask(mask);
}

void VexaPopMask(PathContext ctx)
{
    ctx->PopMask();
}

void VexaPixelExact(PathContext ctx)
{
    ctx->PixelExact();
}

void VexaTextDraw(PathContext ctx, PathStyle *style,
                  VexaTextStyle *textStylePtr, double x, double y,
                  const char *utf8, void *custom)
{
    ctx->TextDraw(style, textStylePtr, x, y, utf8, custom);
}

void VexaSurfaceErase(PathContext ctx, double x, double y, double width,
                      double height)
{
    ctx->Erase(x, y, width, height);
}

int VexaSurfaceToPhoto(Tcl_Interp *interp, PathContext ctx,
                       Tk_PhotoHandle photo)
{
    return ctx->ToPhoto(interp, photo);
}

unsigned char *VexaSurfacePixels(PathContext ctx, int *widthPtr,
                                 int *heightPtr, int *bytesPerRowPtr)
{
    return ctx->Pixels(widthPtr, heightPtr, bytesPerRowPtr);
}

} // extern "C"
