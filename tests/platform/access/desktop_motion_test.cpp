// Reading the desktop's "fewer animations" from what GNOME, KDE and GTK leave behind.
#include "platform/access/desktop_motion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/env_var.h"

namespace twofold {
namespace {

using namespace desktop_motion;

TEST(DesktopMotion, EachDesktopsWordsForAnimationsOnAndOff) {
  EXPECT_EQ(animationsFromGsettings("false\n"), false);
  EXPECT_EQ(animationsFromGsettings("true\n"), true);
  EXPECT_EQ(animationsFromGsettings(""), std::nullopt) << "no such key: nothing said";
  EXPECT_EQ(animationsFromGsettings("No such schema “org.gnome.desktop.interface”\n"), std::nullopt);

  EXPECT_EQ(animationsFromKdeGlobals("[General]\nfoo=1\n[KDE]\nAnimationDurationFactor=0\n"), false);
  EXPECT_EQ(animationsFromKdeGlobals("[KDE]\nAnimationDurationFactor=0.5\n"), true);
  EXPECT_EQ(animationsFromKdeGlobals("[General]\nAnimationDurationFactor=0\n"), std::nullopt)
      << "only the KDE section counts";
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
  EnvVar path("PATH", "/nonexistent");
  EnvVar config("XDG_CONFIG_HOME", dir.string());

  EXPECT_FALSE(prefersReducedMotion()) << "nothing written: animations as usual";
  std::ofstream(dir / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-enable-animations=0\n";
  EXPECT_TRUE(prefersReducedMotion());
  std::ofstream(dir / "kdeglobals") << "[KDE]\nAnimationDurationFactor=1\n";
  EXPECT_TRUE(prefersReducedMotion()) << "one desktop's \"on\" does not undo another's \"off\"";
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
  EnvVar path("PATH", dir.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  auto tool = [&](const std::string& says) {
    std::ofstream(dir / "gsettings")
        << "#!/bin/sh\n[ \"$*\" = \"get org.gnome.desktop.interface enable-animations\" ] && "
        << "echo " << says << "\n";
    fs::permissions(dir / "gsettings", fs::perms::owner_all);
  };

  tool("false");
  MotionQuestion asked;
  EXPECT_TRUE(asked.prefersReducedMotion());
  tool("true");
  EXPECT_TRUE(asked.prefersReducedMotion()) << "asked once, answered every time";
  EXPECT_FALSE(MotionQuestion().prefersReducedMotion());
  { MotionQuestion neverAsked; }  // its tool is stopped and reaped

  fs::remove_all(dir);
}

}  // namespace
}  // namespace twofold
