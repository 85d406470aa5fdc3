/*
 * Picks the language, finds its catalogue and puts it in use. start() decides before the first
 * scene; choose() and arrived() reach the same apply() later and reload the active scene when it
 * returns true. When a catalogue has to be fetched, apply() leaves its code in waiting and returns
 * false, and arrived() takes it up from there. The state between these calls lives in the engine's
 * LanguageSetup service.
 */
#include "screens/language_choice.h"

#include <algorithm>
#include <utility>

#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/storage/files.h"

namespace twofold::language_choice {

namespace {

// Runs the pending setup step once: it is moved out and cleared before the call, so a nested
// completed() would not run it again.
LanguageSetup& completed(Engine& engine) {
  LanguageSetup& setup = engine.service<LanguageSetup>();
  if (setup.complete) {
    auto complete = std::move(setup.complete);
    setup.complete = nullptr;
    complete(setup);
  }
  return setup;
}

}  // namespace

std::string decide(const LanguageSetup& setup, const std::string& stored) {
  // Not checked against the known languages here, unlike the stored choice.
  if (!setup.pinned.empty()) return setup.pinned;
  if (setup.headless) return "en";
  if (lang::findLanguage(stored)) return stored;
  return setup.system.empty() ? "en" : setup.system;
}

std::vector<std::string> available(Engine& engine) {
  const LanguageSetup& setup = completed(engine);
  std::vector<std::string> out;
  for (const lang::Language& l : lang::languages()) {
    const std::string code = l.code;
    bool there =
        code == "en" || std::find(setup.fetchable.begin(), setup.fetchable.end(), code) != setup.fetchable.end();
    for (const std::filesystem::path& folder : setup.folders) {
      // With an error code, a folder that cannot be read counts as not having the file instead of
      // throwing.
      std::error_code ec;
      there = there || std::filesystem::is_regular_file(folder / (code + ".mo"), ec);
    }
    if (there) out.push_back(code);
  }
  return out;
}

void start(Engine& engine) {
  LanguageSetup& setup = engine.service<LanguageSetup>();
  const std::string stored = engine.prefs().getString(PrefKey::Language, "");
  if (!stored.empty() && !lang::findLanguage(stored))
    engine.log().warning("Language: the stored choice '" + stored + "' is no language of the game; ignored");
  const std::string code = decide(setup, stored);
  // English needs no catalogue: an English start never runs apply(), so the browser's first
  // part of the module (web/split_module.py) carries none of it.
  if (code == "en") {
    setup.waiting.clear();
    if (lang::current() != "en") lang::use("en", {});
    return;
  }
  language_choice::apply(engine, code);
}

bool apply(Engine& engine, const std::string& code) {
  LanguageSetup& setup = completed(engine);
  lang::Catalog catalog;
  bool found = code == "en" || code == lang::kPseudo;
  std::string why = "is missing";
  // A broken file does not end the search: the next folder is tried, and the first catalogue that
  // loads wins.
  for (size_t i = 0; i < setup.folders.size() && !found; ++i) {
    std::string bytes;
    if (files::readAllText(setup.folders[i] / (code + ".mo"), bytes)) found = catalog.load(std::move(bytes), &why);
  }
  if (!found && setup.fetch) {
    // Asked for once; until it is in, the words stay as they are.
    if (setup.waiting != code) {
      setup.waiting = code;
      setup.fetch(code);
    }
    return false;
  }
  if (!found) engine.log().warning("Language: the catalogue of '" + code + "' " + why + "; its words stay English");
  setup.waiting.clear();
  lang::use(code, std::move(catalog));
  if (code != "en") engine.log().info("Language: " + code);
  return true;
}

void choose(Engine& engine, const std::string& code) {
  if (!lang::findLanguage(code) || code == lang::current()) return;
  // Stored before apply(), so the choice holds for the next start even while its catalogue is
  // still being fetched.
  engine.prefs().setString(PrefKey::Language, code);
  if (language_choice::apply(engine, code) && !engine.activeScene().empty()) engine.loadScene(engine.activeScene());
}

void arrived(Engine& engine, bool ok) {
  LanguageSetup& setup = engine.service<LanguageSetup>();
  const std::string code = setup.waiting;
  // Nothing is awaited any more, as when another language was put in use meanwhile: the late
  // catalogue is not applied.
  if (code.empty()) return;
  if (!ok) {
    setup.waiting.clear();
    engine.log().warning("Language: the catalogue for '" + code + "' could not be fetched; the words stay as they are");
    return;
  }
  if (language_choice::apply(engine, code) && !engine.activeScene().empty()) engine.loadScene(engine.activeScene());
}

}  // namespace twofold::language_choice
