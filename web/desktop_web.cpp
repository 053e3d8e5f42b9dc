// A page has no desktop to tell: its title and icon are the page's own.
#include "desktop.h"

void desktopIdentifyWindow()
{
}
