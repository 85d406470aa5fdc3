/*
 * Keeps a bounded list of log lines, echoes them to stderr when enabled, and answers searches that
 * cover only the lines still held.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace twofold {

void Log::write(Level level, const std::string& text) {
  if (echo_) {
    const char* prefix = level == Level::Info ? "" : level == Level::Warning ? "warning: " : "error: ";
    std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
  }
  // Half goes at once so the costly shift is rare: at 20000 lines the oldest 10000 are dropped.
  if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + capacity_ / 2);
  lines_.push_back({level, text});
}

int Log::count(const std::string& text) const {
  int n = 0;
  for (const auto& line : lines_) n += line.text == text;
  return n;
}

bool Log::contains(const std::string& fragment) const {
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Errors are counted too.
int Log::warnings() const {
  int n = 0;
  for (const auto& line : lines_) n += line.level != Level::Info;
  return n;
}

}  // namespace twofold
