#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Text;

// The best score beside the current one, among finished games of this board's size: the best
// before this game, until the score passes it, then that it is a new best; and the line on the
// game-over panel that says so. No best shows until a game of the size has been finished.
class BestScoreDisplay : public Component {
 public:
  Ref<Text> caption;            // "Best", or "New best" once the score passes it
  Ref<Text> bestLabel;          // the number under it
  Ref<GameObject> newBestLine;  // on the game-over panel; shown only for a new best
  Ref<Text> sizeLabel;          // on the game-over panel: which board this was
  glm::vec4 bestColor{1.0f};
  glm::vec4 passedColor{1.0f};

  void start() override;
  void update() override;

  int bestBefore() const { return bestBefore_; }
  bool hasBest() const { return hasBest_; }

 private:
  void show(int score, bool over);
  void keepBest(int score);

  int side_ = 4;
  bool hasBest_ = false;
  int bestBefore_ = 0;
  int shownScore_ = -1;
  bool shownOver_ = false;
};

}  // namespace twofold
