// Path atoms: constructors, the parser of path data (a Tcl list with one
// element per letter or number, or, failing that, text in SVG's own path
// grammar), its inverse that prints a chain in normalized form, and freeing.
#include "vxPath.h"
#include "vxAlloc.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char kPathSyntaxError[] = "syntax error in path definition";

// The elements of the path data, either as the objects of a list that
// already has its list form or as the strings of one Tcl_SplitList block
// (which costs one allocation instead of one object per element).
struct Elements {
    Tcl_Obj **objv = nullptr;
    const char **argv = nullptr;
    int count = 0;

    // True for an object that is already a number without a string form,
    // as lists built by scripts from computed coordinates hold.
    bool IsPureNumber(int i) const {
        return objv != nullptr && objv[i]->bytes == nullptr &&
               objv[i]->typePtr != nullptr &&
               (objv[i]->typePtr == DoubleType() ||
                objv[i]->typePtr == IntType());
    }

    // The value of a pure number, read from the object itself: this is
    // what Tcl_GetDoubleFromObj answers for these two types, without the
    // call per coordinate.
    double PureNumber(int i) const {
        return (objv[i]->typePtr == DoubleType())
                ? objv[i]->internalRep.doubleValue
                : (double) objv[i]->internalRep.longValue;
    }

    static const Tcl_ObjType *DoubleType() {
        static const Tcl_ObjType *type = Tcl_GetObjType("double");
        return type;
    }
    static const Tcl_ObjType *IntType() {
        static const Tcl_ObjType *type = Tcl_GetObjType("int");
        return type;
    }

    const char *String(int i, int *lengthPtr) const {
        if (argv != nullptr) {
            *lengthPtr = (int) strlen(argv[i]);
            return argv[i];
        }
        return Tcl_GetStringFromObj(objv[i], lengthPtr);
    }
};

// Plain decimals are converted here without Tcl's general number parser;
// anything else (hex, octal-looking integers, whitespace, inf, errors) goes
// to Tcl so that it is accepted or refused exactly as Tcl does.
bool FastDouble(const char *s, int length, double *valuePtr) {
    const char *p = s, *end = s + length;
    if (p < end && *p == '+') {
        p++;
        if (p < end && *p == '-') {
            return false;
        }
    }
    const char *digits = (p < end && *p == '-') ? p + 1 : p;
    if (digits >= end) {
        return false;
    }
    if (*digits == '0' && digits + 1 < end && digits[1] >= '0' &&
        digits[1] <= '9') {
        return false;
    }
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.')) {
        return false;
    }
    auto result = std::from_chars(p, end, *valuePtr);
    if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    // Tcl reads "-0" as the integer zero, which has no sign.
    if (*valuePtr == 0.0 && memchr(s, '.', length) == nullptr &&
        memchr(s, 'e', length) == nullptr && memchr(s, 'E', length) == nullptr) {
        *valuePtr = 0.0;
    }
    return true;
}

// The atoms of one chain laid out in one block, in order: a chain costs
// one allocation instead of one per atom, which counts for items made by
// the ten thousand. Atoms are copied in whole, so the block may move while
// it grows; they are linked only once the chain is complete.
class AtomArena {
public:
    AtomArena() = default;
    AtomArena(const AtomArena &) = delete;
    AtomArena &operator=(const AtomArena &) = delete;
    ~AtomArena() {
        if (heap_ != nullptr) {
            vxFree(heap_);
        }
    }

    template <typename T>
    void Add(const T &atom) {
        static_assert(sizeof(T) % alignof(T) == 0 && alignof(T) <= 8,
                      "atoms follow each other without padding");
        if (used_ + sizeof(T) > cap_) {
            Grow(used_ + sizeof(T));
        }
        std::memcpy(Base() + used_, &atom, sizeof(T));
        used_ += sizeof(T);
    }

    // Hands out the linked chain (null when empty); free it with
    // VexaFreePackedAtoms.
    PathAtom *Release() {
        if (used_ == 0) {
            return nullptr;
        }
        char *block = heap_;
        if (block == nullptr) {
            block = (char *) vxAlloc(used_);
            std::memcpy(block, local_, used_);
        }
        heap_ = nullptr;
        PathAtom *prev = nullptr;
        for (size_t off = 0; off < used_;) {
            PathAtom *a = (PathAtom *) (block + off);
            a->nextPtr = nullptr;
            if (prev != nullptr) {
                prev->nextPtr = a;
            }
            prev = a;
            off += SizeOf(a->type);
        }
        used_ = 0;
        cap_ = sizeof(local_);
        return (PathAtom *) block;
    }

private:
    static size_t SizeOf(int type) {
        // Parsing makes path commands only, never shape atoms.
        size_t size = (type == PATH_ATOM_ELLIPSE || type == PATH_ATOM_RECT) ? 0
            : VexaAtomSize(type);
        if (size == 0) {
            Tcl_Panic("unexpected atom type %d in a parsed chain", type);
        }
        return size;
    }
    char *Base() { return (heap_ != nullptr) ? heap_ : local_; }
    void Grow(size_t need) {
        size_t cap = 2 * cap_;
        while (cap < need) {
            cap *= 2;
        }
        char *p = (char *) vxAlloc(cap);
        std::memcpy(p, Base(), used_);
        if (heap_ != nullptr) {
            vxFree(heap_);
        }
        heap_ = p;
        cap_ = cap;
    }

    alignas(8) char local_[512];
    char *heap_ = nullptr;
    size_t used_ = 0;
    size_t cap_ = sizeof(local_);
};

// Room for the words cut out of path text: a copy of the text with each
// word ended by a NUL, and the word pointers; short data needs no
// allocation.
class WordBuffer {
public:
    WordBuffer(const WordBuffer &) = delete;
    WordBuffer &operator=(const WordBuffer &) = delete;

protected:
    WordBuffer() = default;
    ~WordBuffer() {
        if (text_ != localText_) {
            vxFree(text_);
        }
        if (words_ != localWords_) {
            vxFree(words_);
        }
    }
    // Called once, before any word is stored.
    char *TextSpace(size_t bytes) {
        if (bytes > sizeof(localText_)) {
            text_ = (char *) vxAlloc(bytes);
        }
        return text_;
    }
    int WordSpace() const {
        return (words_ == localWords_)
                ? (int) (sizeof(localWords_) / sizeof(localWords_[0]))
                : wordSpace_;
    }
    // Room for count words, keeping those stored so far (first used words).
    void ReserveWords(int count, int used) {
        if (count <= WordSpace()) {
            return;
        }
        const char **w = (const char **) vxAlloc(sizeof(char *) * (size_t) count);
        std::memcpy(w, words_, sizeof(char *) * (size_t) used);
        if (words_ != localWords_) {
            vxFree(words_);
        }
        words_ = w;
        wordSpace_ = count;
    }

    char localText_[512];
    const char *localWords_[64];
    char *text_ = localText_;
    const char **words_ = localWords_;
    int wordSpace_ = 0;
};

// Path data given as text is mostly numbers and letters between blanks.
// For such text the words are exactly the list's elements, and are cut
// out here (into a copy, each word ended by a NUL) without the general
// list parser and, for short data, without allocating. Any other
// character (braces, quotes, backslashes, ...) is left to Tcl_SplitList.
class PlainWords : WordBuffer {
public:

    // Fills e (argv and count) and answers true, or answers false for
    // text that needs the list parser. *commasPtr tells whether commas
    // were all that stood in the way: the list reading fails on such text.
    bool Split(const char *src, int length, Elements *e, bool *commasPtr) {
        int count = 0;
        bool inWord = false, commas = false;
        *commasPtr = false;
        for (int i = 0; i < length; i++) {
            unsigned char c = (unsigned char) src[i];
            if (IsBlank(c)) {
                inWord = false;
            } else if (IsWordChar(c)) {
                if (!inWord) {
                    count++;
                }
                inWord = true;
            } else if (c == ',') {
                commas = true;
                inWord = true;
            } else {
                return false;
            }
        }
        if (commas) {
            *commasPtr = true;
            return false;
        }
        TextSpace((size_t) length + 1);
        ReserveWords(count, 0);
        std::memcpy(text_, src, (size_t) length);
        text_[length] = '\0';
        int n = 0;
        inWord = false;
        for (int i = 0; i < length; i++) {
            if (IsBlank((unsigned char) text_[i])) {
                text_[i] = '\0';
                inWord = false;
            } else if (!inWord) {
                words_[n++] = text_ + i;
                inWord = true;
            }
        }
        e->argv = words_;
        e->count = count;
        return true;
    }

private:
    // Tcl's list separators.
    static bool IsBlank(unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
               c == '\f';
    }
    static bool IsWordChar(unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
               (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+';
    }

};

// Path data as SVG writes it: commas between numbers, numbers packed
// without blanks ("-5-5", ".5.5", "1e-3-2"), letters against numbers
// ("M10 20v-6h4z") and packed arc flags ("A 5 5 0 110 10"). The text is
// cut into the words the list form would have, so the one parser below
// reads both; numbers are written back without leading zeros, which the
// list form would take for octal.
class SvgWords : WordBuffer {
public:

    // Whether the list reading fails for sure on text that is SVG path
    // data (Split takes nothing else, braces and quotes included): a first
    // word that is a letter with more after it is no "M". (Commas, which
    // are never part of a number or a letter, are found by the list
    // reading's own scan.)
    static bool ListCannotRead(const char *s, int length) {
        int i = 0;
        while (i < length && IsWsp((unsigned char) s[i])) {
            i++;
        }
        return i + 1 < length && IsCommand((unsigned char) s[i]) &&
               !IsWsp((unsigned char) s[i + 1]);
    }

    // Fills e with the words, or answers false for text outside the
    // grammar, any character that is not in it included (the parser finds
    // what is wrong inside it).
    bool Split(const char *src, int length, Elements *e) {
        // No word is longer than its text, and each takes one NUL more.
        char *out = TextSpace(2 * (size_t) length + 1);
        int count = 0;
        int command = 0;     // upper-cased letter in force, 0 before the first
        int position = 0;    // numbers read since it
        bool afterNumber = false, comma = false;
        int i = 0;
        while (i < length) {
            unsigned char c = (unsigned char) src[i];
            if (IsWsp(c)) {
                i++;
                continue;
            }
            if (c == ',') {
                // Only between two numbers, and only one.
                if (!afterNumber || comma) {
                    return Fail(i);
                }
                comma = true;
                i++;
                continue;
            }
            if (count == WordSpace()) {
                ReserveWords(2 * count, count);
            }
            offsets_.push_back(i);
            words_[count++] = out;
            if (IsCommand(c)) {
                if (comma) {
                    return Fail(i);
                }
                *out++ = (char) c;
                *out++ = '\0';
                command = c & ~0x20;
                position = 0;
                afterNumber = false;
                i++;
                continue;
            }
            if (command == 0 || command == 'Z') {
                return Fail(i);   // numbers before any letter, or after a close
            }
            int flag = position % 7;
            if (command == 'A' && (flag == 3 || flag == 4)) {
                if (c != '0' && c != '1') {
                    return Fail(i);
                }
                *out++ = (char) c;
                i++;
            } else {
                int start = i;
                if (!Number(src, length, &i, &out)) {
                    return Fail(start);
                }
            }
            *out++ = '\0';
            position++;
            afterNumber = true;
            comma = false;
        }
        if (comma) {
            return Fail(i - 1);
        }
        e->argv = words_;
        e->count = count;
        return true;
    }

    // Where the text left the grammar (after a failed Split), and where
    // each word starts (after a successful one), as offsets into the text.
    int FailOffset() const { return failOffset_; }
    int WordOffset(int word) const {
        return (word >= 0 && word < (int) offsets_.size()) ? offsets_[word] : -1;
    }

private:
    bool Fail(int offset) {
        failOffset_ = offset;
        return false;
    }
    int failOffset_ = -1;
    std::vector<int> offsets_;

    static bool IsWsp(unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    static bool IsCommand(unsigned char c) {
        switch (c | 0x20) {
        case 'm': case 'z': case 'l': case 'h': case 'v': case 'c': case 's':
        case 'q': case 't': case 'a':
            return true;
        default:
            return false;
        }
    }
    static bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }

    // sign? (digits ("." digits?)? | "." digits) (("e"|"E") sign? digits)?
    static bool Number(const char *s, int length, int *iPtr, char **outPtr) {
        int i = *iPtr;
        char *out = *outPtr;
        if (s[i] == '+' || s[i] == '-') {
            *out++ = s[i++];
        }
        int intStart = i;
        while (i < length && Digit((unsigned char) s[i])) {
            i++;
        }
        int intEnd = i;
        // Leading zeros dropped, one kept before the point or at the end.
        int k = intStart;
        while (k + 1 < intEnd && s[k] == '0') {
            k++;
        }
        std::memcpy(out, s + k, (size_t) (intEnd - k));
        out += intEnd - k;
        bool digits = intEnd > intStart;
        if (i < length && s[i] == '.') {
            *out++ = s[i++];
            int fracStart = i;
            while (i < length && Digit((unsigned char) s[i])) {
                *out++ = s[i++];
            }
            digits = digits || i > fracStart;
        }
        if (!digits) {
            return false;
        }
        if (i < length && (s[i] == 'e' || s[i] == 'E')) {
            int j = i + 1;
            if (j < length && (s[j] == '+' || s[j] == '-')) {
                j++;
            }
            if (j < length && Digit((unsigned char) s[j])) {
                while (i < j) {
                    *out++ = s[i++];
                }
                while (i < length && Digit((unsigned char) s[i])) {
                    *out++ = s[i++];
                }
            }
        }
        *iPtr = i;
        *outPtr = out;
        return true;
    }
};

class Parser {
public:
    // With an arena the atoms go there; otherwise each is allocated alone.
    Parser(Tcl_Interp *interp, const Elements &e, AtomArena *arena = nullptr)
        : interp_(interp), e_(e), arena_(arena) {}

    ~Parser() { VexaFreeAtoms(head_); }

    int Run();

    PathAtom *Release() {
        if (arena_ != nullptr) {
            return arena_->Release();
        }
        PathAtom *h = head_;
        head_ = tail_ = nullptr;
        return h;
    }

public:
    // The element a syntax error was found at (the count: at the end), or
    // -1 when the failure was another (a number's own message).
    int FailedAt() const { return failAt_; }

private:
    void SyntaxError(int at) {
        Tcl_SetObjResult(interp_, Tcl_NewStringObj(kPathSyntaxError, -1));
        failAt_ = at;
    }
    int failAt_ = -1;

    // Classifies element i: 0 for a number, the letter of an instruction,
    // or -1 (message set) for an alphabetic element that is none.
    int GetPathInstruction(int i) {
        if (e_.IsPureNumber(i)) {
            return 0;
        }
        int length;
        const char *s = e_.String(i, &length);
        unsigned char c = (unsigned char) s[0];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return 0;
        }
        if (length == 1 && strchr("MmLlHhVvCcSsQqTtAaZz", c) != nullptr) {
            return c;
        }
        SyntaxError(i);
        return -1;
    }

    bool GetPathDouble(int i, double *valuePtr) {
        if (i >= e_.count) {
            SyntaxError(i);
            return false;
        }
        if (e_.IsPureNumber(i)) {
            *valuePtr = e_.PureNumber(i);
            // Tcl refuses a NaN with its own message.
            if (*valuePtr != *valuePtr &&
                Tcl_GetDoubleFromObj(interp_, e_.objv[i], valuePtr) != TCL_OK) {
                return false;
            }
            return Finite(*valuePtr);
        }
        int length;
        const char *s = e_.String(i, &length);
        if (!FastDouble(s, length, valuePtr)) {
            int code = (e_.objv != nullptr)
                    ? Tcl_GetDoubleFromObj(interp_, e_.objv[i], valuePtr)
                    : Tcl_GetDouble(interp_, s, valuePtr);
            if (code != TCL_OK) {
                return false;
            }
            if (!std::isfinite(*valuePtr)) {
                Tcl_SetObjResult(interp_, Tcl_ObjPrintf(
                        "expected finite floating-point number but got \"%s\"",
                        s));
                return false;
            }
        }
        return true;
    }

    bool GetPathBoolean(int i, char *flagPtr) {
        if (i >= e_.count) {
            SyntaxError(i);
            return false;
        }
        int length;
        const char *s = e_.String(i, &length);
        if (length == 1 && (s[0] == '0' || s[0] == '1')) {
            *flagPtr = (char) (s[0] - '0');
            return true;
        }
        // The object reading for text too: Tcl_GetBoolean would refuse the
        // numbers ("2", "110") that Tcl_GetBooleanFromObj takes, and a list
        // and its text would disagree.
        int b, code;
        if (e_.objv != nullptr) {
            code = Tcl_GetBooleanFromObj(interp_, e_.objv[i], &b);
        } else {
            Tcl_Obj *word = Tcl_NewStringObj(s, length);
            Tcl_IncrRefCount(word);
            code = Tcl_GetBooleanFromObj(interp_, word, &b);
            Tcl_DecrRefCount(word);
        }
        if (code != TCL_OK) {
            return false;
        }
        *flagPtr = b ? 1 : 0;
        return true;
    }

    // Reads a point at i (made absolute when relative); the index moves
    // past it only on success.
    bool GetPathPoint(int *iPtr, bool relative, double *xPtr, double *yPtr) {
        double x, y;
        if (*iPtr + 2 > e_.count) {
            SyntaxError(*iPtr);
            return false;
        }
        if (!GetPathDouble(*iPtr, &x) || !GetPathDouble(*iPtr + 1, &y)) {
            return false;
        }
        if (relative) {
            x += cx_;
            y += cy_;
            if (!Finite(x) || !Finite(y)) {
                return false;
            }
        }
        *xPtr = x;
        *yPtr = y;
        *iPtr += 2;
        return true;
    }

    bool GetPathTwoPoints(int *iPtr, bool relative, double *x1Ptr,
                          double *y1Ptr, double *x2Ptr, double *y2Ptr) {
        int i = *iPtr;
        if (i + 4 > e_.count) {
            SyntaxError(i);
            return false;
        }
        if (!GetPathPoint(&i, relative, x1Ptr, y1Ptr) ||
            !GetPathPoint(&i, relative, x2Ptr, y2Ptr)) {
            return false;
        }
        *iPtr = i;
        return true;
    }

    // Sums of huge relative steps can overflow; refuse them.
    bool Finite(double v) {
        if (std::isfinite(v)) {
            return true;
        }
        Tcl_SetObjResult(interp_, Tcl_NewStringObj(
                "path coordinates out of range", -1));
        return false;
    }

    void Append(PathAtom *atomPtr) {
        if (tail_ == nullptr) {
            head_ = atomPtr;
        } else {
            tail_->nextPtr = atomPtr;
        }
        tail_ = atomPtr;
    }

    // One atom of the chain: into the packed block, or as its own heap
    // block as the New...Atom constructors make them.
    template <typename T>
    void Emit(const T &atom) {
        if (arena_ != nullptr) {
            arena_->Add(atom);
            return;
        }
        T *p = (T *) vxAlloc(sizeof(T));
        *p = atom;
        Append(&p->atom);
    }
    void AddMoveTo(double x, double y) {
        MoveToAtom a;
        a.atom = {PATH_ATOM_M, nullptr};
        a.x = x;
        a.y = y;
        Emit(a);
    }
    void AddLineTo(double x, double y) {
        LineToAtom a;
        a.atom = {PATH_ATOM_L, nullptr};
        a.x = x;
        a.y = y;
        Emit(a);
    }
    void AddCurveTo(double x1, double y1, double x2, double y2, double x,
                    double y) {
        CurveToAtom a;
        a.atom = {PATH_ATOM_C, nullptr};
        a.ctrlX1 = x1;
        a.ctrlY1 = y1;
        a.ctrlX2 = x2;
        a.ctrlY2 = y2;
        a.anchorX = x;
        a.anchorY = y;
        Emit(a);
    }
    void AddQuad(double x1, double y1, double x, double y) {
        QuadBezierAtom a;
        a.atom = {PATH_ATOM_Q, nullptr};
        a.ctrlX = x1;
        a.ctrlY = y1;
        a.anchorX = x;
        a.anchorY = y;
        Emit(a);
    }
    void AddArc(double rx, double ry, double angle, char largeArc, char sweep,
                double x, double y) {
        ArcAtom a;
        std::memset(&a, 0, sizeof(a));  // no stray bytes in the padding
        a.atom = {PATH_ATOM_A, nullptr};
        a.radX = rx;
        a.radY = ry;
        a.angle = angle;
        a.largeArcFlag = largeArc;
        a.sweepFlag = sweep;
        a.x = x;
        a.y = y;
        Emit(a);
    }
    void AddClose(double x, double y) {
        CloseAtom a;
        a.atom = {PATH_ATOM_Z, nullptr};
        a.x = x;
        a.y = y;
        Emit(a);
    }

    // One H/h or V/v run: every number is its own line-to.
    bool LineRun(int *iPtr, int letter) {
        bool relative = (letter == 'h' || letter == 'v');
        bool horizontal = (letter == 'H' || letter == 'h');
        int i = *iPtr;
        // A run needs at least one number.
        if (i >= e_.count || GetPathInstruction(i) != 0) {
            SyntaxError(i);
            return false;
        }
        do {
            double v;
            if (!GetPathDouble(i, &v)) {
                return false;
            }
            i++;
            if (horizontal) {
                cx_ = relative ? cx_ + v : v;
            } else {
                cy_ = relative ? cy_ + v : v;
            }
            if (!Finite(cx_) || !Finite(cy_)) {
                return false;
            }
            AddLineTo(cx_, cy_);
        } while (i < e_.count && GetPathInstruction(i) == 0);
        *iPtr = i;
        return true;
    }

    Tcl_Interp *interp_;
    const Elements &e_;
    AtomArena *arena_;
    PathAtom *head_ = nullptr;
    PathAtom *tail_ = nullptr;
    double cx_ = 0, cy_ = 0;  // current point
    double sx_ = 0, sy_ = 0;  // subpath start
    double kx_ = 0, ky_ = 0;  // last control point
};

int Parser::Run() {
    int n = e_.count;
    int i = 0;
    int prev = 'M';
    if (n < 3) {
        Tcl_SetObjResult(interp_, Tcl_NewStringObj(
                "path specification too short", -1));
        return TCL_ERROR;
    }
    int first = GetPathInstruction(0);
    if (first != 'M' && first != 'm') {
        Tcl_SetObjResult(interp_, Tcl_NewStringObj(
                "path must start with M or m", -1));
        return TCL_ERROR;
    }
    double dummy;
    if (!GetPathDouble(1, &dummy) || !GetPathDouble(2, &dummy)) {
        return TCL_ERROR;
    }

    while (i < n) {
        int letter = GetPathInstruction(i);
        if (letter < 0) {
            return TCL_ERROR;
        }
        if (letter > 0) {
            i++;
        } else if (prev == 'M') {
            letter = 'L';
        } else if (prev == 'm') {
            letter = 'l';
        } else if (prev == 'Z' || prev == 'z') {
            // A close takes no numbers, so a number cannot repeat it.
            SyntaxError(i);
            return TCL_ERROR;
        } else {
            letter = prev;
        }
        bool rel = (letter >= 'a' && letter <= 'z');
        double x, y, x1, y1, x2, y2;

        switch (letter) {
        case 'M': case 'm':
            if (!GetPathPoint(&i, rel, &x, &y)) {
                return TCL_ERROR;
            }
            AddMoveTo(x, y);
            cx_ = sx_ = x;
            cy_ = sy_ = y;
            break;
        case 'L': case 'l':
            if (!GetPathPoint(&i, rel, &x, &y)) {
                return TCL_ERROR;
            }
            AddLineTo(x, y);
            cx_ = x;
            cy_ = y;
            break;
        case 'H': case 'h': case 'V': case 'v':
            if (!LineRun(&i, letter)) {
                return TCL_ERROR;
            }
            break;
        case 'C': case 'c': {
            if (i + 6 > n) {
                SyntaxError(i);
                return TCL_ERROR;
            }
            if (!GetPathTwoPoints(&i, rel, &x1, &y1, &x2, &y2) ||
                !GetPathPoint(&i, rel, &x, &y)) {
                return TCL_ERROR;
            }
            AddCurveTo(x1, y1, x2, y2, x, y);
            kx_ = x2;
            ky_ = y2;
            cx_ = x;
            cy_ = y;
            break;
        }
        case 'S': case 's': {
            int up = prev & ~0x20;
            if (up == 'C' || up == 'S') {
                x1 = 2 * cx_ - kx_;
                y1 = 2 * cy_ - ky_;
            } else {
                x1 = cx_;
                y1 = cy_;
            }
            if (!GetPathTwoPoints(&i, rel, &x2, &y2, &x, &y)) {
                return TCL_ERROR;
            }
            if (!Finite(x1) || !Finite(y1)) {
                return TCL_ERROR;
            }
            AddCurveTo(x1, y1, x2, y2, x, y);
            kx_ = x2;
            ky_ = y2;
            cx_ = x;
            cy_ = y;
            break;
        }
        case 'Q': case 'q':
            if (!GetPathTwoPoints(&i, rel, &x1, &y1, &x, &y)) {
                return TCL_ERROR;
            }
            AddQuad(x1, y1, x, y);
            kx_ = x1;
            ky_ = y1;
            cx_ = x;
            cy_ = y;
            break;
        case 'T': case 't': {
            int up = prev & ~0x20;
            if (up == 'Q' || up == 'T') {
                x1 = 2 * cx_ - kx_;
                y1 = 2 * cy_ - ky_;
            } else {
                x1 = cx_;
                y1 = cy_;
            }
            if (!GetPathPoint(&i, rel, &x, &y)) {
                return TCL_ERROR;
            }
            if (!Finite(x1) || !Finite(y1)) {
                return TCL_ERROR;
            }
            AddQuad(x1, y1, x, y);
            kx_ = x1;
            ky_ = y1;
            cx_ = x;
            cy_ = y;
            break;
        }
        case 'A': case 'a': {
            double rx, ry, angle;
            char largeArc, sweep;
            int j = i;
            if (!GetPathPoint(&j, false, &rx, &ry) ||
                !GetPathDouble(j, &angle) ||
                !GetPathBoolean(j + 1, &largeArc) ||
                !GetPathBoolean(j + 2, &sweep)) {
                return TCL_ERROR;
            }
            j += 3;
            if (!GetPathPoint(&j, rel, &x, &y)) {
                return TCL_ERROR;
            }
            i = j;
            AddArc(rx, ry, angle, largeArc, sweep, x, y);
            cx_ = x;
            cy_ = y;
            break;
        }
        case 'Z': case 'z':
            AddClose(sx_, sy_);
            cx_ = sx_;
            cy_ = sy_;
            break;
        default:
            Tcl_SetObjResult(interp_, Tcl_NewStringObj(
                    "unrecognized path instruction", -1));
            return TCL_ERROR;
        }
        prev = letter;
    }
    Tcl_ResetResult(interp_);
    return TCL_OK;
}

template <typename T>
T *AllocAtom(int type) {
    T *p = (T *) vxAlloc(sizeof(T));
    p->atom.type = type;
    p->atom.nextPtr = nullptr;
    return p;
}

}  // namespace

extern "C" {

PathAtom *NewMoveToAtom(double x, double y) {
    MoveToAtom *p = AllocAtom<MoveToAtom>(PATH_ATOM_M);
    p->x = x;
    p->y = y;
    return &p->atom;
}

PathAtom *NewLineToAtom(double x, double y) {
    LineToAtom *p = AllocAtom<LineToAtom>(PATH_ATOM_L);
    p->x = x;
    p->y = y;
    return &p->atom;
}

PathAtom *NewArcAtom(double radX, double radY, double angle,
                     char largeArcFlag, char sweepFlag, double x, double y) {
    ArcAtom *p = AllocAtom<ArcAtom>(PATH_ATOM_A);
    p->radX = radX;
    p->radY = radY;
    p->angle = angle;
    p->largeArcFlag = largeArcFlag;
    p->sweepFlag = sweepFlag;
    p->x = x;
    p->y = y;
    return &p->atom;
}

PathAtom *NewQuadBezierAtom(double ctrlX, double ctrlY,
                            double anchorX, double anchorY) {
    QuadBezierAtom *p = AllocAtom<QuadBezierAtom>(PATH_ATOM_Q);
    p->ctrlX = ctrlX;
    p->ctrlY = ctrlY;
    p->anchorX = anchorX;
    p->anchorY = anchorY;
    return &p->atom;
}

PathAtom *NewCurveToAtom(double ctrlX1, double ctrlY1,
                         double ctrlX2, double ctrlY2,
                         double anchorX, double anchorY) {
    CurveToAtom *p = AllocAtom<CurveToAtom>(PATH_ATOM_C);
    p->ctrlX1 = ctrlX1;
    p->ctrlY1 = ctrlY1;
    p->ctrlX2 = ctrlX2;
    p->ctrlY2 = ctrlY2;
    p->anchorX = anchorX;
    p->anchorY = anchorY;
    return &p->atom;
}

PathAtom *NewCloseAtom(double x, double y) {
    CloseAtom *p = AllocAtom<CloseAtom>(PATH_ATOM_Z);
    p->x = x;
    p->y = y;
    return &p->atom;
}

PathAtom *NewRectAtom(PathRect *rectPtr) {
    RectAtom *p = AllocAtom<RectAtom>(PATH_ATOM_RECT);
    p->x = rectPtr->x1;
    p->y = rectPtr->y1;
    p->width = rectPtr->x2 - rectPtr->x1;
    p->height = rectPtr->y2 - rectPtr->y1;
    return &p->atom;
}

PathAtom *NewEllipseAtom(double cx, double cy, double rx, double ry) {
    EllipseAtom *p = AllocAtom<EllipseAtom>(PATH_ATOM_ELLIPSE);
    p->cx = cx;
    p->cy = cy;
    p->rx = rx;
    p->ry = ry;
    return &p->atom;
}

// Runs the parser over the words; on failure no atom survives.
static int ParseWords(Tcl_Interp *interp, const Elements &e,
                      PathAtom **atomPtrPtr, bool packed) {
    AtomArena arena;
    Parser parser(interp, e, packed ? &arena : nullptr);
    int code = parser.Run();
    if (code == TCL_OK) {
        *atomPtrPtr = parser.Release();
    }
    return code;
}

// "syntax error in path definition", and where in the text: the text from
// the offset on (a few words of it), or the end.
static void SvgSyntaxError(Tcl_Interp *interp, const char *text, int length,
                           int offset) {
    while (offset >= 0 && offset < length && (text[offset] == ' '
            || text[offset] == '\t' || text[offset] == '\n'
            || text[offset] == '\r' || text[offset] == '\f')) {
        offset++;
    }
    if (offset < 0 || offset >= length) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s at the end of \"%.*s\"",
                kPathSyntaxError, length > 40 ? 40 : length, text));
        return;
    }
    int n = length - offset;
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s at \"%.*s%s\"",
            kPathSyntaxError, n > 20 ? 20 : n, text + offset,
            n > 20 ? "..." : ""));
}

// The SVG reading of text the list reading does not take. With own set
// (the text is SVG's path syntax, not a list), what is wrong is told in
// this reading's words, and where, except for a first word that is none
// (TCL_CONTINUE: the list reading tells); else the interpreter's result is
// left to the list reading's message.
static int ParseSvgReading(Tcl_Interp *interp, const char *text, int length,
                           PathAtom **atomPtrPtr, int *lenPtr, bool packed,
                           bool own = false) {
    SvgWords words;
    Elements e;
    if (!words.Split(text, length, &e)) {
        // A first word that is no instruction ("Mx", "M,") is the list
        // reading's to report, as a list's first element.
        if (own && words.FailOffset() > words.WordOffset(0) + 1) {
            SvgSyntaxError(interp, text, length, words.FailOffset());
            return TCL_ERROR;
        }
        return own ? TCL_CONTINUE : TCL_ERROR;
    }
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
    AtomArena arena;
    Parser parser(interp, e, packed ? &arena : nullptr);
    int code = parser.Run();
    if (code == TCL_OK) {
        *atomPtrPtr = parser.Release();
        Tcl_DiscardInterpState(saved);
        *lenPtr = e.count;
        Tcl_ResetResult(interp);
    } else if (own) {
        Tcl_DiscardInterpState(saved);
        if (parser.FailedAt() >= 0) {
            SvgSyntaxError(interp, text, length,
                    words.WordOffset(parser.FailedAt()));
        }
    } else {
        Tcl_RestoreInterpState(interp, saved);
    }
    return code;
}

// Parses path data into a new chain (packed: in one block, see AtomArena).
// Data the list reading takes means what it always meant; the SVG reading
// is tried only where that one fails, and first where it must fail (so
// that SVG text is not split as a list in vain). On failure no atom
// survives and the message is the list reading's.
static int ParseToAtoms(Tcl_Interp *interp, Tcl_Obj *listObj,
                        PathAtom **atomPtrPtr, int *lenPtr, bool packed) {
    static const Tcl_ObjType *listType = Tcl_GetObjType("list");
    *atomPtrPtr = nullptr;
    Elements e;
    int length;
    if (listObj->typePtr == listType || listObj->bytes == nullptr) {
        if (Tcl_ListObjGetElements(interp, listObj, &e.count, &e.objv)
                != TCL_OK) {
            return TCL_ERROR;
        }
        *lenPtr = e.count;
        if (ParseWords(interp, e, atomPtrPtr, packed) == TCL_OK) {
            return TCL_OK;
        }
        const char *text = Tcl_GetStringFromObj(listObj, &length);
        return ParseSvgReading(interp, text, length, atomPtrPtr, lenPtr,
                               packed);
    }

    const char *text = Tcl_GetStringFromObj(listObj, &length);
    bool svgTried = SvgWords::ListCannotRead(text, length);
    if (svgTried) {
        // The list reading fails for sure: the message is this reading's,
        // past the first word.
        int code = ParseSvgReading(interp, text, length, atomPtrPtr, lenPtr,
                                   packed, true);
        if (code != TCL_CONTINUE) {
            return code;
        }
    }
    PlainWords words;
    bool commas;
    if (words.Split(text, length, &e, &commas)) {
        *lenPtr = e.count;
        if (ParseWords(interp, e, atomPtrPtr, packed) == TCL_OK) {
            return TCL_OK;
        }
    } else {
        if (commas && !svgTried) {
            svgTried = true;
            if (ParseSvgReading(interp, text, length, atomPtrPtr, lenPtr,
                                packed) == TCL_OK) {
                return TCL_OK;
            }
        }
        // Braces, quotes and the like: SVG text has none of them.
        svgTried = svgTried || !commas;
        if (Tcl_SplitList(interp, text, &e.count, &e.argv) != TCL_OK) {
            return TCL_ERROR;
        }
        *lenPtr = e.count;
        int code = ParseWords(interp, e, atomPtrPtr, packed);
        Tcl_Free((char *) e.argv);
        if (code == TCL_OK) {
            return TCL_OK;
        }
    }
    if (!svgTried) {
        return ParseSvgReading(interp, text, length, atomPtrPtr, lenPtr,
                               packed);
    }
    return TCL_ERROR;
}

int VexaParseToAtoms(Tcl_Interp *interp, Tcl_Obj *listObj,
                     PathAtom **atomPtrPtr, int *lenPtr) {
    return ParseToAtoms(interp, listObj, atomPtrPtr, lenPtr, false);
}

// The block starts with the first atom: the handle is its address.
int VexaParseToPackedAtoms(Tcl_Interp *interp, Tcl_Obj *listObj,
                           VexaPackedPath **pathPtrPtr, int *lenPtr) {
    PathAtom *atoms = nullptr;
    int code = ParseToAtoms(interp, listObj, &atoms, lenPtr, true);
    *pathPtrPtr = (VexaPackedPath *) atoms;
    return code;
}

void VexaFreePackedAtoms(VexaPackedPath *pathPtr) {
    vxFree(pathPtr);
}

// Prints a chain as a list of absolute M, L, A, Q, C and Z instructions.
int VexaNormalize(Tcl_Interp *interp, PathAtom *atomPtr,
                  Tcl_Obj **listObjPtrPtr) {
    (void) interp;
    int count = 0;
    for (PathAtom *a = atomPtr; a != nullptr; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: case PATH_ATOM_L: count += 3; break;
        case PATH_ATOM_A: count += 8; break;
        case PATH_ATOM_Q: count += 5; break;
        case PATH_ATOM_C: count += 7; break;
        case PATH_ATOM_Z: count += 1; break;
        default: break;
        }
    }
    if ((size_t) count + 1 > UINT_MAX / sizeof(Tcl_Obj *)) {
        Tcl_Panic("max length of a Tcl list exceeded");
    }
    Tcl_Obj **objv = (Tcl_Obj **) Tcl_Alloc(
            (unsigned) (sizeof(Tcl_Obj *) * ((size_t) count + 1)));
    // One shared object per letter; the list counts the references.
    Tcl_Obj *letters[6] = {
        Tcl_NewStringObj("M", 1), Tcl_NewStringObj("L", 1),
        Tcl_NewStringObj("A", 1), Tcl_NewStringObj("Q", 1),
        Tcl_NewStringObj("C", 1), Tcl_NewStringObj("Z", 1)};
    for (Tcl_Obj *o : letters) {
        Tcl_IncrRefCount(o);
    }
    int k = 0;
    auto num = [&](double v) { objv[k++] = Tcl_NewDoubleObj(v); };
    for (PathAtom *a = atomPtr; a != nullptr; a = a->nextPtr) {
        switch (a->type) {
        case PATH_ATOM_M: {
            MoveToAtom *m = (MoveToAtom *) a;
            objv[k++] = letters[0];
            num(m->x); num(m->y);
            break;
        }
        case PATH_ATOM_L: {
            LineToAtom *l = (LineToAtom *) a;
            objv[k++] = letters[1];
            num(l->x); num(l->y);
            break;
        }
        case PATH_ATOM_A: {
            ArcAtom *r = (ArcAtom *) a;
            objv[k++] = letters[2];
            num(r->radX); num(r->radY); num(r->angle);
            objv[k++] = Tcl_NewBooleanObj(r->largeArcFlag);
            objv[k++] = Tcl_NewBooleanObj(r->sweepFlag);
            num(r->x); num(r->y);
            break;
        }
        case PATH_ATOM_Q: {
            QuadBezierAtom *q = (QuadBezierAtom *) a;
            objv[k++] = letters[3];
            num(q->ctrlX); num(q->ctrlY); num(q->anchorX); num(q->anchorY);
            break;
        }
        case PATH_ATOM_C: {
            CurveToAtom *c = (CurveToAtom *) a;
            objv[k++] = letters[4];
            num(c->ctrlX1); num(c->ctrlY1); num(c->ctrlX2); num(c->ctrlY2);
            num(c->anchorX); num(c->anchorY);
            break;
        }
        case PATH_ATOM_Z:
            objv[k++] = letters[5];
            break;
        default:
            break;
        }
    }
    *listObjPtrPtr = Tcl_NewListObj(k, objv);
    for (Tcl_Obj *o : letters) {
        Tcl_DecrRefCount(o);
    }
    Tcl_Free((char *) objv);
    return TCL_OK;
}

// Frees the chain atom by atom; a null head does nothing.
void VexaFreeAtoms(PathAtom *atomPtr) {
    while (atomPtr != nullptr) {
        PathAtom *next = atomPtr->nextPtr;
        vxFree(atomPtr);
        atomPtr = next;
    }
}

}  // extern "C"

size_t VexaAtomSize(int type)
{
    switch (type) {
    case PATH_ATOM_M: return sizeof(MoveToAtom);
    case PATH_ATOM_L: return sizeof(LineToAtom);
    case PATH_ATOM_A: return sizeof(ArcAtom);
    case PATH_ATOM_Q: return sizeof(QuadBezierAtom);
    case PATH_ATOM_C: return sizeof(CurveToAtom);
    case PATH_ATOM_Z: return sizeof(CloseAtom);
    case PATH_ATOM_ELLIPSE: return sizeof(EllipseAtom);
    case PATH_ATOM_RECT: return sizeof(RectAtom);
    }
    return 0;
}
