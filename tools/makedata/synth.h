// The synthesiser: renders a sound source into samples at SOUND_RATE. The
// same source gives the same samples on every run; its noises come from
// the tool's own generator, seeded by the source.
#ifndef MAKEDATA_SYNTH_H
#define MAKEDATA_SYNTH_H

#include <vector>

#include "soundsource.h"

// Every sound of every layer mixed, then scaled so that the loudest sample
// is the source's peak, or so that its loudness is the source's. A loop
// adds what sounds past its end at its start, so that its last sample
// flows into its first.
std::vector<float> synthesise(const Sound &sound);

// The loudness by which a source's level is set (loudness.h): a clip's
// momentary maximum, a loop's integrated loudness, in LUFS.
double loudnessOf(const Sound &sound, const std::vector<float> &samples);

#endif
