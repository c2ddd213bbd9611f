// XML into the reader's element tree through expat. Nothing is ever
// fetched: external entities are refused, parameter entities are not
// parsed, expansion is bounded by expat's amplification limit and elements
// nest at most VX_SVG_MAX_DEPTH deep.
#include "vxSvgDoc.h"
#include "vxSvgInt.h"

#include <expat.h>

#include <cstring>

const char *XmlElement::Attr(const char *name) const
{
    for (const auto &a : attrs) {
        if (a.first == name) {
            return a.second.c_str();
        }
    }
    return nullptr;
}

namespace {

struct Builder {
    XML_Parser parser;
    std::unique_ptr<XmlElement> root;
    XmlElement *current = nullptr;
    int depth = 0;
    std::string error;
};

// The name without its namespace prefix, except xlink:href and xml:space,
// which keep theirs so that they do not clash with other attributes.
std::string LocalName(const char *name)
{
    if (strcmp(name, "xlink:href") == 0 || strncmp(name, "xml:", 4) == 0) {
        return name;
    }
    const char *colon = strrchr(name, ':');
    return colon ? std::string(colon + 1) : std::string(name);
}

void Fail(Builder *b, const std::string &message)
{
    if (b->error.empty()) {
        b->error = message + " at line "
                + std::to_string(XML_GetCurrentLineNumber(b->parser))
                + " column "
                + std::to_string(XML_GetCurrentColumnNumber(b->parser) + 1);
    }
    XML_StopParser(b->parser, XML_FALSE);
}

void XMLCALL StartElement(void *data, const XML_Char *name,
        const XML_Char **atts)
{
    Builder *b = (Builder *) data;
    if (++b->depth > VX_SVG_MAX_DEPTH) {
        Fail(b, "elements nest deeper than "
                + std::to_string(VX_SVG_MAX_DEPTH));
        return;
    }
    auto el = std::make_unique<XmlElement>();
    el->name = LocalName(name);
    el->line = (int) XML_GetCurrentLineNumber(b->parser);
    for (int i = 0; atts[i] != nullptr; i += 2) {
        el->attrs.emplace_back(LocalName(atts[i]), atts[i + 1]);
        if (el->attrs.back().first == "id") {
            el->id = atts[i + 1];
        }
    }
    XmlElement *raw = el.get();
    if (b->current == nullptr) {
        if (b->root) {
            Fail(b, "more than one document element");
            return;
        }
        b->root = std::move(el);
    } else {
        raw->parent = b->current;
        b->current->childTextAt.push_back(b->current->text.size());
        b->current->children.push_back(std::move(el));
    }
    b->current = raw;
}

void XMLCALL EndElement(void *data, const XML_Char *)
{
    Builder *b = (Builder *) data;
    b->depth--;
    if (b->current != nullptr) {
        b->current = b->current->parent;
    }
}

void XMLCALL CharData(void *data, const XML_Char *s, int len)
{
    Builder *b = (Builder *) data;
    if (b->current != nullptr) {
        b->current->text.append(s, (size_t) len);
    }
}

// Any external entity (a local file, a URL) is an error, never a fetch.
int XMLCALL ExternalEntity(XML_Parser parser, const XML_Char *,
        const XML_Char *, const XML_Char *, const XML_Char *)
{
    Builder *b = (Builder *) XML_GetUserData(parser);
    if (b->error.empty()) {
        b->error = "external entities are not read at line "
                + std::to_string(XML_GetCurrentLineNumber(parser))
                + " column "
                + std::to_string(XML_GetCurrentColumnNumber(parser) + 1);
    }
    return XML_STATUS_ERROR;
}

// An entity that names something outside the document, declared in the
// DTD: refused where it is declared.
void XMLCALL EntityDecl(void *data, const XML_Char *, int, const XML_Char *,
        int, const XML_Char *, const XML_Char *systemId,
        const XML_Char *, const XML_Char *)
{
    if (systemId != nullptr) {
        Fail((Builder *) data, "external entities are not read");
    }
}

struct ParserHolder {
    XML_Parser p;
    ~ParserHolder() { XML_ParserFree(p); }
};

} // namespace

bool VexaSvgParseXml(const char *data, size_t length, bool utf8,
        std::unique_ptr<XmlElement> &root, std::string &error)
{
    Builder b;
    b.parser = XML_ParserCreate(utf8 ? "UTF-8" : nullptr);
    if (b.parser == nullptr) {
        error = "out of memory";
        return false;
    }
    ParserHolder holder{b.parser};
    XML_SetUserData(b.parser, &b);
    XML_SetElementHandler(b.parser, StartElement, EndElement);
    XML_SetCharacterDataHandler(b.parser, CharData);
    XML_SetParamEntityParsing(b.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetExternalEntityRefHandler(b.parser, ExternalEntity);
    XML_SetEntityDeclHandler(b.parser, EntityDecl);
#ifdef XML_DTD
    // Entities may grow the document at most 50-fold once it passes 1 MB.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(b.parser, 50.0f);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(b.parser,
            1024 * 1024);
#endif
    // Fed in slices: expat takes an int length.
    const size_t slice = 1 << 24;
    size_t done = 0;
    bool ok = true;
    do {
        size_t n = (length - done > slice) ? slice : length - done;
        bool last = (done + n == length);
        if (XML_Parse(b.parser, data + done, (int) n, last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        done += n;
    } while (done < length);
    if (!ok) {
        if (b.error.empty()) {
            b.error = std::string(XML_ErrorString(XML_GetErrorCode(b.parser)))
                    + " at line "
                    + std::to_string(XML_GetCurrentLineNumber(b.parser))
                    + " column "
                    + std::to_string(XML_GetCurrentColumnNumber(b.parser) + 1);
        }
        error = b.error;
        return false;
    }
    if (!b.root) {
        error = "no element found at line 1 column 1";
        return false;
    }
    root = std::move(b.root);
    return true;
}
