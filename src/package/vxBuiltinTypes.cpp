// The item types the package brings, linked into the canvas's registry as
// the library is loaded, so that the canvas core names none of them.
#include "vxCanvas.h"
#include "vxPathItem.h"

namespace {

// Runs while the library loads, before any interpreter or thread can use
// the registry.
struct BuiltinTypes {
    BuiltinTypes()
    {
        // The order that "types" reports: the classic types first, as
        // rectangle, text, line, polygon, image, oval, bitmap, arc, window.
        static PathItemType *const builtins[] = {
            &tkRectangleType, &tkTextType, &tkLineType, &tkPolygonType,
            &tkImageType, &tkOvalType, &tkBitmapType, &tkArcType,
            &tkWindowType, &tkPathType, &tkPrectType, &tkPlineType,
            &tkPolylineType, &tkPpolygonType, &tkCircleType, &tkEllipseType,
            &tkPimageType, &tkPtextType, &tkGroupType
        };
        VexaRegisterBuiltinTypes(builtins,
                (int) (sizeof(builtins) / sizeof(builtins[0])), &tkGroupType);
        VexaSetSvgTreeWriter(VexaSvgWriteTree);
    }
} builtinTypes;

} // namespace
