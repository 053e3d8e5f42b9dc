// Loudness as broadcast meters measure it (ITU-R BS.1770): the samples
// K-weighted (a shelf that lifts what lies above about 1.5 kHz by 4 dB,
// as the head does, and a high-pass that leaves out what lies below about
// 40 Hz), then their mean square over blocks of 400 ms, in LUFS: dB of
// full scale, a full-scale sine of 1 kHz reading -3 dB. One channel.
#ifndef MAKEDATA_LOUDNESS_H
#define MAKEDATA_LOUDNESS_H

#include <vector>

// The K-weighted samples. A loop is filtered twice over and the second
// pass kept, so that its start is weighted as it sounds after its end.
std::vector<double> kWeighted(const std::vector<float> &samples, int rate, bool loop);

// A clip's loudness: that of its loudest block of 400 ms, the blocks
// starting every 100 ms from its start (the meters' momentary maximum);
// past its end is silence. -70 for silence.
double momentaryMaxLoudness(const std::vector<float> &samples, int rate);

// A loop's loudness over its whole length, the blocks going on past its
// end at its start, gated as the standard's integrated loudness is: the
// blocks below -70 LUFS left out, then those more than 10 LU below the
// mean of the rest. -70 for silence.
double integratedLoudness(const std::vector<float> &samples, int rate);

#endif
