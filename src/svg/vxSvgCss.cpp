// Style sheets and the cascade (type, class, id and universal selectors,
// descendant and child combinators, specificity, !important), and the
// parsers of numbers, colours and transforms.
#include "vxSvgInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The presentation attributes: the properties an attribute may set.
const char *const kProperties[] = {
    "clip-path", "clip-rule", "color", "display", "fill", "fill-opacity",
    "fill-rule", "font-family", "font-size", "font-style", "font-weight",
    "opacity", "stop-color", "stop-opacity", "stroke", "stroke-dasharray",
    "stroke-dashoffset", "stroke-linecap", "stroke-linejoin",
    "stroke-miterlimit", "stroke-opacity", "stroke-width", "text-anchor",
    "visibility", "font", nullptr
};

// Works out the style properties of every element in an SVG tree and reads the basic value
// syntaxes. VexaSvgCascade joins the text of the style elements, ParseSheet turns it into rules
// with one selector each, and ApplyAll walks the tree, writing the winning values into each
// element's props. Inheritance from parent to child is not resolved here; props holds only what
// was set on the element itself. The readers after the cascade share no state: they work on the
// caller's text and report failure by returning false.
bool IsProperty(const std::string &name)
{
    for (int i = 0; kProperties[i] != nullptr; i++) {
        if (name == kProperties[i]) {
            return true;
        }
    }
    return false;
}

// One step of a selector, in which all given parts must hold for the same element. In "g.a > rect"
// the second compound has type rect and combinator '>'. The first compound's combinator is not
// consulted in matching.
struct Compound {
    std::string type;                   // "" or "*": any
    std::string id;
    std::vector<std::string> classes;
    char combinator = ' ';              // to the compound before: ' ' or '>'
};

// One selector with its declarations; a comma list in the sheet yields several rules. decls and
// important run in parallel, so entry i of one belongs to entry i of the other.
struct Rule {
    std::vector<Compound> selector;     // left to right
    int specificity;
    int order;
    std::vector<std::pair<std::string, std::string>> decls;
    std::vector<bool> important;
};

// Bytes from 0x80 up are accepted, so names with UTF-8 characters pass whole. The cast matters
// because isalnum is undefined for negative values.
bool IsNameChar(char c)
{
    return isalnum((unsigned char) c) || c == '-' || c == '_'
            || (unsigned char) c >= 0x80;
}

// Parses one selector; false for what we do not match (attribute
// selectors, pseudo-classes, siblings), which then matches nothing.
bool ParseSelector(const std::string &text, std::vector<Compound> &out,
        int &specificity)
{
    const char *p = text.c_str();
    specificity = 0;
    char combinator = ' ';
    while (*p) {
        while (isspace((unsigned char) *p)) {
            p++;
        }
        if (*p == '>') {
            // The sign is remembered until the next compound takes it. Spaces around it do not
            // matter: "g>rect" and "g > rect" give the same result.
            combinator = '>';
            p++;
            continue;
        }
        if (*p == '\0') {
            break;
        }
        Compound c;
        c.combinator = combinator;
        combinator = ' ';
        bool any = false;
        while (*p && !isspace((unsigned char) *p) && *p != '>') {
            if (*p == '*') {
                // The universal selector leaves type empty, which MatchCompound takes as any
                // element, and adds nothing to the specificity.
                p++;
                any = true;
            } else if (*p == '#' || *p == '.') {
                char kind = *p++;
                std::string name;
                while (IsNameChar(*p)) {
                    name += *p++;
                }
                if (name.empty()) {
                    return false;
                }
                if (kind == '#') {
                    c.id = name;
                    // Ids weigh 10000, classes 100 and types 1, so "g.a #b" gets 10101. The ranks
                    // stay apart while a selector has fewer than 100 classes and fewer than 100
                    // types.
                    specificity += 10000;
                } else {
                    c.classes.push_back(name);
                    specificity += 100;
                }
                any = true;
            } else if (IsNameChar(*p)) {
                while (IsNameChar(*p)) {
                    c.type += *p++;
                }
                specificity += 1;
                any = true;
            } else {
                // For instance the colon of "rect:hover" or the bracket of "[x]" ends up here.
                // Parts already stored in out remain, so the caller must discard them, as
                // ParseSheet does with its whole rule.
                return false;
            }
        }
        if (!any) {
            return false;
        }
        out.push_back(c);
    }
    return !out.empty();
}

bool MatchCompound(const Compound &c, const XmlElement *el)
{
    if (!c.type.empty() && c.type != el->name) {
        return false;
    }
    if (!c.id.empty() && c.id != el->id) {
        return false;
    }
    for (const auto &cl : c.classes) {
        if (std::find(el->classes.begin(), el->classes.end(), cl)
                == el->classes.end()) {
            return false;
        }
    }
    return true;
}

// Whether the selector's compounds [0, n) match el and its ancestors.
bool MatchFrom(const std::vector<Compound> &sel, size_t n,
        const XmlElement *el)
{
    // Matching runs from right to left, starting at the element itself. n must be at least 1,
    // which holds because ParseSelector rejects empty selectors.
    if (!MatchCompound(sel[n - 1], el)) {
        return false;
    }
    if (n == 1) {
        return true;
    }
    if (sel[n - 1].combinator == '>') {
        // Only the direct parent counts for '>'; the root has none and so cannot match.
        return el->parent != nullptr && MatchFrom(sel, n - 1, el->parent);
    }
    // The nearest ancestor that matches: no backtracking, so that a long
    // selector over deep nesting costs their product, not a power.
    for (const XmlElement *a = el->parent; a != nullptr; a = a->parent) {
        // For "svg g rect" the walk up from a rect stops at the first g, and the search for svg
        // continues from that g.
        if (MatchCompound(sel[n - 2], a)) {
            return MatchFrom(sel, n - 1, a);
        }
    }
    return false;
}

// "name: value; ..." into pairs, noting !important.
void ParseDeclarations(const std::string &text,
        std::vector<std::pair<std::string, std::string>> &out,
        std::vector<bool> &important)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t semi = text.find(';', i);
        if (semi == std::string::npos) {
            semi = text.size();
        }
        std::string decl = text.substr(i, semi - i);
        i = semi + 1;
        // Only the first colon separates, so a value may contain further colons.
        size_t colon = decl.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = SvgTrim(decl.substr(0, colon));
        std::string value = SvgTrim(decl.substr(colon + 1));
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        bool imp = false;
        // "Fill: red ! important" gives the pair fill and red with the flag set. Another use of
        // '!' stays part of the value.
        size_t bang = value.rfind('!');
        if (bang != std::string::npos
                && SvgTrim(value.substr(bang + 1)) == "important") {
            imp = true;
            value = SvgTrim(value.substr(0, bang));
        }
        // Incomplete declarations are dropped before either vector grows, which keeps the two in
        // step.
        if (name.empty() || value.empty()) {
            continue;
        }
        out.emplace_back(name, value);
        important.push_back(imp);
    }
}

std::string StripComments(const std::string &text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) {
                break;
            }
            i = end + 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void ParseSheet(const std::string &source, std::vector<Rule> &rules)
{
    std::string text = StripComments(source);
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('{', i);
        if (open == std::string::npos) {
            break;
        }
        std::string prelude = SvgTrim(text.substr(i, open - i));
        // The block's end, nested blocks (of at-rules) included.
        size_t j = open + 1;
        int level = 1;
        while (j < text.size() && level > 0) {
            if (text[j] == '{') {
                level++;
            } else if (text[j] == '}') {
                level--;
            }
            j++;
        }
        // With a closing brace found, j is one past it; otherwise the end of the text closes the
        // block. For "g{a:b}" open is 1, j ends at 6 and end is 5, so the body is the three
        // characters "a:b".
        size_t end = (level == 0) ? j - 1 : j;
        std::string body = text.substr(open + 1, end - open - 1);
        i = j;
        // At-rules (@media, @font-face, @import) are skipped: nothing is
        // ever fetched.
        while (!prelude.empty() && prelude[0] == '@') {
            // Statements without a block run into the next rule's prelude: "@import x; rect"
            // leaves "rect". "@media print" has no semicolon, so the prelude becomes empty and its
            // whole block is passed over.
            size_t semi = prelude.find(';');
            if (semi == std::string::npos) {
                prelude.clear();
            } else {
                prelude = SvgTrim(prelude.substr(semi + 1));
            }
        }
        if (prelude.empty()) {
            continue;
        }
        std::vector<std::pair<std::string, std::string>> decls;
        std::vector<bool> important;
        ParseDeclarations(body, decls, important);
        size_t k = 0;
        // The condition includes the end so that the piece after the last comma is also handled.
        // In "rect, a:hover, .b" only the middle selector is dropped and the others keep the
        // declarations.
        while (k <= prelude.size()) {
            size_t comma = prelude.find(',', k);
            if (comma == std::string::npos) {
                comma = prelude.size();
            }
            Rule r;
            if (ParseSelector(SvgTrim(prelude.substr(k, comma - k)),
                    r.selector, r.specificity)) {
                // The index in rules serves as the order of appearance, which decides between
                // selectors of equal specificity.
                r.order = (int) rules.size();
                r.decls = decls;
                r.important = important;
                rules.push_back(std::move(r));
            }
            k = comma + 1;
        }
    }
}

// Gathers style elements depth first, in document order, so that later sheets win ties. A missing
// or empty type counts as CSS, and the newline keeps the last word of one sheet apart from the
// first of the next.
void CollectSheets(XmlElement *el, std::string &sheets)
{
    if (el->name == "style") {
        const char *type = el->Attr("type");
        if (type == nullptr || *type == '\0' || strcmp(type, "text/css") == 0) {
            sheets += el->text;
            sheets += "\n";
        }
    }
    for (auto &c : el->children) {
        CollectSheets(c.get(), sheets);
    }
}

// The font shorthand: style and weight words, a size, then the family.
void ExpandFont(const std::string &value,
        std::map<std::string, std::string> &props)
{
    // "italic 700 12px/1.5 Arial, serif" sets style italic, weight 700, size 12px and family
    // "Arial, serif". Three bare digits are taken as a weight, which is why that test comes before
    // the one for sizes.
    const char *p = value.c_str();
    while (*p) {
        while (isspace((unsigned char) *p)) {
            p++;
        }
        const char *start = p;
        while (*p && !isspace((unsigned char) *p)) {
            p++;
        }
        // Trailing spaces give an empty word; its word[0] is the null character, so none of the
        // branches applies.
        std::string word(start, p);
        if (word == "italic" || word == "oblique") {
            props["font-style"] = word;
        } else if (word == "bold" || word == "bolder" || word == "lighter"
                || (isdigit((unsigned char) word[0]) && word.size() == 3
                && word.find_first_not_of("0123456789") == std::string::npos)) {
            props["font-weight"] = word;
        } else if (word == "normal" || word == "small-caps") {
        } else if (isdigit((unsigned char) word[0]) || word[0] == '.') {
            // The line height after the slash is dropped. Without a slash find returns npos, and
            // substr keeps the whole word.
            size_t slash = word.find('/');
            props["font-size"] = word.substr(0, slash);
            std::string family = SvgTrim(p);
            if (!family.empty()) {
                props["font-family"] = family;
            }
            // The size ends the shorthand: p stands just after it, so everything that follows is
            // the family, spaces and commas included.
            return;
        }
    }
}

void Apply(XmlElement *el, const std::vector<Rule> &rules)
{
    std::map<std::string, std::string> &props = el->props;
    // Attributes are written first, so any declaration from a sheet or the style attribute
    // overwrites them. The element's classes are also filled here, before the rules are matched
    // against them.
    for (const auto &a : el->attrs) {
        if (IsProperty(a.first)) {
            props[a.first] = SvgTrim(a.second);
        } else if (a.first == "class") {
            const char *p = a.second.c_str();
            while (*p) {
                while (isspace((unsigned char) *p)) {
                    p++;
                }
                const char *start = p;
                while (*p && !isspace((unsigned char) *p)) {
                    p++;
                }
                if (p > start) {
                    el->classes.emplace_back(start, p);
                }
            }
        }
    }
    // Rules in order of specificity, then of appearance; important
    // declarations after all others, the style attribute's last of each.
    std::vector<const Rule *> matching;
    for (const auto &r : rules) {
        if (MatchFrom(r.selector, r.selector.size(), el)) {
            matching.push_back(&r);
        }
    }
    // Sorted upwards because later writes win. With "rect{fill:red} .a{fill:blue}
    // rect{fill:green}" a rect of class a gets red, then green, then blue, and stays blue.
    std::stable_sort(matching.begin(), matching.end(),
            [](const Rule *a, const Rule *b) {
                return a->specificity != b->specificity
                        ? a->specificity < b->specificity
                        : a->order < b->order;
            });
    std::vector<std::pair<std::string, std::string>> inlineDecls;
    std::vector<bool> inlineImportant;
    if (const char *style = el->Attr("style")) {
        ParseDeclarations(StripComments(style), inlineDecls, inlineImportant);
    }
    // Shorthand fonts are split into their single properties, and names outside kProperties are
    // ignored.
    auto set = [&props](const std::string &name, const std::string &value) {
        if (name == "font") {
            ExpandFont(value, props);
        } else if (IsProperty(name)) {
            props[name] = value;
        }
    };
    // Pass 0 writes the normal declarations and pass 1 the important ones. A rule's "fill: blue
    // !important" thus beats style="fill: red", and only an important inline value could beat that
    // rule.
    for (int pass = 0; pass < 2; pass++) {
        for (const Rule *r : matching) {
            for (size_t i = 0; i < r->decls.size(); i++) {
                if (r->important[i] == (pass == 1)) {
                    set(r->decls[i].first, r->decls[i].second);
                }
            }
        }
        for (size_t i = 0; i < inlineDecls.size(); i++) {
            if (inlineImportant[i] == (pass == 1)) {
                set(inlineDecls[i].first, inlineDecls[i].second);
            }
        }
    }
}

void ApplyAll(XmlElement *el, const std::vector<Rule> &rules)
{
    // The element goes before its children: their selectors may test an ancestor's classes, which
    // Apply fills in.
    Apply(el, rules);
    for (auto &c : el->children) {
        ApplyAll(c.get(), rules);
    }
}

// A keyword and its colour packed as 0xRRGGBB. The names must be in lower case, since
// SvgParseColor lowers its text before comparing.
struct NamedColor {
    const char *name;
    unsigned rgb;
};

// SVG's colour keywords (which differ from X11's in gray, green, maroon
// and purple, so Tk's names cannot stand in).
const NamedColor kColors[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4}, {"azure", 0xf0ffff}, {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4}, {"black", 0x000000}, {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e}, {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c}, {"cyan", 0x00ffff}, {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b}, {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc}, {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b}, {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff}, {"gold", 0xffd700}, {"goldenrod", 0xdaa520},
    {"gray", 0x808080}, {"grey", 0x808080}, {"green", 0x008000},
    {"greenyellow", 0xadff2f}, {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c}, {"indigo", 0x4b0082},
    {"ivory", 0xfffff0}, {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00}, {"limegreen", 0x32cd32}, {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa}, {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead}, {"navy", 0x000080},
    {"oldlace", 0xfdf5e6}, {"olive", 0x808000}, {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500}, {"orangered", 0xff4500}, {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5}, {"peachpuff", 0xffdab9}, {"peru", 0xcd853f},
    {"pink", 0xffc0cb}, {"plum", 0xdda0dd}, {"powderblue", 0xb0e0e6},
    {"purple", 0x800080}, {"rebeccapurple", 0x663399}, {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee}, {"sienna", 0xa0522d}, {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd},
    {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4}, {"tan", 0xd2b48c},
    {"teal", 0x008080}, {"thistle", 0xd8bfd8}, {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0}, {"violet", 0xee82ee}, {"wheat", 0xf5deb3},
    {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
};

// The value 0 to 15 of a hex digit in either case, or -1 for another character, which callers must
// test before using it.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = (char) tolower((unsigned char) c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

int Clamp255(double v)
{
    // Written as a negation so that a NaN also gives 0. Large values are caught before rounding,
    // where they could overflow; 127.5 rounds to 128.
    if (!(v > 0)) {
        return 0;
    }
    return v >= 255 ? 255 : (int) std::lround(v);
}

} // namespace

// Removes white space at both ends and keeps it inside. Text of nothing but blanks gives an empty
// string.
std::string SvgTrim(const std::string &text)
{
    size_t a = 0, b = text.size();
    while (a < b && isspace((unsigned char) text[a])) {
        a++;
    }
    while (b > a && isspace((unsigned char) text[b - 1])) {
        b--;
    }
    return text.substr(a, b - a);
}

void VexaSvgCascade(XmlElement *root)
{
    std::string sheets;
    // All sheets are read before any element is styled, because a style element also applies to
    // elements that precede it in the document. The cascade is meant for one run per tree, as
    // Apply appends to classes.
    CollectSheets(root, sheets);
    std::vector<Rule> rules;
    ParseSheet(sheets, rules);
    ApplyAll(root, rules);
}

// Skips at most one comma with the white space around it. In "1,,2" the second comma therefore
// remains and makes the next SvgParseNumber fail.
void SvgSkipSpaceComma(const char *&p)
{
    while (isspace((unsigned char) *p)) {
        p++;
    }
    if (*p == ',') {
        p++;
        while (isspace((unsigned char) *p)) {
            p++;
        }
    }
}

// A number in SVG's syntax (no hex, no inf or nan), finite.
bool SvgParseNumber(const char *&p, double &value)
{
    // The syntax is scanned by hand first, since strtod alone would accept more than SVG allows.
    // On failure p does not move, but value may have been changed.
    const char *s = p;
    if (*s == '+' || *s == '-') {
        s++;
    }
    bool digits = false;
    while (isdigit((unsigned char) *s)) {
        s++;
        digits = true;
    }
    if (*s == '.') {
        s++;
        while (isdigit((unsigned char) *s)) {
            s++;
            digits = true;
        }
    }
    if (!digits) {
        return false;
    }
    // An exponent counts only with a digit behind it. "1em" thus reads as 1 and leaves "em" to the
    // caller, while "1e+5" is taken whole.
    if ((*s == 'e' || *s == 'E')
            && (isdigit((unsigned char) s[1])
            || ((s[1] == '+' || s[1] == '-') && isdigit((unsigned char) s[2])))) {
        s += 2;
        while (isdigit((unsigned char) *s)) {
            s++;
        }
    }
    char *end;
    value = strtod(p, &end);
    // For "0x10" the scan stops after the 0 but strtod reads on, so the ends differ and the text
    // is refused. "1e999" overflows to infinity and is refused as well.
    if (end != s || !std::isfinite(value)) {
        return false;
    }
    p = s;
    return true;
}

// Empty text is a valid list without numbers. Values are appended to out, and those read before an
// error stay there. Separators are optional where a sign makes the split clear, so "1-2" gives 1
// and -2.
bool SvgParseNumberList(const std::string &text, std::vector<double> &out)
{
    const char *p = text.c_str();
    while (isspace((unsigned char) *p)) {
        p++;
    }
    while (*p) {
        double v;
        if (!SvgParseNumber(p, v)) {
            return false;
        }
        out.push_back(v);
        SvgSkipSpaceComma(p);
    }
    return true;
}

// A matrix is stored as {a, b, c, d, e, f} and maps x to a*x + c*y + e and y to b*x + d*y + f.
void SvgMultiply(const double a[6], const double b[6], double out[6])
{
    // out = a * b: b applies first.
    double r[6] = {
        a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
        a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
        a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]
    };
    // The product is built in r first, so out may be the same array as a or b; SvgParseTransform
    // relies on this.
    memcpy(out, r, sizeof(r));
}

bool SvgParseTransform(const std::string &text, double m[6])
{
    // The work is done on a local matrix, so m is untouched when parsing fails. Empty text gives
    // the identity.
    double result[6] = {1, 0, 0, 1, 0, 0};
    const char *p = text.c_str();
    while (true) {
        while (isspace((unsigned char) *p) || *p == ',') {
            p++;
        }
        if (*p == '\0') {
            break;
        }
        const char *start = p;
        while (isalpha((unsigned char) *p)) {
            p++;
        }
        std::string name(start, p);
        while (isspace((unsigned char) *p)) {
            p++;
        }
        if (*p != '(') {
            return false;
        }
        p++;
        std::vector<double> args;
        while (isspace((unsigned char) *p)) {
            p++;
        }
        // A missing ')' cannot make this run past the end, because SvgParseNumber fails on the
        // terminating null.
        while (*p != ')') {
            double v;
            if (!SvgParseNumber(p, v)) {
                return false;
            }
            args.push_back(v);
            SvgSkipSpaceComma(p);
        }
        p++;
        double t[6] = {1, 0, 0, 1, 0, 0};
        size_t n = args.size();
        // Each function accepts only its own numbers of arguments; anything else falls through to
        // the final branch and fails the whole list.
        if (name == "matrix" && n == 6) {
            memcpy(t, args.data(), sizeof(t));
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t[4] = args[0];
            t[5] = n == 2 ? args[1] : 0.0;
        } else if (name == "scale" && (n == 1 || n == 2)) {
            t[0] = args[0];
            // A single factor scales both axes, whereas a single translate argument moves only x.
            t[3] = n == 2 ? args[1] : args[0];
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            double a = args[0] * M_PI / 180.0;
            double c = cos(a), s = sin(a);
            double cx = n == 3 ? args[1] : 0.0, cy = n == 3 ? args[2] : 0.0;
            t[0] = c; t[1] = s; t[2] = -s; t[3] = c;
            // The shift that keeps the centre in place. For rotate(90 10 0) it is about (10, -10):
            // the turn takes (10, 0) to (0, 10) and the shift brings it back.
            t[4] = cx - c * cx + s * cy;
            t[5] = cy - s * cx - c * cy;
        } else if (name == "skewX" && n == 1) {
            t[2] = tan(args[0] * M_PI / 180.0);
        } else if (name == "skewY" && n == 1) {
            t[1] = tan(args[0] * M_PI / 180.0);
        } else {
            return false;
        }
        // Each new function goes on the right, so the last one written applies first.
        // "translate(10) scale(2)" takes (1, 1) to (2, 2) and then to (12, 2).
        SvgMultiply(result, t, result);
    }
    memcpy(m, result, sizeof(result));
    return true;
}

bool SvgParseColor(const std::string &source, SvgColor &color)
{
    std::string text = SvgTrim(source);
    // Reset first, so on failure the caller finds a default colour. Words such as none or
    // currentColor are not colours here and return false.
    color = SvgColor();
    if (text.empty()) {
        return false;
    }
    if (text[0] == '#') {
        size_t n = text.size() - 1;
        int d[8];
        // Checking the length first also keeps the loop below within the eight places of d.
        if (n != 3 && n != 4 && n != 6 && n != 8) {
            return false;
        }
        for (size_t i = 0; i < n; i++) {
            if ((d[i] = HexDigit(text[i + 1])) < 0) {
                return false;
            }
        }
        if (n <= 4) {
            // Times 17 doubles a hex digit, as 0xf * 17 is 0xff. "#f80" gives 255, 136 and 0.
            color.r = d[0] * 17;
            color.g = d[1] * 17;
            color.b = d[2] * 17;
            if (n == 4) {
                color.alpha = d[3] * 17 / 255.0;
            }
        } else {
            color.r = d[0] * 16 + d[1];
            color.g = d[2] * 16 + d[3];
            color.b = d[4] * 16 + d[5];
            if (n == 8) {
                color.alpha = (d[6] * 16 + d[7]) / 255.0;
            }
        }
        return true;
    }
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // Both names take three or four values, so rgb( may carry an alpha and rgba( may omit it,
    // which then stays 1.
    if (lower.compare(0, 4, "rgb(") == 0 || lower.compare(0, 5, "rgba(") == 0) {
        const char *p = lower.c_str() + lower.find('(') + 1;
        double v[4] = {0, 0, 0, 1};
        int n = 0;
        while (true) {
            while (isspace((unsigned char) *p)) {
                p++;
            }
            // Stopping at four keeps v within bounds. A fifth value leaves p short of the ')', and
            // the test after the loop refuses it.
            if (*p == ')' || n == 4) {
                break;
            }
            if (!SvgParseNumber(p, v[n])) {
                return false;
            }
            if (*p == '%') {
                // Percentages refer to 255 for the colour parts and to 1 for alpha: 50% becomes
                // 127.5 or 0.5.
                v[n] = (n < 3) ? v[n] * 255.0 / 100.0 : v[n] / 100.0;
                p++;
            }
            n++;
            SvgSkipSpaceComma(p);
            // Accepts the slash before alpha, as in "rgb(255 0 0 / 50%)". The space before it was
            // skipped just above, the one after it is skipped at the top of the loop.
            if (*p == '/') {
                p++;
            }
        }
        if (*p != ')' || n < 3) {
            return false;
        }
        color.r = Clamp255(v[0]);
        color.g = Clamp255(v[1]);
        color.b = Clamp255(v[2]);
        // Parts out of range are clamped, not refused, for alpha as for the colours.
        color.alpha = std::min(1.0, std::max(0.0, v[3]));
        return true;
    }
    if (lower == "transparent") {
        color.alpha = 0.0;
        return true;
    }
    for (const auto &c : kColors) {
        if (lower == c.name) {
            // Unpacks the entry byte by byte: orange, 0xffa500, becomes 255, 165 and 0.
            color.r = (c.rgb >> 16) & 0xff;
            color.g = (c.rgb >> 8) & 0xff;
            color.b = c.rgb & 0xff;
            return true;
        }
    }
    return false;
}

std::string SvgColorHex(const SvgColor &color)
{
    // Room for '#', six digits and the null. The parts must lie in 0 to 255, as SvgParseColor
    // leaves them, and alpha is not part of the text, so it has to be passed on separately.
    char buf[8];
    snprintf(buf, sizeof(buf), "#%02x%02x%02x", color.r, color.g, color.b);
    return buf;
}
