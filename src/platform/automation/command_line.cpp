/*
 * Turns the program's arguments into AppOptions, stopping at the first bad one with a one-line
 * error. The argc/argv form drops the program name and hands the rest to the vector form, which
 * walks the list once. Flags stand alone, while an option from the valued table also takes the
 * argument after it. A repeated option replaces its earlier value, except --set, which collects
 * its pairs in order. Paths are stored without a check that they exist.
 */
#include "platform/automation/command_line.h"
#include "platform/lang/catalog.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace twofold {

namespace {

// Reads a whole decimal number between min and max, both included, and leaves out untouched on
// failure. The whole text must be used up, so "12x" fails. strtoll itself skips leading blanks and
// takes a plus sign, so "+5" passes.
bool parseWhole(const std::string& text, long long min, long long max, long long& out) {
  // Twenty characters hold any long long: nineteen digits and a sign.
  if (text.empty() || text.size() > 20) return false;
  // strtoll reports overflow through errno but does not clear it on success, so an old error would
  // otherwise make a good number fail.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  // "540x960" splits into 540 and 960. "540x960x2" fails, because the second part is "960x2". Both
  // halves are read before w or h is written, so a bad height does not leave a new width behind.
  if (!parseWhole(text.substr(0, x), 16, 8192, a) || !parseWhole(text.substr(x + 1), 16, 8192, b)) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult r;
  AppOptions& o = r.options;
  // Returns a copy of r with ok false. Its options still hold what was read before the bad
  // argument, so callers must look at ok first.
  auto fail = [&](std::string message) {
    r.ok = false;
    r.error = std::move(message);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Parsing goes on after --help and --version, so a bad argument later in the list still makes
    // the whole result fail.
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    if (a == "--version") {
      o.version = true;
      continue;
    }
    if (a == "--headless") {
      o.headless = true;
      continue;
    }
    if (a == "--touch") {
      o.touchFirst = true;
      continue;
    }
    // An option that takes a value needs an entry here as well as a branch in the chain below.
    // Without the entry it is refused as unknown; without the branch its value is swallowed with
    // no effect.
    static const char* const valued[] = {"--data-dir", "--resources",    "--scene",    "--seed",           "--frames",
                                         "--script",   "--screenshot",   "--dump",     "--trace",          "--size",
                                         "--set",      "--announce-log", "--language", "--bare-screenshot"};
    bool known = false;
    for (const char* name : valued) known = known || a == name;
    if (!known) return fail("unknown option '" + a + "' (see --help)");
    if (i + 1 >= args.size() || args[i + 1].empty()) return fail(a + " needs a value");
    // Moves i onto the value so the loop does not read it as an option. The value may itself begin
    // with dashes: "--scene --touch" sets the scene to "--touch".
    const std::string& v = args[++i];
    long long n = 0;
    if (a == "--data-dir") {
      o.dataDir = v;
    } else if (a == "--language") {
      // The pseudo language is tested apart from findLanguage and named separately in the message.
      // The list of codes is built just for the error.
      if (!lang::findLanguage(v) && v != lang::kPseudo) {
        std::string codes;
        for (const lang::Language& l : lang::languages()) codes += std::string(codes.empty() ? "" : ", ") + l.code;
        return fail("--language: no language '" + v + "' (one of " + codes + ", or " + lang::kPseudo +
                    " for the long test words)");
      }
      o.language = v;
    } else if (a == "--resources") {
      o.resources = v;
    } else if (a == "--scene") {
      o.scene = v;
    } else if (a == "--seed") {
      // The range check comes before the cast to 32 bits: 4294967296 is refused here, where the
      // cast alone would turn it into 0.
      if (!parseWhole(v, 0, std::numeric_limits<uint32_t>::max(), n))
        return fail("--seed needs a whole number from 0 to 4294967295, not '" + v + "'");
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--frames") {
      if (!parseWhole(v, 1, 100000000, n)) return fail("--frames needs a whole number of at least 1, not '" + v + "'");
      o.frames = static_cast<long>(n);
    } else if (a == "--script") {
      o.script = v;
    } else if (a == "--screenshot") {
      o.screenshot = v;
    } else if (a == "--bare-screenshot") {
      o.bareScreenshot = v;
    } else if (a == "--dump") {
      o.dump = v;
    } else if (a == "--trace") {
      o.trace = v;
    } else if (a == "--announce-log") {
      o.announceLog = v;
    } else if (a == "--size") {
      if (!parseSize(v, o.width, o.height))
        return fail("--size needs WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'");
      o.sizeGiven = true;
    } else if (a == "--set") {
      // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". "a=" gives an
      // empty value, and "=b" is refused for want of a key.
      auto eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return fail("--set needs KEY=VALUE, not '" + v + "'");
      o.prefs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    }
  }
  r.ok = true;
  return r;
}

CommandLineResult parseCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args);
}

// One string literal, so the caller must not free it. It is written by hand: a new option in
// parseCommandLine has to be added here too.
const char* commandLineHelp() {
  return "usage: twofold [options]\n"
         "  --data-dir DIR     where the preference store lives (default: the user's data folder)\n"
         "  --resources DIR    packaged resources (default: share/twofold beside the binary's bin/,\n"
         "                     else resources/ in a folder above the binary, else ./resources)\n"
         "  --scene NAME       first scene (default: Menu)\n"
         "  --seed N           random seed\n"
         "  --headless         no window and no sound; every frame lasts 1/60 s\n"
         "  --touch            a touch device's words: the how-tos speak of swipes and taps\n"
         "  --language CODE    the game's words in this language (en, de, fr, es, it, pt_BR, nl, pl, ru,\n"
         "                     tr, ja, zh_CN, ko; qps: every text longer, with accents); default: the\n"
         "                     one chosen in Options, else the system's (headless: en)\n"
         "  --frames N         stop after N frames (headless default: the script's end plus 60)\n"
         "  --size WxH         screen size in pixels (default 540x960)\n"
         "  --set KEY=VALUE    write a preference before the first scene (a whole number is stored as one)\n"
         "  --script FILE      timed input, one event a line:\n"
         "                       <frame> key <Left|Right|Up|Down|Escape|Menu|Return|...>\n"
         "                       <frame> swipe <x0> <y0> <x1> <y1> <frames>   (pixels, y up)\n"
         "                       <frame> tap <x> <y>\n"
         "                       <frame> click <object name>\n"
         "                       <frame> hide | <frame> show\n"
         "  --screenshot FILE  PNG of the last frame (FILE.bmp: a BMP, quicker to write and read)\n"
         "  --bare-screenshot FILE  the last frame without its texts, what lies behind each of them\n"
         "  --dump FILE        JSON state after the last frame\n"
         "  --trace FILE       the same JSON, one line after every frame\n"
         "  --announce-log FILE  every sentence the game says, one a line: <frame> <polite|assertive> <text>\n"
         "  --version          the version number\n"
         "  --help             this text\n";
}

}  // namespace twofold
