#include "platform/access/announcer.h"

#include <algorithm>

#include "platform/engine.h"

namespace twofold {

namespace {
constexpr size_t kKept = 256;
}

// "Said twice in a row" is per frame: a second move says its own sentence even when it reads alike.
Announcer::Announcer(Engine& engine) {
  engine.onEndOfFrame([this] { saidThisFrame_.clear(); });
}

void Announcer::say(std::string text, Urgency urgency) {
  if (text.empty()) return;
  if (std::find(saidThisFrame_.begin(), saidThisFrame_.end(), text) != saidThisFrame_.end()) return;
  saidThisFrame_.push_back(text);
  if (said_.size() == kKept) said_.erase(said_.begin());
  said_.push_back({std::move(text), urgency});
  // A listener may stop listening while it hears; copy first.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) listener(said_.back());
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
