// Path geometry types shared by the parser, the boxes, the hit tests,
// the drawing context and every path item.
#ifndef VX_PATH_H
#define VX_PATH_H

#include <tcl.h>

#ifdef __cplusplus
extern "C" {
#endif

// Maps x to a*x + c*y + tx and y to b*x + d*y + ty, so a, b is the first row of the Tcl form {{a
// b} {c d} {tx ty}}.
typedef struct TMatrix {
    double a, b, c, d;
    double tx, ty;
} TMatrix;

// Holds two corners, unlike RectAtom, which holds a corner and a size.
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
// These are second names for the same values, so a switch cannot have a case for both spellings.
#define PATH_ATOM_MOVETO PATH_ATOM_M
#define PATH_ATOM_LINETO PATH_ATOM_L
#define PATH_ATOM_ARC PATH_ATOM_A
#define PATH_ATOM_QUADBEZIER PATH_ATOM_Q
#define PATH_ATOM_CURVETO PATH_ATOM_C
#define PATH_ATOM_CLOSE PATH_ATOM_Z

// Each atom struct below starts with this header, so a PathAtom pointer can be cast to the struct
// that its type names; the header must stay the first member.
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

// Holds no start point: the arc conversion needs one, so it must be carried along from the
// preceding atom.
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

#ifdef __cplusplus
}
#endif

#endif
