#pragma once
#include <map>

namespace twofold {

class Engine;

// The settings store: a fixed table from each setting to its preference key, and the two
// operations that store and load an integer under such a key.
class SaveManager {
 public:
  enum class SaveParameters : int {
    isNotFirstRun = 0,
    isTutorialNow = 1,
    CurrentLevel = 2,
    Score = 3,
    CurrentGameMode = 4,
    GameSize = 5,
    CurrentSkin = 6,
  };

  // Stores `value` under the parameter's key and flushes the store at once.
  static void Save(Engine& engine, SaveParameters parameter, int value);
  // The integer under the parameter's key, 0 when absent.
  static int Load(Engine& engine, SaveParameters parameter);

  static const std::map<SaveParameters, const char*>& availableParameters();
};

}  // namespace twofold
