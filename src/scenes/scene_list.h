#pragma once

namespace twofold {

class Engine;

// Each scene's content, one file per scene.
void buildMenuScene(Engine& engine);
void buildGameScene(Engine& engine);
void buildOptionsScene(Engine& engine);
void buildMainScene(Engine& engine);

// The build's scene list: "Menu", "Game", "OptionsScene" and "MainScene". Scenes are loaded
// by name, so nothing depends on their order here.
void registerScenes(Engine& engine);

}  // namespace twofold
