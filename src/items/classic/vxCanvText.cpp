// The classic text item: a string laid out in a Tk font, wrapped and
// justified, at an anchor point and at any angle, drawn with Tk's text
// layouts. It is the item with character indices: it shows the canvas's
// selection under its characters and the insertion cursor when it has the
// focus, and it is edited by the canvas's insert, dchars and rchars.
#include "vxClassicItem.h"
#include "vxSat.h"
#include "vxPostscript.h"
#include "tkInt.h"
#include "tkFont.h"
#include "vxOutline.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

extern "C" {

// One line of the layout as the drawing context draws it: where its first
// character sits in the layout, and its characters (newlines left out), a
// string that starts at chars[start] of its TextLines.
typedef struct TextLine {
    int x, y;
    int start;
} TextLine;

// The lines of a layout that have characters to show, in one block
// (vxAlloc): the line records, then their strings.
typedef struct TextLines {
    int count;
    char *chars;
    TextLine line[1];
} TextLines;

typedef struct TextItem {
    PathItem header;
    PathCanvasTextInfo *textInfoPtr; // the canvas's selection and cursor
    double x, y;                  // the anchor point
    int insertIndex;              // character before which the cursor is
    Tk_Anchor anchor;
    Tk_TSOffset *tsoffset;        // -offset: origin of the stipple
    XColor *color;                // null: nothing drawn
    XColor *activeColor;
    XColor *disabledColor;
    Tk_Font font;
    Tk_Justify justify;
    Pixmap stipple;
    Pixmap activeStipple;
    Pixmap disabledStipple;
    char *text;                   // never null after creation; ckalloc'ed
    int wrapWidth;                // -width; 0: no wrapping
    int underline;                // character to underline; -1: none
    int numChars, numBytes;       // length of text
    Tk_TextLayout layout;
    TextLines *lines;             // of layout: made on first use, else null
    int layoutWidth, layoutHeight; // size of layout
    int leftEdge, rightEdge;      // canvas x of the unrotated layout's sides
    GC gc;                        // None without font or colour
    GC selTextGC;                 // the selected characters
    GC cursorOffGC;               // paints the cursor's place while it is off
    VexaGCKey gcKey, selTextGCKey; // what gc and selTextGC were made from
    double angle;                 // -angle in degrees, 0 <= angle < 360
    double sine, cosine;
    double drawOrigin[2];         // canvas point of the layout's top-left
} TextItem;

#define TX_OFF(field) ((int) offsetof(TextItem, field))

static const Tk_OptionSpec optionSpecs[] = {
    {TK_OPTION_COLOR, "-activefill", nullptr, nullptr, nullptr, -1,
        TX_OFF(activeColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BITMAP, "-activestipple", nullptr, nullptr, nullptr, -1,
        TX_OFF(activeStipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", -1,
        TX_OFF(anchor), 0, nullptr, 0},
    {TK_OPTION_DOUBLE, "-angle", nullptr, nullptr, "0.0", -1,
        TX_OFF(angle), 0, nullptr, 0},
    {TK_OPTION_COLOR, "-disabledfill", nullptr, nullptr, nullptr, -1,
        TX_OFF(disabledColor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BITMAP, "-disabledstipple", nullptr, nullptr, nullptr, -1,
        TX_OFF(disabledStipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_COLOR, "-fill", nullptr, nullptr, "black", -1,
        TX_OFF(color), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_FONT, "-font", nullptr, nullptr, "TkDefaultFont", -1,
        TX_OFF(font), 0, nullptr, 0},
    {TK_OPTION_JUSTIFY, "-justify", nullptr, nullptr, "left", -1,
        TX_OFF(justify), 0, nullptr, 0},
    {TK_OPTION_CUSTOM, "-offset", nullptr, nullptr, "0,0", -1,
        TX_OFF(tsoffset), 0, &vexaOffsetCO, 0},
    {TK_OPTION_STRING_TABLE, "-state", nullptr, nullptr, "", -1,
        (int) offsetof(PathItem, state), TK_OPTION_NULL_OK,
        vexaClassicStateStrings, 0},
    {TK_OPTION_BITMAP, "-stipple", nullptr, nullptr, nullptr, -1,
        TX_OFF(stipple), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_CUSTOM, "-tags", nullptr, nullptr, nullptr, -1,
        (int) offsetof(PathItem, pathTagsPtr), TK_OPTION_NULL_OK, &vexaTagsCO,
        PATH_CORE_OPTION_TAGS},
    {TK_OPTION_STRING, "-text", nullptr, nullptr, "", -1,
        TX_OFF(text), 0, nullptr, 0},
    {TK_OPTION_INT, "-underline", nullptr, nullptr, "-1", -1,
        TX_OFF(underline), 0, nullptr, 0},
    {TK_OPTION_PIXELS, "-width", nullptr, nullptr, "0", -1,
        TX_OFF(wrapWidth), 0, nullptr, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

static int CreateText(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static int ConfigureText(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int flags);
static int TextCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[]);
static void DeleteText(VexaCanvas canvas, PathItem *itemPtr,
        Display *display);
static void DisplayCanvText(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int x, int y, int width,
        int height);
static double TextToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr);
static int TextToArea(VexaCanvas canvas, PathItem *itemPtr,
        double *rectPtr);
static int TextToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass);
static void ScaleText(VexaCanvas canvas, PathItem *itemPtr,
        double originX, double originY, double scaleX, double scaleY);
static void TranslateText(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY);
static int GetTextIndex(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, Tcl_Obj *indexObj, int *indexPtr);
static void SetTextCursor(VexaCanvas canvas, PathItem *itemPtr, int index);
static int GetSelText(VexaCanvas canvas, PathItem *itemPtr, int offset,
        char *buffer, int maxBytes);
static void TextInsert(VexaCanvas canvas, PathItem *itemPtr, int index,
        Tcl_Obj *stringObj);
static void TextDeleteChars(VexaCanvas canvas, PathItem *itemPtr,
        int first, int last);
static void ComputeTextBbox(VexaCanvas canvas, TextItem *textPtr);
static void DropLayout(TextItem *textPtr);
static void PlaceText(VexaCanvas canvas, TextItem *textPtr);
static void DrawCanvText(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx);
static int ApplyTextOptions(Tcl_Interp *interp, VexaCanvas canvas,
        TextItem *textPtr, int objc, Tcl_Obj *const objv[], bool restore);

PathItemType tkTextType = {
    "text",                  // name
    sizeof(TextItem),        // itemSize
    CreateText,              // createProc
    optionSpecs,             // optionSpecs
    ConfigureText,           // configProc
    TextCoords,              // coordProc
    DeleteText,              // deleteProc
    DisplayCanvText,         // displayProc
    0,                       // alwaysRedraw
    nullptr,                 // bboxProc
    TextToPoint,             // pointProc
    TextToArea,              // areaProc
    TextToPostscript,        // postscriptProc
    ScaleText,               // scaleProc
    TranslateText,           // translateProc
    GetTextIndex,            // indexProc
    SetTextCursor,           // icursorProc
    GetSelText,              // selectionProc
    TextInsert,              // insertProc
    TextDeleteChars,         // dCharsProc
    nullptr,                 // nextPtr
    VX_TYPE_QUIET_DELETE,    // typeFlags
    DrawCanvText,            // drawProc
    0,                       // containerStateOffset
    nullptr,                 // composeProc
};

// The colour and stipple of the variant that applies now.
static void TextVariant(VexaCanvas canvas, TextItem *textPtr,
        XColor **colorPtr, Pixmap *stipplePtr)
{
    XColor *color = textPtr->color;
    Pixmap stipple = textPtr->stipple;
    switch (VexaItemVariant(canvas, &textPtr->header)) {
    case VEXA_VARIANT_ACTIVE:
        if (textPtr->activeColor != nullptr) color = textPtr->activeColor;
        if (textPtr->activeStipple != None) stipple = textPtr->activeStipple;
        break;
    case VEXA_VARIANT_DISABLED:
        if (textPtr->disabledColor != nullptr) color = textPtr->disabledColor;
        if (textPtr->disabledStipple != None) {
            stipple = textPtr->disabledStipple;
        }
        break;
    }
    *colorPtr = color;
    *stipplePtr = stipple;
}

// Creates the item from its point and options; on failure nothing of it
// remains allocated.
static int CreateText(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    TextItem *textPtr = (TextItem *) itemPtr;
    if (objc == 0) {
        Tcl_Panic("canvas did not pass any coords\n");
    }
    textPtr->textInfoPtr = Vexa_CanvasGetTextInfo(canvas);
    textPtr->anchor = TK_ANCHOR_CENTER;
    textPtr->underline = -1;
    textPtr->cosine = 1.0;
    textPtr->lines = nullptr;
    itemPtr->optionTable = VexaOptionTable(Vexa_CanvasInterp(canvas),
            optionSpecs);
    int n = VexaPointCoordWords(objc, objv);
    // The point is read first; the configuration lays the text out.
    if (Tk_InitOptions(interp, (char *) textPtr, itemPtr->optionTable,
                Vexa_CanvasTkwin(canvas)) != TCL_OK
            || VexaPointCoords(interp, canvas, &textPtr->x, n, objv, "TEXT")
                    != TCL_OK
            || ApplyTextOptions(interp, canvas, textPtr, objc - n, objv + n,
                    false) != TCL_OK) {
        DeleteText(canvas, itemPtr, Vexa_CanvasDisplay(canvas));
        return TCL_ERROR;
    }
    return TCL_OK;
}

static void ReplaceGC(Display *display, GC *gcPtr, GC newGC)
{
    if (*gcPtr != None) {
        Tk_FreeGC(display, *gcPtr);
    }
    *gcPtr = newGC;
}

// Applies options and rebuilds the GCs, counts and layout from them. A
// failed call restores every option: the text, counts, layout and GCs stay
// those of the previous configuration.
static int ConfigureText(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[], int)
{
    return ApplyTextOptions(interp, canvas, (TextItem *) itemPtr, objc, objv,
            true);
}

// Whether the new options can be laid out: a finite angle.
static int CheckAngle(Tcl_Interp *interp, VexaCanvas, PathItem *itemPtr)
{
    double angle = ((TextItem *) itemPtr)->angle;
    if (!std::isfinite(angle)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "expected finite angle but got \"%g\"", angle));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// The body of configure. A new item needs no saved values: a failure
// deletes it.
static int ApplyTextOptions(Tcl_Interp *interp, VexaCanvas canvas,
        TextItem *textPtr, int objc, Tcl_Obj *const objv[], bool restore)
{
    PathItem *itemPtr = &textPtr->header;
    PathCanvasTextInfo *textInfoPtr = textPtr->textInfoPtr;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    Display *display = Tk_Display(tkwin);
    if (VexaSetItemOptions(interp, canvas, itemPtr, objc, objv, restore,
                CheckAngle) != TCL_OK) {
        return TCL_ERROR;
    }
    // From here on nothing fails. The old layout may still point into the
    // old text and font, now released: nothing reads it before it is
    // replaced, and freeing it reads neither.
    textPtr->angle = fmod(textPtr->angle, 360.0);
    if (textPtr->angle < 0.0) {
        textPtr->angle += 360.0;
    } else if (textPtr->angle == 0.0) {
        textPtr->angle = 0.0;   // -0.0 (from -360, say) reads back as Tk's 0.0
    }
    textPtr->sine = sin(textPtr->angle * M_PI / 180.0);
    textPtr->cosine = cos(textPtr->angle * M_PI / 180.0);

    if (textPtr->activeColor != nullptr || textPtr->activeStipple != None) {
        itemPtr->redraw_flags |= TK_ITEM_STATE_DEPENDANT;
    } else {
        itemPtr->redraw_flags &= ~TK_ITEM_STATE_DEPENDANT;
    }
    XColor *color;
    Pixmap stipple;
    TextVariant(canvas, textPtr, &color, &stipple);

    // A configure that changes none of the GC values (a new -text, say)
    // keeps the GCs; items that look alike share them.
    XGCValues values;
    int mask = 0;
    if (textPtr->font != nullptr && color != nullptr) {
        mask = GCFont | GCForeground;
        values.font = Tk_FontId(textPtr->font);
        values.foreground = color->pixel;
        if (stipple != None) {
            values.stipple = stipple;
            values.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
    }
    VexaReplaceGC(tkwin, &textPtr->gc, &textPtr->gcKey, mask, &values);
    if (mask != 0 && textInfoPtr->selFgColorPtr != nullptr) {
        values.foreground = textInfoPtr->selFgColorPtr->pixel;
    }
    VexaReplaceGC(tkwin, &textPtr->selTextGC, &textPtr->selTextGCKey, mask,
            &values);

    // Where the cursor and the selection share a colour, an "off" cursor
    // is painted over in black or white so that it never vanishes into a
    // selection.
    if (textInfoPtr->insertBorder != nullptr
            && textInfoPtr->selBorder != nullptr
            && Tk_3DBorderColor(textInfoPtr->insertBorder)->pixel
                    == Tk_3DBorderColor(textInfoPtr->selBorder)->pixel) {
        XGCValues values;
        Screen *screen = Tk_Screen(tkwin);
        values.foreground =
                Tk_3DBorderColor(textInfoPtr->insertBorder)->pixel
                        == BlackPixelOfScreen(screen)
                ? WhitePixelOfScreen(screen) : BlackPixelOfScreen(screen);
        ReplaceGC(display, &textPtr->cursorOffGC,
                Tk_GetGC(tkwin, GCForeground, &values));
    } else if (textPtr->cursorOffGC != None) {
        ReplaceGC(display, &textPtr->cursorOffGC, None);
    }

    textPtr->numBytes = (int) strlen(textPtr->text);
    textPtr->numChars = Tcl_NumUtfChars(textPtr->text, textPtr->numBytes);
    if (textInfoPtr->selItemPtr == itemPtr) {
        if (textInfoPtr->selectFirst >= textPtr->numChars) {
            textInfoPtr->selItemPtr = nullptr;
        } else {
            if (textInfoPtr->selectLast >= textPtr->numChars) {
                textInfoPtr->selectLast = textPtr->numChars - 1;
            }
            if (textInfoPtr->anchorItemPtr == itemPtr
                    && textInfoPtr->selectAnchor >= textPtr->numChars) {
                textInfoPtr->selectAnchor = textPtr->numChars - 1;
            }
        }
    }
    if (textPtr->insertIndex >= textPtr->numChars) {
        textPtr->insertIndex = textPtr->numChars;
    }
    ComputeTextBbox(canvas, textPtr);
    return TCL_OK;
}

// Reports or replaces the anchor point; a bad value changes nothing.
static int TextCoords(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int objc, Tcl_Obj *const objv[])
{
    TextItem *textPtr = (TextItem *) itemPtr;
    if (VexaPointCoords(interp, canvas, &textPtr->x, objc, objv, "TEXT")
            != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc > 0) {
        PlaceText(canvas, textPtr);
    }
    return TCL_OK;
}

// Releases the layout, the GCs and every option value (the text included).
static void DeleteText(VexaCanvas canvas, PathItem *itemPtr, Display *display)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    DropLayout(textPtr);
    VexaReleaseGC(display, &textPtr->gc);
    VexaReleaseGC(display, &textPtr->selTextGC);
    ReplaceGC(display, &textPtr->cursorOffGC, None);
    if (itemPtr->optionTable != nullptr) {
        static const VexaOptionSlots optionSlots(optionSpecs);
        optionSlots.Free((char *) textPtr, Vexa_CanvasTkwin(canvas));
    }
}

// The drawable corners of the rectangle (dx, dy, w, h) of the layout,
// turned by the item's angle about the layout's origin at (ox, oy).
static void RotatedRect(TextItem *textPtr, int ox, int oy, int dx, int dy,
        int w, int h, XPoint points[4])
{
    double s = textPtr->sine, c = textPtr->cosine;
    double x0 = ox + dx * c + dy * s, y0 = oy + dy * c - dx * s;
    points[0].x = (short) x0;
    points[0].y = (short) y0;
    points[1].x = (short) (x0 + w * c);
    points[1].y = (short) (y0 - w * s);
    points[2].x = (short) (x0 + w * c + h * s);
    points[2].y = (short) (y0 - w * s + h * c);
    points[3].x = (short) (x0 + h * s);
    points[3].y = (short) (y0 + h * c);
}

// Draws characters first .. last - 1 of the layout (last -1: to the end);
// unturned text takes Tk's plain path, which paints the same pixels.
static void DrawLayout(Display *display, Drawable drawable, TextItem *textPtr,
        GC gc, int x, int y, int first, int last)
{
    if (textPtr->angle == 0.0) {
        Tk_DrawTextLayout(display, drawable, gc, textPtr->layout, x, y, first,
                last);
    } else {
        TkDrawAngledTextLayout(display, drawable, gc, textPtr->layout, x, y,
                textPtr->angle, first, last);
    }
}

// Draws the selection background, the insertion cursor, the text and its
// underline.
static void DisplayCanvText(VexaCanvas canvas, PathItem *itemPtr,
        Display *display, Drawable drawable, int, int, int, int)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    PathCanvasTextInfo *textInfoPtr = textPtr->textInfoPtr;
    Tk_Window tkwin = Vexa_CanvasTkwin(canvas);
    if (textPtr->gc == None || textPtr->layout == nullptr) {
        return;
    }
    XColor *color;
    Pixmap stipple;
    TextVariant(canvas, textPtr, &color, &stipple);
    if (stipple != None) {
        Vexa_CanvasSetOffset(canvas, textPtr->gc, textPtr->tsoffset);
    }
    short ox, oy;
    Vexa_CanvasDrawableCoords(canvas, textPtr->drawOrigin[0],
            textPtr->drawOrigin[1], &ox, &oy);

    int selFirst = -1, selLast = 0;
    if (textInfoPtr->selItemPtr == itemPtr) {
        selFirst = textInfoPtr->selectFirst;
        selLast = textInfoPtr->selectLast;
        if (selLast >= textPtr->numChars) {
            selLast = textPtr->numChars - 1;
        }
        if (selFirst >= 0 && selFirst <= selLast) {
            int xF, yF, hF, xL, yL, wL;
            Tk_CharBbox(textPtr->layout, selFirst, &xF, &yF, nullptr, &hF);
            Tk_CharBbox(textPtr->layout, selLast, &xL, &yL, &wL, nullptr);
            int bw = textInfoPtr->selBorderWidth;
            // Lines before the last are selected to their end.
            int cx = xF;
            for (int ly = yF; ly <= yL && hF > 0; ly += hF) {
                int w = (ly == yL) ? xL + wL - cx
                        : textPtr->rightEdge - textPtr->leftEdge - cx;
                XPoint points[4];
                RotatedRect(textPtr, ox, oy, cx - bw, ly, w + 2 * bw, hF,
                        points);
                Tk_Fill3DPolygon(tkwin, drawable, textInfoPtr->selBorder,
                        points, 4, bw, TK_RELIEF_RAISED);
                cx = 0;
            }
        }
    }

    // The cursor goes under the text; while it blinks off, its place is
    // painted where cursor and selection share a colour.
    int cx, cy, ch;
    if (textInfoPtr->focusItemPtr == itemPtr && textInfoPtr->gotFocus
            && Tk_CharBbox(textPtr->layout, textPtr->insertIndex, &cx, &cy,
                    nullptr, &ch)) {
        XPoint points[4];
        RotatedRect(textPtr, ox, oy, cx - textInfoPtr->insertWidth / 2, cy,
                textInfoPtr->insertWidth, ch, points);
        Tk_SetCaretPos(tkwin, points[0].x, points[0].y, ch);
        if (textInfoPtr->cursorOn) {
            Tk_Fill3DPolygon(tkwin, drawable, textInfoPtr->insertBorder,
                    points, 4, textInfoPtr->insertBorderWidth,
                    TK_RELIEF_RAISED);
        } else if (textPtr->cursorOffGC != None) {
            XFillPolygon(display, drawable, textPtr->cursorOffGC, points, 4,
                    Convex, CoordModeOrigin);
        }
    }

    if (selFirst >= 0 && textPtr->selTextGC != textPtr->gc) {
        DrawLayout(display, drawable, textPtr, textPtr->gc, ox, oy, 0,
                selFirst);
        DrawLayout(display, drawable, textPtr, textPtr->selTextGC, ox, oy,
                selFirst, selLast + 1);
        DrawLayout(display, drawable, textPtr, textPtr->gc, ox, oy,
                selLast + 1, -1);
    } else {
        DrawLayout(display, drawable, textPtr, textPtr->gc, ox, oy, 0, -1);
    }
    if (textPtr->angle == 0.0) {
        Tk_UnderlineTextLayout(display, drawable, textPtr->gc,
                textPtr->layout, ox, oy, textPtr->underline);
    } else {
        TkUnderlineAngledTextLayout(display, drawable, textPtr->gc,
                textPtr->layout, ox, oy, textPtr->angle, textPtr->underline);
    }
    if (stipple != None) {
        XSetTSOrigin(display, textPtr->gc, 0, 0);
    }
}

// A canvas point in the coordinates of the unrotated layout.
static double RoundHalfAway(double d)
{
    return d > 0.0 ? std::floor(d + 0.5) : std::ceil(d - 0.5);
}

static void LayoutPoint(TextItem *textPtr, double px, double py, int *lxPtr,
        int *lyPtr)
{
    // Clamped well inside the int range: Tk's layout routines take
    // differences of these with the chunks' positions.
    double c = textPtr->cosine, s = textPtr->sine;
    *lxPtr = VexaBoxTrunc(px * c - py * s);
    *lyPtr = VexaBoxTrunc(py * c + px * s);
}

// Distance to the nearest character; a hidden, colourless or empty text is
// never near.
static double TextToPoint(VexaCanvas canvas, PathItem *itemPtr,
        double *pointPtr)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    if (VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN
            || textPtr->color == nullptr || textPtr->text[0] == '\0'
            || textPtr->layout == nullptr) {
        return 1.0e36;
    }
    int lx, ly;
    LayoutPoint(textPtr, pointPtr[0] - textPtr->drawOrigin[0],
            pointPtr[1] - textPtr->drawOrigin[1], &lx, &ly);
    return (double) Tk_DistanceToTextLayout(textPtr->layout, lx, ly);
}

// Overlap of the characters with an area: -1 outside, 0 partly, 1 inside.
static int TextToArea(VexaCanvas, PathItem *itemPtr, double *rectPtr)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    if (textPtr->layout == nullptr) {
        return -1;
    }
    return TkIntersectAngledTextLayout(textPtr->layout,
            VexaSatInt((rectPtr[0] + 0.5) - textPtr->drawOrigin[0]),
            VexaSatInt((rectPtr[1] + 0.5) - textPtr->drawOrigin[1]),
            VexaSatInt(rectPtr[2] - rectPtr[0] + 0.5),
            VexaSatInt(rectPtr[3] - rectPtr[1] + 0.5), textPtr->angle);
}

// Appends the text for Tk's DrawText procedure: the font (collected in the
// prepass), the colour, the layout's lines and the anchor, justification
// and angle. DrawText takes the angle first: without it PostScript runs
// out of operands.
static int TextToPostscript(Tcl_Interp *interp, VexaCanvas canvas,
        PathItem *itemPtr, int prepass)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    XColor *color;
    Pixmap stipple;
    TextVariant(canvas, textPtr, &color, &stipple);
    if (VexaItemEffectiveState(canvas, itemPtr) == TK_STATE_HIDDEN
            || color == nullptr || textPtr->text == nullptr
            || textPtr->numChars == 0 || textPtr->font == nullptr
            || textPtr->layout == nullptr) {
        return TCL_OK;
    }
    if (Vexa_CanvasPsFont(interp, canvas, textPtr->font) != TCL_OK) {
        return TCL_ERROR;
    }
    if (prepass) {
        return TCL_OK;
    }
    if (Vexa_CanvasPsColor(interp, canvas, color) != TCL_OK) {
        return TCL_ERROR;
    }
    if (stipple != None) {
        VexaPsAppend(interp, "/StippleText {\n    ", -1);
        Vexa_CanvasPsStipple(interp, canvas, stipple);
        VexaPsAppend(interp, "} bind def\n", -1);
    }
    int fx, fy;
    VexaAnchorHalves(textPtr->anchor, &fx, &fy);
    Tk_FontMetrics fm;
    Tk_GetFontMetrics(textPtr->font, &fm);
    const char *justify = textPtr->justify == TK_JUSTIFY_RIGHT ? "1"
            : textPtr->justify == TK_JUSTIFY_CENTER ? "0.5" : "0";
    VexaPsPrintf(interp, "%.15g %.15g %.15g [\n", textPtr->angle, textPtr->x,
            Vexa_CanvasPsY(canvas, textPtr->y));
    VexaPsBuffer(interp);
    Tk_TextLayoutToPostscript(interp, textPtr->layout);
    VexaPsPrintf(interp, "] %d %g %g %s %s DrawText\n", fm.linespace,
            fx / -2.0, fy / 2.0, justify, stipple == None ? "false" : "true");
    return TCL_OK;
}

// Moves the anchor point; the font keeps its size.
static void ScaleText(VexaCanvas canvas, PathItem *itemPtr, double originX,
        double originY, double scaleX, double scaleY)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    VexaScalePoint(&textPtr->x, originX, originY, scaleX, scaleY);
    PlaceText(canvas, textPtr);
}

// Moves the anchor point.
static void TranslateText(VexaCanvas canvas, PathItem *itemPtr,
        double deltaX, double deltaY)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    VexaTranslatePoint(&textPtr->x, deltaX, deltaY);
    PlaceText(canvas, textPtr);
}

// Reads "end", "insert", "sel.first", "sel.last", "@x,y" (canvas
// coordinates) or a number, clamped to 0 .. the number of characters.
static int GetTextIndex(Tcl_Interp *interp, VexaCanvas, PathItem *itemPtr,
        Tcl_Obj *indexObj, int *indexPtr)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    PathCanvasTextInfo *textInfoPtr = textPtr->textInfoPtr;
    int length;
    const char *string = Tcl_GetStringFromObj(indexObj, &length);
    char c = string[0];
    if (c == 'e' && strncmp(string, "end", length) == 0) {
        *indexPtr = textPtr->numChars;
        return TCL_OK;
    }
    if (c == 'i' && strncmp(string, "insert", length) == 0) {
        *indexPtr = textPtr->insertIndex;
        return TCL_OK;
    }
    if (c == 's' && length >= 5) {
        int first = strncmp(string, "sel.first", length) == 0;
        if (first || strncmp(string, "sel.last", length) == 0) {
            if (textInfoPtr->selItemPtr != itemPtr) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj(
                        "selection isn't in item", -1));
                Tcl_SetErrorCode(interp, "TK", "CANVAS", "UNSELECTED",
                        (char *) nullptr);
                return TCL_ERROR;
            }
            *indexPtr = first ? textInfoPtr->selectFirst
                    : textInfoPtr->selectLast;
            return TCL_OK;
        }
    }
    if (c == '@') {
        char *end;
        const char *p = string + 1;
        double dx = strtod(p, &end);
        if (end != p && *end == ',' && std::isfinite(dx)) {
            p = end + 1;
            double dy = strtod(p, &end);
            if (end != p && *end == '\0' && std::isfinite(dy)) {
                // In doubles: a point far outside the int range is as far
                // as any far point, first character or end.
                double x = RoundHalfAway(dx)
                        - (double) VexaSatInt(textPtr->drawOrigin[0]);
                double y = RoundHalfAway(dy)
                        - (double) VexaSatInt(textPtr->drawOrigin[1]);
                int lx, ly;
                LayoutPoint(textPtr, x, y, &lx, &ly);
                *indexPtr = textPtr->layout != nullptr
                        ? Tk_PointToChar(textPtr->layout, lx, ly) : 0;
                return TCL_OK;
            }
        }
    } else if (Tcl_GetIntFromObj(nullptr, indexObj, indexPtr) == TCL_OK) {
        if (*indexPtr < 0) {
            *indexPtr = 0;
        } else if (*indexPtr > textPtr->numChars) {
            *indexPtr = textPtr->numChars;
        }
        return TCL_OK;
    }
    return VexaBadIndexError(interp, "TEXT", string);
}

// Puts the insertion cursor before the character at index (clamped).
static void SetTextCursor(VexaCanvas, PathItem *itemPtr, int index)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    if (index < 0) {
        textPtr->insertIndex = 0;
    } else if (index > textPtr->numChars) {
        textPtr->insertIndex = textPtr->numChars;
    } else {
        textPtr->insertIndex = index;
    }
}

// Copies the selected characters, from byte offset on, into buffer (with
// a terminating zero); returns how many bytes were copied.
static int GetSelText(VexaCanvas, PathItem *itemPtr, int offset,
        char *buffer, int maxBytes)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    PathCanvasTextInfo *textInfoPtr = textPtr->textInfoPtr;
    int first = textInfoPtr->selectFirst, last = textInfoPtr->selectLast;
    if (first < 0 || first > last || first >= textPtr->numChars) {
        return 0;
    }
    if (last >= textPtr->numChars) {
        last = textPtr->numChars - 1;
    }
    const char *start = Tcl_UtfAtIndex(textPtr->text, first);
    const char *end = Tcl_UtfAtIndex(start, last + 1 - first);
    int count = (int) (end - start) - offset;
    if (count > maxBytes) {
        count = maxBytes;
    }
    if (count <= 0) {
        return 0;
    }
    memcpy(buffer, start + offset, (size_t) count);
    buffer[count] = '\0';
    return count;
}

// Inserts a string before the character at index; selection, anchor and
// cursor at or after it move along.
static void TextInsert(VexaCanvas canvas, PathItem *itemPtr, int index,
        Tcl_Obj *stringObj)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    PathCanvasTextInfo *textInfoPtr = textPtr->textInfoPtr;
    int byteCount;
    const char *string = Tcl_GetStringFromObj(stringObj, &byteCount);
    int charsAdded = Tcl_NumUtfChars(string, byteCount);
    if (charsAdded == 0) {
        return;
    }
    if (index < 0) {
        index = 0;
    } else if (index > textPtr->numChars) {
        index = textPtr->numChars;
    }
    char *text = textPtr->text;
    int byteIndex = (int) (Tcl_UtfAtIndex(text, index) - text);
    // The option table frees the text with ckfree.
    char *newText = (char *) ckalloc(textPtr->numBytes + byteCount + 1);
    memcpy(newText, text, (size_t) byteIndex);
    memcpy(newText + byteIndex, string, (size_t) byteCount);
    memcpy(newText + byteIndex + byteCount, text + byteIndex,
            (size_t) (textPtr->numBytes - byteIndex + 1));
    ckfree(text);
    textPtr->text = newText;
    textPtr->numChars += charsAdded;
    textPtr->numBytes += byteCount;

    if (textInfoPtr->selItemPtr == itemPtr) {
        if (textInfoPtr->selectFirst >= index) {
            textInfoPtr->selectFirst += charsAdded;
        }
        if (textInfoPtr->selectLast >= index) {
            textInfoPtr->selectLast += charsAdded;
        }
        if (textInfoPtr->anchorItemPtr == itemPtr
                && textInfoPtr->selectAnchor >= index) {
            textInfoPtr->selectAnchor += charsAdded;
        }
    }
    if (textPtr->insertIndex >= index) {
        textPtr->insertIndex += charsAdded;
    }
    ComputeTextBbox(canvas, textPtr);
}

// Removes the characters first .. last; selection, anchor and cursor close
// up over the gap, and a selection left empty is dropped.
static void TextDeleteChars(VexaCanvas canvas, PathItem *itemPtr, int first,
        int last)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    PathCanvasTextInfo *textInfoPtr = textPtr->textInfoPtr;
    if (first < 0) {
        first = 0;
    }
    if (last >= textPtr->numChars) {
        last = textPtr->numChars - 1;
    }
    if (first > last) {
        return;
    }
    int charsRemoved = last + 1 - first;
    char *text = textPtr->text;
    int byteIndex = (int) (Tcl_UtfAtIndex(text, first) - text);
    int byteCount = (int) (Tcl_UtfAtIndex(text + byteIndex, charsRemoved)
            - (text + byteIndex));
    char *newText = (char *) ckalloc(textPtr->numBytes + 1 - byteCount);
    memcpy(newText, text, (size_t) byteIndex);
    memcpy(newText + byteIndex, text + byteIndex + byteCount,
            (size_t) (textPtr->numBytes - byteIndex - byteCount + 1));
    ckfree(text);
    textPtr->text = newText;
    textPtr->numChars -= charsRemoved;
    textPtr->numBytes -= byteCount;

    if (textInfoPtr->selItemPtr == itemPtr) {
        if (textInfoPtr->selectFirst > first) {
            textInfoPtr->selectFirst -= charsRemoved;
            if (textInfoPtr->selectFirst < first) {
                textInfoPtr->selectFirst = first;
            }
        }
        if (textInfoPtr->selectLast >= first) {
            textInfoPtr->selectLast -= charsRemoved;
            if (textInfoPtr->selectLast < first - 1) {
                textInfoPtr->selectLast = first - 1;
            }
        }
        if (textInfoPtr->selectFirst > textInfoPtr->selectLast) {
            textInfoPtr->selItemPtr = nullptr;
        }
        if (textInfoPtr->anchorItemPtr == itemPtr
                && textInfoPtr->selectAnchor > first) {
            textInfoPtr->selectAnchor -= charsRemoved;
            if (textInfoPtr->selectAnchor < first) {
                textInfoPtr->selectAnchor = first;
            }
        }
    }
    if (textPtr->insertIndex > first) {
        textPtr->insertIndex -= charsRemoved;
        if (textPtr->insertIndex < first) {
            textPtr->insertIndex = first;
        }
    }
    ComputeTextBbox(canvas, textPtr);
}

// Lays the text out again and places it.
static void ComputeTextBbox(VexaCanvas canvas, TextItem *textPtr)
{
    DropLayout(textPtr);
    textPtr->layout = Tk_ComputeTextLayout(textPtr->font, textPtr->text,
            textPtr->numChars, textPtr->wrapWidth, textPtr->justify, 0,
            &textPtr->layoutWidth, &textPtr->layoutHeight);
    PlaceText(canvas, textPtr);
}

// Frees the layout and the lines split from it.
static void DropLayout(TextItem *textPtr)
{
    if (textPtr->layout != nullptr) {
        Tk_FreeTextLayout(textPtr->layout);
        textPtr->layout = nullptr;
    }
    vxFree(textPtr->lines);
    textPtr->lines = nullptr;
}

// The layout split into lines (made once for each layout, which moves leave
// alone): the characters that share a line's top, from its first one's
// place. Lines of nothing but a newline are left out.
static const TextLines *LayoutLines(TextItem *textPtr)
{
    if (textPtr->lines != nullptr) {
        return textPtr->lines;
    }
    std::vector<TextLine> lines;
    std::string chars;
    const char *p = textPtr->text;
    int i = 0;
    while (i < textPtr->numChars) {
        int x, y, w, h;
        if (!Tk_CharBbox(textPtr->layout, i, &x, &y, &w, &h)) {
            p = Tcl_UtfNext(p);
            i++;
            continue;
        }
        TextLine line = {x, y, (int) chars.size()};
        int j = i;
        for (; j < textPtr->numChars; j++) {
            int jx, jy, jw, jh;
            if (j > i && (!Tk_CharBbox(textPtr->layout, j, &jx, &jy, &jw, &jh)
                    || jy != y)) {
                break;
            }
            const char *q = Tcl_UtfNext(p);
            if (*p != '\n') {
                chars.append(p, (size_t) (q - p));
            }
            p = q;
        }
        if ((int) chars.size() > line.start) {
            chars.push_back('\0');
            lines.push_back(line);
        }
        i = j;
    }
    size_t head = offsetof(TextLines, line)
            + (lines.empty() ? 1 : lines.size()) * sizeof(TextLine);
    TextLines *out = (TextLines *) vxAlloc(head + chars.size());
    out->count = (int) lines.size();
    out->chars = (char *) out + head;
    memcpy(out->line, lines.data(), lines.size() * sizeof(TextLine));
    memcpy(out->chars, chars.data(), chars.size());
    textPtr->lines = out;
    return out;
}

// Sets the edges, the drawing origin and the header box from the anchor
// point and the layout's size: the turned layout with room for the cursor
// and the selection border on either side of the text. A hidden or
// colourless text has no size.
static void PlaceText(VexaCanvas canvas, TextItem *textPtr)
{
    PathCanvasTextInfo *textInfoPtr = textPtr->textInfoPtr;
    int width = textPtr->layoutWidth, height = textPtr->layoutHeight;
    if (VexaItemEffectiveState(canvas, &textPtr->header) == TK_STATE_HIDDEN
            || textPtr->color == nullptr) {
        width = height = 0;
    }

    int hx, hy;
    VexaAnchorHalves(textPtr->anchor, &hx, &hy);
    double dx = VexaAnchorShift(hx, width), dy = VexaAnchorShift(hy, height);
    int left = VexaBoxCoord(floor(textPtr->x + 0.5)) + (int) dx;
    textPtr->leftEdge = left;
    textPtr->rightEdge = left + width;

    double s = textPtr->sine, c = textPtr->cosine;
    textPtr->drawOrigin[0] = textPtr->x + (dx * c + dy * s);
    textPtr->drawOrigin[1] = textPtr->y + (dy * c - dx * s);

    int fudge = (textInfoPtr->insertWidth + 1) / 2;
    if (textInfoPtr->selBorderWidth > fudge) {
        fudge = textInfoPtr->selBorderWidth;
    }
    // The corners of the layout widened by the margin, turned. (Summed
    // from the anchor point in this order, as Tk's canvas does: at angles
    // such as 180 degrees the rounding of a half then comes out the same.)
    const double xs[2] = {dx - fudge, dx + width + fudge};
    const double ys[2] = {dy, dy + height};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool firstCorner = true;
    for (double cxr : xs) {
        for (double cyr : ys) {
            double ax = textPtr->x + cxr * c + cyr * s;
            double ay = textPtr->y + cyr * c - cxr * s;
            if (firstCorner) {
                minX = maxX = ax;
                minY = maxY = ay;
                firstCorner = false;
            } else {
                minX = fmin(minX, ax);
                maxX = fmax(maxX, ax);
                minY = fmin(minY, ay);
                maxY = fmax(maxY, ay);
            }
        }
    }
    PathItem *h = &textPtr->header;
    h->x1 = VexaBoxCoord(floor(minX + 0.5));
    h->y1 = VexaBoxCoord(floor(minY + 0.5));
    h->x2 = VexaBoxCoord(floor(maxX + 0.5));
    h->y2 = VexaBoxCoord(floor(maxY + 0.5));
}

// The Tk font as the drawing context's text style: the family, size in
// pixels, weight and slant Tk found, so Pango picks the same face.
static void TextStyleOfFont(VexaCanvas canvas, Tk_Font font,
        VexaTextStyle *stylePtr)
{
    const TkFontAttributes *fa = &((TkFont *) font)->fa;
    Screen *screen = Tk_Screen(Vexa_CanvasTkwin(canvas));
    double size = fa->size;
    // As Tk turns points into pixels.
    double pixels = size < 0.0 ? -size
            : std::floor(size * 25.4 / 72.0 * WidthOfScreen(screen)
                    / WidthMMOfScreen(screen) + 0.5);
    stylePtr->fontFamily = (char *) (fa->family != nullptr ? fa->family : "");
    stylePtr->fontSize = pixels > 0.0 ? pixels : 12.0;
    stylePtr->fontWeight = fa->weight == TK_FW_BOLD ? 700 : 400;
    stylePtr->fontSlant = fa->slant == TK_FS_ITALIC ? VX_FONT_SLANT_ITALIC
            : VX_FONT_SLANT_NORMAL;
}

// Paints the text as DisplayCanvText lays it out, as text: each line of the
// layout from its first character's place, on the font's baseline, turned
// by -angle; the underlined character's bar; a stipple as a mask. The
// selection and the insertion cursor belong to the window and stay out.
static void DrawCanvText(VexaCanvas canvas, PathItem *itemPtr,
        PathContext ctx)
{
    TextItem *textPtr = (TextItem *) itemPtr;
    XColor *color;
    Pixmap stipple;
    TextVariant(canvas, textPtr, &color, &stipple);
    if (textPtr->gc == None || textPtr->layout == nullptr || color == nullptr
            || textPtr->numChars == 0) {
        return;
    }
    VexaTextStyle textStyle;
    TextStyleOfFont(canvas, textPtr->font, &textStyle);
    Tk_FontMetrics fm;
    Tk_GetFontMetrics(textPtr->font, &fm);
    PathStyle style;
    VexaInitStyle(&style);
    PathColor fill = {color, nullptr};
    style.fill = &fill;
    int masked = stipple != None && VexaPushStippleMask(ctx,
            Vexa_CanvasDisplay(canvas), stipple, textPtr->tsoffset);
    double c = textPtr->cosine, s = textPtr->sine;
    TMatrix m = {c, -s, s, c, textPtr->drawOrigin[0], textPtr->drawOrigin[1]};
    VexaSaveState(ctx);
    VexaPushTMatrix(ctx, &m);
    Tcl_Interp *interp = Vexa_CanvasInterp(canvas);
    const TextLines *lines = LayoutLines(textPtr);
    for (int k = 0; k < lines->count; k++) {
        const TextLine *line = &lines->line[k];
        const char *chars = lines->chars + line->start;
        void *custom = nullptr;
        if (VexaTextConfig(interp, &textStyle, chars, &custom) == TCL_OK) {
            VexaBeginPath(ctx, &style);
            VexaTextDraw(ctx, &style, &textStyle, line->x,
                    line->y + fm.ascent, chars, custom);
            VexaEndPath(ctx);
            VexaTextFree(&textStyle, custom);
        } else {
            // A family Pango cannot find: the line is left out, as the
            // export's own result is not this one's.
            Tcl_ResetResult(interp);
        }
    }
    int ux, uy, uw, uh;
    if (textPtr->underline >= 0 && Tk_CharBbox(textPtr->layout,
            textPtr->underline, &ux, &uy, &uw, &uh)) {
        const TkFont *fontPtr = (const TkFont *) textPtr->font;
        VexaBeginPath(ctx, &style);
        VexaRect(ctx, ux, uy + fm.ascent + fontPtr->underlinePos, uw,
                fontPtr->underlineHeight > 0 ? fontPtr->underlineHeight : 1);
        VexaFill(ctx, &style);
        VexaEndPath(ctx);
    }
    VexaRestoreState(ctx);
    if (masked) {
        VexaPopMask(ctx);
    }
}

} // extern "C"
