// The package's exported interface. The library is built with hidden
// symbols; declarations between VEXA_EXPORT_BEGIN and VEXA_EXPORT_END (the
// package entry points and what item types from outside the package are
// built on) are the only ones visible to other shared objects.
#ifndef VX_EXPORT_H
#define VX_EXPORT_H

#define VEXA_EXPORT_BEGIN _Pragma("GCC visibility push(default)")
#define VEXA_EXPORT_END _Pragma("GCC visibility pop")

#endif
