// Import of SVG documents: the options and the source, the document reader,
// and the reader's nodes made into items (their words, gradients, photos
// and the placing of text runs) through a sink, which is a canvas's item
// creation or a surface's drawing. A failure undoes what the sink allows.
#include "vxSvgBuild.h"
#include "vxItem.h"
#include "vxDraw.h"
#include "vxSvgDoc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

namespace {

// Checks the option words, loads the source into one Tcl object and has VexaSvgRead turn it into
// an SvgDocument, all before the sink is touched, so an error up to there has nothing to take
// back. From then on an Importer drives the sink in a fixed order: the gradients, because items
// refer to them by name, then the top group, then the nodes depth first, with Done after a group's
// last child. The words of an item are gathered in an ObjList that holds them while the sink runs.
// A later failure goes through Undo, which relies on the group, gradients and photos the Importer
// has recorded so far; success ends in Finish.
const char *const importOptionStrings[] = {
    "-channel", "-data", "-file", "-height", "-parent", "-tags", "-width",
    "-x", "-y", nullptr
};
// Without a tree to place the group in: no -parent and -tags.
const char *const drawOptionStrings[] = {
    "-channel", "-data", "-file", "-height", "-width", "-x", "-y", nullptr
};
// Maps a position in drawOptionStrings to its ImportOption, so one switch serves both tables:
// "-width" is at 4 there and becomes 6, IMP_WIDTH. An option added to either table needs this
// array brought in line.
const int drawOptionIndex[] = {0, 1, 2, 3, 6, 7, 8};
// The values are positions in importOptionStrings, so the two must keep the same order.
enum ImportOption {
    IMP_CHANNEL, IMP_DATA, IMP_FILE, IMP_HEIGHT, IMP_PARENT, IMP_TAGS,
    IMP_WIDTH, IMP_X, IMP_Y
};

// Items keep the objects their options are given, and values repeat from
// item to item and from document to document (colours, widths, an icon's
// path data): equal short words share one object, as a script's literals
// do, so that an imported icon costs what the same shapes made by script
// cost. The table belongs to the thread and goes with it.
struct WordTable {
    // The table owns one reference to each object; items that hold the same object have references
    // of their own.
    std::unordered_map<std::string, Tcl_Obj *> words;
    // An estimate of the memory in use: each word counts its length plus a flat 64, so "#ff0000"
    // counts 71.
    size_t bytes = 0;
};
// One table per thread, because a Tcl object may be used only by the thread that made it.
thread_local WordTable *wordTable = nullptr;

// Runs as a Tcl thread exit handler. It drops only the table's references, so a word still held
// elsewhere outlives the table.
void FreeWordTable(ClientData)
{
    if (wordTable != nullptr) {
        for (auto &w : wordTable->words) {
            Tcl_DecrRefCount(w.second);
        }
        delete wordTable;
        wordTable = nullptr;
    }
}

// The result is borrowed: a long word comes back with a reference count of zero, and a table word
// may lose the table's reference when a later call empties the table. A caller must therefore take
// its own reference before asking for another word, as ObjList::Add does.
Tcl_Obj *SharedWord(const std::string &s)
{
    // Words over 4096 bytes bypass the table, so a few long ones cannot push out the many short
    // ones.
    if (s.size() > 4096) {
        return Tcl_NewStringObj(s.c_str(), (int) s.size());
    }
    // The exit handler is registered together with the table, so a thread that never imports has
    // neither.
    if (wordTable == nullptr) {
        wordTable = new WordTable;
        Tcl_CreateThreadExitHandler(FreeWordTable, nullptr);
    }
    auto it = wordTable->words.find(s);
    if (it != wordTable->words.end()) {
        return it->second;
    }
    // Bounded: a table grown past 1 MB of words starts again.
    if (wordTable->bytes > (1 << 20)) {
        for (auto &w : wordTable->words) {
            Tcl_DecrRefCount(w.second);
        }
        wordTable->words.clear();
        wordTable->bytes = 0;
    }
    // The size is tested before a word goes in, so the total may pass 1 MB by one word, at most
    // 4096 + 64, before the next new word empties the table.
    Tcl_Obj *o = Tcl_NewStringObj(s.c_str(), (int) s.size());
    Tcl_IncrRefCount(o);
    wordTable->words.emplace(s, o);
    wordTable->bytes += s.size() + 64;
    return o;
}

// Counted references to Tcl objects, released however the scope ends.
struct ObjList {
    std::vector<Tcl_Obj *> objs;
    ~ObjList()
    {
        for (Tcl_Obj *o : objs) {
            Tcl_DecrRefCount(o);
        }
    }
    // Takes the reference first, so a fresh object with a count of zero is owned from here on and
    // is freed with the list if nobody else keeps it.
    void Add(Tcl_Obj *o)
    {
        Tcl_IncrRefCount(o);
        objs.push_back(o);
    }
    void Add(const std::string &s)
    {
        Add(SharedWord(s));
    }
    // A word that seldom repeats (coordinates, a matrix): its own object.
    void AddOwn(const std::string &s)
    {
        Add(Tcl_NewStringObj(s.c_str(), (int) s.size()));
    }
};

// The state of one import. It keeps references to the sink and the document, which must both
// outlive it, and it does not undo by itself: the caller has to call Undo when a step fails.
struct Importer {
    VexaSvgSink &sink;
    Tcl_Interp *interp;
    const SvgDocument &doc;
    std::string folder;                 // "" when files may not be read
    // Name n belongs to doc.gradients[n]; options refer to gradients by that index.
    std::vector<std::string> gradientNames;
    std::vector<std::string> images;    // photos made, for undoing
    // Failed references are kept too, with an empty name, so each reference is tried once.
    std::map<std::string, std::string> imageByHref;
    int top = -1;                       // the new group's id

    Importer(VexaSvgSink &s, Tcl_Interp *i, const SvgDocument &d)
        : sink(s), interp(i), doc(d) {}

    // Must run before any call of AddOptions, which looks names up by index. On failure the
    // gradients made so far stay in gradientNames, where Undo finds them.
    int MakeGradients()
    {
        for (const SvgGradient &g : doc.gradients) {
            ObjList w;
            w.Add(g.radial ? "radial" : "linear");
            // Indexed by g.method, which must be 0, 1 or 2 in this order.
            static const char *const methods[] = {"pad", "repeat", "reflect"};
            w.Add("-method");
            w.Add(methods[g.method]);
            w.Add("-units");
            w.Add(g.userSpace ? "userspace" : "bbox");
            // The stops become a list of three-element lists, offset, colour and opacity, such as
            // {0.5 red 1.0}.
            Tcl_Obj *stops = Tcl_NewListObj(0, nullptr);
            for (const SvgStop &s : g.stops) {
                Tcl_Obj *stop[3] = {Tcl_NewDoubleObj(s.offset),
                    Tcl_NewStringObj(s.color.c_str(), -1),
                    Tcl_NewDoubleObj(s.opacity)};
                Tcl_ListObjAppendElement(nullptr, stops,
                        Tcl_NewListObj(3, stop));
            }
            w.Add("-stops");
            w.Add(stops);
            Tcl_Obj *geom = Tcl_NewListObj(0, nullptr);
            // A radial gradient takes five numbers and a linear one four, in the order the reader
            // stored them.
            for (int i = 0; i < (g.radial ? 5 : 4); i++) {
                Tcl_ListObjAppendElement(nullptr, geom,
                        Tcl_NewDoubleObj(g.geom[i]));
            }
            w.Add(g.radial ? "-radialtransition" : "-lineartransition");
            w.Add(geom);
            if (g.hasMatrix) {
                // With %.17g a double survives the trip through text unchanged. One number takes
                // at most 24 characters, so six of them with 11 braces and spaces need 155 and fit
                // the buffer.
                char buf[200];
                snprintf(buf, sizeof(buf), "{%.17g %.17g} {%.17g %.17g} "
                        "{%.17g %.17g}", g.matrix[0], g.matrix[1],
                        g.matrix[2], g.matrix[3], g.matrix[4], g.matrix[5]);
                w.Add("-matrix");
                w.Add(buf);
            }
            std::string name;
            if (sink.Gradient((int) w.objs.size(), w.objs.data(), name)
                    != TCL_OK) {
                return TCL_ERROR;
            }
            gradientNames.push_back(name);
        }
        return TCL_OK;
    }

    // Appends name and value pairs. An option with a gradient index of 0 or more gets that
    // gradient's name instead of its own value, so MakeGradients must have finished.
    void AddOptions(ObjList &w, const std::vector<SvgOption> &options)
    {
        for (const SvgOption &o : options) {
            w.Add(o.name);
            if (o.gradient >= 0) {
                // The index is used unchecked: it has to come from the same document as
                // gradientNames.
                w.Add(gradientNames[o.gradient]);
            } else if (strcmp(o.name, "-matrix") == 0
                    || strcmp(o.name, "-clippath") == 0) {
                // Matrices and clip paths rarely repeat, so they stay out of the shared table.
                w.AddOwn(o.value);
            } else {
                w.Add(o.value);
            }
        }
    }

    // The element's id, then its class words, as tags.
    static Tcl_Obj *TagList(const SvgNode &n, Tcl_Obj *list)
    {
        std::vector<std::string> seen;
        int count;
        Tcl_Obj **elems;
        if (Tcl_ListObjGetElements(nullptr, list, &count, &elems) == TCL_OK) {
            for (int i = 0; i < count; i++) {
                seen.push_back(Tcl_GetString(elems[i]));
            }
        }
        auto add = [&](const std::string &t) {
            if (!t.empty() && std::find(seen.begin(), seen.end(), t)
                    == seen.end()) {
                seen.push_back(t);
                Tcl_ListObjAppendElement(nullptr, list,
                        Tcl_NewStringObj(t.c_str(), (int) t.size()));
            }
        };
        add(n.id);
        for (const std::string &c : n.classes) {
            add(c);
        }
        return list;
    }

    // Leaves the option out altogether when the element has neither id nor class, rather than
    // giving an empty list.
    void AddTags(ObjList &w, const SvgNode &n)
    {
        if (!n.id.empty() || !n.classes.empty()) {
            w.Add("-tags");
            w.Add(TagList(n, Tcl_NewListObj(0, nullptr)));
        }
    }

    // Creates one item from the words (coords and options); its id, or -1
    // with the message in the interpreter, naming the element.
    int Create(const char *type, ObjList &w, int parent, const SvgNode *node)
    {
        int id = sink.Create(type, (int) w.objs.size(), w.objs.data(), parent);
        if (id < 0) {
            if (node != nullptr) {
                Tcl_Obj *msg = Tcl_DuplicateObj(Tcl_GetObjResult(interp));
                Tcl_IncrRefCount(msg);
                const char *what = strcmp(type, "path") == 0
                        ? "bad value for attribute \"d\" of"
                        : "cannot import";
                Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s <%s> at line %d: "
                        "%s", what, node->element.c_str(), node->line,
                        Tcl_GetString(msg)));
                Tcl_DecrRefCount(msg);
            }
            return -1;
        }
        return id;
    }

    // A family of the node's list that the text backend takes.
    std::string Family(const SvgTextRun &r, void **custom)
    {
        std::string list = r.family;
        size_t i = 0;
        // The test is <= so that the last name, which no comma follows, takes the same path. For
        // "Arial, serif" i goes 0, 6, 13, and 13 is past the length of 12, which ends the loop.
        while (i <= list.size()) {
            size_t comma = list.find(',', i);
            if (comma == std::string::npos) {
                comma = list.size();
            }
            std::string f = list.substr(i, comma - i);
            size_t a = f.find_first_not_of(" \t\r\n");
            size_t b = f.find_last_not_of(" \t\r\n");
            i = comma + 1;
            // Nothing but white space between two commas: go on to the next name.
            if (a == std::string::npos) {
                continue;
            }
            f = f.substr(a, b - a + 1);
            VexaTextStyle ts = {(char *) f.c_str(), r.fontSize, r.weight,
                r.slant};
            if (VexaTextConfig(interp, &ts, r.text.c_str(), custom)
                    == TCL_OK) {
                return f;
            }
            // A refused name is no error of the import, so its message must not stay in the
            // interpreter.
            Tcl_ResetResult(interp);
        }
        VexaTextStyle ts = {(char *) "sans-serif", r.fontSize, r.weight,
            r.slant};
        if (VexaTextConfig(interp, &ts, r.text.c_str(), custom) != TCL_OK) {
            Tcl_ResetResult(interp);
            *custom = nullptr;
        }
        return "sans-serif";
    }

    // Runs of text as ptext items: a run without a position of its own
    // follows the one before it, and text-anchor places each chunk (the
    // runs from one absolute x to the next) as a whole.
    int Text(const SvgNode &n, int parent)
    {
        struct Placed {
            std::string family;
            double advance;
        };
        // The runs are measured in a first pass because a chunk's first run can be placed only
        // when the width of the whole chunk is known. Entry k belongs to n.runs[k].
        std::vector<Placed> placed;
        for (const SvgTextRun &r : n.runs) {
            void *custom = nullptr;
            Placed p;
            p.family = Family(r, &custom);
            p.advance = 0.0;
            if (custom != nullptr) {
                VexaTextStyle ts = {(char *) p.family.c_str(), r.fontSize,
                    r.weight, r.slant};
                PathRect ink = VexaTextMeasureBbox(&ts, r.text.c_str(),
                        custom);
                // The right edge of the ink serves as the advance; a run that could not be
                // measured keeps 0, and the next run starts at the same x.
                p.advance = ink.x2;
                // Ink ends before trailing spaces; count them as a third
                // of the size each.
                for (size_t k = r.text.size(); k > 0 && r.text[k - 1] == ' ';
                        k--) {
                    p.advance += r.fontSize / 3.0;
                }
                VexaTextFree(&ts, custom);
            }
            placed.push_back(p);
        }
        // The pen position is carried across runs and chunks: a chunk that sets only x stays on
        // the y reached before it.
        double x = 0.0, y = 0.0;
        size_t i = 0;
        while (i < n.runs.size()) {
            size_t end = i + 1;
            // A run that sets only y stays in the chunk. A chunk after the first therefore always
            // starts with an absolute x, while the very first may lack one and then starts at 0.
            while (end < n.runs.size() && !n.runs[end].hasX) {
                end++;
            }
            double width = 0.0;
            for (size_t k = i; k < end; k++) {
                width += placed[k].advance + n.runs[k].dx;
            }
            int anchor = n.runs[i].anchor;
            // A run alone in its chunk leaves the anchoring to the item, which gets the real
            // anchor. With several runs the chunk is shifted here and each item is anchored at its
            // start, as they would otherwise be aligned one by one.
            bool single = (end == i + 1);
            for (size_t k = i; k < end; k++) {
                const SvgTextRun &r = n.runs[k];
                if (r.hasX) {
                    x = r.x;
                }
                if (r.hasY) {
                    y = r.y;
                }
                x += r.dx;
                y += r.dy;
                double at = x;
                if (!single && k == i) {
                    // The anchor is 0, 1 or 2 for start, middle or end, so half the width is taken
                    // off that many times. Two runs of 30 and 20 with anchor middle at x 100 have
                    // width 50: the first goes to 75, the second to 105. Adding 0.0 turns a
                    // negative zero into a plain one.
                    at = x - width * anchor / 2.0 + 0.0;
                    x = at;
                }
                ObjList w;
                w.Add(Tcl_NewDoubleObj(single ? x : at));
                w.Add(Tcl_NewDoubleObj(y));
                w.Add("-text");
                w.Add(r.text);
                w.Add("-fontfamily");
                w.Add(placed[k].family);
                static const char *const anchors[] = {"start", "middle",
                    "end"};
                w.Add("-textanchor");
                w.Add(single ? anchors[anchor] : "start");
                AddOptions(w, n.options);   // the text's -matrix
                AddOptions(w, r.options);
                // Every run gets the tags of the text element, so its id may find several items.
                AddTags(w, n);
                if (Create("ptext", w, parent, &n) < 0) {
                    return TCL_ERROR;
                }
                x += placed[k].advance;
            }
            i = end;
        }
        return TCL_OK;
    }

    // The photo for an image reference, made once per reference; "" when
    // the reference cannot be shown (skipped, as renderers skip it).
    std::string Photo(const std::string &href)
    {
        // An empty name found here is a reference that failed before.
        auto it = imageByHref.find(href);
        if (it != imageByHref.end()) {
            return it->second;
        }
        std::string name;
        ObjList w;
        w.Add("image");
        w.Add("create");
        w.Add("photo");
        bool ok = false;
        if (href.compare(0, 5, "data:") == 0) {
            size_t comma = href.find(',');
            // Without a comma the head is empty and matches neither type, so the reference is
            // skipped.
            std::string head = href.substr(5, comma == std::string::npos
                    ? 0 : comma - 5);
            if (comma != std::string::npos
                    && (head == "image/png;base64" || head == "image/gif;base64")) {
                std::string data;
                for (size_t k = comma + 1; k < href.size(); k++) {
                    // Long base64 data is often broken into lines; the white space is taken out
                    // before Tk gets it.
                    if (!isspace((unsigned char) href[k])) {
                        data += href[k];
                    }
                }
                w.Add("-data");
                w.Add(data);
                ok = true;
            }
        } else if (!folder.empty()) {
            std::string rel = VexaSvgLocalFile(href);
            if (!rel.empty()) {
                // The file, symbolic links resolved, must lie in the folder.
                std::string path = folder + "/" + rel;
                // Gives null for a file that does not exist, and the reference is skipped.
                char *real = realpath(path.c_str(), nullptr);
                if (real != nullptr) {
                    std::string r = real;
                    free(real);
                    size_t ext = r.rfind('.');
                    std::string e = ext == std::string::npos ? ""
                            : r.substr(ext);
                    for (char &c : e) {
                        c = (char) tolower((unsigned char) c);
                    }
                    // The slash is part of the comparison: with folder /a/b the file /a/bc/x.png
                    // does not match. The folder was resolved by realpath as well, so both sides
                    // have the same form. The ending tested is that of the resolved file, not of a
                    // link to it.
                    if (r.compare(0, folder.size() + 1, folder + "/") == 0
                            && (e == ".png" || e == ".gif")) {
                        w.Add("-file");
                        w.Add(r);
                        ok = true;
                    }
                }
            }
        }
        if (ok) {
            // A photo that cannot be made is no error: the interpreter's result is put back
            // whether the command succeeds or not, and the name stays empty.
            Tcl_Obj *saved = Tcl_GetObjResult(interp);
            Tcl_IncrRefCount(saved);
            if (Tcl_EvalObjv(interp, (int) w.objs.size(), w.objs.data(),
                    TCL_EVAL_GLOBAL) == TCL_OK) {
                name = Tcl_GetStringResult(interp);
                images.push_back(name);
            }
            Tcl_SetObjResult(interp, saved);
            Tcl_DecrRefCount(saved);
        }
        imageByHref[href] = name;
        return name;
    }

    // A picture that cannot be shown returns TCL_OK without an item, so the rest of the document
    // is still imported.
    int Image(const SvgNode &n, int parent)
    {
        std::string photo = Photo(n.href);
        if (photo.empty()) {
            return TCL_OK;
        }
        int iw = 0, ih = 0;
        Tk_PhotoHandle handle = Tk_FindPhoto(interp, photo.c_str());
        if (handle != nullptr) {
            Tk_PhotoGetSize(handle, &iw, &ih);
        }
        // Also keeps the divisions by iw and ih below from dividing by zero.
        if (iw <= 0 || ih <= 0) {
            return TCL_OK;
        }
        double x = n.box[0], y = n.box[1], w = n.box[2], h = n.box[3];
        // A size of 0 means none was given. With both missing the photo's own size is used; with
        // one missing it follows the photo's proportions: a 200x100 photo with height 50 gets
        // width 50 * 200 / 100 = 100.
        if (w == 0 && h == 0) {
            w = iw;
            h = ih;
        } else if (w == 0) {
            w = h * iw / ih;
        } else if (h == 0) {
            h = w * ih / iw;
        }
        if (n.align != 0) {
            // Fitted whole (slice draws as meet: there is no clip).
            double s = std::min(w / iw, h / ih);
            // The alignments 1 to 9 run row by row through a 3x3 grid, and 0 stretches the photo
            // to the box. For 5 both xi and yi are 1, the middle: a 200x100 photo in a 100x100 box
            // has scale 0.5, becomes 100x50 and moves down by 25.
            int xi = (n.align - 1) % 3, yi = (n.align - 1) / 3;
            x += (w - iw * s) * xi / 2.0;
            y += (h - ih * s) * yi / 2.0;
            w = iw * s;
            h = ih * s;
        }
        ObjList words;
        words.Add(Tcl_NewDoubleObj(x));
        words.Add(Tcl_NewDoubleObj(y));
        words.Add("-image");
        words.Add(photo);
        words.Add("-width");
        words.Add(Tcl_NewDoubleObj(w));
        words.Add("-height");
        words.Add(Tcl_NewDoubleObj(h));
        AddOptions(words, n.options);
        AddTags(words, n);
        return Create("pimage", words, parent, &n) < 0 ? TCL_ERROR : TCL_OK;
    }

    // Makes the node's item and then those below it, recursing once per level of nesting. Text and
    // images return early, so children of theirs are not visited.
    int Node(const SvgNode &n, int parent)
    {
        if (n.type == "text") {
            return Text(n, parent);
        }
        if (n.type == "pimage") {
            return Image(n, parent);
        }
        ObjList w;
        // The coordinates come before the options; a group has none.
        if (n.type != "group") {
            // A path keeps its data, which icons of one set repeat.
            if (n.type == "path" && n.coords.size() < 256) {
                w.Add(n.coords);
            } else {
                w.AddOwn(n.coords);
            }
        }
        AddOptions(w, n.options);
        AddTags(w, n);
        int id = Create(n.type.c_str(), w, parent, &n);
        if (id < 0) {
            return TCL_ERROR;
        }
        // The new item's handle is the parent of its children, so the item has to exist before
        // them.
        for (const SvgNode &c : n.children) {
            if (Node(c, id) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        // Done tells the sink that a group is complete, so it comes after the last child and only
        // for groups.
        return n.type == "group" ? sink.Done(id) : TCL_OK;
    }

    // Removes what a failed import made, keeping the message.
    void Undo()
    {
        Tcl_Obj *msg = Tcl_GetObjResult(interp);
        Tcl_IncrRefCount(msg);
        sink.Undo(top, gradientNames);
        DeletePhotos();
        Tcl_SetObjResult(interp, msg);
        Tcl_DecrRefCount(msg);
    }

    void DeletePhotos()
    {
        for (const std::string &im : images) {
            ObjList w;
            w.Add("image");
            w.Add("delete");
            w.Add(im);
            // The outcome is ignored: a photo that cannot be deleted must not keep the others from
            // being deleted.
            Tcl_EvalObjv(interp, 3, w.objs.data(), TCL_EVAL_GLOBAL);
        }
        Tcl_ResetResult(interp);
    }
};

// The bytes of the document: the file's as they are, else text (already
// decoded by Tcl, so UTF-8).
int ReadSource(Tcl_Interp *interp, int which, Tcl_Obj *value,
        Tcl_Obj **bytesPtr, bool *utf8, std::string *folder)
{
    Tcl_Obj *content = Tcl_NewObj();
    Tcl_IncrRefCount(content);
    *utf8 = true;
    if (which == IMP_DATA) {
        // The script's own object is used in place of the empty one, so the text is not copied.
        Tcl_DecrRefCount(content);
        content = value;
        Tcl_IncrRefCount(content);
    } else {
        Tcl_Channel chan;
        if (which == IMP_FILE) {
            chan = Tcl_FSOpenFileChannel(interp, value, "r", 0);
            if (chan == nullptr) {
                Tcl_DecrRefCount(content);
                return TCL_ERROR;
            }
            // Binary, so that Tcl decodes nothing and the document reader gets the bytes as
            // stored.
            Tcl_SetChannelOption(interp, chan, "-translation", "binary");
            *utf8 = false;
        } else {
            int mode;
            chan = Tcl_GetChannel(interp, Tcl_GetString(value), &mode);
            if (chan == nullptr) {
                Tcl_DecrRefCount(content);
                return TCL_ERROR;
            }
            if (!(mode & TCL_READABLE)) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf("channel \"%s\" "
                        "wasn't opened for reading", Tcl_GetString(value)));
                Tcl_DecrRefCount(content);
                return TCL_ERROR;
            }
        }
        int n = Tcl_ReadChars(chan, content, -1, 0);
        // Saved before the channel is closed, since closing may change the error number.
        int err = (n < 0) ? Tcl_GetErrno() : 0;
        // Only a channel opened here is closed; one given with -channel stays open for the script.
        if (which == IMP_FILE) {
            Tcl_Close(nullptr, chan);
        }
        if (n < 0) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("error reading \"%s\": %s",
                    Tcl_GetString(value), Tcl_ErrnoMsg(err)));
            Tcl_DecrRefCount(content);
            return TCL_ERROR;
        }
        if (which == IMP_FILE) {
            Tcl_Obj *norm = Tcl_FSGetNormalizedPath(interp, value);
            if (norm != nullptr) {
                std::string path = Tcl_GetString(norm);
                size_t slash = path.rfind('/');
                // A file directly below the root has its slash at 0, and the plain substring would
                // be empty.
                std::string dir = slash == std::string::npos ? "."
                        : slash == 0 ? "/" : path.substr(0, slash);
                char *real = realpath(dir.c_str(), nullptr);
                if (real != nullptr) {
                    *folder = real;
                    free(real);
                    if (*folder == "/") {
                        folder->clear();   // never the whole file system
                    }
                }
            }
        }
    }
    *bytesPtr = content;
    return TCL_OK;
}

} // namespace

// Options may be abbreviated, and of a repeated one the last counts, except for the source, which
// may be given once. *topPtr is set only on success.
int VexaSvgImport(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
        bool tree, VexaSvgSink &sink, int *topPtr)
{
    // The options start after two command words and come in pairs, so an odd number of remaining
    // words is a usage error.
    if ((objc - 2) % 2 != 0) {
        Tcl_WrongNumArgs(interp, 2, objv, "?option value ...?");
        return TCL_ERROR;
    }
    SvgViewport view;
    Tcl_Obj *source = nullptr, *parent = nullptr, *tags = nullptr;
    int which = -1;
    for (int i = 2; i < objc; i += 2) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[i], tree ? importOptionStrings
                : drawOptionStrings, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        if (!tree) {
            index = drawOptionIndex[index];
        }
        Tcl_Obj *value = objv[i + 1];
        switch ((ImportOption) index) {
        case IMP_CHANNEL: case IMP_DATA: case IMP_FILE:
            if (source != nullptr) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj("give only one of "
                        "-channel, -data and -file", -1));
                return TCL_ERROR;
            }
            source = value;
            which = index;
            break;
        case IMP_PARENT:
            parent = value;
            break;
        case IMP_TAGS:
            tags = value;
            break;
        case IMP_WIDTH: case IMP_HEIGHT: case IMP_X: case IMP_Y: {
            double d;
            if (Tcl_GetDoubleFromObj(interp, value, &d) != TCL_OK) {
                return TCL_ERROR;
            }
            // Written as a negated comparison so that anything not greater than zero is refused.
            // The message skips the dash of the option: bad width "0": must be a positive number.
            if ((index == IMP_WIDTH || index == IMP_HEIGHT) && !(d > 0)) {
                Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad %s \"%s\": must "
                        "be a positive number", Tcl_GetString(objv[i]) + 1,
                        Tcl_GetString(value)));
                return TCL_ERROR;
            }
            if (index == IMP_WIDTH) {
                view.hasWidth = true;
                view.width = d;
            } else if (index == IMP_HEIGHT) {
                view.hasHeight = true;
                view.height = d;
            } else if (index == IMP_X) {
                view.x = d;
            } else {
                view.y = d;
            }
            break;
        }
        }
    }
    if (source == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("give one of -channel, "
                "-data and -file", -1));
        return TCL_ERROR;
    }
    Tcl_Obj *bytes;
    bool utf8;
    std::string folder;
    if (ReadSource(interp, which, source, &bytes, &utf8, &folder) != TCL_OK) {
        return TCL_ERROR;
    }
    int length;
    // Points into the bytes object, which therefore may be released only after VexaSvgRead has
    // returned.
    const char *data = utf8 ? Tcl_GetStringFromObj(bytes, &length)
            : (const char *) Tcl_GetByteArrayFromObj(bytes, &length);
    SvgDocument doc;
    std::string error;
    bool ok = VexaSvgRead(data, (size_t) length, utf8, view, doc, error);
    Tcl_DecrRefCount(bytes);
    if (!ok) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad SVG document: %s",
                error.c_str()));
        return TCL_ERROR;
    }
    Importer im(sink, interp, doc);
    im.folder = folder;
    if (im.MakeGradients() != TCL_OK) {
        im.Undo();
        return TCL_ERROR;
    }
    ObjList w;
    im.AddOptions(w, doc.root.options);
    Tcl_Obj *tagList = Tcl_NewListObj(0, nullptr);
    if (tags != nullptr) {
        int count;
        Tcl_Obj **elems;
        if (Tcl_ListObjGetElements(interp, tags, &count, &elems) != TCL_OK) {
            // A new object has a count of zero; raising and dropping it is what frees a list that
            // nobody has taken over.
            Tcl_IncrRefCount(tagList);
            Tcl_DecrRefCount(tagList);
            im.Undo();
            return TCL_ERROR;
        }
        Tcl_ListObjReplace(nullptr, tagList, 0, 0, count, elems);
    }
    // The caller's tags come first, then the id and classes of the root element that are not among
    // them.
    Importer::TagList(doc.root, tagList);
    int ntags = 0;
    Tcl_ListObjLength(nullptr, tagList, &ntags);
    if (ntags > 0) {
        w.Add("-tags");
        w.Add(tagList);
    } else {
        Tcl_IncrRefCount(tagList);
        Tcl_DecrRefCount(tagList);
    }
    // The parent goes in as an option word, while the handle passed to the sink is -1, which marks
    // the document's own group.
    if (parent != nullptr) {
        w.Add("-parent");
        w.Add(parent);
    }
    int topId = sink.Create("group", (int) w.objs.size(), w.objs.data(), -1);
    if (topId < 0) {
        im.Undo();
        return TCL_ERROR;
    }
    // Recorded before any child is made, so that a failure further down removes the whole group.
    im.top = topId;
    for (const SvgNode &c : doc.root.children) {
        if (im.Node(c, topId) != TCL_OK) {
            im.Undo();
            return TCL_ERROR;
        }
    }
    if (sink.Done(topId) != TCL_OK) {
        im.Undo();
        return TCL_ERROR;
    }
    // Reached only when every item has been made. The sink gets the names of the gradients and
    // photos here, as the Importer forgets them when it goes out of scope and deletes nothing.
    sink.Finish(im.gradientNames, im.images);
    *topPtr = topId;
    return TCL_OK;
}
