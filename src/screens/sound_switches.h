#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Image;
class Text;

// The two switches of a screen, one for the sounds and one for the music: a click flips the
// stored switch, applies it at once and shows its new state.
class SoundSwitches : public Component {
 public:
  Ref<Text> soundLabel;
  Ref<Image> soundBack;
  Ref<Text> musicLabel;
  Ref<Image> musicBack;
  glm::vec4 onTint{1.0f};
  glm::vec4 offTint{1.0f};
  glm::vec4 onInk{1.0f};  // the labels' colour on each tint
  glm::vec4 offInk{1.0f};

  void awake() override;

  void ToggleSound();
  void ToggleMusic();
  // The labels and tints from the stored switches.
  void Refresh();
};

}  // namespace twofold
