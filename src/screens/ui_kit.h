#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace twofold {

class Engine;

// Builders for the menu screens' scene content: one look for every button and card.
namespace ui_kit {

inline const glm::vec4 kInk{0.20f, 0.18f, 0.26f, 1.0f};
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kAccent{0.96f, 0.56f, 0.30f, 1.0f};
inline const glm::vec4 kCalm{0.36f, 0.62f, 0.86f, 1.0f};
inline const glm::vec4 kGreen{0.36f, 0.72f, 0.52f, 1.0f};
inline const glm::vec4 kBadge{0.16f, 0.14f, 0.22f, 0.82f};

GameObject& element(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size);
// Covers the parent; takes the pointer when `raycast`.
GameObject& stretched(Engine& e, const std::string& name, GameObject& parent);
Image& image(GameObject& go, SpriteRef sprite, glm::vec4 color, bool raycast = true);
Text& label(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            const std::string& text, float fontSize, glm::vec4 color, bool bold = true);
// A rounded button named `name` with a label (and an icon when given), clicked into `onClick`.
Button& button(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, const std::string& text, glm::vec4 tint, glm::vec4 ink, const std::string& icon = "",
               std::function<void()> onClick = {});
// The camera of a screen made only of UI: it shows nothing but the menus' paper colour.
GameObject& screenCamera(Engine& e);
// The backdrop of the chosen skin, covering the canvas behind everything else on it.
Image& skinBackdrop(Engine& e, GameObject& canvas);
// A full-screen dimmer that takes the pointer, with a titled card; returns the card.
GameObject& overlay(Engine& e, const std::string& name, GameObject& parent, const std::string& title,
                    glm::vec2 cardSize, GameObject*& outPanel);

}  // namespace ui_kit
}  // namespace twofold
