#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace twofold {

class Engine;

// What the program entry knows of the language before the first scene: the engine keeps it as a
// service, so the Options row can change the language later.
struct LanguageSetup {
  LanguageSetup() = default;
  explicit LanguageSetup(Engine&) {}
  std::vector<std::filesystem::path> folders;  // where lang/<code>.mo may be, best first
  std::string pinned;                          // --language; empty: not pinned
  std::vector<std::string> system;             // the player's preferred languages, best first
  bool headless = false;                       // automation: English unless pinned
};

namespace language_choice {

// The language to start in: a pinned one, else (headless: English) the one stored from Options,
// else the first of the system's that the game has, else English.
std::string decide(const LanguageSetup& setup, const std::string& stored);

// Decides and loads the language before the first scene (the engine's LanguageSetup service).
void start(Engine& engine);

// Puts `code`'s catalogue in use; a missing or broken catalogue leaves the words English (said
// once in the log), never the player without a game.
void apply(Engine& engine, const std::string& code);

// The Options row: uses `code` at once, keeps it for next time, and builds the scene anew so
// every label on it is read again in the new language.
void choose(Engine& engine, const std::string& code);

}  // namespace language_choice
}  // namespace twofold
