#include "console.h"

#include <cstdio>
#include <cstring>

bool consoleSilent = false;

void consoleWrite(const char *text)
{
    if (consoleSilent)
        return;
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
    memcpy(line + 2 + width, "OK", 3);
    consoleWrite(line);
}
