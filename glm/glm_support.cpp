// Assertions, fatal errors, texts and the in-memory text scanner of the
// model library.
#include "glm_internal.h"
#include "platform.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

void glmAssertFailed(const char *expression, int line)
{
    fprintf(stderr, "Assertion failed: %s, file glm, line %d\n", expression, line);
    fflush(stderr);
    abort();
}

// ---- Fatal errors -----------------------------------------------------------

static void printAndExit(FILE *stream, const char *message)
{
    fputs(message, stream);
    fflush(stream);
    exit(1);
}

static GLMfatalHandler fatalHandler = printAndExit;

GLMfatalHandler glmSetFatalHandler(GLMfatalHandler handler)
{
    GLMfatalHandler previous = fatalHandler;
    fatalHandler = handler ? handler : printAndExit;
    return previous;
}

void glmFatal(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    char *message = (char *)malloc(length > 0 ? (size_t)length + 1 : 1);
    vsnprintf(message, length > 0 ? (size_t)length + 1 : 1, format, again);
    va_end(again);
    // Freed on every way out of the handler, a thrown exception included.
    struct Release {
        char *text;
        ~Release() { free(text); }
    } release{message};
    fatalHandler(stream, message);
}

// ---- Texts ------------------------------------------------------------------

char *glmStrndup(const char *text, size_t length)
{
    char *copy = (char *)malloc(length + 1);
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char *glmStrdup(const char *text)
{
    return glmStrndup(text, strlen(text));
}

char *glmPathBeside(const char *path, const char *name)
{
    char *dir = glmDirName(path);
    size_t dirLength = strlen(dir);
    size_t nameLength = strlen(name);
    char *joined = (char *)malloc(dirLength + nameLength + 1);
    memcpy(joined, dir, dirLength);
    memcpy(joined + dirLength, name, nameLength + 1);
    free(dir);
    return joined;
}

GLMfile glmSlurp(FILE *file)
{
    // A regular file is read in one go into a block one byte larger than
    // it, so that the end shows without another allocation.
    size_t capacity = 1 << 16;
    long long size = platformFileSize(file);
    if (size > 0)
        capacity = (size_t)size + 1;
    GLMfile whole = {(char *)malloc(capacity), 0};
    if (!whole.data) { // a sparse file may claim more than memory holds
        capacity = 1 << 16;
        whole.data = (char *)malloc(capacity);
    }
    for (;;) {
        whole.size += fread(whole.data + whole.size, 1, capacity - whole.size, file);
        if (whole.size < capacity)
            break;
        whole.data = (char *)realloc(whole.data, 2 * capacity);
        capacity *= 2;
    }
    if (ferror(file))
        whole.size = 0;
    return whole;
}

void glmReleaseFile(GLMfile *file)
{
    free(file->data);
    file->data = nullptr;
}

// ---- Scanner ----------------------------------------------------------------

char *glmFirstWord(const char *text, size_t length)
{
    GLMscan line = {text, text + length};
    const char *word;
    size_t wordLength;
    glmNextWord(&line, &word, &wordLength);
    return glmStrndup(word, wordLength);
}

// The common short decimal ("-0.123456", "12.5", "3e-2"): up to 15
// digits, divided by a power of ten up to 10^22 (glmDecimalToFloat), or a
// mantissa up to 2^24 times one up to 10^10 (two exact floats, so their
// product rounds correctly). Anything else: false.
static bool shortDecimal(const char *p, const char *end, float *value, const char **stop)
{
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const char *digits = p;
    uint64_t mantissa = 0;
    p = glmScanDigits(p, end, &mantissa);
    int exponent = 0;
    size_t count = (size_t)(p - digits);
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        p = glmScanDigits(p, end, &mantissa);
        exponent = -(int)(p - fraction);
        count += (size_t)(p - fraction);
    }
    if (count == 0 || count > 15)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        bool negativeExponent = false;
        if (q < end && (*q == '-' || *q == '+'))
            negativeExponent = *q++ == '-';
        if (q < end && (unsigned)(*q - '0') <= 9) {
            int e = 0;
            for (; q < end && (unsigned)(*q - '0') <= 9; q++)
                if (e < 100)
                    e = e * 10 + (*q - '0');
            exponent += negativeExponent ? -e : e;
            p = q;
        }
    }
    // Words such as "1.5x" or "0x1p3" go on past the number: from_chars
    // decides those.
    if (p < end && (*p == 'x' || *p == 'X' || *p == 'p' || *p == 'P' || *p == 'n' || *p == 'i'))
        return false;
    float f = (float)mantissa;
    if (mantissa != 0 && exponent <= 0 && exponent >= -22)
        f = glmDecimalToFloat(mantissa, -exponent);
    else if (mantissa != 0 && exponent >= 0 && exponent <= 10 && mantissa <= (1u << 24))
        f *= glmPowersOfTen[exponent];
    else if (mantissa != 0)
        return false;
    *value = negative ? -f : f;
    *stop = p;
    return true;
}

// ---- Numbers that are not short decimals ----

static bool isDigitOf(char c, bool hex)
{
    return (unsigned)(c - '0') <= 9 || (hex && (unsigned)((c | 0x20) - 'a') <= 5);
}

static const char *skipDigits(const char *p, const char *end, bool hex)
{
    while (p < end && isDigitOf(*p, hex))
        p++;
    return p;
}

// Whether [p, end) starts with word, in any case.
static bool startsWithWord(const char *p, const char *end, const char *word)
{
    for (; *word; word++, p++) {
        if (p >= end || (*p | 0x20) != *word)
            return false;
    }
    return true;
}

// The end of the number at p: "inf", "infinity", "nan", "nan(chars)" or
// digits with at most one point, then an exponent (e, or p for hexadecimal
// digits) where digits follow it; p itself where there is none.
static const char *numberEnd(const char *p, const char *end, bool hex)
{
    const char *start = p;
    if (p < end && *p == '-')
        p++;
    if (startsWithWord(p, end, "inf"))
        return p + (startsWithWord(p, end, "infinity") ? 8 : 3);
    if (startsWithWord(p, end, "nan")) {
        p += 3;
        const char *q = p < end && *p == '(' ? p + 1 : end;
        while (q < end && (isalnum((unsigned char)*q) || *q == '_'))
            q++;
        return q < end && *q == ')' ? q + 1 : p;
    }
    const char *digits = p;
    p = skipDigits(p, end, hex);
    bool any = p > digits;
    if (p < end && *p == '.') {
        const char *fraction = p + 1;
        const char *after = skipDigits(fraction, end, hex);
        any = any || after > fraction;
        p = after;
    }
    if (!any)
        return start;
    if (p < end && (*p | 0x20) == (hex ? 'p' : 'e')) {
        const char *q = p + 1;
        if (q < end && (*q == '-' || *q == '+'))
            q++;
        if (q < end && (unsigned)(*q - '0') <= 9)
            p = skipDigits(q, end, false);
    }
    return p;
}

// The float nearest to the number that numberEnd found in [p, stop), a
// hexadecimal one written without its "0x", read by the C library from a
// copy that ends where the number does: too large a number gives infinity,
// too small one zero, each with its sign.
static float readNumber(const char *p, const char *stop, bool hex)
{
    bool negative = *p == '-';
    const char *digits = p + negative;
    bool word = (*digits | 0x20) == 'i' || (*digits | 0x20) == 'n';
    std::string text(hex && !word ? "0x" : "");
    text.append(digits, stop);
    float magnitude = strtof(text.c_str(), nullptr);
    return negative ? -magnitude : magnitude;
}

bool glmScanFloat(GLMscan *s, float *value)
{
    glmSkipSpace(s);
    const char *p = s->p;
    if (shortDecimal(p, s->end, value, &s->p))
        return true;
    if (p < s->end && *p == '+') {
        p++;
        if (p < s->end && *p == '-')
            return false;
    }
    // scanf reads hexadecimal reals too.
    bool negative = p < s->end && *p == '-';
    const char *hex = p + negative;
    if (s->end - hex > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) {
        const char *stop = numberEnd(hex + 2, s->end, true);
        if (stop > hex + 2) {
            float parsed = readNumber(hex + 2, stop, true);
            *value = negative ? -parsed : parsed;
            s->p = stop;
            return true;
        }
    }
    const char *stop = numberEnd(p, s->end, false);
    if (stop == p)
        return false;
    *value = readNumber(p, stop, false);
    s->p = stop;
    return true;
}

int glmScanLineFloats(GLMscan *s, float *values, int count)
{
    int read = 0;
    while (read < count) {
        while (s->p < s->end && *s->p != '\n' && *s->p != '\r' && glmIsSpace(*s->p))
            s->p++;
        if (s->p >= s->end || *s->p == '\n' || *s->p == '\r' || !glmScanFloat(s, &values[read]))
            break;
        read++;
    }
    glmSkipLine(s);
    return read;
}
