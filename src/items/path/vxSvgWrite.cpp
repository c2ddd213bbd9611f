// export -format svg: the item tree as an SVG document that import reads
// back. Groups become g elements with their matrices; path items their SVG
// elements with the style they draw with written out in full (so a file
// needs no knowledge of our inheritance); gradients go into defs; classic
// rectangles, ovals, lines and polygons the shapes they draw. Tags are
// written as class, the first one also as id where it is free.
#include "vxPathItem.h"
#include "vxGradient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The shortest of two forms that reads back as the same double. 0.1 passes with 15 digits and
// stays "0.1"; the sum 0.1 + 0.2 would come back as 0.3, so it is written with 17 digits as
// 0.30000000000000004. Infinities and NaN, which SVG has no number for, become 0.
std::string Num(double v)
{
    if (!std::isfinite(v)) {
        v = 0.0;
    }
    char buf[32];
    snprintf(buf, sizeof(buf), "%.15g", v);
    if (strtod(buf, nullptr) != v) {
        snprintf(buf, sizeof(buf), "%.17g", v);
    }
    return buf;
}

// Tk's colour channels have 16 bits and the high byte of each is kept: 0xffff gives ff. The buffer
// holds exactly the seven characters and the terminator.
std::string Hex(const XColor *c)
{
    char buf[8];
    snprintf(buf, sizeof(buf), "#%02x%02x%02x", (c->red >> 8) & 0xff,
            (c->green >> 8) & 0xff, (c->blue >> 8) & 0xff);
    return buf;
}

std::string Base64(const unsigned char *p, size_t n)
{
    static const char *const digits =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    // Three bytes make four digits of six bits each, and missing bytes count as zero bits with =
    // in place of their digits. The single byte 0x4D gives 19, 16 and two pads: "TQ==".
    for (size_t i = 0; i < n; i += 3) {
        unsigned v = (unsigned) p[i] << 16;
        if (i + 1 < n) {
            v |= (unsigned) p[i + 1] << 8;
        }
        if (i + 2 < n) {
            v |= p[i + 2];
        }
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < n ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < n ? digits[v & 63] : '=';
    }
    return out;
}

// For text content and for attribute values in double quotes; a single quote passes unchanged, so
// attributes must not be delimited by it. Newline and tab become character references because an
// XML reader turns raw ones in an attribute into spaces. Bytes from 0x80 up pass through, which
// keeps UTF-8 sequences whole.
std::string Escape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\t': out += "&#9;"; break;
        default:
            // XML has no other control characters, not even escaped.
            if ((unsigned char) c >= 0x20) {
                out += c;
            }
        }
    }
    return out;
}

// A name XML takes as an id: letters, digits, - _ . and not a digit first.
bool IsXmlName(const char *s)
{
    // The empty string fails here, as its terminator is neither a letter nor an underscore.
    if (!(isalpha((unsigned char) *s) || *s == '_')) {
        return false;
    }
    for (; *s; s++) {
        if (!(isalnum((unsigned char) *s) || *s == '-' || *s == '_'
                || *s == '.')) {
            return false;
        }
    }
    return true;
}

// Gathers the document in two strings that grow side by side: body takes the elements in tree
// order, defs the gradients and clip paths met on the way. Since the definitions are kept apart,
// an element can add one while its own text is still being put together. EncodePhotos and
// DrawClassic have to run before the first Item, which looks up their results in pngs and classic.
struct Writer {
    Tcl_Interp *interp;
    VexaCanvas canvas;
    std::string body;
    std::string defs;
    // The id each gradient was written under, so that several items painting with it share one
    // definition.
    std::map<const PathGradientMaster *, std::string> gradients;
    // The ids given out to items, gradients and clip paths alike, as an id may occur once in a
    // document.
    std::set<std::string> ids;
    std::map<std::string, std::string> pngs;    // photo -> base64 PNG
    std::map<int, std::string> classic;         // item id -> its piece
    // Left, top, width and height, in canvas coordinates.
    double region[4];
    // The number for the next clip path id; it only grows.
    int clips = 0;

    // The value of an option as the item reports it.
    std::string Opt(PathItem *itemPtr, const char *name)
    {
        // Tk looks the option up by an object, which needs a reference of ours for the length of
        // the call.
        Tcl_Obj *nameObj = Tcl_NewStringObj(name, -1);
        Tcl_IncrRefCount(nameObj);
        Tcl_Obj *v = Tk_GetOptionValue(interp, (char *) itemPtr,
                itemPtr->optionTable, nameObj, Vexa_CanvasTkwin(canvas));
        Tcl_DecrRefCount(nameObj);
        if (v == nullptr) {
            // An option the item's type does not have ends here too, so callers take an empty
            // string as "not set". The message Tk leaves in the interpreter is replaced when
            // VexaSvgWriteTree puts the saved result back.
            return "";
        }
        // Often a new object nobody else holds: it goes with the copy.
        Tcl_IncrRefCount(v);
        std::string value = Tcl_GetString(v);
        Tcl_DecrRefCount(v);
        return value;
    }

    // The item's coordinates as its coords subcommand gives them.
    bool Coords(PathItem *itemPtr, std::vector<double> &out,
            std::string *text = nullptr)
    {
        // Called with no words, the type's coordinate procedure answers a query through the
        // interpreter's result. Callers here ignore the returned flag and look at how many numbers
        // arrived.
        if (itemPtr->typePtr->coordProc == nullptr
                || itemPtr->typePtr->coordProc(interp, canvas, itemPtr, 0,
                nullptr) != TCL_OK) {
            Tcl_ResetResult(interp);
            return false;
        }
        // The object belongs to the interpreter, so it has to be read before the result is reset
        // below.
        Tcl_Obj *r = Tcl_GetObjResult(interp);
        // With text given, the answer is copied as it stands, which suits path data, and out is
        // left alone. Otherwise each element that reads as a number is appended and the others are
        // passed over.
        if (text != nullptr) {
            *text = Tcl_GetString(r);
        } else {
            Tcl_Obj **elems;
            int n;
            if (Tcl_ListObjGetElements(nullptr, r, &n, &elems) == TCL_OK) {
                for (int i = 0; i < n; i++) {
                    double d;
                    if (Tcl_GetDoubleFromObj(nullptr, elems[i], &d) == TCL_OK) {
                        out.push_back(d);
                    }
                }
            }
        }
        Tcl_ResetResult(interp);
        return true;
    }

    // Returns the id to refer to the gradient by, and writes its definition into defs the first
    // time it is asked for.
    std::string Gradient(const PathGradientMaster *m)
    {
        auto it = gradients.find(m);
        if (it != gradients.end()) {
            return it->second;
        }
        std::string id = m->name;
        // The gradient's own name serves as id when XML takes it and no one has it yet. Otherwise
        // the id is numbered by the gradients written so far: the third one would be vxgradient2.
        if (!IsXmlName(id.c_str()) || ids.count(id)) {
            id = "vxgradient" + std::to_string(gradients.size());
        }
        ids.insert(id);
        gradients[m] = id;
        const GradientFill &f = m->fill;
        std::string el;
        // The type decides which structure the untyped transition pointer is read as. Without a
        // transition a linear gradient runs from left to right across the box, and a radial one is
        // centred with radius 0.5.
        if (m->type == 0) {
            PathRect t = {0, 0, 1, 0};
            if (f.transition != nullptr) {
                t = *(PathRect *) f.transition;
            }
            el = "<linearGradient id=\"" + id + "\" x1=\"" + Num(t.x1)
                    + "\" y1=\"" + Num(t.y1) + "\" x2=\"" + Num(t.x2)
                    + "\" y2=\"" + Num(t.y2) + "\"";
        } else {
            RadialTransition t = {0.5, 0.5, 0.5, 0.5, 0.5};
            if (f.transition != nullptr) {
                t = *(RadialTransition *) f.transition;
            }
            el = "<radialGradient id=\"" + id + "\" cx=\"" + Num(t.centerX)
                    + "\" cy=\"" + Num(t.centerY) + "\" r=\""
                    + Num(t.radius) + "\" fx=\"" + Num(t.focalX)
                    + "\" fy=\"" + Num(t.focalY) + "\"";
        }
        el += f.units == 1 ? " gradientUnits=\"userSpaceOnUse\""
                : " gradientUnits=\"objectBoundingBox\"";
        static const char *const methods[] = {"pad", "repeat", "reflect"};
        // A method outside the table writes no attribute, which SVG reads as pad.
        if (f.method >= 0 && f.method <= 2) {
            el += std::string(" spreadMethod=\"") + methods[f.method] + "\"";
        }
        if (m->matrix != nullptr) {
            el += " gradientTransform=\"" + Matrix(m->matrix) + "\"";
        }
        el += ">\n";
        if (f.stops != nullptr) {
            for (int i = 0; i < f.stops->count; i++) {
                const GradientStop *s = f.stops->stops[i];
                el += "  <stop offset=\"" + Num(s->offset)
                        + "\" stop-color=\"" + Hex(s->color)
                        + "\" stop-opacity=\"" + Num(s->opacity) + "\"/>\n";
            }
        }
        el += m->type == 0 ? "</linearGradient>\n" : "</radialGradient>\n";
        defs += el;
        return id;
    }

    // SVG lists the matrix by columns with the translation last, so a plain shift by 10 and 20 is
    // "matrix(1 0 0 1 10 20)".
    static std::string Matrix(const TMatrix *m)
    {
        return "matrix(" + Num(m->a) + " " + Num(m->b) + " " + Num(m->c)
                + " " + Num(m->d) + " " + Num(m->tx) + " " + Num(m->ty) + ")";
    }

    // id and class from the tags.
    std::string Tags(PathItem *itemPtr)
    {
        ItemTagList *tags = itemPtr->pathTagsPtr;
        if (tags == nullptr || tags->count == 0) {
            return "";
        }
        std::string out;
        const char *first = tags->uids[0];
        // The first item to be written gets the id. Of two items tagged "node red" and "node
        // blue", the first has id "node" and class "node red", the second only the class "node
        // blue".
        if (IsXmlName(first) && !ids.count(first)) {
            ids.insert(first);
            out += " id=\"" + Escape(first) + "\"";
        }
        std::string cls;
        for (int i = 0; i < tags->count; i++) {
            cls += (i ? " " : "") + Escape(tags->uids[i]);
        }
        return out + " class=\"" + cls + "\"";
    }

    // The style the item draws with, every property written.
    std::string Style(PathItem *itemPtr, bool fill)
    {
        // The result of the inheritance is given back at the end of the method, after all it
        // points to has been turned into text.
        PathStyle s = VexaCanvasInheritStyle(itemPtr, 0);
        if (strcmp(itemPtr->typePtr->name, "ptext") == 0) {
            // Text fills and strokes with its own where the chain sets
            // nothing, as it draws.
            const PathStyle &own = ((PathItemEx *) itemPtr)->style;
            if (!(s.mask & PATH_STYLE_OPTION_FILL)) {
                s.fill = own.fill;
            }
            if (!(s.mask & PATH_STYLE_OPTION_STROKE)) {
                s.strokeColor = own.strokeColor;
                s.strokeGradient = own.strokeGradient;
            }
        }
        std::string out;
        if (fill) {
            // Has to be written out, since SVG fills with black where no fill is given.
            if (s.fill == nullptr) {
                out += " fill=\"none\"";
            } else if (s.fill->gradient != nullptr) {
                // Gradient may add to defs at this point, while the element that refers to it is
                // not yet in body.
                out += " fill=\"url(#" + Gradient(s.fill->gradient->master)
                        + ")\"";
            } else {
                out += " fill=\"" + Hex(s.fill->color) + "\"";
            }
            out += " fill-opacity=\"" + Num(s.fillOpacity) + "\"";
            out += s.fillRule == 0 ? " fill-rule=\"evenodd\""
                    : " fill-rule=\"nonzero\"";
        }
        // A gradient takes precedence over a stroke colour when both are set.
        if (s.strokeGradient != nullptr) {
            out += " stroke=\"url(#" + Gradient(s.strokeGradient->master)
                    + ")\"";
        } else if (s.strokeColor != nullptr) {
            out += " stroke=\"" + Hex(s.strokeColor) + "\"";
        } else {
            out += " stroke=\"none\"";
        }
        // With no stroke the width, caps, joins and dashes would have no effect, so they are left
        // out.
        if (s.strokeColor != nullptr || s.strokeGradient != nullptr) {
            // Indexed by X's CapNotLast, CapButt, CapRound and CapProjecting, and below by
            // JoinMiter, JoinRound and JoinBevel. SVG has no counterpart of CapNotLast, so it is
            // written as butt. Values outside the tables write no attribute.
            static const char *const caps[] = {"butt", "butt", "round",
                "square"};
            static const char *const joins[] = {"miter", "round", "bevel"};
            out += " stroke-width=\"" + Num(s.strokeWidth) + "\"";
            out += " stroke-opacity=\"" + Num(s.strokeOpacity) + "\"";
            if (s.capStyle >= 0 && s.capStyle <= 3) {
                out += std::string(" stroke-linecap=\"") + caps[s.capStyle]
                        + "\"";
            }
            if (s.joinStyle >= 0 && s.joinStyle <= 2) {
                out += std::string(" stroke-linejoin=\"")
                        + joins[s.joinStyle] + "\"";
            }
            out += " stroke-miterlimit=\"" + Num(s.miterLimit) + "\"";
            if (s.dash != nullptr && s.dash->count > 0) {
                out += " stroke-dasharray=\"";
                for (int i = 0; i < s.dash->count; i++) {
                    out += (i ? " " : "") + Num(s.dash->values[i]);
                }
                out += "\"";
            }
        }
        VexaCanvasFreeInheritedStyle(&s);
        return out;
    }

    // Opacity and clip path, of groups and path items.
    std::string Compose(PathItem *itemPtr)
    {
        std::string out;
        std::string op = Opt(itemPtr, "-opacity");
        // Full opacity is SVG's default and needs no attribute; neither does an item whose type
        // has no such option.
        if (!op.empty() && atof(op.c_str()) < 1.0) {
            out += " opacity=\"" + Num(atof(op.c_str())) + "\"";
        }
        std::string clip = Opt(itemPtr, "-clippath");
        if (!clip.empty()) {
            std::string id;
            // Tags may already have taken a name of this form. If an earlier item has the id
            // vxclip0, the loop moves on to vxclip1.
            do {
                id = "vxclip" + std::to_string(clips++);
            } while (ids.count(id));
            ids.insert(id);
            std::string rule = Opt(itemPtr, "-cliprule");
            // Each clipped item gets a definition of its own, even where two paths are equal. In
            // SVG, userSpaceOnUse means the coordinates of the element that refers to the clip
            // path, its own transform included.
            defs += "<clipPath id=\"" + id + "\" clipPathUnits=\"userSpaceOnUse\">"
                    "<path d=\"" + Escape(clip) + "\" clip-rule=\""
                    + (rule == "evenodd" ? "evenodd" : "nonzero")
                    + "\"/></clipPath>\n";
            out += " clip-path=\"url(#" + id + ")\"";
        }
        return out;
    }

    // The item's own matrix (its group's are on the g elements).
    std::string Transform(PathItem *itemPtr)
    {
        // The option's text is a list of three rows of two: {{1 0} {0 1} {10 20}} fills m with 1 0
        // 0 1 10 20.
        std::string v = Opt(itemPtr, "-matrix");
        Tcl_Obj *obj = Tcl_NewStringObj(v.c_str(), -1);
        Tcl_IncrRefCount(obj);
        double m[6];
        int n = 0;
        Tcl_Obj **rows;
        int nrows;
        if (Tcl_ListObjGetElements(nullptr, obj, &nrows, &rows) == TCL_OK
                && nrows == 3) {
            for (int i = 0; i < 3; i++) {
                Tcl_Obj **e;
                int ne;
                if (Tcl_ListObjGetElements(nullptr, rows[i], &ne, &e) != TCL_OK
                        || ne != 2) {
                    break;
                }
                for (int j = 0; j < 2; j++) {
                    // The index moves on only when a number was read, so a missing or unreadable
                    // element leaves n below 6 and the item gets no transform.
                    if (Tcl_GetDoubleFromObj(nullptr, e[j], &m[n]) == TCL_OK) {
                        n++;
                    }
                }
            }
        }
        Tcl_DecrRefCount(obj);
        // The count must be tested first, as the elements of m are set only as far as n goes. The
        // identity is left out because it changes nothing.
        if (n != 6 || (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1
                && m[4] == 0 && m[5] == 0)) {
            return "";
        }
        TMatrix t = {m[0], m[1], m[2], m[3], m[4], m[5]};
        return " transform=\"" + Matrix(&t) + "\"";
    }

    void Indent(int depth)
    {
        body.append((size_t) depth * 2, ' ');
    }

    // Puts the whole element together in el and appends it to body at the end, so an item with too
    // few coordinates leaves no trace, not even indentation. Each branch writes only the geometry;
    // the tags, matrix, clip and style are added in one place below, except for text.
    void PathItemElement(PathItem *itemPtr, const char *type, int depth)
    {
        std::vector<double> c;
        std::string el;
        if (strcmp(type, "path") == 0) {
            std::string d;
            Coords(itemPtr, c, &d);
            el = "<path d=\"" + Escape(d) + "\"";
        } else if (strcmp(type, "prect") == 0) {
            Coords(itemPtr, c);
            if (c.size() < 4) {
                return;
            }
            // SVG takes no negative width or height, so the corner is the smaller of each pair: 30
            // 5 10 25 gives x 10, y 5, width 20, height 20.
            el = "<rect x=\"" + Num(std::min(c[0], c[2])) + "\" y=\""
                    + Num(std::min(c[1], c[3])) + "\" width=\""
                    + Num(std::fabs(c[2] - c[0])) + "\" height=\""
                    + Num(std::fabs(c[3] - c[1])) + "\"";
            double rx = atof(Opt(itemPtr, "-rx").c_str());
            double ry = atof(Opt(itemPtr, "-ry").c_str());
            // A zero -ry follows -rx.
            if (ry <= 0) {
                ry = rx;
            }
            if (rx > 0 || ry > 0) {
                el += " rx=\"" + Num(rx) + "\" ry=\"" + Num(ry) + "\"";
            }
        } else if (strcmp(type, "circle") == 0) {
            Coords(itemPtr, c);
            if (c.size() < 2) {
                return;
            }
            // The radius goes in as the option reports it, without a round trip through Num.
            el = "<circle cx=\"" + Num(c[0]) + "\" cy=\"" + Num(c[1])
                    + "\" r=\"" + Opt(itemPtr, "-r") + "\"";
        } else if (strcmp(type, "ellipse") == 0) {
            Coords(itemPtr, c);
            if (c.size() < 2) {
                return;
            }
            el = "<ellipse cx=\"" + Num(c[0]) + "\" cy=\"" + Num(c[1])
                    + "\" rx=\"" + Opt(itemPtr, "-rx") + "\" ry=\""
                    + Opt(itemPtr, "-ry") + "\"";
        } else if (strcmp(type, "pline") == 0) {
            Coords(itemPtr, c);
            if (c.size() < 4) {
                return;
            }
            el = "<line x1=\"" + Num(c[0]) + "\" y1=\"" + Num(c[1])
                    + "\" x2=\"" + Num(c[2]) + "\" y2=\"" + Num(c[3]) + "\"";
        } else if (strcmp(type, "polyline") == 0
                || strcmp(type, "ppolygon") == 0) {
            Coords(itemPtr, c);
            // The second letter tells the two types apart: o in polyline, p in ppolygon.
            el = std::string(type[1] == 'o' ? "<polyline" : "<polygon")
                    + " points=\"";
            for (size_t i = 0; i < c.size(); i++) {
                el += (i ? " " : "") + Num(c[i]);
            }
            el += "\"";
        } else if (strcmp(type, "ptext") == 0) {
            Coords(itemPtr, c);
            if (c.size() < 2) {
                return;
            }
            // Text has content and a closing tag, so this branch finishes its element itself and
            // returns before the self-closing end shared by the others. xml:space keeps runs of
            // spaces that a reader would otherwise collapse.
            el = "<text x=\"" + Num(c[0]) + "\" y=\"" + Num(c[1])
                    + "\" font-family=\"" + Escape(Opt(itemPtr, "-fontfamily"))
                    + "\" font-size=\"" + Opt(itemPtr, "-fontsize")
                    + "\" font-weight=\"" + Opt(itemPtr, "-fontweight")
                    + "\" font-style=\"" + Opt(itemPtr, "-fontslant")
                    + "\" text-anchor=\"" + Opt(itemPtr, "-textanchor")
                    + "\" xml:space=\"preserve\"";
            el += Tags(itemPtr) + Transform(itemPtr) + Compose(itemPtr)
                    + Style(itemPtr, true) + ">" + Escape(Opt(itemPtr, "-text")) + "</text>\n";
            Indent(depth);
            body += el;
            return;
        } else {
            return;
        }
        // A pline is written without fill properties; the other types here have them.
        el += Tags(itemPtr) + Transform(itemPtr) + Compose(itemPtr)
                + Style(itemPtr, strcmp(type, "pline") != 0) + "/>\n";
        Indent(depth);
        body += el;
    }

    void Pimage(PathItem *itemPtr, int depth)
    {
        std::string photo = Opt(itemPtr, "-image");
        std::vector<double> c;
        Coords(itemPtr, c);
        // The photo may have been deleted while its name stayed in the option, so it is looked up
        // again here. It gives the natural size only; the pixels come from pngs.
        Tk_PhotoHandle h = photo.empty() ? nullptr
                : Tk_FindPhoto(interp, photo.c_str());
        if (h == nullptr || c.size() < 2) {
            return;
        }
        int iw, ih;
        Tk_PhotoGetSize(h, &iw, &ih);
        double w = atof(Opt(itemPtr, "-width").c_str());
        double hh = atof(Opt(itemPtr, "-height").c_str());
        // A width or height of 0 stands for the photo's own. Each is replaced separately, so
        // giving one does not scale the other.
        if (w <= 0) {
            w = iw;
        }
        if (hh <= 0) {
            hh = ih;
        }
        auto png = pngs.find(photo);
        // An empty entry means EncodePhotos could not get a PNG for this photo, and the item is
        // left out.
        if (png == pngs.end() || png->second.empty()) {
            return;
        }
        const std::string &data = png->second;
        // By default SVG would keep the photo's proportions and centre it in the box. With "none"
        // it is stretched to the width and height given.
        std::string el = "<image x=\"" + Num(c[0]) + "\" y=\"" + Num(c[1])
                + "\" width=\"" + Num(w) + "\" height=\"" + Num(hh)
                + "\" preserveAspectRatio=\"none\"";
        // An image element has no fill, so its fill opacity is written as the opacity of the whole
        // element.
        double op = atof(Opt(itemPtr, "-fillopacity").c_str());
        if (op < 1.0) {
            el += " opacity=\"" + Num(op) + "\"";
        }
        el += Tags(itemPtr) + Transform(itemPtr)
                + " href=\"data:image/png;base64," + data + "\"/>\n";
        Indent(depth);
        body += el;
    }

    // Receives the export's output piece by piece and appends it to the string DrawClassic passes
    // as clientData.
    static int Collect(ClientData clientData, const unsigned char *bytes,
            int length)
    {
        ((std::string *) clientData)->append((const char *) bytes,
                (size_t) length);
        return 1;
    }

    // Lists the items depth first in the order of the tree. DrawClassic relies on this order, as
    // it matches pieces to items by index.
    void FindClassic(PathItem *itemPtr, std::vector<PathItem *> &out)
    {
        for (PathItem *c = itemPtr->firstChildPtr; c != nullptr;
                c = c->nextPtr) {
            // A hidden container is passed over with everything in it, as in Item.
            if (VexaItemEffectiveState(canvas, c) == TK_STATE_HIDDEN) {
                continue;
            }
            if (c->typePtr->typeFlags & VX_TYPE_CONTAINER) {
                FindClassic(c, out);
            } else if (!(c->typePtr->typeFlags & VX_TYPE_PATH)
                    && c->typePtr->drawProc != nullptr) {
                out.push_back(c);
            }
        }
    }

    // A marker drawn between two classic items: a speck of a colour of its
    // own in the page's corner (Cairo leaves out what is off the page), cut
    // out again below.
    static constexpr const char *kMarkerFill =
            "fill:rgb(0.392157%,0.784314%,1.176471%)";
    // The colour has to be the #010203 that DrawClassic allocates: 1, 2 and 3 of 255 are the
    // 0.392157, 0.784314 and 1.176471 percent that kMarkerFill looks for.
    void Marker(PathContext ctx, XColor *color, int)
    {
        PathStyle style;
        VexaInitStyle(&style);
        PathColor fill = {color, nullptr};
        style.fill = &fill;
        VexaBeginPath(ctx, &style);
        // The base matrix of the export moves the region's corner to 0,0, so the speck lies just
        // inside the page.
        VexaRect(ctx, region[0], region[1], 0.5, 0.5);
        VexaFill(ctx, &style);
        VexaEndPath(ctx);
    }

    // Classic items: what they draw, as Cairo writes it for the other
    // vector formats (paths, masks and glyphs). All of them go into one
    // document, with markers between them, which is then cut into one
    // piece an item; its definitions join ours. (One Cairo document for
    // all: several of them that mask leave Cairo's copies behind.)
    void DrawClassic()
    {
        std::vector<PathItem *> items;
        FindClassic(Vexa_CanvasRootItem(canvas), items);
        if (items.empty()) {
            return;
        }
        // The colour is held until the export has ended, and each way out after this point gives
        // it back.
        XColor *black = Tk_GetColor(interp, Vexa_CanvasTkwin(canvas),
                Tk_GetUid("#010203"));
        if (black == nullptr) {
            Tcl_ResetResult(interp);
            return;
        }
        std::string doc;
        VexaExportTarget target;
        memset(&target, 0, sizeof(target));
        target.format = VEXA_EXPORT_SVG;
        target.pixelWidth = 1;
        target.pixelHeight = 1;
        // The page has the size of the region, and the base matrix below shifts the region's
        // corner to its origin. With a region at 100,50 the canvas point 120,60 is drawn at 20,10;
        // Classic shifts it back.
        target.pageWidth = region[2];
        target.pageHeight = region[3];
        target.writeProc = Collect;
        target.clientData = &doc;
        TMatrix base = {1.0, 0.0, 0.0, 1.0, -region[0], -region[1]};
        PathContext ctx = VexaExportBegin(interp, &target, &base);
        if (ctx == nullptr) {
            Tk_FreeColor(black);
            Tcl_ResetResult(interp);
            return;
        }
        // One marker goes before each item and one after the last, so three items make four
        // markers and piece k lies between markers k and k + 1.
        for (size_t k = 0; k < items.size(); k++) {
            Marker(ctx, black, (int) k);
            // Keeps an item's changes to the context from reaching the next marker and the next
            // item.
            VexaSaveState(ctx);
            items[k]->typePtr->drawProc(canvas, items[k], ctx);
            VexaRestoreState(ctx);
        }
        Marker(ctx, black, (int) items.size());
        // The document is read only after the export has ended, when its closing tags have been
        // written too.
        int ok = VexaExportEnd(interp, ctx, 1, nullptr);
        Tk_FreeColor(black);
        if (ok != TCL_OK) {
            Tcl_ResetResult(interp);
            return;
        }
        // Cairo's ids made ours.
        static const char *const refs[] = {"id=\"", "url(#", "href=\"#"};
        // Definitions and both forms of reference get the same prefix, or the links between them
        // would break: surface5 becomes vxc-surface5 in id, url and href.
        for (const char *ref : refs) {
            std::string from = ref;
            std::string to = from + "vxc-";
            // The search goes on behind the replaced text. The new text begins with the old, so
            // starting at the same place would find it again without end.
            for (size_t at = doc.find(from); at != std::string::npos;
                    at = doc.find(from, at + to.size())) {
                doc.replace(at, from.size(), to);
            }
        }
        // The definitions run from the first defs tag to the last closing one. The page's group is
        // looked for behind them, under the name it has since the renaming above, because groups
        // inside the definitions are not the drawing.
        size_t d0 = doc.find("<defs>"), d1 = doc.rfind("</defs>");
        size_t g0 = doc.find("<g id=\"vxc-surface", d1 == std::string::npos
                ? 0 : d1);
        size_t g1 = doc.rfind("</g>");
        if (g0 == std::string::npos || g1 == std::string::npos || g1 < g0) {
            return;
        }
        if (d0 != std::string::npos && d1 != std::string::npos && d1 > d0) {
            // The 6 is the length of "<defs>": only the content is taken, as VexaSvgWriteTree
            // writes the tags around all definitions.
            defs += doc.substr(d0 + 6, d1 - d0 - 6);
        }
        // Moves past the rest of the group's opening tag. The local body below is the inside of
        // that group and hides the member of the same name.
        g0 = doc.find('>', g0) + 1;
        std::string body = doc.substr(g0, g1 - g0);
        // The markers, in order: where each starts and ends.
        std::vector<std::pair<size_t, size_t>> marks;
        for (size_t at = body.find(kMarkerFill); at != std::string::npos;
                at = body.find(kMarkerFill, at + 1)) {
            // A marker reaches from the < before its colour to the end of the next "/>".
            size_t open = body.rfind('<', at);
            size_t close = body.find("/>", at);
            if (open == std::string::npos || close == std::string::npos
                    || body.compare(open, 5, "<path") != 0) {
                // The marker's colour on something other than a path means the markers cannot be
                // told apart, so the list is emptied and the count check below fails.
                marks.clear();
                break;
            }
            marks.emplace_back(open, close + 2);
        }
        // A group opened in one piece and closed in another would break the nesting of the final
        // document, so a piece must open as many groups as it closes.
        auto balanced = [](const std::string &t) {
            size_t opens = 0, closes = 0;
            for (size_t at = t.find("<g"); at != std::string::npos;
                    at = t.find("<g", at + 2)) {
                // Other element names begin with g as well, such as glyph, so the next character
                // has to end the name.
                if (t[at + 2] == ' ' || t[at + 2] == '>') {
                    opens++;
                }
            }
            for (size_t at = t.find("</g>"); at != std::string::npos;
                    at = t.find("</g>", at + 4)) {
                closes++;
            }
            return opens == closes;
        };
        std::vector<std::string> pieces;
        // Any other number of markers leaves pieces empty, which leads to the fallback below.
        if (marks.size() == items.size() + 1) {
            for (size_t k = 0; k < items.size(); k++) {
                pieces.push_back(body.substr(marks[k].second,
                        marks[k + 1].first - marks[k].second));
                if (!balanced(pieces.back())) {
                    // One unbalanced piece drops them all, since its missing tag must be in a
                    // neighbour's piece.
                    pieces.clear();
                    break;
                }
            }
        }
        // The other items get no entry then, and Classic writes nothing for them, so the drawing
        // appears once.
        if (pieces.empty()) {
            // Not cut as expected: all of it in the place of the first.
            classic[items[0]->id] = body;
            return;
        }
        for (size_t k = 0; k < items.size(); k++) {
            classic[items[k]->id] = pieces[k];
        }
    }

    // A classic item's piece, nested in place as an svg element of the
    // region that carries its tags.
    void Classic(PathItem *itemPtr, int depth)
    {
        auto it = classic.find(itemPtr->id);
        // A piece without a tag is only white space: the item drew nothing.
        if (it == classic.end()
                || it->second.find('<') == std::string::npos) {
            return;
        }
        Indent(depth);
        // Undoes the shift of the page: the nested viewport starts at the region's corner and its
        // viewBox at 0,0. Both have the same size, so nothing is scaled.
        body += "<svg x=\"" + Num(region[0]) + "\" y=\"" + Num(region[1])
                + "\" width=\"" + Num(region[2]) + "\" height=\""
                + Num(region[3]) + "\" viewBox=\"0 0 " + Num(region[2]) + " "
                + Num(region[3]) + "\"" + Tags(itemPtr) + ">" + it->second
                + "</svg>\n";
    }

    // The photos of the pimages shown, before the walk: encoding one runs
    // its data command, which a script may have wrapped.
    void FindPhotos(PathItem *itemPtr, std::vector<std::string> &names)
    {
        // Gathers names and not item pointers, because the scripts run later may delete items. A
        // photo used by several items is listed several times; EncodePhotos skips the repeats.
        for (PathItem *c = itemPtr->firstChildPtr; c != nullptr;
                c = c->nextPtr) {
            if (strcmp(c->typePtr->name, "pimage") == 0) {
                std::string photo = Opt(c, "-image");
                if (!photo.empty()) {
                    names.push_back(photo);
                }
            }
            FindPhotos(c, names);
        }
    }

    void EncodePhotos()
    {
        // The list is complete before the first command runs, so the walk over the tree is never
        // interrupted by a script.
        std::vector<std::string> names;
        FindPhotos(Vexa_CanvasRootItem(canvas), names);
        for (const std::string &photo : names) {
            if (pngs.count(photo)) {
                continue;
            }
            // The empty entry is made before the attempt. It stays when the photo is missing or
            // the command fails, which Pimage takes as nothing to write, and it keeps the photo
            // from being tried twice.
            pngs[photo] = "";
            if (Tk_FindPhoto(interp, photo.c_str()) == nullptr) {
                continue;
            }
            // The command "photo data -format png" is passed as separate words, so a photo name
            // with spaces or brackets is not parsed. Our references keep the words alive while it
            // runs.
            Tcl_Obj *cmd[4] = {Tcl_NewStringObj(photo.c_str(), -1),
                Tcl_NewStringObj("data", -1), Tcl_NewStringObj("-format", -1),
                Tcl_NewStringObj("png", -1)};
            for (Tcl_Obj *o : cmd) {
                Tcl_IncrRefCount(o);
            }
            int code = Tcl_EvalObjv(interp, 4, cmd, TCL_EVAL_GLOBAL);
            for (Tcl_Obj *o : cmd) {
                Tcl_DecrRefCount(o);
            }
            if (code == TCL_OK) {
                // Tk gives the PNG's bytes.
                int length;
                // The bytes belong to the interpreter's result and have to be encoded before it is
                // reset.
                const unsigned char *bytes = Tcl_GetByteArrayFromObj(
                        Tcl_GetObjResult(interp), &length);
                pngs[photo] = Base64(bytes, (size_t) length);
            }
            Tcl_ResetResult(interp);
            // The command may have destroyed the canvas. The loop stops here, and VexaSvgWriteTree
            // tests the same thing before it touches the tree.
            if (VexaCanvasDestroyed(canvas)) {
                return;
            }
        }
    }

    // Writes the item and, for a container, its children between the g tags, one level deeper.
    // Siblings keep their order, and SVG paints later elements over earlier ones.
    void Item(PathItem *itemPtr, int depth)
    {
        if (VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN) {
            return;
        }
        const char *type = itemPtr->typePtr->name;
        if (itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER) {
            Indent(depth);
            body += "<g" + Tags(itemPtr) + Transform(itemPtr)
                    + Compose(itemPtr) + ">\n";
            for (PathItem *c = itemPtr->firstChildPtr; c != nullptr;
                    c = c->nextPtr) {
                Item(c, depth + 1);
            }
            Indent(depth);
            body += "</g>\n";
        } else if (strcmp(type, "pimage") == 0) {
            // Tested by name ahead of the path flag, as an image needs its encoded photo and no
            // path style.
            Pimage(itemPtr, depth);
        } else if (itemPtr->typePtr->typeFlags & VX_TYPE_PATH) {
            PathItemElement(itemPtr, type, depth);
        } else {
            Classic(itemPtr, depth);
        }
    }
};

} // namespace

// The canvas's tree as an SVG document of the region, scaled.
int VexaSvgWriteTree(Tcl_Interp *interp, VexaCanvas canvas,
        const double region[4], double scale, XColor *background,
        Tcl_DString *out)
{
    Writer w;
    w.interp = interp;
    w.canvas = canvas;
    memcpy(w.region, region, sizeof(w.region));
    // The helpers use the interpreter's result for their queries and reset it, so the caller's
    // result is held by a reference here and put back after the walk.
    Tcl_Obj *saved = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(saved);
    // Comes first because it is the step that runs scripts, which may change the tree or destroy
    // the canvas.
    w.EncodePhotos();
    if (VexaCanvasDestroyed(canvas)) {
        Tcl_DecrRefCount(saved);
        Tcl_SetObjResult(interp, Tcl_NewStringObj(
                "the canvas was destroyed during the export", -1));
        return TCL_ERROR;
    }
    // From here on nothing runs a script: the walk holds the tree's links.
    w.DrawClassic();
    PathItem *rootPtr = Vexa_CanvasRootItem(canvas);
    // The root itself gets no element; its children become the top level of the document.
    for (PathItem *c = rootPtr->firstChildPtr; c != nullptr; c = c->nextPtr) {
        w.Item(c, 1);
    }
    // The result is set before our reference is dropped, so the object does not lose its last
    // holder in between.
    Tcl_SetObjResult(interp, saved);
    Tcl_DecrRefCount(saved);
    // Only the outer size is scaled, and the viewBox stays in canvas units. A region of 400 by 300
    // at scale 2 gives 800px by 600px with a viewBox of 400 by 300, so the viewer enlarges the
    // content and no coordinate changes.
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
            + Num(region[2] * scale) + "px\" height=\""
            + Num(region[3] * scale) + "px\" viewBox=\"" + Num(region[0]) + " " + Num(region[1]) + " "
            + Num(region[2]) + " " + Num(region[3]) + "\">\n";
    // The definitions are complete only now, after the walk, but they are placed ahead of the
    // elements that refer to them.
    if (!w.defs.empty()) {
        doc += "<defs>\n" + w.defs + "</defs>\n";
    }
    // Written before the items, so it lies beneath them, and it covers just the region.
    if (background != nullptr) {
        doc += "<rect x=\"" + Num(region[0]) + "\" y=\"" + Num(region[1])
                + "\" width=\"" + Num(region[2]) + "\" height=\""
                + Num(region[3]) + "\" fill=\"" + Hex(background) + "\"/>\n";
    }
    doc += w.body + "</svg>\n";
    // Appends to what the caller's string already holds.
    Tcl_DStringAppend(out, doc.data(), (int) doc.size());
    return TCL_OK;
}
