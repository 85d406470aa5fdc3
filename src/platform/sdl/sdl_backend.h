#pragma once
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/run/backend.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace twofold {

// The browser plays through Web Audio, off the page's thread; the desktop through SDL's device.
#ifdef __EMSCRIPTEN__
class WebAudio;
using Speakers = WebAudio;
#else
class SdlAudio;
using Speakers = SdlAudio;
#endif
class SdlRenderer;

// The real platform: an SDL window with its renderer, the event pump, sound and SDL2_ttf text.
// Headless it opens neither window nor sound but still takes screenshots.
class SdlBackend : public Backend {
 public:
  struct Options {
    bool headless = false;
    int width = 540;  // window size in points
    int height = 960;
    bool fitDisplay = false;  // shrink the window, keeping its shape, to the display's usable area
    std::filesystem::path fontFile;
    // One more place for the faces that fill in letters the game's face lacks (the build's CJK cuts).
    std::string fontFolder;
    std::string title = "Twofold";
  };

  explicit SdlBackend(Options options);
  ~SdlBackend() override;

  bool initialise(std::string& error) override;
  void shutdown() override;
  void pollEvents(Engine& engine) override;
  glm::ivec2 screenSize() const override;
  void present(const DrawList& list) override;
  bool takeRedraw() override;
  void waitEvents(double seconds) override;
  double frameInterval() const override;
  void playAudio(AudioQueue& queue) override;
  double seconds() override;
  std::vector<TextPlace> lastScreenshotTexts() const override { return shotTexts_; }
  bool saveScreenshots(const DrawList& list, glm::ivec2 size, const std::filesystem::path& file,
                       const std::filesystem::path& bareFile, std::string& error) override;
  bool saveScreenshot(const DrawList& list, glm::ivec2 size, const std::filesystem::path& file,
                      std::string& error) override;

  // A font file came (the browser's CJK fonts arrive when their language is chosen): texts
  // are laid out again and the next frame is presented even if the game drew nothing new.
  void fontsChanged();

  // The app was hidden or shown by something other than a window event (a browser tab):
  // input is let go, sound pauses, and the engine hears of it.
  void setShown(Engine& engine, bool shown);

 private:
  std::vector<TextPlace> shotTexts_;
  void handle(const SDL_Event& e, Engine& engine);
  void followTextEntry(Engine& engine);
  glm::vec2 toPixels(int x, int y) const;
  int fingerIndex(long long fingerId, bool add);
  void readRefreshRate();

  Options options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> painter_;
  std::unique_ptr<Speakers> audio_;
  std::map<long long, int> fingers_;
  int nextFinger_ = 1;
  bool shown_ = true;
  bool redraw_ = false;
  double frameInterval_ = 1.0 / 60.0;
  bool up_ = false;
  int textInput_ = -1;  // SDL's text input as last set: unknown, off, on
  glm::vec2 textRectAt_{-1.0f}, textRectSize_{-1.0f};
};

}  // namespace twofold
