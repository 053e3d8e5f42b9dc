// The sound clips: the source reader refuses a bad line by file and line,
// the synthesiser plays what a source says, and the committed clips decode
// to their sources' lengths, loop without a click and stay small; the
// sound tests find a clip that a recording cuts short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files.h"
#include "loudness.h"
#include "oggclip.h"
#include "sound_check.h"
#include "soundsource.h"
#include "sounds.h"
#include "synth.h"
#include "vorbis.h"

namespace {

const std::string TOP = PROJECT_SOURCE_DIR_PATH;
const std::string SOUNDS = TOP + "/tools/sounds";
const std::string DATA = TOP + "/data";

struct BadSource {
    const char *what;
    const char *text;
    const char *message; // expected start: file:line: message
};

TEST(SoundSource, NamesFileAndLineOfEachFault)
{
    const std::vector<BadSource> cases = {
        {"unknown keyword", "length 0.5\nlayer sine\npich 440\nenvelope 0 0.2\n", "bad.txt:3: unknown keyword 'pich'"},
        {"not a number", "# a comment\nlength half\n", "bad.txt:2: 'half' is not a number"},
        {"three envelope numbers", "length 0.5\nlayer sine\npitch 440\nenvelope 0.01 0.2 0.5\n",
         "bad.txt:4: 'envelope' takes 2 numbers (attack, decay) or 4"},
        {"unknown wave", "length 0.5\n\nlayer sinus\n", "bad.txt:3: unknown wave 'sinus'"},
        {"clip line inside a layer", "length 0.5\nlayer sine\npitch 440\nenvelope 0 0.2\npeak 0.5\n",
         "bad.txt:5: 'peak' belongs to the whole clip"},
        {"layer line before a layer", "length 0.5\npitch 440\n", "bad.txt:2: 'pitch' belongs to a layer"},
        {"pitch twice", "length 0.5\nlayer sine\npitch 440\npitch A4\n", "bad.txt:4: 'pitch' is given twice"},
        {"cutoff out of reach", "length 0.5\nlayer white\nlowpass 300 20000\n",
         "bad.txt:3: cutoff 20000 is not between 10 and 10000"},
        {"noise with a pitch", "length 0.5\nlayer brown\npitch 440\n", "bad.txt:3: noise has no pitch"},
        {"unknown note", "length 2\ntempo 120\nlayer sine\nenvelope 0 0.2\nnotes C4 H4:2\n",
         "bad.txt:5: 'H4' is not a note"},
        {"notes without a tempo", "length 2\nlayer sine\nnotes C4\n", "bad.txt:3: 'notes' need a 'tempo'"},
        {"no envelope", "length 0.5\nlayer sine\npitch 440\n", "bad.txt:2: the layer has no envelope"},
        {"held without a hold", "length 0.5\nlayer sine\npitch 440\nenvelope 0 0 0.5 0.1\n",
         "bad.txt:2: a sustained envelope needs a 'hold' or notes"},
        {"sound past the end", "length 0.5\nlayer sine\npitch 440\nat 0.2\nenvelope 0.01 0.3\n",
         "bad.txt:4: a sound lasts until 0.51 s, past the clip's end at 0.5 s"},
        {"note after the end", "length 1\ntempo 60\nlayer sine\nenvelope 0 0.2\nnotes C4 -:0.5\nnotes E4\n",
         "bad.txt:6: a sound starts at 1.5 s, not before the clip's end at 1 s"},
        {"no length", "layer sine\npitch 440\nenvelope 0 0.2\n", "bad.txt:1: no 'length' line"},
        {"group not closed", "length 2\ntempo 120\nlayer sine\nenvelope 0 0.2\nnotes (C4 D4*2\n",
         "bad.txt:5: a '(' is not closed"},
        {"stray close", "length 2\ntempo 120\nlayer sine\nenvelope 0 0.2\nnotes C4 D4)\n",
         "bad.txt:5: ')' closes no '('"},
        {"group count", "length 2\ntempo 120\nlayer sine\nenvelope 0 0.2\nnotes (C4 D4)*0\n",
         "bad.txt:5: repeat count 0 is not between 1 and 1000"},
        {"peak and loudness", "length 0.5\npeak 0.5\nloudness -20\n",
         "bad.txt:3: 'peak' and 'loudness' both set the clip's level"},
    };
    for (const BadSource &c : cases) {
        Sound sound;
        std::string error;
        EXPECT_FALSE(parseSound("bad.txt", c.text, sound, error)) << c.what;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    }
}

Sound parsed(const std::string &text)
{
    Sound sound;
    std::string error;
    EXPECT_TRUE(parseSound("test.txt", text, sound, error)) << error;
    return sound;
}

// Sign changes per second over [from, to) seconds: twice the frequency of
// a tone, about the sample rate over two for white noise.
double crossingsPerSecond(const std::vector<float> &s, double from, double to)
{
    size_t a = (size_t)(from * SOUND_RATE), b = (size_t)(to * SOUND_RATE);
    int n = 0;
    for (size_t i = a + 1; i < b; i++)
        n += (s[i] >= 0) != (s[i - 1] >= 0);
    return n / (to - from);
}

float loudest(const std::vector<float> &s, double from, double to)
{
    float peak = 0;
    for (size_t i = (size_t)(from * SOUND_RATE); i < (size_t)(to * SOUND_RATE); i++)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

struct Heard {
    const char *what;
    double from, to;
    double hz; // the tone's frequency in the window; 0 for silence
};

TEST(Synthesiser, PlaysEachNoteAtItsBeatAndPitch)
{
    std::vector<float> s = synthesise(parsed("length 2\npeak 0.5\ntempo 120\n"
                                             "layer sine\nenvelope 0.001 0 1 0.005\nnotes -:2 A4 A5:0.98\n"));
    ASSERT_EQ(s.size(), 2u * SOUND_RATE);
    EXPECT_FLOAT_EQ(loudest(s, 0, 2), 0.5f) << "the source's peak";
    const std::vector<Heard> cases = {
        {"the rest", 0.0, 0.999, 0},
        {"A4 on the third beat", 1.01, 1.49, 440},
        {"A5 on the fourth", 1.51, 1.99, 880},
    };
    for (const Heard &c : cases) {
        if (c.hz == 0)
            EXPECT_EQ(loudest(s, c.from, c.to), 0.0f) << c.what;
        else
            EXPECT_NEAR(crossingsPerSecond(s, c.from, c.to), 2 * c.hz, 2 * c.hz * 0.01) << c.what;
    }
}

TEST(SoundSource, AGroupOfNotesPlaysItsCountOfTimes)
{
    Sound grouped = parsed("length 4\ntempo 120\nlayer sine\nenvelope 0.001 0.1\n"
                           "notes (C4 (D4:0.5 E4:0.5)*2)*2 -:0.5 F4:0.5\n");
    Sound written = parsed("length 4\ntempo 120\nlayer sine\nenvelope 0.001 0.1\n"
                           "notes C4 D4:0.5 E4:0.5 D4:0.5 E4:0.5 C4 D4:0.5 E4:0.5 D4:0.5 E4:0.5 -:0.5 F4:0.5\n");
    ASSERT_EQ(grouped.layers.size(), 1u);
    ASSERT_EQ(grouped.layers[0].events.size(), written.layers[0].events.size());
    for (size_t k = 0; k < written.layers[0].events.size(); k++) {
        EXPECT_EQ(grouped.layers[0].events[k].start, written.layers[0].events[k].start) << k;
        EXPECT_EQ(grouped.layers[0].events[k].pitch, written.layers[0].events[k].pitch) << k;
    }
}

// The mean frequency over [from, to) seconds of a glide from f0 to f1 Hz
// over one second, exponential in time.
double meanGlide(double f0, double f1, double from, double to)
{
    double r = f1 / f0;
    return f0 * (std::pow(r, to) - std::pow(r, from)) / ((to - from) * std::log(r));
}

TEST(Synthesiser, SweepsThePitchFromItsFirstToItsLast)
{
    std::vector<float> s = synthesise(parsed("length 1\nlayer sine\nsweep 200 800\nenvelope 0.001 0 1 0.001\nhold 0.999\n"));
    // A window of 0.1 s counts crossings to within two, 20 a second.
    for (double from : {0.0, 0.45, 0.9})
        EXPECT_NEAR(crossingsPerSecond(s, from, from + 0.1), 2 * meanGlide(200, 800, from, from + 0.1), 20)
            << "from " << from << " s";
}

struct Filtered {
    const char *filter;
    double fewest, most; // crossings per second
};

TEST(Synthesiser, FiltersKeepTheirSideOfTheCutoff)
{
    // White noise changes sign at every other sample. Smoother noise
    // crosses zero twice a second for each Hz of its root-mean-square
    // frequency (Rice), which these filters' responses put at 469 Hz for
    // the low-pass at 500 Hz and 1598 Hz for the one at 2000 Hz: 937 and
    // 3196 crossings a second, within a tenth. Without its low notes, noise
    // crosses more often than white noise does.
    const std::vector<Filtered> cases = {
        {"", 10700, 11350},
        {"lowpass 500", 840, 1030},
        {"lowpass 2000", 2880, 3520},
        {"lowpass 500 2000", 1030, 2880},
        {"highpass 4000", 11350, 16000},
    };
    for (const Filtered &c : cases) {
        std::vector<float> s = synthesise(
            parsed(std::string("length 1\nseed 3\nlayer white\nenvelope 0 0 1 0.001\nhold 0.999\n") + c.filter + "\n"));
        double rate = crossingsPerSecond(s, 0.1, 0.9);
        EXPECT_GE(rate, c.fewest) << c.filter;
        EXPECT_LE(rate, c.most) << c.filter;
    }
}

TEST(Synthesiser, ALoopPlaysWhatSoundsPastItsEndAtItsStart)
{
    const std::string layers = "layer triangle\npitch 300\nat 0.7\nenvelope 0.01 0.1 0.5 0.1\nhold 0.4\n"
                               "layer brown\nat 0.8\nenvelope 0.05 0.35\n";
    std::vector<float> loop = synthesise(parsed("length 1\nloop\n" + layers));
    std::vector<float> straight = synthesise(parsed("length 1.3\n" + layers));
    ASSERT_EQ(loop.size(), (size_t)SOUND_RATE);
    ASSERT_GT(loudest(loop, 0, 0.1), 0.1f) << "the sounds are heard at the start";
    for (size_t i = 0; i < loop.size(); i++)
        ASSERT_EQ(loop[i], straight[i] + (i + SOUND_RATE < straight.size() ? straight[i + SOUND_RATE] : 0.0f))
            << "sample " << i;
}

// ---------------------------------------------------------------------------
// The committed clips.

struct Clip {
    std::string name;
    Sound source;
    OggClip decoded;
};

// Read and decoded once for all the tests here.
const std::vector<Clip> &committedClips()
{
    static std::vector<Clip> clips;
    if (!clips.empty())
        return clips;
    for (const char *name : SOUND_NAMES) {
        Clip c;
        c.name = name;
        std::string error;
        EXPECT_TRUE(readSound(SOUNDS + "/" + name + ".txt", c.source, error)) << error;
        EXPECT_TRUE(decodeOgg(DATA + "/" + name + ".ogg", c.decoded)) << name;
        clips.push_back(c);
    }
    return clips;
}

TEST(Clips, EachDecodesToOneChannelOfItsSourcesExactLength)
{
    for (const Clip &c : committedClips()) {
        EXPECT_EQ(c.decoded.channels, 1) << c.name << ": the game positions only mono sources";
        EXPECT_EQ(c.decoded.rate, SOUND_RATE) << c.name;
        EXPECT_EQ(c.decoded.samples.size(), (size_t)c.source.samples) << c.name;
    }
}

// The encoder keeps each sample in its place: every decoded clip is within
// 6 dB signal-to-error of its synthesised samples. Noise, the hardest for
// the codec, decodes at about 9 dB; most clips fall below 6 dB when they are
// shifted by ten samples.
TEST(Clips, EachDecodesCloseToItsSynthesisedSamples)
{
    for (const Clip &c : committedClips()) {
        std::vector<float> source = synthesise(c.source);
        ASSERT_EQ(c.decoded.samples.size(), source.size()) << c.name;
        double signal = 0, error = 0;
        for (size_t i = 0; i < source.size(); i++) {
            signal += (double)source[i] * source[i];
            error += std::pow((double)c.decoded.samples[i] - source[i], 2);
        }
        EXPECT_GT(10 * std::log10(signal / error), 6.0) << c.name;
    }
}

// Each clip's level is set by its loudness, a clip's over its loudest
// 400 ms and a theme's over the whole loop; decoded, it reads within a LU
// of what its source asks for (the codec's error lifts a noise's high
// end by up to 0.8 dB), and no sample comes near full scale.
TEST(Clips, EachDecodesAtItsSourcesLoudnessWellWithinFullScale)
{
    for (const Clip &c : committedClips()) {
        EXPECT_EQ(c.source.level, LEVEL_LOUDNESS) << c.name << ": the level is set by a 'loudness' line";
        const std::vector<float> &s = c.decoded.samples;
        EXPECT_NEAR(loudnessOf(c.source, s), c.source.loudness, 1.0) << c.name;
        float peak = s.empty() ? 0 : loudest(s, 0, (double)s.size() / SOUND_RATE);
        EXPECT_LT(peak, 0.95f) << c.name;
    }
}

// The step from the last sample to the first is no larger than the steps
// between neighbours usually are around it: at most the 99th percentile of
// those in the second either side of the seam. A click, where the end does
// not flow into the start, is several times that.
TEST(Clips, TheMusicLoopsWithoutAClick)
{
    int loops = 0;
    for (const Clip &c : committedClips()) {
        if (!c.source.loop)
            continue;
        loops++;
        const std::vector<float> &s = c.decoded.samples;
        ASSERT_GT(s.size(), 2u * SOUND_RATE) << c.name;
        std::vector<float> steps;
        for (size_t i = 0; i < SOUND_RATE; i++) {
            steps.push_back(std::fabs(s[i + 1] - s[i]));
            steps.push_back(std::fabs(s[s.size() - 2 - i] - s[s.size() - 1 - i]));
        }
        std::sort(steps.begin(), steps.end());
        float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, steps[steps.size() * 99 / 100]) << c.name;
    }
    EXPECT_EQ(loops, 4) << "the menu's theme and the three play themes loop";
}

// The themes, some six minutes of music, and the clips keep the page's
// download under 5 MB with the rest of the data and the program.
TEST(Clips, TheWholeSetIsUnderTwoAndAHalfMegabytes)
{
    size_t bytes = 0;
    for (const char *name : SOUND_NAMES)
        bytes += readFile(DATA + "/" + name + ".ogg").size();
    EXPECT_LT(bytes, 2500000u);
}

// A theme repeats at the first lag at which the loop goes on as it began:
// its normalised autocorrelation reaches 0.9 there (a part played again as
// it was reads above 0.95; the same chords under another tune, or the same
// tune over other drums, stay well below). On the decoded samples, every
// theme runs at least 90 s before that.
TEST(Themes, EachRunsAtLeastNinetySecondsBeforeItRepeats)
{
    for (const Clip &c : committedClips()) {
        if (!c.source.loop)
            continue;
        // At a quarter of the rate, each sample the mean of four: the
        // tunes, chords and drums are all still there.
        const std::vector<float> &decoded = c.decoded.samples;
        const double rate = SOUND_RATE / 4.0;
        std::vector<float> s(decoded.size() / 4);
        for (size_t i = 0; i < s.size(); i++)
            s[i] = (decoded[4 * i] + decoded[4 * i + 1] + decoded[4 * i + 2] + decoded[4 * i + 3]) / 4;
        std::vector<double> r = loopAutocorrelation(s);
        size_t repeat = s.size(), most = 0;
        for (size_t lag = (size_t)rate; lag < s.size() - (size_t)rate; lag++) {
            if (r[lag] > r[most] || most == 0)
                most = lag;
            if (r[lag] >= 0.9 && repeat == s.size())
                repeat = lag;
        }
        EXPECT_GE((double)repeat / rate, 90.0) << c.name;
        printf("%s: %.1f s before it repeats; the highest autocorrelation before, %.3f at %.2f s\n", c.name.c_str(),
               (double)repeat / rate, r[most], (double)most / rate);
    }
}

} // namespace

// The sound tests' search: the game ends a replay soon after its outcome,
// which cuts the outcome's jingle short in the recording. A clip is found
// at its sample with its level whether it ends inside the recording or
// runs past its end by up to half its length, and not once more is cut.
// The game decodes a theme as it plays, a block at a time and round again
// at the end: the same samples as the whole file's, the loop's end joined
// to its start, whatever the blocks' size.
TEST(Themes, DecodedAsTheyPlayTheyGiveTheWholeFilesSamplesRoundAndRound)
{
    const std::string path = DATA + "/music_menu.ogg";
    Pcm whole;
    std::string error;
    ASSERT_TRUE(decodeOggFile(path.c_str(), &whole, &error)) << error;
    OggStream *stream = openOggStream(path.c_str(), &error);
    ASSERT_NE(stream, nullptr) << error;
    EXPECT_EQ(oggStreamChannels(stream), 1);
    EXPECT_EQ(oggStreamRate(stream), SOUND_RATE);
    const size_t length = whole.samples.size();
    std::vector<short> played;
    std::vector<short> block(8192);
    for (int size = 977; played.size() < 2 * length + 10000; size = size % 4999 + 1013) {
        ASSERT_EQ(oggStreamRead(stream, block.data(), size), size);
        played.insert(played.end(), block.begin(), block.begin() + size);
    }
    closeOggStream(stream);
    size_t differing = 0;
    for (size_t i = 0; i < played.size(); i++)
        differing += played[i] != whole.samples[i % length];
    EXPECT_EQ(differing, 0u);
    std::string missing;
    EXPECT_EQ(openOggStream((DATA + "/no_such.ogg").c_str(), &missing), nullptr);
    EXPECT_FALSE(missing.empty());
}

// The loudness measure reads a sine of 997 Hz at full scale as the
// standard does, -3.01 LUFS, and 20 dB less at a tenth of the level; a
// clip's loudest 400 ms hold a tenth of a second of that sine at a quarter
// of its power, 6 dB less. A loop's silent half is gated out: of its 23
// blocks that hold some of the sine, 17 hold it whole and six a quarter,
// a half or three quarters of it, 20 blocks' worth, 0.61 dB below.
TEST(Loudness, ReadsASineAsTheStandardDoes)
{
    auto sine = [](double seconds, double level) {
        std::vector<float> s((size_t)(seconds * SOUND_RATE));
        for (size_t i = 0; i < s.size(); i++)
            s[i] = (float)(level * std::sin(2 * M_PI * 997 * (double)i / SOUND_RATE));
        return s;
    };
    EXPECT_NEAR(momentaryMaxLoudness(sine(2, 1), SOUND_RATE), -3.01, 0.05);
    EXPECT_NEAR(momentaryMaxLoudness(sine(2, 0.1), SOUND_RATE), -23.01, 0.05);
    EXPECT_NEAR(integratedLoudness(sine(2, 0.1), SOUND_RATE), -23.01, 0.05);
    std::vector<float> click = sine(0.1, 1);
    click.resize(SOUND_RATE, 0.0f);
    EXPECT_NEAR(momentaryMaxLoudness(click, SOUND_RATE), -3.01 - 6.02, 0.1);
    std::vector<float> halfSilent = sine(2, 0.1);
    halfSilent.resize(4 * SOUND_RATE, 0.0f);
    EXPECT_NEAR(integratedLoudness(halfSilent, SOUND_RATE), -23.01 + 10 * std::log10(20.0 / 23), 0.05);
    EXPECT_EQ(integratedLoudness(std::vector<float>(SOUND_RATE, 0.0f), SOUND_RATE), -70.0);
}

TEST(SoundCheck, FindsAClipWhateverTheEndOfTheRecordingLeavesOfIt)
{
    const std::vector<float> jingle = clipAt(DATA + "/stage_clear.ogg", SOUND_RATE);
    ASSERT_FALSE(jingle.empty());
    const size_t start = SOUND_RATE; // a second in
    for (double cut : {0.0, 0.3, 0.49, 0.6}) {
        std::vector<float> recording(start + (size_t)((1 - cut) * (double)jingle.size()), 0.0f);
        for (size_t i = start; i < recording.size(); i++)
            recording[i] = 0.45f * jingle[i - start];
        Match found = findClip(recording, SOUND_RATE, jingle);
        if (cut < 0.5) {
            EXPECT_EQ(found.seconds, 1.0) << "cut " << cut;
            EXPECT_NEAR(found.gain, 0.45, 1e-4) << "cut " << cut;
            EXPECT_NEAR(found.score, 1.0, 1e-4) << "cut " << cut;
        } else {
            EXPECT_NE(found.seconds, 1.0) << "cut " << cut;
        }
    }
}
