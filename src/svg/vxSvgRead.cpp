// The element tree into drawing nodes: property inheritance, units,
// viewports (viewBox and preserveAspectRatio), use and symbol, gradients
// with their href chains, text runs and images.
#include "vxSvgDoc.h"
#include "vxSvgInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>

namespace {

// The color member serves two roles: with kind COLOR it is the paint itself, and with kind URL it
// holds the colour to fall back on, meaningful when hasFallback is set. A default-constructed
// Paint paints nothing, and the parser uses that state for "none".
struct Paint {
    enum { NONE, COLOR, URL, CURRENT } kind = NONE;
    SvgColor color;
    std::string url;
    bool hasFallback = false;
    // Without a fallback the result is a NONE paint, so a reference that finds no gradient draws
    // nothing. With "url(#gone) red", color already holds red and comes back as an ordinary COLOR
    // paint.
    Paint fallbackPaint() const
    {
        Paint p;
        if (hasFallback) {
            p.kind = COLOR;
            p.color = color;
        }
        return p;
    }
};

// The computed properties of an element. Inherited ones are copied from
// the parent; the others are reset for each element.
struct Style {
    Paint fill, stroke;
    double fillOpacity = 1.0, strokeOpacity = 1.0;
    double strokeWidth = 1.0, miterLimit = 4.0;
    // The values match the comparison in Compute, which stores the truth of v == "nonzero", so
    // ShapeOptions and ClipData can treat the number as a flag.
    int fillRule = 1;                   // 1 nonzero, 0 evenodd
    int clipRule = 1;
    // This is an index into the caps array of ShapeOptions. The word list in Compute and that
    // array have to keep the same order; lineJoin depends on the joins array in the same way, and
    // slant on the slants array of FillRun.
    int lineCap = 0;                    // butt round square
    int lineJoin = 0;                   // miter round bevel
    // Computed lengths in user units. An empty list means a solid line, and a list stored by
    // Compute has an even number of entries.
    std::vector<double> dash;
    SvgColor color;
    std::string family = "serif";   // what librsvg draws by default
    double fontSize = 12.0;
    int weight = 400, slant = 0, anchor = 0;
    bool visible = true;
    // Not inherited:
    double opacity = 1.0;
    // False drops the element together with its subtree, whereas visible set to false still makes
    // the node and marks it hidden.
    bool display = true;
    std::string clipPath;               // clip-path, as written
    Style()
    {
        // Fill starts as opaque black, the zero value of SvgColor, while stroke keeps the NONE of
        // a default Paint. A shape with no paint properties is therefore filled and not outlined.
        fill.kind = Paint::COLOR;
    }
};

// Sets index to the place of v among the words; false (index kept) when
// it is none of them.
bool SetKeyword(const std::string &v, std::initializer_list<const char *> words,
        int &index)
{
    // The match is exact and case-sensitive, and the position in the list becomes the stored
    // value, so reordering a caller's words changes their meaning. Leaving index alone on a miss
    // lets Compute keep the inherited value for an unknown word.
    int i = 0;
    for (const char *w : words) {
        if (v == w) {
            index = i;
            return true;
        }
        i++;
    }
    return false;
}

// A rectangle's corner radii as SVG settles them: one missing (negative)
// takes the other's value, and neither exceeds half its side.
void RectRadii(double w, double h, double &rx, double &ry)
{
    // A negative radius stands for a missing one, since callers pass -1 as the default. With w 10,
    // h 4, rx 3 and ry -1, ry first becomes 3 and is then cut to 2, half the height. When both are
    // negative they stay so through the two copies and end as 0, a square corner.
    if (rx < 0) {
        rx = ry;
    }
    if (ry < 0) {
        ry = rx;
    }
    rx = std::max(0.0, std::min(rx, w / 2));
    ry = std::max(0.0, std::min(ry, h / 2));
}

// Fifteen digits give the short form for most decimal input, such as "0.1". When reading that text
// back does not return the same double, as with 1/3, seventeen digits are used, which are enough
// to restore any finite double exactly.
std::string Fmt(double v)
{
    char buf[32];
    snprintf(buf, sizeof(buf), "%.15g", v);
    if (strtod(buf, nullptr) != v) {
        snprintf(buf, sizeof(buf), "%.17g", v);
    }
    return buf;
}

// Groups the six numbers as three braced pairs: the two columns of the linear part, then the
// translation. A move by 10, 20 becomes "{1 0} {0 1} {10 20}".
std::string MatrixText(const double m[6])
{
    return "{" + Fmt(m[0]) + " " + Fmt(m[1]) + "} {" + Fmt(m[2]) + " "
            + Fmt(m[3]) + "} {" + Fmt(m[4]) + " " + Fmt(m[5]) + "}";
}

// The comparison is exact on purpose of omission: a matrix that is off by a rounding error is
// still written out, and one that is exactly neutral costs no -matrix option.
bool IsIdentity(const double m[6])
{
    return m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 && m[4] == 0
            && m[5] == 0;
}


// The matrix is stored in SVG's a b c d e f order, so m[0] and m[1] are the image of the x axis.
// The coordinates come in by value, so ox and oy may name the same variables the caller passed as
// x and y.
void MapPoint(const double m[6], double x, double y, double &ox, double &oy)
{
    ox = m[0] * x + m[2] * y + m[4];
    oy = m[1] * x + m[3] * y + m[5];
}

// Path data mapped through m, as absolute commands; false where an arc
// cannot stay an arc (a skew, or an unequal scale of a turned ellipse).
bool TransformPathData(const std::string &d, const double m[6],
        std::string &out)
{
    // The current point, subpath start and control point are all kept in the path's own
    // coordinates, and mapping happens as a point is written. Relative commands and reflected
    // control points therefore work on unmapped numbers. On a false return, out may hold the
    // commands converted so far, and Outline discards them.
    const char *p = d.c_str();
    char cmd = 0;
    double cx = 0, cy = 0, sx = 0, sy = 0;      // current point, subpath start
    double lcx = 0, lcy = 0;                    // last control point
    char last = 0;
    auto num = [&p](double &v) {
        SvgSkipSpaceComma(p);
        return SvgParseNumber(p, v);
    };
    // An arc flag is a single character, so it cannot be read as a number: in the compact form
    // "0110 5" the two flags are 0 and 1, and the next coordinate starts at "10".
    auto flag = [&p](int &f) {
        SvgSkipSpaceComma(p);
        if (*p != '0' && *p != '1') {
            return false;
        }
        f = *p++ - '0';
        return true;
    };
    auto pt = [&m, &out](double x, double y) {
        double ox, oy;
        MapPoint(m, x, y, ox, oy);
        out += " " + Fmt(ox) + " " + Fmt(oy);
    };
    // The sign of the determinant tells whether m mirrors the plane, which the arc case needs for
    // its sweep flag.
    double det = m[0] * m[3] - m[1] * m[2];
    while (true) {
        SvgSkipSpaceComma(p);
        if (*p == '\0') {
            break;
        }
        if (isalpha((unsigned char) *p)) {
            cmd = *p++;
        } else if (cmd == 0) {
            // Numbers without a letter repeat the previous command, except that extra pairs after
            // a moveto are linetos: "M 0 0 10 0" gives a move and a line. With no command to
            // repeat, at the start or after a Z, the data is refused.
            return false;
        } else if (cmd == 'M') {
            cmd = 'L';
        } else if (cmd == 'm') {
            cmd = 'l';
        }
        bool rel = islower((unsigned char) cmd);
        char c = (char) toupper((unsigned char) cmd);
        // Offset added to the coordinates of a relative command. The current point starts at 0 0,
        // so a leading "m" acts as an absolute move without a special case.
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        double v[7];
        switch (c) {
        case 'Z':
            out += " Z";
            // Closing returns the current point to the start of the subpath, which a following
            // relative command counts from. Clearing cmd makes a stray number after Z an error.
            cx = sx;
            cy = sy;
            cmd = 0;
            break;
        case 'M': case 'L': case 'T':
            if (!num(v[0]) || !num(v[1])) {
                return false;
            }
            cx = v[0] + ox;
            cy = v[1] + oy;
            if (c == 'T') {
                double qx = (last == 'Q' || last == 'T') ? 2 * cx - lcx : cx;
                (void) qx;
                return false;   // rare in clips: refused rather than guessed
            }
            out += c == 'M' ? " M" : " L";
            pt(cx, cy);
            if (c == 'M') {
                // A moveto opens a subpath, so its point is remembered for Z to return to. It has
                // to be the unmapped point, as cx and cy are.
                sx = cx;
                sy = cy;
            }
            break;
        case 'H': case 'V':
            if (!num(v[0])) {
                return false;
            }
            // The other coordinate stays as it was. The result is written as a full lineto because
            // under a rotation or skew a horizontal or vertical line no longer is one.
            if (c == 'H') {
                cx = v[0] + (rel ? cx : 0);
            } else {
                cy = v[0] + (rel ? cy : 0);
            }
            out += " L";
            pt(cx, cy);
            break;
        case 'C': case 'S': case 'Q': {
            int n = c == 'C' ? 6 : 4;
            for (int i = 0; i < n; i++) {
                if (!num(v[i])) {
                    return false;
                }
            }
            double x1, y1, x2, y2, x, y;
            if (c == 'C') {
                x1 = v[0] + ox; y1 = v[1] + oy; x2 = v[2] + ox; y2 = v[3] + oy;
                x = v[4] + ox; y = v[5] + oy;
                out += " C";
                pt(x1, y1);
            } else if (c == 'S') {
                // The first control point of a smooth curve mirrors the previous curve's second
                // one about the current point: with cx 10 and lcx 7 it is 13. After anything but C
                // or S it is the current point itself. This has to be computed before cx and cy
                // move to the new end point.
                x1 = (last == 'C' || last == 'S') ? 2 * cx - lcx : cx;
                y1 = (last == 'C' || last == 'S') ? 2 * cy - lcy : cy;
                x2 = v[0] + ox; y2 = v[1] + oy; x = v[2] + ox; y = v[3] + oy;
                out += " C";
                pt(x1, y1);
            } else {
                x2 = v[0] + ox; y2 = v[1] + oy; x = v[2] + ox; y = v[3] + oy;
                out += " Q";
            }
            pt(x2, y2);
            pt(x, y);
            lcx = x2;
            lcy = y2;
            cx = x;
            cy = y;
            break;
        }
        case 'A': {
            int large, sweep;
            if (!num(v[0]) || !num(v[1]) || !num(v[2]) || !flag(large)
                    || !flag(sweep) || !num(v[5]) || !num(v[6])) {
                return false;
            }
            // A similarity, or an axis scale of an unturned ellipse.
            double s1 = hypot(m[0], m[1]), s2 = hypot(m[2], m[3]);
            bool similar = fabs(m[0] * m[2] + m[1] * m[3]) < 1e-12
                    && fabs(s1 - s2) < 1e-12 * std::max(s1, 1.0);
            // An unequal scale along the axes also keeps an ellipse an ellipse with level axes,
            // provided its own rotation is a multiple of 180 degrees. Each radius is then scaled
            // by its own factor.
            bool axis = m[1] == 0 && m[2] == 0 && fmod(v[2], 180.0) == 0;
            double rx, ry, angle = v[2];
            if (similar) {
                rx = fabs(v[0]) * s1;
                ry = fabs(v[1]) * s1;
                angle += atan2(m[1], m[0]) * 180.0 / M_PI;
            } else if (axis) {
                rx = fabs(v[0] * m[0]);
                ry = fabs(v[1] * m[3]);
            } else {
                return false;
            }
            cx = v[5] + ox;
            cy = v[6] + oy;
            // A mirroring matrix reverses the direction of travel, so the sweep flag flips: under
            // scale(1,-1) the determinant is -1 and a sweep of 1 is written as 0. The large flag
            // does not depend on direction and is kept.
            out += " A " + Fmt(rx) + " " + Fmt(ry) + " " + Fmt(angle) + " "
                    + std::to_string(large) + " "
                    + std::to_string(det < 0 ? 1 - sweep : sweep);
            pt(cx, cy);
            break;
        }
        default:
            return false;
        }
        // Recorded as an upper-case letter, so the smooth curve test works alike after relative
        // and absolute commands.
        last = c;
    }
    return true;
}

// Walks the element tree once and appends drawing nodes to doc. Root sets up the outer viewport,
// Walk picks the method for an element, and Viewport and Use recurse back into Walk. Nearly every
// method returns bool: false means the document is refused and unwinds the whole walk, while an
// element that merely draws nothing returns true.
struct Reader {
    SvgDocument &doc;
    std::string &error;
    // Points into the element tree, as gradients and useStack do, so the tree has to outlive the
    // Reader. VexaSvgRead owns it for that long.
    std::map<std::string, const XmlElement *> ids;
    // Index in doc.gradients by element, so a gradient shared by many shapes is converted once.
    // The value -1 marks one without stops.
    std::map<const XmlElement *, int> gradients;
    // The elements being copied by the use elements now open, innermost last. Use consults it to
    // stop cycles, and NewNode counts a node as a copy while it is not empty.
    std::vector<const XmlElement *> useStack;
    size_t nodes = 0;
    size_t useNodes = 0;                // made inside use copies
    // Size that percentages refer to, in the user units of the innermost open viewport. Viewport
    // replaces it for its children and puts it back afterwards.
    double vpWidth = 100.0, vpHeight = 100.0;

    Reader(SvgDocument &d, std::string &e) : doc(d), error(e) {}

    void IndexIds(const XmlElement *el)
    {
        // The tree is visited in document order and an id already present is kept, so the first of
        // several elements with the same id is the one references find.
        if (!el->id.empty() && ids.find(el->id) == ids.end()) {
            ids[el->id] = el;
        }
        for (const auto &c : el->children) {
            IndexIds(c.get());
        }
    }

    const XmlElement *Lookup(const std::string &ref) const
    {
        // Resolves references within the document: " #a " finds the element with id "a", while a
        // name without the leading # gives null, as does an unknown id. Callers treat null as
        // nothing to draw or apply.
        std::string r = SvgTrim(ref);
        if (r.empty() || r[0] != '#') {
            return nullptr;
        }
        auto it = ids.find(r.substr(1));
        return it == ids.end() ? nullptr : it->second;
    }

    bool Fail(const XmlElement *el, const char *attr, const std::string &v)
    {
        // The first message is kept if several callers report on the way out. The quoted value is
        // cut at 200 bytes so that a huge attribute does not fill the message. Returning false
        // lets callers write return Fail(...).
        if (error.empty()) {
            error = "bad value \"" + v.substr(0, 200) + "\" for attribute \""
                    + attr + "\" of <" + el->name + "> at line "
                    + std::to_string(el->line);
        }
        return false;
    }

    // A length in user units; axis 0 x, 1 y, 2 neither (the diagonal).
    bool Length(const std::string &text, int axis, double fontSize,
            double &out) const
    {
        // Reads a number and then treats whatever follows it as the unit, so trailing text that is
        // not a known unit makes the length invalid.
        const char *p = text.c_str();
        while (isspace((unsigned char) *p)) {
            p++;
        }
        double v;
        if (!SvgParseNumber(p, v)) {
            return false;
        }
        std::string unit = SvgTrim(p);
        double scale;
        if (unit.empty() || unit == "px") {
            scale = 1.0;
        } else if (unit == "pt") {
            // Absolute units go by the CSS ratio of 96 user units to the inch: "12pt" is 12 * 96 /
            // 72 = 16, and "25.4mm" is 96.
            scale = 96.0 / 72.0;
        } else if (unit == "pc") {
            scale = 16.0;
        } else if (unit == "mm") {
            scale = 96.0 / 25.4;
        } else if (unit == "cm") {
            scale = 96.0 / 2.54;
        } else if (unit == "in") {
            scale = 96.0;
        } else if (unit == "em") {
            scale = fontSize;
        } else if (unit == "ex") {
            scale = fontSize / 2.0;
        } else if (unit == "%") {
            // In a viewport of 300 by 400, "10%" is 30 along x and 40 along y. For lengths tied to
            // neither axis, such as a radius or stroke width, the reference is sqrt((300² + 400²)
            // / 2), about 353.6, so it gives about 35.4.
            double ref = axis == 0 ? vpWidth : axis == 1 ? vpHeight
                    : sqrt((vpWidth * vpWidth + vpHeight * vpHeight) / 2.0);
            scale = ref / 100.0;
        } else {
            return false;
        }
        out = v * scale;
        // A product too large for a double is reported as unreadable, which keeps infinities out
        // of the coordinates.
        return std::isfinite(out);
    }

    // A geometry attribute: absent gives dflt, unreadable is an error.
    bool Attr(const XmlElement *el, const char *name, int axis,
            const Style &s, double dflt, double &out)
    {
        // A failure here ends the read, unlike a bad style property, which Compute ignores. The
        // sign is not checked: an explicit negative radius reaches the caller looking just like
        // the -1 default for a missing one.
        const char *v = el->Attr(name);
        if (v == nullptr) {
            out = dflt;
            return true;
        }
        if (!Length(v, axis, s.fontSize, out)) {
            return Fail(el, name, v);
        }
        return true;
    }

    bool ParsePaint(const std::string &v, Paint &p) const
    {
        // p is assigned only once the whole value has been understood. Compute passes in the
        // inherited paint, so an unreadable fill or stroke leaves that paint in force.
        if (v == "none") {
            p = Paint();
            return true;
        }
        if (v == "currentColor") {
            p = Paint();
            p.kind = Paint::CURRENT;
            return true;
        }
        if (v.compare(0, 4, "url(") == 0) {
            size_t close = v.find(')');
            if (close == std::string::npos) {
                return false;
            }
            Paint q;
            q.kind = Paint::URL;
            q.url = SvgTrim(v.substr(4, close - 4));
            // Removes the quotes by dropping the first and last characters, so url("#g") and
            // url(#g) both store "#g", the form Lookup expects.
            if (q.url.size() >= 2 && (q.url[0] == '"' || q.url[0] == '\'')) {
                q.url = q.url.substr(1, q.url.size() - 2);
            }
            // What follows the closing parenthesis is the fallback. "url(#g) red" stores red with
            // hasFallback set, while "url(#g) none" and a bare "url(#g)" both leave it unset.
            std::string rest = SvgTrim(v.substr(close + 1));
            if (rest == "none") {
                q.hasFallback = false;
            } else if (!rest.empty()) {
                if (!SvgParseColor(rest, q.color)) {
                    return false;
                }
                q.hasFallback = true;
            }
            p = q;
            return true;
        }
        Paint q;
        q.kind = Paint::COLOR;
        if (!SvgParseColor(v, q.color)) {
            return false;
        }
        p = q;
        return true;
    }

    // The element's computed style; a property it cannot read is ignored.
    Style Compute(const XmlElement *el, const Style &parent) const
    {
        // Inheritance is this copy: whatever the element does not set stays as the parent had it.
        // The three properties reset next would otherwise be applied again on each descendant, an
        // opacity of 0.5 fading a grandchild a second time.
        Style s = parent;
        s.opacity = 1.0;
        s.display = true;
        s.clipPath.clear();
        const auto &props = el->props;
        auto get = [&props](const char *name) -> const std::string * {
            auto it = props.find(name);
            return it == props.end() ? nullptr : &it->second;
        };
        // font-size and color first: other values are relative to them.
        if (const std::string *v = get("font-size")) {
            double fs;
            // Nothing to do, as the parent's size was copied above.
            if (*v == "inherit") {
            } else if (*v == "larger") {
                s.fontSize = parent.fontSize * 1.2;
            } else if (*v == "smaller") {
                s.fontSize = parent.fontSize / 1.2;
            } else if (*v == "medium") {
                // Matches the initial fontSize of Style, which is also the size used for clip and
                // gradient lengths in em.
                s.fontSize = 12.0;
            } else if (Length(*v, 2, parent.fontSize, fs) && fs >= 0) {
                // Length has resolved the percentage against the viewport, but for a font size it
                // refers to the parent's size: "150%" under a parent of 12 gives 18. The result
                // from Length serves here only to check the syntax.
                if (v->find('%') != std::string::npos) {
                    double n = 0;
                    const char *p = v->c_str();
                    SvgParseNumber(p, n);
                    fs = parent.fontSize * n / 100.0;
                }
                s.fontSize = fs;
            }
        }
        if (const std::string *v = get("color")) {
            SvgColor c;
            if (*v != "inherit" && SvgParseColor(*v, c)) {
                s.color = c;
            }
        }
        // The map runs in name order, not in the order of the document, so no branch below may
        // depend on another property handled in this loop. Font size and colour are settled before
        // it for that reason.
        for (const auto &pv : props) {
            const std::string &name = pv.first;
            const std::string &v = pv.second;
            if (v == "inherit") {
                // These two were reset above, so an explicit inherit has to fetch the parent's
                // value again.
                if (name == "opacity") {
                    s.opacity = parent.opacity;
                } else if (name == "display") {
                    s.display = parent.display;
                }
                continue;   // the inherited properties have the parent's
            }
            double d;
            const char *p = v.c_str();
            if (name == "fill") {
                ParsePaint(v, s.fill);
            } else if (name == "stroke") {
                ParsePaint(v, s.stroke);
            } else if (name == "fill-opacity" || name == "stroke-opacity"
                    || name == "opacity") {
                if (SvgParseNumber(p, d)) {
                    if (*p == '%') {
                        d /= 100.0;
                        p++;
                    }
                    // Trailing text rejects the value, and the clamp brings what is left into 0 to
                    // 1: "50%" gives 0.5 and "3" gives 1.
                    if (SvgTrim(p).empty()) {
                        d = std::min(1.0, std::max(0.0, d));
                        (name == "opacity" ? s.opacity : name == "fill-opacity"
                                ? s.fillOpacity : s.strokeOpacity) = d;
                    }
                }
            } else if (name == "fill-rule") {
                if (v == "evenodd" || v == "nonzero") {
                    s.fillRule = (v == "nonzero");
                }
            } else if (name == "clip-rule") {
                if (v == "evenodd" || v == "nonzero") {
                    s.clipRule = (v == "nonzero");
                }
            } else if (name == "stroke-width") {
                if (Length(v, 2, s.fontSize, d) && d >= 0) {
                    s.strokeWidth = d;
                }
            } else if (name == "stroke-miterlimit") {
                if (SvgParseNumber(p, d) && SvgTrim(p).empty() && d >= 1) {
                    s.miterLimit = d;
                }
            } else if (name == "stroke-linecap") {
                // Stores 0, 1 or 2 by position in this list. ShapeOptions turns the number back
                // into the item's own word, which for square is "projecting".
                SetKeyword(v, {"butt", "round", "square"}, s.lineCap);
            } else if (name == "stroke-linejoin") {
                // SVG 2's miter-clip and arcs join as miter does.
                if (SetKeyword(v, {"miter", "round", "bevel", "miter-clip",
                        "arcs"}, s.lineJoin) && s.lineJoin > 2) {
                    s.lineJoin = 0;
                }
            } else if (name == "stroke-dasharray") {
                std::vector<double> dash;
                bool ok = true;
                if (v != "none") {
                    std::string t = v;
                    std::replace(t.begin(), t.end(), ',', ' ');
                    const char *q = t.c_str();
                    // Steps over white space before testing for the end, so trailing blanks and
                    // runs of separators do not produce empty entries.
                    while (ok && *(q += strspn(q, " \t\r\n")) != '\0') {
                        const char *start = q;
                        while (*q && !isspace((unsigned char) *q)) {
                            q++;
                        }
                        ok = Length(std::string(start, q), 2, s.fontSize, d)
                                && d >= 0;
                        dash.push_back(d);
                    }
                    double sum = 0;
                    for (double x : dash) {
                        sum += x;
                    }
                    // A pattern of zeros draws a solid line. An odd list is written out twice, so
                    // that dashes and gaps alternate properly when it repeats: "5 3 2" becomes 5 3
                    // 2 5 3 2.
                    if (sum <= 0) {
                        dash.clear();
                    } else if (dash.size() % 2 == 1) {
                        std::vector<double> twice = dash;
                        dash.insert(dash.end(), twice.begin(), twice.end());
                    }
                }
                // One bad or negative entry discards the whole list and leaves the inherited
                // pattern. The value "none" arrives here with an empty list and does replace it.
                if (ok) {
                    s.dash = dash;
                }
            } else if (name == "font-family") {
                s.family = v;
            } else if (name == "font-weight") {
                // Relative weights count from the parent, so bolder under 400 gives 700 and under
                // 700 stops at 900. Text that is not a number gives 0 from atoi and fails the
                // range test below, which keeps the inherited weight.
                int w = v == "normal" ? 400 : v == "bold" ? 700
                        : v == "bolder" ? std::min(900, parent.weight + 300)
                        : v == "lighter" ? std::max(100, parent.weight - 300)
                        : atoi(v.c_str());
                if (w >= 100 && w <= 900) {
                    // Integer division rounds down to a multiple of 100, so 450 is stored as 400.
                    s.weight = w / 100 * 100;
                }
            } else if (name == "font-style") {
                SetKeyword(v, {"normal", "italic", "oblique"}, s.slant);
            } else if (name == "text-anchor") {
                SetKeyword(v, {"start", "middle", "end"}, s.anchor);
            } else if (name == "visibility") {
                if (v == "visible" || v == "hidden" || v == "collapse") {
                    s.visible = (v == "visible");
                }
            } else if (name == "display") {
                s.display = (v != "none");
            } else if (name == "clip-path") {
                s.clipPath = v;
            }
        }
        return s;
    }

    // Converts a paint into a -fill or -stroke option value.
    SvgOption PaintOption(const char *name, const Paint &paint,
            const Style &s, bool gradientOk, double &opacity)
    {
        // An empty value with gradient at -1 means no paint. The opacity argument is both input
        // and output: the caller passes the property's opacity and it is multiplied by the alpha
        // of the colour chosen, so a fill-opacity of 0.5 with a colour alpha of 0.5 returns 0.25.
        SvgOption o{name, ""};
        Paint p = paint;
        if (p.kind == Paint::URL) {
            const XmlElement *g = Lookup(p.url);
            if (g == nullptr || (g->name != "linearGradient"
                    && g->name != "radialGradient")) {
                // The fallback colour is for a reference that leads to no gradient. A gradient
                // that exists but has no stops paints nothing, fallback or not.
                p = p.fallbackPaint();
            } else {
                int index = Gradient(g);
                if (index < 0) {
                    p = Paint();
                } else {
                    // This reference is taken after Gradient has returned because that call may
                    // append to doc.gradients and move its elements. What goes into the option is
                    // the index, which stays valid as the list grows.
                    const SvgGradient &gr = doc.gradients[index];
                    if (gr.stops.size() == 1 || !gradientOk) {
                        // One stop paints its colour; a stroke, which
                        // takes colours only, takes the first stop's.
                        o.value = gr.stops[0].color;
                        opacity *= gr.stops[0].opacity;
                    } else {
                        o.gradient = index;
                    }
                    return o;
                }
            }
        }
        // currentColor is resolved here, with the style of the element being painted, so an
        // inherited currentColor follows that element's own color property.
        if (p.kind == Paint::CURRENT) {
            p.kind = Paint::COLOR;
            p.color = s.color;
        }
        if (p.kind == Paint::COLOR) {
            o.value = SvgColorHex(p.color);
            opacity *= p.color.alpha;
        }
        return o;
    }

    // The gradient element's index in doc.gradients, made on first use;
    // -1 when it has no stops (it then paints nothing).
    int Gradient(const XmlElement *el)
    {
        // Missing attributes and stops come from the gradients that href refers to. The method
        // first collects that chain, then reads each attribute from the nearest element that has
        // it, and takes the stops from one element as a whole.
        auto it = gradients.find(el);
        if (it != gradients.end()) {
            return it->second;
        }
        gradients[el] = -1;   // a chain back to itself finds no stops
        std::vector<const XmlElement *> chain;
        // Ends at a missing reference, at an element that is no gradient, at one already in the
        // chain, or after 64 elements, so circular references cannot loop.
        for (const XmlElement *e = el; e != nullptr && chain.size() < 64;) {
            if (std::find(chain.begin(), chain.end(), e) != chain.end()) {
                break;
            }
            chain.push_back(e);
            const char *href = e->Attr("href");
            if (href == nullptr) {
                href = e->Attr("xlink:href");
            }
            e = href ? Lookup(href) : nullptr;
            if (e != nullptr && e->name != "linearGradient"
                    && e->name != "radialGradient") {
                break;
            }
        }
        auto attr = [&chain](const char *name) -> const char * {
            for (const XmlElement *e : chain) {
                if (const char *v = e->Attr(name)) {
                    return v;
                }
            }
            return nullptr;
        };
        SvgGradient g;
        // The kind comes from the element itself and not from the chain, so a radial gradient may
        // borrow its stops from a linear one.
        g.radial = (el->name == "radialGradient");
        const char *units = attr("gradientUnits");
        g.userSpace = units != nullptr
                && SvgTrim(units) == "userSpaceOnUse";
        const char *spread = attr("spreadMethod");
        if (spread != nullptr) {
            std::string sp = SvgTrim(spread);
            g.method = sp == "repeat" ? 1 : sp == "reflect" ? 2 : 0;
        }
        if (const char *t = attr("gradientTransform")) {
            // An unreadable transform leaves hasMatrix false, and the gradient is then used
            // without one.
            if (SvgParseTransform(t, g.matrix)) {
                g.hasMatrix = !IsIdentity(g.matrix);
            }
        }
        // Coordinates: fractions of the box, or user-space lengths.
        auto coord = [&](const char *name, int axis, const char *dflt,
                double &out) {
            const char *v = attr(name);
            std::string text = v ? SvgTrim(v) : dflt;
            // In box units "50%" and "0.5" both give 0.5, and no unit is looked for. A value that
            // does not start with a number falls back to the default text, which is parsed the
            // same way.
            if (!g.userSpace) {
                const char *p = text.c_str();
                double d;
                if (SvgParseNumber(p, d)) {
                    if (*p == '%') {
                        d /= 100.0;
                    }
                    out = d;
                    return;
                }
                const char *q = dflt;
                SvgParseNumber(q, out);
                if (*q == '%') {
                    out /= 100.0;
                }
                return;
            }
            if (!Length(text, axis, 12.0, out)) {
                Length(dflt, axis, 12.0, out);
            }
        };
        if (g.radial) {
            coord("cx", 0, "50%", g.geom[0]);
            coord("cy", 1, "50%", g.geom[1]);
            coord("r", 2, "50%", g.geom[2]);
            // The focal point defaults to the centre, so the centre has to be read first. An fx or
            // fy given anywhere in the chain then replaces its coordinate.
            g.geom[3] = g.geom[0];
            g.geom[4] = g.geom[1];
            if (attr("fx")) {
                coord("fx", 0, "50%", g.geom[3]);
            }
            if (attr("fy")) {
                coord("fy", 1, "50%", g.geom[4]);
            }
        } else {
            coord("x1", 0, "0%", g.geom[0]);
            coord("y1", 1, "0%", g.geom[1]);
            coord("x2", 0, "100%", g.geom[2]);
            coord("y2", 1, "0%", g.geom[3]);
        }
        // The stops of the first element of the chain that has any.
        for (const XmlElement *e : chain) {
            double last = 0.0;
            for (const auto &c : e->children) {
                if (c->name != "stop") {
                    continue;
                }
                Style st = Compute(c.get(), Style());
                SvgStop stop;
                const char *off = c->Attr("offset");
                double d = 0.0;
                if (off != nullptr) {
                    const char *p = off;
                    while (isspace((unsigned char) *p)) {
                        p++;
                    }
                    if (SvgParseNumber(p, d) && *p == '%') {
                        d /= 100.0;
                    }
                }
                // Offsets are held to 0 to 1 and may not go backwards: stops at 0.5 and then 0.3
                // both end at 0.5, which makes a sharp change of colour there.
                d = std::min(1.0, std::max(last, d));
                last = d;
                stop.offset = d;
                SvgColor color;
                double opacity = 1.0;
                auto sc = c->props.find("stop-color");
                if (sc != c->props.end()) {
                    if (sc->second == "currentColor") {
                        color = st.color;
                    } else if (!SvgParseColor(sc->second, color)) {
                        color = SvgColor();
                    }
                }
                auto so = c->props.find("stop-opacity");
                if (so != c->props.end()) {
                    const char *p = so->second.c_str();
                    if (SvgParseNumber(p, d)) {
                        opacity = std::min(1.0, std::max(0.0, d));
                    }
                }
                stop.color = SvgColorHex(color);
                stop.opacity = opacity * color.alpha;
                g.stops.push_back(stop);
            }
            // Stops are not merged along the chain: an element with at least one of its own hides
            // those of the gradients it refers to.
            if (!g.stops.empty()) {
                break;
            }
        }
        if (g.stops.empty()) {
            return -1;
        }
        int index = (int) doc.gradients.size();
        doc.gradients.push_back(g);
        // Replaces the provisional -1 with the real index, so later uses return at the top of the
        // method.
        gradients[el] = index;
        return index;
    }

    // A length attribute for a clip outline: absent gives dflt, an
    // unreadable one makes the outline unusable.
    bool ClipLength(const XmlElement *el, const char *name, int axis,
            double dflt, double &out) const
    {
        // Unlike Attr this records no error: the caller drops the one outline and the rest of the
        // document is still read. Units in em count from a size of 12.
        const char *v = el->Attr(name);
        if (v == nullptr) {
            out = dflt;
            return true;
        }
        return Length(v, axis, 12.0, out);
    }

    // One child of a clipPath as path data mapped through m; "" when it
    // has no outline we can write.
    std::string Outline(const XmlElement *el, const double m[6]) const
    {
        std::string d;
        const std::string &name = el->name;
        // Joins mapped points by straight lines. The bound i + 1 < size drops a last coordinate
        // without a partner.
        auto poly = [&d, &m](const std::vector<double> &pts, bool close) {
            for (size_t i = 0; i + 1 < pts.size(); i += 2) {
                double x, y;
                MapPoint(m, pts[i], pts[i + 1], x, y);
                d += (i ? " L " : "M ") + Fmt(x) + " " + Fmt(y);
            }
            if (close && !d.empty()) {
                d += " Z";
            }
        };
        // An ellipse (or a rounded corner) as points where m is not an
        // axis scale.
        auto ellipsePts = [](double cx, double cy, double rx, double ry,
                double a0, double a1, int n, std::vector<double> &pts) {
            // Writes n + 1 points, both ends included, in the element's own coordinates. poly maps
            // them afterwards, so any matrix can be applied.
            for (int i = 0; i <= n; i++) {
                double a = a0 + (a1 - a0) * i / n;
                pts.push_back(cx + rx * cos(a));
                pts.push_back(cy + ry * sin(a));
            }
        };
        if (name == "rect") {
            double x, y, w, h, rx, ry;
            if (!ClipLength(el, "x", 0, 0, x) || !ClipLength(el, "y", 1, 0, y)
                    || !ClipLength(el, "width", 0, 0, w)
                    || !ClipLength(el, "height", 1, 0, h)
                    || !ClipLength(el, "rx", 0, -1, rx)
                    || !ClipLength(el, "ry", 1, -1, ry) || !(w > 0 && h > 0)) {
                return "";
            }
            RectRadii(w, h, rx, ry);
            std::vector<double> pts;
            if (rx > 0 && ry > 0) {
                // The four corners run from top right through bottom right and bottom left to top
                // left, each as 8 segments. The straight sides need no points of their own, since
                // poly connects the end of one corner to the start of the next.
                ellipsePts(x + w - rx, y + ry, rx, ry, -M_PI / 2, 0, 8, pts);
                ellipsePts(x + w - rx, y + h - ry, rx, ry, 0, M_PI / 2, 8, pts);
                ellipsePts(x + rx, y + h - ry, rx, ry, M_PI / 2, M_PI, 8, pts);
                ellipsePts(x + rx, y + ry, rx, ry, M_PI, 1.5 * M_PI, 8, pts);
            } else {
                pts = {x, y, x + w, y, x + w, y + h, x, y + h};
            }
            poly(pts, true);
        } else if (name == "circle" || name == "ellipse") {
            double cx, cy, rx, ry;
            if (!ClipLength(el, "cx", 0, 0, cx) || !ClipLength(el, "cy", 1, 0, cy)) {
                return "";
            }
            if (name == "circle") {
                if (!ClipLength(el, "r", 2, 0, rx)) {
                    return "";
                }
                ry = rx;
            } else if (!ClipLength(el, "rx", 0, 0, rx)
                    || !ClipLength(el, "ry", 1, 0, ry)) {
                return "";
            }
            if (!(rx > 0 && ry > 0)) {
                return "";
            }
            // Under an axis scale the ellipse can be kept as real arcs. Two halves are needed, as
            // an arc whose end points coincide draws nothing. The same flags work for mirroring
            // scales too, because both halves turn the same way and together always cover the full
            // ellipse.
            if (m[1] == 0 && m[2] == 0) {
                double x0, y0, x1, y1;
                MapPoint(m, cx + rx, cy, x0, y0);
                MapPoint(m, cx - rx, cy, x1, y1);
                std::string r = Fmt(fabs(rx * m[0])) + " "
                        + Fmt(fabs(ry * m[3])) + " 0 1 1 ";
                d = "M " + Fmt(x0) + " " + Fmt(y0) + " A " + r + Fmt(x1)
                        + " " + Fmt(y1) + " A " + r + Fmt(x0) + " " + Fmt(y0)
                        + " Z";
            } else {
                std::vector<double> pts;
                // With a rotation or skew the ellipse is approximated by 64 straight segments
                // around the full circle.
                ellipsePts(cx, cy, rx, ry, 0, 2 * M_PI, 64, pts);
                poly(pts, true);
            }
        } else if (name == "polygon" || name == "polyline") {
            std::vector<double> nums;
            const char *p = el->Attr("points");
            if (p == nullptr) {
                return "";
            }
            SvgSkipSpaceComma(p);
            double v;
            while (*p && SvgParseNumber(p, v)) {
                nums.push_back(v);
                SvgSkipSpaceComma(p);
            }
            // A polyline is closed as well, because a clip uses the area enclosed and not the
            // line. Reading stops at the first unreadable number and keeps the points before it.
            poly(nums, true);
        } else if (name == "path") {
            const char *v = el->Attr("d");
            // A path that cannot be converted contributes nothing, and the early return also
            // throws away whatever was already written into d.
            if (v == nullptr || !TransformPathData(v, m, d)) {
                return "";
            }
        }
        return d;
    }

    // The outline of a clipPath element for an element whose box (x y
    // width height) is bbox, or null when unknown. False when it cannot be
    // written (object-box units without a box).
    bool ClipData(const XmlElement *clip, const double *bbox,
            std::string &d, int &rule) const
    {
        double c[6] = {1, 0, 0, 1, 0, 0};
        if (const char *t = clip->Attr("transform")) {
            if (!SvgParseTransform(t, c)) {
                return false;
            }
        }
        const char *units = clip->Attr("clipPathUnits");
        if (units != nullptr && SvgTrim(units) == "objectBoundingBox") {
            if (bbox == nullptr || !(bbox[2] > 0) || !(bbox[3] > 0)) {
                return false;
            }
            // Maps the unit square onto the box: with a box at 10 20 of size 100 by 50, the clip
            // point 0.5 0.5 lands on 60 45. It is combined so that this scaling acts on a point
            // before the clipPath's own transform does.
            double b[6] = {bbox[2], 0, 0, bbox[3], bbox[0], bbox[1]};
            // The output is also an operand here, and again in the loop below and in Transform, so
            // SvgMultiply has to be done reading its inputs before it writes.
            SvgMultiply(c, b, c);
        }
        // The clip's style starts from the defaults and not from the element being clipped, so a
        // clip shared by several elements has the same outline rule for each.
        Style cs = Compute(clip, Style());
        rule = 1;
        for (const auto &child : clip->children) {
            Style s = Compute(child.get(), cs);
            if (!s.display) {
                continue;
            }
            double m[6] = {1, 0, 0, 1, 0, 0};
            if (const char *t = child->Attr("transform")) {
                if (!SvgParseTransform(t, m)) {
                    continue;
                }
            }
            // The child's transform is applied to a point first and the clipPath's matrix after
            // it, so the outline ends up in the coordinates of the clipped element.
            SvgMultiply(c, m, m);
            std::string o = Outline(child.get(), m);
            if (!o.empty()) {
                // The outlines are joined as subpaths of one path, which can carry only one rule:
                // the clip-rule of the last child that contributed an outline.
                d += (d.empty() ? "" : " ") + o;
                rule = s.clipRule;
            }
        }
        if (d.empty()) {
            d = "M 0 0 Z";   // an empty clip path shows nothing
        }
        return true;
    }

    // An element's opacity and clip path as -opacity and -clippath (a
    // pimage, without a layer of its own, takes neither here).
    void Compose(const Style &s, SvgNode &n, const double *bbox)
    {
        if (s.opacity < 1.0) {
            n.options.push_back({"-opacity", Fmt(s.opacity)});
        }
        if (s.clipPath.empty() || s.clipPath == "none") {
            return;
        }
        // A clip-path reference has the same url(...) syntax as a paint, so ParsePaint reads it.
        // Anything else, an unknown id or a target that is not a clipPath leaves the element
        // unclipped instead of failing the read.
        Paint p;
        if (!ParsePaint(s.clipPath, p) || p.kind != Paint::URL) {
            return;
        }
        const XmlElement *clip = Lookup(p.url);
        std::string d;
        int rule;
        if (clip == nullptr || clip->name != "clipPath"
                || !ClipData(clip, bbox, d, rule)) {
            return;
        }
        n.options.push_back({"-clippath", d});
        if (rule == 0) {
            n.options.push_back({"-cliprule", "evenodd"});
        }
    }

    // The fill and stroke options of a shape; fill false for lines.
    void ShapeOptions(SvgNode &n, const Style &s, bool fill, bool text)
    {
        if (fill) {
            double op = s.fillOpacity;
            // PaintOption has to run before the opacity is formatted, because it multiplies op by
            // the alpha of the colour. The stroke below follows the same order with an op of its
            // own.
            n.options.push_back(PaintOption("-fill", s.fill, s, true, op));
            n.options.push_back({"-fillopacity", Fmt(op)});
            n.options.push_back({"-fillrule",
                    s.fillRule ? "nonzero" : "evenodd"});
        }
        double op = s.strokeOpacity;
        SvgOption stroke = PaintOption("-stroke", s.stroke, s, true, op);
        n.options.push_back(stroke);
        if (!stroke.value.empty() || !text) {
            n.options.push_back({"-strokeopacity", Fmt(op)});
            n.options.push_back({"-strokewidth", Fmt(s.strokeWidth)});
            // Indexed by the numbers Compute stored, so the order follows its word lists. A
            // joinstyle beyond bevel never gets here, as Compute maps it back to 0.
            static const char *const caps[] = {"butt", "round", "projecting"};
            static const char *const joins[] = {"miter", "round", "bevel"};
            n.options.push_back({"-strokelinecap", caps[s.lineCap]});
            n.options.push_back({"-strokelinejoin", joins[s.lineJoin]});
            n.options.push_back({"-strokemiterlimit", Fmt(s.miterLimit)});
            std::string dash;
            for (double d : s.dash) {
                dash += (dash.empty() ? "" : " ") + Fmt(d);
            }
            if (!dash.empty()) {
                n.options.push_back({"-strokedasharray", dash});
            }
        }
        // A hidden shape keeps its node and only changes state, so it still counts towards the
        // node limits and can carry its id and classes as tags.
        if (!s.visible) {
            n.options.push_back({"-state", "hidden"});
        }
    }

    // The element's transform attribute into n's -matrix (extra applies
    // after it, in the element's own coordinates).
    bool Transform(const XmlElement *el, SvgNode &n, const double *extra)
    {
        double m[6] = {1, 0, 0, 1, 0, 0};
        if (const char *t = el->Attr("transform")) {
            // An unreadable transform on a drawn element fails the whole read, whereas on a
            // clipPath or gradient it only drops the clip or the transform.
            if (!SvgParseTransform(t, m)) {
                return Fail(el, "transform", t);
            }
        }
        // Use passes its x and y as a translation here. It acts on a point before the transform
        // attribute does: with scale(2) and x 5, the copy's origin lands at 10.
        if (extra != nullptr) {
            SvgMultiply(m, extra, m);
        }
        if (!IsIdentity(m)) {
            n.options.push_back({"-matrix", MatrixText(m)});
        }
        return true;
    }

    // The reference returned points into parent.children and is invalid once another node is added
    // to the same parent. Callers therefore finish with a node, its children included, before its
    // next sibling is made.
    SvgNode &NewNode(SvgNode &parent, const XmlElement *el, const char *type)
    {
        parent.children.emplace_back();
        SvgNode &n = parent.children.back();
        n.type = type;
        n.id = el->id;
        n.classes = el->classes;
        n.element = el->name;
        n.line = el->line;
        nodes++;
        // Counts copies separately from all nodes, as they have a lower limit of their own. Use
        // makes its group before pushing onto useStack, so the group of an outermost use is not
        // counted as a copy.
        if (!useStack.empty()) {
            useNodes++;
        }
        return n;
    }

    // A missing viewBox is fine, a malformed or negative one fails the read, and a width or height
    // of zero leaves has false. Callers have to test has before FitMatrix, which divides by both
    // sizes.
    bool ViewBox(const XmlElement *el, double vb[4], bool &has)
    {
        has = false;
        const char *v = el->Attr("viewBox");
        if (v == nullptr) {
            return true;
        }
        std::vector<double> nums;
        if (!SvgParseNumberList(v, nums) || nums.size() != 4 || nums[2] < 0
                || nums[3] < 0) {
            return Fail(el, "viewBox", v);
        }
        std::copy(nums.begin(), nums.end(), vb);
        has = nums[2] > 0 && nums[3] > 0;
        return true;
    }

    // Turns the words into the 0 to 9 code of SvgNode::align: "xMinYMax slice" matches names[6]
    // and gives 7 with slice set. An absent or unknown alignment stays at 5, centred both ways,
    // and any second word but slice means meet.
    static void AspectRatio(const char *v, int &align, bool &slice)
    {
        align = 5;
        slice = false;
        if (v == nullptr) {
            return;
        }
        std::string t = SvgTrim(v);
        if (t.compare(0, 5, "defer") == 0) {
            t = SvgTrim(t.substr(5));
        }
        std::string a = t.substr(0, t.find(' '));
        std::string rest = SvgTrim(t.substr(a.size()));
        static const char *const names[] = {"xMinYMin", "xMidYMin",
            "xMaxYMin", "xMinYMid", "xMidYMid", "xMaxYMid", "xMinYMax",
            "xMidYMax", "xMaxYMax"};
        if (a == "none") {
            align = 0;
        } else {
            for (int i = 0; i < 9; i++) {
                if (a == names[i]) {
                    align = i + 1;
                }
            }
        }
        slice = (rest == "slice");
    }

    // The matrix that fits box vb into a viewport w x h at (x, y).
    static void FitMatrix(const double vb[4], int align, bool slice,
            double x, double y, double w, double h, double m[6])
    {
        // For a box 0 0 100 50 in a 200 by 200 viewport, sx is 2 and sy is 4. With align 5 and
        // slice false the scale is the smaller, 2, so the drawing is 200 by 100 and the spare
        // height of 100 is split to put 50 above it. With align 0 the two scales stay unequal.
        double sx = w / vb[2], sy = h / vb[3];
        double tx = x, ty = y;
        if (align != 0) {
            double s = slice ? std::max(sx, sy) : std::min(sx, sy);
            sx = sy = s;
            // Splits the code 1 to 9 into a column and a row of 0, 1 or 2, standing for none, half
            // or all of the spare room before the drawing.
            int xi = (align - 1) % 3, yi = (align - 1) / 3;
            tx += (w - vb[2] * s) * xi / 2.0;
            ty += (h - vb[3] * s) * yi / 2.0;
        }
        m[0] = sx; m[1] = 0; m[2] = 0; m[3] = sy;
        // Subtracting the scaled origin makes the corner vb[0] vb[1] of the box land on the
        // aligned corner and not on the viewport's zero.
        m[4] = tx - vb[0] * sx;
        m[5] = ty - vb[1] * sy;
    }

    // A viewport shows only what lies inside it: the rectangle x y w h of
    // the parent's space, in the coordinates that m maps onto it. A group
    // with a clip of its own keeps that one.
    void ClipViewport(SvgNode &g, const double m[6], double x, double y,
            double w, double h)
    {
        // Only finds the group's own clip if Compose has already run on it, which is the order
        // Viewport uses.
        for (const SvgOption &o : g.options) {
            if (strcmp(o.name, "-clippath") == 0) {
                return;
            }
        }
        if (m[1] != 0 || m[2] != 0 || m[0] == 0 || m[3] == 0) {
            return;
        }
        // Applies the inverse of m, since the clip is given in the group's inner coordinates. With
        // x 10, w 200, a scale of 2 and an offset of 10, the edges come out at 0 and 100. The
        // inverse is this simple only without rotation or skew, hence the early return above.
        double x0 = (x - m[4]) / m[0], y0 = (y - m[5]) / m[3];
        double x1 = (x + w - m[4]) / m[0], y1 = (y + h - m[5]) / m[3];
        g.options.push_back({"-clippath", "M " + Fmt(x0) + " " + Fmt(y0)
                + " H " + Fmt(x1) + " V " + Fmt(y1) + " H " + Fmt(x0) + " Z"});
    }

    // A new viewport: svg and symbol elements (nested, or through use).
    bool Viewport(const XmlElement *el, const Style &s, SvgNode &parent,
            const XmlElement *use)
    {
        double x = 0, y = 0, w, h;
        if (el->name == "svg") {
            if (!Attr(el, "x", 0, s, 0, x) || !Attr(el, "y", 1, s, 0, y)) {
                return false;
            }
        }
        // A missing size means the full enclosing viewport. These lengths have to be read while
        // vpWidth and vpHeight still describe the outer viewport, as their percentages refer to
        // it.
        if (!Attr(el, "width", 0, s, vpWidth, w)
                || !Attr(el, "height", 1, s, vpHeight, h)) {
            return false;
        }
        if (use != nullptr) {
            // A size given on the use element replaces the one of the symbol or svg it copies. A
            // size it does not give leaves w or h alone.
            if ((use->Attr("width") && !Attr(use, "width", 0, s, w, w))
                    || (use->Attr("height")
                    && !Attr(use, "height", 1, s, h, h))) {
                return false;
            }
        }
        // An empty viewport draws nothing and is not an error. Leaving here also keeps zero sizes
        // out of the fitting below.
        if (w <= 0 || h <= 0) {
            return true;
        }
        double vb[4];
        bool hasViewBox;
        if (!ViewBox(el, vb, hasViewBox)) {
            return false;
        }
        int align;
        bool slice;
        AspectRatio(el->Attr("preserveAspectRatio"), align, slice);
        double m[6] = {1, 0, 0, 1, x, y};
        if (hasViewBox) {
            FitMatrix(vb, align, slice, x, y, w, h, m);
        }
        SvgNode &g = NewNode(parent, el, "group");
        if (el->name != "svg" && !Transform(el, g, nullptr)) {
            return false;
        }
        if (!IsIdentity(m)) {
            g.options.push_back({"-matrix", MatrixText(m)});
        }
        Compose(s, g, nullptr);
        ClipViewport(g, m, x, y, w, h);
        double saveW = vpWidth, saveH = vpHeight;
        // Inside the viewport percentages refer to the viewBox when there is one: under a viewBox
        // of 0 0 20 20, a width of 50% is 10 whatever size is drawn. The outer size is put back
        // even when a child fails.
        vpWidth = hasViewBox ? vb[2] : w;
        vpHeight = hasViewBox ? vb[3] : h;
        bool ok = Children(el, s, g);
        vpWidth = saveW;
        vpHeight = saveH;
        return ok;
    }

    // Draws in document order and stops at the first failure. The style passed on is the one
    // already computed for el, from which the children inherit.
    bool Children(const XmlElement *el, const Style &s, SvgNode &into)
    {
        for (const auto &c : el->children) {
            if (!Walk(c.get(), s, into)) {
                return false;
            }
        }
        return true;
    }

    // The method itself never fails; count tells the caller whether enough points were found. For
    // "1,2 3,4 x" it gives two points.
    bool Points(const XmlElement *el, std::string &coords, size_t &count)
    {
        const char *v = el->Attr("points");
        std::vector<double> nums;
        if (v != nullptr) {
            // Up to the first error, as renderers draw.
            const char *p = v;
            SvgSkipSpaceComma(p);
            double d;
            while (*p && SvgParseNumber(p, d)) {
                nums.push_back(d);
                SvgSkipSpaceComma(p);
            }
        }
        // Clears the lowest bit of the length to drop an unpaired last coordinate, so 5 numbers
        // become 4.
        nums.resize(nums.size() & ~(size_t) 1);
        count = nums.size() / 2;
        for (double d : nums) {
            coords += (coords.empty() ? "" : " ") + Fmt(d);
        }
        return true;
    }

    // Each branch works out the coordinates, the options special to its type and the box that
    // object-box clips refer to. The node is made after that, so a shape with nothing to draw
    // returns true without leaving an empty node behind.
    bool Shape(const XmlElement *el, const Style &s, SvgNode &parent)
    {
        const std::string &name = el->name;
        std::string coords;
        std::vector<SvgOption> extra;
        const char *type;
        double box[4] = {0, 0, 0, 0};
        bool hasBox = true;
        if (name == "rect") {
            double x, y, w, h, rx, ry;
            if (!Attr(el, "x", 0, s, 0, x) || !Attr(el, "y", 1, s, 0, y)
                    || !Attr(el, "width", 0, s, 0, w)
                    || !Attr(el, "height", 1, s, 0, h)
                    || !Attr(el, "rx", 0, s, -1, rx)
                    || !Attr(el, "ry", 1, s, -1, ry)) {
                return false;
            }
            if (!(w > 0 && h > 0)) {
                return true;
            }
            RectRadii(w, h, rx, ry);
            coords = Fmt(x) + " " + Fmt(y) + " " + Fmt(x + w) + " "
                    + Fmt(y + h);
            box[0] = x; box[1] = y; box[2] = w; box[3] = h;
            if (rx > 0 && ry > 0) {
                extra.push_back({"-rx", Fmt(rx)});
                extra.push_back({"-ry", Fmt(ry)});
            }
            type = "prect";
        } else if (name == "circle") {
            double cx, cy, r;
            if (!Attr(el, "cx", 0, s, 0, cx) || !Attr(el, "cy", 1, s, 0, cy)
                    || !Attr(el, "r", 2, s, 0, r)) {
                return false;
            }
            if (!(r > 0)) {
                return true;
            }
            coords = Fmt(cx) + " " + Fmt(cy);
            extra.push_back({"-r", Fmt(r)});
            box[0] = cx - r; box[1] = cy - r; box[2] = box[3] = 2 * r;
            type = "circle";
        } else if (name == "ellipse") {
            double cx, cy, rx, ry;
            if (!Attr(el, "cx", 0, s, 0, cx) || !Attr(el, "cy", 1, s, 0, cy)
                    || !Attr(el, "rx", 0, s, -1, rx)
                    || !Attr(el, "ry", 1, s, -1, ry)) {
                return false;
            }
            // One radius given serves for both, making a circle. With neither given both stay -1
            // and the ellipse is not drawn.
            if (rx < 0) {
                rx = ry;
            }
            if (ry < 0) {
                ry = rx;
            }
            if (!(rx > 0 && ry > 0)) {
                return true;
            }
            coords = Fmt(cx) + " " + Fmt(cy);
            extra.push_back({"-rx", Fmt(rx)});
            extra.push_back({"-ry", Fmt(ry)});
            box[0] = cx - rx; box[1] = cy - ry; box[2] = 2 * rx;
            box[3] = 2 * ry;
            type = "ellipse";
        } else if (name == "line") {
            double x1, y1, x2, y2;
            if (!Attr(el, "x1", 0, s, 0, x1) || !Attr(el, "y1", 1, s, 0, y1)
                    || !Attr(el, "x2", 0, s, 0, x2)
                    || !Attr(el, "y2", 1, s, 0, y2)) {
                return false;
            }
            coords = Fmt(x1) + " " + Fmt(y1) + " " + Fmt(x2) + " " + Fmt(y2);
            box[0] = std::min(x1, x2); box[1] = std::min(y1, y2);
            box[2] = fabs(x2 - x1); box[3] = fabs(y2 - y1);
            type = "pline";
        } else if (name == "polyline" || name == "polygon") {
            size_t count;
            Points(el, coords, count);
            if (count < 2) {
                return true;
            }
            // Reads the text Points has just written to find the extent. The test for two points
            // above guarantees that nums[0] and nums[1] exist.
            std::vector<double> nums;
            SvgParseNumberList(coords, nums);
            double x0 = nums[0], y0 = nums[1], x1 = x0, y1 = y0;
            for (size_t i = 0; i + 1 < nums.size(); i += 2) {
                x0 = std::min(x0, nums[i]); x1 = std::max(x1, nums[i]);
                y0 = std::min(y0, nums[i + 1]); y1 = std::max(y1, nums[i + 1]);
            }
            box[0] = x0; box[1] = y0; box[2] = x1 - x0; box[3] = y1 - y0;
            type = name == "polyline" ? "polyline" : "ppolygon";
        } else {   // path
            const char *d = el->Attr("d");
            if (d == nullptr || SvgTrim(d).empty()) {
                return true;
            }
            coords = d;
            type = "path";
            // The extent of path data is not computed, so Compose gets no box and a clipPath in
            // object-box units leaves a path unclipped.
            hasBox = false;
        }
        SvgNode &n = NewNode(parent, el, type);
        n.coords = std::move(coords);
        if (!Transform(el, n, nullptr)) {
            return false;
        }
        ShapeOptions(n, s, strcmp(type, "pline") != 0, false);
        n.options.insert(n.options.end(), extra.begin(), extra.end());
        Compose(s, n, hasBox ? box : nullptr);
        return true;
    }

    bool Image(const XmlElement *el, const Style &s, SvgNode &parent)
    {
        const char *href = el->Attr("href");
        if (href == nullptr) {
            href = el->Attr("xlink:href");
        }
        if (href == nullptr) {
            return true;
        }
        double x, y, w, h;
        if (!Attr(el, "x", 0, s, 0, x) || !Attr(el, "y", 1, s, 0, y)
                || !Attr(el, "width", 0, s, 0, w)
                || !Attr(el, "height", 1, s, 0, h)) {
            return false;
        }
        // A width or height written as 0 turns the image off, while an absent one also reads as 0
        // but goes on. A 0 in the node's box therefore means the document gave no size, which
        // whoever builds the item has to settle.
        if (w < 0 || h < 0 || (el->Attr("width") && w == 0)
                || (el->Attr("height") && h == 0)) {
            return true;
        }
        SvgNode &n = NewNode(parent, el, "pimage");
        n.href = SvgTrim(href);
        n.box[0] = x;
        n.box[1] = y;
        n.box[2] = w;
        n.box[3] = h;
        AspectRatio(el->Attr("preserveAspectRatio"), n.align, n.slice);
        if (!Transform(el, n, nullptr)) {
            return false;
        }
        // A pimage has no layer of its own: its opacity is its fill's.
        if (s.opacity < 1.0) {
            n.options.push_back({"-fillopacity", Fmt(s.opacity)});
        }
        if (!s.visible) {
            n.options.push_back({"-state", "hidden"});
        }
        return true;
    }

    // Text: the runs of the element and its tspans, white space collapsed
    // as xml:space="default" does.
    struct TextState {
        // Starts as if a space had just been written, which drops leading white space. One state
        // is shared by a text element and its tspans, so a space ending one run and a space
        // starting the next collapse to a single one.
        bool lastSpace = true;
    };

    // x, y, dx and dy may list a position for each character, and this takes the first: "10 20 30"
    // gives 10. When has comes back false out is untouched, so callers set it beforehand.
    bool FirstNumber(const XmlElement *el, const char *name, int axis,
            const Style &s, bool &has, double &out)
    {
        const char *v = el->Attr(name);
        has = false;
        if (v == nullptr) {
            return true;
        }
        std::string t = SvgTrim(v);
        std::string first = t.substr(0, t.find_first_of(" ,\t\r\n"));
        if (first.empty()) {
            return true;
        }
        if (!Length(first, axis, s.fontSize, out)) {
            return Fail(el, name, v);
        }
        has = true;
        return true;
    }

    // Whether the element keeps its white space (xml:space="preserve" on
    // it or the nearest ancestor that says).
    static bool Preserves(const XmlElement *el)
    {
        // The nearest element that has the attribute decides, so a "default" inside a "preserve"
        // turns collapsing on again.
        for (; el != nullptr; el = el->parent) {
            if (const char *v = el->Attr("xml:space")) {
                return strcmp(v, "preserve") == 0;
            }
        }
        return false;
    }

    // pending is the index of a run that has a position but no text yet, or -1. The first text
    // that survives white space handling fills it, and later text makes new runs.
    void AddText(SvgNode &n, const Style &s, const std::string &raw,
            TextState &ts, int &pending, bool preserve)
    {
        std::string text;
        for (char c : raw) {
            if (preserve) {
                // Each newline and tab a space, nothing collapsed.
                text += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
                ts.lastSpace = (c == ' ');
                continue;
            }
            // Line breaks vanish and do not turn into spaces, so "a\nb" becomes "ab", while "a \n
            // b" becomes "a b" because the spaces around the break collapse.
            if (c == '\n' || c == '\r') {
                continue;
            }
            if (c == '\t') {
                c = ' ';
            }
            if (c == ' ') {
                if (ts.lastSpace) {
                    continue;
                }
                ts.lastSpace = true;
            } else {
                ts.lastSpace = false;
            }
            text += c;
        }
        // White space that collapsed to nothing leaves pending as it is, so the position still
        // waits for the first real text.
        if (text.empty()) {
            return;
        }
        if (pending >= 0) {
            // Only the text is missing here: TextContent filled the run's style from the same
            // element when it created the run.
            n.runs[pending].text = text;
            pending = -1;
            return;
        }
        SvgTextRun r;
        FillRun(r, s);
        r.text = text;
        n.runs.push_back(r);
    }

    void FillRun(SvgTextRun &r, const Style &s)
    {
        // Borrows ShapeOptions through a throwaway node, so paint, opacity and visibility are
        // worked out for text as they are for shapes.
        SvgNode tmp;
        ShapeOptions(tmp, s, true, true);
        r.options = tmp.options;
        std::string family = s.family;
        // Quotes around family names are removed throughout the list. The family is kept in the
        // run alone, not among its options, and stays a comma-separated list if it was one.
        family.erase(std::remove(family.begin(), family.end(), '\''),
                family.end());
        family.erase(std::remove(family.begin(), family.end(), '"'),
                family.end());
        r.family = family;
        r.fontSize = s.fontSize;
        r.weight = s.weight;
        r.slant = s.slant;
        r.anchor = s.anchor;
        static const char *const slants[] = {"normal", "italic", "oblique"};
        r.options.push_back({"-fontsize", Fmt(s.fontSize)});
        r.options.push_back({"-fontweight",
                s.weight == 400 ? "normal" : s.weight == 700 ? "bold"
                : std::to_string(s.weight)});
        r.options.push_back({"-fontslant", slants[s.slant]});
    }

    bool TextContent(const XmlElement *el, const Style &s, SvgNode &n,
            TextState &ts)
    {
        // A positioned element starts a run of its own, which its first
        // text fills.
        int pending = -1;
        bool hx, hy, hdx, hdy;
        double x = 0, y = 0, dx = 0, dy = 0;
        if (!FirstNumber(el, "x", 0, s, hx, x)
                || !FirstNumber(el, "y", 1, s, hy, y)
                || !FirstNumber(el, "dx", 0, s, hdx, dx)
                || !FirstNumber(el, "dy", 1, s, hdy, dy)) {
            return false;
        }
        if (hx || hy || hdx || hdy) {
            SvgTextRun r;
            FillRun(r, s);
            r.hasX = hx;
            r.hasY = hy;
            r.x = x;
            r.y = y;
            r.dx = dx;
            r.dy = dy;
            n.runs.push_back(r);
            pending = (int) n.runs.size() - 1;
        }
        // The element's own characters are cut at the places where children begin. For
        // ab<tspan>c</tspan>d the own text is "abd" and the child starts at 2, so the pieces are
        // "ab", the child, then "d". The extra pass after the last child handles the text behind
        // it.
        size_t at = 0;
        for (size_t i = 0; i <= el->children.size(); i++) {
            size_t end = i < el->children.size() ? el->childTextAt[i]
                    : el->text.size();
            if (end > at) {
                AddText(n, s, el->text.substr(at, end - at), ts, pending,
                        Preserves(el));
                at = end;
            }
            if (i == el->children.size()) {
                break;
            }
            const XmlElement *c = el->children[i].get();
            if (c->name == "tspan" || c->name == "a") {
                Style cs = Compute(c, s);
                if (cs.display) {
                    if (pending >= 0) {
                        // Positioned but empty so far: the position passes
                        // to what the child draws.
                        SvgTextRun moved = n.runs[pending];
                        // The waiting run is the last in the list, since any text would have
                        // filled it. Removing it gives the child's first run the index mark.
                        n.runs.erase(n.runs.begin() + pending);
                        pending = -1;
                        size_t mark = n.runs.size();
                        if (!TextContent(c, cs, n, ts)) {
                            return false;
                        }
                        if (n.runs.size() > mark) {
                            SvgTextRun &r = n.runs[mark];
                            // A coordinate set by the child itself wins over the one handed down,
                            // while the relative shifts of both add up.
                            if (!r.hasX) {
                                r.hasX = moved.hasX;
                                r.x = moved.x;
                            }
                            if (!r.hasY) {
                                r.hasY = moved.hasY;
                                r.y = moved.y;
                            }
                            r.dx += moved.dx;
                            r.dy += moved.dy;
                        }
                    } else if (!TextContent(c, cs, n, ts)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    bool Text(const XmlElement *el, const Style &s, SvgNode &parent)
    {
        SvgNode &n = NewNode(parent, el, "text");
        if (!Transform(el, n, nullptr)) {
            return false;
        }
        Compose(s, n, nullptr);
        TextState ts;
        if (!TextContent(el, s, n, ts)) {
            return false;
        }
        if (!n.runs.empty()) {
            // A text without x or y starts at the origin, so the first run counts as positioned
            // and later ones can follow on from it.
            n.runs[0].hasX = n.runs[0].hasY = true;
        }
        // Trailing white space of the whole text goes (unless kept).
        while (!n.runs.empty() && !Preserves(el)) {
            // Works backwards, because a last run made only of spaces disappears and exposes the
            // end of the run before it.
            std::string &t = n.runs.back().text;
            while (!t.empty() && t.back() == ' ') {
                t.pop_back();
            }
            if (!t.empty() || n.runs.size() == 1) {
                break;
            }
            n.runs.pop_back();
        }
        n.runs.erase(std::remove_if(n.runs.begin(), n.runs.end(),
                [](const SvgTextRun &r) { return r.text.empty(); }),
                n.runs.end());
        if (n.runs.empty()) {
            // The text node is still the last child of parent, as nothing else was added to it, so
            // this removes the right one. The reference n must not be used afterwards.
            parent.children.pop_back();
        }
        return true;
    }

    bool Use(const XmlElement *el, const Style &s, SvgNode &parent)
    {
        const char *href = el->Attr("href");
        if (href == nullptr) {
            href = el->Attr("xlink:href");
        }
        const XmlElement *ref = href ? Lookup(href) : nullptr;
        // A reference already open on the stack would copy itself without end, as when two groups
        // each use the other. Such a use, like one whose target is missing, draws nothing and is
        // not an error.
        if (ref == nullptr
                || std::find(useStack.begin(), useStack.end(), ref)
                != useStack.end()) {
            return true;
        }
        for (const XmlElement *a = el; a != nullptr; a = a->parent) {
            if (a == ref) {
                return true;   // a use inside what it copies
            }
        }
        double x, y;
        if (!Attr(el, "x", 0, s, 0, x) || !Attr(el, "y", 1, s, 0, y)) {
            return false;
        }
        SvgNode &g = NewNode(parent, el, "group");
        // The copy is moved by x and y within the coordinates set up by the use element's own
        // transform.
        double t[6] = {1, 0, 0, 1, x, y};
        if (!Transform(el, g, t)) {
            return false;
        }
        Compose(s, g, nullptr);
        useStack.push_back(ref);
        bool ok;
        // Needed for the display test and for Viewport, which takes a finished style. Walk is
        // given s instead because it computes the style of ref itself; handing it rs would apply
        // relative values twice, doubling a font size of 2em two times.
        Style rs = Compute(ref, s);
        if (!rs.display) {
            ok = true;
        } else if (ref->name == "symbol" || ref->name == "svg") {
            // Symbols are drawn through this call alone, as Walk passes over them. The use element
            // goes along so that its width and height can override the target's.
            ok = Viewport(ref, rs, g, el);
        } else {
            ok = Walk(ref, s, g);
        }
        useStack.pop_back();
        return ok;
    }

    // Chooses the method for an element and is the one place where the item limits are checked. An
    // element outside the drawn list is skipped with its whole subtree, so shapes in defs appear
    // only when a use refers to them.
    bool Walk(const XmlElement *el, const Style &parent, SvgNode &into)
    {
        // use copies can multiply a small document without end: they
        // may make a bounded number of items.
        if (nodes >= VX_SVG_MAX_NODES || useNodes >= VX_SVG_MAX_USE_NODES) {
            if (error.empty()) {
                error = nodes >= VX_SVG_MAX_NODES
                        ? "the document makes more than "
                        + std::to_string(VX_SVG_MAX_NODES) + " items"
                        : "use elements copy more than "
                        + std::to_string(VX_SVG_MAX_USE_NODES) + " items";
            }
            return false;
        }
        const std::string &name = el->name;
        static const char *const kDrawn[] = {"svg", "g", "a", "switch",
            "rect", "circle", "ellipse", "line", "polyline", "polygon",
            "path", "text", "image", "use", nullptr};
        bool drawn = false;
        for (int i = 0; kDrawn[i] != nullptr; i++) {
            drawn = drawn || name == kDrawn[i];
        }
        if (!drawn) {
            return true;   // defs, symbol, gradients, filters, scripts ...
        }
        Style s = Compute(el, parent);
        // Leaves before any node is made, so a subtree with display none costs nothing towards the
        // limits.
        if (!s.display) {
            return true;
        }
        if (name == "svg") {
            return Viewport(el, s, into, nullptr);
        }
        if (name == "g" || name == "a" || name == "switch") {
            SvgNode &g = NewNode(into, el, "group");
            if (!Transform(el, g, nullptr)) {
                return false;
            }
            Compose(s, g, nullptr);
            if (name != "switch") {
                return Children(el, s, g);
            }
            // A switch draws its first child that can be drawn.
            for (const auto &c : el->children) {
                // The conditions are not evaluated: a child carrying either attribute is passed
                // over, and the first one without them is drawn alone.
                if (c->Attr("requiredExtensions") == nullptr
                        && c->Attr("systemLanguage") == nullptr) {
                    return Walk(c.get(), s, g);
                }
            }
            return true;
        }
        if (name == "text") {
            return Text(el, s, into);
        }
        if (name == "image") {
            return Image(el, s, into);
        }
        if (name == "use") {
            return Use(el, s, into);
        }
        return Shape(el, s, into);
    }

    // Sets the size and matrix of the document's viewport and then draws the children into
    // doc.root. It differs from Viewport in that the caller may choose the place and size, and
    // that doc.root already exists.
    bool Root(const XmlElement *el, const SvgViewport &view)
    {
        if (el->name != "svg") {
            error = "the document element is <" + el->name
                    + ">, not <svg>, at line " + std::to_string(el->line);
            return false;
        }
        Style s = Compute(el, Style());
        double vb[4];
        bool hasViewBox;
        if (!ViewBox(el, vb, hasViewBox)) {
            return false;
        }
        // The document's own size: width and height in absolute units,
        // else the viewBox's.
        double w = hasViewBox ? vb[2] : 100.0, h = hasViewBox ? vb[3] : 100.0;
        vpWidth = w;
        vpHeight = h;
        for (int axis = 0; axis < 2; axis++) {
            const char *name = axis ? "height" : "width";
            const char *v = el->Attr(name);
            // A percentage would refer to a container that is not known here, so the size from the
            // viewBox, or 100, stands.
            if (v == nullptr || strchr(v, '%') != nullptr) {
                continue;
            }
            double d;
            if (!Length(v, axis, s.fontSize, d) || d < 0) {
                return Fail(el, name, v);
            }
            (axis ? h : w) = d;
        }
        double dw = w, dh = h;
        // With one size given the other follows in proportion: a document of 200 by 100 shown at a
        // width of 50 gets a height of 25. With both given the shape may change, and the viewBox
        // alignment decides how the drawing fits.
        if (view.hasWidth && view.hasHeight) {
            dw = view.width;
            dh = view.height;
        } else if (view.hasWidth) {
            dw = view.width;
            dh = w > 0 ? h * view.width / w : 0;
        } else if (view.hasHeight) {
            dh = view.height;
            dw = h > 0 ? w * view.height / h : 0;
        }
        doc.width = dw;
        doc.height = dh;
        doc.root.type = "group";
        doc.root.id = el->id;
        doc.root.classes = el->classes;
        doc.root.element = "svg";
        doc.root.line = el->line;
        // Size and root are already filled in at this point, so a document that shows nothing
        // still reads successfully, with a root that has no children.
        if (!s.display || !(dw > 0) || !(dh > 0)) {
            return true;
        }
        int align;
        bool slice;
        AspectRatio(el->Attr("preserveAspectRatio"), align, slice);
        double m[6];
        if (hasViewBox) {
            FitMatrix(vb, align, slice, view.x, view.y, dw, dh, m);
        } else {
            // Without a viewBox the document's own size acts as one and is stretched to the size
            // drawn: a width of 200 shown at 400 scales by 2. Percentages inside then refer to the
            // unscaled 200.
            double box[4] = {0, 0, w, h};
            FitMatrix(box, 0, false, view.x, view.y, dw, dh, m);
            vpWidth = w;
            vpHeight = h;
        }
        if (!IsIdentity(m)) {
            doc.root.options.push_back({"-matrix", MatrixText(m)});
        }
        // The document's own viewport is not clipped: on a canvas what lies
        // outside it stays in view (an export of the viewport crops it),
        // and an icon costs no clip.
        Compose(s, doc.root, nullptr);
        return Children(el, s, doc.root);
    }
};

} // namespace

// The cascade has to run before the Reader, whose styles come from the props it fills in. The
// element tree is freed on return, which the result survives because doc holds copies of its
// strings. Nodes and gradients are appended to doc, and Fail writes only into an empty error, so
// both should be fresh on entry.
bool VexaSvgRead(const char *data, size_t length, bool utf8,
        const SvgViewport &view, SvgDocument &doc, std::string &error)
{
    std::unique_ptr<XmlElement> root;
    if (!VexaSvgParseXml(data, length, utf8, root, error)) {
        return false;
    }
    VexaSvgCascade(root.get());
    Reader reader(doc, error);
    reader.IndexIds(root.get());
    return reader.Root(root.get(), view);
}

std::string VexaSvgLocalFile(const std::string &source)
{
    std::string href = SvgTrim(source);
    if (href.compare(0, 7, "file://") == 0) {
        return "";   // an absolute URL: outside by definition
    }
    // A scheme (http:, ftp:, data: ...) is not a file name.
    size_t colon = href.find(':');
    size_t slash = href.find('/');
    if (colon != std::string::npos
            && (slash == std::string::npos || colon < slash)) {
        return "";
    }
    // Backslashes are refused anywhere in the name, as some platforms take them for separators and
    // the check for ".." below splits at forward slashes only. An embedded null would cut the name
    // short wherever it is used as a C string.
    if (href.empty() || href[0] == '/' || href[0] == '\\'
            || href.find('\\') != std::string::npos
            || href.find('\0') != std::string::npos) {
        return "";
    }
    // Percent escapes and fragments are not resolved: such names are
    // refused rather than guessed at.
    if (href.find_first_of("%?#") != std::string::npos) {
        return "";
    }
    size_t i = 0;
    while (i <= href.size()) {
        size_t next = href.find('/', i);
        if (next == std::string::npos) {
            next = href.size();
        }
        // Compares whole path segments, so "a..b.png" passes while "../x" and "a/../b" are
        // refused, the latter even though it stays inside the folder. For a name ending in a slash
        // the last segment is empty and starts at the string's end, a position compare accepts.
        if (href.compare(i, next - i, "..") == 0 && next - i == 2) {
            return "";
        }
        i = next + 1;
    }
    return href;
}
