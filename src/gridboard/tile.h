#pragma once
#include "platform/core/component.h"

namespace twofold {

// The number on one grid-board tile. Set by the tile's template; the board compares `power`.
class Tile : public Component {
 public:
  int value = 2;
  int power = 1;  // log2 of value
  bool upgradedThisTurn = false;
};

}  // namespace twofold
