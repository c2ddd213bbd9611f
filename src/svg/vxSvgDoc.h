// The SVG document reader: XML (expat, no external entities, bounded
// expansion and depth), the CSS cascade, units and transforms, turned into
// a tree of drawing nodes named by the item types that draw them. It knows
// nothing of canvases, surfaces, Tcl or Tk: whoever builds items from the
// tree resolves gradients, images and text runs.
#ifndef VX_SVG_DOC_H
#define VX_SVG_DOC_H

#include <string>
#include <vector>

// One item option: name and value; gradient >= 0 names a gradient of the
// document in place of the value (a -fill).
struct SvgOption {
    const char *name;
    std::string value;
    int gradient = -1;
};

// One run of text: its own position where the document gives one, and the
// font it is measured with when the next run continues after it.
struct SvgTextRun {
    bool hasX = false, hasY = false;
    double x = 0.0, y = 0.0, dx = 0.0, dy = 0.0;
    std::string text;
    std::string family;
    double fontSize = 12.0;
    int weight = 400;   // 100 to 900
    int slant = 0;      // 0 normal, 1 italic, 2 oblique
    int anchor = 0;     // 0 start, 1 middle, 2 end
    std::vector<SvgOption> options;   // fill, stroke, fonts, state
};

// A drawing node. type is an item type ("group", "path", "prect", "circle",
// "ellipse", "pline", "polyline", "ppolygon", "pimage") or "text", whose runs
// become "ptext" items.
struct SvgNode {
    std::string type;
    std::string coords;                 // coordinate list, or path data
    std::vector<SvgOption> options;     // in creation order
    std::string id;                     // the element's id (a tag)
    std::vector<std::string> classes;   // its class words (tags as well)
    std::string element;                // the element's name, for messages
    int line = 0;                       // where the element starts
    std::vector<SvgTextRun> runs;       // "text"
    // "pimage": the reference (a data: URI or a file name as written), the
    // box it is fitted into and how (preserveAspectRatio).
    std::string href;
    double box[4] = {0, 0, 0, 0};
    int align = 5;                      // 0 none, 1..9 xMin/Mid/Max x yMin/Mid/Max
    bool slice = false;
    std::vector<SvgNode> children;
};

struct SvgStop {
    double offset;
    std::string color;      // #rrggbb
    double opacity;
};

struct SvgGradient {
    bool radial = false;
    bool userSpace = false;
    int method = 0;         // 0 pad, 1 repeat, 2 reflect
    double geom[5] = {0, 0, 1, 0, 0};  // x1 y1 x2 y2, or cx cy r fx fy
    bool hasMatrix = false;
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    std::vector<SvgStop> stops;
};

// Where and how large the document's viewport is drawn; unset sizes come
// from the document.
struct SvgViewport {
    bool hasWidth = false, hasHeight = false;
    double width = 0.0, height = 0.0;
    double x = 0.0, y = 0.0;
};

struct SvgDocument {
    SvgNode root;                       // a "group" with the viewport matrix
    std::vector<SvgGradient> gradients;
    double width = 0.0, height = 0.0;   // the size drawn
};

// Reads data[0..length) into doc; utf8 says the bytes are UTF-8 whatever
// the document declares (text that Tcl has decoded already). False with a message in error (naming the
// line and column, or the attribute and its element) when the document is
// not well-formed, breaks a limit or has a geometry attribute it cannot
// read; doc is then unspecified.
bool VexaSvgRead(const char *data, size_t length, bool utf8,
        const SvgViewport &view, SvgDocument &doc, std::string &error);

// The limits the reader enforces.
enum {
    VX_SVG_MAX_DEPTH = 1000,            // element nesting
    VX_SVG_MAX_NODES = 1000000,         // drawing nodes, use copies included
    VX_SVG_MAX_USE_NODES = 200000       // of them made by use copies
};

// A file name reference of an image: the name of the file it means relative
// to the document's folder, or "" when it may not be opened: a URL with a
// scheme, an absolute path, or a path that climbs out of the folder.
std::string VexaSvgLocalFile(const std::string &href);

#endif
