// Colours with and without a window (see vxColor.h). Windowless colours
// are shared by name within a thread, as Tk shares its own, and counted.
#include "vxColor.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The XColor comes first, so the pointer handed out is the record's.
struct OwnColor {
    XColor color;
    int refCount;
    std::string name;
};

struct OwnColors {
    std::unordered_map<std::string, std::unique_ptr<OwnColor>> byName;
    std::unordered_map<const XColor *, OwnColor *> byColor;
};

// Per thread: colours live in the Tcl objects and records of one thread.
// Made on first use and gone with the thread's last colour, so nothing is
// left to destroy at exit.
thread_local OwnColors *ownColors = nullptr;

int HexValue(int c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = std::tolower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// "#" and 1 to 4 hex digits a channel.
int ParseHex(const char *spec, unsigned char rgb[3])
{
    size_t len = std::strlen(spec);
    if (len == 0 || len % 3 != 0 || len > 12) {
        return 0;
    }
    int digits = (int) (len / 3);
    for (int channel = 0; channel < 3; channel++) {
        unsigned value = 0;
        for (int i = 0; i < digits; i++) {
            int h = HexValue((unsigned char) spec[channel * digits + i]);
            if (h < 0) {
                return 0;
            }
            value = (value << 4) | (unsigned) h;
        }
        // Widened to 16 bits by repeating the digits, as Tk does (#f00 is
        // full red), of which the screen keeps the top 8.
        switch (digits) {
        case 1: value *= 0x1111; break;
        case 2: value *= 0x101; break;
        case 3: value = (value << 4) | (value >> 8); break;
        default: break;
        }
        rgb[channel] = (unsigned char) (value >> 8);
    }
    return 1;
}

int FindName(const char *name, unsigned char rgb[3])
{
    std::string lower(name);
    for (char &c : lower) {
        c = (char) std::tolower((unsigned char) c);
    }
    int lo = 0, hi = vexaColorNameCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int cmp = std::strcmp(lower.c_str(), vexaColorNames[mid].name);
        if (cmp == 0) {
            rgb[0] = vexaColorNames[mid].red;
            rgb[1] = vexaColorNames[mid].green;
            rgb[2] = vexaColorNames[mid].blue;
            return 1;
        }
        if (cmp < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return 0;
}

XColor *OwnColorGet(Tcl_Interp *interp, const char *name)
{
    if (ownColors == nullptr) {
        ownColors = new OwnColors();
    }
    auto found = ownColors->byName.find(name);
    if (found != ownColors->byName.end()) {
        found->second->refCount++;
        return &found->second->color;
    }
    unsigned char rgb[3];
    if (!VexaParseColor(name, rgb)) {
        if (ownColors->byName.empty()) {
            delete ownColors;
            ownColors = nullptr;
        }
        if (interp != nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("unknown color name \"%s\"", name));
            Tcl_SetErrorCode(interp, "TK", "LOOKUP", "COLOR", name, (char *) nullptr);
        }
        return nullptr;
    }
    std::unique_ptr<OwnColor> own(new OwnColor());
    own->color.pixel = ((unsigned long) rgb[0] << 16) | ((unsigned long) rgb[1] << 8)
        | rgb[2];
    own->color.red = (unsigned short) (rgb[0] * 257);
    own->color.green = (unsigned short) (rgb[1] * 257);
    own->color.blue = (unsigned short) (rgb[2] * 257);
    own->color.flags = DoRed | DoGreen | DoBlue;
    own->refCount = 1;
    own->name = name;
    XColor *color = &own->color;
    ownColors->byColor[color] = own.get();
    ownColors->byName[name] = std::move(own);
    return color;
}

} // namespace

extern "C" {

int VexaParseColor(const char *name, unsigned char rgb[3])
{
    if (name == nullptr || name[0] == '\0') {
        return 0;
    }
    return name[0] == '#' ? ParseHex(name + 1, rgb) : FindName(name, rgb);
}

XColor *VexaGetColor(Tcl_Interp *interp, Tk_Window tkwin, const char *name)
{
    if (tkwin != nullptr) {
        return Tk_GetColor(interp, tkwin, name);
    }
    return OwnColorGet(interp, name);
}

XColor *VexaAllocColorFromObj(Tcl_Interp *interp, Tk_Window tkwin, Tcl_Obj *nameObj)
{
    if (tkwin != nullptr) {
        return Tk_AllocColorFromObj(interp, tkwin, nameObj);
    }
    return OwnColorGet(interp, Tcl_GetString(nameObj));
}

// A colour of ours, or null for one of Tk's.
static OwnColor *FindOwn(const XColor *color)
{
    if (ownColors == nullptr) {
        return nullptr;
    }
    auto found = ownColors->byColor.find(color);
    return found == ownColors->byColor.end() ? nullptr : found->second;
}

void VexaFreeColor(XColor *color)
{
    OwnColor *own = FindOwn(color);
    if (own == nullptr) {
        Tk_FreeColor(color);
        return;
    }
    if (--own->refCount > 0) {
        return;
    }
    ownColors->byColor.erase(color);
    std::string name = own->name;
    ownColors->byName.erase(name);
    if (ownColors->byName.empty()) {
        delete ownColors;
        ownColors = nullptr;
    }
}

const char *VexaNameOfColor(XColor *color)
{
    OwnColor *own = FindOwn(color);
    return own == nullptr ? Tk_NameOfColor(color) : own->name.c_str();
}

} // extern "C"
