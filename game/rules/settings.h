// The settings a player chose, kept in the user folder as plain text and
// read at the next start: the menu's stage, time and speed, the sound's
// volume and music levels, and the camera's mode and distance.
//
//   tremorant-settings 1
//   stage 3
//   time 45
//   speed 2
//   volume 80
//   music 100
//   camera 1
//   distance 8.0
//
// Every line but the first may be left out (the game's own value holds); a
// file that breaks this form is set aside as the records' files are.
#ifndef TREMORANT_SETTINGS_H
#define TREMORANT_SETTINGS_H

#include <cstddef>
#include <string>

enum { SETTINGS_MAX_BYTES = 4096 };

// What a settings file holds; -1 (or a negative distance) where it says nothing.
struct Settings {
    int stage = -1, time = -1, speed = -1, volume = -1, music = -1, camera = -1;
    float distance = -1.0f;
};

// Reads a settings text; false with one line in *error at the first fault.
bool parseSettings(const char *text, size_t size, Settings *settings, std::string *error);
std::string settingsText(const Settings &settings);

// Reads the folder's settings file and applies it where the command line
// has not set the same thing (--stage, --volume, --music hold for the run).
// Until it is called (--replay, --prove, --no-save), nothing is kept.
void settingsOpen(const std::string &folder);

// Called by the menu when a key has changed its stage, time or speed.
void settingsMenuChanged();

// Writes the settings file when the menu's values or the camera have
// changed since it was read or last written. Called after every frame.
void settingsKeepChanges();

#endif
