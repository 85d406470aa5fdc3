// twofold: the game. Until the window arrives this runs the game headless for a number of frames.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine.h"
#include "platform/storage/files.h"
#include "scenes/scene_list.h"

int main(int argc, char** argv) {
  using namespace twofold;
  std::string scene = "Game";
  long frames = 600;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--scene" && i + 1 < argc) {
      scene = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--headless") {
    } else {
      std::fprintf(stderr, "twofold: unknown argument '%s'\n", a.c_str());
      return 2;
    }
  }
  Engine::Options options;
  options.resources = Resources::locate({}, argv[0]);
  options.dataDir = files::defaultDataFolder();
  Engine engine(options);
  registerScenes(engine);
  if (!engine.loadSceneNow(scene)) return 2;
  std::printf("twofold: no window yet; running '%s' headless for %ld frames\n", scene.c_str(), frames);
  for (long f = 0; f < frames && !engine.quitRequested(); ++f) {
    engine.input().beginFrame();
    engine.step(1.0f / 60.0f);
  }
  return 0;
}
