#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace twofold {

class Text;

// Sits on the badge drawn behind a label: the badge shows only while the label says something,
// so an empty label leaves no empty pill on the screen.
class TextBadge : public Component {
 public:
  Ref<Text> text;

  void update() override;
};

}  // namespace twofold
