// The page's console: each stream goes to the browser's log a whole line
// at a time, so an error line needs no break of its own.
#include "platform.h"

bool platformErrorLineBreaksOpenLine()
{
    return false;
}
