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
    // Memory-backed when the machine has it: every input is written out.
    char shm[] = "/dev/shm/tremorant-fuzz-XXXXXX";
    char tmp[] = "/tmp/tremorant-fuzz-XXXXXX";
    char *dir = access("/dev/shm", W_OK) == 0 ? shm : tmp;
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
