/*
 * Matches the badge image to its label on each update; a missing, inactive or empty label turns
 * off the image alone, leaving the object active.
 */
#include "scenes/text_badge.h"

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace twofold {

void TextBadge::update() {
  auto* badge = getComponent<Image>();
  if (!badge) return;
  const bool show = text && text->isActiveAndEnabled() && !text->text.empty();
  if (badge->enabled() != show) badge->setEnabled(show);
}

}  // namespace twofold
