/*
 * Carries the menu's choices, the camera and the sound levels from one run to the next in a small
 * text file. settingsOpen reads the file, applies it to the game's globals and takes the result as
 * the baseline. settingsMenuChanged notes what the menu holds, and settingsKeepChanges writes the
 * file when the present values differ from the baseline. The command line must be read before
 * settingsOpen, because apply fills in only the levels that are still negative.
 */
#include "settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "options.h"
#include "platform.h"
#include "records.h"
#include "stage.h"
#include "state.h"

namespace {

bool keeping = false;
std::string path;
Settings kept;   // as written last, or as read
Settings chosen; // the menu's values as last chosen on the menu

// A whole number of at most five digits from low to high.
bool readWhole(const std::string &word, int low, int high, int *value)
{
    // Five digits reach at most 99999, so n cannot overflow before the range is tested. Leading
    // zeros are accepted: "007" reads as 7.
    if (word.empty() || word.size() > 5)
        return false;
    int n = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high)
        return false;
    *value = n;
    return true;
}

// A distance in tenths, "8.0", from 4.0 to 14.0.
bool readDistance(const std::string &word, float *value)
{
    // Exactly one digit must follow the dot: "8.0" has its dot at 1 and a size of 3. "14.0"
    // passes, while "14.1" fails the last test.
    const size_t dot = word.find('.');
    int whole = 0, tenth = 0;
    if (dot == std::string::npos || word.size() != dot + 2 || !readWhole(word.substr(0, dot), 4, 14, &whole) ||
        !readWhole(word.substr(dot + 1), 0, 9, &tenth) || (whole == 14 && tenth > 0))
        return false;
    *value = (float)whole + (float)tenth / 10.0f;
    return true;
}

bool readSetting(const std::string &key, const std::string &word, Settings *s)
{
    if (key == "stage")
        return readWhole(word, 1, 9, &s->stage);
    // Leaves 30, 45 and 60. The number is stored before the test for multiples, so after a refused
    // 40 the field holds 40 and the caller must discard the settings.
    if (key == "time")
        return readWhole(word, 30, 60, &s->time) && s->time % 15 == 0;
    if (key == "speed")
        return readWhole(word, 1, 3, &s->speed);
    if (key == "volume")
        return readWhole(word, 0, 100, &s->volume);
    if (key == "music")
        return readWhole(word, 0, 100, &s->music);
    if (key == "camera")
        return readWhole(word, 0, 2, &s->camera);
    if (key == "distance")
        return readDistance(word, &s->distance);
    return false;
}

// The settings as the game now holds them: the menu's as the player last
// chose them on the menu (a won stage's next one is no choice), the camera
// as it is; the levels are the kept ones, the command line's hold for its
// run alone.
Settings current()
{
    // Starting from kept carries volume and music through unchanged.
    Settings now = kept;
    now.stage = chosen.stage;
    now.time = chosen.time;
    now.speed = chosen.speed;
    now.camera = camMode;
    // Rounded to the tenths that the file can hold, so an arm of 8.04 counts as 8.0 and causes no
    // write.
    now.distance = std::round(cam1arm * 10.0f) / 10.0f;
    return now;
}

// Exact comparison of the distances works because both sides have gone through the same rounding
// in current.
bool same(const Settings &a, const Settings &b)
{
    return a.stage == b.stage && a.time == b.time && a.speed == b.speed && a.volume == b.volume &&
           a.music == b.music && a.camera == b.camera && a.distance == b.distance;
}

// A field outside its test's range counts as not given and leaves the game's value alone.
void apply(const Settings &s)
{
    if (s.stage > 0 && gameStage != OWN_STAGE)
        gameStage = s.stage;
    if (s.time > 0) {
        gameTime = s.time;
        // The two digits are kept apart from the whole: 45 gives 4 and 5.
        gameTime1 = s.time / 10;
        gameTime2 = s.time % 10;
    }
    if (s.speed > 0)
        gameSpeed = s.speed;
    if (s.volume >= 0 && optionVolume < 0)
        optionVolume = s.volume;
    if (s.music >= 0 && optionMusic < 0)
        optionMusic = s.music;
    if (s.camera >= 0)
        camMode = s.camera;
    if (s.distance > 0)
        cam1arm = s.distance;
}

} // namespace

bool parseSettings(const char *text, size_t size, Settings *settings, std::string *error)
{
    *settings = Settings();
    int number = 0;
    size_t at = 0;
    while (at < size) {
        number++;
        const char *end = (const char *)memchr(text + at, '\n', size - at);
        // Without this test a file cut off within "volume 100" could pass as "volume 10".
        if (!end) {
            *error = "line " + std::to_string(number) + ": the line is cut short (no line end)";
            return false;
        }
        std::string line(text + at, (size_t)(end - (text + at)));
        at = (size_t)(end - text) + 1;
        // Accepts files whose lines end in a carriage return and line feed.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1) {
            if (line != "tremorant-settings 1") {
                *error = "line 1: not a settings file of version 1";
                return false;
            }
            continue;
        }
        const size_t blank = line.find(' ');
        // The split is at the first blank, so a second blank lands in the word and fails the digit
        // test. Where a key is repeated, the last line wins.
        if (blank == std::string::npos || !readSetting(line.substr(0, blank), line.substr(blank + 1), settings)) {
            *error = "line " + std::to_string(number) + ": not a setting this game knows, or out of its range";
            return false;
        }
    }
    if (number == 0) {
        *error = "the file is empty";
        return false;
    }
    return true;
}

std::string settingsText(const Settings &s)
{
    std::string text = "tremorant-settings 1\n";
    const struct {
        const char *key;
        int value;
    } wholes[] = {{"stage", s.stage}, {"time", s.time},   {"speed", s.speed},
                  {"volume", s.volume}, {"music", s.music}, {"camera", s.camera}};
    // Zero is a real value here, as in "volume 0"; only negative ones are left out.
    for (const auto &w : wholes)
        if (w.value >= 0)
            text += std::string(w.key) + " " + std::to_string(w.value) + "\n";
    if (s.distance > 0) {
        // Going through whole tenths carries correctly: 9.96 rounds to 100 and is written as
        // "10.0".
        const int tenths = (int)std::lround(s.distance * 10.0f);
        text += "distance " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "\n";
    }
    return text;
}

void settingsOpen(const std::string &folder)
{
    keeping = !folder.empty();
    if (!keeping)
        return;
    path = (std::filesystem::path(folder) / "settings").string();
    std::string text, error;
    bool missing = false;
    kept = Settings();
    // A damaged file that cannot be set aside is not written over.
    if (!readKeptFile(path, SETTINGS_MAX_BYTES, &text, &missing, &error)) {
        if (!missing)
            keeping = setKeptFileAside(path, error);
    } else if (!parseSettings(text.data(), text.size(), &kept, &error)) {
        keeping = setKeptFileAside(path, error);
        // The lines before the bad one have already filled some fields; none of them may be
        // applied.
        kept = Settings();
    }
    apply(kept);
    // Must run before current, which takes stage, time and speed from chosen.
    settingsMenuChanged();
    // What the file says is the start: only a change is written.
    kept = current();
}

void settingsMenuChanged()
{
    // The own stage has no number that the file accepts, so the numbered stage kept before stays
    // the choice.
    chosen.stage = gameStage != OWN_STAGE ? gameStage : kept.stage;
    chosen.time = gameTime;
    chosen.speed = gameSpeed;
}

void settingsKeepChanges()
{
    if (!keeping)
        return;
    const Settings now = current();
    if (same(now, kept))
        return;
    // Updated before the write; a failed write clears keeping, so it is reported once and not
    // tried again.
    kept = now;
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    std::string error;
    // The folder's error is tested first, so no write is attempted when the folder could not be
    // made.
    if (code || !platformWriteWhole(path, settingsText(now), &error)) {
        fprintf(stderr, "tremorant: %.300s: %.200s; the settings are not kept in this run\n", path.c_str(),
                code ? code.message().c_str() : error.c_str());
        keeping = false;
    }
}
