// Reading the desktop's "fewer animations" from what GNOME, KDE and GTK leave behind.
#include "platform/access/desktop_motion.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/env_var.h"

namespace twofold {
namespace {

using namespace desktop_motion;

// The parsers give an optional bool: true for animations on, false for off, nullopt when the text
// says neither. An empty optional does not equal false, so the checks for off fail if a parser
// merely found nothing.
TEST(DesktopMotion, EachDesktopsWordsForAnimationsOnAndOff) {
  EXPECT_EQ(animationsFromGsettings("false\n"), false);
  EXPECT_EQ(animationsFromGsettings("true\n"), true);
  EXPECT_EQ(animationsFromGsettings(""), std::nullopt) << "no such key: nothing said";
  EXPECT_EQ(animationsFromGsettings("No such schema “org.gnome.desktop.interface”\n"), std::nullopt);

  EXPECT_EQ(animationsFromKdeGlobals("[General]\nfoo=1\n[KDE]\nAnimationDurationFactor=0\n"), false);
  // Any shortened but non-zero duration is still animation: 0.5 counts as on, while the 0 above
  // counts as off.
  EXPECT_EQ(animationsFromKdeGlobals("[KDE]\nAnimationDurationFactor=0.5\n"), true);
  EXPECT_EQ(animationsFromKdeGlobals("[General]\nAnimationDurationFactor=0\n"), std::nullopt)
      << "only the KDE section counts";
  // A value that is no number must not slip through as 0, which would mean off.
  EXPECT_EQ(animationsFromKdeGlobals("[KDE]\nAnimationDurationFactor=slow\n"), std::nullopt);

  EXPECT_EQ(animationsFromGtkSettings("[Settings]\ngtk-enable-animations=0\n"), false);
  EXPECT_EQ(animationsFromGtkSettings("[Settings]\ngtk-enable-animations = false\n"), false);
  EXPECT_EQ(animationsFromGtkSettings("[Settings]\ngtk-theme-name=Adwaita\n"), std::nullopt);
  EXPECT_EQ(animationsFromGtkSettings("[Settings]\ngtk-enable-animations=true\n"), true);
}

// With no gsettings on the path, the settings files in the configuration folder say it.
TEST(DesktopMotion, TheConfigurationFilesDecideWhenThereIsNoGnome) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("twofold_motion_" + std::to_string(::getpid()));
  fs::create_directories(dir / "gtk-3.0");
  // No gsettings can be found on this path, so GNOME stays silent and only the files under
  // XDG_CONFIG_HOME count.
  EnvVar path("PATH", "/nonexistent");
  EnvVar config("XDG_CONFIG_HOME", dir.string());

  EXPECT_FALSE(prefersReducedMotion()) << "nothing written: animations as usual";
  std::ofstream(dir / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-enable-animations=0\n";
  EXPECT_TRUE(prefersReducedMotion());
  std::ofstream(dir / "kdeglobals") << "[KDE]\nAnimationDurationFactor=1\n";
  EXPECT_TRUE(prefersReducedMotion()) << "one desktop's \"on\" does not undo another's \"off\"";
  // With the GTK file gone only KDE's factor of 1 is left, which shows that the reduction came
  // from GTK alone.
  fs::remove(dir / "gtk-3.0" / "settings.ini");
  EXPECT_FALSE(prefersReducedMotion());
  std::ofstream(dir / "kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";
  EXPECT_TRUE(prefersReducedMotion());

  fs::remove_all(dir);
}

// GNOME's answer comes from the tool started when the question is made, read when first asked.
TEST(DesktopMotion, GnomesToolIsAskedAtOnceAndHeardWhenTheAnswerIsTaken) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("twofold_motion_tool_" + std::to_string(::getpid()));
  fs::create_directories(dir / "config");
  EnvVar config("XDG_CONFIG_HOME", (dir / "config").string());
  // No schema source to read the default from: the tool is asked.
  EnvVar dataDirs("XDG_DATA_DIRS", (dir / "data").string());
  EnvVar dataHome("XDG_DATA_HOME", (dir / "data").string());
  // The test's folder comes first so that its own gsettings is found before an installed one. The
  // rest of the path stays because the scripts below call sleep and touch.
  EnvVar path("PATH", dir.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  // Writes a stand-alone shell script that answers only when called with exactly these arguments.
  // Any other call prints nothing, so a wrong command line would show up as no answer.
  auto tool = [&](const std::string& says) {
    std::ofstream(dir / "gsettings")
        << "#!/bin/sh\n[ \"$*\" = \"get org.gnome.desktop.interface enable-animations\" ] && "
        << "echo " << says << "\n";
    fs::permissions(dir / "gsettings", fs::perms::owner_all);
  };

  // The script has to exist before the question is made, since making the question starts it.
  tool("false");
  MotionQuestion asked;
  EXPECT_TRUE(asked.prefersReducedMotion());
  tool("true");
  EXPECT_TRUE(asked.prefersReducedMotion()) << "asked once, answered every time";
  // A new question runs the rewritten script and hears true, so no reduction. The earlier one
  // keeps the answer it took.
  EXPECT_FALSE(MotionQuestion().prefersReducedMotion());
  { MotionQuestion neverAsked; }  // its tool is stopped and reaped

  // The answer is its line: a tool still running after it (as gsettings is, for its own
  // teardown) is not waited for, and is reaped between frames once it ends, or when the
  // question goes.
  auto toolPid = [&] {
    // If the file cannot be read the pid stays 0. Signalling 0 addresses the caller's own process
    // group and succeeds, so a missing file cannot pass for a tool that is gone.
    pid_t pid = 0;
    std::ifstream(dir / "pid") >> pid;
    return pid;
  };
  // The tool says its line, then stays a while and notes when it is through.
  auto lingering = [&](int seconds) {
    fs::remove(dir / "through");
    // The pid is written before the answer is printed, so whoever has heard the answer can already
    // read the pid of this run. The marker file comes last, after the sleep.
    std::ofstream(dir / "gsettings") << "#!/bin/sh\necho $$ > '" << (dir / "pid").string() << "'\necho false\n"
                                     << "sleep " << seconds << "\ntouch '" << (dir / "through").string() << "'\n";
    fs::permissions(dir / "gsettings", fs::perms::owner_all);
  };
  // Three seconds leave ample time to take the answer and drop the question while the script still
  // sleeps.
  lingering(3);
  {
    MotionQuestion slowToExit;
    EXPECT_TRUE(slowToExit.prefersReducedMotion());
    EXPECT_FALSE(fs::exists(dir / "through")) << "answered without waiting for the tool to end";
  }
  // Signal 0 delivers nothing and only asks whether the process exists; a failure here means it
  // has ended and has been reaped.
  EXPECT_NE(::kill(toolPid(), 0), 0) << "stopped and reaped with the question";
  // This script ends by itself almost at once, so the question is still alive when its child exits
  // and has to be reaped by reapIfDone.
  lingering(0);
  MotionQuestion quick;
  EXPECT_TRUE(quick.prefersReducedMotion());
  bool reaped = false;  // a zombie still answers kill(0); a reaped child does not
  // Polls up to 400 times with 5 ms between, about 2 seconds in all, because the moment the script
  // exits is not known.
  for (int i = 0; i < 400 && !reaped; ++i) {
    quick.reapIfDone();
    reaped = ::kill(toolPid(), 0) != 0;
    if (!reaped) ::usleep(5000);
  }
  EXPECT_TRUE(reaped);

  fs::remove_all(dir);
}

// The tool is not started where it could only print the schema's default; anything that could
// stand between the default and its answer sends the question to the tool after all.
TEST(DesktopMotion, TheToolIsSkippedOnlyWhereItCouldSayNothingButTheDefault) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("twofold_motion_schema_" + std::to_string(::getpid()));
  auto write = [](const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  };
  // The key before enable-animations has a default of false. A reader that took the first default
  // in the file would answer false for a schema made with "true".
  auto schema = [](const char* value) {
    return std::string("<schemalist>\n  <schema id=\"org.gnome.desktop.interface\">\n") +
           "    <key name=\"toolkit-accessibility\" type=\"b\">\n      <default>false</default>\n    </key>\n" +
           "    <key name=\"enable-animations\" type=\"b\">\n      <default>" + value +
           "</default>\n    </key>\n  </schema>\n</schemalist>\n";
  };
  const fs::path system = dir / "usr" / "share" / "glib-2.0" / "schemas";
  const fs::path xml = system / "org.gnome.desktop.interface.gschema.xml";
  // arrange writes the files of the case, env is laid over the common environment, and answer is
  // what can be told without the tool. An empty answer means it cannot be told this way.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::map<std::string, std::string> env;
    std::optional<std::string> answer;
  };
  const std::vector<Case> cases = {
      {"the schema's default, nothing in its way", [&] { write(xml, schema("true")); }, {}, "true"},
      {"a default of off is read as plainly", [&] { write(xml, schema("false")); }, {}, "false"},
      {"an override of another key changes nothing",
       [&] {
         write(xml, schema("true"));
         // The section is the right one but the key is another, so the override has to be searched
         // by key and not only by section.
         write(system / "10_vendor.gschema.override", "[org.gnome.desktop.interface]\nmonospace-font-name='Mono 11'\n");
       },
       {},
       "true"},
      {"a vendor's override of this key",
       [&] {
         write(xml, schema("true"));
         write(system / "20_vendor.gschema.override", "[org.gnome.desktop.interface]\nenable-animations=false\n");
       },
       {},
       std::nullopt},
      {"the user's own dconf settings",
       [&] {
         write(xml, schema("true"));
         // XDG_CONFIG_HOME is not in the environment built below, so the user's database is looked
         // for under HOME/.config.
         write(dir / "home" / ".config" / "dconf" / "user", "GVariant");
       },
       {},
       std::nullopt},
      {"a dconf profile that may bring system databases",
       [&] {
         write(xml, schema("true"));
         write(dir / "etc" / "dconf" / "profile" / "user", "user-db:user\nsystem-db:local\n");
       },
       {},
       std::nullopt},
      {"another settings backend",
       [&] { write(xml, schema("true")); },
       {{"GSETTINGS_BACKEND", "keyfile"}},
       std::nullopt},
      {"another dconf profile", [&] { write(xml, schema("true")); }, {{"DCONF_PROFILE", "gdm"}}, std::nullopt},
      {"compiled schemas before the source, which could hold it",
       [&] {
         write(xml, schema("true"));
         // With XDG_DATA_HOME unset the user's data folder is HOME/.local/share, which comes
         // before the folders of XDG_DATA_DIRS.
         write(dir / "home" / ".local" / "share" / "glib-2.0" / "schemas" / "gschemas.compiled", "GVariant");
       },
       {},
       std::nullopt},
      {"no schema source anywhere", [] {}, {}, std::nullopt},
      {"no tool on the path: GNOME says nothing",
       [&] { write(xml, schema("false")); },
       {{"PATH", "/nonexistent"}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty tree, or an override or profile left by the one before would
    // decide its answer.
    fs::remove_all(dir);
    // The tool must be present and executable, yet it prints nothing, so an answer of true or
    // false can only have come from the schema.
    write(dir / "bin" / "gsettings", "#!/bin/sh\n");
    fs::permissions(dir / "bin" / "gsettings", fs::perms::owner_all);
    c.arrange();
    // The first PATH entry does not exist, so the search for the tool has to go on to the second.
    std::map<std::string, std::string> env = {{"HOME", (dir / "home").string()},
                                              {"XDG_DATA_DIRS", (dir / "usr" / "share").string()},
                                              {"PATH", "/nonexistent:" + (dir / "bin").string()}};
    // A case's own value replaces the common one: PATH set to /nonexistent hides the tool just
    // installed.
    for (const auto& [k, v] : c.env) env[k] = v;
    // Gives nullptr for an unset name, as getenv does. The pointer refers into env, which stays
    // unchanged during the call below.
    auto getEnv = [&](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    // dir takes the place of the file system's root, so the profile written under dir/etc/dconf is
    // found without touching the real /etc.
    EXPECT_EQ(gsettingsAnswerWithoutTool(getEnv, dir), c.answer) << c.what;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace twofold
