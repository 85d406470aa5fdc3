#pragma once
#include <string>

namespace twofold::PrefKey {

// Every key the game keeps in the preference store, each named as it is spelled on disk. Keys
// are case-sensitive: `currentSkin` (the chosen skin) and `CurrentSkin` (a setting nothing
// writes) are two different keys.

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

// The player's own state, beside the older keys and never reusing one of them.
inline constexpr const char* SoundOn = "SoundOn";           // 1 (or absent) plays the clicks; 0 keeps them silent
inline constexpr const char* MusicOn = "MusicOn";           // likewise for the music
inline constexpr const char* ResumeBoard = "ResumeBoard_";  // followed by the board side: 4, 6 or 8

// Playing without sight, without swipes, without motion. Absent means "as the system says".
inline constexpr const char* SpeakMoves = "SpeakMoves";      // 1 speaks every move's sentence on the desktop
inline constexpr const char* ArrowButtons = "ArrowButtons";  // 1 shows the four direction buttons by the board
inline constexpr const char* Animations = "Animations";      // 0 full, 1 reduced (short fades, a still backdrop)

// The best finished game on a board of `side` cells a side (the shared table keeps every size).
inline constexpr const char* BestOfSide = "BestOfSide_";  // followed by the board side: 4, 6 or 8
inline std::string BestOfSideKey(int side) { return BestOfSide + std::to_string(side); }

// The language the player chose in Options, by its catalogue's code ("de", "pt_BR"). Absent:
// the system's first preferred language that the game has.
inline constexpr const char* Language = "Language";

// The grid board's game in progress, as a text record.
inline constexpr const char* GridBoardGame = "GridBoardGame";

// The game in progress on a board of `side` cells a side, as a text record.
inline std::string ResumeBoardOf(int side) { return ResumeBoard + std::to_string(side); }

}  // namespace twofold::PrefKey
