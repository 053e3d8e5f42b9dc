#include "audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arrival.h"
#include "console.h"
#include "events.h"
#include "options.h"
#include "platform.h"
#include "state.h"
#include "vorbis.h"

namespace {

// ---- What each event sounds like ----

// Each clip is made at the loudness its event is meant to have against
// the music (tools/sounds/README.md) and played at that level.
struct EventSound {
    const char *file; // nullptr: the event makes no sound of its own
    bool placed;      // heard from where it happens, or the same everywhere
};

const EventSound clipOfEvent[EVENT_KINDS] = {
    {"menu_move.ogg", false},   // EVENT_MENU_MOVE
    {"menu_set.ogg", false},    // EVENT_MENU_SET
    {"stage_start.ogg", false}, // EVENT_STAGE_START
    {"step.ogg", true},         // EVENT_STEP
    {"step_run.ogg", true},     // EVENT_RUN_STEP
    {"turn.ogg", true},         // EVENT_TURN
    {"camera.ogg", false},      // EVENT_CAMERA
    {"zoom.ogg", false},        // EVENT_ZOOM
    {"crack.ogg", true},        // EVENT_CRACK
    {"crack_run.ogg", true},    // EVENT_CRACK_RUN
    {"sink_start.ogg", true},   // EVENT_SINK_START
    {"rumble.ogg", true},       // EVENT_RUMBLE
    {"water.ogg", true},        // EVENT_WATER
    {"enemy_fall.ogg", true},   // EVENT_ENEMY_FALL
    {"splash.ogg", true},       // EVENT_ENEMY_DROWN
    {"player_fall.ogg", true},  // EVENT_PLAYER_FALL
    {"caught.ogg", true},       // EVENT_CAUGHT
    {"timer_low.ogg", false},   // EVENT_TIMER_LOW
    {"stage_clear.ogg", false}, // EVENT_STAGE_CLEAR
    {"game_over.ogg", false},   // EVENT_GAME_OVER
    {"victory.ogg", false},     // EVENT_VICTORY
    {"countdown.ogg", false},   // EVENT_COUNTDOWN
    {nullptr, false},           // EVENT_MENU_RETURN: the music turns back
};
static_assert(sizeof clipOfEvent / sizeof clipOfEvent[0] == EVENT_KINDS, "a sound for every kind of event");

// The themes: the menu's, then one for each three stages. Each is decoded
// as it plays, into a few buffers queued on its source and refilled as
// they are played.
// Six blocks of 4096 samples, 1.1 s at 22050 Hz: a frame held up that long
// still finds music queued, and a block's decoding is short.
enum { THEMES = 4, STREAM_BUFFERS = 6, STREAM_FRAMES = 4096 };
const char *const themeFile[THEMES] = {"music_menu.ogg", "music_play1.ogg", "music_play2.ogg", "music_play3.ogg"};

// Sounds within this distance (about four cells) are heard at full level;
// farther ones fall off as the inverse of the distance.
const float REFERENCE_DISTANCE = 16.0f;
// The crack is heard running along its cells, one every this many seconds.
const double CRACK_RUN_STEP = 0.04;
const double CROSSFADE_SECONDS = 1.5;
// The least time between two starts of one clip: as scheduled, and as
// played whatever the frames' lateness.
const double SAME_CLIP_GAP = 0.09;
const double LEAST_REPEAT = 0.025;
const int MOST_STARTS = 2;
enum { EFFECT_SOURCES = 24 };

typedef std::chrono::steady_clock Clock;

// ---- Device and state ----

ALCdevice *device = nullptr;
ALCcontext *context = nullptr;
bool muted = false;
float masterGain = 1.0f;
float musicGain = 1.0f;

ALuint clipBuffer[EVENT_KINDS];
ALuint effectSource[EFFECT_SOURCES];
int nextEffect = 0; // the source taken when none is free: the oldest
struct Theme {
    OggStream *stream = nullptr; // nullptr: the theme cannot be played
    bool awaited = false;        // its file is not there yet but may come
    ALuint source = 0;
    ALuint buffers[STREAM_BUFFERS] = {};
    float level = 0; // from 0 to 1
};
Theme themes[THEMES];
Clock::time_point lastFrame;

struct Pending {
    Clock::time_point due;
    GameEvent event;
};
std::vector<Pending> pending;
// What a crack sets off (a region going down, a quince losing its footing)
// happens in the crack's own frame, but is heard once the crack has run
// its course, so that the crack itself stands out.
Clock::time_point crackRunEnd;
// When each kind's clip last started, or is due to; when it last did.
Clock::time_point lastStart[EVENT_KINDS], lastPlayed[EVENT_KINDS];

// ---- Loading ----

// A buffer of the file's sound, or 0 when it cannot be read; then the file
// and the reason join unreadable.
ALuint loadBuffer(const char *file, std::vector<std::string> &unreadable)
{
    Pcm pcm;
    std::string error;
    if (!decodeOggFile(file, &pcm, &error)) {
        unreadable.push_back(std::string(file) + " (" + error + ")");
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 (ALsizei)(pcm.samples.size() * sizeof(short)), pcm.rate);
    return buffer;
}

void reportUnreadable(const std::vector<std::string> &unreadable)
{
    if (unreadable.empty())
        return;
    char line[320];
    snprintf(line, sizeof line, "tremorant: %d sound file%s cannot be read, the first %.200s; those sounds are silent",
             (int)unreadable.size(), unreadable.size() > 1 ? "s" : "", unreadable[0].c_str());
    consoleErrorLine(line);
}

// Opens the theme's stream; a file that cannot be read yet but is on its
// way leaves the theme awaited, any other joins unreadable.
void openTheme(Theme &theme, std::vector<std::string> &unreadable)
{
    const char *file = themeFile[&theme - themes];
    std::string error;
    theme.stream = openOggStream(file, &error);
    theme.awaited = !theme.stream && themesArriving();
    if (!theme.stream && !theme.awaited)
        unreadable.push_back(std::string(file) + " (" + error + ")");
}

void loadClips()
{
    std::vector<std::string> unreadable;
    for (int kind = 0; kind < EVENT_KINDS; kind++)
        clipBuffer[kind] = clipOfEvent[kind].file ? loadBuffer(clipOfEvent[kind].file, unreadable) : 0;
    for (Theme &theme : themes)
        openTheme(theme, unreadable);
    reportUnreadable(unreadable);
}

void makeThemeSource(Theme &theme)
{
    alGenSources(1, &theme.source);
    alSourcei(theme.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(theme.source, AL_GAIN, 0.0f);
    alGenBuffers(STREAM_BUFFERS, theme.buffers);
}

void makeSources()
{
    alGenSources(EFFECT_SOURCES, effectSource);
    for (ALuint source : effectSource) {
        alSourcef(source, AL_REFERENCE_DISTANCE, REFERENCE_DISTANCE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    }
    for (Theme &theme : themes) {
        if (theme.stream)
            makeThemeSource(theme);
    }
}

// An awaited theme that is due is looked for again; it plays from the frame
// its file is there.
void lookForTheme(Theme &theme)
{
    std::vector<std::string> unreadable;
    openTheme(theme, unreadable);
    if (theme.stream)
        makeThemeSource(theme);
    reportUnreadable(unreadable);
}

// ---- The themes as they play ----

// Decodes the theme's next block into buffer; false when it cannot.
bool fillBuffer(Theme &theme, ALuint buffer)
{
    const int channels = oggStreamChannels(theme.stream);
    static short samples[STREAM_FRAMES * 2];
    int frames = oggStreamRead(theme.stream, samples, STREAM_FRAMES);
    if (frames <= 0)
        return false;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                 (ALsizei)((size_t)frames * (size_t)channels * sizeof(short)), oggStreamRate(theme.stream));
    return true;
}

// The theme's first blocks, queued when it is first heard.
void startStream(Theme &theme)
{
    int queued = 0;
    while (queued < STREAM_BUFFERS && fillBuffer(theme, theme.buffers[queued]))
        queued++;
    alSourceQueueBuffers(theme.source, queued, theme.buffers);
}

// Refills and queues again the buffers the source has played; plays the
// source again if its queue ran dry.
void feedStream(Theme &theme)
{
    ALint processed = 0;
    alGetSourcei(theme.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; processed--) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(theme.source, 1, &buffer);
        if (fillBuffer(theme, buffer))
            alSourceQueueBuffers(theme.source, 1, &buffer);
    }
}

// ---- Playing ----

void applyListenerGain()
{
    alListenerf(AL_GAIN, muted ? 0.0f : masterGain);
}

ALuint freeEffectSource()
{
    for (ALuint source : effectSource) {
        ALint state;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            return source;
    }
    ALuint oldest = effectSource[nextEffect];
    nextEffect = (nextEffect + 1) % EFFECT_SOURCES;
    alSourceStop(oldest);
    return oldest;
}

void play(const GameEvent &e)
{
    const EventSound &sound = clipOfEvent[e.kind];
    if (!clipBuffer[e.kind])
        return;
    ALuint source = freeEffectSource();
    alSourcei(source, AL_BUFFER, (ALint)clipBuffer[e.kind]);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, sound.placed ? AL_FALSE : AL_TRUE);
    if (sound.placed)
        alSource3f(source, AL_POSITION, e.x, e.y, e.z);
    else
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcePlay(source);
}

Clock::time_point later(Clock::time_point now, double seconds)
{
    return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// What a crack sets off is heard once it has run its course, each kind a
// little after the one before, so that their starts do not add up.
double afterTheCrack(int kind)
{
    switch (kind) {
    case EVENT_SINK_START:
        return 0.0;
    case EVENT_ENEMY_FALL:
        return 0.06;
    case EVENT_RUMBLE:
        return 0.12;
    default:
        return -1;
    }
}

void takeEvents(Clock::time_point now)
{
    GameEvent e;
    while (eventTake(&e)) {
        if (e.kind < 0 || e.kind >= EVENT_KINDS)
            continue;
        Clock::time_point due = now;
        if (e.kind == EVENT_CRACK_RUN) {
            // The crack itself is the sound of its first cell.
            due = later(now, CRACK_RUN_STEP * (e.index + 1));
            crackRunEnd = std::max(crackRunEnd, later(due, CRACK_RUN_STEP));
        } else {
            if (afterTheCrack(e.kind) >= 0 && crackRunEnd > now)
                due = later(crackRunEnd, afterTheCrack(e.kind));
            // Two of one clip started together would add up sample for
            // sample, twice as loud at every peak: the second waits.
            due = std::max(due, later(lastStart[e.kind], SAME_CLIP_GAP));
            lastStart[e.kind] = due;
        }
        pending.push_back({due, e});
    }
    // However late a frame comes, and however many frames come at once,
    // one clip does not start twice within LEAST_REPEAT, and no more than
    // MOST_STARTS clips start together: what piled up while the game was
    // held up (a slow machine, a stage loading) is spread out again.
    int started = 0;
    for (size_t p = 0; p < pending.size() && started < MOST_STARTS;) {
        const int kind = pending[p].event.kind;
        if (pending[p].due <= now && now >= later(lastPlayed[kind], LEAST_REPEAT)) {
            play(pending[p].event);
            lastPlayed[kind] = now;
            started++;
            pending.erase(pending.begin() + (long)p);
        } else {
            p++;
        }
    }
}

// The theme that fits what is on screen: the menu's, or the one of the
// stage's group of three.
int wantedTheme()
{
    if (onMenu)
        return 0;
    int group = (gameStage - 1) / 3;
    return 1 + (group < 0 ? 0 : group > THEMES - 2 ? THEMES - 2 : group);
}

// Moves each theme's level toward its target and starts or pauses it, so
// that a theme comes back where it left off.
void fadeMusic(double seconds)
{
    const int playing = wantedTheme();
    const float step = (float)(seconds / CROSSFADE_SECONDS);
    for (int m = 0; m < THEMES; m++) {
        Theme &theme = themes[m];
        if (theme.awaited && m == playing)
            lookForTheme(theme);
        if (!theme.stream)
            continue;
        // At --music 0 no theme is decoded.
        float target = m == playing && musicGain > 0 ? 1.0f : 0.0f;
        theme.level = theme.level < target ? std::fmin(target, theme.level + step) : std::fmax(target, theme.level - step);
        alSourcef(theme.source, AL_GAIN, theme.level * musicGain);
        ALint state, queued = 0;
        alGetSourcei(theme.source, AL_SOURCE_STATE, &state);
        alGetSourcei(theme.source, AL_BUFFERS_QUEUED, &queued);
        if (theme.level > 0 && queued == 0)
            startStream(theme);
        if (theme.level > 0)
            feedStream(theme);
        if (theme.level > 0 && state != AL_PLAYING)
            alSourcePlay(theme.source);
        if (theme.level == 0 && state == AL_PLAYING)
            alSourcePause(theme.source);
    }
}

void closeDevice()
{
    for (Theme &theme : themes) {
        if (theme.source) {
            alSourceStop(theme.source);
            alDeleteSources(1, &theme.source);
            alDeleteBuffers(STREAM_BUFFERS, theme.buffers);
        }
        closeOggStream(theme.stream);
        theme = Theme();
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

// A replay at full speed would only make a din.
bool silentByOptions()
{
    return optionReplayFile && optionFast && optionVolume < 0 && optionMusic < 0;
}

} // namespace

void audioStart()
{
    if (silentByOptions())
        return;
    // The sound system's libraries report a missing device in lines of
    // their own; the player gets one line, below.
    int saved = platformSilenceErrorStream();
    device = alcOpenDevice(nullptr);
    if (device)
        context = alcCreateContext(device, nullptr);
    bool current = context && alcMakeContextCurrent(context);
    platformRestoreErrorStream(saved);
    if (!current) {
        consoleErrorLine("tremorant: no sound device can be opened; the game plays without sound");
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        return;
    }
    muted = optionMute;
    masterGain = (optionVolume < 0 ? 100 : optionVolume) / 100.0f;
    musicGain = (optionMusic < 0 ? 100 : optionMusic) / 100.0f;
    applyListenerGain();
    loadClips();
    makeSources();
    lastFrame = Clock::now();
    atexit(closeDevice);
}

void audioFrame()
{
    if (!context) {
        eventsClear();
        return;
    }
    Clock::time_point now = Clock::now();
    double seconds = std::chrono::duration<double>(now - lastFrame).count();
    lastFrame = now;
    takeEvents(now);
    fadeMusic(seconds);
}

void audioListenFrom(const float view[16])
{
    if (!context)
        return;
    const float *t = view + 12;
    float eye[3];
    for (int axis = 0; axis < 3; axis++)
        eye[axis] = -(view[4 * axis] * t[0] + view[4 * axis + 1] * t[1] + view[4 * axis + 2] * t[2]);
    // The rows of the view's rotation are the camera's right, up and back.
    float orientation[6] = {-view[2], -view[6], -view[10], view[1], view[5], view[9]};
    alListener3f(AL_POSITION, eye[0], eye[1], eye[2]);
    alListenerfv(AL_ORIENTATION, orientation);
}

void audioToggleMute()
{
    muted = !muted;
    if (context)
        applyListenerGain();
}
