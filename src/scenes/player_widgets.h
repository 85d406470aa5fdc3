#pragma once
#include <glm/glm.hpp>

namespace twofold {

class Engine;
class GameObject;

// Scene content that tells the player how they are doing and lets them quiet the game; each
// builder adds its objects under the given parent, so a screen only says where they go.

// A row of two switches, "Sound" and "Music", centred at `pos` from the parent's `anchor`.
GameObject& buildSoundSwitchRow(Engine& engine, GameObject& parent, glm::vec2 anchor, glm::vec2 pos, float width);

// The best score as a tag on the left of the score badge, and the ribbon of the game-over card
// that says the final score is a new best. Both follow the board of the scene.
void buildBestScore(Engine& engine, GameObject& scoreBadge, GameObject& gameOverCard);

}  // namespace twofold
