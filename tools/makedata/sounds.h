// The game's sound clips: tools/sounds/NAME.txt makes data/NAME.ogg for
// each name below; the game loads exactly these.
#ifndef MAKEDATA_SOUNDS_H
#define MAKEDATA_SOUNDS_H

#include <string>
#include <vector>

#include "soundsource.h"

const char *const SOUND_NAMES[] = {
    "menu_move", "menu_set",   "stage_start", "step",        "step_run", "turn",       "camera",
    "zoom",      "crack",      "crack_run",   "sink_start",  "rumble",   "water",      "enemy_fall",
    "splash",    "player_fall", "caught",     "countdown",   "timer_low", "stage_clear", "game_over",
    "victory",   "music_menu", "music_play1", "music_play2", "music_play3",
};
const int SOUND_COUNT = sizeof SOUND_NAMES / sizeof SOUND_NAMES[0];

// The loudest sample a clip may have: the codec adds a little, and a
// decoded sample must stay within full scale.
const double LOUDEST_SAMPLE = 0.9;

// Synthesises each sound, in the order of SOUND_NAMES, and writes it into
// dir as NAME.ogg. Returns false with a message when a file cannot be written.
bool writeSounds(const std::string &dir, const std::vector<Sound> &sounds, std::string &error);

#endif
