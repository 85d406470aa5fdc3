#pragma once
#include <string>

// Preference keys of the player's own state: the game in progress of each board size and the
// two sound switches. They sit beside the game's older keys and never reuse one of them.
namespace twofold::player_keys {

// The game in progress on a board of `side` cells a side (4, 6 or 8), as a text record.
inline std::string resumeBoard(int side) { return "ResumeBoard_" + std::to_string(side); }

// 1 (or absent) plays the sound; 0 keeps it silent.
inline constexpr const char* kSoundOn = "SoundOn";
inline constexpr const char* kMusicOn = "MusicOn";

}  // namespace twofold::player_keys
