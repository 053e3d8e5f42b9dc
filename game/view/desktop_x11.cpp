// X11: the window's class, which a desktop matches to the launcher's
// StartupWMClass, the process that owns it, and the plum icon for its
// task bar.
#include "desktop.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <string>
#include <unistd.h>
#include <vector>

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

const char WINDOW_CLASS[] = "tremorant";
// The sizes the data folder holds the icon in, as tremorant-N.png.
const int ICON_SIZES[] = {48, 64, 128, 256};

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

// Appends the icon of the given size to icon as _NET_WM_ICON lists them:
// width, height, then each pixel as 0xAARRGGBB in a long. A missing or
// unreadable file adds nothing: the window keeps the desktop's icon.
void appendIcon(std::vector<unsigned long> &icon, int size)
{
    const std::string file = "tremorant-" + std::to_string(size) + ".png";
    int width, height, channels;
    unsigned char *pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return;
    if (width == size && height == size) {
        icon.push_back((unsigned long)width);
        icon.push_back((unsigned long)height);
        for (size_t p = 0; p < (size_t)width * (size_t)height; p++) {
            const unsigned char *c = pixels + 4 * p;
            icon.push_back((unsigned long)c[3] << 24 | (unsigned long)c[0] << 16 | (unsigned long)c[1] << 8 | c[2]);
        }
    }
    stbi_image_free(pixels);
}

void setIcon(Display *display, Window window)
{
    std::vector<unsigned long> icon;
    for (int size : ICON_SIZES)
        appendIcon(icon, size);
    if (!icon.empty())
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, (const unsigned char *)icon.data(), (int)icon.size());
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
    setIcon(display, window);
    XFlush(display);
}
