#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/spoken_name.h"
#include "platform/ui/widgets.h"
#include "skins/skin_chs_btn_handler.h"
#include "support/headless.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;
using testing::Headless;

// The packaged resources with skin 1's first picture still on its way, as the browser's Menu
// sees them before the later package is in: every folder linked, Skin_1 rebuilt without it.
struct ArrivingResources {
  fs::path root;
  fs::path missing;
  fs::path source;

  ArrivingResources() {
    root = fs::temp_directory_path() / ("twofold-arriving-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path real = TWOFOLD_RESOURCES;
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "Skin_1")
        fs::create_directory_symlink(fs::absolute(entry.path()), root / entry.path().filename());
    fs::create_directories(root / "Skin_1");
    for (const auto& entry : fs::directory_iterator(real / "Skin_1"))
      if (entry.path().filename() != "image_1.webp")
        fs::create_symlink(fs::absolute(entry.path()), root / "Skin_1" / entry.path().filename());
    missing = root / "Skin_1" / "image_1.webp";
    source = fs::absolute(real / "Skin_1" / "image_1.webp");
    std::ofstream(root / "Arriving.txt") << "Skin_1/image_1.webp\n";
  }
  ~ArrivingResources() { fs::remove_all(root); }
};

Text* labelOf(Headless& h, const char* button) {
  return h.world().find(button)->getComponentInChildren<textSkinInList>()->getComponent<Text>();
}

TEST(SkinArriving, ASkinStillOnItsWayShowsAsLoadingAndChosenThenIsAppliedOnceItIsIn) {
  ArrivingResources res;
  Headless h({.withGameScenes = true, .resources = res.root});
  ASSERT_TRUE(h.loadScene("Menu"));
  h.step();
  ASSERT_TRUE(h.click("NewGameBtn"));
  h.step();
  h.step();
  auto* nightfall = h.world().find("2")->getComponent<SkinChsBtnHandler>();
  ASSERT_NE(nightfall, nullptr);
  EXPECT_TRUE(nightfall->loading());
  EXPECT_EQ(labelOf(h, "2")->text, "Nightfall\u2026");
  EXPECT_EQ(labelOf(h, "3")->text, "Seafoam") << "a skin that is in shows its name alone";
  // The skin in use (the default) is marked by its tint, by its tab and in its spoken name; the
  // others are not, and the one on its way says so.
  EXPECT_NE(h.world().find("1")->getComponent<Image>()->color, h.world().find("3")->getComponent<Image>()->color);
  auto spoken = [&](const char* button) { return spokenName(*h.world().find(button)->getComponent<Button>()); };
  auto marked = [&](const char* button) {
    Transform* mark = h.world().find(button)->transform().find(std::string("InUseMark") + button);
    return mark && mark->gameObject().activeInHierarchy();
  };
  EXPECT_TRUE(marked("1"));
  EXPECT_FALSE(marked("3"));
  EXPECT_EQ(spoken("1"), "Sandstone, chosen");
  EXPECT_EQ(spoken("2"), "Nightfall, loading");
  EXPECT_EQ(spoken("3"), "Seafoam");
  EXPECT_EQ(focusSentence(*h.world().find("1")->getComponent<Button>(), 1, 6), "Sandstone, chosen, button, 1 of 6");
  // Another skin in use moves the mark.
  h.prefs().setInt("currentSkin", 2);
  h.step();
  EXPECT_FALSE(marked("1"));
  EXPECT_TRUE(marked("3"));
  EXPECT_EQ(spoken("1"), "Sandstone");
  EXPECT_EQ(spoken("3"), "Seafoam, chosen");

  ASSERT_TRUE(h.click("2"));
  h.step();
  EXPECT_EQ(h.engine().activeScene(), "Menu") << "no game under a skin whose pictures are not there";
  EXPECT_TRUE(nightfall->chosenWhileLoading());

  fs::create_symlink(res.source, res.missing);
  for (int i = 0; i < 30 && h.engine().activeScene() == "Menu"; ++i) h.step(1.0f / 60.0f);
  EXPECT_EQ(h.engine().activeScene(), "Game") << "applied once it is in";
  EXPECT_EQ(h.prefs().getInt("currentSkin"), 1);
}

}  // namespace
}  // namespace twofold
