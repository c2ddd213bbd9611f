// The postscript subcommand: an Encapsulated PostScript document of a region
// of the canvas. The canvas sets up the page and walks the items in tree
// order; each item type appends its own PostScript to the interpreter result,
// reaching Tk's PostScript services through the wrappers below. Also here:
// page distances, and the writer of pixel images read back from a window.
#include "vexaInt.h"
#include "vxPostscript.h"
#include "vxSat.h"
#include "tkInt.h"
#include "tkFont.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <ctime>
#include <X11/Xutil.h>

extern "C" {

// Builds the document as text in the interpreter's result, so without an output channel that
// result is the command's return value; with one, WriteBuffer drains it after the header and after
// each printed item. TkCanvPostscriptCmd keeps a PostscriptState on its stack and hangs it on the
// canvas, where the service functions find it while item procedures run. Generate checks the
// options, copies the maps, opens the output and walks the items twice: a prepass that collects
// font names for the header, then the pass that prints. Scripts can run during both walks, so item
// and canvas are checked again before the walk moves on.
#define PS_OFF(field) ((int) offsetof(PostscriptState, field))

// No option has a default: what is not given keeps the value InitState put
// there (Tk_InitOptions skips options without a default).
static const Tk_OptionSpec postscriptOptionSpecs[] = {
    {TK_OPTION_STRING, "-colormap", nullptr, nullptr, nullptr, -1,
        PS_OFF(colorMapVar), TK_OPTION_NULL_OK, nullptr, 0},
    // Not null-allowed: the empty mode selects monochrome, as in Tk.
    {TK_OPTION_STRING, "-colormode", nullptr, nullptr, nullptr, -1,
        PS_OFF(colorModeText), 0, nullptr, 0},
    {TK_OPTION_STRING, "-file", nullptr, nullptr, nullptr, -1,
        PS_OFF(fileName), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-channel", nullptr, nullptr, nullptr, -1,
        PS_OFF(channelName), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-fontmap", nullptr, nullptr, nullptr, -1,
        PS_OFF(fontMapVar), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-height", nullptr, nullptr, nullptr, -1,
        PS_OFF(height), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_ANCHOR, "-pageanchor", nullptr, nullptr, nullptr, -1,
        PS_OFF(pageAnchor), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-pageheight", nullptr, nullptr, nullptr, -1,
        PS_OFF(pageHeightText), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-pagewidth", nullptr, nullptr, nullptr, -1,
        PS_OFF(pageWidthText), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-pagex", nullptr, nullptr, nullptr, -1,
        PS_OFF(pageXText), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_STRING, "-pagey", nullptr, nullptr, nullptr, -1,
        PS_OFF(pageYText), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BOOLEAN, "-prolog", nullptr, nullptr, nullptr, -1,
        PS_OFF(prolog), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_BOOLEAN, "-rotate", nullptr, nullptr, nullptr, -1,
        PS_OFF(rotate), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-width", nullptr, nullptr, nullptr, -1,
        PS_OFF(width), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-x", nullptr, nullptr, nullptr, -1,
        PS_OFF(x), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_PIXELS, "-y", nullptr, nullptr, nullptr, -1,
        PS_OFF(y), TK_OPTION_NULL_OK, nullptr, 0},
    {TK_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0}
};

// ---------------------------------------------------------------------------
// The document buffer.

Tcl_Obj *VexaPsBuffer(Tcl_Interp *interp)
{
    // Tcl allows changes to an unshared object only, so a shared result is replaced by a private
    // copy before anyone appends. The pointer returned is good only until something sets or resets
    // the result; fetch it again after such a call.
    Tcl_Obj *obj = Tcl_GetObjResult(interp);
    if (Tcl_IsShared(obj)) {
        obj = Tcl_DuplicateObj(obj);
        Tcl_SetObjResult(interp, obj);
    }
    return obj;
}

// A length of -1 takes the text up to its terminating null. The text is no format here, so "%%"
// comes out as two percent signs, whereas VexaPsPrintf needs "%%%%" for the same output.
void VexaPsAppend(Tcl_Interp *interp, const char *text, int length)
{
    Tcl_AppendToObj(VexaPsBuffer(interp), text, length);
}

void VexaPsPrintf(Tcl_Interp *interp, const char *format, ...)
{
    // Most pieces fit the stack buffer and need no allocation. vsnprintf returns the full length
    // without the terminator, so 511 characters still fit while 512 take the heap path.
    char small[512];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(small, sizeof(small), format, ap);
    va_end(ap);
    if (n < 0) return;
    if (n < (int) sizeof(small)) {
        VexaPsAppend(interp, small, n);
        return;
    }
    char *big = (char *) vxAlloc(n + 1);
    // The first vsnprintf used up the argument list, so it has to be started anew before the
    // second formatting.
    va_start(ap, format);
    vsnprintf(big, n + 1, format, ap);
    va_end(ap);
    VexaPsAppend(interp, big, n);
    vxFree(big);
}

// Empties the result but keeps its storage: with a channel the result is
// emptied after every item, and a fresh allocation each time costs.
static void ClearBuffer(Tcl_Interp *interp)
{
    // Tcl_SetObjLength may not be used on a shared object, and an object without a string form has
    // no storage worth keeping; both cases take the plain reset instead.
    Tcl_Obj *obj = Tcl_GetObjResult(interp);
    if (Tcl_IsShared(obj) || obj->bytes == nullptr) {
        Tcl_ResetResult(interp);
    } else {
        Tcl_SetObjLength(obj, 0);
    }
}

// Writes the result to the channel and empties it. A failed write is an
// error: a full disk or a closed pipe must not pass for a document written.
static int WriteBuffer(Tcl_Interp *interp, PostscriptState *psPtr)
{
    // With no channel nothing is written and nothing is cleared: the text keeps growing in the
    // result until the command returns it.
    if (psPtr->channel == nullptr) return TCL_OK;
    Tcl_Obj *obj = Tcl_GetObjResult(interp);
    int length;
    const char *bytes = Tcl_GetStringFromObj(obj, &length);
    if (length > 0 && Tcl_Write(psPtr->channel, bytes, length) < 0) {
        // Tcl_PosixError turns the errno left by the write into text, so no call that could change
        // errno belongs between the write and this line. The error message replaces the unwritten
        // document text.
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "problem writing postscript data to channel: %s",
                Tcl_PosixError(interp)));
        return TCL_ERROR;
    }
    ClearBuffer(interp);
    return TCL_OK;
}

// ---------------------------------------------------------------------------
// Services for item types.

PostscriptState *VexaCanvasPsState(VexaCanvas canvas)
{
    // Gives the state of the run in progress. TkCanvPostscriptCmd puts back the earlier pointer
    // when it ends, so the result must not be kept beyond the run; the users below that can be
    // called outside a run test it for null.
    return (PostscriptState *) canvas->postscriptInfo;
}

int Vexa_CanvasPsColor(Tcl_Interp *interp, VexaCanvas canvas,
        XColor *color)
{
    // The canvas's own state goes to Tk as a Tk_PostscriptInfo, here and in the wrappers that
    // follow. Tk reads it through its private structure, so the fields Tk uses must keep Tk's
    // order and types at the start of PostscriptState.
    return Tk_PostscriptColor(interp,
            (Tk_PostscriptInfo) canvas->postscriptInfo, color);
}

// Tk's own service, so that a font prints as Tk's canvas prints it: the
// name Tk_PostscriptFontName gives (or the -fontmap's entry) at its size
// in points, and entered in the prepass's table of fonts.
int Vexa_CanvasPsFont(Tcl_Interp *interp, VexaCanvas canvas, Tk_Font font)
{
    return Tk_PostscriptFont(interp,
            (Tk_PostscriptInfo) canvas->postscriptInfo, font);
}

int Vexa_CanvasPsBitmap(Tcl_Interp *interp, VexaCanvas canvas,
        Pixmap bitmap, int x, int y, int width, int height)
{
    // The window is passed along because Tk reads the bitmap's bits back from the display.
    return Tk_PostscriptBitmap(interp, canvas->window,
            (Tk_PostscriptInfo) canvas->postscriptInfo, bitmap, x, y, width,
            height);
}

int Vexa_CanvasPsStipple(Tcl_Interp *interp, VexaCanvas canvas,
        Pixmap bitmap)
{
    return Tk_PostscriptStipple(interp, canvas->window,
            (Tk_PostscriptInfo) canvas->postscriptInfo, bitmap);
}

double Vexa_CanvasPsY(VexaCanvas canvas, double y)
{
    // Canvas y grows downwards and PostScript y upwards. The result is measured from the region's
    // lower side: with y2 = 300, canvas y 40 becomes 260, and y 300 becomes 0.
    return Tk_PostscriptY(y, (Tk_PostscriptInfo) canvas->postscriptInfo);
}

void Vexa_CanvasPsPath(Tcl_Interp *interp, VexaCanvas canvas,
        double *coords, int numPoints)
{
    Tk_PostscriptPath(interp, (Tk_PostscriptInfo) canvas->postscriptInfo,
            coords, numPoints);
}

// Finds the lower left corner, in PostScript coordinates, of a w by h box whose anchor point lies
// at canvas position x, y. As y points up after the conversion, a north anchor subtracts the whole
// height and a south anchor nothing. With y2 = 100, a box 20 high anchored nw at y = 10 has its
// anchor at 90 and its corner at 70.
void VexaPsAnchorCorner(VexaCanvas canvas, double x, double y,
        Tk_Anchor anchor, double w, double h, double *pxPtr, double *pyPtr)
{
    double px = x, py = Vexa_CanvasPsY(canvas, y);
    switch (anchor) {
    case TK_ANCHOR_N: px -= w / 2; py -= h; break;
    case TK_ANCHOR_NE: px -= w; py -= h; break;
    case TK_ANCHOR_E: px -= w; py -= h / 2; break;
    case TK_ANCHOR_SE: px -= w; break;
    case TK_ANCHOR_S: px -= w / 2; break;
    case TK_ANCHOR_SW: break;
    case TK_ANCHOR_W: py -= h / 2; break;
    case TK_ANCHOR_NW: py -= h; break;
    default: px -= w / 2; py -= h / 2; break;
    }
    *pxPtr = px;
    *pyPtr = py;
}

PathContext VexaCanvasPsContext(Tcl_Interp *interp, VexaCanvas canvas,
        TMatrix *pageMatrix)
{
    PostscriptState *psPtr = VexaCanvasPsState(canvas);
    // Outside a run there is no page to draw on, so the caller gets null and pageMatrix is left
    // untouched.
    if (psPtr == nullptr) return nullptr;
    VexaPsSettings settings = {interp, (Tk_PostscriptInfo) psPtr,
        psPtr->colorLevel, psPtr->fontMapVar};
    // What Tk_PostscriptY does to y, as a matrix.
    *pageMatrix = {1.0, 0.0, 0.0, -1.0, 0.0, (double) psPtr->y2};
    // The context appends to the result object itself, and VexaPsBuffer makes sure that object is
    // unshared first.
    return VexaPsContextNewWith(VexaPsBuffer(interp), &settings);
}

// Called by text items while they are being walked; it enters the font's name in the table that
// AppendHeader lists. After the prepass the header may already be written, so later calls do
// nothing.
void VexaCanvasPsNoteFont(Tcl_Interp *interp, VexaCanvas canvas,
        const VexaTextStyle *textStylePtr)
{
    PostscriptState *psPtr = VexaCanvasPsState(canvas);
    if (psPtr == nullptr || !psPtr->prepass) return;
    VexaPsSettings settings = {interp, (Tk_PostscriptInfo) psPtr,
        psPtr->colorLevel, psPtr->fontMapVar};
    Tcl_DString name;
    double size;
    VexaPsTextFont(&settings, textStylePtr, &name, &size);
    int isNew;
    // Only the key matters: the entry's value is never set, and a font used by several items finds
    // its existing entry, so the header names it once. The size is computed along the way but
    // plays no part in the key.
    Tcl_CreateHashEntry(&psPtr->fontTable, Tcl_DStringValue(&name), &isNew);
    Tcl_DStringFree(&name);
}

// ---------------------------------------------------------------------------
// Page distances: a number with an optional unit letter c, i, m or p.

int GetPostscriptPoints(Tcl_Interp *interp, const char *text, double *points)
{
    char *end;
    double d = strtod(text, &end);
    // strtod leaves end at the start when it finds no number, which is how an empty text or a lone
    // unit letter is refused.
    if (end == text) goto error;
    while (*end != '\0' && isspace((unsigned char) *end)) end++;
    switch (*end) {
    case 'c': d *= 72.0 / 2.54; end++; break;
    case 'i': d *= 72.0; end++; break;
    case 'm': d *= 72.0 / 25.4; end++; break;
    case 'p': end++; break;
    case '\0': break;
    default: goto error;
    }
    while (*end != '\0' && isspace((unsigned char) *end)) end++;
    // Only blanks may follow the unit. "3cm" fails here: c is taken as the unit and the m is left
    // over.
    if (*end != '\0') goto error;
    *points = d;
    return TCL_OK;
error:
    Tcl_AppendResult(interp, "bad distance \"", text, "\"", nullptr);
    return TCL_ERROR;
}

// ---------------------------------------------------------------------------
// Pixel images.

static int LowestBit(unsigned long mask)
{
    int shift = 0;
    // Without this test a zero mask would keep the loop below running for ever, since no bit would
    // ever turn up. A mask of 0xFF0000 gives 16.
    if (mask == 0) return 0;
    while ((mask & 1) == 0) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

void VexaImageColorData(Visual *visual, int mapEntries, ImageColorData *data)
{
    // The masks stay zero for visuals that are neither TrueColor nor DirectColor; TkImageGetColor
    // recognises those visuals by exactly that.
    memset(data, 0, sizeof(*data));
    data->ncolors = mapEntries;
#if defined(__cplusplus) || defined(c_plusplus)
    // Xlib names this field c_class when compiled as C++, where class is a keyword.
    int cls = visual->c_class;
#else
    int cls = visual->class;
#endif
    data->color = (cls != StaticGray && cls != GrayScale);
    if (cls == TrueColor || cls == DirectColor) {
        data->redMask = visual->red_mask;
        data->greenMask = visual->green_mask;
        data->blueMask = visual->blue_mask;
        data->redShift = LowestBit(data->redMask);
        data->greenShift = LowestBit(data->greenMask);
        data->blueShift = LowestBit(data->blueMask);
    }
}

// One component in 0..1 whatever the channel's number of bits: dividing by
// 255 is only right for 8-bit channels (16- and 30-bit visuals are not).
static double Component(unsigned long pixel, unsigned long mask, int shift)
{
    // The largest value the channel can hold. With a 5-bit red mask 0xF800 and shift 11 this is
    // 31, so a stored 31 gives exactly 1.0 and a stored 16 about 0.516.
    unsigned long full = mask >> shift;
    if (full == 0) return 0.0;
    return (double) ((pixel & mask) >> shift) / (double) full;
}

void TkImageGetColor(ImageColorData *data, unsigned long pixel, double *red,
        double *green, double *blue)
{
    // The remainder keeps the index within 0 to ncolors - 1, so the level stays within 0 to 1:
    // index 51 of 256 gives 51 / 255 = 0.2. A map of one entry, or none, gives black instead of a
    // division by zero.
    if (data->redMask == 0 && data->greenMask == 0 && data->blueMask == 0) {
        // Neither TrueColor nor DirectColor: read the pixel as a grey level
        // of its colour-map index.
        double g = data->ncolors > 1
                ? (double) (pixel % data->ncolors) / (data->ncolors - 1) : 0.0;
        *red = *green = *blue = g;
        return;
    }
    *red = Component(pixel, data->redMask, data->redShift);
    *green = Component(pixel, data->greenMask, data->greenShift);
    *blue = Component(pixel, data->blueMask, data->blueShift);
}

// Settles how an image is written: 0 packs eight pixels to a byte, 1 takes one grey byte per
// pixel, 2 takes three bytes of red, green and blue. The visual's colour data and the bytes in one
// row go back as well. On failure the level and row size are not set.
int VexaPsImageLevel(Tcl_Interp *interp, Tk_Window tkwin,
        Tk_PostscriptInfo state, int width, ImageColorData *cdata,
        int *levelPtr, int *bytesPerRowPtr)
{
    PostscriptState *psPtr = (PostscriptState *) state;
    Visual *visual = Tk_Visual(tkwin);
    VexaImageColorData(visual, visual->map_entries, cdata);
    int level = psPtr->colorLevel;
    // A visual without colour cannot gain from three components, so colour falls back to grey; one
    // with just two grey levels goes on to one bit per pixel. The level asked for is never raised.
    if (!cdata->color && level == 2) level = 1;
    if (!cdata->color && cdata->ncolors == 2) level = 0;

    int bytesPerRow, maxWidth;
    switch (level) {
    case 0: bytesPerRow = (width + 7) / 8; maxWidth = 240000; break;
    case 1: bytesPerRow = width; maxWidth = 60000; break;
    default: bytesPerRow = 3 * width; maxWidth = 20000; break;
    }
    // A row must fit in one PostScript string, whose length PostScript limits to 65535 bytes. In
    // colour, 20000 pixels make 60000 bytes and pass, while 20001 make 60003 and are refused.
    if (bytesPerRow > 60000) {
        Tcl_ResetResult(interp);
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "Can't generate Postscript for images more than %d pixels wide",
                maxWidth));
        return TCL_ERROR;
    }
    *levelPtr = level;
    *bytesPerRowPtr = bytesPerRow;
    return TCL_OK;
}

int VexaPostscriptImage(Tcl_Interp *interp, Tk_Window tkwin,
        Tk_PostscriptInfo state, XImage *image, int x, int, int width,
        int height)
{
    PostscriptState *psPtr = (PostscriptState *) state;
    // Images use no fonts, so the prepass has nothing to learn from them and skips the costly
    // pixel loop.
    if (psPtr->prepass) return TCL_OK;

    ImageColorData cdata;
    int level, bytesPerRow;
    if (VexaPsImageLevel(interp, tkwin, state, width, &cdata, &level,
            &bytesPerRow) != TCL_OK) {
        return TCL_ERROR;
    }
    // Must come before the division below: a width of 0 makes bytesPerRow 0.
    if (width <= 0 || height <= 0) return TCL_OK;
    // Each band becomes one string of at most 60000 bytes. The check in VexaPsImageLevel keeps
    // bytesPerRow at 60000 or less, so a band has at least one row.
    int bandRows = 60000 / bytesPerRow;

    Tcl_Obj *buf = VexaPsBuffer(interp);
    static const char hex[] = "0123456789ABCDEF";
    // Bands run from the bottom of the image to the top, because the identity matrix written with
    // each one places its first row lowest. A colour image 100 wide takes 300 bytes a row, so
    // bands hold 200 rows; a height of 450 then gives bands of 200, 200 and 50.
    for (int band = height - 1; band >= 0; band -= bandRows) {
        int rows = bandRows < band + 1 ? bandRows : band + 1;
        VexaPsPrintf(interp, level == 0 ? "%d %d 1 matrix {\n<"
                : "%d %d 8 matrix {\n<", width, rows);
        // Fetched again because the formatted append may have replaced a shared result object.
        // Nothing in the pixel loops touches the result other than through buf, so it stays good
        // for the whole band.
        buf = VexaPsBuffer(interp);
        int counter = 0;
        char line[8];
        for (int r = band; r > band - rows; r--) {
            unsigned int byte = 0, bit = 0x80;
            // x selects the first column within the XImage, whereas rows are always counted from
            // 0; the unnamed parameter is not used.
            for (int c = x; c < x + width; c++) {
                double red, green, blue;
                TkImageGetColor(&cdata, XGetPixel(image, c, r), &red, &green,
                        &blue);
                // The weights add up to 1, so white reaches 255 in the grey branch and not beyond.
                double grey = 0.3 * red + 0.59 * green + 0.11 * blue;
                int n = 0;
                if (level == 0) {
                    // A set bit is white for PostScript's image operator. Pixels fill the byte
                    // from its high bit down, and only when bit has been shifted out to 0 are the
                    // two digits written.
                    if (grey > 0.5) byte |= bit;
                    bit >>= 1;
                    if (bit != 0) continue;
                    line[0] = hex[byte >> 4];
                    line[1] = hex[byte & 15];
                    n = 2;
                    byte = 0;
                    bit = 0x80;
                } else if (level == 1) {
                    unsigned int v = (unsigned int) floor(grey * 255 + 0.5);
                    line[0] = hex[(v >> 4) & 15];
                    line[1] = hex[v & 15];
                    n = 2;
                } else {
                    double comps[3] = {red, green, blue};
                    for (double comp : comps) {
                        unsigned int v = (unsigned int) floor(comp * 255 + 0.5);
                        line[n++] = hex[(v >> 4) & 15];
                        line[n++] = hex[v & 15];
                    }
                }
                Tcl_AppendToObj(buf, line, n);
                counter += n;
                // Breaks the hex data into short lines; PostScript ignores line ends inside a hex
                // string.
                if (counter > 60) {
                    Tcl_AppendToObj(buf, "\n", 1);
                    counter = 0;
                }
            }
            // Every row has to start on a byte boundary, so a part-filled byte is written at the
            // row's end with its unused low bits zero. A row 10 pixels wide takes one full byte
            // and one that carries two pixels.
            if (level == 0 && bit != 0x80) {
                line[0] = hex[byte >> 4];
                line[1] = hex[byte & 15];
                Tcl_AppendToObj(buf, line, 2);
            }
        }
        // Closes the string, paints the band and moves the origin up by its rows, so that the next
        // band lands directly above. The shift remains after the last band; the gsave and grestore
        // that Generate puts round the item undo it.
        VexaPsPrintf(interp, "%s0 %d translate\n", level == 2
                ? ">\n} false 3 colorimage\n" : ">\n} image\n", rows);
    }
    return TCL_OK;
}

// ---------------------------------------------------------------------------
// The subcommand.

static void InitState(PostscriptState *psPtr, PathCanvasRecord *canvasPtr)
{
    // Zeroing matters beyond the numbers: null option texts mean "not given", and null map copies
    // tell DropMap that there is nothing to drop.
    memset(psPtr, 0, sizeof(*psPtr));
    psPtr->x = canvasPtr->originX;
    psPtr->y = canvasPtr->originY;
    // -1 stands for "not given"; Generate replaces it by the window's size, which together with
    // the origin above makes the visible part of the canvas the default region.
    psPtr->width = -1;
    psPtr->height = -1;
    // 306 and 396 points, the middle of a page of 8.5 by 11 inches.
    psPtr->pageX = 72 * 4.25;
    psPtr->pageY = 72 * 5.5;
    psPtr->scale = 1.0;
    psPtr->pageAnchor = TK_ANCHOR_CENTER;
    psPtr->colorLevel = 0;
    psPtr->prolog = 1;
    psPtr->tkwin = canvasPtr->window;
    // Set up before any option is read, so that the clean-up can delete the table however early
    // the run fails.
    Tcl_InitHashTable(&psPtr->fontTable, TCL_STRING_KEYS);
}

// A leading part of a word (the empty text included) selects it.
static bool IsPrefixOf(const char *text, const char *word)
{
    size_t n = strlen(text);
    return strncmp(text, word, n) == 0 && n <= strlen(word);
}

// A unique start is enough: "g" selects gray. The words are tried in order, so the empty text,
// which begins all of them, stops at the first. "colour" begins none and is an error.
static int ParseColorMode(Tcl_Interp *interp, PostscriptState *psPtr)
{
    const char *t = psPtr->colorModeText;
    if (t == nullptr) {
        psPtr->colorLevel = 2;
    } else if (IsPrefixOf(t, "monochrome")) {
        psPtr->colorLevel = 0;
    } else if (IsPrefixOf(t, "gray")) {
        psPtr->colorLevel = 1;
    } else if (IsPrefixOf(t, "color")) {
        psPtr->colorLevel = 2;
    } else {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad color mode \"%s\": must "
                "be monochrome, gray, or color", t));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// A page size given as text: its points, which must be positive.
static int PagePoints(Tcl_Interp *interp, const char *option,
        const char *text, double *points)
{
    if (GetPostscriptPoints(interp, text, points) != TCL_OK) return TCL_ERROR;
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused along with zero and negative sizes. strtod also accepts "inf", which isfinite turns
    // away.
    if (!(*points > 0.0) || !std::isfinite(*points)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                "bad %s \"%s\": must be a positive distance", option, text));
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Sets the state's channel from -file or -channel, or leaves it null when neither is given. Only a
// channel opened here is owned and closed by TkCanvPostscriptCmd; one named by the caller stays
// open for further use.
static int OpenOutput(Tcl_Interp *interp, PostscriptState *psPtr,
        bool *ownedPtr)
{
    *ownedPtr = false;
    if (psPtr->fileName != nullptr) {
        if (psPtr->channelName != nullptr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(
                    "can't specify both -file and -channel", -1));
            return TCL_ERROR;
        }
        if (Tcl_IsSafe(interp)) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(
                    "can't specify -file in a safe interpreter", -1));
            return TCL_ERROR;
        }
        Tcl_DString buffer;
        const char *name = Tcl_TranslateFileName(interp, psPtr->fileName,
                &buffer);
        if (name == nullptr) return TCL_ERROR;
        psPtr->channel = Tcl_OpenFileChannel(interp, name, "w", 0666);
        // The translated name may live in this buffer, so it is freed only after the file has been
        // opened.
        Tcl_DStringFree(&buffer);
        if (psPtr->channel == nullptr) return TCL_ERROR;
        *ownedPtr = true;
    } else if (psPtr->channelName != nullptr) {
        int mode;
        psPtr->channel = Tcl_GetChannel(interp, psPtr->channelName, &mode);
        if (psPtr->channel == nullptr) return TCL_ERROR;
        if (!(mode & TCL_WRITABLE)) {
            psPtr->channel = nullptr;
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "channel \"%s\" wasn't opened for writing",
                    psPtr->channelName));
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

static inline bool Overlaps(const PathItem *itemPtr,
        const PostscriptState *psPtr)
{
    // The near sides count as inside and the far sides do not. For a region from 0 to 100, an item
    // whose box ends at 0 is taken and one that starts at 100 is left out.
    return itemPtr->x1 < psPtr->x2 && itemPtr->x2 >= psPtr->x
            && itemPtr->y1 < psPtr->y2 && itemPtr->y2 >= psPtr->y;
}

// Tk 8.6 keeps its prolog in ::tk::ps_preamble; older libraries spelt it
// ::tk::ps_preamable. Without either the document would lack Tk's procedures,
// so that is an error rather than a document Ghostscript stops on.
static Tcl_Obj *PrologText(Tcl_Interp *interp)
{
    Tcl_Obj *prolog = Tcl_GetVar2Ex(interp, "::tk::ps_preamble", nullptr,
            TCL_GLOBAL_ONLY);
    if (prolog == nullptr) {
        prolog = Tcl_GetVar2Ex(interp, "::tk::ps_preamable", nullptr,
                TCL_GLOBAL_ONLY);
    }
    if (prolog == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("can't generate "
                "PostScript: Tk's prolog ::tk::ps_preamble is not defined",
                -1));
    }
    return prolog;
}

// Parts A to D of the document: header and prolog, set-up, page, clip.
static int AppendHeader(Tcl_Interp *interp, PathCanvasRecord *canvasPtr,
        PostscriptState *psPtr, int deltaX, int deltaY)
{
    // Looked up before anything is appended, so a missing prolog gives a plain error and no
    // partial header. The reference taken here keeps the text alive should the variable change.
    Tcl_Obj *prolog = PrologText(interp);
    if (prolog == nullptr) return TCL_ERROR;
    Tcl_IncrRefCount(prolog);

    VexaPsPrintf(interp, "%%!PS-Adobe-3.0 EPSF-3.0\n"
            "%%%%Creator: Tk Canvas Widget\n"
            "%%%%Title: Window %s\n", Tk_PathName(canvasPtr->window));
    time_t now = time(nullptr);
    char when[64];
    // ctime_r ends its text with a newline, which is why the format below has none; the fallback
    // supplies the same newline.
    if (ctime_r(&now, when) == nullptr) strcpy(when, "\n");
    VexaPsPrintf(interp, "%%%%CreationDate: %s", when);
    double s = psPtr->scale;
    if (!psPtr->rotate) {
        // The region's corners in page points, with 1 added on the far sides so that a fraction is
        // not cut off. For a page point of 306, 396, scale 1 and a centred region of 200 by 100,
        // the deltas are -100 and -50 and the box is 206 346 407 447.
        VexaPsPrintf(interp, "%%%%BoundingBox: %d %d %d %d\n",
                VexaSatInt(psPtr->pageX + s * deltaX),
                VexaSatInt(psPtr->pageY + s * deltaY),
                VexaSatInt(psPtr->pageX + s * (deltaX + psPtr->width) + 1.0),
                VexaSatInt(psPtr->pageY + s * (deltaY + psPtr->height) + 1.0));
    } else {
        // A quarter turn anticlockwise sends x, y to -y, x, so the region's height now runs to the
        // left of the page point and its width upwards. The region of 200 by 100 from the other
        // branch gives 256 296 357 497.
        VexaPsPrintf(interp, "%%%%BoundingBox: %d %d %d %d\n",
                VexaSatInt(psPtr->pageX - s * (deltaY + psPtr->height)),
                VexaSatInt(psPtr->pageY + s * deltaX),
                VexaSatInt(psPtr->pageX - s * deltaY + 1.0),
                VexaSatInt(psPtr->pageY + s * (deltaX + psPtr->width) + 1.0));
    }
    VexaPsPrintf(interp, "%%%%Pages: 1\n%%%%DocumentData: Clean7Bit\n"
            "%%%%Orientation: %s\n",
            psPtr->rotate ? "Landscape" : "Portrait");
    Tcl_HashSearch search;
    // The first font follows the comment's keyword and each later one goes on a "%%+" continuation
    // line, as the structuring conventions ask. With no fonts neither is written.
    const char *lead = "%%DocumentNeededResources: font ";
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&psPtr->fontTable, &search);
            h != nullptr; h = Tcl_NextHashEntry(&search)) {
        VexaPsPrintf(interp, "%s%s\n", lead,
                (const char *) Tcl_GetHashKey(&psPtr->fontTable, h));
        lead = "%%+ font ";
    }
    VexaPsAppend(interp, "%%EndComments\n\n", -1);
    Tcl_AppendObjToObj(VexaPsBuffer(interp), prolog);
    Tcl_DecrRefCount(prolog);
    if (WriteBuffer(interp, psPtr) != TCL_OK) return TCL_ERROR;

    // Tk's prolog procedures read CL to decide how to reduce colours, so it must be defined before
    // any item is drawn.
    VexaPsPrintf(interp, "%%%%BeginSetup\n/CL %d def\n", psPtr->colorLevel);
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&psPtr->fontTable, &search);
            h != nullptr; h = Tcl_NextHashEntry(&search)) {
        VexaPsPrintf(interp, "%%%%IncludeResource: font %s\n",
                (const char *) Tcl_GetHashKey(&psPtr->fontTable, h));
    }
    VexaPsAppend(interp, "%%EndSetup\n\n", -1);
    // These operators build up the page's coordinates, so their order counts: the page point is
    // set in points, then turned, then scaled, and the last translate is in canvas pixels. It
    // subtracts x but not y, because Tk_PostscriptY already puts the region's lower side at 0. The
    // save is matched by the restore at the document's end.
    VexaPsPrintf(interp, "%%%%Page: 1 1\nsave\n%.1f %.1f translate\n",
            psPtr->pageX, psPtr->pageY);
    if (psPtr->rotate) VexaPsAppend(interp, "90 rotate\n", -1);
    VexaPsPrintf(interp, "%.4g %.4g scale\n%d %d translate\n", s, s,
            deltaX - psPtr->x, deltaY);
    Tk_PostscriptInfo info = (Tk_PostscriptInfo) psPtr;
    // Clips to the region, going round from its upper left corner. Overlaps lets in items that are
    // only partly inside, and this cuts off the rest of them.
    VexaPsPrintf(interp, "%d %.15g moveto %d %.15g lineto %d %.15g lineto "
            "%d %.15g lineto closepath clip newpath\n",
            psPtr->x, Tk_PostscriptY((double) psPtr->y, info),
            psPtr->x2, Tk_PostscriptY((double) psPtr->y, info),
            psPtr->x2, Tk_PostscriptY((double) psPtr->y2, info),
            psPtr->x, Tk_PostscriptY((double) psPtr->y2, info));
    return TCL_OK;
}

// A window item runs its window's command, and a channel's handler runs
// scripts, either of which may delete items or the canvas itself: the walk
// goes on only from an item that is still there.
static bool StillThere(PathCanvasRecord *canvasPtr, PathItem *itemPtr, int id)
{
    // The pointer is only compared, never followed, since it may point to freed memory. Comparing
    // by id as well guards against a new item that was given the same address.
    return !VexaCanvasDestroyed(canvasPtr)
            && VexaCanvasItemById(canvasPtr, id) == itemPtr;
}

// Returns TCL_ERROR so that callers can set the message and leave in one statement; ItemGone does
// the same.
static int CanvasGone(Tcl_Interp *interp)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(
            "the canvas was destroyed while PostScript was generated", -1));
    return TCL_ERROR;
}

static int ItemGone(Tcl_Interp *interp, int id)
{
    Tcl_SetObjResult(interp, Tcl_ObjPrintf(
            "item %d was deleted while PostScript was generated", id));
    return TCL_ERROR;
}

// The -colormap and -fontmap arrays are read once, before the walk, into
// private copies that the walk looks colours and fonts up in: a trace on
// the caller's array runs here, where deleting items or the canvas is
// harmless, never in the middle of an item's PostScript. The array is
// read in the caller's frame, as Tk's lookups read it; what cannot be read
// maps nothing, as there.
static void CopyMap(Tcl_Interp *interp, char **varPtr, char **givenPtr,
        Tcl_Obj **copyPtr)
{
    if (*varPtr == nullptr) return;
    // Gives each copy its own name, such as ::vx::PsMap7, so that a run started from a script
    // inside another run does not overwrite the outer run's maps.
    static thread_local unsigned long counter = 0;
    Tcl_Obj *cmd[3] = {Tcl_NewStringObj("::array", -1),
        Tcl_NewStringObj("get", -1), Tcl_NewStringObj(*varPtr, -1)};
    for (Tcl_Obj *word : cmd) Tcl_IncrRefCount(word);
    int code = Tcl_EvalObjv(interp, 3, cmd, 0);
    for (Tcl_Obj *word : cmd) Tcl_DecrRefCount(word);
    Tcl_Obj *pairs = Tcl_GetObjResult(interp);
    // Held before the reset below, which would otherwise drop the last reference to the list.
    Tcl_IncrRefCount(pairs);
    Tcl_ResetResult(interp);
    Tcl_Obj *copy = Tcl_ObjPrintf("::vx::PsMap%lu", ++counter);
    Tcl_IncrRefCount(copy);
    Tcl_Obj **words;
    int n;
    // If the read failed the copy is never filled, yet its name still goes into the option's
    // field; lookups then find no entry for any colour or font.
    if (code == TCL_OK
            && Tcl_ListObjGetElements(nullptr, pairs, &n, &words) == TCL_OK) {
        for (int i = 0; i + 1 < n; i += 2) {
            Tcl_ObjSetVar2(interp, copy, words[i], words[i + 1],
                    TCL_GLOBAL_ONLY);
        }
    }
    Tcl_DecrRefCount(pairs);
    *givenPtr = *varPtr;
    *varPtr = Tcl_GetString(copy);
    *copyPtr = copy;
}

static void DropMap(Tcl_Interp *interp, char **varPtr, char **givenPtr,
        Tcl_Obj **copyPtr)
{
    // Null when the option was not given, or when the run failed before CopyMap. Otherwise the
    // variable is unset first, while the object holding its name still exists, and then the
    // option's own string goes back into the field.
    if (*copyPtr == nullptr) return;
    Tcl_UnsetVar(interp, Tcl_GetString(*copyPtr), TCL_GLOBAL_ONLY);
    Tcl_DecrRefCount(*copyPtr);
    *copyPtr = nullptr;
    *varPtr = *givenPtr;
    *givenPtr = nullptr;
}

// Everything from the options to the last item; the caller cleans up.
static int Generate(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        PostscriptState *psPtr, int objc, Tcl_Obj *const objv[],
        bool *ownedPtr)
{
    Tk_Window tkwin = canvasPtr->window;
    // The first two words are the widget and the subcommand; the option pairs follow.
    if (Tk_SetOptions(interp, (char *) psPtr,
            VexaOptionTable(interp, postscriptOptionSpecs),
            objc - 2, objv + 2, tkwin, nullptr, nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    if (psPtr->width == -1) psPtr->width = Tk_Width(tkwin);
    if (psPtr->height == -1) psPtr->height = Tk_Height(tkwin);
    if (psPtr->width <= 0 || psPtr->height <= 0) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad region: width %d and "
                "height %d must both be positive", psPtr->width,
                psPtr->height));
        return TCL_ERROR;
    }
    // The far sides are ints that the page set-up adds to and subtracts.
    long long x2 = (long long) psPtr->x + psPtr->width;
    long long y2 = (long long) psPtr->y + psPtr->height;
    // Half the int range leaves room for later sums such as deltaX - x. For instance, x =
    // 1073741000 with a width of 1000 ends at 1073742000, above the limit of 1073741823, and is
    // refused. The sums above are made in long long so that they cannot overflow before this test.
    if (x2 > INT_MAX / 2 || y2 > INT_MAX / 2 || psPtr->x < INT_MIN / 2
            || psPtr->y < INT_MIN / 2) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad region: %d %d %d %d "
                "reaches beyond the canvas's coordinates", psPtr->x,
                psPtr->y, psPtr->width, psPtr->height));
        return TCL_ERROR;
    }
    psPtr->x2 = (int) x2;
    psPtr->y2 = (int) y2;

    if (psPtr->pageXText != nullptr && GetPostscriptPoints(interp,
            psPtr->pageXText, &psPtr->pageX) != TCL_OK) {
        return TCL_ERROR;
    }
    if (psPtr->pageYText != nullptr && GetPostscriptPoints(interp,
            psPtr->pageYText, &psPtr->pageY) != TCL_OK) {
        return TCL_ERROR;
    }
    double points;
    // One scale serves both directions, so the proportions are kept. If both sizes are given the
    // width decides and -pageheight is not even parsed. A region 400 pixels wide with a -pagewidth
    // of 10c gets 283.46 / 400, about 0.709.
    if (psPtr->pageWidthText != nullptr) {
        if (PagePoints(interp, "-pagewidth", psPtr->pageWidthText, &points)
                != TCL_OK) {
            return TCL_ERROR;
        }
        psPtr->scale = points / psPtr->width;
    } else if (psPtr->pageHeightText != nullptr) {
        if (PagePoints(interp, "-pageheight", psPtr->pageHeightText, &points)
                != TCL_OK) {
            return TCL_ERROR;
        }
        psPtr->scale = points / psPtr->height;
    } else {
        // Keeps the size seen on the screen: points per millimetre times millimetres per pixel. A
        // screen of 1920 pixels over 508 mm gives 0.75.
        psPtr->scale = (72.0 / 25.4) * WidthMMOfScreen(Tk_Screen(tkwin))
                / WidthOfScreen(Tk_Screen(tkwin));
    }

    int w = psPtr->width, h = psPtr->height, deltaX = 0, deltaY = 0;
    // The deltas, in canvas pixels, move the region so that its anchor lies on the page point.
    // They start from the lower left corner with y upwards, so sw needs no shift and nw moves down
    // by the full height. An odd size is halved towards zero: a width of 401 gives -200.
    switch (psPtr->pageAnchor) {
    case TK_ANCHOR_N: deltaX = -w / 2; deltaY = -h; break;
    case TK_ANCHOR_NE: deltaX = -w; deltaY = -h; break;
    case TK_ANCHOR_E: deltaX = -w; deltaY = -h / 2; break;
    case TK_ANCHOR_SE: deltaX = -w; break;
    case TK_ANCHOR_S: deltaX = -w / 2; break;
    case TK_ANCHOR_SW: break;
    case TK_ANCHOR_W: deltaY = -h / 2; break;
    case TK_ANCHOR_NW: deltaY = -h; break;
    default: deltaX = -w / 2; deltaY = -h / 2; break;
    }

    if (ParseColorMode(interp, psPtr) != TCL_OK) return TCL_ERROR;
    CopyMap(interp, &psPtr->colorMapVar, &psPtr->givenColorMapVar,
            &psPtr->colorMapCopy);
    CopyMap(interp, &psPtr->fontMapVar, &psPtr->givenFontMapVar,
            &psPtr->fontMapCopy);
    // Reading the maps may have run traces, and the canvas is needed from here on.
    if (VexaCanvasDestroyed(canvasPtr)) return CanvasGone(interp);
    // Comes after all option checks because opening with "w" empties an existing file: a mistyped
    // option must not cost the caller the old document.
    if (OpenOutput(interp, psPtr, ownedPtr) != TCL_OK) return TCL_ERROR;

    // Prepass: the text items collect their fonts for the header. A failure
    // only ends it; the main pass reports errors.
    PathItem *root = canvasPtr->rootItem;
    // Item procedures and services look at this flag as well as at their last argument, so it must
    // be cleared before the printing pass.
    psPtr->prepass = 1;
    for (PathItem *itemPtr = root; itemPtr != nullptr;
            itemPtr = VexaCanvasItemIteratorNext(itemPtr)) {
        if (itemPtr->typePtr->postscriptProc == nullptr
                || !Overlaps(itemPtr, psPtr)) {
            continue;
        }
        // Read before the call, since the item may be gone when the procedure returns.
        int id = itemPtr->id;
        int code = itemPtr->typePtr->postscriptProc(interp, canvasPtr,
                itemPtr, 1);
        // Whatever the item appended or reported is thrown away; what the prepass keeps is the
        // font table.
        Tcl_ResetResult(interp);
        // The iterator reads the item to find the next one, so the walk has to stop once the item
        // is gone.
        if (code != TCL_OK || !StillThere(canvasPtr, itemPtr, id)) break;
    }
    psPtr->prepass = 0;
    if (VexaCanvasDestroyed(canvasPtr)) return CanvasGone(interp);

    // With -prolog off neither the header nor the closing lines are written, only the items' own
    // blocks, for a caller who supplies the rest.
    if (psPtr->prolog) {
        if (AppendHeader(interp, canvasPtr, psPtr, deltaX, deltaY) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (WriteBuffer(interp, psPtr) != TCL_OK) return TCL_ERROR;
    // A channel's handler may have run a script.
    if (VexaCanvasDestroyed(canvasPtr)) return CanvasGone(interp);

    // The page shows what the window shows: an item hidden by itself, by a
    // group above it or by the canvas's -state is left out. Groups print
    // nothing of their own (their children follow in tree order), so they
    // get no gsave/grestore block either.
    for (PathItem *itemPtr = root; itemPtr != nullptr;
            itemPtr = VexaCanvasItemIteratorNext(itemPtr)) {
        if (itemPtr->typePtr->postscriptProc == nullptr
                || (itemPtr->typePtr->typeFlags & VX_TYPE_CONTAINER)
                || !Overlaps(itemPtr, psPtr)
                || VexaItemEffectiveState(canvasPtr, itemPtr)
                        == TK_STATE_HIDDEN) {
            continue;
        }
        // The block keeps an item's changes of colour, clip and position from reaching the next
        // one.
        VexaPsAppend(interp, "gsave\n", 6);
        int id = itemPtr->id;
        int code = itemPtr->typePtr->postscriptProc(interp, canvasPtr,
                itemPtr, 0);
        // An item's own error goes first; the deletion is reported only when the procedure itself
        // claimed success.
        if (code == TCL_OK && !StillThere(canvasPtr, itemPtr, id)) {
            code = VexaCanvasDestroyed(canvasPtr) ? CanvasGone(interp)
                    : ItemGone(interp, id);
        }
        if (code != TCL_OK) {
            char line[64];
            snprintf(line, sizeof(line),
                    "\n    (generating Postscript for item %d)", id);
            // Adds the item's id to the stack trace and leaves the message itself as the item set
            // it.
            Tcl_AddErrorInfo(interp, line);
            return code;
        }
        VexaPsAppend(interp, "grestore\n", 9);
        if (WriteBuffer(interp, psPtr) != TCL_OK) return TCL_ERROR;
        // The write may have run a channel handler, so the check is repeated before the iterator
        // follows the item.
        if (!StillThere(canvasPtr, itemPtr, id)) {
            return VexaCanvasDestroyed(canvasPtr) ? CanvasGone(interp)
                    : ItemGone(interp, id);
        }
    }

    if (psPtr->prolog) {
        // The restore undoes the save made at the page's start, and end closes the dictionary that
        // Tk's prolog opens.
        VexaPsAppend(interp, "restore showpage\n\n%%Trailer\nend\n%%EOF\n", -1);
    }
    return WriteBuffer(interp, psPtr);
}

int TkCanvPostscriptCmd(PathCanvasRecord *canvasPtr, Tcl_Interp *interp,
        int objc, Tcl_Obj *const objv[])
{
    // Tk loads its PostScript prolog on demand, and this makes sure it is defined before
    // PrologText asks for it. The result is then reset, as the document is about to grow there.
    int code = Tcl_EvalEx(interp, "::tk::ensure_psenc_is_loaded", -1,
            TCL_EVAL_GLOBAL);
    if (code != TCL_OK) return code;
    Tcl_ResetResult(interp);

    PostscriptState state;
    InitState(&state, canvasPtr);
    // Kept and put back so that a script run by an item can start another postscript command on
    // the same canvas: the inner run has its own state, and the outer one finds its own again
    // afterwards.
    void *oldInfo = canvasPtr->postscriptInfo;
    canvasPtr->postscriptInfo = &state;
    // Holds the canvas record while scripts may destroy the canvas, because the checks and the
    // clean-up still read it. The matching release therefore comes last.
    Tcl_Preserve(canvasPtr);

    bool owned = false;
    Tk_OptionTable table = VexaOptionTable(interp, postscriptOptionSpecs);
    code = Tk_InitOptions(interp, (char *) &state, table,
            canvasPtr->window);
    if (code == TCL_OK) {
        code = Generate(canvasPtr, interp, &state, objc, objv, &owned);
    }
    if (owned) {
        // Closing flushes what is still buffered: a failure there is as much
        // a failed write as one during the run.
        Tcl_SetErrno(0);
        // The close comes first in the condition so that it happens after a failed run too. It
        // gets no interpreter, and its failure is reported only if the run had succeeded, so an
        // earlier error message survives.
        if (Tcl_Close(nullptr, state.channel) != TCL_OK && code == TCL_OK) {
            // A close can fail without setting errno; EIO then gives the message something to
            // name.
            if (Tcl_GetErrno() == 0) Tcl_SetErrno(EIO);
            Tcl_SetObjResult(interp, Tcl_ObjPrintf(
                    "problem writing postscript data to channel: %s",
                    Tcl_PosixError(interp)));
            code = TCL_ERROR;
        }
    }
    Tcl_DeleteHashTable(&state.fontTable);
    // The maps go back before Tk_FreeConfigOptions, which frees the strings in these fields: they
    // must be the ones Tk allocated, not names that belong to the copies.
    DropMap(interp, &state.colorMapVar, &state.givenColorMapVar,
            &state.colorMapCopy);
    DropMap(interp, &state.fontMapVar, &state.givenFontMapVar,
            &state.fontMapCopy);
    canvasPtr->postscriptInfo = oldInfo;
    Tk_FreeConfigOptions((char *) &state, table,
            canvasPtr->window);
    Tcl_Release(canvasPtr);
    return code;
}

} // extern "C"
