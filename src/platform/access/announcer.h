#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace twofold {

class Engine;

// How soon a sentence must reach the player: polite waits for what is being said, assertive
// interrupts it (only the game's end is that urgent).
enum class Urgency { Polite, Assertive };

// The board in words, as one engine service (`engine.service<Announcer>()`): the game says a
// sentence, every listener (speech on the desktop, the page's live region in the browser, a
// test's recorder) hears it. It also holds the read commands ("readBoard", "readRow" with a
// row number, ...) that the game registers and keys, on-screen buttons and the browser's mirror
// run by name, so each of them says exactly the same thing.
class Announcer {
 public:
  explicit Announcer(Engine& engine);

  struct Sentence {
    std::string text;
    Urgency urgency = Urgency::Polite;
  };
  using Listener = std::function<void(const Sentence&)>;
  using Command = std::function<void(const std::string& argument)>;

  // Empty text says nothing; the same text twice in a row within one frame is said once.
  void say(std::string text, Urgency urgency = Urgency::Polite);
  // The sentences said so far, oldest first (at least the last 256), for tests and the mirror.
  const std::vector<Sentence>& said() const { return said_; }

  int listen(Listener listener);
  void unlisten(int id);

  // A command's owner removes it when it goes away.
  void setCommand(const std::string& name, Command command);
  void removeCommand(const std::string& name);
  bool hasCommand(const std::string& name) const { return commands_.count(name) != 0; }
  // Runs the named command; false (and nothing said) when no one registered it.
  bool run(const std::string& name, const std::string& argument = {});

 private:
  std::vector<Sentence> said_;
  size_t saidThisFrame_ = 0;  // how many of the last in `said_` this frame said
  std::map<int, Listener> listeners_;
  std::map<std::string, Command> commands_;
  int nextListener_ = 1;
};

}  // namespace twofold
