/*
 * Puts one input on disk for path-based readers, aborting on failed open or short write.
 */
#include "entries.h"

#include <cstdio>
#include <cstdlib>

void writeFuzzFile(const char *name, const uint8_t *data, size_t size)
{
    // Binary mode with truncation, so the file holds this input alone.
    FILE *fp = fopen(name, "wb");
    if (!fp)
        abort();
    if (size > 0 && fwrite(data, 1, size, fp) != size)
        abort();
    fclose(fp);
}
