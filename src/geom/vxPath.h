// Path geometry types shared by the parser, the boxes, the hit tests,
// the drawing context and every path item.
#ifndef VX_PATH_H
#define VX_PATH_H

#include "vxExport.h"
#include <tcl.h>
#include <tk.h>

#ifdef __cplusplus
extern "C" {
#endif

VEXA_EXPORT_BEGIN

typedef struct TMatrix {
    double a, b, c, d;
    double tx, ty;
} TMatrix;

typedef struct PathRect {
    double x1, y1, x2, y2;
} PathRect;

typedef struct PathPoint {
    double x, y;
} PathPoint;

enum PathAtomType {
    PATH_ATOM_M = 'M',
    PATH_ATOM_L = 'L',
    PATH_ATOM_A = 'A',
    PATH_ATOM_Q = 'Q',
    PATH_ATOM_C = 'C',
    PATH_ATOM_Z = 'Z',
    PATH_ATOM_ELLIPSE = '1',
    PATH_ATOM_RECT = '2'
};
#define PATH_ATOM_MOVETO PATH_ATOM_M
#define PATH_ATOM_LINETO PATH_ATOM_L
#define PATH_ATOM_ARC PATH_ATOM_A
#define PATH_ATOM_QUADBEZIER PATH_ATOM_Q
#define PATH_ATOM_CURVETO PATH_ATOM_C
#define PATH_ATOM_CLOSE PATH_ATOM_Z

typedef struct PathAtom {
    int type;
    struct PathAtom *nextPtr;
} PathAtom;

typedef struct MoveToAtom {
    PathAtom atom;
    double x, y;
} MoveToAtom;

typedef struct LineToAtom {
    PathAtom atom;
    double x, y;
} LineToAtom;

typedef struct ArcAtom {
    PathAtom atom;
    double radX, radY;
    double angle;
    char largeArcFlag;
    char sweepFlag;
    double x, y;
} ArcAtom;

typedef struct QuadBezierAtom {
    PathAtom atom;
    double ctrlX, ctrlY;
    double anchorX, anchorY;
} QuadBezierAtom;

typedef struct CurveToAtom {
    PathAtom atom;
    double ctrlX1, ctrlY1;
    double ctrlX2, ctrlY2;
    double anchorX, anchorY;
} CurveToAtom;

typedef struct CloseAtom {
    PathAtom atom;
    double x, y;
} CloseAtom;

typedef struct RectAtom {
    PathAtom atom;
    double x, y;
    double width, height;
} RectAtom;

typedef struct EllipseAtom {
    PathAtom atom;
    double cx, cy;
    double rx, ry;
} EllipseAtom;


/* Two-column table of TableLookup. */
typedef struct LookupTable {
    int from;
    int to;
} LookupTable;

/* ---- Atoms and path data ---- */

PathAtom *NewMoveToAtom(double x, double y);
PathAtom *NewLineToAtom(double x, double y);
PathAtom *NewArcAtom(double radX, double radY, double angle,
                     char largeArcFlag, char sweepFlag, double x, double y);
PathAtom *NewQuadBezierAtom(double ctrlX, double ctrlY,
                            double anchorX, double anchorY);
PathAtom *NewCurveToAtom(double ctrlX1, double ctrlY1,
                         double ctrlX2, double ctrlY2,
                         double anchorX, double anchorY);
PathAtom *NewCloseAtom(double x, double y);
PathAtom *NewRectAtom(PathRect *rectPtr);
PathAtom *NewEllipseAtom(double cx, double cy, double rx, double ry);
/* Shape outlines (vxShapes.cpp): a rectangle with elliptical corners of
 * radii rx, ry (clamped to half the sides), and the polyline through
 * numPoints points (x, y pairs), closed back to the first when asked. */
PathAtom *VexaPrectAtoms(PathRect *rectPtr, double rx, double ry);
PathAtom *VexaPolylineAtoms(const double *coords, int numPoints, int closed);
/* Loose atoms (the New*Atom constructors) come from vxAlloc; a chain of
 * them is freed with VexaFreeAtoms. */

int VexaParseToAtoms(Tcl_Interp *interp, Tcl_Obj *listObj,
                     PathAtom **atomPtrPtr, int *lenPtr);
int VexaNormalize(Tcl_Interp *interp, PathAtom *atomPtr,
                  Tcl_Obj **listObjPtrPtr);
void VexaFreeAtoms(PathAtom *atomPtr);

/* A chain parsed into one block (VexaParseToPackedAtoms): its own type, so
 * that it cannot reach VexaFreeAtoms, nor a chain of loose atoms reach
 * VexaFreePackedAtoms. Its atoms may be changed in place but never
 * relinked. A null handle is the empty chain. */
typedef struct VexaPackedPath VexaPackedPath;
int VexaParseToPackedAtoms(Tcl_Interp *interp, Tcl_Obj *listObj,
                           VexaPackedPath **pathPtrPtr, int *lenPtr);
void VexaFreePackedAtoms(VexaPackedPath *pathPtr);
/* The chain itself, for reading and for changes in place. */
static inline PathAtom *VexaPackedPathAtoms(VexaPackedPath *pathPtr) {
    return (PathAtom *) pathPtr;
}

/* The geometry of VexaArcToUsingBezier: from (x1, y1), writes up to four
 * cubic segments (six doubles each: two control points, end point) to
 * segments. Returns the segment count, -1 for a straight line to (x, y)
 * (zero radius) or -2 when nothing is to be drawn. */
int VexaArcToBezierSegments(double x1, double y1, double radX, double radY,
                            double angle, char largeArcFlag, char sweepFlag,
                            double x, double y, double segments[24]);

/* ---- Arcs, matrices, tables, dashes ---- */

int EndpointToCentralArcParameters(double x1, double y1, double x2, double y2,
        double rx, double ry, double phi, char largeArcFlag, char sweepFlag,
        double *cxPtr, double *cyPtr, double *rxPtr, double *ryPtr,
        double *theta1Ptr, double *dthetaPtr);
int CentralToEndpointArcParameters(double cx, double cy, double rx, double ry,
        double theta1, double dtheta, double phi,
        double *x1Ptr, double *y1Ptr, double *x2Ptr, double *y2Ptr,
        char *largeArcFlagPtr, char *sweepFlagPtr);

void PathApplyTMatrix(TMatrix *m, double *x, double *y);
void PathApplyTMatrixToPoint(TMatrix *m, double in[2], double out[2]);
void MMulTMatrix(TMatrix *m1, TMatrix *m2);
void PathInverseTMatrix(TMatrix *m, TMatrix *mi);
int PathGetTMatrix(Tcl_Interp *interp, const char *list, TMatrix *matrixPtr);
int VexaParseTMatrix(Tcl_Interp *interp, const char *list, TMatrix *matrixPtr);
int PathGetTclObjFromTMatrix(Tcl_Interp *interp, TMatrix *matrixPtr,
                             Tcl_Obj **listObjPtrPtr);

int TableLookup(LookupTable *map, int n, int from);

VEXA_EXPORT_END
/* Moving and scaling what a matrix m draws, in the coordinates before m.
 * A canvas distance as a distance before m (through the inverse of its
 * linear part); a singular m leaves it as it is. */
void VexaUnmapDistance(const TMatrix *m, double *dxPtr, double *dyPtr);
/* The scaling by (sx, sy) about (ox, oy) after m, seen before m. */
typedef struct VexaLocalScale {
    TMatrix map;        /* the whole map: m, the scaling, then m's inverse */
    int axisAligned;    /* map has no rotation or skew part */
    double x0, y0;      /* its fixed point */
    double sx, sy;      /* axis-aligned: its factors; else how much it
                         * stretches each axis (positive) */
} VexaLocalScale;
void VexaLocalScaleOf(const TMatrix *m, double ox, double oy, double sx,
                      double sy, VexaLocalScale *lsPtr);
/* A point, or every point of a chain, through the local scaling. */
void VexaLocalScalePoint(const VexaLocalScale *lsPtr, double *xPtr,
                         double *yPtr);
void VexaLocalScaleAtoms(const VexaLocalScale *lsPtr, PathAtom *atomPtr);

/* ::vx::matrix: matrices in the -matrix list form; needs no window. */
int VexaMatrixObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                     Tcl_Obj *const objv[]);
VEXA_EXPORT_BEGIN
int ObjectIsEmpty(Tcl_Obj *objPtr);
void PathParseDashToArray(Tk_Dash *dash, double width, int *len,
                          float **arrayPtrPtr);

/* ---- Boxes ---- */

PathRect NewEmptyPathRect(void);
void IncludePointInRect(PathRect *r, double x, double y);
int IsPathRectEmpty(PathRect *r);
void TranslatePathRect(PathRect *r, double deltaX, double deltaY);
void ScalePathRect(PathRect *r, double originX, double originY,
                   double scaleX, double scaleY);
PathRect GetGenericBarePathBbox(PathAtom *atomPtr);

/* The total box from explicit stroke attributes; GetGenericPathTotalBbox-
 * FromBare reads them from a style. joinStyle is an Xlib Join* value. */
PathRect VexaPathTotalBbox(PathAtom *atomPtr, PathRect *bboxPtr,
                           int stroked, double strokeWidth, int joinStyle,
                           double miterLimit);

/* ---- Hit tests and atom transforms ---- */

void CurveSegments(double control[], int includeFirst, int numSteps,
                   double *coordPtr);
double PathPolygonToPointEx(double *polyPtr, int numPoints, double *pointPtr,
                            int *intersectionsPtr, int *windingPtr);
double PathThickPolygonToPoint(int joinStyle, int capStyle, double width,
                               int isClosed, double *polyPtr, int numPoints,
                               double *pointPtr);
int PathPolyLineToArea(double *polyPtr, int numPoints, double *rectPtr);
double PathRectToPoint(PathRect *rectPtr, double width, int filled,
                       double *pointPtr);
int PathRectToArea(PathRect *rectPtr, double width, int filled,
                   double *areaPtr);
double PathRectToPointWithMatrix(double x1, double y1, double x2, double y2,
                                 TMatrix *mPtr, double *pointPtr);
int PathRectToAreaWithMatrix(double x1, double y1, double x2, double y2,
                             TMatrix *mPtr, double *areaPtr);
void TranslatePathAtoms(PathAtom *atomPtr, double deltaX, double deltaY);
/* Maps every point of a chain through m; an arc becomes the arc of the
 * mapped ellipse. */
void TransformPathAtoms(PathAtom *atomPtr, const TMatrix *m);
void ScalePathAtoms(PathAtom *atomPtr, double originX, double originY,
                    double scaleX, double scaleY);
double TkLineToPoint2(double end1Ptr[], double end2Ptr[], double pointPtr[]);

/* Hit tests from explicit attributes (the style-free core of GenericPath-
 * ToPoint/ToArea). filled: 0 none, 1 even-odd, 2 nonzero. */
double VexaPathAtomsToPoint(PathAtom *atomPtr, TMatrix *mPtr, int filled,
                            int stroked, double strokeWidth, int joinStyle,
                            int capStyle, int maxNumSegments,
                            double *pointPtr);
int VexaPathAtomsToArea(PathAtom *atomPtr, TMatrix *mPtr, int filled,
                        int stroked, double strokeWidth, int joinStyle,
                        int capStyle, int maxNumSegments, double *areaPtr);

/* The same tests through a flattening of the chain kept in *cachePtr (null
 * at first) and made again only when the matrix differs from the one it
 * was made with. The owner releases it whenever the chain changes and when
 * it goes. The flattenings of a thread share a memory budget: the least
 * recently used are dropped (their owners' pointers set to null). */
typedef struct VexaFlatPath VexaFlatPath;
double VexaCachedAtomsToPoint(VexaFlatPath **cachePtr, PathAtom *atomPtr,
                              TMatrix *mPtr, int filled, int stroked,
                              double strokeWidth, int joinStyle, int capStyle,
                              int maxNumSegments, double *pointPtr);
int VexaCachedAtomsToArea(VexaFlatPath **cachePtr, PathAtom *atomPtr,
                          TMatrix *mPtr, int filled, int stroked,
                          double strokeWidth, int joinStyle, int capStyle,
                          int maxNumSegments, double *areaPtr);
void VexaFlatPathRelease(VexaFlatPath **cachePtr);
/* Bytes the calling thread's flattenings hold (for tests and benchmarks). */
size_t VexaFlatPathBytes(void);

VEXA_EXPORT_END

/* The size of the record of an atom of this type; 0 for no atom type. */
size_t VexaAtomSize(int type);

#ifdef __cplusplus
}

// Owns a chain of atoms: freed when it goes, unless released.
class VexaAtomList {
public:
    VexaAtomList() = default;
    explicit VexaAtomList(PathAtom *atoms) : atoms_(atoms) {}
    ~VexaAtomList() { VexaFreeAtoms(atoms_); }
    VexaAtomList(const VexaAtomList &) = delete;
    VexaAtomList &operator=(const VexaAtomList &) = delete;
    VexaAtomList(VexaAtomList &&o) noexcept : atoms_(o.Release()) {}
    VexaAtomList &operator=(VexaAtomList &&o) noexcept {
        Reset(o.Release());
        return *this;
    }
    PathAtom *Get() const { return atoms_; }
    PathAtom *Release() { PathAtom *a = atoms_; atoms_ = nullptr; return a; }
    void Reset(PathAtom *atoms = nullptr) {
        if (atoms != atoms_) {
            VexaFreeAtoms(atoms_);
            atoms_ = atoms;
        }
    }
private:
    PathAtom *atoms_ = nullptr;
};
#endif

#endif
