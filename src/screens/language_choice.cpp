#include "screens/language_choice.h"

#include "persistence/pref_keys.h"
#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/storage/files.h"

namespace twofold::language_choice {

std::string decide(const LanguageSetup& setup, const std::string& stored) {
  if (!setup.pinned.empty()) return setup.pinned;
  if (setup.headless) return "en";
  if (lang::findLanguage(stored)) return stored;
  return lang::choose(setup.system);
}

void start(Engine& engine) {
  const LanguageSetup& setup = engine.service<LanguageSetup>();
  const std::string stored = engine.prefs().getString(PrefKey::Language, "");
  if (!stored.empty() && !lang::findLanguage(stored))
    engine.log().warning("Language: the stored choice '" + stored + "' is no language of the game; ignored");
  language_choice::apply(engine, decide(setup, stored));
}

void apply(Engine& engine, const std::string& code) {
  lang::Catalog catalog;
  if (code != "en" && code != lang::kPseudo) {
    bool found = false;
    for (const std::filesystem::path& folder : engine.service<LanguageSetup>().folders) {
      std::string bytes;
      const std::filesystem::path file = folder / (code + ".mo");
      if (!files::readAllText(file, bytes)) continue;
      std::string why;
      if (!catalog.load(bytes, &why)) {
        engine.log().warning("Language: " + file.string() + " " + why + "; its words stay English");
        continue;
      }
      found = true;
      break;
    }
    if (!found && catalog.size() == 0)
      engine.log().warning("Language: no catalogue for '" + code + "'; words stay English");
  }
  lang::use(code, std::move(catalog));
  if (code != "en") engine.log().info("Language: " + code);
}

void choose(Engine& engine, const std::string& code) {
  if (!lang::findLanguage(code) || code == lang::current()) return;
  language_choice::apply(engine, code);
  engine.prefs().setString(PrefKey::Language, code);
  if (!engine.activeScene().empty()) engine.loadScene(engine.activeScene());
}

}  // namespace twofold::language_choice
