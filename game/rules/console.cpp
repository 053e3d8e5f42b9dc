/*
 * Writes game text to standard output and error lines to the error stream; both paths keep
 * lineOpen current, so an error line can tell whether it must first break an unfinished one.
 */
#include "console.h"

#include <cstdio>
#include <cstring>

#include "platform.h"

bool consoleSilent = false;

namespace {

bool lineOpen = false;

} // namespace

void consoleWrite(const char *text)
{
    if (consoleSilent)
        return;
    // Empty text leaves lineOpen as it was, and text[n - 1] is never read with n zero.
    size_t n = strlen(text);
    if (n > 0)
        lineOpen = text[n - 1] != '\n';
    fputs(text, stdout);
    fflush(stdout);
}

void consoleProgress(const char *label)
{
    const int width = 31;
    char line[2 + width + 2 + 1];
    int n = (int)strlen(label);
    if (n > width)
        n = width;
    line[0] = '\n';
    line[1] = '\n';
    memcpy(line + 2, label, (size_t)n);
    memset(line + 2 + n, '.', (size_t)(width - n));
    // Three bytes, so the terminating zero is copied too.
    memcpy(line + 2 + width, "OK", 3);
    consoleWrite(line);
}

bool consoleLineOpen()
{
    return lineOpen;
}

void consoleErrorLine(const char *text)
{
    const bool breakFirst = lineOpen && platformErrorLineBreaksOpenLine();
    fprintf(stderr, "%s%s\n", breakFirst ? "\n" : "", text);
    fflush(stderr);
    // What a terminal shows next starts a line.
    lineOpen = false;
}
