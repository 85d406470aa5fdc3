#pragma once
#include <glm/glm.hpp>

namespace twofold {

class Engine;
class GameObject;
class BestScoreDisplay;

// Scene content that tells the player how they are doing and lets them quiet the game; each
// builder adds its objects under the given parent, so a screen only says where they go.

// A row of two switches, "Sound" and "Music", of `size` centred at `pos` from the parent's `anchor`.
GameObject& buildSoundSwitchRow(Engine& engine, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);

// The "Language" row of `size` at `pos` (from the canvas centre), its words `fontSize` high, and
// the panel it opens: every language in its own name; a choice applies at once. `outCard` is
// the panel's card.
GameObject& buildLanguageRow(Engine& engine, GameObject& canvas, glm::vec2 pos, glm::vec2 size, float fontSize,
                             GameObject*& outCard);

// The best score as a tag at the top left of `canvas`, facing the menu button across the score
// badge (under the skin name in landscape); it follows the board of the scene.
BestScoreDisplay& buildBestScoreTag(Engine& engine, GameObject& canvas);
// The ribbon under the title of the game-over card that says the final score is a new best.
void buildNewBestRibbon(Engine& engine, GameObject& gameOverCard, BestScoreDisplay& display);

}  // namespace twofold
