// Writes the two stage maps of one stage from an island drawn as text, for
// the scripts that play the real game on an island of their own.
//   stagemaps <folder> <stage> <line>...
// The lines are drawn as the overhead camera shows them (island.h).
#include <cstdio>
#include <exception>

#include "island.h"

int main(int argc, char **argv)
{
    if (argc < 4 || argv[2][0] < '1' || argv[2][0] > '9' || argv[2][1] != '\0') {
        fprintf(stderr, "usage: stagemaps <folder> <stage 1-9> <line>...\n");
        return 2;
    }
    try {
        writeStageMaps(argv[1], argv[2][0] - '0', Island(argv + 3, argv + argc));
    } catch (const std::exception &e) {
        fprintf(stderr, "stagemaps: %s\n", e.what());
        return 1;
    }
    return 0;
}
