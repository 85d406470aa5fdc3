/*
 * Checks how game parameters reach the preference store: which key each one uses, what loading an
 * absent one gives, and when a saved value is on disk. The tests go through SaveManager and then
 * look at the store itself, once through a second PrefStore opened on the same database.
 */
#include <gtest/gtest.h>

#include "persistence/save_manager.h"
#include "support/headless.h"

namespace twofold {
namespace {

using P = SaveManager::SaveParameters;

TEST(SaveManager, EveryParameterHasItsOwnKey) {
  const std::pair<P, const char*> expected[] = {
      {P::isNotFirstRun, "isNotFirstRun"},     {P::isTutorialNow, "isTutorialNow"},
      {P::CurrentLevel, "CurrentLevel"},       {P::Score, "Score"},
      {P::CurrentGameMode, "CurrentGameMode"}, {P::GameSize, "GameSize"},
      {P::CurrentSkin, "CurrentSkin"},
  };
  // The size check catches a parameter added to the map but not to the list above.
  EXPECT_EQ(SaveManager::availableParameters().size(), 7u);
  for (auto& [parameter, key] : expected) EXPECT_STREQ(SaveManager::availableParameters().at(parameter), key);
  EXPECT_EQ(static_cast<int>(P::CurrentSkin), 6);
}

TEST(SaveManager, SaveThenLoadAndAbsentIsZero) {
  testing::Headless h;
  EXPECT_EQ(SaveManager::Load(h.engine(), P::GameSize), 0);
  SaveManager::Save(h.engine(), P::GameSize, 2);
  EXPECT_EQ(SaveManager::Load(h.engine(), P::GameSize), 2);
  EXPECT_EQ(h.prefs().getInt("GameSize"), 2);
  // "currentSkin" and "CurrentSkin" are different keys.
  h.prefs().setInt("currentSkin", 3);
  EXPECT_EQ(SaveManager::Load(h.engine(), P::CurrentSkin), 0);
}

TEST(SaveManager, SaveIsOnDiskAsSoonAsItReturns) {
  auto dir = std::filesystem::temp_directory_path() / ("twofold-save-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    testing::Headless h({.dataDir = dir});
    SaveManager::Save(h.engine(), P::GameSize, 1);
    // Nothing pending right after Save means the write is not left for a later flush.
    EXPECT_FALSE(h.prefs().hasPending());
    Log log;
    log.setEcho(false);
    PrefStore other(log);  // a second reader sees it while the game still runs
    other.open(dir / "prefs.sqlite");
    EXPECT_EQ(other.getInt("GameSize"), 1);
  }
  // The block above has closed both stores by now, so no database is open when its folder goes.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace twofold
