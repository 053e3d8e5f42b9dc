#include "synth.h"

#include <cmath>

#include "loudness.h"
#include "noise.h"

namespace {

const double PI = 3.14159265358979323846;
const double RATE = SOUND_RATE;
const double BUTTERWORTH_Q = 0.70710678118654752;

// Falls from 1 at x = 0 to 0 at x = 1, quickly at first as a struck or
// released sound dies away, yet silent exactly at the end.
double fall(double x)
{
    const double K = 4.0;
    x = x < 0 ? 0 : x > 1 ? 1 : x;
    return (std::exp(-K * x) - std::exp(-K)) / (1.0 - std::exp(-K));
}

// The envelope as if the sound were held for ever.
double heldLevel(const Envelope &e, double t)
{
    if (t < e.attack)
        return t / e.attack;
    t -= e.attack;
    if (t < e.decay)
        return e.sustain + (1.0 - e.sustain) * fall(t / e.decay);
    return e.sustain;
}

double envelopeLevel(const Envelope &e, double hold, double t)
{
    if (e.sustain == 0 || t < hold)
        return heldLevel(e, t);
    return heldLevel(e, hold) * fall((t - hold) / e.release);
}

// Smooths the jump of a saw or square over the sample it falls in, so
// that high notes do not fold back into the audible range.
double polyBlep(double phase, double step)
{
    if (phase < step) {
        double x = phase / step;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - step) {
        double x = (phase - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double oscillator(Wave wave, double phase, double step)
{
    switch (wave) {
    case WAVE_SQUARE:
        return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(std::fmod(phase + 0.5, 1.0), step);
    case WAVE_SAW:
        return 2.0 * phase - 1.0 - polyBlep(phase, step);
    case WAVE_TRIANGLE:
        return 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.75, 1.0) - 0.5);
    default:
        return std::sin(2.0 * PI * phase);
    }
}

// What one sound's source has reached: its oscillator's phase, or its
// noise generator and the brown noise's running sum.
struct Voice {
    Random random;
    double phase = 0, brown = 0;
    explicit Voice(uint32_t seed) : random(seed) {}
};

double nextSource(Voice &v, Wave wave, double hz)
{
    double white = v.random.uniform() * 2.0 - 1.0;
    if (wave == WAVE_WHITE)
        return white;
    if (wave == WAVE_BROWN) {
        // A leaky sum of white noise, scaled back to about white's level.
        v.brown = (v.brown + 0.02 * white) / 1.02;
        return v.brown * 3.5;
    }
    double step = hz / RATE;
    double out = oscillator(wave, v.phase, step);
    v.phase = std::fmod(v.phase + step, 1.0);
    return out;
}

// A second-order section of the audio cookbook; a gliding cutoff has its
// coefficients worked out afresh for each sample, a fixed one once.
struct Biquad {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double b0 = 0, b1 = 0, twoCos = 0, a2 = 0, scale = 1; // for hz
    double hz = -1;
};

double filterSample(Biquad &s, FilterKind kind, double hz, double x)
{
    if (hz != s.hz) {
        double w = 2.0 * PI * hz / RATE;
        double cosw = std::cos(w), alpha = std::sin(w) / (2.0 * BUTTERWORTH_Q);
        s.b1 = kind == FILTER_LOWPASS ? 1.0 - cosw : -(1.0 + cosw);
        s.b0 = std::fabs(s.b1) / 2.0;
        s.twoCos = 2.0 * cosw;
        s.a2 = 1.0 - alpha;
        s.scale = 1.0 + alpha;
        s.hz = hz;
    }
    double y = (s.b0 * x + s.b1 * s.x1 + s.b0 * s.x2 + s.twoCos * s.y1 - s.a2 * s.y2) / s.scale;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

// Glides exponentially from `from` to `to` as x goes from 0 to 1.
double glideAt(double from, double to, double x)
{
    return from == to ? from : from * std::pow(to / from, x);
}

double tremolo(const Layer &layer, double t)
{
    if (layer.tremoloDepth == 0)
        return 1.0;
    return 1.0 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(2.0 * PI * layer.tremoloRate * t));
}

void addEvent(const Sound &sound, const Layer &layer, const Event &event, uint32_t seed, std::vector<double> &mix)
{
    double length = eventLength(layer, event);
    long count = (long)std::ceil(length * RATE);
    long first = std::lround(event.start * RATE);
    Voice voice(seed);
    std::vector<Biquad> states(layer.filters.size());
    for (long i = 0; i < count; i++) {
        double t = i / RATE, x = t / length;
        double v = nextSource(voice, layer.wave, event.pitch > 0 ? glideAt(event.pitch, event.pitchEnd, x) : 0.0);
        for (size_t k = 0; k < layer.filters.size(); k++) {
            const Filter &f = layer.filters[k];
            v = filterSample(states[k], f.kind, glideAt(f.from, f.to, x), v);
        }
        long at = sound.loop ? (first + i) % sound.samples : first + i;
        if (at >= sound.samples)
            break;
        mix[at] += v * envelopeLevel(layer.envelope, event.hold, t) * tremolo(layer, t) * layer.gain;
    }
}

} // namespace

double loudnessOf(const Sound &sound, const std::vector<float> &samples)
{
    return sound.loop ? integratedLoudness(samples, SOUND_RATE) : momentaryMaxLoudness(samples, SOUND_RATE);
}

std::vector<float> synthesise(const Sound &sound)
{
    std::vector<double> mix(sound.samples, 0.0);
    for (size_t l = 0; l < sound.layers.size(); l++) {
        const Layer &layer = sound.layers[l];
        for (size_t e = 0; e < layer.events.size(); e++)
            addEvent(sound, layer, layer.events[e], hash32(sound.seed ^ hash32((uint32_t)(l << 16 | e))), mix);
    }
    double loudest = 0;
    for (double v : mix)
        loudest = std::fmax(loudest, std::fabs(v));
    double scale = loudest > 0 ? sound.peak / loudest : 0;
    std::vector<float> samples(mix.size());
    for (size_t i = 0; i < mix.size(); i++)
        samples[i] = (float)(mix[i] * scale);
    if (sound.level == LEVEL_PEAK || loudest == 0)
        return samples;
    // Measured at the peak's level, then moved to the loudness asked for.
    double measured = loudnessOf(sound, samples);
    double gain = std::pow(10.0, (sound.loudness - measured) / 20.0);
    for (size_t i = 0; i < mix.size(); i++)
        samples[i] = (float)(mix[i] * scale * gain);
    return samples;
}
