// libFuzzer target: SVG documents from arbitrary bytes. The reader refuses
// or reads each without a fault, within its limits, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vxSvgDoc.h"

static size_t Count(const SvgNode &n)
{
    size_t k = 1;
    for (const SvgNode &c : n.children) {
        k += Count(c);
    }
    return k;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SvgDocument doc;
    std::string error;
    SvgViewport view;
    if (VexaSvgRead(reinterpret_cast<const char *>(data), size, size % 2 == 0,
            view, doc, error)) {
        if (Count(doc.root) > VX_SVG_MAX_NODES + 1) {
            abort();
        }
    } else if (error.empty()) {
        abort();   // a refusal always says why
    }
    return 0;
}
