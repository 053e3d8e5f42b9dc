// Kept apart from the tests: the X headers define names (None, Bool) that
// clash with the test framework's.
#include <GL/glx.h>

// At exit the toolkit destroys the test windows one by one; a context still
// current on the first destroyed window would then be flushed into a window
// that no longer exists, which is a fatal X error.
void releaseCurrentContext()
{
    glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
}
