/*
 * Reads the text source of a sound clip and turns it into a Sound with timed events. parseSound
 * splits the text into lines, and parseLine finds each keyword in a table whose function checks
 * the values and fills a Draft; layer keywords act on the layer started last. Notes stay in beats
 * until finish, which makes them events in seconds, checks them against the clip's length and
 * collects the layers. Line functions return false with a bare message, and parseSound puts the
 * name and line number in front. The caller's Sound is assigned only after everything has passed.
 */
#include "soundsource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Long enough for a theme of a few minutes.
const double LONGEST_CLIP = 300.0;
// What one `notes` line may expand to, its groups repeated.
const size_t MOST_ITEMS = 100000;
// Pitches and cutoffs stay well inside the sample rate's reach, where the
// filters are stable and the oscillators do not fold back.
const double LOWEST_HZ = 10.0;
const double HIGHEST_HZ = 10000.0;

// A note of a `notes` line, timed in beats from the layer's start.
struct Note {
    // Where the note starts and how long it lasts.
    double beat, beats;
    double pitch; // 0: the layer's own pitch, or none for noise
    // Kept so that a timing error found after the whole file is read can still point at the right
    // line.
    int line;
};

// A layer as its lines have set it up so far; made into a Layer once the
// whole file has been read.
struct LayerDraft {
    Layer layer;
    // Keywords seen so far, without those that may repeat. makeEvents looks here too, which lets
    // it tell `hold 0` from no hold at all.
    std::set<std::string> given;
    // Zero means not given, which works because no accepted pitch is 0.
    double pitch = 0, sweepTo = 0;
    double at = 0, hold = 0;
    // The line of `at`, or 0 without one; timing errors then point at the `layer` line.
    int atLine = 0;
    bool playsNotes = false; // even if they are all rests
    // Carries over from one `notes` line to the next, so several lines play one after another.
    double nextBeat = 0;
    std::vector<Note> notes;
};

struct Draft {
    Sound sound;
    std::set<std::string> given;
    // Zero means no `length` line yet, and likewise for the tempo; neither keyword accepts 0.
    double length = 0;
    double tempo = 0;
    std::vector<LayerDraft> layers;
};

typedef std::vector<std::string> Words;

// A stream prints 0.5 where std::to_string would give 0.500000, which keeps the messages short.
std::string show(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

bool isNoise(Wave wave)
{
    return wave == WAVE_WHITE || wave == WAVE_BROWN;
}

bool number(const std::string &word, double &value, std::string &message)
{
    char *end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so `12x` fails. strtod also accepts `inf` and `nan` and
    // overflows to infinity, hence the test for a finite value.
    if (word.empty() || *end != '\0' || !std::isfinite(value)) {
        message = "'" + word + "' is not a number";
        return false;
    }
    return true;
}

// The words after the keyword as numbers, `fewest` to `most` of them.
bool numbers(const Words &words, size_t fewest, size_t most, std::vector<double> &values, std::string &message)
{
    // words[0] is the keyword itself and is not counted.
    size_t n = words.size() - 1;
    if (n < fewest || n > most) {
        message = "'" + words[0] + "' takes " + std::to_string(fewest) +
                  (most == fewest ? "" : " or " + std::to_string(most)) + (most == 1 ? " number" : " numbers") +
                  ", not " + std::to_string(n);
        return false;
    }
    values.resize(n);
    for (size_t k = 0; k < n; k++)
        if (!number(words[k + 1], values[k], message))
            return false;
    return true;
}

bool within(double v, double lo, double hi, const std::string &what, std::string &message)
{
    if (v >= lo && v <= hi)
        return true;
    message = what + " " + show(v) + " is not between " + show(lo) + " and " + show(hi);
    return false;
}

// The keyword's one number, between lo and hi.
bool oneNumber(const Words &w, double lo, double hi, const std::string &what, double &value, std::string &message)
{
    std::vector<double> v;
    if (!numbers(w, 1, 1, v, message) || !within(v[0], lo, hi, what, message))
        return false;
    value = v[0];
    return true;
}

// Takes the word as written for its message, because show rounds to six digits and would print
// 1234567.5 as 1.23457e+06.
bool whole(double v, const std::string &word, const std::string &what, std::string &message)
{
    if (v == std::floor(v))
        return true;
    message = what + " " + word + " is not a whole number";
    return false;
}

bool positive(double v, const std::string &what, std::string &message)
{
    if (v > 0)
        return true;
    message = what + " must be more than 0";
    return false;
}

// A note name, letter, optional sharp or flat, octave: A4 is 440 Hz.
bool noteName(const std::string &word, double &hz)
{
    static const int SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    // At least two characters are needed before word[1] can be looked at below.
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G')
        return false;
    int semitone = SEMITONE[word[0] - 'A'];
    size_t at = 1;
    // The flat is a lower-case b, so it cannot be confused with the note B.
    if (word[at] == '#' || word[at] == 'b')
        semitone += word[at++] == '#' ? 1 : -1;
    // Exactly one octave digit must be left. The length is tested first, so `A#` fails before a
    // digit is looked for.
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '8')
        return false;
    // Counts semitones with A4 as 12 * 5 + 9 = 69, the reference for 440 Hz. A sharp or flat may
    // cross the octave: Cb4 gives 60 - 1 = 59, the same as B3.
    int midi = 12 * (word[at] - '0' + 1) + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Hertz, or a note name.
bool pitch(const std::string &word, double &hz, std::string &message)
{
    if (noteName(word, hz))
        return true;
    // The message from `number` is dropped, since it would not mention that a note name is allowed
    // too.
    std::string ignored;
    if (!number(word, hz, ignored)) {
        message = "'" + word + "' is neither a pitch in Hz nor a note name like A4, C#5 or Bb3";
        return false;
    }
    return within(hz, LOWEST_HZ, HIGHEST_HZ, "pitch", message);
}

bool cutoff(const std::string &word, double &hz, std::string &message)
{
    return number(word, hz, message) && within(hz, LOWEST_HZ, HIGHEST_HZ, "cutoff", message);
}

// ---------------------------------------------------------------------------
// The clip's lines.

bool setLength(Draft &d, const Words &w, std::string &message)
{
    // The shortest clip is one sample long.
    return oneNumber(w, 1.0 / SOUND_RATE, LONGEST_CLIP, "length", d.length, message);
}

// `peak` and `loudness` both set the clip's level; one of them may be given.
bool levelOnce(const Draft &d, std::string &message)
{
    // parseLine has put the present keyword into `given` before this runs, so a count of 2 means
    // the other one came earlier.
    if (d.given.count("peak") + d.given.count("loudness") < 2)
        return true;
    message = "'peak' and 'loudness' both set the clip's level; give one of them";
    return false;
}

bool setPeak(Draft &d, const Words &w, std::string &message)
{
    d.sound.level = LEVEL_PEAK;
    return levelOnce(d, message) && oneNumber(w, 0.01, 1.0, "peak", d.sound.peak, message);
}

bool setLoudness(Draft &d, const Words &w, std::string &message)
{
    d.sound.level = LEVEL_LOUDNESS;
    return levelOnce(d, message) && oneNumber(w, -70, 0, "loudness", d.sound.loudness, message);
}

bool setQuality(Draft &d, const Words &w, std::string &message)
{
    return oneNumber(w, -0.1, 1.0, "quality", d.sound.quality, message);
}

bool setSeed(Draft &d, const Words &w, std::string &message)
{
    double seed;
    if (!oneNumber(w, 0, 4294967295.0, "seed", seed, message) || !whole(seed, w[1], "seed", message))
        return false;
    // The range and whole-number checks make this cast exact, as a double holds every 32-bit
    // integer.
    d.sound.seed = (uint32_t)seed;
    return true;
}

bool setLoop(Draft &d, const Words &w, std::string &message)
{
    if (w.size() != 1) {
        message = "'loop' takes nothing after it";
        return false;
    }
    d.sound.loop = true;
    return true;
}

bool setTempo(Draft &d, const Words &w, std::string &message)
{
    return oneNumber(w, 10, 1000, "tempo", d.tempo, message);
}

// ---------------------------------------------------------------------------
// The current layer's lines.

bool startLayer(Draft &d, const Words &w, int line, std::string &message)
{
    // In the order of the Wave values, because the index found is cast to a Wave.
    static const char *const NAMES[] = {"sine", "square", "saw", "triangle", "white", "brown"};
    if (w.size() != 2) {
        message = "'layer' takes one wave: sine, square, saw, triangle, white or brown";
        return false;
    }
    for (int k = 0; k < 6; k++) {
        if (w[1] == NAMES[k]) {
            d.layers.emplace_back();
            d.layers.back().layer.wave = (Wave)k;
            d.layers.back().layer.line = line;
            return true;
        }
    }
    message = "unknown wave '" + w[1] + "'; the waves are sine, square, saw, triangle, white and brown";
    return false;
}

bool setGain(LayerDraft &l, const Words &w, int, std::string &message)
{
    return oneNumber(w, 0, 10, "gain", l.layer.gain, message);
}

bool setAt(LayerDraft &l, const Words &w, int line, std::string &message)
{
    // Noted for the timing errors of a layer without notes.
    l.atLine = line;
    return oneNumber(w, 0, LONGEST_CLIP, "start", l.at, message);
}

bool needsOscillator(const LayerDraft &l, const std::string &what, std::string &message)
{
    if (!isNoise(l.layer.wave))
        return true;
    message = "noise has no " + what;
    return false;
}

// `pitch` and `sweep` both set the layer's pitch; one of them may be given.
bool pitchOnce(LayerDraft &l, std::string &message)
{
    // Works like levelOnce, with the layer's own set of keywords.
    if (l.given.count("pitch") + l.given.count("sweep") < 2)
        return true;
    message = "'pitch' and 'sweep' both set the layer's pitch; give one of them";
    return false;
}

bool setPitch(LayerDraft &l, const Words &w, int, std::string &message)
{
    if (!needsOscillator(l, "pitch", message) || !pitchOnce(l, message))
        return false;
    if (w.size() != 2) {
        message = "'pitch' takes one pitch";
        return false;
    }
    return pitch(w[1], l.pitch, message);
}

bool setSweep(LayerDraft &l, const Words &w, int, std::string &message)
{
    if (!needsOscillator(l, "pitch to sweep", message) || !pitchOnce(l, message))
        return false;
    if (w.size() != 3) {
        message = "'sweep' takes two pitches, from and to";
        return false;
    }
    // Both ends go through the same check, so either may be given in Hz or as a note name.
    return pitch(w[1], l.pitch, message) && pitch(w[2], l.sweepTo, message);
}

bool setEnvelope(LayerDraft &l, const Words &w, int, std::string &message)
{
    std::vector<double> v;
    if (!numbers(w, 2, 4, v, message))
        return false;
    // `numbers` lets any count from 2 to 4 through, so 3 has to be refused here.
    if (v.size() == 3) {
        message = "'envelope' takes 2 numbers (attack, decay) or 4 (attack, decay, sustain, release), not 3";
        return false;
    }
    Envelope &e = l.layer.envelope;
    e.attack = v[0];
    e.decay = v[1];
    if (!within(e.attack, 0, LONGEST_CLIP, "attack", message) || !within(e.decay, 0, LONGEST_CLIP, "decay", message))
        return false;
    // Either of the two may be 0, but not both, or the sound would have no length. This form ends
    // here and leaves sustain and release untouched.
    if (v.size() == 2)
        return positive(e.attack + e.decay, "attack and decay together", message);
    e.sustain = v[2];
    e.release = v[3];
    // A sustain of 0 is refused because sustain > 0 is what marks the four-number form in
    // makeEvents and eventLength.
    return within(e.sustain, 0.001, 1, "sustain", message) && within(e.release, 0, LONGEST_CLIP, "release", message) &&
           positive(e.release, "release", message);
}

bool setHold(LayerDraft &l, const Words &w, int, std::string &message)
{
    return oneNumber(w, 0, LONGEST_CLIP, "hold", l.hold, message);
}

bool addFilter(LayerDraft &l, const Words &w, FilterKind kind, std::string &message)
{
    if (w.size() != 2 && w.size() != 3) {
        message = "'" + w[0] + "' takes a cutoff in Hz, or two to sweep from and to";
        return false;
    }
    Filter f = {kind, 0, 0};
    // With a single cutoff w.back() is w[1] again, so the filter starts and ends at the same
    // frequency.
    if (!cutoff(w[1], f.from, message) || !cutoff(w.back(), f.to, message))
        return false;
    // Filters are kept in the order of their lines.
    l.layer.filters.push_back(f);
    return true;
}

bool addLowpass(LayerDraft &l, const Words &w, int, std::string &message)
{
    return addFilter(l, w, FILTER_LOWPASS, message);
}

bool addHighpass(LayerDraft &l, const Words &w, int, std::string &message)
{
    return addFilter(l, w, FILTER_HIGHPASS, message);
}

bool setTremolo(LayerDraft &l, const Words &w, int, std::string &message)
{
    std::vector<double> v;
    if (!numbers(w, 2, 2, v, message) || !within(v[0], 0.01, 100, "tremolo rate", message) ||
        !within(v[1], 0, 1, "tremolo depth", message))
        return false;
    l.layer.tremoloRate = v[0];
    l.layer.tremoloDepth = v[1];
    return true;
}

bool repeatCount(const std::string &word, int &count, std::string &message)
{
    double v;
    if (!number(word, v, message) || !within(v, 1, 1000, "repeat count", message) ||
        !whole(v, word, "repeat count", message))
        return false;
    // The checks above leave a whole number from 1 to 1000.
    count = (int)v;
    return true;
}

// The notes of one item: a chord, one note, `x` or `-`.
bool addChord(LayerDraft &l, const std::string &names, double beats, int line, std::string &message)
{
    // A rest adds no note; addNotes still moves on by its beats.
    if (names == "-")
        return true;
    // The loop also runs when `from` equals the size, so a trailing plus is caught: `A4+` gives
    // the names `A4` and an empty one, which is refused.
    for (size_t from = 0; from <= names.size();) {
        size_t plus = std::min(names.find('+', from), names.size());
        std::string name = names.substr(from, plus - from);
        from = plus + 1;
        // All notes of a chord start at the same beat. For `x` the pitch stays 0, which makeEvents
        // replaces with the layer's own.
        Note note = {l.nextBeat, beats, 0, line};
        if (name != "x" && isNoise(l.layer.wave)) {
            message = "noise has no pitch: '" + name + "'; noise plays 'x'";
            return false;
        }
        if (name != "x" && !noteName(name, note.pitch)) {
            message = "'" + name + "' is not a note like A4, C#5 or Bb3, nor 'x' or '-'";
            return false;
        }
        l.notes.push_back(note);
    }
    return true;
}

// The words of a `notes` line cut into items and parentheses, each `)`
// with its `*COUNT` when one follows it.
Words notesTokens(const Words &w)
{
    // Parentheses need no spaces around them: the words `(A4` and `B4:2)*3` become the tokens `(`,
    // `A4`, `B4:2` and `)*3`.
    Words tokens;
    for (size_t k = 1; k < w.size(); k++) {
        const std::string &word = w[k];
        for (size_t at = 0; at < word.size();) {
            if (word[at] == '(') {
                tokens.push_back("(");
                at++;
            } else if (word[at] == ')') {
                // The search starts behind the parenthesis, so `))*2` splits into `)` and `)*2`.
                size_t end = word.find_first_of("()", at + 1);
                end = end == std::string::npos ? word.size() : end;
                tokens.push_back(word.substr(at, end - at));
                at = end;
            } else {
                // The character at `at` is no parenthesis here, so the token is never empty, and
                // expandGroup can look at its first character.
                size_t end = word.find_first_of("()", at);
                end = end == std::string::npos ? word.size() : end;
                tokens.push_back(word.substr(at, end - at));
                at = end;
            }
        }
    }
    return tokens;
}

// The items from tokens[at] up to the `)` that closes the group (or the end
// of the line at depth 0), each group repeated; at is left past the `)`.
bool expandGroup(const Words &tokens, size_t &at, int depth, Words &items, std::string &message)
{
    while (at < tokens.size()) {
        // `at` moves on before the token is examined, so when a nested call returns, tokens[at -
        // 1] is the `)` that ended it.
        const std::string &token = tokens[at++];
        if (token == "(") {
            Words inner;
            if (!expandGroup(tokens, at, depth + 1, inner, message))
                return false;
            // The closing token: ')' with its count.
            const std::string &close = tokens[at - 1];
            int count = 1;
            // A lone `)` leaves the count at 1, and `)*3` passes `3` to repeatCount.
            if (close.size() > 1 && (close[1] != '*' || !repeatCount(close.substr(2), count, message))) {
                // If the `*` was there, repeatCount failed and has already set its own message.
                if (close[1] != '*')
                    message = "'" + close + "': a group is followed by *COUNT or nothing";
                return false;
            }
            for (int n = 0; n < count; n++) {
                // Checked before each copy, so nested repeats stop early: `((A4)*1000)*1000` fails
                // at the outer group's 101st copy and never reaches a million items.
                if (items.size() + inner.size() > MOST_ITEMS) {
                    message = "the groups repeat to more than " + std::to_string(MOST_ITEMS) + " items";
                    return false;
                }
                items.insert(items.end(), inner.begin(), inner.end());
            }
        } else if (token[0] == ')') {
            // Only a nested call may end at a `)`; at depth 0 no group is open.
            if (depth == 0) {
                message = "')' closes no '('";
                return false;
            }
            return true;
        } else {
            items.push_back(token);
        }
    }
    // The tokens ran out inside a group.
    if (depth > 0) {
        message = "a '(' is not closed";
        return false;
    }
    return true;
}

// Each item of a `notes` line: NOTES[:BEATS][*COUNT], one beat and once
// when left out; items in parentheses are a group, played once, or COUNT
// times when `*COUNT` follows its `)`.
bool addNotes(LayerDraft &l, const Words &w, int line, std::string &message)
{
    if (w.size() < 2) {
        message = "'notes' takes at least one note";
        return false;
    }
    l.playsNotes = true;
    Words tokens = notesTokens(w), items;
    size_t at = 0;
    if (!expandGroup(tokens, at, 0, items, message))
        return false;
    // Tokens may still hold no item, as in a line with only `()`.
    if (items.empty()) {
        message = "'notes' takes at least one note";
        return false;
    }
    for (const std::string &word : items) {
        std::string item = word;
        int count = 1;
        double beats = 1;
        // The count is cut off first and the beats after it. `A4+C5:0.5*4` gives count 4, then 0.5
        // beats, then the chord `A4+C5`, and moves nextBeat on by 2 in all.
        size_t star = item.find('*');
        if (star != std::string::npos && !repeatCount(item.substr(star + 1), count, message))
            return false;
        // Without a `*`, star is npos and substr keeps the whole item; the same goes for a missing
        // colon below.
        item = item.substr(0, star);
        size_t colon = item.find(':');
        if (colon != std::string::npos &&
            (!number(item.substr(colon + 1), beats, message) || !positive(beats, "a note's beats", message)))
            return false;
        for (int n = 0; n < count; n++) {
            if (!addChord(l, item.substr(0, colon), beats, line, message))
                return false;
            // Moves on only after the whole chord has been added, and for rests too.
            l.nextBeat += beats;
        }
    }
    return true;
}

// A function that handles one keyword's line. It gets all the words, the keyword first, and
// returns false with a message when it refuses them.
typedef bool (*ClipLine)(Draft &, const Words &, std::string &);
typedef bool (*LayerLine)(LayerDraft &, const Words &, int, std::string &);

struct ClipKeyword {
    const char *name;
    ClipLine set;
};

struct LayerKeyword {
    const char *name;
    LayerLine set;
    bool manyTimes; // may be given more than once in a layer
};

const ClipKeyword CLIP_KEYWORDS[] = {
    {"length", setLength}, {"peak", setPeak},   {"loudness", setLoudness}, {"quality", setQuality},
    {"seed", setSeed},     {"loop", setLoop},   {"tempo", setTempo},
};

// Repeated filter lines add further filters and repeated `notes` lines go on from the last beat; a
// repeat of the others would overwrite a value and is refused.
const LayerKeyword LAYER_KEYWORDS[] = {
    {"gain", setGain, false},         {"at", setAt, false},         {"pitch", setPitch, false},
    {"sweep", setSweep, false},       {"envelope", setEnvelope, false}, {"hold", setHold, false},
    {"lowpass", addLowpass, true},    {"highpass", addHighpass, true},  {"tremolo", setTremolo, false},
    {"notes", addNotes, true},
};

bool once(std::set<std::string> &given, const std::string &keyword, const std::string &where, std::string &message)
{
    // insert reports false in `second` when the keyword was already in the set.
    if (given.insert(keyword).second)
        return true;
    message = "'" + keyword + "' is given twice in " + where;
    return false;
}

bool parseLine(Draft &d, const Words &w, int line, std::string &message)
{
    // `w` must hold at least one word; parseSound skips empty lines and comments. `layer` is
    // handled apart from the tables, since it starts a layer where the other keywords change one.
    if (w[0] == "layer")
        return startLayer(d, w, line, message);
    for (const ClipKeyword &k : CLIP_KEYWORDS) {
        if (w[0] != k.name)
            continue;
        // Keeping the clip's lines in front of the layers also means that the tempo is known by
        // the time any `notes` line is read.
        if (!d.layers.empty()) {
            message = "'" + w[0] + "' belongs to the whole clip, before the first layer";
            return false;
        }
        return once(d.given, w[0], "the clip", message) && k.set(d, w, message);
    }
    for (const LayerKeyword &k : LAYER_KEYWORDS) {
        if (w[0] != k.name)
            continue;
        if (d.layers.empty()) {
            message = "'" + w[0] + "' belongs to a layer; start one with 'layer WAVE'";
            return false;
        }
        if (w[0] == "notes" && d.tempo == 0) {
            message = "'notes' need a 'tempo' line before the first layer";
            return false;
        }
        LayerDraft &l = d.layers.back();
        // `once` runs before the keyword's function, and pitchOnce depends on that order.
        return (k.manyTimes || once(l.given, w[0], "this layer", message)) && k.set(l, w, line, message);
    }
    message = "unknown keyword '" + w[0] + "'";
    return false;
}

// ---------------------------------------------------------------------------
// Checks once the whole file is read.

std::string place(const std::string &name, int line)
{
    return name + ":" + std::to_string(line) + ": ";
}

// Every sound of the layer as an event, each with the line it comes from.
bool makeEvents(const std::string &name, const Draft &d, LayerDraft &l, std::vector<int> &lines, std::string &error)
{
    std::string where = place(name, l.layer.line);
    // From here on a positive sustain tells a held sound from one that just attacks and decays.
    bool sustained = l.layer.envelope.sustain > 0;
    bool holds = l.given.count("hold") > 0;
    if (l.given.count("envelope") == 0) {
        error = where + "the layer has no envelope";
        return false;
    }
    // The checks up to the notes make sure that each sound has exactly one source for its length:
    // the envelope alone, `hold`, or the beats of its note.
    if (holds && !sustained) {
        error = where + "'hold' needs an envelope with a sustain";
        return false;
    }
    if (holds && l.playsNotes) {
        error = where + "a layer with notes holds each for its beats, not for 'hold'";
        return false;
    }
    if (sustained && !holds && !l.playsNotes) {
        error = where + "a sustained envelope needs a 'hold' or notes";
        return false;
    }
    // A layer without `notes` lines becomes one note at beat 0 without a pitch of its own, so the
    // loop below serves both cases. A layer of rests only gets no event.
    if (!l.playsNotes)
        l.notes.push_back(Note{0, 0, 0, l.atLine ? l.atLine : l.layer.line});
    double secondsPerBeat = d.tempo > 0 ? 60.0 / d.tempo : 0;
    // Without a sweep the end pitch equals the start pitch.
    double layerEnd = l.sweepTo > 0 ? l.sweepTo : l.pitch;
    for (const Note &n : l.notes) {
        // Only a note that relies on the layer's pitch needs one, so a layer of named notes may
        // leave it out.
        if (n.pitch == 0 && !isNoise(l.layer.wave) && l.pitch == 0) {
            error = where + "the layer has no pitch";
            return false;
        }
        // At tempo 120 a beat lasts 0.5 s, so in a layer that starts at 1 s a note at beat 3 for 2
        // beats starts at 2.5 s and holds for 1 s. A named note keeps its pitch throughout, while
        // `x` follows the layer's sweep.
        Event e = {l.at + n.beat * secondsPerBeat, holds ? l.hold : n.beats * secondsPerBeat,
                   n.pitch > 0 ? n.pitch : l.pitch, n.pitch > 0 ? n.pitch : layerEnd};
        l.layer.events.push_back(e);
        // Grows in step with the events, so checkTimes can use one index for both.
        lines.push_back(n.line);
    }
    return true;
}

// Each sound starts within the clip; outside a loop it also ends within it,
// so that no clip stops with a click.
bool checkTimes(const std::string &name, const Draft &d, const Layer &layer, const std::vector<int> &lines, std::string &error)
{
    for (size_t k = 0; k < layer.events.size(); k++) {
        const Event &e = layer.events[k];
        double end = e.start + eventLength(layer, e);
        // This applies to loops as well; only the end of a sound may lie beyond a looping clip.
        if (e.start >= d.length) {
            error = place(name, lines[k]) + "a sound starts at " + show(e.start) + " s, not before the clip's end at " +
                    show(d.length) + " s";
            return false;
        }
        // Half a sample of slack keeps rounding in the sums from refusing a sound that ends
        // exactly with the clip.
        if (!d.sound.loop && end > d.length + 0.5 / SOUND_RATE) {
            error = place(name, lines[k]) + "a sound lasts until " + show(end) + " s, past the clip's end at " +
                    show(d.length) + " s";
            return false;
        }
    }
    return true;
}

bool finish(const std::string &name, Draft &d, std::string &error)
{
    if (d.length == 0) {
        error = place(name, 1) + "no 'length' line";
        return false;
    }
    if (d.layers.empty()) {
        error = place(name, 1) + "no layer";
        return false;
    }
    // Rounded to the nearest whole sample.
    d.sound.samples = (int)std::lround(d.length * SOUND_RATE);
    for (LayerDraft &l : d.layers) {
        std::vector<int> lines;
        if (!makeEvents(name, d, l, lines, error) || !checkTimes(name, d, l.layer, lines, error))
            return false;
        // Layers are added in file order, each only after its events and times have passed.
        d.sound.layers.push_back(l.layer);
    }
    return true;
}

// The line's words; none for a comment, whose first word starts with '#'
// (a '#' later in a line is a sharp).
Words split(const std::string &line)
{
    std::istringstream in(line);
    Words words;
    std::string word;
    // Reading by words skips any white space, so the carriage return of a Windows line end does
    // not stick to the last word.
    while (in >> word)
        words.push_back(word);
    if (!words.empty() && words[0][0] == '#')
        words.clear();
    return words;
}

} // namespace

// With a sustain the sound lasts for its hold and release; attack and decay are not added. A hold
// of 0.5 and a release of 0.2 give 0.7 s. Without one, an attack of 0.01 and a decay of 0.3 give
// 0.31 s.
double eventLength(const Layer &layer, const Event &event)
{
    const Envelope &e = layer.envelope;
    return e.sustain > 0 ? event.hold + e.release : e.attack + e.decay;
}

bool parseSound(const std::string &name, const std::string &text, Sound &sound, std::string &error)
{
    Draft d;
    std::istringstream in(text);
    std::string line;
    // Blank lines and comments are counted too, so the numbers in messages match the file.
    for (int number = 1; std::getline(in, line); number++) {
        Words words = split(line);
        std::string message;
        if (!words.empty() && !parseLine(d, words, number, message)) {
            error = place(name, number) + message;
            return false;
        }
    }
    if (!finish(name, d, error))
        return false;
    // Reached only when every line and check has passed, so a failed parse leaves the caller's
    // sound as it was.
    sound = d.sound;
    return true;
}

// The path also serves as the name in parseSound's messages, which therefore begin with path and
// line, as the message below does.
bool readSound(const std::string &path, Sound &sound, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ":1: cannot open the sound source";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseSound(path, text.str(), sound, error);
}
