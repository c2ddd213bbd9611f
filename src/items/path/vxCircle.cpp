// The circle and ellipse items: an axis-aligned ellipse given by its centre
// and radii, filled and stroked with the common path item options. Both
// types share one record and every procedure but creation.
#include "vxShape.h"

#include <tkInt.h>

#include <cmath>

// Keeps one record of a centre and two radii for both item types, and turns it into a bounding
// box, a paint call and hit tests. Creation stores the kind, and ConfigureEllipse then brings the
// radii into range before the header's box is computed from them. The geometry is held in the
// item's own coordinates; the hit tests fetch the inherited style, matrix included, and must free
// it again. A matrix that rotates or skews sends them to the generic path code, and otherwise Tk's
// oval routines answer.
typedef struct EllipseItem {
    // Must stay the first member: the procedures cast the same pointer between PathItem,
    // PathItemEx and EllipseItem.
    PathItemEx headerEx;
    // Set in CreateAny and read by ConfigureEllipse, which copies rx to ry for a circle.
    char kind;       // ELLIPSE_KIND or CIRCLE_KIND
    // The centre before any matrix is applied, so it can differ from where the item shows on the
    // canvas.
    double cx, cy;
    // ConfigureEllipse raises a negative value to 0 and ScaleEllipse multiplies by absolute
    // factors, so the box corners made from it stay in order.
    double rx;       // -rx of ellipse, -r of circle
    double ry;       // -ry of ellipse; a copy of rx for a circle
} EllipseItem;

#define CIRCLE_KIND  0
#define ELLIPSE_KIND 1

// The flattened ellipse of the hit tests: 48 steps and the closing point.
#define ELLIPSE_SEGMENTS 49

// The own options of each kind, for its item and its surface command.
static const Tk_OptionSpec ellipseOwnSpecs[] = {
    {TK_OPTION_DOUBLE, "-rx", nullptr, nullptr, "0.0", -1,
        (int) offsetof(EllipseItem, rx), VX_INIT_HOLDS, nullptr,
        PATH_TYPE_OPTION_1},
    {TK_OPTION_DOUBLE, "-ry", nullptr, nullptr, "0.0", -1,
        (int) offsetof(EllipseItem, ry), VX_INIT_HOLDS, nullptr,
        PATH_TYPE_OPTION_2},
    VX_OPTION_END
};

static const Tk_OptionSpec circleOwnSpecs[] = {
    {TK_OPTION_DOUBLE, "-r", nullptr, nullptr, "0.0", -1,
        (int) offsetof(EllipseItem, rx), VX_INIT_HOLDS, nullptr,
        PATH_TYPE_OPTION_3},
    VX_OPTION_END
};

static const Tk_OptionSpec optionSpecsEllipse[] = {
    VX_PATH_ITEM_COMMON_OPTIONS,
    VX_OPTION_CHAIN(ellipseOwnSpecs)
};

static const Tk_OptionSpec optionSpecsCircle[] = {
    VX_PATH_ITEM_COMMON_OPTIONS,
    VX_OPTION_CHAIN(circleOwnSpecs)
};

static const Tk_OptionSpec ellipseSurfaceSpecs[] = {
    VX_SURFACE_SHAPE_OPTIONS,
    VX_OPTION_CHAIN(ellipseOwnSpecs)
};

static const Tk_OptionSpec circleSurfaceSpecs[] = {
    VX_SURFACE_SHAPE_OPTIONS,
    VX_OPTION_CHAIN(circleOwnSpecs)
};


// Declared ahead because the two type records below name these procedures before their bodies
// appear.
static int CreateCircle(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int CreateEllipse(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureEllipse(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int EllipseCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteEllipse(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DrawEllipse(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static void EllipseBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double EllipseToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int EllipseToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static void ScaleEllipse(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateEllipse(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

static void InitCircle(PathItem *itemPtr);
static void InitEllipse(PathItem *itemPtr);
static int EllipseCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int PrepareEllipse(Tcl_Interp *interp, Tk_Window tkwin,
        PathItem *itemPtr);
static void EllipseOutline(PathItem *itemPtr, const TMatrix *m,
        VexaShapeOutline *outPtr);

PathItemType tkCircleType = {
    "circle",                // name
    sizeof(EllipseItem),     // itemSize
    CreateCircle,            // createProc
    optionSpecsCircle,       // optionSpecs
    ConfigureEllipse,        // configProc
    EllipseCoords,           // coordProc
    DeleteEllipse,           // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    EllipseBbox,             // bboxProc
    EllipseToPoint,          // pointProc
    EllipseToArea,           // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScaleEllipse,            // scaleProc
    TranslateEllipse,        // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawEllipse,             // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

PathItemType tkEllipseType = {
    "ellipse",               // name
    sizeof(EllipseItem),     // itemSize
    CreateEllipse,           // createProc
    optionSpecsEllipse,      // optionSpecs
    ConfigureEllipse,        // configProc
    EllipseCoords,           // coordProc
    DeleteEllipse,           // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    EllipseBbox,             // bboxProc
    EllipseToPoint,          // pointProc
    EllipseToArea,           // areaProc
    VexaPathItemPostscript,  // postscriptProc
    ScaleEllipse,            // scaleProc
    TranslateEllipse,        // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawEllipse,             // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

const VexaShapeType vexaCircleShape = {
    &tkCircleType,           // itemType
    circleSurfaceSpecs,      // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    -1,                      // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitCircle,              // initProc
    EllipseCoordsStep,       // coordsProc
    PrepareEllipse,          // prepareProc
    EllipseOutline,          // outlineProc
    nullptr,                 // drawProc
    nullptr,                 // freeProc
};

const VexaShapeType vexaEllipseShape = {
    &tkEllipseType,          // itemType
    ellipseSurfaceSpecs,     // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    -1,                      // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitEllipse,             // initProc
    EllipseCoordsStep,       // coordsProc
    PrepareEllipse,          // prepareProc
    EllipseOutline,          // outlineProc
    nullptr,                 // drawProc
    nullptr,                 // freeProc
};

// Cairo's own arcs take time growing with the root of the radius in
// device pixels: a radius of 1e30 would never finish. Beyond this size
// the ellipse is given as four cubic curves, which Cairo clamps to its
// coordinate range (about 8e6 pixels) and so draws in bounded time. Where
// that happens any visible part of the outline is out of Cairo's range
// anyway; a shape covering the whole surface still covers it.
static const double kMaxArcDeviceRadius = 1e7;

// The box of the geometry alone, without stroke or matrix. Centre 50,40 with radii 20 and 10 gives
// 30,30 to 70,50.
static PathRect EllipseBare(EllipseItem *ellPtr)
{
    PathRect r = {ellPtr->cx - ellPtr->rx, ellPtr->cy - ellPtr->ry,
            ellPtr->cx + ellPtr->rx, ellPtr->cy + ellPtr->ry};
    return r;
}

// Returns the atom by value, as a path of one element. Callers keep it on their stack and pass its
// address on, so it is valid only until they return.
static EllipseAtom EllipseAtomOf(EllipseItem *ellPtr)
{
    EllipseAtom atom;
    atom.atom.type = PATH_ATOM_ELLIPSE;
    atom.atom.nextPtr = nullptr;
    atom.cx = ellPtr->cx;
    atom.cy = ellPtr->cy;
    atom.rx = ellPtr->rx;
    atom.ry = ellPtr->ry;
    return atom;
}

// One ellipse atom, or four curves when the radius under the matrix is
// beyond what Cairo's arcs draw in bounded time.
static void EllipseOutline(PathItem *itemPtr, const TMatrix *m,
        VexaShapeOutline *outPtr)
{
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    double cx = ellPtr->cx, cy = ellPtr->cy;
    double rx = ellPtr->rx, ry = ellPtr->ry;
    outPtr->bare = EllipseBare(ellPtr);
    double scale = 1.0;
    if (m != nullptr) {
        double s1 = std::fabs(m->a) + std::fabs(m->c);
        double s2 = std::fabs(m->b) + std::fabs(m->d);
        scale = s1 > s2 ? s1 : s2;
    }
    double r = (rx > ry ? rx : ry) * scale;
    if (!(r > kMaxArcDeviceRadius)) {
        outPtr->ellipse = EllipseAtomOf(ellPtr);
        outPtr->atoms = &outPtr->ellipse.atom;
        return;
    }
    const double k = 0.5522847498307936;    // 4/3 (sqrt(2) - 1)
    PathAtom *atoms[] = {
        NewMoveToAtom(cx + rx, cy),
        NewCurveToAtom(cx + rx, cy - k * ry, cx + k * rx, cy - ry, cx, cy - ry),
        NewCurveToAtom(cx - k * rx, cy - ry, cx - rx, cy - k * ry, cx - rx, cy),
        NewCurveToAtom(cx - rx, cy + k * ry, cx - k * rx, cy + ry, cx, cy + ry),
        NewCurveToAtom(cx + k * rx, cy + ry, cx + rx, cy + k * ry, cx + rx, cy),
        NewCloseAtom(cx + rx, cy)};
    const int n = sizeof(atoms) / sizeof(atoms[0]);
    for (int i = 0; i + 1 < n; i++) {
        atoms[i]->nextPtr = atoms[i + 1];
    }
    outPtr->Own(atoms[0]);
}

// Turns the geometry into the header's box. It reads the current centre and radii, so call it
// after they have been changed, not before.
static void ComputeEllipseBbox(EllipseItem *ellPtr)
{
    PathRect bare = EllipseBare(ellPtr);
    VexaPathItemSetBbox(&ellPtr->headerEx, nullptr, &bare, nullptr);
}

static int EllipseCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    double centre[2] = {ellPtr->cx, ellPtr->cy};
    if (VexaShapeReadPoint(interp, canvas, centre, objc, objv) != TCL_OK) {
        return TCL_ERROR;
    }
    ellPtr->cx = centre[0];
    ellPtr->cy = centre[1];
    return TCL_OK;
}

static void InitAny(PathItem *itemPtr, int kind)
{
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    ellPtr->kind = (char) kind;
    ellPtr->cx = ellPtr->cy = 0.0;
    ellPtr->rx = ellPtr->ry = 0.0;
}

// A circle or an ellipse of radius 0 at the origin.
static void InitCircle(PathItem *itemPtr)
{
    InitAny(itemPtr, CIRCLE_KIND);
}

static void InitEllipse(PathItem *itemPtr)
{
    InitAny(itemPtr, ELLIPSE_KIND);
}

// Negative radii are raised to 0, and a circle is made round again.
static int PrepareEllipse(Tcl_Interp *, Tk_Window, PathItem *itemPtr)
{
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    if (ellPtr->rx < 0.0) {
        ellPtr->rx = 0.0;
    }
    if (ellPtr->ry < 0.0) {
        ellPtr->ry = 0.0;
    }
    if (ellPtr->kind == CIRCLE_KIND) {
        ellPtr->ry = ellPtr->rx;
    }
    return TCL_OK;
}

static int CreateAny(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int kind)
{
    InitAny(itemPtr, kind);
    Tk_OptionTable table = (kind == ELLIPSE_KIND)
            ? VexaOptionTable(interp, optionSpecsEllipse)
            : VexaOptionTable(interp, optionSpecsCircle);
    return VexaPathItemCreate(interp, canvas, itemPtr, objc, objv, table, -1,
            EllipseCoordsStep, ConfigureEllipse, DeleteEllipse);
}

// Reads the centre x y (two arguments or one list) and the options.
static int CreateCircle(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    return CreateAny(interp, canvas, itemPtr, objc, objv, CIRCLE_KIND);
}

static int CreateEllipse(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    return CreateAny(interp, canvas, itemPtr, objc, objv, ELLIPSE_KIND);
}

// Two-pass configure; opacities clamped, negative radii raised to 0, and a
// circle made round again.
static int ConfigureEllipse(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    int code = VexaPathItemConfigure(interp, canvas, &ellPtr->headerEx,
            objc, objv, 0, nullptr, nullptr, nullptr);
    VexaPathItemClampOpacity(&ellPtr->headerEx,
            VX_CLAMP_FILL_OPACITY | VX_CLAMP_STROKE_OPACITY);
    PrepareEllipse(interp, nullptr, itemPtr);
    if (code == TCL_OK) {
        ComputeEllipseBbox(ellPtr);
    }
    return code;
}

// Queries or moves the centre.
static int EllipseCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    int code = EllipseCoordsStep(interp, canvas, itemPtr, objc, objv);
    // With objc 0 the call is only a query and the box still holds; one list or two numbers may
    // have moved the centre.
    if (code == TCL_OK && (objc == 1 || objc == 2)) {
        ComputeEllipseBbox((EllipseItem *) itemPtr);
    }
    return code;
}

// Releases the common resources with the table of the item's kind.
static void DeleteEllipse(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    // Beyond the common header the record holds plain numbers, so nothing else needs releasing.
    VexaPathItemExFree(canvas, (PathItemEx *) itemPtr);
}

// Draws the ellipse with the inherited style.
static void DrawEllipse(VexaCanvas, PathItem *itemPtr, PathContext ctx)
{
    VexaShapeDrawItem(((EllipseItem *) itemPtr)->kind == CIRCLE_KIND
            ? &vexaCircleShape : &vexaEllipseShape, itemPtr, ctx);
}

// Recomputes the box whatever changed.
static void EllipseBbox(VexaCanvas, PathItem *itemPtr, int)
{
    ComputeEllipseBbox((EllipseItem *) itemPtr);
}

// The oval in canvas coordinates under a matrix without rotation or skew.
static void MappedOval(EllipseItem *ellPtr, TMatrix *m, double oval[4])
{
    oval[0] = ellPtr->cx - ellPtr->rx;
    oval[1] = ellPtr->cy - ellPtr->ry;
    oval[2] = ellPtr->cx + ellPtr->rx;
    oval[3] = ellPtr->cy + ellPtr->ry;
    // Uses only a, d, tx and ty, so callers must first rule out b and c with Rotates. With a = -1
    // and tx = 100, the x range 20 to 40 becomes 80 to 60, and the swap below makes it 60 to 80.
    if (m != nullptr) {
        oval[0] = m->a * oval[0] + m->tx;
        oval[2] = m->a * oval[2] + m->tx;
        oval[1] = m->d * oval[1] + m->ty;
        oval[3] = m->d * oval[3] + m->ty;
    }
    // Tk's oval tests want ordered corners; a mirroring matrix flips them.
    if (oval[0] > oval[2]) {
        double t = oval[0]; oval[0] = oval[2]; oval[2] = t;
    }
    if (oval[1] > oval[3]) {
        double t = oval[1]; oval[1] = oval[3]; oval[3] = t;
    }
}

// A null matrix counts as no rotation. Even a quarter turn answers 1, since its b and c are not
// zero.
static int Rotates(TMatrix *m)
{
    return m != nullptr && (m->b != 0.0 || m->c != 0.0);
}

// Distance to the ellipse; tiny ellipses count from their centre.
static double EllipseToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    VexaInheritedStyle style(itemPtr, 0);
    double d;
    if (Rotates(style.matrix)) {
        EllipseAtom atom = EllipseAtomOf(ellPtr);
        d = GenericPathToPoint(canvas, itemPtr, &style, &atom.atom,
                ELLIPSE_SEGMENTS, nullptr, pointPtr);
    } else {
        double oval[4];
        MappedOval(ellPtr, style.matrix, oval);
        double hw = (oval[2] - oval[0]) / 2.0, hh = (oval[3] - oval[1]) / 2.0;
        if (hw > 2.0 || hh > 2.0 || std::isnan(hw) || std::isnan(hh)) {
            d = TkOvalToPoint(oval, VexaStyleHitWidth(&style),
                    VexaStyleIsFilled(&style), pointPtr);
        } else {
            double mx = (oval[0] + oval[2]) / 2.0;
            double my = (oval[1] + oval[3]) / 2.0;
            d = hypot(mx - pointPtr[0], my - pointPtr[1]) - (hw + hh) / 2.0;
            if (d < 0.0) {
                d = 0.0;
            }
        }
    }
    return VexaCompositeClipPoint(itemPtr, d, pointPtr);
}

// -1 outside, 0 overlapping, 1 inside; an area within the hole of a ring
// is outside.
static int EllipseAreaOf(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr)
{
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    VexaInheritedStyle style(itemPtr, 0);
    int result;
    if (Rotates(style.matrix)) {
        EllipseAtom atom = EllipseAtomOf(ellPtr);
        result = GenericPathToArea(canvas, itemPtr, &style, &atom.atom,
                ELLIPSE_SEGMENTS, nullptr, areaPtr);
        return result;
    }
    double h = VexaStyleHitWidth(&style) / 2.0;
    double oval[4];
    MappedOval(ellPtr, style.matrix, oval);
    double grown[4] = {oval[0] - h, oval[1] - h, oval[2] + h, oval[3] + h};
    result = TkOvalToArea(grown, areaPtr);
    if (result == 0 && style.strokeColor != nullptr
            && !VexaStyleIsFilled(&style)) {
        double ax = (oval[2] - oval[0]) / 2.0 - h;
        double ay = (oval[3] - oval[1]) / 2.0 - h;
        if (ax > 0.0 && ay > 0.0) {
            double mx = (oval[0] + oval[2]) / 2.0;
            double my = (oval[1] + oval[3]) / 2.0;
            double corners[4][2] = {
                {areaPtr[0], areaPtr[1]}, {areaPtr[2], areaPtr[1]},
                {areaPtr[0], areaPtr[3]}, {areaPtr[2], areaPtr[3]}
            };
            int allInHole = 1;
            for (auto &c : corners) {
                double u = (c[0] - mx) / ax, v = (c[1] - my) / ay;
                if (u * u + v * v >= 1.0) {
                    allInHole = 0;
                    break;
                }
            }
            if (allInHole) {
                result = -1;
            }
        }
    }
    return result;
}

static int EllipseToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr)
{
    return VexaCompositeClipArea(itemPtr,
            EllipseAreaOf(canvas, itemPtr, areaPtr), areaPtr);
}

// Scales centre and radii as the canvas scaling asks, through the item's
// matrices (under a rotation or skew the radii grow as the scaling
// stretches the item's axes); a circle stays elliptic until its next
// configure. The box is computed afresh.
static void ScaleEllipse(VexaCanvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    VexaCompositeScale(itemPtr, originX, originY, scaleX, scaleY);
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    VexaLocalScale ls;
    VexaPathItemLocalScale(itemPtr, originX, originY, scaleX, scaleY, &ls);
    VexaLocalScalePoint(&ls, &ellPtr->cx, &ellPtr->cy);
    ellPtr->rx *= fabs(ls.sx);
    ellPtr->ry *= fabs(ls.sy);
    ComputeEllipseBbox(ellPtr);
}

// Moves the centre by the canvas distance; the box is computed afresh.
static void TranslateEllipse(VexaCanvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    EllipseItem *ellPtr = (EllipseItem *) itemPtr;
    VexaPathItemLocalMove(itemPtr, &deltaX, &deltaY);
    ellPtr->cx += deltaX;
    ellPtr->cy += deltaY;
    ComputeEllipseBbox(ellPtr);
}
