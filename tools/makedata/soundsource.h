// Sound sources: one short text file per clip, a few lines that name the
// clip's length and level and then its layers, each an oscillator or a
// noise with its envelope, pitch, filters and notes. The language is
// described in tools/sounds/README.md.
#ifndef MAKEDATA_SOUNDSOURCE_H
#define MAKEDATA_SOUNDSOURCE_H

#include <cstdint>
#include <string>
#include <vector>

#define SOUND_RATE 22050

enum Wave { WAVE_SINE, WAVE_SQUARE, WAVE_SAW, WAVE_TRIANGLE, WAVE_WHITE, WAVE_BROWN };

// Rises linearly over `attack` seconds to 1, falls over `decay` to
// `sustain`; a sustained sound holds that level until its hold time ends
// and then falls to silence over `release`. With no sustain the sound is
// over after attack and decay, whatever its hold.
struct Envelope {
    double attack = 0, decay = 0, sustain = 0, release = 0;
};

enum FilterKind { FILTER_LOWPASS, FILTER_HIGHPASS };

// A cutoff gliding from `from` to `to` Hz over each sound.
struct Filter {
    FilterKind kind;
    double from, to;
};

// One sound of a layer: a note, or the layer's single sound.
struct Event {
    double start; // seconds from the clip's start
    double hold;  // seconds a sustained envelope holds
    double pitch, pitchEnd; // Hz at its start and end; 0 for noise
};

struct Layer {
    int line = 0; // of its `layer` line, for messages
    Wave wave = WAVE_SINE;
    double gain = 1;
    Envelope envelope;
    std::vector<Filter> filters;
    double tremoloRate = 0, tremoloDepth = 0;
    std::vector<Event> events;
};

// How a clip's level is set: its loudest sample, or its loudness (see
// loudness.h): the loudest 400 ms of a clip, the whole of a loop.
enum Level { LEVEL_PEAK, LEVEL_LOUDNESS };

struct Sound {
    int samples = 0; // the clip's exact length at SOUND_RATE
    Level level = LEVEL_PEAK;
    double peak = 0.8;
    double loudness = 0; // LUFS, for LEVEL_LOUDNESS
    double quality = 0.3; // the Vorbis encoder's, from -0.1 to 1
    uint32_t seed = 1;
    bool loop = false; // the end flows into the start: sounds past the end go on at the start
    std::vector<Layer> layers;
};

// Seconds an event of the layer sounds for, its envelope's whole length.
double eventLength(const Layer &layer, const Event &event);

// Parses and checks a source; `name` is the file name put in the messages.
// On failure returns false with one "name:line: message".
bool parseSound(const std::string &name, const std::string &text, Sound &sound, std::string &error);

// Reads the file and parses it as above.
bool readSound(const std::string &path, Sound &sound, std::string &error);

#endif
