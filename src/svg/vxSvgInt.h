// The reader's own parts: the element tree, the style sheet and the value
// parsers shared by its files.
#ifndef VX_SVG_INT_H
#define VX_SVG_INT_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct XmlElement {
    std::string name;                   // local name, prefix dropped
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<std::unique_ptr<XmlElement>> children;
    XmlElement *parent = nullptr;
    std::string text;                   // character data, in order
    // Where each child's text begins within text, for text and tspan.
    std::vector<size_t> childTextAt;
    int line = 0;
    std::vector<std::string> classes;
    std::string id;
    // The declarations that apply, after the cascade: property -> value.
    std::map<std::string, std::string> props;

    const char *Attr(const char *name) const;
};

// Parses an XML document into root; false with a message naming the line
// and column.
bool VexaSvgParseXml(const char *data, size_t length, bool utf8,
        std::unique_ptr<XmlElement> &root, std::string &error);

// The style sheets of the document (every <style> element), applied with
// the presentation attributes and style attributes to every element's props.
void VexaSvgCascade(XmlElement *root);

// Value parsers. Each returns false when the text is not a valid value.
bool SvgParseNumber(const char *&p, double &value);
void SvgSkipSpaceComma(const char *&p);
bool SvgParseNumberList(const std::string &text, std::vector<double> &out);
// A transform list into matrix (a b c d e f).
bool SvgParseTransform(const std::string &text, double m[6]);
void SvgMultiply(const double a[6], const double b[6], double out[6]);
// A colour: red, green, blue 0..255 and alpha 0..1.
struct SvgColor {
    int r = 0, g = 0, b = 0;
    double alpha = 1.0;
};
bool SvgParseColor(const std::string &text, SvgColor &color);
std::string SvgColorHex(const SvgColor &color);
std::string SvgTrim(const std::string &text);

#endif
