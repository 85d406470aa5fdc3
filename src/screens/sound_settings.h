#pragma once

namespace twofold {

class Engine;

// The player's two sound switches, stored in the preference store: the music, and every other
// sound (button clicks, the board's clicks). Both are on until the player turns one off.
namespace sound_settings {

bool soundOn(Engine& engine);
bool musicOn(Engine& engine);
// Stores the switch and applies it at once.
void setSoundOn(Engine& engine, bool on);
void setMusicOn(Engine& engine, bool on);
// Silences or frees both buses from the stored switches, and stops or starts the music that is
// in the scene. Run before every scene is built, so a silenced music never starts.
void apply(Engine& engine);

}  // namespace sound_settings
}  // namespace twofold
