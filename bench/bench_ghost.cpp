// What a ghost adds to a stage's start: the raced run played through the
// rules alone, checked against its checksums, its places kept, and the live
// state put back. The runs are the nine stages' solutions, 316 to 2291
// frames; the stage maps are read from the data folder, as a start reads them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "console.h"
#include "files.h"
#include "ghost.h"
#include "reset.h"

namespace {

void BM_GhostPrepare(benchmark::State &state)
{
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const std::string data = std::string(PROJECT_SOURCE_DIR_PATH) + "/data";
    fs::current_path(data);
    const std::string run = readText(data + "/solution" + std::to_string(state.range(0)) + ".replay");
    resetToProgramStart();
    std::string why;
    for (auto _ : state) {
        if (!ghostPrepareText(run.data(), run.size(), &why)) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
    state.counters["frames"] = ghostFrames();
    ghostClear();
    fs::current_path(before);
}
BENCHMARK(BM_GhostPrepare)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

} // namespace
