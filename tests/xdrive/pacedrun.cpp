// Writes a run of stage 1 that lasts a known number of frames, for the
// scripts that time the real game's pace (paced_run.h).
//   pacedrun <folder with the stage maps> <speed 1-3> <time 30|45|60> <still frames, -1 all along>
// The replay goes to standard output.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "paced_run.h"

int main(int argc, char **argv)
{
    if (argc != 5 || chdir(argv[1]) != 0) {
        fprintf(stderr, "usage: pacedrun <folder> <speed> <time> <still frames>\n");
        return 2;
    }
    const std::string run = recordPacedRun(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    if (run.empty()) {
        fprintf(stderr, "pacedrun: the stage was not decided in time\n");
        return 1;
    }
    fputs(run.c_str(), stdout);
    return 0;
}
