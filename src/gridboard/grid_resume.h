#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class GridManager;

// The grid board's game in progress as it is kept between runs: its points and every cell,
// rows top to bottom, columns left to right (0 for an empty cell).
struct SavedGrid {
  int points = 0;
  std::array<int, 16> cells{};

  // "1 <points> <c0> ... <c15>" (the leading 1 is the layout of the record).
  std::string toText() const;
  // Nothing, with the reason in `why`, when the text is not such a record or holds a number the
  // board cannot show (not a power of two from 2 to `largest`), a negative score or no tile.
  static std::optional<SavedGrid> fromText(const std::string& text, int largest, std::string& why);
};

// Keeps the grid board's game across a quit, as the main boards keep theirs: the board comes
// back as it was left, and a game that ended is forgotten.
class GridResume : public Component {
 public:
  void start() override;
  void update() override;

 private:
  GridManager* grid();
  Ref<GridManager> grid_;
  long long storedPlacements_ = -1;
};

}  // namespace twofold
