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

// The best score as a tag at the top left of `canvas`, facing the menu button across the score
// badge (under the skin name in landscape); it follows the board of the scene.
BestScoreDisplay& buildBestScoreTag(Engine& engine, GameObject& canvas);
// The ribbon under the title of the game-over card that says the final score is a new best.
void buildNewBestRibbon(Engine& engine, GameObject& gameOverCard, BestScoreDisplay& display);

}  // namespace twofold
