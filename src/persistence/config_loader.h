#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace twofold {

class Engine;

// The project configuration: a flat table of texts read lazily from "ProjectConfig.txt" in the
// packaged resources. It decides how many skins are offered and what they are called.
// The table belongs to the engine, so every engine (and every test) starts without one.
// A file that is missing, empty, too large, not JSON or not an object gives the configuration
// built into the game instead, so every skin and every way into a game keep working.
class ConfigLoader {
 public:
  using Table = nlohmann::ordered_map<std::string, std::string>;  // keeps insertion order

  static constexpr const char* admobIdKey = "AdmobAdsId";
  static constexpr const char* admobBannerIdKey = "AdmobBannerId";
  static constexpr const char* admobInterstitialIdKey = "AdmobInterstitialId";
  static constexpr const char* admobRewardIdKey = "AdmobRewardId";
  static constexpr const char* useAdmob = "useAdmob";
  static constexpr const char* useTestAds = "useTestAds";
  static constexpr const char* useSkinsHandicap = "useSkinsCountHandicap";
  static constexpr const char* skinsCountHandicap = "SkinsCountHamdicap";
  static constexpr const char* skinNameArray = "skinName_";
  static constexpr const char* skinsInResources = "skinsInResorces";
  static constexpr const char* isFinalVersion = "isFinalVersion";
  static constexpr const char* fileName = "ProjectConfig.txt";
  static constexpr int maxParametersCount = 20;
  static constexpr const char* STARTEND_SEPARATOR = "\"";
  static constexpr const char* KEY_SEPARATOR = ":";
  static constexpr const char* LINE_SEPARATOR = "/n";
  static constexpr const char* VALUE_SEPARATOR = ",";

  struct configStruct {
    std::string _admobAdsId;
    std::vector<std::string> _skinsName;
    bool _useSkinsCountHandigap = false;
    int _skinsCountHandigap = 0;
  };

  // What the class keeps between calls, one per engine.
  struct State {
    explicit State(Engine& engine);
    std::string pathToConfig;  // the data folder's "Resources"; empty when there is no data folder
    bool isLoadedConfig = false;
    bool isFinalVersionProject = false;
    std::vector<std::string> skinsName;
    std::optional<Table> configDict;
    bool reportedBadFile = false;         // a broken file is reported once, not at every lookup
    std::set<std::string> reportedRange;  // keys whose out-of-range count was reported
  };
  static State& state(Engine& engine);
  // The table as it stands, without loading it; null when none exists.
  static const Table* configDict(Engine& engine);
  // A direct look into the table, as the skin-name readers do: empty when the key is absent;
  // throws when no table has been loaded at all.
  static std::string lookUpLoaded(Engine& engine, const std::string& key);

  static std::string GetParameter(Engine& engine, const std::string& key);
  // A count (of skins): the value as a number, 0 when missing or not one, clamped to 0..64 with
  // a warning once per key when it is outside.
  static int GetCount(Engine& engine, const std::string& key);
  // The configuration built into the game, used whole when the file cannot give a table.
  static const char* builtInText();
  static void LoadFile(Engine& engine);
  static void SetParameter(Engine& engine, const std::string& key, const std::string& value);
  static void SaveToConfigFile(Engine& engine);

  // Not used by the game itself; public so tools and tests can merge pairs and print the table.
  static void StringToStruct(Engine& engine, const std::string& json);
  static std::string GenerateJsonObj(Engine& engine);

 private:
  static bool JsonToDict(Engine& engine, const std::string& json);
  static void checkIsFinalVersion(Engine& engine);
};

}  // namespace twofold
