#pragma once
#include <string>

#include "platform/core/component.h"

namespace twofold {

// What a screen reader calls a control when what it shows does not say it (an icon button):
// put beside the Button or InputField on its object.
class SpokenName : public Component {
 public:
  std::string text;   // empty: the texts the control shows
  std::string state;  // what only its look tells ("chosen"), said after the name
};

// The name of a Button or InputField for the ear: its SpokenName, else the texts it shows
// ("Play classic"), else its object's name in words ("BackToMenuButton" -> "Back to menu"),
// then its SpokenName's state ("4 x 4, chosen").
// A text field without a SpokenName has no name of its own: empty.
std::string spokenName(const Component& control);

// "Play classic, button, 1 of 7" / "Tile count, text field, 12, 2 of 5" (the typed text, or
// "empty"): what the keyboard's focus says when it lands on a control, `index` from 1.
std::string focusSentence(const Component& control, int index, int count);

}  // namespace twofold
