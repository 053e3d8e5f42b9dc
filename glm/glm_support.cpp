// Assertions, fatal errors, texts and the in-memory text scanner of the
// model library.
#include "glm_internal.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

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
    GLMfile whole = {nullptr, 0};
    struct stat info;
    size_t capacity = 1 << 16;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        capacity = (size_t)info.st_size + 1;
    whole.data = (char *)malloc(capacity);
    for (;;) {
        whole.size += fread(whole.data + whole.size, 1, capacity - 1 - whole.size, file);
        if (whole.size < capacity - 1)
            break;
        capacity *= 2;
        whole.data = (char *)realloc(whole.data, capacity);
    }
    if (ferror(file))
        whole.size = 0;
    whole.data[whole.size] = '\0';
    return whole;
}

// ---- Scanner ----------------------------------------------------------------

bool glmNextWord(GLMscan *s, const char **word, size_t *length)
{
    const char *p = s->p;
    while (p < s->end && glmIsSpace(*p))
        p++;
    const char *start = p;
    while (p < s->end && !glmIsSpace(*p))
        p++;
    s->p = p;
    *word = start;
    *length = (size_t)(p - start);
    return p > start;
}

void glmRestOfLine(GLMscan *s, const char **rest, size_t *length)
{
    const char *start = s->p;
    glmSkipLine(s);
    *rest = start;
    *length = (size_t)(s->p - start);
}

void glmSkipLine(GLMscan *s)
{
    const char *newline = (const char *)memchr(s->p, '\n', (size_t)(s->end - s->p));
    s->p = newline ? newline + 1 : s->end;
}

char *glmFirstWord(const char *text, size_t length)
{
    GLMscan line = {text, text + length};
    const char *word;
    size_t wordLength;
    glmNextWord(&line, &word, &wordLength);
    return glmStrndup(word, wordLength);
}

bool glmScanInt(GLMscan *s, int *value)
{
    const char *p = s->p;
    while (p < s->end && glmIsSpace(*p))
        p++;
    s->p = p;
    bool negative = false;
    if (p < s->end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (p >= s->end || (unsigned)(*p - '0') > 9)
        return false;
    long long n = 0;
    for (; p < s->end && (unsigned)(*p - '0') <= 9; p++) {
        if (n <= (long long)INT_MAX + 1)
            n = n * 10 + (*p - '0');
    }
    if (negative)
        n = -n;
    *value = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (int)n;
    s->p = p;
    return true;
}

// A decimal number too large or too small for a float: scanf gives infinity
// or zero, from_chars gives nothing.
static float outOfRange(const char *start, const char *stop)
{
    bool negative = *start == '-';
    for (const char *p = start; p + 1 < stop; p++) {
        if ((*p == 'e' || *p == 'E') && p[1] == '-')
            return negative ? -0.0f : 0.0f;
    }
    return negative ? -HUGE_VALF : HUGE_VALF;
}

bool glmScanFloat(GLMscan *s, float *value)
{
    const char *p = s->p;
    while (p < s->end && glmIsSpace(*p))
        p++;
    s->p = p;
    if (p < s->end && *p == '+') {
        p++;
        if (p < s->end && *p == '-')
            return false;
    }
    float parsed = 0.0f;
    std::from_chars_result r = std::from_chars(p, s->end, parsed, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument)
        return false;
    *value = r.ec == std::errc::result_out_of_range ? outOfRange(p, r.ptr) : parsed;
    s->p = r.ptr;
    return true;
}

int glmScanLineFloats(GLMscan *s, float *values, int count)
{
    int read = 0;
    while (read < count) {
        while (s->p < s->end && *s->p != '\n' && glmIsSpace(*s->p))
            s->p++;
        if (s->p >= s->end || *s->p == '\n' || !glmScanFloat(s, &values[read]))
            break;
        read++;
    }
    glmSkipLine(s);
    return read;
}
