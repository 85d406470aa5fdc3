#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Image;
class Text;

// The options for players with other needs: speak every move, show direction buttons by the
// board, and reduced animations. A click flips the stored choice, which the game reads at once,
// and the switch shows its new state.
class AccessSwitches : public Component {
 public:
  Ref<Text> speakLabel;
  Ref<Image> speakBack;
  Ref<Text> arrowsLabel;
  Ref<Image> arrowsBack;
  Ref<Text> animationsLabel;
  Ref<Image> animationsBack;
  glm::vec4 onTint{1.0f};
  glm::vec4 offTint{1.0f};
  glm::vec4 onInk{1.0f};  // the labels' colour on each tint
  glm::vec4 offInk{1.0f};

  void awake() override;

  void ToggleSpeakMoves();
  void ToggleArrowButtons();
  void ToggleAnimations();
  // The labels and tints from the stored choices (and whether speech can be had at all).
  void Refresh();
};

}  // namespace twofold
