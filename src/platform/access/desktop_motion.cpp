#include "platform/access/desktop_motion.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace twofold::desktop_motion {

namespace {

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n'\"");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n'\"");
  return s.substr(a, b - a + 1);
}

// The value of `key` in `section` of an ini-style text; nothing when it is not there.
std::optional<std::string> iniValue(const std::string& text, const std::string& section, const std::string& key) {
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    if (current == section && eq != std::string::npos && trim(line.substr(0, eq)) == key)
      return trim(line.substr(eq + 1));
  }
  return std::nullopt;
}

std::optional<bool> truth(const std::string& v) {
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  return std::nullopt;
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path configHome() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') return x;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
  return {};
}

#ifndef __EMSCRIPTEN__
bool onPath(const char* tool) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::error_code ec;
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / tool, ec)) return true;
  return false;
}
#endif

}  // namespace

std::optional<bool> animationsFromGsettings(const std::string& output) { return truth(trim(output)); }

std::optional<bool> animationsFromKdeGlobals(const std::string& text) {
  auto v = iniValue(text, "KDE", "AnimationDurationFactor");
  if (!v) return std::nullopt;
  char* end = nullptr;
  const double factor = std::strtod(v->c_str(), &end);
  if (end == v->c_str()) return std::nullopt;
  return factor > 0.0;
}

std::optional<bool> animationsFromGtkSettings(const std::string& text) {
  auto v = iniValue(text, "Settings", "gtk-enable-animations");
  return v ? truth(*v) : std::nullopt;
}

// Any one of them turned off is enough: a desktop answers for its own default too (gsettings
// says "true" on a KDE desktop that has GNOME's schemas installed), so only an "off" is a wish.
bool prefersReducedMotion() {
#ifndef __EMSCRIPTEN__
  // GNOME's own switch (Settings > Accessibility > Reduce animation); the tool answers from a
  // local file at once.
  if (onPath("gsettings")) {
    if (std::FILE* p = popen("gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null", "r")) {
      std::string out;
      char buf[64];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
      if (animationsFromGsettings(out) == false) return true;
    }
  }
#endif
  const std::filesystem::path config = configHome();
  if (config.empty()) return false;
  if (animationsFromKdeGlobals(slurp(config / "kdeglobals")) == false) return true;
  for (const char* gtk : {"gtk-4.0", "gtk-3.0"})
    if (animationsFromGtkSettings(slurp(config / gtk / "settings.ini")) == false) return true;
  return false;
}

}  // namespace twofold::desktop_motion
