#pragma once
#include "platform/core/component.h"

namespace twofold {

// Sits on the Menu's note that scores will not be kept (the store plays in memory, as the
// browser tells its players too): the note shows for a few seconds, then goes.
class StorageNotice : public Component {
 public:
  float seconds = 8.0f;

  void start() override;

 private:
  Routine hideLater();
};

}  // namespace twofold
