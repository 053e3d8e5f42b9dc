// What every system shares: the replaceable message box handler.
#include "platform.h"
#include "platform_system.h"

#include <cstdio>

static void showMessageBox(const char *text, const char *title)
{
    // The stream comes first, because the box may wait for the user or, without a display, never
    // open.
    fprintf(stderr, "%s: %s\n", title, text);
    fflush(stderr);
    systemMessageBox(text, title);
}

static MessageBoxHandler messageBoxHandler = showMessageBox;

void platformMessageBox(const char *text, const char *title)
{
    // Null becomes an empty string here, so no handler, replaced or not, needs its own check.
    messageBoxHandler(text ? text : "", title ? title : "");
}

MessageBoxHandler platformSetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler previous = messageBoxHandler;
    messageBoxHandler = handler ? handler : showMessageBox;
    return previous;
}
