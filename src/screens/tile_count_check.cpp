/*
 * Compares the typed text with the last text seen and swaps the hint between its usual words and a
 * warning. It shares the entry screen's validity test, so the hint and the button agree on what is
 * accepted.
 */
#include "screens/tile_count_check.h"

#include "platform/lang/catalog.h"
#include "platform/ui/widgets.h"
#include "screens/main_starter.h"
#include "screens/ui_kit.h"

namespace twofold {

std::string TileCountCheck::problemWith(const std::string& entry, int fallback) {
  if (entry.empty() || MainStarter::isValidInput(entry)) return {};
  const std::string kept = std::to_string(fallback);
  bool digits = entry.find_first_of("0123456789") != std::string::npos;
  return fill(digits ? tr("Too large: {count} is used") : tr("Not a number: {count} is used"), {{"count", kept}});
}

void TileCountCheck::start() {
  if (!hint) return;
  // Kept so that update can put the scene's own words and colour back once the entry is usable
  // again.
  usualText_ = hint->text;
  usualColor_ = hint->color;
  started_ = true;
}

void TileCountCheck::update() {
  if (!started_ || !field || !hint || field->text == seen_) return;
  seen_ = field->text;
  std::string problem = problemWith(seen_, starter ? starter->currentTileCount() : 4);
  hint->text = problem.empty() ? usualText_ : problem;
  hint->color = problem.empty() ? usualColor_ : ui_kit::kAccentInk;
}

}  // namespace twofold
