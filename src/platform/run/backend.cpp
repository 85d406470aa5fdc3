/*
 * Discards sound commands when there is no platform, and builds the pair of screenshots, with and
 * without texts, on the virtual single-picture call.
 */
#include "platform/run/backend.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/render/draw_list.h"

namespace twofold {

void NullBackend::playAudio(AudioQueue& queue) { queue.take(); }

}  // namespace twofold

namespace twofold {

bool Backend::saveScreenshots(const DrawList& list, glm::ivec2 size, const std::filesystem::path& file,
                              const std::filesystem::path& bareFile, std::string& error) {
  // If the full picture fails, the bare one is not tried.
  if (!file.empty() && !saveScreenshot(list, size, file, error)) return false;
  if (bareFile.empty()) return true;
  // Texts are removed from a copy; the other items keep their drawing order.
  DrawList bare = list;
  bare.items.erase(std::remove_if(bare.items.begin(), bare.items.end(),
                                  [](const DrawItem& item) { return item.kind == DrawItem::Kind::Text; }),
                   bare.items.end());
  return saveScreenshot(bare, size, bareFile, error);
}

}  // namespace twofold
