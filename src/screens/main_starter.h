#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Text;

// The tile-count entry screen: remembers the last count and opens "MainScene" with it.
class MainStarter : public Component {
 public:
  Ref<Text> LastTileCount;

  void start() override;

  static bool isValidInput(const std::string& input);
  void buttonPressed();

  int currentTileCount() const { return tileCount; }

 private:
  int tileCount = 0;
};

}  // namespace twofold
