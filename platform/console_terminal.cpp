// A console that shows standard output and error in one place, a terminal
// or a Windows console.
#include "platform.h"

bool platformErrorLineBreaksOpenLine()
{
    return true;
}
