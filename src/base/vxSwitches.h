// The process-wide rendering switches, linked to ::vx::antialias,
// ::vx::premultiplyalpha and ::vx::depixelize by the package entry. They
// live in the lowest layer so that geometry, painting and the backend read
// them without knowing the package.
#ifndef VX_SWITCHES_H
#define VX_SWITCHES_H

#ifdef __cplusplus
extern "C" {
#endif

extern int gAntiAlias;
extern int gSurfaceCopyPremultiplyAlpha;
extern int gDepixelize;
extern int gDebugLevel;

#ifdef __cplusplus
}
#endif

#endif
