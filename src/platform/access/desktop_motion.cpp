#include "platform/access/desktop_motion.h"

#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

// The files' say, read where the tool has not said "off".
bool filesSayReduced() {
  const std::filesystem::path config = configHome();
  if (config.empty()) return false;
  if (animationsFromKdeGlobals(slurp(config / "kdeglobals")) == false) return true;
  for (const char* gtk : {"gtk-4.0", "gtk-3.0"})
    if (animationsFromGtkSettings(slurp(config / gtk / "settings.ini")) == false) return true;
  return false;
}

// The folders of a colon-separated list, or `fallback` when it is unset or empty.
std::vector<std::filesystem::path> folders(const char* list, const char* fallback) {
  std::vector<std::filesystem::path> out;
  std::string all = list && *list ? list : fallback;
  for (size_t at = 0; at <= all.size();) {
    const size_t colon = std::min(all.find(':', at), all.size());
    if (colon > at) out.emplace_back(all.substr(at, colon - at));
    at = colon + 1;
  }
  return out;
}

bool present(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

constexpr const char* kSchemaFile = "org.gnome.desktop.interface.gschema.xml";
constexpr const char* kKey = "enable-animations";

// The default of the key as the schema's source writes it ("true", "false"); nothing when the
// file does not hold it plainly.
std::optional<std::string> schemaDefault(const std::string& xml) {
  const size_t key = xml.find(std::string("name=\"") + kKey + "\"");
  if (key == std::string::npos) return std::nullopt;
  const size_t open = xml.find("<default>", key), close = xml.find("</default>", key);
  const size_t next = xml.find("<key ", key + 1);
  if (open == std::string::npos || close == std::string::npos || close < open ||
      (next != std::string::npos && next < open))
    return std::nullopt;
  std::string v = trim(xml.substr(open + 9, close - open - 9));
  if (v != "true" && v != "false") return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::string> gsettingsAnswerWithoutTool(const std::function<const char*(const char*)>& getEnv,
                                                      const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  auto set = [&](const char* name) {
    const char* v = getEnv(name);
    return v && *v;
  };
  // Another backend, another profile, or schemas from a folder of the caller's choosing: ask.
  if (set("GSETTINGS_BACKEND") || set("DCONF_PROFILE") || set("GSETTINGS_SCHEMA_DIR")) return std::nullopt;
  // Without the tool there is no answer from GNOME at all, as when it is asked.
  bool tool = false;
  for (const fs::path& d : folders(getEnv("PATH"), "")) tool = tool || ::access((d / "gsettings").c_str(), X_OK) == 0;
  if (!tool) return std::nullopt;
  const char* home = getEnv("HOME");
  const char* configHome = getEnv("XDG_CONFIG_HOME");
  fs::path config = configHome && *configHome == '/' ? fs::path(configHome)
                    : home && *home                  ? fs::path(home) / ".config"
                                                     : fs::path();
  if (config.empty() || present(config / "dconf" / "user")) return std::nullopt;  // the user's own settings
  const std::vector<fs::path> dataDirs = folders(getEnv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
  // A dconf profile can bring system databases (an administrator's defaults and locks).
  if (present(root / "etc" / "dconf" / "profile" / "user") || present(root / "run" / "dconf" / "user"))
    return std::nullopt;
  for (const fs::path& d : dataDirs)
    if (present(d / "dconf" / "profile" / "user")) return std::nullopt;
  // The schema comes from the first folder that has it: the user's own data folder, then the
  // system's in order. A folder with compiled schemas but not this one's source could hold it
  // compiled: ask.
  const char* dataHome = getEnv("XDG_DATA_HOME");
  std::vector<fs::path> schemaDirs;
  schemaDirs.push_back(dataHome && *dataHome == '/' ? fs::path(dataHome)
                       : home && *home              ? fs::path(home) / ".local" / "share"
                                                    : fs::path());
  schemaDirs.insert(schemaDirs.end(), dataDirs.begin(), dataDirs.end());
  for (fs::path dir : schemaDirs) {
    if (dir.empty()) continue;
    dir /= "glib-2.0";
    dir /= "schemas";
    const bool source = present(dir / kSchemaFile);
    if (!source) {
      if (present(dir / "gschemas.compiled")) return std::nullopt;
      continue;
    }
    // A vendor's override of the key, compiled in beside the schema, changes its default.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
      const std::string name = e.path().filename().string();
      if (name.size() > 17 && name.compare(name.size() - 17, 17, ".gschema.override") == 0 &&
          slurp(e.path()).find(kKey) != std::string::npos)
        return std::nullopt;
    }
    if (ec) return std::nullopt;
    return schemaDefault(slurp(dir / kSchemaFile));
  }
  return std::nullopt;  // no schema source anywhere: the tool says what it says
}

// GNOME's own switch (Settings > Accessibility > Reduce animation); the tool answers from a
// local file, started straight from the path rather than through a shell.
MotionQuestion::MotionQuestion() {
#ifndef __EMSCRIPTEN__
  // Where the tool could only print its default, it is not started at all: a whole process, and
  // a wait for it before the first frame, for an answer already known.
  toolAnswer_ = gsettingsAnswerWithoutTool([](const char* name) -> const char* { return std::getenv(name); }, "/");
  if (toolAnswer_) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char tool[] = "gsettings", get[] = "get", schema[] = "org.gnome.desktop.interface", key[] = "enable-animations";
  char* argv[] = {tool, get, schema, key, nullptr};
  pid_t pid = -1;
  // Not on the path: posix_spawnp fails, or the child cannot exec and ends at once with nothing said.
  if (posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (pid_ > 0)
    output_ = ends[0];
  else
    ::close(ends[0]);
#endif
}

MotionQuestion::~MotionQuestion() {
#ifndef __EMSCRIPTEN__
  if (output_ >= 0) ::close(output_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
#endif
}

bool MotionQuestion::prefersReducedMotion() {
  if (answer_) return *answer_;
  bool toolSaysOff = false;
#ifndef __EMSCRIPTEN__
  if (toolAnswer_) toolSaysOff = animationsFromGsettings(*toolAnswer_) == false;
  if (output_ >= 0) {
    // The answer is one line; the tool's own exit after it takes a millisecond or two more,
    // which the game does not wait for.
    std::string out;
    char buf[64];
    while (out.find('\n') == std::string::npos) {
      const ssize_t n = ::read(output_, buf, sizeof buf);
      if (n > 0) {
        out.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(output_);
    output_ = -1;
    reapIfDone();
    toolSaysOff = animationsFromGsettings(out) == false;
  }
#endif
  answer_ = toolSaysOff || filesSayReduced();
  return *answer_;
}

void MotionQuestion::reapIfDone() {
#ifndef __EMSCRIPTEN__
  if (pid_ <= 0 || output_ >= 0) return;  // not started, or its answer not taken yet
  pid_t got = 0;
  while ((got = ::waitpid(pid_, nullptr, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (got != 0) pid_ = -1;  // reaped (or not ours to reap after all)
#endif
}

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
bool prefersReducedMotion() { return MotionQuestion().prefersReducedMotion(); }

}  // namespace twofold::desktop_motion
