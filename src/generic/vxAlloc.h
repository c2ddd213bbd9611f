// One seam for the package's own record allocations. Normally Tcl's
// allocator; under the sanitizers the system allocator, because Tcl's
// threaded allocator pools small blocks and hides overruns inside them.
#ifndef VX_ALLOC_H
#define VX_ALLOC_H

#include <tcl.h>
#include <stdlib.h>

#ifdef VEXA_SANITIZE
#define vxAlloc(size) malloc(size)
#define vxRealloc(ptr, size) realloc((ptr), (size))
#define vxFree(ptr) free(ptr)
#else
#define vxAlloc(size) ckalloc(size)
#define vxRealloc(ptr, size) ckrealloc((char *)(ptr), (size))
#define vxFree(ptr) ckfree((char *)(ptr))
#endif

#endif
