// The ptext item: one line of text at a point, in a font family and size
// of its own, filled (black unless something in its chain sets a fill) and
// optionally stroked, and transformed by inherited matrices. Shaping and
// measuring belong to the drawing context; the item keeps the prepared
// layout and derives its box from the measured ink.
#include "vxShape.h"
#include "vxPostscript.h"

typedef struct PtextItem {
    PathItemEx headerEx;
    VexaTextStyle textStyle;  // -fontfamily, -fontsize, -fontweight, -fontslant
    int textAnchor;           // VX_TEXT_ANCHOR_*
    double x, y;              // anchor point; y is the baseline
    PathRect totalBbox;       // ink box with margin and stroke
    Tcl_Obj *textObj;         // -text, or null
    void *layout;             // the context's prepared text, or null
} PtextItem;

#define PTEXT_OPTION_FONTFAMILY PATH_TYPE_OPTION_1
#define PTEXT_OPTION_FONTSIZE   PATH_TYPE_OPTION_2
#define PTEXT_OPTION_TEXT       PATH_TYPE_OPTION_3

// The text's own options, for its item and its surface command.
static const Tk_OptionSpec ptextOwnSpecs[] = {
    // The desktop's default sans face, as Tk's own default font on X11.
    {TK_OPTION_STRING, "-fontfamily", nullptr, nullptr, "sans-serif", -1,
        (int) offsetof(PtextItem, textStyle.fontFamily), 0, nullptr,
        PTEXT_OPTION_FONTFAMILY},
    {TK_OPTION_DOUBLE, "-fontsize", nullptr, nullptr, "13", -1,
        (int) offsetof(PtextItem, textStyle.fontSize), 0, nullptr,
        PTEXT_OPTION_FONTSIZE},
    {TK_OPTION_STRING, "-text", nullptr, nullptr, nullptr,
        (int) offsetof(PtextItem, textObj), -1, TK_OPTION_NULL_OK, nullptr,
        PTEXT_OPTION_TEXT},
    {TK_OPTION_STRING_TABLE, "-textanchor", nullptr, nullptr, "start", -1,
        (int) offsetof(PtextItem, textAnchor), 0, vexaTextAnchorST, 0},
    {TK_OPTION_CUSTOM, "-fontweight", nullptr, nullptr, "normal", -1,
        (int) offsetof(PtextItem, textStyle.fontWeight), 0,
        &vexaFontWeightCO, 0},
    {TK_OPTION_STRING_TABLE, "-fontslant", nullptr, nullptr, "normal", -1,
        (int) offsetof(PtextItem, textStyle.fontSlant), 0, vexaFontSlantST,
        0},
    VX_OPTION_END
};

static const Tk_OptionSpec ptextOptionSpecs[] = {
    VX_PATH_CORE_OPTIONS,
    VX_PATH_FILL_OPTIONS("black"),
    VX_PATH_MATRIX_OPTION,
    VX_PATH_STROKE_OPTIONS(""),
    VX_OPTION_CHAIN(ptextOwnSpecs)
};

static const Tk_OptionSpec ptextSurfaceSpecs[] = {
    VX_SURFACE_TEXT_OPTIONS,
    VX_OPTION_CHAIN(ptextOwnSpecs)
};


static int CreatePtext(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigurePtext(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int PtextCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeletePtext(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DrawPtext(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static void PtextBbox(VexaCanvas canvas, PathItem *itemPtr, int mask);
static double PtextToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int PtextToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *areaPtr);
static int PtextToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScalePtext(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslatePtext(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);

static void InitPtext(PathItem *itemPtr);
static int PtextCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int LayOutPtext(Tcl_Interp *interp, Tk_Window tkwin,
        PathItem *itemPtr);
static void DrawPtextShape(PathItem *itemPtr, PathContext ctx,
        PathStyle *stylePtr);
static void FreePtext(PathItem *itemPtr);

PathItemType tkPtextType = {
    "ptext",                 // name
    sizeof(PtextItem),       // itemSize
    CreatePtext,             // createProc
    ptextOptionSpecs,        // optionSpecs
    ConfigurePtext,          // configProc
    PtextCoords,             // coordProc
    DeletePtext,             // deleteProc
    VexaPathItemDisplay,     // displayProc
    0,                       // alwaysRedraw
    PtextBbox,               // bboxProc
    PtextToPoint,            // pointProc
    PtextToArea,             // areaProc
    PtextToPostscript,       // postscriptProc
    ScalePtext,              // scaleProc
    TranslatePtext,          // translateProc
    nullptr,                 // indexProc
    nullptr,                 // icursorProc
    nullptr,                 // selectionProc
    nullptr,                 // insertProc
    nullptr,                 // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE | VX_TYPE_PATH, // typeFlags
    DrawPtext,               // drawProc
    0,                       // containerStateOffset
    VexaPathItemCompose,     // composeProc
};

const VexaShapeType vexaPtextShape = {
    &tkPtextType,            // itemType
    ptextSurfaceSpecs,       // surfaceSpecs
    VX_SHAPE_STYLED,         // flags
    -1,                      // numCoordWords
    VX_SHAPE_STYLED_OFFSETS, // styleObjOffset, matrixOffset
    InitPtext,               // initProc
    PtextCoordsStep,         // coordsProc
    LayOutPtext,             // prepareProc
    nullptr,                 // outlineProc
    DrawPtextShape,          // drawProc
    FreePtext,               // freeProc
};

static int HasText(PtextItem *ptextPtr)
{
    return ptextPtr->textObj != nullptr && ptextPtr->layout != nullptr;
}

// Where the text's ink starts horizontally for the anchor, and the ink box
// relative to the origin on the baseline.
static double AnchoredStart(PtextItem *ptextPtr, PathRect *inkPtr)
{
    return VexaTextAnchoredStart(&ptextPtr->textStyle,
            Tcl_GetString(ptextPtr->textObj), ptextPtr->layout, ptextPtr->x,
            ptextPtr->textAnchor, inkPtr);
}

// Where the chain sets no fill the item fills with its own (black), and
// where it sets no stroke it strokes with its own (none): the root's
// default stroke never outlines text, nor widens its box.
static void ApplyOwnDefaults(PtextItem *ptextPtr, PathStyle *stylePtr)
{
    if (!(stylePtr->mask & PATH_STYLE_OPTION_FILL)) {
        stylePtr->fill = ptextPtr->headerEx.style.fill;
    }
    if (!(stylePtr->mask & PATH_STYLE_OPTION_STROKE)) {
        stylePtr->strokeColor = ptextPtr->headerEx.style.strokeColor;
        stylePtr->strokeGradient = ptextPtr->headerEx.style.strokeGradient;
    }
}

static void ComputePtextBbox(PtextItem *ptextPtr)
{
    PathItemEx *itemExPtr = &ptextPtr->headerEx;
    if (!HasText(ptextPtr)
            || VexaPathItemState(itemExPtr) == TK_STATE_HIDDEN) {
        VexaPathItemEmptyBbox(itemExPtr);
        return;
    }
    VexaInheritedStyle style(&itemExPtr->header, 0);
    ApplyOwnDefaults(ptextPtr, &style);
    PathRect ink;
    double start = AnchoredStart(ptextPtr, &ink);
    PathRect r = {start, ptextPtr->y + ink.y1,
        start + (ink.x2 - ink.x1), ptextPtr->y + ink.y2};
    r.x1 -= 1.0;
    r.y1 -= 1.0;
    r.x2 += 1.0;
    r.y2 += 1.0;
    if (style.strokeColor != nullptr) {
        double half = style.strokeWidth / 2.0;
        r.x1 -= half;
        r.y1 -= half;
        r.x2 += half;
        r.y2 += half;
    }
    ptextPtr->totalBbox = r;
    SetGenericPathHeaderBbox(&itemExPtr->header, style.matrix, &r);
    VexaCompositeClipBox(&itemExPtr->header);
}

static int PtextCoordsStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    double point[2] = {ptextPtr->x, ptextPtr->y};
    if (VexaShapeReadPoint(interp, canvas, point, objc, objv) != TCL_OK) {
        return TCL_ERROR;
    }
    ptextPtr->x = point[0];
    ptextPtr->y = point[1];
    return TCL_OK;
}

// No text at the origin.
static void InitPtext(PathItem *itemPtr)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    ptextPtr->textStyle.fontFamily = nullptr;
    ptextPtr->textStyle.fontSize = 0.0;
    ptextPtr->textStyle.fontWeight = 0;
    ptextPtr->textStyle.fontSlant = VX_FONT_SLANT_NORMAL;
    ptextPtr->textAnchor = VX_TEXT_ANCHOR_START;
    ptextPtr->x = ptextPtr->y = 0.0;
    ptextPtr->totalBbox = NewEmptyPathRect();
    ptextPtr->textObj = nullptr;
    ptextPtr->layout = nullptr;
}

// Reads the anchor point (two arguments or one list) and the options.
static int CreatePtext(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    InitPtext(itemPtr);
    return VexaPathItemCreate(interp, canvas, itemPtr, objc, objv,
            VexaOptionTable(interp, ptextOptionSpecs),
            -1, PtextCoordsStep, ConfigurePtext, DeletePtext);
}

// The item's own step of a configure call: the default fill is resolved
// on every call, and the text is laid out again from the current font.
// The fill is resolved here rather than through the call mask so that a
// fill never given explicitly stays out of the style's mask and groups
// can still pass theirs down.
static int PtextPostStep(Tcl_Interp *interp, VexaCanvas canvas,
        PathItemEx *itemExPtr, int mask)
{
    if (!(mask & PATH_STYLE_OPTION_FILL)
            && VexaCanvasItemExConfigure(interp, canvas, &itemExPtr->header,
                PATH_STYLE_OPTION_FILL) != TCL_OK) {
        return TCL_ERROR;
    }
    return LayOutPtext(interp, nullptr, &itemExPtr->header);
}

// Lays the text out again from the current font; no text, no layout.
static int LayOutPtext(Tcl_Interp *interp, Tk_Window, PathItem *itemPtr)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    if (ptextPtr->textObj == nullptr) {
        if (ptextPtr->layout != nullptr) {
            VexaTextFree(&ptextPtr->textStyle, ptextPtr->layout);
            ptextPtr->layout = nullptr;
        }
        return TCL_OK;
    }
    return VexaTextConfig(interp, &ptextPtr->textStyle,
            Tcl_GetString(ptextPtr->textObj), &ptextPtr->layout);
}

// Two-pass configure; the stroke opacity is clamped, the fill's is not.
static int ConfigurePtext(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    int code = VexaPathItemConfigure(interp, canvas, &ptextPtr->headerEx,
            objc, objv, 0, nullptr, PtextPostStep, nullptr);
    VexaPathItemClampOpacity(&ptextPtr->headerEx, VX_CLAMP_STROKE_OPACITY);
    if (code == TCL_OK) {
        ComputePtextBbox(ptextPtr);
    }
    return code;
}

// Queries or moves the anchor point; both values read before either is
// stored.
static int PtextCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    int code = PtextCoordsStep(interp, canvas, itemPtr, objc, objv);
    if (code == TCL_OK && (objc == 1 || objc == 2)) {
        ComputePtextBbox((PtextItem *) itemPtr);
    }
    return code;
}

// Releases the layout.
static void FreePtext(PathItem *itemPtr)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    if (ptextPtr->layout != nullptr) {
        VexaTextFree(&ptextPtr->textStyle, ptextPtr->layout);
        ptextPtr->layout = nullptr;
    }
}

// Releases the layout and the common resources.
static void DeletePtext(VexaCanvas canvas, PathItem *itemPtr, Display *)
{
    FreePtext(itemPtr);
    VexaPathItemExFree(canvas, (PathItemEx *) itemPtr);
}

// Draws the text with a resolved style. The ink is placed where the box
// says it is: its left edge at the anchored start, whatever the first
// glyph's side bearing.
static void DrawPtextShape(PathItem *itemPtr, PathContext ctx,
        PathStyle *stylePtr)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    if (!HasText(ptextPtr)) {
        return;
    }
    PathRect ink;
    double start = AnchoredStart(ptextPtr, &ink);
    if (stylePtr->matrix != nullptr) {
        VexaPushTMatrix(ctx, stylePtr->matrix);
    }
    VexaBeginPath(ctx, stylePtr);
    VexaTextDraw(ctx, stylePtr, &ptextPtr->textStyle, start - ink.x1,
            ptextPtr->y, Tcl_GetString(ptextPtr->textObj), ptextPtr->layout);
    VexaEndPath(ctx);
}

// Draws the text with the inherited style and the item's own defaults.
static void DrawPtext(VexaCanvas, PathItem *itemPtr, PathContext ctx)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    if (!HasText(ptextPtr)) {
        return;
    }
    VexaInheritedStyle style(itemPtr, 0);
    ApplyOwnDefaults(ptextPtr, &style);
    DrawPtextShape(itemPtr, ctx, &style);
}

// Recomputes the box whatever changed.
static void PtextBbox(VexaCanvas, PathItem *itemPtr, int)
{
    ComputePtextBbox((PtextItem *) itemPtr);
}

// The box counts as a filled rectangle: between the glyphs is a hit.
static double PtextToPoint(VexaCanvas, PathItem *itemPtr,
        double *pointPtr)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    if (!HasText(ptextPtr)) {
        return 1.0e36;
    }
    VexaInheritedStyle style(itemPtr, STYLE_MERGE_NO_STROKE);
    PathRect *r = &ptextPtr->totalBbox;
    double d = PathRectToPointWithMatrix(r->x1, r->y1, r->x2, r->y2,
            style.matrix, pointPtr);
    return VexaCompositeClipPoint(itemPtr, d, pointPtr);
}

// -1 outside, 0 overlapping, 1 inside the area, for the box.
static int PtextToArea(VexaCanvas, PathItem *itemPtr, double *areaPtr)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    if (!HasText(ptextPtr)) {
        return -1;
    }
    VexaInheritedStyle style(itemPtr, STYLE_MERGE_NO_STROKE);
    PathRect *r = &ptextPtr->totalBbox;
    int result = PathRectToAreaWithMatrix(r->x1, r->y1, r->x2, r->y2,
            style.matrix, areaPtr);
    return VexaCompositeClipArea(itemPtr, result, areaPtr);
}

// The prepass lists the text's PostScript font for the document's header;
// the main pass writes what the display draws.
static int PtextToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass)
{
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    if (prepass && HasText(ptextPtr)) {
        VexaCanvasPsNoteFont(interp, canvas, &ptextPtr->textStyle);
    }
    return VexaPathItemPostscript(interp, canvas, itemPtr, prepass);
}

// Moves the anchor point as the canvas scaling, seen through the item's
// matrices, moves it; the font size stays, and the box is measured afresh.
static void ScalePtext(VexaCanvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    VexaCompositeScale(itemPtr, originX, originY, scaleX, scaleY);
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    VexaLocalScale ls;
    VexaPathItemLocalScale(itemPtr, originX, originY, scaleX, scaleY, &ls);
    VexaLocalScalePoint(&ls, &ptextPtr->x, &ptextPtr->y);
    ComputePtextBbox(ptextPtr);
}

// Moves the anchor point by the canvas distance; the box is measured afresh.
static void TranslatePtext(VexaCanvas, PathItem *itemPtr, double deltaX,
        double deltaY)
{
    VexaCompositeTranslate(itemPtr, deltaX, deltaY);
    PtextItem *ptextPtr = (PtextItem *) itemPtr;
    VexaPathItemLocalMove(itemPtr, &deltaX, &deltaY);
    ptextPtr->x += deltaX;
    ptextPtr->y += deltaY;
    ComputePtextBbox(ptextPtr);
}
