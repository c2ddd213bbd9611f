// The process-wide rendering switches, linked to ::vx::antialias,
// ::vx::premultiplyalpha and ::vx::depixelize by the package entry. They
// live in the lowest layer so that geometry, painting and the backend read
// them without knowing the package.
#ifndef VX_SWITCHES_H
#define VX_SWITCHES_H

#include "vxExport.h"

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

extern int gAntiAlias;
extern int gSurfaceCopyPremultiplyAlpha;
extern int gDepixelize;

VEXA_EXPORT_END

// Repaints put their pixels through memory shared with the X server when
// it offers that (MIT-SHM); linked to ::vx::sharedmemory. The package's
// own: not exported.
extern int gSharedMemory;

#ifdef __cplusplus
}
#endif

#endif
