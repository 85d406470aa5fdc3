#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class InputField;
class MainStarter;
class Text;

// Says beside the tile-count field when what is typed there cannot be used: the entry screen
// then falls back to the remembered count, which the hint names. Otherwise the hint is left as
// the scene wrote it.
class TileCountCheck : public Component {
 public:
  Ref<InputField> field;
  Ref<Text> hint;
  Ref<MainStarter> starter;

  void start() override;
  void update() override;

  // The words for `entry`, or empty when the entry can be used (or is empty).
  static std::string problemWith(const std::string& entry, int fallback);

 private:
  std::string usualText_;
  glm::vec4 usualColor_{1.0f};
  std::string seen_;
  bool started_ = false;
};

}  // namespace twofold
