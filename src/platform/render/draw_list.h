#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/sprite.h"
#include "platform/render/text_align.h"

namespace twofold {

// One frame's drawing, computed headless and handed to the backend as it is. Screen pixels,
// y up, origin bottom-left; items in painting order (first painted first).
struct DrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  TextureRef texture;    // null: a plain coloured quad
  glm::vec2 corners[4];  // bottom-left, bottom-right, top-right, top-left
  glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  glm::vec4 color{1.0f};
  std::string text;       // Kind::Text: drawn inside the corners' box
  float fontSize = 0.0f;  // pixels
  TextAlign align = TextAlign::Center;
  bool bold = false;
  bool singleLine = false;  // Kind::Text: one line, shrunk to fit the box both ways
  // Kind::Text: pixels at the box's left (an icon) and right the words keep clear of, when they
  // would reach the left one.
  float clearLeft = 0.0f, clearRight = 0.0f;

  bool operator==(const DrawItem&) const = default;
};

struct DrawList {
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<DrawItem> items;
  // The language of the words shown ("ja", "zh_CN"...; empty: not said): Chinese and Japanese
  // write some of the same characters in shapes of their own.
  std::string language;

  // Equal lists paint the same picture: a loop presents only when the list changed.
  bool operator==(const DrawList&) const = default;
};

}  // namespace twofold
