// libFuzzer driver of one fuzz entry, chosen at build time by FUZZ_ENTRY.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "entries.h"
#include "platform.h"

static void noMessageBox(const char *, const char *)
{
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Inputs become files in a folder of our own; the game's console lines
    // would only slow the run down.
    char dir[] = "/tmp/tremorant-fuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        abort();
    if (!freopen("/dev/null", "w", stdout))
        abort();
    platformSetMessageBoxHandler(noMessageBox);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FUZZ_ENTRY(data, size);
    return 0;
}
