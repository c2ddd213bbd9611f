// Saturating conversions from double to the integer types that boxes,
// scroll offsets and X requests use. A plain cast of a value outside the
// target range is undefined and in practice wraps, which turns a huge
// coordinate into one at the far side of the canvas; these clamp instead,
// and map NaN to zero.
#ifndef VX_SAT_H
#define VX_SAT_H

#include <limits.h>
#include <math.h>

#ifdef __cplusplus
extern "C" {
#endif

// Truncates toward zero, saturating at INT_MIN and INT_MAX.
static inline int VexaSatInt(double d)
{
    if (!(d == d)) {
        return 0;
    }
    if (d >= (double) INT_MAX) {
        return INT_MAX;
    }
    if (d <= (double) INT_MIN) {
        return INT_MIN;
    }
    return (int) d;
}

// Rounds half away from zero, saturating as VexaSatInt.
static inline int VexaSatRound(double d)
{
    return VexaSatInt(d > 0.0 ? d + 0.5 : d - 0.5);
}

// Largest integer not above d / smallest not below it, saturating.
static inline int VexaSatFloor(double d)
{
    return VexaSatInt(floor(d));
}
static inline int VexaSatCeil(double d)
{
    return VexaSatInt(ceil(d));
}

// Rounds half away from zero into a short, the range of X coordinates.
static inline short VexaSatShort(double d)
{
    int i = VexaSatRound(d);
    return (short) (i > SHRT_MAX ? SHRT_MAX : i < SHRT_MIN ? SHRT_MIN : i);
}

// Item boxes, damage and scroll regions are ints, and code adds to them
// and takes their differences. Keeping every box coordinate within
// +-VEXA_COORD_LIMIT leaves room for that without overflow; a box that
// reaches further is clamped there rather than emptied, so the item is
// still drawn where visible and found by searches.
#define VEXA_COORD_LIMIT 0x20000000

// Rounds half away from zero into +-VEXA_COORD_LIMIT.
static inline int VexaBoxCoord(double d)
{
    int i = VexaSatRound(d);
    return i > VEXA_COORD_LIMIT ? VEXA_COORD_LIMIT
            : i < -VEXA_COORD_LIMIT ? -VEXA_COORD_LIMIT : i;
}

// Truncates toward zero into +-VEXA_COORD_LIMIT.
static inline int VexaBoxTrunc(double d)
{
    int i = VexaSatInt(d);
    return i > VEXA_COORD_LIMIT ? VEXA_COORD_LIMIT
            : i < -VEXA_COORD_LIMIT ? -VEXA_COORD_LIMIT : i;
}

// A box whose sides were both clamped onto the same limit would be empty;
// it keeps one pixel instead, so that the item is still found. Ordered
// boxes only: an empty box (lo > hi) stays empty.
static inline void VexaBoxKeepSpan(int *loPtr, int *hiPtr)
{
    if (*loPtr == *hiPtr) {
        if (*hiPtr == VEXA_COORD_LIMIT) {
            (*loPtr)--;
        } else if (*loPtr == -VEXA_COORD_LIMIT) {
            (*hiPtr)++;
        }
    }
}

// Clamps a double into [lo, hi] (NaN gives lo), still as a double.
static inline double VexaClampDouble(double d, double lo, double hi)
{
    return !(d >= lo) ? lo : d > hi ? hi : d;
}

#ifdef __cplusplus
}
#endif

#endif
