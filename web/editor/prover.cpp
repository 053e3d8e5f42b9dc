// The page editor's link to the game's rules, built into a module of its
// own that runs in a web worker (prover_worker.js): the stage file's
// checks, and the autoplayer's search for a win, one seed a call, so that
// the worker can say how far it has come between two seeds. Everything
// here is the game's own code; only the calls are the page's.
#include <cstring>
#include <string>

#include "prove.h"
#include "replay_file.h"
#include "stage.h"
#include "stagefile.h"

namespace {

std::string answer;

// "" for no fault; otherwise "LINE COLUMN what".
const char *faultAnswer(const StageFault &fault)
{
    answer = std::to_string(fault.line) + " " + std::to_string(fault.column) + " " + fault.what;
    return answer.c_str();
}

} // namespace

extern "C" {

// Whether text is a playable stage file: "" or its first fault.
const char *editorCheck(const char *text)
{
    StageFile stage;
    StageFault fault;
    if (!parseStageFile(text, strlen(text), &stage, &fault))
        return faultAnswer(fault);
    return "";
}

// Whether proof is a replay of the stage in text (already checked) whose
// last stage was won: "" or one line saying what is wrong.
const char *editorCheckProof(const char *text, const char *proof)
{
    StageFile stage;
    StageFault fault;
    Replay replay;
    std::string error;
    if (!parseStageFile(text, strlen(text), &stage, &fault))
        answer = "the stage: " + fault.what;
    else if (strlen(proof) > REPLAY_MAX_BYTES || !parseReplay(proof, strlen(proof), &replay, &error))
        answer = "the proof is no replay: " + error;
    else if (!replay.hasIsland || stageFileText(replay.island) != stageFileText(stage))
        answer = "the proof was played on another stage";
    else if (!replay.stages.back().won)
        answer = "the proof does not win the stage";
    else
        answer.clear();
    return answer.c_str();
}

int editorSeeds()
{
    return PROVE_SEEDS;
}

// Plays the stage in text (already checked) with the seed; 1 when won, and
// then editorProof() is the winning run's replay.
int editorProveSeed(const char *text, unsigned seed)
{
    StageFault fault;
    if (!parseStageFile(text, strlen(text), &ownStage, &fault))
        return 0;
    int frames = 0;
    return proveWithSeed(OWN_STAGE, seed, &answer, &frames) ? 1 : 0;
}

const char *editorProof()
{
    return answer.c_str();
}

} // extern "C"
