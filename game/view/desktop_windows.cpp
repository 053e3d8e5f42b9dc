// Windows matches a window to its program through the executable, whose
// icon it shows: there is nothing more to announce.
#include "desktop.h"

void desktopIdentifyWindow()
{
}
