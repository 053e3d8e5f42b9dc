// X11: the window's class, which a desktop matches to the launcher's
// StartupWMClass, and the process that owns it.
#include "desktop.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace {

const char WINDOW_CLASS[] = "tremorant";

void setClass(Display *display, Window window)
{
    XClassHint hint;
    hint.res_name = const_cast<char *>(WINDOW_CLASS);
    hint.res_class = const_cast<char *>(WINDOW_CLASS);
    XSetClassHint(display, window, &hint);
}

void setPid(Display *display, Window window)
{
    long pid = (long)getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char *)&pid, 1);
}

} // namespace

void desktopIdentifyWindow()
{
    Display *display = glXGetCurrentDisplay();
    Window window = (Window)glXGetCurrentDrawable();
    if (!display || !window)
        return;
    setClass(display, window);
    setPid(display, window);
    XFlush(display);
}
