// The sound checks of one replay on recordings made elsewhere (the Windows
// build under wine): prints what it found, and ends with status 1 when a
// check fails.
//   soundcheck <full.wav> <half.wav> <mute.wav> <data folder> <replay> left|right
#include <cstdio>
#include <cstring>

#include "sound_check.h"

int main(int argc, char **argv)
{
    if (argc != 7 || (strcmp(argv[6], "left") != 0 && strcmp(argv[6], "right") != 0)) {
        fprintf(stderr, "usage: soundcheck <full.wav> <half.wav> <mute.wav> <data folder> <replay> left|right\n");
        return 2;
    }
    SoundVerdict v = checkReplaySound(argv[1], argv[2], argv[3], argv[4], argv[5], strcmp(argv[6], "left") == 0);
    fputs(v.report.c_str(), stdout);
    for (const std::string &failure : v.failures)
        fprintf(stderr, "soundcheck: %s%s", failure.c_str(), failure.back() == '\n' ? "" : "\n");
    return v.failures.empty() ? 0 : 1;
}
