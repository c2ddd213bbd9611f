// The package's one allocation seam. Every record vexa allocates itself
// (canvas and item records, path atoms, point and dash arrays, style,
// gradient and surface records, scratch buffers) goes through vxAlloc,
// vxAllocZero, vxRealloc and vxFree, and memory from one of them is only
// released with vxFree.
//
// Normally they are Tcl's allocator (ckalloc and friends), as Tk's canvas
// uses. In the sanitizer and valgrind builds (VEXA_SANITIZE or VEXA_VALGRIND
// defined) they are the system allocator instead: Tcl's threaded allocator
// carves small blocks out of large pooled chunks and keeps freed ones, so an
// overrun into a neighbour, a use after free or a leaked record would go
// unseen by AddressSanitizer and valgrind.
//
// Memory that Tcl or Tk hand out (Tcl_SplitList, Tcl_Merge, Tk option
// records, ...) is not the package's: free it with ckfree/Tcl_Free as
// their documentation says, never with vxFree.
#ifndef VX_ALLOC_H
#define VX_ALLOC_H

#include <tcl.h>
#include <stddef.h>
#include <string.h>
#if defined(VEXA_SANITIZE) || defined(VEXA_VALGRIND)
#define VX_SYSTEM_ALLOC 1
#include <stdlib.h>
#endif

// Like ckalloc: never returns NULL (panics when out of memory).
static inline void *vxAlloc(size_t size) {
#ifdef VX_SYSTEM_ALLOC
    void *p = malloc(size ? size : 1);
    if (p == NULL) {
        Tcl_Panic("unable to alloc %lu bytes", (unsigned long)size);
    }
    return p;
#else
    return ckalloc(size);
#endif
}

// vxAlloc with every byte cleared.
static inline void *vxAllocZero(size_t size) {
    void *p = vxAlloc(size);
    memset(p, 0, size);
    return p;
}

// Like ckrealloc: p may be NULL; never returns NULL.
static inline void *vxRealloc(void *p, size_t size) {
#ifdef VX_SYSTEM_ALLOC
    void *q = realloc(p, size ? size : 1);
    if (q == NULL) {
        Tcl_Panic("unable to realloc %lu bytes", (unsigned long)size);
    }
    return q;
#else
    return ckrealloc(p, size);
#endif
}

// Releases memory from vxAlloc, vxAllocZero or vxRealloc; NULL is ignored.
// Takes const pointers too (Tk_Uid arrays, owned strings).
static inline void vxFree(const void *p) {
    if (p == NULL) {
        return;
    }
#ifdef VX_SYSTEM_ALLOC
    free(const_cast<void *>(p));
#else
    ckfree(static_cast<char *>(const_cast<void *>(p)));
#endif
}

#ifdef __cplusplus
// A scratch array of n elements from vxAlloc, or inside the object when n
// is at most Local: freed when it goes, whichever it was.
template <typename T, size_t Local>
class VexaScratch {
public:
    explicit VexaScratch(size_t n)
        : data_(n <= Local ? local_ : (T *) vxAlloc(sizeof(T) * n)) {}
    ~VexaScratch() {
        if (data_ != local_) {
            vxFree(data_);
        }
    }
    VexaScratch(const VexaScratch &) = delete;
    VexaScratch &operator=(const VexaScratch &) = delete;
    T *Get() { return data_; }
    T &operator[](size_t i) { return data_[i]; }
private:
    T local_[Local];
    T *data_;
};
#endif

#endif // VX_ALLOC_H
