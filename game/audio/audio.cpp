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

#include "events.h"
#include "options.h"
#include "platform.h"
#include "state.h"
#include "vorbis.h"

namespace {

// ---- What each event sounds like ----

struct EventSound {
    const char *file; // nullptr: the event makes no sound of its own
    bool placed;      // heard from where it happens, or the same everywhere
    float gain;
};

const EventSound clipOfEvent[EVENT_KINDS] = {
    {"menu_move.ogg", false, 0.5f},   // EVENT_MENU_MOVE
    {"menu_set.ogg", false, 0.6f},    // EVENT_MENU_SET
    {"stage_start.ogg", false, 0.8f}, // EVENT_STAGE_START
    {"step.ogg", true, 0.5f},         // EVENT_STEP
    {"step_run.ogg", true, 0.6f},     // EVENT_RUN_STEP
    {"turn.ogg", true, 0.5f},         // EVENT_TURN
    {"camera.ogg", false, 0.6f},      // EVENT_CAMERA
    {"zoom.ogg", false, 0.4f},        // EVENT_ZOOM
    {"crack.ogg", true, 1.0f},        // EVENT_CRACK
    {"crack_run.ogg", true, 0.6f},    // EVENT_CRACK_RUN
    {"sink_start.ogg", true, 1.0f},   // EVENT_SINK_START
    {"rumble.ogg", true, 0.9f},       // EVENT_RUMBLE
    {"water.ogg", true, 0.7f},        // EVENT_WATER
    {"enemy_fall.ogg", true, 0.8f},   // EVENT_ENEMY_FALL
    {"splash.ogg", true, 1.0f},       // EVENT_ENEMY_DROWN
    {"player_fall.ogg", true, 1.0f},  // EVENT_PLAYER_FALL
    {"caught.ogg", true, 1.0f},       // EVENT_CAUGHT
    {"timer_low.ogg", false, 0.7f},   // EVENT_TIMER_LOW
    {"stage_clear.ogg", false, 0.9f}, // EVENT_STAGE_CLEAR
    {"game_over.ogg", false, 0.9f},   // EVENT_GAME_OVER
    {"victory.ogg", false, 1.0f},     // EVENT_VICTORY
    {"countdown.ogg", false, 0.7f},   // EVENT_COUNTDOWN
    {nullptr, false, 0.0f},           // EVENT_MENU_RETURN: the music turns back
};
static_assert(sizeof clipOfEvent / sizeof clipOfEvent[0] == EVENT_KINDS, "a sound for every kind of event");

const char *const MENU_MUSIC = "music_menu.ogg";
const char *const PLAY_MUSIC = "music_play.ogg";

// Sounds within this distance (about four cells) are heard at full level;
// farther ones fall off as the inverse of the distance.
const float REFERENCE_DISTANCE = 16.0f;
// The crack is heard running along its cells, one every this many seconds.
const double CRACK_RUN_STEP = 0.04;
const double CROSSFADE_SECONDS = 1.5;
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
ALuint musicBuffer[2], musicSource[2];
float musicLevel[2] = {0, 0}; // 0 menu, 1 play, each from 0 to 1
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

void loadClips()
{
    std::vector<std::string> unreadable;
    for (int kind = 0; kind < EVENT_KINDS; kind++)
        clipBuffer[kind] = clipOfEvent[kind].file ? loadBuffer(clipOfEvent[kind].file, unreadable) : 0;
    musicBuffer[0] = loadBuffer(MENU_MUSIC, unreadable);
    musicBuffer[1] = loadBuffer(PLAY_MUSIC, unreadable);
    if (!unreadable.empty())
        fprintf(stderr, "tremorant: %d sound file%s cannot be read, the first %.200s; those sounds are silent\n",
                (int)unreadable.size(), unreadable.size() > 1 ? "s" : "", unreadable[0].c_str());
}

void makeSources()
{
    alGenSources(EFFECT_SOURCES, effectSource);
    for (ALuint source : effectSource) {
        alSourcef(source, AL_REFERENCE_DISTANCE, REFERENCE_DISTANCE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    }
    alGenSources(2, musicSource);
    for (int m = 0; m < 2; m++) {
        alSourcei(musicSource[m], AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(musicSource[m], AL_LOOPING, AL_TRUE);
        alSourcef(musicSource[m], AL_GAIN, 0.0f);
        if (musicBuffer[m])
            alSourcei(musicSource[m], AL_BUFFER, (ALint)musicBuffer[m]);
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
    alSourcef(source, AL_GAIN, sound.gain);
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

bool followsTheCrack(int kind)
{
    return kind == EVENT_SINK_START || kind == EVENT_RUMBLE || kind == EVENT_ENEMY_FALL;
}

void takeEvents(Clock::time_point now)
{
    GameEvent e;
    while (eventTake(&e)) {
        if (e.kind < 0 || e.kind >= EVENT_KINDS)
            continue;
        if (e.kind == EVENT_CRACK_RUN) {
            // The crack itself is the sound of its first cell.
            Clock::time_point due = later(now, CRACK_RUN_STEP * (e.index + 1));
            crackRunEnd = std::max(crackRunEnd, later(due, CRACK_RUN_STEP));
            pending.push_back({due, e});
        } else if (followsTheCrack(e.kind) && crackRunEnd > now) {
            pending.push_back({crackRunEnd, e});
        } else {
            play(e);
        }
    }
    for (size_t p = 0; p < pending.size();) {
        if (pending[p].due <= now) {
            play(pending[p].event);
            pending.erase(pending.begin() + (long)p);
        } else {
            p++;
        }
    }
}

// Moves each theme's level toward its target and starts or pauses it, so
// that a theme comes back where it left off.
void fadeMusic(double seconds)
{
    const int playing = onMenu ? 0 : 1;
    const float step = (float)(seconds / CROSSFADE_SECONDS);
    for (int m = 0; m < 2; m++) {
        float target = m == playing ? 1.0f : 0.0f;
        musicLevel[m] = musicLevel[m] < target ? std::fmin(target, musicLevel[m] + step)
                                               : std::fmax(target, musicLevel[m] - step);
        alSourcef(musicSource[m], AL_GAIN, musicLevel[m] * musicGain);
        ALint state;
        alGetSourcei(musicSource[m], AL_SOURCE_STATE, &state);
        if (musicLevel[m] > 0 && state != AL_PLAYING && musicBuffer[m])
            alSourcePlay(musicSource[m]);
        if (musicLevel[m] == 0 && state == AL_PLAYING)
            alSourcePause(musicSource[m]);
    }
}

void closeDevice()
{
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
        fprintf(stderr, "tremorant: no sound device can be opened; the game plays without sound\n");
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
