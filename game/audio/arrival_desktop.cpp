/*
 * Reports that no file is still coming, so a theme that fails to open is listed as unreadable at
 * once.
 */
#include "arrival.h"

bool themesArriving()
{
    return false;
}
