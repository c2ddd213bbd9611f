// PostScript for gradients, photos and text, written by the PostScript text
// context. Gradients become Level 3 shadings whose function stitches the
// stops together (repeat and reflect as one function over several periods);
// photos become 8-bit images, masked where they are transparent; text is
// shown in a standard font, upright in the canvas's downward user space.
#include "vxPsPaint.h"
#include "vxGradient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Adds s to whatever out already holds, so a painter's output follows the PostScript written
// before it.
void Append(Tcl_Obj *out, const std::string &s)
{
    Tcl_AppendToObj(out, s.data(), (int) s.size());
}

// Ten significant digits keep coordinates precise without long tails. Infinity and NaN become 0,
// because printf would spell them as words that PostScript can't read as numbers. Adding 0.0 turns
// a negative zero into a plain one, so "-0" is never written.
std::string Num(double v)
{
    char buf[40];
    snprintf(buf, sizeof(buf), "%.10g", std::isfinite(v) ? v + 0.0 : 0.0);
    return buf;
}

// A stop's colour as PostScript components: RGB, or its grey.
std::string Components(const XColor *c, int colorLevel)
{
    // XColor channels have 16 bits; the shift keeps the high byte, so 0x8080 becomes 128 and is
    // written as 0.5019607843.
    double r = (c->red >> 8) / 255.0, g = (c->green >> 8) / 255.0,
           b = (c->blue >> 8) / 255.0;
    // One component has to go with /DeviceGray and three with /DeviceRGB; VexaPsShading picks the
    // colour space with the same test on colorLevel.
    if (colorLevel < 2) {
        return "[" + Num(0.3 * r + 0.59 * g + 0.11 * b) + "]";
    }
    return "[" + Num(r) + " " + Num(g) + " " + Num(b) + "]";
}

// A type 2 function with exponent N 1 is a straight blend from c0 to c1. Both arguments must
// already be bracketed arrays with equally many components, as Components returns them.
std::string Interpolation(const std::string &c0, const std::string &c1)
{
    return "<< /FunctionType 2 /Domain [0 1] /C0 " + c0 + " /C1 " + c1
            + " /N 1 >>";
}

// The colour at t in 0..1: constant before the first stop and after the
// last, linear between neighbours (opacity is not written: PostScript has
// no transparency).
std::string StopFunction(const GradientStopArray *stops, int colorLevel)
{
    // The pieces cover 0..1 without gaps or overlaps. Stops at 0.2 and 0.6 give 0..0.2 in the
    // first colour, 0.2..0.6 blended and 0.6..1 in the last colour.
    struct Piece { double from, to; std::string c0, c1; };
    std::vector<Piece> pieces;
    int n = stops->count;
    auto offset = [&](int i) {
        return std::min(1.0, std::max(0.0, stops->stops[i]->offset));
    };
    // At least one stop is needed here; VexaPsShading returns early when there is none.
    std::string first = Components(stops->stops[0]->color, colorLevel);
    std::string last = Components(stops->stops[n - 1]->color, colorLevel);
    double at = 0.0;
    if (offset(0) > 0.0) {
        pieces.push_back({0.0, offset(0), first, first});
        at = offset(0);
    }
    for (int i = 0; i + 1 < n; i++) {
        // Starting at the end of the previous piece keeps the pieces in order even when an offset
        // is smaller than the one before it.
        double a = std::max(at, offset(i)), b = offset(i + 1);
        // Two stops at the same offset make no piece, which leaves a hard colour edge: with stops
        // at 0, 0.5, 0.5 and 1, one piece ends at 0.5 in the second colour and the next starts
        // there in the third. Skipping it also keeps the bounds strictly increasing.
        if (b > a) {
            pieces.push_back({a, b,
                    Components(stops->stops[i]->color, colorLevel),
                    Components(stops->stops[i + 1]->color, colorLevel)});
            at = b;
        }
    }
    if (at < 1.0) pieces.push_back({at, 1.0, last, last});
    // There is always at least one piece, since either a piece already reaches 1 or the line above
    // adds the tail. A single piece spans all of 0..1 and needs no stitching.
    if (pieces.size() == 1) return Interpolation(pieces[0].c0, pieces[0].c1);
    std::string functions, bounds, encode;
    for (size_t i = 0; i < pieces.size(); i++) {
        functions += Interpolation(pieces[i].c0, pieces[i].c1) + "\n";
        // Bounds lists only the inner borders, one fewer than the functions. Encode maps each
        // piece's own interval back to 0..1, the input range of its blend.
        if (i > 0) bounds += (i > 1 ? " " : "") + Num(pieces[i].from);
        encode += (i > 0 ? " 0 1" : "0 1");
    }
    return "<< /FunctionType 3 /Domain [0 1] /Functions [\n" + functions
            + "] /Bounds [" + bounds + "] /Encode [" + encode + "] >>";
}

} // namespace

// The whole family name must match, ignoring case, so "Arial" gives Helvetica but "Arial Narrow"
// gives null. A null or empty family counts as sans-serif. The result points to static text and
// must not be freed.
const char *VexaPsStandardFont(const char *family)
{
    static const char *const sans[] = {"sans-serif", "sans", "helvetica",
        "arial", nullptr};
    static const char *const serif[] = {"serif", "times", "times new roman",
        nullptr};
    static const char *const mono[] = {"monospace", "mono", "courier",
        "courier new", nullptr};
    struct { const char *const *names; const char *font; } table[] = {
        {sans, "Helvetica"}, {serif, "Times"}, {mono, "Courier"}};
    if (family == nullptr || *family == '\0') return "Helvetica";
    for (auto &entry : table) {
        for (const char *const *p = entry.names; *p != nullptr; p++) {
            if (strcasecmp(family, *p) == 0) return entry.font;
        }
    }
    return nullptr;
}

void VexaPsShading(Tcl_Obj *out, int colorLevel, bool radial,
        GradientFill *fill, PathRect *bbox, TMatrix *m)
{
    // Nothing is written without stops, and likewise below for an empty box or a matrix that can't
    // be inverted.
    if (fill->stops == nullptr || fill->stops->count == 0) return;

    // Gradient space to user space: the gradient's matrix first, then the
    // shape's box for "bbox" units.
    TMatrix toUser = {1, 0, 0, 1, 0, 0};
    if (m != nullptr) toUser = *m;
    if (fill->units == GRADIENT_UNITS_BBOX) {
        double w = bbox->x2 - bbox->x1, h = bbox->y2 - bbox->y1;
        // The negated comparisons also reject NaN. With "bbox" units a shape without width or
        // height, such as a horizontal line, would squash the gradient space flat.
        if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
            return;
        }
        TMatrix box = {w, 0, 0, h, bbox->x1, bbox->y1};
        MMulTMatrix(&toUser, &box);   // box = the gradient's matrix, then box
        toUser = box;
    }
    // The inverse below divides by the determinant, so a matrix that collapses the plane has to be
    // turned away first.
    double det = toUser.a * toUser.d - toUser.b * toUser.c;
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return;
    TMatrix inverse;
    PathInverseTMatrix(&toUser, &inverse);

    // The painted box seen in gradient space, for the periods that repeat
    // and reflect must cover.
    double corners[4][2] = {{bbox->x1, bbox->y1}, {bbox->x2, bbox->y1},
        {bbox->x2, bbox->y2}, {bbox->x1, bbox->y2}};
    for (auto &p : corners) PathApplyTMatrix(&inverse, &p[0], &p[1]);

    int method = fill->method;
    double t0 = 0.0, t1 = 1.0;
    std::string coords;
    if (!radial) {
        PathRect deflt = {0.0, 0.0, 1.0, 0.0};
        PathRect *t = fill->transition ? (PathRect *) fill->transition : &deflt;
        double dx = t->x2 - t->x1, dy = t->y2 - t->y1, len2 = dx * dx + dy * dy;
        // A transition of no length has no direction to repeat along, and the projection below
        // would divide by zero.
        if (!(len2 > 0.0)) method = GRADIENT_METHOD_PAD;
        if (method != GRADIENT_METHOD_PAD) {
            double lo = 1e300, hi = -1e300;
            for (auto &p : corners) {
                // This projects the corner onto the transition line, where 0 is its start and 1
                // its end. With a transition from x = 0 to 0.25 and corners at x = 0 and 1, s runs
                // from 0 to 4, so four periods are needed and the end coordinate becomes 0 + 4 *
                // 0.25 = 1.
                double s = ((p[0] - t->x1) * dx + (p[1] - t->y1) * dy) / len2;
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
            t0 = std::floor(lo);
            t1 = std::ceil(hi);
        }
        // If every corner projects onto the same whole number, floor and ceil agree; one period is
        // kept so that the domain isn't empty.
        if (t1 <= t0) t1 = t0 + 1;
        coords = "/ShadingType 2 /Coords [" + Num(t->x1 + t0 * dx) + " "
                + Num(t->y1 + t0 * dy) + " " + Num(t->x1 + t1 * dx) + " "
                + Num(t->y1 + t1 * dy) + "]";
    } else {
        RadialTransition deflt = {0.5, 0.5, 0.5, 0.5, 0.5};
        RadialTransition *t = fill->transition
                ? (RadialTransition *) fill->transition : &deflt;
        double r = std::fabs(t->radius);
        double ex = t->centerX - t->focalX, ey = t->centerY - t->focalY;
        double e = std::hypot(ex, ey);
        // With the focal point on or outside the circle, the growing circles don't sweep the whole
        // plane, so no finite count would cover the box and the gradient is padded instead. The
        // start stays at 0, where the radius is zero.
        if (method != GRADIENT_METHOD_PAD && r > e) {
            // Circle t has centre focal + t (centre - focal) and radius t r:
            // a point at distance d from the focal point lies on a circle
            // with t at most (d + e) / (r - e).
            double far = 0.0;
            for (auto &p : corners) {
                far = std::max(far, std::hypot(p[0] - t->focalX,
                        p[1] - t->focalY));
            }
            // With the focal point in the centre, radius 0.25 and the farthest corner 0.7071 away,
            // 0.7071 / 0.25 = 2.83 rounds up to three periods.
            t1 = std::max(1.0, std::ceil((far + e) / (r - e)));
        } else {
            method = GRADIENT_METHOD_PAD;
        }
        coords = "/ShadingType 3 /Coords [" + Num(t->focalX) + " "
                + Num(t->focalY) + " 0 " + Num(t->focalX + t1 * ex) + " "
                + Num(t->focalY + t1 * ey) + " " + Num(t1 * r) + "]";
    }
    // A gradient that repeats finer than a thousand periods over the shape
    // is printed as its first period padded.
    if (t1 - t0 > 1000) {
        method = GRADIENT_METHOD_PAD;
    }

    std::string function;
    if (method != GRADIENT_METHOD_PAD) {
        std::string functions, bounds, encode;
        // Each period is one use of the stops function. For 0..4 the bounds are "1 2 3", and
        // reflect encodes the periods as "0 1 1 0 0 1 1 0".
        for (double k = t0; k < t1; k += 1.0) {
            functions += "VexaStops ";
            if (k > t0) bounds += (k > t0 + 1 ? " " : "") + Num(k);
            // The absolute value makes odd periods left of zero count as odd too, so period -1
            // mirrors period 0.
            bool reversed = method == GRADIENT_METHOD_REFLECT
                    && std::fmod(std::fabs(k), 2.0) == 1.0;
            encode += (k > t0 ? " " : "");
            encode += reversed ? "1 0" : "0 1";
        }
        function = "<< /FunctionType 3 /Domain [" + Num(t0) + " " + Num(t1)
                + "] /Functions [" + functions + "] /Bounds [" + bounds
                + "] /Encode [" + encode + "] >>";
    } else {
        function = "VexaStops";
    }
    // VexaStops is defined before the shading dictionary that names it, so many periods share one
    // copy of the stops. The gsave pair confines the concat, and Extend carries the end colours
    // beyond the coordinates, which padding relies on.
    Append(out, "gsave\n[" + Num(toUser.a) + " " + Num(toUser.b) + " "
            + Num(toUser.c) + " " + Num(toUser.d) + " " + Num(toUser.tx) + " "
            + Num(toUser.ty) + "] concat\n/VexaStops " + StopFunction(fill->stops,
            colorLevel) + " def\n<< " + coords + "\n/ColorSpace "
            + (colorLevel < 2 ? "/DeviceGray" : "/DeviceRGB") + " /Domain ["
            + Num(t0) + " " + Num(t1) + "] /Extend [true true]\n/Function "
            + function + " >> shfill\ngrestore\n");
}

void VexaPsPhoto(Tcl_Obj *out, int colorLevel, const Tk_PhotoImageBlock *blockPtr,
        double x, double y, double width, double height)
{
    const Tk_PhotoImageBlock &block = *blockPtr;
    int w = block.width, h = block.height;
    if (w <= 0 || h <= 0) return;
    if (width == 0.0) width = w;
    if (height == 0.0) height = h;
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width)
            || !std::isfinite(height)) {
        return;
    }
    int ri = block.offset[0], gi = block.offset[1], bi = block.offset[2];
    // Blocks with fewer than four bytes per pixel are taken as fully opaque.
    int ai = block.pixelSize >= 4 ? block.offset[3] : -1;
    bool masked = false;
    if (ai >= 0) {
        // The scan stops at the first pixel below half opacity; if there is none, a plain image is
        // written without a mask.
        for (int r = 0; r < h && !masked; r++) {
            const unsigned char *p = block.pixelPtr + (size_t) r * block.pitch;
            for (int c = 0; c < w; c++, p += block.pixelSize) {
                if (p[ai] < 128) {
                    masked = true;
                    break;
                }
            }
        }
    }
    bool grey = colorLevel < 2;
    static const char hex[] = "0123456789ABCDEF";
    std::string data, mask;
    // Two hex digits per sample, plus room for the line breaks, which add one character in every
    // 62 digits.
    data.reserve((size_t) w * h * (grey ? 2 : 6) * 33 / 32 + 4);
    int counter = 0;
    auto byte = [&](std::string &s, unsigned v, int &count) {
        s += hex[(v >> 4) & 15];
        s += hex[v & 15];
        // A line breaks after 31 bytes. Data and mask pass separate counters because their lines
        // fill at different rates.
        if ((count += 2) > 60) {
            s += '\n';
            count = 0;
        }
    };
    int maskCounter = 0;
    for (int r = 0; r < h; r++) {
        // Rows are found by pitch, which may be larger than the width times the pixel size.
        const unsigned char *p = block.pixelPtr + (size_t) r * block.pitch;
        unsigned bits = 0, bit = 0x80;
        for (int c = 0; c < w; c++, p += block.pixelSize) {
            if (grey) {
                byte(data, (unsigned) std::floor(
                        0.3 * p[ri] + 0.59 * p[gi] + 0.11 * p[bi] + 0.5),
                        counter);
            } else {
                byte(data, p[ri], counter);
                byte(data, p[gi], counter);
                byte(data, p[bi], counter);
            }
            if (masked) {
                if (p[ai] >= 128) bits |= bit;
                if ((bit >>= 1) == 0) {
                    byte(mask, bits, maskCounter);
                    bits = 0;
                    bit = 0x80;
                }
            }
        }
        // Each mask row must start on a byte boundary, so a partly filled byte is flushed with
        // zeros at its low end. Ten opaque pixels give FF C0; a width divisible by 8 leaves
        // nothing to flush.
        if (masked && bit != 0x80) byte(mask, bits, maskCounter);
    }
    // The image is defined on the unit square, and this translate and scale place that square on
    // the target rectangle.
    std::string head = "gsave\n" + Num(x) + " " + Num(y) + " translate "
            + Num(width) + " " + Num(height) + " scale\n"
            + (grey ? "/DeviceGray" : "/DeviceRGB") + " setcolorspace\n";
    // Row 0 at the top of the rectangle: user space grows downward.
    std::string geometry = " /Width " + std::to_string(w) + " /Height "
            + std::to_string(h) + " /ImageMatrix [" + std::to_string(w)
            + " 0 0 " + std::to_string(h) + " 0 0]";
    std::string imageDict = "<< /ImageType 1" + geometry
            + " /BitsPerComponent 8 /Decode "
            + (grey ? "[0 1]" : "[0 1 0 1 0 1]") + " /DataSource <\n" + data
            + ">\n>>";
    if (!masked) {
        Append(out, head + imageDict + " image\ngrestore\n");
        return;
    }
    // Mask bits are 1 where the photo is opaque; Decode [1 0] paints them.
    std::string maskDict = "<< /ImageType 1" + geometry
            + " /BitsPerComponent 1 /Decode [1 0] /DataSource <\n" + mask
            + ">\n>>";
    // InterleaveType 3 lets the mask have its own data source; both dictionaries share the same
    // geometry, so mask bits and pixels line up.
    Append(out, head + "<< /ImageType 3 /InterleaveType 3\n/DataDict "
            + imageDict + "\n/MaskDict " + maskDict + "\n>> image\ngrestore\n");
}

std::string VexaPsString(const char *utf8)
{
    std::string s = "(";
    Tcl_UniChar ch;
    for (const char *p = utf8; *p != '\0';) {
        p += Tcl_UtfToUniChar(p, &ch);
        unsigned c = ch;
        // Unescaped, these would end or nest the string or start an escape.
        if (c == '(' || c == ')' || c == '\\') {
            s += '\\';
            s += (char) c;
        } else if (c >= 32 && c < 127) {
            s += (char) c;
        } else if (c >= 160 && c < 256) {
            // Always three octal digits, so that a digit following in the text can't be read as
            // part of the code: é is 233 and becomes \351.
            char oct[8];
            snprintf(oct, sizeof(oct), "\\%03o", c);
            s += oct;
        } else {
            s += '?';
        }
    }
    return s + ")";
}
