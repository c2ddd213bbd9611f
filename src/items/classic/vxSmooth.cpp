// Smoothing methods of the classic items: the registry each interpreter
// keeps, the -smooth option kind, the "true" and "raw" curves on screen and
// in PostScript, and VexaIncludePoint.
#include "vxSmooth.h"
#include "vxOutline.h"
#include "vxPostscript.h"

#include <climits>
#include <cstdio>
#include <cstring>

extern "C" {

// The name is also what SmoothGet reports, so an item set with "bezier" or 1 reads back as "true".
// VexaSmoothedPointCount recognises the two built-in methods by their coordProc, not by this name.
const Tk_SmoothMethod vexaBezierSmoothMethod = {
    "true", VexaMakeBezierCurve, VexaMakeBezierPostscript
};
const Tk_SmoothMethod vexaRawSmoothMethod = {
    "raw", VexaMakeRawCurve, VexaMakeRawCurvePostscript
};

} // extern "C"

namespace {

const char kRegistryKey[] = "smoothPathMethod";

// One registered method. Replaced nodes move to the retired list: items
// may still point at them, so they live as long as the interpreter.
struct SmoothNode {
    // Links whichever list holds the node, the active or the retired one; a node is in one of them
    // at a time.
    SmoothNode *next;
    Tk_SmoothMethod method;
    char *name;             // the node's own copy of method.name
};

// Owned by the interpreter through its assoc data. Names in the active list are unique, because
// Vexa_CreateSmoothMethod unlinks an equal name before it adds the new node.
struct Registry {
    SmoothNode *head;
    SmoothNode *retired;
};

// Copies both the struct and its name, so the caller's originals may go away afterwards.
// method.name is redirected to the copy after the struct assignment, which would otherwise leave
// it pointing at the caller's string.
SmoothNode *NewNode(const Tk_SmoothMethod *method, SmoothNode *next)
{
    SmoothNode *node = (SmoothNode *) vxAlloc(sizeof(SmoothNode));
    size_t len = strlen(method->name);
    node->name = (char *) vxAlloc(len + 1);
    memcpy(node->name, method->name, len + 1);
    node->method = *method;
    node->method.name = node->name;
    node->next = next;
    return node;
}

void FreeNodes(SmoothNode *node)
{
    while (node != nullptr) {
        // Read before the node is freed, since the link lives inside it.
        SmoothNode *next = node->next;
        vxFree(node->name);
        vxFree(node);
        node = next;
    }
}

// Tcl calls this when the interpreter goes away. Pointers that SmoothSet stored from the registry
// are dead after this; those to the two static built-in methods stay valid.
void SmoothMethodCleanupProc(ClientData clientData, Tcl_Interp *)
{
    Registry *registry = (Registry *) clientData;
    FreeNodes(registry->head);
    FreeNodes(registry->retired);
    vxFree(registry);
}

// The interpreter's registry, made on first use with "raw" first and
// "true" second.
Registry *GetRegistry(Tcl_Interp *interp)
{
    Registry *registry = (Registry *) Tcl_GetAssocData(interp, kRegistryKey,
            nullptr);
    if (registry == nullptr) {
        registry = (Registry *) vxAlloc(sizeof(Registry));
        registry->retired = nullptr;
        registry->head = NewNode(&vexaRawSmoothMethod,
                NewNode(&vexaBezierSmoothMethod, nullptr));
        Tcl_SetAssocData(interp, kRegistryKey, SmoothMethodCleanupProc,
                registry);
    }
    return registry;
}

// Chooses the method that a -smooth value names (see the option's rules);
// false with a message in interp when it names none or several.
bool LookupMethod(Tcl_Interp *interp, Tcl_Obj *valueObj,
        const Tk_SmoothMethod **methodPtr)
{
    int length;
    const char *s = Tcl_GetStringFromObj(valueObj, &length);
    size_t n = (size_t) length;
    const Tk_SmoothMethod *chosen = nullptr;
    // Accepts any prefix of "bezier" as another word for the built-in curve. Capping the length at
    // 7 brings the terminating null into the comparison, so "bez" and "bezier" match but "bezierx"
    // does not.
    if (strncmp(s, "bezier", n < 7 ? n : 7) == 0) {
        chosen = &vexaBezierSmoothMethod;
    }
    // Tests whether the value is a prefix of this method's name and returns false at the second
    // match. The "bezier" match above counts as the first, so "b" turns ambiguous once a method
    // whose name starts with "b" is registered.
    auto consider = [&](const Tk_SmoothMethod *method) {
        if (strncmp(method->name, s, n) != 0) {
            return true;
        }
        if (chosen != nullptr) {
            if (interp != nullptr) {
                Tcl_AppendResult(interp, "ambiguous smooth method \"", s,
                        "\"", (char *) nullptr);
            }
            return false;
        }
        chosen = method;
        return true;
    };
    if (interp != nullptr) {
        for (SmoothNode *node = GetRegistry(interp)->head; node != nullptr;
                node = node->next) {
            if (!consider(&node->method)) {
                return false;
            }
        }
    } else if (!consider(&vexaRawSmoothMethod)
            || !consider(&vexaBezierSmoothMethod)) {
        // Without an interpreter only the built-in methods are known.
        return false;
    }
    if (chosen == nullptr) {
        // A boolean word as Tk's canvas reads it: numbers other than 0
        // and 1 (1.5, -1) are no booleans here.
        int boolean;
        if (Tcl_GetBoolean(interp, Tcl_GetString(valueObj), &boolean)
                != TCL_OK) {
            return false;
        }
        // No name matched, so words such as "yes" or 1 pick the built-in curve, even if another
        // method was registered as "true". A false word succeeds with a null method, which means
        // no smoothing. For any other word the message is the one Tcl_GetBoolean leaves.
        chosen = boolean ? &vexaBezierSmoothMethod : nullptr;
    }
    *methodPtr = chosen;
    return true;
}

int SmoothSet(ClientData, Tcl_Interp *interp, Tk_Window, Tcl_Obj **value,
        char *recordPtr, int internalOffset, char *oldInternalPtr, int flags)
{
    // A negative offset means the record has no field for this option, so there is nothing to
    // store and the value goes unchecked.
    if (internalOffset < 0) {
        return TCL_OK;
    }
    const Tk_SmoothMethod *method = nullptr;
    int length;
    Tcl_GetStringFromObj(*value, &length);
    // An empty value on an option that allows null leaves method null and turns smoothing off. The
    // lookup comes before any write, so a bad value leaves the record as it was.
    if (!((flags & TK_OPTION_NULL_OK) && length == 0)
            && !LookupMethod(interp, *value, &method)) {
        return TCL_ERROR;
    }
    // The field borrows a pointer to a registry node or a static method and owns nothing. The old
    // pointer is saved before the overwrite so that SmoothRestore can put it back if a later
    // option of the same configure call fails.
    const Tk_SmoothMethod **slot =
            (const Tk_SmoothMethod **) (recordPtr + internalOffset);
    *(const Tk_SmoothMethod **) oldInternalPtr = *slot;
    *slot = method;
    return TCL_OK;
}

Tcl_Obj *SmoothGet(ClientData, Tk_Window, char *recordPtr, int internalOffset)
{
    const Tk_SmoothMethod *method =
            *(const Tk_SmoothMethod **) (recordPtr + internalOffset);
    // A null method reads back as the boolean 0, which SmoothSet accepts again as "off".
    return method != nullptr ? Tcl_NewStringObj(method->name, -1)
            : Tcl_NewBooleanObj(0);
}

void SmoothRestore(ClientData, Tk_Window, char *internalPtr,
        char *oldInternalPtr)
{
    *(const Tk_SmoothMethod **) internalPtr =
            *(const Tk_SmoothMethod **) oldInternalPtr;
}

// A point at parameter t of the segment with these control points, with
// the terms in the order that keeps the rounding of Tk's own canvas.
inline void BezierAt(const double c[8], double t, double *xPtr, double *yPtr)
{
    // The cubic Bernstein weights: at t = 0.5 the four points count 1/8, 3/8, 3/8 and 1/8. At t =
    // 1 the first three terms vanish and the result is exactly the end point.
    double t2 = t * t, t3 = t2 * t;
    double u = 1.0 - t, u2 = u * u, u3 = u2 * u;
    *xPtr = c[0] * u3 + 3.0 * (c[2] * t * u2 + c[4] * t2 * u) + c[6] * t3;
    *yPtr = c[1] * u3 + 3.0 * (c[3] * t * u2 + c[5] * t2 * u) + c[7] * t3;
}

// Writes one segment, or its end point alone when straight (flagged by the
// caller), to whichever outputs are given; returns the points written.
int EmitSegment(VexaCanvas canvas, double control[8], int numSteps,
        bool endOnly, XPoint *xPoints, double *dblPoints)
{
    // The start point is not written in either branch: it is already in the output as the end of
    // the previous segment or the caller's first point. Callers advance their pointers by the
    // returned count, 1 here and numSteps for a curve.
    if (endOnly) {
        if (xPoints != nullptr) {
            Vexa_CanvasDrawableCoords(canvas, control[6], control[7],
                    &xPoints->x, &xPoints->y);
        }
        if (dblPoints != nullptr) {
            dblPoints[0] = control[6];
            dblPoints[1] = control[7];
        }
        return 1;
    }
    if (xPoints != nullptr) {
        VexaBezierScreenPoints(canvas, control, numSteps, xPoints);
    }
    if (dblPoints != nullptr) {
        VexaBezierPoints(control, numSteps, dblPoints);
    }
    return numSteps;
}

inline bool Same(const double *a, const double *b)
{
    return a[0] == b[0] && a[1] == b[1];
}

void AppendPs(Tcl_Interp *interp, const char *fmt, const double *values,
        int count)
{
    // Six numbers of at most 22 characters each, with spaces and the operator, come to under 150
    // characters, so the longest line fits.
    char buffer[200];
    switch (count) {
    case 2:
        snprintf(buffer, sizeof(buffer), fmt, values[0], values[1]);
        break;
    // Any count other than 2 reads six values, so the caller's array must hold that many.
    default:
        snprintf(buffer, sizeof(buffer), fmt, values[0], values[1],
                values[2], values[3], values[4], values[5]);
        break;
    }
    Tcl_AppendResult(interp, buffer, (char *) nullptr);
}

void PsMoveTo(Tcl_Interp *interp, VexaCanvas canvas, double x, double y)
{
    double v[2] = {x, Vexa_CanvasPsY(canvas, y)};
    AppendPs(interp, "%.15g %.15g moveto\n", v, 2);
}

void PsLineTo(Tcl_Interp *interp, VexaCanvas canvas, double x, double y)
{
    double v[2] = {x, Vexa_CanvasPsY(canvas, y)};
    AppendPs(interp, "%.15g %.15g lineto\n", v, 2);
}

// c holds the two control points and the end point. The start is PostScript's current point, so a
// moveto or an earlier segment must have left the path there.
void PsCurveTo(Tcl_Interp *interp, VexaCanvas canvas, const double *c)
{
    double v[6] = {c[0], Vexa_CanvasPsY(canvas, c[1]), c[2],
        Vexa_CanvasPsY(canvas, c[3]), c[4], Vexa_CanvasPsY(canvas, c[5])};
    AppendPs(interp, "%.15g %.15g %.15g %.15g %.15g %.15g curveto\n", v, 6);
}

// The last raw segment: the r remaining vertices, completed to four from
// the start of the list.
void RawTail(const double *pointPtr, const double *current, int r,
        double control[8])
{
    // j runs on from the first loop into the second. With r = 2 the segment is current's two
    // vertices, then the list's first and second; with r = 3 it is current's three vertices, then
    // the first, which closes the curve. r must be 2 or 3.
    int j;
    for (j = 0; j < 2 * r; j++) {
        control[j] = current[j];
    }
    for (int k = 0; j < 8; j++, k++) {
        control[j] = pointPtr[k];
    }
}

} // namespace

extern "C" {

// The two nulls are the free procedure and the client data: the field owns no memory, so there is
// nothing to release.
const Tk_ObjCustomOption vexaSmoothCO = {
    "smooth", SmoothSet, SmoothGet, SmoothRestore, nullptr, nullptr
};

void Vexa_CreateSmoothMethod(Tcl_Interp *interp, const Tk_SmoothMethod *method)
{
    Registry *registry = GetRegistry(interp);
    // Walks the links rather than the nodes, so that unlinking the head needs no special case.
    for (SmoothNode **linkPtr = &registry->head; *linkPtr != nullptr;
            linkPtr = &(*linkPtr)->next) {
        SmoothNode *node = *linkPtr;
        if (strcmp(node->method.name, method->name) == 0) {
            *linkPtr = node->next;
            // The node's link is reused for the retired list, so this must follow the unlinking
            // that still needs the old value. Items already set to this method go on using the
            // retired copy.
            node->next = registry->retired;
            registry->retired = node;
            break;
        }
    }
    registry->head = NewNode(method, registry->head);
}

void VexaBezierScreenPoints(VexaCanvas canvas, double control[8],
        int numSteps, XPoint *xPointPtr)
{
    // Starts at 1 because the point at t = 0 is the caller's to write. The last step gives t = 1,
    // so each segment ends on its end point. xPointPtr needs room for numSteps entries.
    for (int i = 1; i <= numSteps; i++, xPointPtr++) {
        double x, y;
        BezierAt(control, ((double) i) / ((double) numSteps), &x, &y);
        Vexa_CanvasDrawableCoords(canvas, x, y, &xPointPtr->x, &xPointPtr->y);
    }
}

void VexaBezierPoints(double control[8], int numSteps, double *coordPtr)
{
    for (int i = 1; i <= numSteps; i++, coordPtr += 2) {
        BezierAt(control, ((double) i) / ((double) numSteps), &coordPtr[0],
                &coordPtr[1]);
    }
}

// The "true" curve: a quadratic B-spline through the midpoints of the
// edges, touching the end points of an open line.
int VexaMakeBezierCurve(Tk_Canvas tkCanvas, double *pointPtr, int numPoints,
        int numSteps, XPoint xPoints[], double dblPoints[])
{
    VexaCanvas canvas = (VexaCanvas) tkCanvas;
    // A null list asks for the space needed, an upper bound. Four vertices at 10 steps give 41,
    // while an open line writes at most 1 + 2 * 10 = 21 points and a closed one 31.
    if (pointPtr == nullptr) {
        return numPoints * numSteps + 1;
    }
    if (numPoints < 1) {
        return 0;
    }
    const double *p = pointPtr;
    int n = numPoints;
    bool closed = n > 1 && Same(&p[0], &p[2 * n - 2]);
    double control[8];
    int count;
    if (closed) {
        // In a closed list the last vertex repeats the first, so the neighbour before p[0] is the
        // second to last. This segment rounds p[0], from the middle of the closing edge to the
        // middle of the first edge.
        const double *last = &p[2 * n - 4];
        control[0] = 0.5 * last[0] + 0.5 * p[0];
        control[1] = 0.5 * last[1] + 0.5 * p[1];
        control[2] = 0.167 * last[0] + 0.833 * p[0];
        control[3] = 0.167 * last[1] + 0.833 * p[1];
        control[4] = 0.833 * p[0] + 0.167 * p[2];
        control[5] = 0.833 * p[1] + 0.167 * p[3];
        control[6] = 0.5 * p[0] + 0.5 * p[2];
        control[7] = 0.5 * p[1] + 0.5 * p[3];
        if (xPoints != nullptr) {
            Vexa_CanvasDrawableCoords(canvas, control[0], control[1],
                    &xPoints->x, &xPoints->y);
            VexaBezierScreenPoints(canvas, control, numSteps, xPoints + 1);
            xPoints += numSteps + 1;
        }
        if (dblPoints != nullptr) {
            dblPoints[0] = control[0];
            dblPoints[1] = control[1];
            VexaBezierPoints(control, numSteps, dblPoints + 2);
            dblPoints += 2 * (numSteps + 1);
        }
        count = numSteps + 1;
    } else {
        if (xPoints != nullptr) {
            Vexa_CanvasDrawableCoords(canvas, p[0], p[1], &xPoints->x,
                    &xPoints->y);
            xPoints++;
        }
        if (dblPoints != nullptr) {
            dblPoints[0] = p[0];
            dblPoints[1] = p[1];
            dblPoints += 2;
        }
        count = 1;
    }
    // Each pass rounds vertex b between its neighbours a and c. In a closed list the final pass
    // ends halfway between the last distinct vertex and p[0], where the curve began. An open line
    // of two vertices skips the loop and yields just its first point.
    for (int i = 2; i < n; i++) {
        const double *a = &p[2 * i - 4], *b = &p[2 * i - 2], *c = &p[2 * i];
        if (i == 2 && !closed) {
            control[0] = a[0];
            control[1] = a[1];
            control[2] = 0.333 * a[0] + 0.667 * b[0];
            control[3] = 0.333 * a[1] + 0.667 * b[1];
        } else {
            // The inner control points lie two thirds of the way from the segment's ends to b,
            // which turns the quadratic into a cubic. With a = 0 and b = 12 the start is 6 and the
            // control point 0.167 * 0 + 0.833 * 12 = 9.996, close to 6 + 2/3 * 6 = 10.
            control[0] = 0.5 * a[0] + 0.5 * b[0];
            control[1] = 0.5 * a[1] + 0.5 * b[1];
            control[2] = 0.167 * a[0] + 0.833 * b[0];
            control[3] = 0.167 * a[1] + 0.833 * b[1];
        }
        if (i == n - 1 && !closed) {
            control[4] = .667 * b[0] + .333 * c[0];
            control[5] = .667 * b[1] + .333 * c[1];
            control[6] = c[0];
            control[7] = c[1];
        } else {
            control[4] = .833 * b[0] + .167 * c[0];
            control[5] = .833 * b[1] + .167 * c[1];
            control[6] = 0.5 * b[0] + 0.5 * c[0];
            control[7] = 0.5 * b[1] + 0.5 * c[1];
        }
        // If b coincides with a neighbour, all four control points lie on one line, so the end
        // point alone is enough. Doubling a vertex thus gives a sharp corner.
        int k = EmitSegment(canvas, control, numSteps,
                Same(b, a) || Same(b, c), xPoints, dblPoints);
        if (xPoints != nullptr) xPoints += k;
        if (dblPoints != nullptr) dblPoints += 2 * k;
        count += k;
    }
    return count;
}

// The "raw" curve: p[0], then groups of three vertices (two control points
// and an end point) of cubic segments.
int VexaMakeRawCurve(Tk_Canvas tkCanvas, double *pointPtr, int numPoints,
        int numSteps, XPoint xPoints[], double dblPoints[])
{
    VexaCanvas canvas = (VexaCanvas) tkCanvas;
    if (pointPtr == nullptr) {
        // An upper bound again, as straight segments write one point. Seven vertices make 8 / 3 =
        // 2 segments; six also make 2, the second completed by RawTail.
        return numSteps * ((numPoints + 1) / 3) + 1;
    }
    if (numPoints < 1) {
        return 0;
    }
    if (xPoints != nullptr) {
        Vexa_CanvasDrawableCoords(canvas, pointPtr[0], pointPtr[1],
                &xPoints->x, &xPoints->y);
        xPoints++;
    }
    if (dblPoints != nullptr) {
        dblPoints[0] = pointPtr[0];
        dblPoints[1] = pointPtr[1];
        dblPoints += 2;
    }
    int count = 1;
    int r = numPoints;
    const double *cur = pointPtr;
    double control[8];
    // r counts the vertices left, including the segment's start. Moving on by three vertices makes
    // each end point the next start: seven vertices go 7, 4, 1 and end cleanly, while six go 6, 3
    // and leave a tail.
    for (; r > 3; r -= 3, cur += 6) {
        memcpy(control, cur, sizeof(control));
        // When each control point coincides with the end point beside it, the cubic is a straight
        // line and its end point suffices.
        int k = EmitSegment(canvas, control, numSteps,
                Same(&cur[0], &cur[2]) && Same(&cur[4], &cur[6]), xPoints,
                dblPoints);
        if (xPoints != nullptr) xPoints += k;
        if (dblPoints != nullptr) dblPoints += 2 * k;
        count += k;
    }
    if (r == 2 || r == 3) {
        RawTail(pointPtr, cur, r, control);
        count += EmitSegment(canvas, control, numSteps,
                Same(&control[0], &control[2]) && Same(&control[4], &control[6]),
                xPoints, dblPoints);
    }
    return count;
}

void VexaMakeBezierPostscript(Tcl_Interp *interp, Tk_Canvas tkCanvas,
        double *pointPtr, int numPoints, int)
{
    VexaCanvas canvas = (VexaCanvas) tkCanvas;
    const double *p = pointPtr;
    int n = numPoints;
    if (n < 1) {
        return;
    }
    bool closed = n > 1 && Same(&p[0], &p[2 * n - 2]);
    // The end of the last segment written, which is both PostScript's current point and the start
    // of the next curve.
    double current[2];
    if (closed) {
        const double *last = &p[2 * n - 4];
        double c0x = 0.5 * last[0] + 0.5 * p[0], c0y = 0.5 * last[1] + 0.5 * p[1];
        double c[6] = {
            0.167 * last[0] + 0.833 * p[0], 0.167 * last[1] + 0.833 * p[1],
            0.833 * p[0] + 0.167 * p[2], 0.833 * p[1] + 0.167 * p[3],
            0.5 * p[0] + 0.5 * p[2], 0.5 * p[1] + 0.5 * p[3]
        };
        PsMoveTo(interp, canvas, c0x, c0y);
        PsCurveTo(interp, canvas, c);
        current[0] = c[4];
        current[1] = c[5];
    } else {
        PsMoveTo(interp, canvas, p[0], p[1]);
        current[0] = p[0];
        current[1] = p[1];
    }
    for (int k = 1; k <= n - 2; k++) {
        const double *v = &p[2 * k], *next = &p[2 * k + 2];
        double e[2];
        if (k == n - 2 && !closed) {
            e[0] = next[0];
            e[1] = next[1];
        } else {
            e[0] = 0.5 * v[0] + 0.5 * next[0];
            e[1] = 0.5 * v[1] + 0.5 * next[1];
        }
        // Here the weights apply to the segment's real start and end, so one formula serves both
        // line ends and midpoints. From a midpoint, 0.333 of it is about 0.167 of the previous
        // vertex, matching the screen curve up to rounding.
        double c[6] = {
            0.333 * current[0] + 0.667 * v[0], 0.333 * current[1] + 0.667 * v[1],
            0.333 * e[0] + 0.667 * v[0], 0.333 * e[1] + 0.667 * v[1],
            e[0], e[1]
        };
        PsCurveTo(interp, canvas, c);
        current[0] = e[0];
        current[1] = e[1];
    }
}

void VexaMakeRawCurvePostscript(Tcl_Interp *interp, Tk_Canvas tkCanvas,
        double *pointPtr, int numPoints, int)
{
    VexaCanvas canvas = (VexaCanvas) tkCanvas;
    if (numPoints < 1) {
        return;
    }
    PsMoveTo(interp, canvas, pointPtr[0], pointPtr[1]);
    const double *cur = pointPtr;
    // Counts the vertices after the start, one less than r in VexaMakeRawCurve. Hence the loop
    // test is r > 2 and RawTail is given r + 1.
    int r = numPoints - 1;
    double control[8];
    for (; r > 2; r -= 3, cur += 6) {
        if (Same(&cur[0], &cur[2]) && Same(&cur[4], &cur[6])) {
            PsLineTo(interp, canvas, cur[6], cur[7]);
        } else {
            PsCurveTo(interp, canvas, &cur[2]);
        }
    }
    if (r == 1 || r == 2) {
        RawTail(pointPtr, cur, r + 1, control);
        if (Same(&control[0], &control[2]) && Same(&control[4], &control[6])) {
            PsLineTo(interp, canvas, control[6], control[7]);
        } else {
            PsCurveTo(interp, canvas, &control[2]);
        }
    }
}

size_t VexaSmoothedPointCount(Tcl_Interp *interp, VexaCanvas canvas,
        const Tk_SmoothMethod *method, int numPoints, int numSteps)
{
    size_t n = numPoints < 0 ? 0 : (size_t) numPoints;
    size_t steps = numSteps < 1 ? 1 : (size_t) numSteps;
    size_t count;
    // The built-in counts are worked out here in size_t, because the same product in int could
    // overflow inside the procedures' own null query. These formulas must stay in step with those
    // two functions.
    if (method->coordProc == VexaMakeBezierCurve) {
        count = n * steps + 1;
    } else if (method->coordProc == VexaMakeRawCurve) {
        count = steps * ((n + 1) / 3) + 1;
    } else {
        int c = method->coordProc((Tk_Canvas) canvas, nullptr, numPoints,
                numSteps, nullptr, nullptr);
        // A negative answer from a registered method becomes the largest size_t, so the limit
        // below refuses it.
        count = c < 0 ? (size_t) -1 : (size_t) c;
    }
    // Both output forms (three times as many screen points, for clipping,
    // and two doubles a point) must stay within one allocation.
    const size_t limit = (size_t) INT_MAX / (2 * sizeof(double));
    // With 8-byte doubles the limit is 134217727 points. Two million vertices at 100 steps need
    // 200000001 points as "true" and are refused, but 66666701 as "raw" and pass.
    if (count > limit) {
        if (interp != nullptr) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "too many points to smooth: %d points in %d steps each",
                    numPoints, numSteps));
        }
        return 0;
    }
    return count;
}

int VexaCheckSmoothable(Tcl_Interp *interp, VexaCanvas canvas,
        const Tk_SmoothMethod *method, int numPoints, int numSteps)
{
    // With no method or at most two vertices there is nothing to check, so this succeeds without
    // asking for a count.
    if (method == nullptr || numPoints <= 2) {
        return TCL_OK;
    }
    // The check is made for 1 to 100 steps, whatever numSteps holds.
    int steps = numSteps < 1 ? 1 : numSteps > 100 ? 100 : numSteps;
    return VexaSmoothedPointCount(interp, canvas, method, numPoints, steps) > 0
            ? TCL_OK : TCL_ERROR;
}

// Widens the item's box and does not shrink it, so x1 to y2 must hold a starting box beforehand.
// The tests are independent: with x1 = 10 and x2 = 20, an x of 25 moves x2 and leaves x1.
void VexaIncludePoint(PathItem *item, double *pointPtr)
{
    int x = VexaBoxTrunc(pointPtr[0] + 0.5);
    int y = VexaBoxTrunc(pointPtr[1] + 0.5);
    if (x < item->x1) item->x1 = x;
    if (x > item->x2) item->x2 = x;
    if (y < item->y1) item->y1 = y;
    if (y > item->y2) item->y2 = y;
}

} // extern "C"
