// File formats told by the extension, for canvas export and surface write.
#include "vxSurfaceOutput.h"

#include <cstring>
#include <strings.h>

extern "C" {

int VexaExportFormatOfFileName(const char *name)
{
    const char *dot = std::strrchr(name, '.');
    const char *slash = std::strrchr(name, '/');
    if (dot == nullptr || (slash != nullptr && slash > dot)) {
        return -1;
    }
    static const struct { const char *ext; int format; } exts[] = {
        {".png", VEXA_EXPORT_PNG}, {".pdf", VEXA_EXPORT_PDF},
        {".svg", VEXA_EXPORT_SVG}, {".ps", VEXA_EXPORT_PS},
        {".eps", VEXA_EXPORT_PS}};
    for (const auto &e : exts) {
        if (strcasecmp(dot, e.ext) == 0) {
            return e.format;
        }
    }
    return -1;
}

} // extern "C"
