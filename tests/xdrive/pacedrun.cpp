// Writes a run of stage 1 that lasts a known number of frames, for the
// scripts that time the real game's pace (paced_run.h).
//   pacedrun <folder with the stage maps> <speed 1-3> <time 30|45|60> <still frames, -1 all along> <replay file>
// Standard output shows the stage maps' console lines, as the game's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "paced_run.h"

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: pacedrun <folder> <speed> <time> <still frames> <replay file>\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[5]);
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        fprintf(stderr, "pacedrun: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    const std::string run = recordPacedRun(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    if (run.empty()) {
        fprintf(stderr, "pacedrun: the stage was not decided in time\n");
        return 1;
    }
    std::ofstream file(out, std::ios::binary);
    file << run;
    file.close();
    if (!file) {
        fprintf(stderr, "pacedrun: %s cannot be written\n", out.string().c_str());
        return 1;
    }
    return 0;
}
