#include "platform/access/announcer.h"

#include <algorithm>

#include "platform/engine.h"

namespace twofold {

namespace {
constexpr size_t kKept = 256;
}

// "Said twice in a row" is per frame: a second move says its own sentence even when it reads
// alike. The record is trimmed between frames, half of it at a time, so a sentence costs no
// shuffling of the ones before it.
Announcer::Announcer(Engine& engine) {
  engine.onEndOfFrame([this] {
    saidThisFrame_ = 0;
    if (said_.size() >= 2 * kKept) said_.erase(said_.begin(), said_.end() - static_cast<long>(kKept));
  });
}

void Announcer::say(std::string text, Urgency urgency) {
  if (text.empty()) return;
  // Only the last few of this frame: a frame that says a great deal (a test, a benchmark) must
  // not make each sentence dearer than the one before.
  constexpr size_t kLookBack = 16;
  for (size_t i = said_.size() - std::min(saidThisFrame_, kLookBack); i < said_.size(); ++i)
    if (said_[i].text == text) return;
  if (said_.size() >= 4 * kKept) {
    said_.erase(said_.begin(), said_.end() - static_cast<long>(kKept));
    saidThisFrame_ = std::min(saidThisFrame_, said_.size());
  }
  ++saidThisFrame_;
  said_.push_back({std::move(text), urgency});
  if (listeners_.empty()) return;
  // A listener may stop listening, or say something, while it hears: walk a copy of who
  // listens, with a copy of the sentence.
  const Sentence sentence = said_.back();
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (int id : ids)
    if (auto it = listeners_.find(id); it != listeners_.end()) it->second(sentence);
}

int Announcer::listen(Listener listener) {
  int id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void Announcer::unlisten(int id) { listeners_.erase(id); }

void Announcer::setCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

void Announcer::removeCommand(const std::string& name) { commands_.erase(name); }

bool Announcer::run(const std::string& name, const std::string& argument) {
  auto it = commands_.find(name);
  if (it == commands_.end()) return false;
  Command command = it->second;  // the command may replace itself
  command(argument);
  return true;
}

}  // namespace twofold
