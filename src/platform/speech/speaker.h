#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/access/announcer.h"

namespace twofold {

class Engine;

// Where spoken sentences go: speech-dispatcher on the desktop, a recorder in tests. Opening may
// take the service a while (it may start its daemon), so it never blocks: `state` tells.
class SpeechOutput {
 public:
  enum class State { Closed, Opening, Ready, Missing };
  virtual ~SpeechOutput() = default;
  virtual void open() = 0;
  virtual void close() = 0;
  virtual State state() const = 0;
  // Polite sentences give way to the next one; assertive ones are spoken to the end.
  virtual void speak(const std::string& text, Urgency urgency) = 0;
};

// Speaks what the announcer says while the player wants it (`wanted`, asked every frame: the
// stored choice can change at any moment, and asking is two lookups). No speech service: the
// system's `speechMissing` is set, one line goes to the log, and the game plays on silently.
// An engine service (`engine.service<Speaker>()`); off until `start`.
class Speaker {
 public:
  explicit Speaker(Engine& engine);
  ~Speaker();

  void start(std::unique_ptr<SpeechOutput> output, std::function<bool()> wanted);
  bool on() const { return on_; }
  SpeechOutput* output() const { return output_.get(); }

 private:
  void refresh();

  Engine& engine_;
  std::unique_ptr<SpeechOutput> output_;
  std::function<bool()> wanted_;
  int listener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool on_ = false;
  bool missingLogged_ = false;
};

}  // namespace twofold
