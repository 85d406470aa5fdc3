/*
 * Builds canvas objects: creates a child in the world, adds the component and hands back a
 * reference for further changes. Placement and looks are separate steps: element or stretched
 * makes the object with its RectTransform, then image or text puts content on it, and label does
 * both.
 */
#include "platform/ui/ui_build.h"

#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace twofold::ui {

GameObject& element(World& world, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
  GameObject& go = world.createObject(name, &parent);
  auto& rt = go.addComponent<RectTransform>();
  rt.anchor = anchor;
  rt.size = size;
  // The offset lives in the transform; the RectTransform gets only the anchor and size.
  go.transform().setLocalPosition({pos.x, pos.y, 0.0f});
  return go;
}

GameObject& stretched(World& world, const std::string& name, GameObject& parent) {
  GameObject& go = world.createObject(name, &parent);
  auto& rt = go.addComponent<RectTransform>();
  rt.stretch = true;
  rt.size = glm::vec2(0.0f);
  return go;
}

Image& image(GameObject& go, SpriteRef sprite, glm::vec4 color, bool raycast) {
  auto& img = go.addComponent<Image>();
  // The parameter is this function's own copy, so it can be moved from.
  img.sprite = std::move(sprite);
  img.color = color;
  img.raycastTarget = raycast;
  return img;
}

Text& text(GameObject& go, const std::string& value, float fontSize, glm::vec4 color, bool bold) {
  auto& t = go.addComponent<Text>();
  t.text = value;
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  return t;
}

Text& label(World& world, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            const std::string& value, float fontSize, glm::vec4 color, bool bold) {
  return text(element(world, name, parent, anchor, pos, size), value, fontSize, color, bold);
}

}  // namespace twofold::ui
