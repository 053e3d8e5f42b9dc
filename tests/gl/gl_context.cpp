// The OpenGL driver's side of the test program.
#include <cstring>
#include <dlfcn.h>
#include <link.h>

static int pinDriver(struct dl_phdr_info *info, size_t, void *)
{
    if (strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// The driver keeps blocks until the process ends, and leak checking names
// them by the driver's file, which it can only do if the driver is still
// mapped when the process ends: the driver is unloaded before that otherwise.
void keepDriverLoaded()
{
    dl_iterate_phdr(pinDriver, nullptr);
}
