#pragma once
#include <string>
#include <vector>

namespace twofold {

// The game's log: every line goes to stderr (unless silenced) and is kept in memory so tests
// and the automation dump can read what happened.
class Log {
 public:
  enum class Level { Info, Warning, Error };
  struct Line {
    Level level;
    std::string text;
  };

  void info(const std::string& text) { write(Level::Info, text); }
  void warning(const std::string& text) { write(Level::Warning, text); }
  void error(const std::string& text) { write(Level::Error, text); }

  const std::vector<Line>& lines() const { return lines_; }
  // How many lines equal `text` exactly (any level).
  int count(const std::string& text) const;
  // Whether any line contains `fragment`.
  bool contains(const std::string& fragment) const;
  int warnings() const;
  void clear() { lines_.clear(); }
  void setEcho(bool echo) { echo_ = echo; }
  // Lines kept in memory at most; older ones are dropped so a long soak stays small.
  void setCapacity(size_t capacity) { capacity_ = capacity; }

 private:
  void write(Level level, const std::string& text);
  std::vector<Line> lines_;
  bool echo_ = true;
  size_t capacity_ = 20000;
};

}  // namespace twofold
