#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

// On a skin button named with its 1-based skin number: choosing it stores the skin and starts
// the game. A skin whose pictures are still on their way (the browser fetches the other skins
// after the Menu is up) shows as loading; chosen then, it is applied once its pictures are in.
// The skin in use is marked by its tint and by `inUseMark` (shown on its button only), and its
// spoken name says "chosen"; one still on its way says "loading".
class SkinChsBtnHandler : public Component {
 public:
  glm::vec4 usualTint{1.0f};
  glm::vec4 inUseTint{1.0f};
  Ref<GameObject> inUseMark;

  void awake() override;
  void update() override;
  void onDisable() override;

  bool loading() const { return loading_; }
  bool chosenWhileLoading() const { return pending_; }

 private:
  bool stillArriving();
  Routine watchArrival();
  void choose();
  bool loading_ = false;
  bool pending_ = false;
  bool watching_ = false;
  bool arrived_ = false;  // once in, always in
};

// The label inside a skin button: shows the skin's display name from the configuration.
class textSkinInList : public Component {
 public:
  void start() override;
};

}  // namespace twofold
