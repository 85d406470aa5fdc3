#pragma once
#include <string>

namespace twofold::PrefKey {

// Every key the game keeps in the preference store, each named as it is spelled on disk. Keys
// are case-sensitive: `currentSkin` (the chosen skin) and `CurrentSkin` (a setting nothing
// writes) are two different keys. The player's own state (the games in progress, the sound
// switches) has its keys in persistence/player_keys.h.

// Settings, stored through SaveManager.
inline constexpr const char* isNotFirstRun = "isNotFirstRun";
inline constexpr const char* isTutorialNow = "isTutorialNow";
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* Score = "Score";
inline constexpr const char* CurrentGameMode = "CurrentGameMode";
inline constexpr const char* GameSize = "GameSize";
inline constexpr const char* CurrentSkin = "CurrentSkin";

// Read and written on the store directly.
inline constexpr const char* currentSkin = "currentSkin";  // the chosen skin's 0-based number
inline constexpr const char* CurrentSkinName = "CurrentSkinName";
inline constexpr const char* ActualSkinsSize = "ActualSkinsSize";
inline constexpr const char* GridSizeIndex = "GridSizeIndex";
inline constexpr const char* tilecount = "tilecount";
inline constexpr const char* CurrentScore = "CurrentScore";
inline constexpr const char* Highscore = "Highscore";  // followed by an index, 0 to 10

// "Highscore" followed by `index` in decimal.
inline std::string HighscoreAt(int index) { return Highscore + std::to_string(index); }

}  // namespace twofold::PrefKey
