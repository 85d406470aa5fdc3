#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace twofold {

// The background-tile templates of the three board sizes, set in the scene.
class GridSizeHandler : public Component {
 public:
  std::vector<TemplateRef> TileBacground;
};

}  // namespace twofold
