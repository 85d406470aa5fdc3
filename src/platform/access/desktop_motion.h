#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace twofold::desktop_motion {

// Whether the desktop the game runs on asks for fewer animations, from what can be read
// without a library: GNOME's org.gnome.desktop.interface enable-animations (through the
// `gsettings` tool, when it is installed), KDE's AnimationDurationFactor of 0 in kdeglobals, or
// gtk-enable-animations in GTK's settings.ini: true when any of them is turned off.
bool prefersReducedMotion();

// The same question, asked at once and answered when first needed: GNOME's tool takes a few
// milliseconds to start, which the game spends setting up meanwhile.
class MotionQuestion {
 public:
  MotionQuestion();   // starts `gsettings`, when it is on the path
  ~MotionQuestion();  // stops the tool if its answer was never taken
  MotionQuestion(const MotionQuestion&) = delete;
  MotionQuestion& operator=(const MotionQuestion&) = delete;
  // The first call waits for the tool's answer (its line, not its exit).
  bool prefersReducedMotion();
  // Reaps the tool once it has ended after answering; a call that finds it still running
  // returns at once (the game calls it between frames).
  void reapIfDone();

 private:
#ifndef __EMSCRIPTEN__
  int pid_ = -1;
  int output_ = -1;
#endif
  std::optional<bool> answer_;
  std::optional<std::string> toolAnswer_;  // known without the tool
};

// What `gsettings get org.gnome.desktop.interface enable-animations` would print, known without
// starting it: its schema's default, when nothing can stand in the way of that default (no
// dconf database of the user's, no dconf profile with system databases, no other settings
// backend, no vendor override of the key beside the schema), and the tool is on the path.
// Nothing when the tool must be asked. `getEnv` reads the environment; `root` is where /etc and /run are found ("/").
std::optional<std::string> gsettingsAnswerWithoutTool(const std::function<const char*(const char*)>& getEnv,
                                                      const std::filesystem::path& root);

// The readers, each false for "animations off", true for "on", nothing when it does not say.
std::optional<bool> animationsFromGsettings(const std::string& output);  // "true\n" / "false\n"
std::optional<bool> animationsFromKdeGlobals(const std::string& text);   // [KDE] AnimationDurationFactor=0
std::optional<bool> animationsFromGtkSettings(const std::string& text);  // [Settings] gtk-enable-animations=0

}  // namespace twofold::desktop_motion
