/*
 * Works out what to call a control aloud, then builds the sentence said when the focus lands on
 * it. spokenName() takes the given name first, then the visible texts, then words made from the
 * object's name; focusSentence() adds the kind of control, a field's content and the position.
 */
#include "platform/ui/spoken_name.h"

#include <cctype>

#include "platform/core/game_object.h"
#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"

namespace twofold {

namespace {

// Joins texts in hierarchy order, parent first: "Classic" and "4 x 4" become "Classic, 4 x 4".
// Hidden branches stay silent.
void shownTexts(const GameObject& go, std::string& out) {
  if (!go.activeSelf()) return;
  if (auto* t = go.getComponent<Text>(); t && t->enabled() && !t->text.empty())
    out += (out.empty() ? "" : ", ") + t->text;
  const Transform& tr = go.transform();
  for (int i = 0; i < tr.childCount(); ++i) shownTexts(tr.child(i).gameObject(), out);
}

// What the icon-only buttons' names come to, so the catalogue has them to translate.
[[maybe_unused]] const char* const kIconButtonWords[] = {
    N_("Back to menu"), N_("Diagnostics"), N_("Highscores"), N_("How to"),     N_("Menu"),
    N_("Options"),      N_("Arrow up"),    N_("Arrow down"), N_("Arrow left"), N_("Arrow right"),
};

// "BackToMenuButton" -> "Back to menu": the builders name every control, so the name is a
// last resort that still says what the control is for.
std::string wordsOfName(std::string name) {
  for (const char* suffix : {"Button", "Btn"})
    if (name.size() > std::string(suffix).size() && name.ends_with(suffix)) {
      name.resize(name.size() - std::string(suffix).size());
      break;
    }
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The first letter keeps its capital, so the result matches the catalogue's spelling. The cast
    // is needed because std::isupper is undefined for negative char values.
    if (std::isupper(static_cast<unsigned char>(c)) && i > 0) {
      out += ' ';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (c == '_') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string spokenName(const Component& control) {
  const GameObject& go = control.gameObject();
  const SpokenName* given = go.getComponent<SpokenName>();
  std::string name;
  if (given && !given->text.empty()) {
    name = given->text;
  } else if (!dynamic_cast<const InputField*>(&control)) {  // a field's texts are what was typed
    shownTexts(go, name);
    // The words made here are the lookup key for the translation, so they must equal an entry such
    // as "Back to menu" exactly.
    if (name.empty()) name = tr(wordsOfName(go.name()).c_str());
  }
  // The state follows even an empty name, then without a leading separator.
  if (given && !given->state.empty()) name += (name.empty() ? "" : trc("list", ", ")) + given->state;
  return name;
}

std::string focusSentence(const Component& control, int index, int count) {
  std::string name = spokenName(control);
  std::string out;
  if (auto* field = dynamic_cast<const InputField*>(&control)) {
    // Whole phrases with placeholders are translated, so a language can put the name where its
    // grammar wants it.
    out = name.empty() ? tr("Text field") : fill(tr("{name}, text field"), {{"name", name}});
    out += trc("list", ", ") + (field->text.empty() ? trc("field", "empty") : field->text);
  } else {
    out = fill(tr("{name}, button"), {{"name", name.empty() ? tr("Unnamed") : name}});
  }
  return out + trc("list", ", ") +
         fill(tr("{index} of {count}"), {{"index", std::to_string(index)}, {"count", std::to_string(count)}});
}

}  // namespace twofold
