/*
 * Turns samples into loudness figures in three steps: two chained filters weight them, blockPowers
 * takes the mean square of overlapping blocks, and lufs converts a power to decibels. A clip is
 * judged by its loudest block, a loop by a mean of the blocks that pass two gates. Averaging is
 * done on powers, and decibels serve only for gates and results.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>

namespace {

const double PI = 3.14159265358979323846;
// Both the floor of lufs and the first gate of integratedLoudness.
const double SILENCE = -70.0;

struct Biquad {
    double b0, b1, b2, a1, a2;
    // The last two inputs and outputs carry over between calls, so samples must be fed in order
    // and each signal needs a fresh filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x)
    {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The standard's two stages at 48 kHz, worked out for any rate from their
// analogue prototypes (the constants libebur128 derives them from).
Biquad shelf(int rate)
{
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    // The tangent keeps the corner at f0 whatever the rate, provided that f0 lies below half the
    // rate.
    double k = std::tan(PI * f0 / rate), vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(PI * f0 / rate);
    double a0 = 1.0 + k / q + k * k;
    // The first three coefficients add up to 0, so a constant offset in the samples dies away.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double lufs(double meanSquare)
{
    // Zero power has no logarithm and gets the floor. A mean square of 0.1 gives -10.691.
    return meanSquare > 0 ? std::max(SILENCE, -0.691 + 10.0 * std::log10(meanSquare)) : SILENCE;
}

// The mean square of each block of 400 ms, one starting every 100 ms from
// the start while it lies before the end; past the end is silence, or the
// start again for a loop.
std::vector<double> blockPowers(const std::vector<double> &k, int rate, bool loop)
{
    // At 48 kHz a block is 19200 samples and a step 4800.
    const size_t block = (size_t)std::lround(0.4 * rate), step = (size_t)std::lround(0.1 * rate);
    const size_t n = k.size();
    // squares[i] is the sum of the first i squares, so a block's sum is one subtraction however
    // long it is.
    std::vector<double> squares(n + 1, 0.0);
    for (size_t i = 0; i < n; i++)
        squares[i + 1] = squares[i] + k[i] * k[i];
    auto sum = [&](size_t from, size_t to) { // [from, to), to may pass the end
        double total = 0;
        // Each turn takes what is left of this round and wraps. With n = 10, samples 8 to 12 give
        // 8 and 9 here, then 0 and 1 below. A loop shorter than a block goes round several times.
        while (to > n && loop && n > 0) {
            total += squares[n] - squares[std::min(from, n)];
            to -= n;
            from = from >= n ? from - n : 0;
        }
        to = std::min(to, n);
        return total + (to > from ? squares[to] - squares[from] : 0.0);
    };
    std::vector<double> powers;
    for (size_t start = 0; start < n; start += step)
        powers.push_back(sum(start, start + block) / (double)block);
    // Divides by the full block even where a clip ends inside it, so the silence after it lowers
    // the mean.
    return powers;
}

} // namespace

std::vector<double> kWeighted(const std::vector<float> &samples, int rate, bool loop)
{
    Biquad a = shelf(rate), b = highPass(rate);
    std::vector<double> out(samples.size());
    // The filters keep their state between passes, and the second pass overwrites the output of
    // the first.
    for (int pass = loop ? 2 : 1; pass > 0; pass--)
        for (size_t i = 0; i < samples.size(); i++)
            out[i] = b.run(a.run(samples[i]));
    return out;
}

double momentaryMaxLoudness(const std::vector<float> &samples, int rate)
{
    std::vector<double> powers = blockPowers(kWeighted(samples, rate, false), rate, false);
    double loudest = 0;
    for (double p : powers)
        loudest = std::max(loudest, p);
    return lufs(loudest);
}

double integratedLoudness(const std::vector<float> &samples, int rate)
{
    std::vector<double> powers = blockPowers(kWeighted(samples, rate, true), rate, true);
    auto gatedMean = [&](double gate) {
        double total = 0;
        int count = 0;
        for (double p : powers)
            if (lufs(p) > gate) {
                // The comparison is strict, so blocks resting at the floor of -70 are left out.
                total += p;
                count++;
            }
        return count ? total / count : 0.0;
    };
    double absolute = gatedMean(SILENCE);
    if (absolute == 0)
        return SILENCE;
    // The second gate hangs on the first mean: at -20 LUFS, only blocks above -30 count.
    return lufs(gatedMean(lufs(absolute) - 10.0));
}
