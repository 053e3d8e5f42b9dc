// What the game played, read back: a wave file that OpenAL Soft's file
// device wrote, the clips found in it by cross-correlation, and the frames
// in which a replay's events happen, for the sound tests.
#ifndef TEST_SOUND_CHECK_H
#define TEST_SOUND_CHECK_H

#include <string>
#include <vector>

struct Recording {
    int rate = 0;
    std::vector<float> left, right; // -1 to 1
};

// Reads a RIFF WAVE file of one or two channels, 16-bit integer or 32-bit
// float samples (a mono file gives the same samples to both sides).
bool readWave(const std::string &path, Recording *recording, std::string *error);

// The samples of a clip (an Ogg file of one channel), from -1 to 1, at the
// given rate; empty when it cannot be read.
std::vector<float> clipAt(const std::string &oggPath, int rate);

// Where clip is heard the most in signal, its start no earlier than from
// and no later than to (seconds): the start, the clip's gain there (the
// least squares factor) and the normalised correlation, from -1 to 1. The
// clip may run past the signal's end by up to half its length; then both
// are of the part that the signal holds.
struct Match {
    double seconds = 0, gain = 0, score = 0;
};
Match findClip(const std::vector<float> &signal, int rate, const std::vector<float> &clip, double from = 0,
               double to = 1e9);

// The gain of clip in signal when it starts at the given second.
double gainAt(const std::vector<float> &signal, int rate, const std::vector<float> &clip, double seconds);

// The loop's circular autocorrelation, normalised: r[lag] for each lag
// from 0 to its length less one, r[0] = 1; a lag at which the loop goes on
// as it began gives nearly 1.
std::vector<double> loopAutocorrelation(const std::vector<float> &loop);

// The two channels' mean.
std::vector<float> mixDown(const Recording &recording);

// The events of the first stage of a replay, played by the rules without a
// window from the stage maps in dataFolder: each kind with the frame it is
// posted in, as the game posts them when it plays the file.
struct StageEvent {
    int kind, frame;
};
std::vector<StageEvent> replayedEvents(const std::string &dataFolder, const std::string &replayPath);

// The checks of a replay played at its normal pace into three recordings:
// as it is, with --volume 50 and with --mute. In the first, the stage start,
// the crack, the first drowning and the outcome of the replay's first stage
// are each found where their frames put them (the frames' pace measured
// from the stage start to the outcome), the drowning louder on the side
// where the quince went under, by sideRatio at least; the second holds the stage start at half the
// level; the third is silent. failures is empty when all hold; report
// says what was found.
struct SoundVerdict {
    std::vector<std::string> failures;
    std::string report;
};
SoundVerdict checkReplaySound(const std::string &fullWave, const std::string &halfWave, const std::string &muteWave,
                              const std::string &dataFolder, const std::string &replayPath, bool drownsOnTheLeft,
                              double sideRatio = 2);

// The checks of a replay's first stage played at full volume with the
// music into one recording: every sample of both channels below
// loudestAllowed; the stage start, the crack and the outcome (the stage
// clear, or the victory after stage 9) each found where their frames put
// them, as checkReplaySound finds them (the first crack may lie off the
// time line by a fifth of its distance from the stage start, and need
// only be heard near it where the frames ran at less than 1 / 1.3 of the
// game's pace, on a machine too loaded to keep it); and, among the
// play themes given (Ogg files), the one heard is named in theme: the
// theme whose part from 0.5 to 2.5 s into it matches the recording's first
// 12 s best.
struct StageSoundVerdict {
    std::vector<std::string> failures;
    std::string report;
    float loudest = 0;
    int theme = -1;             // index into themes
    std::vector<double> themeScores; // each theme's best normalised correlation
};
StageSoundVerdict checkStageSound(const std::string &wave, const std::string &dataFolder,
                                  const std::string &replayPath, float loudestAllowed,
                                  const std::vector<std::string> &themes);

#endif
