#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace twofold {

class AudioQueue;
class Engine;
struct DrawList;

// What the program needs from a platform: a window, its events, drawing, time and sound.
// The SDL backend is the real one; NullBackend runs the game with none of it.
class Backend {
 public:
  virtual ~Backend() = default;
  // False, with `error` set, when the platform cannot be used.
  virtual bool initialise(std::string& error) = 0;
  virtual void shutdown() = 0;
  // Feeds this frame's events into the engine's input and app state (quit, hidden, shown).
  virtual void pollEvents(Engine& engine) = 0;
  // Drawing size in pixels (on high-DPI screens more than the window's size in points).
  virtual glm::ivec2 screenSize() const = 0;
  virtual void present(const DrawList& list) = 0;
  // True once after the window lost its picture (exposed, resized, shown again): the next
  // frame must be drawn even if its list is the last one presented.
  virtual bool takeRedraw() { return false; }
  // Sleeps until an event arrives or `seconds` pass (infinity: until an event).
  virtual void waitEvents(double seconds) = 0;
  // Seconds between two refreshes of the display.
  virtual double frameInterval() const { return 1.0 / 60.0; }
  // Plays and empties the queue of sound commands.
  virtual void playAudio(AudioQueue& queue) = 0;
  // Seconds since some fixed moment, for frame times.
  virtual double seconds() = 0;
  // Writes `list` drawn at `size` as a PNG; works without a window.
  virtual bool saveScreenshot(const DrawList& list, glm::ivec2 size, const std::filesystem::path& file,
                              std::string& error) = 0;
  // The same, and in `bareFile` the picture without its texts: what lies behind each of them.
  // Either path may be empty.
  virtual bool saveScreenshots(const DrawList& list, glm::ivec2 size, const std::filesystem::path& file,
                               const std::filesystem::path& bareFile, std::string& error);
  // Where the last screenshot drew each text (screen pixels, y down), in drawing order.
  struct TextPlace {
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;
  };
  virtual std::vector<TextPlace> lastScreenshotTexts() const { return {}; }
};

class NullBackend : public Backend {
 public:
  explicit NullBackend(glm::ivec2 size = {540, 960}) : size_(size) {}
  bool initialise(std::string&) override { return true; }
  void shutdown() override {}
  void pollEvents(Engine&) override {}
  glm::ivec2 screenSize() const override { return size_; }
  void present(const DrawList&) override {}
  void waitEvents(double seconds) override {
    if (seconds > 0.0 && seconds < 1e9) now_ += seconds;
  }
  void playAudio(AudioQueue& queue) override;
  double seconds() override { return now_ += 1.0 / 60.0; }
  bool saveScreenshot(const DrawList&, glm::ivec2, const std::filesystem::path&, std::string& error) override {
    error = "screenshots need the SDL build";
    return false;
  }

 private:
  glm::ivec2 size_;
  double now_ = 0.0;
};

}  // namespace twofold
