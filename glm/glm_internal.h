// What the library's source files share and its users do not see: the
// assertion, the fatal error, whole-file loading and the text scanner that
// the OBJ and MTL readers run over a file held in memory.
#ifndef TREMORANT_GLM_INTERNAL_H
#define TREMORANT_GLM_INTERNAL_H

#include "glm.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// A broken precondition: names the expression and the library, then aborts.
#define glmAssert(expr) \
    ((expr) ? (void)0 : glmAssertFailed(#expr, __LINE__))
[[noreturn]] void glmAssertFailed(const char *expression, int line);

// Formats one message and hands it to the fatal handler (glm.h). Returns only
// when a replacement handler returns; the caller then unwinds.
void glmFatal(FILE *stream, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// glmReadMTL that reports a fatal error whose handler returned: false.
bool glmLoadMaterialLibrary(GLMmodel *model, const char *name, mycallback *call);
// Releases the materials and their names; the model then has none.
void glmFreeMaterials(GLMmodel *model);

// Clears from a render or output mode what the model cannot give, printing
// the matching line of warnings for each: flat without facet normals,
// smooth without normals, texture without coordinates, flat with smooth,
// colour without materials, material without materials, colour with material.
GLuint glmReconcileMode(const GLMmodel *model, GLuint mode, const char *const warnings[7]);

// A heap copy of text, or of its first length bytes.
char *glmStrdup(const char *text);
char *glmStrndup(const char *text, size_t length);
// Directory of path (glmDirName) followed by name: a new text.
char *glmPathBeside(const char *path, const char *name);

// The whole of a file, read into a heap block.
struct GLMfile {
    char *data;
    size_t size;
};
// Takes in what is left of file; a file that cannot be read whole (a
// directory) reads as empty. Release with glmReleaseFile.
GLMfile glmSlurp(FILE *file);
void glmReleaseFile(GLMfile *file);

// ---- Text scanning over a file in memory --------------------------------------
// The readers' statements are words separated by white space as C's isspace
// sees it in the "C" locale; numbers are read the way scanf's %d and %f read
// them, independent of the locale.
struct GLMscan {
    const char *p;
    const char *end;
};

static inline bool glmIsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static inline void glmSkipSpace(GLMscan *s)
{
    while (s->p < s->end && glmIsSpace(*s->p))
        s->p++;
}

// The next word; false at the end of the text.
static inline bool glmNextWord(GLMscan *s, const char **word, size_t *length)
{
    glmSkipSpace(s);
    const char *start = s->p;
    while (s->p < s->end && !glmIsSpace(*s->p))
        s->p++;
    *word = start;
    *length = (size_t)(s->p - start);
    return s->p > start;
}

// A line ends with "\n", "\r\n" or a "\r" alone (old Mac files), or with
// the text.
static inline void glmSkipLine(GLMscan *s)
{
    // Most lines are left right at their end.
    if (s->p < s->end && *s->p == '\n') {
        s->p++;
        return;
    }
    const char *newline = (const char *)memchr(s->p, '\n', (size_t)(s->end - s->p));
    const char *stop = newline ? newline : s->end;
    if (const char *cr = (const char *)memchr(s->p, '\r', (size_t)(stop - s->p))) {
        s->p = cr + 1 < s->end && cr[1] == '\n' ? cr + 2 : cr + 1;
        return;
    }
    s->p = newline ? newline + 1 : s->end;
}

// The rest of the current line, its line end included ("\r\n" whole); may
// be empty.
static inline void glmRestOfLine(GLMscan *s, const char **rest, size_t *length)
{
    const char *start = s->p;
    glmSkipLine(s);
    *rest = start;
    *length = (size_t)(s->p - start);
}

// The first word of [text, text + length) as a new text ("" when none).
char *glmFirstWord(const char *text, size_t length);

// Eight digit values, the first in the lowest byte, as one number.
static inline uint64_t glmEightDigits(uint64_t digits)
{
    digits = digits * 10 + (digits >> 8);
    return (((digits & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((digits >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
}

// Reads the run of decimal digits at p, appending them to *value (which
// wraps past 19 digits), and returns where the run stops. Eight bytes are
// looked at a time while eight remain before end.
static inline const char *glmScanDigits(const char *p, const char *end, uint64_t *value)
{
    uint64_t n = *value;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    static const uint64_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    while (end - p >= 8) {
        uint64_t word;
        memcpy(&word, p, 8);
        uint64_t digits = word - 0x3030303030303030ull;
        // A byte below '0' borrows and one above '9' carries into its top bit.
        uint64_t other = (digits | (word + 0x4646464646464646ull)) & 0x8080808080808080ull;
        int count = other ? __builtin_ctzll(other) / 8 : 8;
        if (count == 0)
            break;
        n = n * powers[count] + glmEightDigits(digits << (8 * (8 - count)));
        p += count;
        if (count < 8) {
            *value = n;
            return p;
        }
    }
#endif
    for (; p < end && (unsigned)(*p - '0') <= 9; p++)
        n = n * 10 + (uint64_t)(*p - '0');
    *value = n;
    return p;
}

// scanf "%d": skips white space, reads an optional sign and digits. Values
// beyond the int range saturate. On failure consumes only the white space.
static inline bool glmScanInt(GLMscan *s, int *value)
{
    glmSkipSpace(s);
    const char *p = s->p;
    bool negative = false;
    if (p < s->end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const char *digits = p;
    uint64_t n = 0;
    p = glmScanDigits(p, s->end, &n);
    if (p == digits)
        return false;
    // Past 18 digits n may have wrapped; the value saturates anyway.
    if (p - digits > 18 || n > (uint64_t)INT_MAX + 1)
        n = (uint64_t)INT_MAX + 1;
    long long signedValue = negative ? -(long long)n : (long long)n;
    *value = signedValue > INT_MAX ? INT_MAX : (int)signedValue;
    s->p = p;
    return true;
}

static const float glmPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// mantissa / 10^k for a mantissa up to 2^24 and k up to 10, rounded to the
// nearest float as the division (of two exact floats) rounds it, without
// its cost: the product with the double nearest 10^-k, rounded to float,
// is that same float for every such mantissa and k (the tests go through
// them all).
static inline float glmDivideByPowerOfTen(uint32_t mantissa, int k)
{
    static const double inverses[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
    return (float)((double)mantissa * inverses[k]);
}

// mantissa / 10^k rounded to the nearest float, as strtof rounds the
// decimal it comes from, for a mantissa below 2^53 and k up to 22 (both
// exact doubles). The quotient in double precision is correctly rounded;
// rounding it again to float can only go wrong where it has landed exactly
// halfway between two floats (its 29 low bits a one and zeros) while the
// true quotient is not there: the sign of the product's error then tells
// which way the true quotient lies, and the double is moved that way.
static inline float glmDecimalToFloat(uint64_t mantissa, int k)
{
    if (mantissa <= (1u << 24) && k <= 10)
        return glmDivideByPowerOfTen((uint32_t)mantissa, k);
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double quotient = (double)mantissa / powers[k];
    uint64_t bits;
    memcpy(&bits, &quotient, sizeof bits);
    if ((bits & 0x1FFFFFFFu) == 0x10000000u) {
        double error = __builtin_fma(quotient, powers[k], -(double)mantissa);
        if (error != 0.0) {
            bits += error > 0.0 ? (uint64_t)-1 : 1;
            memcpy(&quotient, &bits, sizeof bits);
        }
    }
    return (float)quotient;
}

// scanf "%f" (decimal, infinity and nan forms).
bool glmScanFloat(GLMscan *s, float *value);
// Reads up to count reals of the current line, stopping at the first that is
// not one; the rest of the line is skipped. Returns how many were read.
int glmScanLineFloats(GLMscan *s, float *values, int count);
// A literal character of a scanf format: matches without skipping blanks.
static inline bool glmScanChar(GLMscan *s, char c)
{
    if (s->p < s->end && *s->p == c) {
        s->p++;
        return true;
    }
    return false;
}

#endif
