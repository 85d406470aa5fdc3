#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace twofold {

class Engine;

// Builders for every screen's scene content: one palette, one look for every button and card.
namespace ui_kit {

// The palette. Buttons carry white labels only on tints dark enough to read them (at least
// 4.5:1); lighter tints take ink.
inline const glm::vec4 kInk{0.20f, 0.18f, 0.26f, 1.0f};
inline const glm::vec4 kSoftInk{0.33f, 0.31f, 0.39f, 1.0f};  // hints: quieter, still readable on paper
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kAccent{0.76f, 0.30f, 0.08f, 1.0f};
inline const glm::vec4 kCalm{0.20f, 0.45f, 0.75f, 1.0f};
inline const glm::vec4 kGreen{0.12f, 0.50f, 0.32f, 1.0f};
inline const glm::vec4 kSlate{0.36f, 0.34f, 0.44f, 1.0f};  // under half-seen buttons that carry ink
inline const glm::vec4 kQuiet{0.92f, 0.91f, 0.95f, 1.0f};
inline const glm::vec4 kBadge{0.16f, 0.14f, 0.22f, 0.82f};
inline const glm::vec4 kStrip{0.12f, 0.11f, 0.17f, 0.86f};
inline const glm::vec4 kGold{1.0f, 0.82f, 0.40f, 1.0f};
inline const glm::vec4 kAccentInk{0.70f, 0.30f, 0.06f, 1.0f};  // the accent as text on paper

// Skin packs shipped in resources/ (Skin_0 ..), each with a backdrop of its own.
inline constexpr int kSkinPacks = 5;
// The skin the player chose, as stored (it may name a pack that is not there).
int storedSkin(Engine& e);
// A shipped pack for `skin`: the skin itself when it is one, else the first.
int shippedSkin(int skin);
// Text drawn straight on the backdrop of `skin`: ink on the light ones, white on the dark ones.
glm::vec4 backdropInk(int skin);
// The tint of round buttons on the backdrop of `skin`: dark on the light ones, a lighter slate
// on the dark ones, so a button stands out from what is around it (3:1 or better) and its white
// icon still reads on it.
glm::vec4 backdropButton(int skin);

GameObject& element(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size);
// Covers the parent; takes the pointer when `raycast`.
GameObject& stretched(Engine& e, const std::string& name, GameObject& parent);
Image& image(GameObject& go, SpriteRef sprite, glm::vec4 color, bool raycast = true);
Text& label(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
            const std::string& text, float fontSize, glm::vec4 color, bool bold = true);
// A rounded button named `name` with a label (and an icon when given), clicked into `onClick`.
Button& button(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               const std::string& text, glm::vec4 tint, glm::vec4 ink, const std::string& icon = "",
               std::function<void()> onClick = {});
// A round button with an icon, and a caption under it when one is given.
Button& roundButton(Engine& e, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                    float diameter, const std::string& icon, std::function<void()> onClick,
                    const std::string& caption = "", glm::vec4 captionInk = kInk);
// The camera of a screen made only of UI: it shows nothing but the menus' paper colour.
GameObject& screenCamera(Engine& e);
// The backdrop of the chosen skin, covering the canvas behind everything else on it.
Image& skinBackdrop(Engine& e, GameObject& canvas);
SpriteRef backdropSprite(Engine& e, int skin);
// Every button under `canvas`, the ones that only show an overlay too, clicks audibly.
void clickSounds(Engine& e, GameObject& canvas);
// A full-screen dimmer that takes the pointer, with a titled card; returns the card.
GameObject& overlay(Engine& e, const std::string& name, GameObject& parent, const std::string& title,
                    glm::vec2 cardSize, GameObject*& outPanel);

}  // namespace ui_kit
}  // namespace twofold
