// PNG files of straight-alpha RGBA pixels, compressed through Tcl's zlib:
// what a surface writes, with or without Tk. Rows carry filter "none", as
// Tk's own PNG writer does: drawings are mostly flat runs, which "sub"
// makes both slower to compress and larger.
#include "vxSurfaceOutput.h"

#include <cstring>
#include <vector>

namespace {

void PutUint32(std::vector<unsigned char> &out, unsigned v)
{
    out.push_back((unsigned char) (v >> 24));
    out.push_back((unsigned char) (v >> 16));
    out.push_back((unsigned char) (v >> 8));
    out.push_back((unsigned char) v);
}

void PutChunk(std::vector<unsigned char> &out, const char type[4],
              const unsigned char *data, size_t length)
{
    PutUint32(out, (unsigned) length);
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + length);
    unsigned crc = Tcl_ZlibCRC32(0, out.data() + start, (int) (length + 4));
    PutUint32(out, crc);
}

} // namespace

extern "C" {

Tcl_Obj *VexaEncodePng(Tcl_Interp *interp, const unsigned char *rgba, int width,
                       int height, int pitch)
{
    size_t rowBytes = (size_t) width * 4;
    size_t rawSize = (rowBytes + 1) * (size_t) height;
    if (rawSize > 0x7fffffffu) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("not enough memory", -1));
        return nullptr;
    }
    Tcl_Obj *raw = Tcl_NewByteArrayObj(nullptr, 0);
    Tcl_IncrRefCount(raw);
    unsigned char *dst = Tcl_SetByteArrayLength(raw, (int) rawSize);
    for (int y = 0; y < height; y++) {
        *dst++ = 0;
        std::memcpy(dst, rgba + (size_t) y * pitch, rowBytes);
        dst += rowBytes;
    }
    Tcl_Obj *saved = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(saved);
    // Level 5: files 5% larger than zlib's default level 6 makes, written
    // in about two thirds of the time (a 200x200 thumbnail).
    int code = Tcl_ZlibDeflate(interp, TCL_ZLIB_FORMAT_ZLIB, raw, 5, nullptr);
    Tcl_DecrRefCount(raw);
    if (code != TCL_OK) {
        Tcl_DecrRefCount(saved);
        return nullptr;
    }
    Tcl_Obj *packed = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(packed);
    Tcl_SetObjResult(interp, saved);
    Tcl_DecrRefCount(saved);
    int packedLength;
    const unsigned char *packedBytes = Tcl_GetByteArrayFromObj(packed, &packedLength);

    std::vector<unsigned char> png;
    png.reserve((size_t) packedLength + 64);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.insert(png.end(), signature, signature + 8);
    unsigned char header[13] = {
        (unsigned char) (width >> 24), (unsigned char) (width >> 16),
        (unsigned char) (width >> 8), (unsigned char) width,
        (unsigned char) (height >> 24), (unsigned char) (height >> 16),
        (unsigned char) (height >> 8), (unsigned char) height,
        8, 6, 0, 0, 0};                 // 8 bits, RGBA, deflate, no interlace
    PutChunk(png, "IHDR", header, sizeof(header));
    PutChunk(png, "IDAT", packedBytes, (size_t) packedLength);
    PutChunk(png, "IEND", nullptr, 0);
    Tcl_DecrRefCount(packed);
    if (png.size() > 0x7fffffffu) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("not enough memory", -1));
        return nullptr;
    }
    return Tcl_NewByteArrayObj(png.data(), (int) png.size());
}

} // extern "C"
