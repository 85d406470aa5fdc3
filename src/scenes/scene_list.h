#pragma once

namespace twofold {

class Engine;

// Each scene's content, one file per scene.
void buildMenuScene(Engine& engine);
void buildGameScene(Engine& engine);
void buildOptionsScene(Engine& engine);
void buildMainScene(Engine& engine);

// The build's scene list: 0 "Menu", 1 "Game", then "OptionsScene" and "MainScene".
void registerScenes(Engine& engine);

}  // namespace twofold
