#include <algorithm>
#include <vector>

#include "platform/engine.h"
#include "platform/lang/catalog.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/player_widgets.h"
#include "screens/language_choice.h"
#include "screens/ui_kit.h"

namespace twofold {

using namespace ui_kit;

GameObject& buildLanguageRow(Engine& e, GameObject& canvas, glm::vec2 pos, glm::vec2 size, float fontSize,
                             GameObject*& outCard) {
  const lang::Language* now = lang::findLanguage(lang::current());
  // The pseudo-language has no name of its own: its row says English's, made long.
  const std::string name = now ? now->ownName : tr("English");

  GameObject* panel = nullptr;
  const float pitch = 135.0f, width = 400.0f, height = 120.0f;
  GameObject& card = overlay(e, "LanguagePanel", canvas, tr("Language"), {900.0f, 1400.0f}, panel);
  // Only languages whose words are there: a player never picks one and gets English.
  std::vector<const lang::Language*> all;
  for (const std::string& code : language_choice::available(e)) all.push_back(lang::findLanguage(code));
  const int rows = std::max(1, static_cast<int>((all.size() + 1) / 2));
  for (size_t i = 0; i < all.size(); ++i) {
    const lang::Language& l = *all[i];
    const bool inUse = &l == now;
    const int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
    const char* code = l.code;  // the table's, for the program's life
    // Each name in its own language and script, so a player finds theirs whatever is shown now.
    button(e, std::string("Language_") + code, card, {0.5f, 0.5f},
           {column == 0 ? -210.0f : 210.0f, 420.0f - pitch * row}, {width, height}, l.ownName, inUse ? kAccent : kQuiet,
           inUse ? kWhite : kInk, "", [&e, code, panel] {
             if (code == lang::current()) {
               panel->setActive(false);
               return;
             }
             language_choice::choose(e, code);
           });
  }
  button(e, "LanguageBackBtn", card, {0.5f, 0.0f}, {0.0f, 120.0f}, {560.0f, 140.0f}, tr("Back"), kBadge, kWhite,
         "UI/icon_back", [panel] { panel->setActive(false); });
  panel->setActive(false);
  outCard = &card;

  Button& row =
      button(e, "LanguageBtn", canvas, {0.5f, 0.5f}, pos, size, fill(tr("Language: {language}"), {{"language", name}}),
             kCalm, kWhite, "", [panel] { panel->setActive(true); });
  // The row's words as the switches' above it: no icon, so the whole row but its rounded ends.
  if (Transform* words = row.transform().find("LanguageBtnLabel")) {
    words->gameObject().getComponent<RectTransform>()->size = {size.x - 40.0f, size.y - 30.0f};
    words->gameObject().getComponent<Text>()->fontSize = fontSize;
  }
  return row.gameObject();
}

}  // namespace twofold
