// Compiled tagOrId arguments: the search state of one subcommand and the
// flat program of a boolean tag expression. Shared with the binding code,
// which keeps expressions of its own and evaluates them per event.
#ifndef VX_TAGSEARCH_H
#define VX_TAGSEARCH_H

#include "vexaInt.h"

#ifdef __cplusplus
extern "C" {
#endif

// Kinds of search (TagSearchState.type).
enum {
    SEARCH_TYPE_EMPTY = 0,
    SEARCH_TYPE_ID = 1,
    SEARCH_TYPE_ALL = 2,
    SEARCH_TYPE_TAG = 3,
    SEARCH_TYPE_EXPR = 4,
    SEARCH_TYPE_ROOT = 5
};

typedef struct TagExpression {
    struct TagExpression *next;  // link in a canvas's list of bound expressions
    Tk_Uid uid;                  // the whole argument, interned
    Tk_Uid *uids;                // the program: markers of StaticUids and tags
    int allocated;
    int length;
    int index;                   // evaluation position; reset to 0 by callers
    int match;                   // result of the last evaluation (bindings)
} TagExpression;

typedef struct TagSearchState {
    PathCanvasRecord *canvas;
    PathItem *currentItem;       // the item returned last
    PathItem *previousItem;      // its predecessor in tree order
    int searchOver;
    int type;
    int id;
    const char *string;
    int stringIndex;
    int stringLength;
    char *rewriteBuffer;
    int rewriteBufferSize;
    TagExpression *expression;
    // While the tree is unchanged, walks read the canvas's tree-order array
    // (orderPtr, null otherwise) from orderIndex on.
    struct VexaTreeOrder *orderPtr;
    int orderIndex;
    unsigned long orderEpoch;
} TagSearchState;

int TagSearchScanExpr(Tcl_Interp *interp, TagSearchState *searchPtr,
        TagExpression *exprPtr);

#ifdef __cplusplus
}
#endif

#endif
