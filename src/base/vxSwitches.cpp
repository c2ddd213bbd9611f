// The process-wide rendering switches and their defaults.
#include "vxSwitches.h"

extern "C" {

int gAntiAlias = 1;
int gSurfaceCopyPremultiplyAlpha = 1;
int gDepixelize = 1;
int gSharedMemory = 1;

}
