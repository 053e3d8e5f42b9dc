#include "sound_check.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "events.h"
#include "frames.h"
#include "oggclip.h"
#include "random.h"
#include "replay.h"
#include "replay_file.h"
#include "reset.h"
#include "stage.h"
#include "state.h"

namespace {

uint32_t little32(const unsigned char *p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

unsigned little16(const unsigned char *p)
{
    return p[0] | (unsigned)p[1] << 8;
}

float sampleAt(const unsigned char *p, bool isFloat)
{
    if (isFloat) {
        uint32_t bits = little32(p);
        float f;
        memcpy(&f, &bits, sizeof f);
        return f;
    }
    return (int16_t)little16(p) / 32768.0f;
}

typedef std::complex<double> Complex;

void fft(std::vector<Complex> &a, bool inverse)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        double angle = 2 * M_PI / (double)length * (inverse ? 1 : -1);
        Complex unit(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < n; start += length) {
            Complex w(1);
            for (size_t k = 0; k < length / 2; k++) {
                Complex u = a[start + k], v = a[start + k + length / 2] * w;
                a[start + k] = u + v;
                a[start + k + length / 2] = u - v;
                w *= unit;
            }
        }
    }
    if (inverse)
        for (Complex &x : a)
            x /= (double)n;
}

// r[lag] = sum over k of signal[lag + k] * clip[k], for every lag from 0 to
// the signal's last sample; past its end the signal counts as silence.
std::vector<double> correlate(const std::vector<float> &signal, const std::vector<float> &clip)
{
    size_t n = 1;
    while (n < signal.size() + clip.size())
        n <<= 1;
    std::vector<Complex> a(n), b(n);
    std::copy(signal.begin(), signal.end(), a.begin());
    std::copy(clip.begin(), clip.end(), b.begin());
    fft(a, false);
    fft(b, false);
    for (size_t i = 0; i < n; i++)
        a[i] *= std::conj(b[i]);
    fft(a, true);
    std::vector<double> r(signal.size());
    for (size_t lag = 0; lag < r.size(); lag++)
        r[lag] = a[lag].real();
    return r;
}

// running[i] = the energy of the first i samples.
std::vector<double> runningEnergy(const std::vector<float> &samples)
{
    std::vector<double> running(samples.size() + 1, 0);
    for (size_t i = 0; i < samples.size(); i++)
        running[i + 1] = running[i] + (double)samples[i] * samples[i];
    return running;
}

double energy(const std::vector<float> &clip)
{
    double e = 0;
    for (float s : clip)
        e += (double)s * s;
    return e;
}

} // namespace

bool readWave(const std::string &path, Recording *recording, std::string *error)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        *error = path + ": not a wave file";
        return false;
    }
    unsigned channels = 0, bits = 0;
    bool isFloat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char *chunk = bytes.data() + at;
        size_t size = little32(chunk + 4);
        size_t body = at + 8;
        // A writer that was not closed leaves the data chunk's size unset:
        // the data runs to the end of the file.
        size_t available = bytes.size() - body;
        if (memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= available) {
            unsigned format = little16(chunk + 8);
            channels = little16(chunk + 10);
            recording->rate = (int)little32(chunk + 12);
            bits = little16(chunk + 22);
            if (format == 0xFFFE && size >= 26)
                format = little16(chunk + 32);
            isFloat = format == 3;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (channels < 1 || channels > 2 || !((bits == 16 && !isFloat) || (bits == 32 && isFloat))) {
                *error = path + ": not 16-bit or float samples of one or two channels";
                return false;
            }
            size_t frameBytes = channels * bits / 8;
            size_t frames = std::min(size == 0 ? available : size, available) / frameBytes;
            for (size_t f = 0; f < frames; f++) {
                const unsigned char *p = bytes.data() + body + f * frameBytes;
                recording->left.push_back(sampleAt(p, isFloat));
                recording->right.push_back(sampleAt(p + (channels - 1) * bits / 8, isFloat));
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    *error = path + ": no sound data";
    return false;
}

std::vector<float> clipAt(const std::string &oggPath, int rate)
{
    OggClip decoded;
    std::vector<float> clip;
    if (!decodeOgg(oggPath, decoded) || decoded.channels != 1 || rate <= 0)
        return clip;
    const std::vector<float> &in = decoded.samples;
    const double step = (double)decoded.rate / rate;
    for (double at = 0; at + 1 < (double)in.size(); at += step) {
        size_t i = (size_t)at;
        double t = at - (double)i;
        clip.push_back((float)(in[i] * (1 - t) + in[i + 1] * t));
    }
    return clip;
}

std::vector<double> loopAutocorrelation(const std::vector<float> &loop)
{
    const size_t length = loop.size();
    size_t n = 1;
    while (n < 2 * length)
        n <<= 1;
    std::vector<Complex> a(n);
    std::copy(loop.begin(), loop.end(), a.begin());
    fft(a, false);
    for (Complex &x : a)
        x = std::norm(x);
    fft(a, true);
    // a[k] = the sum of loop[i] * loop[i + k] with nothing past the end;
    // round the loop, the part past the end meets the start: a[length - k].
    std::vector<double> r(length);
    for (size_t lag = 0; lag < length; lag++)
        r[lag] = (a[lag].real() + (lag ? a[length - lag].real() : 0.0)) / a[0].real();
    return r;
}

std::vector<float> mixDown(const Recording &recording)
{
    std::vector<float> mix(recording.left.size());
    for (size_t i = 0; i < mix.size(); i++)
        mix[i] = (recording.left[i] + recording.right[i]) / 2;
    return mix;
}

Match findClip(const std::vector<float> &signal, int rate, const std::vector<float> &clip, double from, double to)
{
    Match best;
    if (clip.empty() || signal.size() < clip.size())
        return best;
    std::vector<double> r = correlate(signal, clip);
    const std::vector<double> heard = runningEnergy(signal), played = runningEnergy(clip);
    // A recording stops when the game ends, which may cut the last clip
    // short: a clip may run past the end by up to half its length, and is
    // weighed by the part of it that was recorded.
    const size_t lastStart = signal.size() - (clip.size() + 1) / 2;
    size_t first = (size_t)std::max(0.0, from * rate);
    size_t last = (size_t)std::min((double)lastStart, to * rate);
    for (size_t lag = first; lag <= last; lag++) {
        size_t length = std::min(clip.size(), signal.size() - lag);
        double window = heard[lag + length] - heard[lag], clipEnergy = played[length];
        if (window <= 1e-12 || clipEnergy <= 1e-12)
            continue;
        // The matched filter: the lag at which the most of the clip is
        // heard, which a quiet sound of a similar shape cannot win.
        double gain = r[lag] / clipEnergy;
        if (gain > best.gain)
            best = {(double)lag / rate, gain, r[lag] / std::sqrt(clipEnergy * window)};
    }
    return best;
}

double gainAt(const std::vector<float> &signal, int rate, const std::vector<float> &clip, double seconds)
{
    size_t start = (size_t)std::lround(seconds * rate);
    double sum = 0;
    for (size_t k = 0; k < clip.size() && start + k < signal.size(); k++)
        sum += (double)signal[start + k] * clip[k];
    return sum / energy(clip);
}

std::vector<StageEvent> replayedEvents(const std::string &dataFolder, const std::string &replayPath)
{
    std::vector<StageEvent> events;
    Replay replay;
    std::string error;
    if (!loadReplay(replayPath.c_str(), &replay, &error) || replay.stages.empty())
        return events;
    // The stage maps are read from the working directory.
    std::error_code failed;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dataFolder, failed);
    if (failed)
        return events;
    const ReplayStage &s = replay.stages[0];
    resetToProgramStart();
    randomSeed(replay.seed);
    startStageAsRecorded(s);
    setReadyKeys(s.ready);
    unsigned keys = 0;
    size_t next = 0;
    GameEvent e;
    for (int frame = 0; frame < s.frames; frame++) {
        for (; next < s.keys.size() && s.keys[next].frame == frame; next++)
            keys = s.keys[next].keys;
        setHeldKeys(keys);
        runFrame();
        while (eventTake(&e))
            events.push_back({e.kind, e.frame});
    }
    std::filesystem::current_path(previous, failed);
    return events;
}

namespace {

// A stage start at frame 0 and the outcome are the ends of the time line;
// the crack and the drowning must lie this close to where it puts them.
const double FRAMES_OFF = 8;
// Found: heard at no less than this share of full scale, and matching its
// own shape at least this well among whatever else plays with it.
const double LEAST_GAIN = 0.15, LEAST_SCORE = 0.15;

struct Expected {
    const char *name;
    int kind;
    int frame = -1;
    Match match;
};

std::string describe(const Expected &e)
{
    char line[160];
    snprintf(line, sizeof line, "%s (frame %d): at %.3f s, gain %.3f, score %.3f\n", e.name, e.frame, e.match.seconds,
             e.match.gain, e.match.score);
    return line;
}

} // namespace

SoundVerdict checkReplaySound(const std::string &fullWave, const std::string &halfWave, const std::string &muteWave,
                              const std::string &dataFolder, const std::string &replayPath, bool drownsOnTheLeft,
                              double sideRatio)
{
    SoundVerdict v;
    Recording full, half, mute;
    std::string error;
    for (auto [path, recording] : {std::pair{&fullWave, &full}, {&halfWave, &half}, {&muteWave, &mute}})
        if (!readWave(*path, recording, &error))
            v.failures.push_back(error);
    if (!v.failures.empty())
        return v;

    Expected start{"stage_start", EVENT_STAGE_START, -1, {}}, crack{"crack", EVENT_CRACK, -1, {}},
        splash{"splash", EVENT_ENEMY_DROWN, -1, {}}, outcome{"stage_clear", EVENT_STAGE_CLEAR, -1, {}};
    for (const StageEvent &e : replayedEvents(dataFolder, replayPath))
        for (Expected *x : {&start, &crack, &splash, &outcome})
            if (x->kind == e.kind && x->frame < 0)
                x->frame = e.frame;
    const std::vector<float> mix = mixDown(full);
    std::vector<float> splashClip;
    for (Expected *x : {&start, &crack, &splash, &outcome}) {
        std::vector<float> clip = clipAt(dataFolder + "/" + x->name + ".ogg", full.rate);
        if (x == &splash)
            splashClip = clip;
        if (x->frame < 0 || clip.empty()) {
            v.failures.push_back(std::string(x->name) + ": no such event in the replay, or no clip");
            continue;
        }
        x->match = findClip(mix, full.rate, clip);
        v.report += describe(*x);
        if (x->match.gain < LEAST_GAIN || x->match.score < LEAST_SCORE)
            v.failures.push_back(std::string(x->name) + ": not heard");
    }
    if (!v.failures.empty())
        return v;

    const double perFrame = (outcome.match.seconds - start.match.seconds) / (outcome.frame - start.frame);
    for (const Expected *x : {&crack, &splash}) {
        double off = (x->match.seconds - start.match.seconds) / perFrame - (x->frame - start.frame);
        char line[160];
        snprintf(line, sizeof line, "%s: %+.1f frames from its frame, at %.1f ms a frame\n", x->name, off,
                 perFrame * 1000);
        v.report += line;
        if (std::fabs(off) > FRAMES_OFF)
            v.failures.push_back(line);
    }

    double left = gainAt(full.left, full.rate, splashClip, splash.match.seconds);
    double right = gainAt(full.right, full.rate, splashClip, splash.match.seconds);
    char sides[120];
    snprintf(sides, sizeof sides, "splash: left %.3f, right %.3f\n", left, right);
    v.report += sides;
    if (drownsOnTheLeft ? left < sideRatio * right : right < sideRatio * left)
        v.failures.push_back(std::string("the drowning is not louder on its side: ") + sides);

    std::vector<float> startClip = clipAt(dataFolder + "/stage_start.ogg", half.rate);
    Match halfStart = findClip(mixDown(half), half.rate, startClip);
    double ratio = halfStart.gain / start.match.gain;
    char level[120];
    snprintf(level, sizeof level, "--volume 50: the stage start at %.3f of its full level\n", ratio);
    v.report += level;
    if (std::fabs(ratio - 0.5) > 0.05)
        v.failures.push_back(level);

    float loudest = 0;
    for (const std::vector<float> *channel : {&mute.left, &mute.right})
        for (float s : *channel)
            loudest = std::max(loudest, std::fabs(s));
    char silence[120];
    snprintf(silence, sizeof silence, "--mute: loudest sample %.6f in %.1f s\n", loudest,
             mute.rate ? (double)mute.left.size() / mute.rate : 0.0);
    v.report += silence;
    if (loudest > 0.01 || mute.left.empty())
        v.failures.push_back(silence);
    return v;
}

StageSoundVerdict checkStageSound(const std::string &wave, const std::string &dataFolder,
                                  const std::string &replayPath, float loudestAllowed,
                                  const std::vector<std::string> &themes)
{
    StageSoundVerdict v;
    Recording full;
    std::string error;
    if (!readWave(wave, &full, &error)) {
        v.failures.push_back(error);
        return v;
    }
    char line[200];
    size_t loudestAt = 0;
    for (const std::vector<float> *channel : {&full.left, &full.right})
        for (size_t i = 0; i < channel->size(); i++)
            if (std::fabs((*channel)[i]) > v.loudest) {
                v.loudest = std::fabs((*channel)[i]);
                loudestAt = i;
            }
    snprintf(line, sizeof line, "loudest sample %.4f (%.2f dBFS) at %.3f s of %.1f s\n", v.loudest,
             20 * std::log10(std::max(v.loudest, 1e-6f)), full.rate ? (double)loudestAt / full.rate : 0.0,
             full.rate ? (double)full.left.size() / full.rate : 0.0);
    v.report += line;
    if (!(v.loudest < loudestAllowed) || full.left.empty())
        v.failures.push_back(line);

    // The stage start and the outcome, each heard once, set the time line;
    // a stage may crack more than once, and its first crack is looked for
    // within twice the allowance either side of where the line puts it.
    Expected start{"stage_start", EVENT_STAGE_START, -1, {}}, crack{"crack", EVENT_CRACK, -1, {}},
        outcome{"stage_clear", EVENT_STAGE_CLEAR, -1, {}};
    for (const StageEvent &e : replayedEvents(dataFolder, replayPath)) {
        if (e.kind == EVENT_VICTORY && outcome.frame < 0)
            outcome = {"victory", EVENT_VICTORY, e.frame, {}};
        for (Expected *x : {&start, &crack, &outcome})
            if (x->kind == e.kind && x->frame < 0)
                x->frame = e.frame;
    }
    const std::vector<float> mix = mixDown(full);
    std::vector<float> clips[3];
    Expected *expected[3] = {&start, &outcome, &crack};
    for (int k = 0; k < 3; k++) {
        clips[k] = clipAt(dataFolder + "/" + expected[k]->name + ".ogg", full.rate);
        if (expected[k]->frame < 0 || clips[k].empty()) {
            v.failures.push_back(std::string(expected[k]->name) + ": no such event in the replay, or no clip");
            clips[0].clear();
        }
    }
    for (int k = 0; k < 3 && !clips[0].empty(); k++) {
        Expected &x = *expected[k];
        if (&x == &crack) {
            const double perFrame = (outcome.match.seconds - start.match.seconds) / (outcome.frame - start.frame);
            // The line spreads whatever the pace drifted over the whole
            // stage: on a loaded machine, where the desktop's frames are
            // not caught up, a crack was seen up to 15 % of its distance
            // from the start off the line. It may be off by a fifth of
            // that distance, and no less than FRAMES_OFF; it is looked
            // for there alone, where a second crack soon after it (some
            // stages crack twice within a few frames) is less likely to
            // be taken for it.
            const double allowed = std::max(FRAMES_OFF, 0.2 * (crack.frame - start.frame));
            const double at = start.match.seconds + (crack.frame - start.frame) * perFrame;
            x.match = findClip(mix, full.rate, clips[k], at - allowed * perFrame, at + allowed * perFrame);
            double off = (x.match.seconds - start.match.seconds) / perFrame - (crack.frame - start.frame);
            // A machine that keeps the game's 79 frames a second keeps
            // them evenly; one that fell far behind (frames of 24 ms and
            // more were seen on a machine loaded four times over) does
            // not, and there the crack need only be heard near its place.
            const bool keptPace = perFrame * 1000 < 1.3 * 1000.0 / 79;
            snprintf(line, sizeof line, "crack: %+.1f frames from its frame (%.0f allowed), at %.1f ms a frame%s\n",
                     off, allowed, perFrame * 1000, keptPace ? "" : ", the pace not kept: not judged");
            v.report += line;
            if (std::fabs(off) > allowed && keptPace)
                v.failures.push_back(line);
        } else {
            x.match = findClip(mix, full.rate, clips[k]);
        }
        v.report += describe(x);
        if (x.match.gain < LEAST_GAIN || x.match.score < LEAST_SCORE) {
            v.failures.push_back(std::string(x.name) + ": not heard");
            break;
        }
    }

    const std::vector<float> opening(mix.begin(), mix.begin() + (long)std::min(mix.size(), (size_t)(12 * full.rate)));
    double best = -1;
    for (size_t t = 0; t < themes.size(); t++) {
        std::vector<float> theme = clipAt(themes[t], full.rate);
        double score = 0;
        if (theme.size() > (size_t)(5 * full.rate) && opening.size() > (size_t)(3 * full.rate)) {
            std::vector<float> part(theme.begin() + full.rate / 2, theme.begin() + 5 * full.rate / 2);
            score = findClip(opening, full.rate, part).score;
        }
        v.themeScores.push_back(score);
        snprintf(line, sizeof line, "theme %s: score %.3f\n", std::filesystem::path(themes[t]).filename().c_str(),
                 score);
        v.report += line;
        if (score > best) {
            best = score;
            v.theme = (int)t;
        }
    }
    return v;
}
