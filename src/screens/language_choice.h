#pragma once
#include <filesystem>
#include <functional>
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
  // The system's choice: the first of the player's preferred languages that the game has
  // (lang::choose, made by the desktop entry; the page chooses for itself); empty for none.
  std::string system;
  bool headless = false;  // automation: English unless pinned
  // Where a catalogue comes from afar (the browser's, one file per language): asked for one
  // that is not in the folders yet, which then reaches `arrived`.
  std::function<void(const std::string& code)> fetch;
  std::vector<std::string> fetchable;  // the codes `fetch` can bring
  std::string waiting;                 // the language fetched for, until it arrives
  // The rest of the setup (folders, fetch), made the first time it is needed: the Options row,
  // a language to put in use. An English start in the browser so never runs it.
  std::function<void(LanguageSetup&)> complete;
};

namespace language_choice {

// The language to start in: a pinned one, else (headless: English) the one stored from Options,
// else the system's, else English.
std::string decide(const LanguageSetup& setup, const std::string& stored);

// The languages the player can choose: English and every one whose catalogue is in a folder or
// can be fetched, in the order of lang::languages().
std::vector<std::string> available(Engine& engine);

// Decides and loads the language before the first scene (the engine's LanguageSetup service).
void start(Engine& engine);

// Puts `code`'s catalogue in use; a missing or broken catalogue leaves the words English (said
// once in the log), never the player without a game. Where catalogues are fetched, a missing
// one is asked for and the words stay as they are until it arrives; false then.
bool apply(Engine& engine, const std::string& code);

// The Options row: uses `code` at once (or once its catalogue is fetched), keeps it for next
// time, and builds the scene anew so every label on it is read again in the new language.
void choose(Engine& engine, const std::string& code);

// The catalogue last fetched is in its folder (`ok`), or could not be had: its language is put
// in use now, and the scene built anew in it.
void arrived(Engine& engine, bool ok);

}  // namespace language_choice
}  // namespace twofold
