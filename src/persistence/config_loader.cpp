#include "persistence/config_loader.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "persistence/decimal.h"
#include "platform/engine.h"
#include "platform/storage/files.h"
#include "platform/storage/json.h"

namespace twofold {

namespace {
// The configuration the game ships with, kept in the binary for when the packaged file cannot
// give a table: without it there would be no skins and no way into a game. A test keeps it
// equal to resources/ProjectConfig.txt.
constexpr const char* kBuiltIn = R"({
  "isFinalVersion": "0",
  "skinsInResorces": "5",
  "useSkinsCountHandicap": "0",
  "SkinsCountHamdicap": "5",
  "skinName_0": "Sandstone",
  "skinName_1": "Nightfall",
  "skinName_2": "Seafoam",
  "skinName_3": "Bubblegum",
  "skinName_4": "Contrast"
})";

// More skins than this is not a configuration of ours.
constexpr int kMaxCount = 64;
}  // namespace

const char* ConfigLoader::builtInText() { return kBuiltIn; }

ConfigLoader::State::State(Engine& engine) {
  if (!engine.dataDir().empty()) pathToConfig = (engine.dataDir() / "Resources").string();
}

ConfigLoader::State& ConfigLoader::state(Engine& engine) { return engine.service<State>(); }

const ConfigLoader::Table* ConfigLoader::configDict(Engine& engine) {
  auto& dict = state(engine).configDict;
  return dict ? &*dict : nullptr;
}

std::string ConfigLoader::lookUpLoaded(Engine& engine, const std::string& key) {
  const Table* dict = configDict(engine);
  if (!dict) throw std::logic_error("no configuration table is loaded");
  auto it = dict->find(key);
  return it == dict->end() ? std::string() : it->second;
}

std::string ConfigLoader::GetParameter(Engine& engine, const std::string& key) {
  if (!configDict(engine)) LoadFile(engine);
  const Table* dict = configDict(engine);
  if (!dict) return {};
  auto it = dict->find(key);
  return it == dict->end() ? std::string() : it->second;
}

void ConfigLoader::LoadFile(Engine& engine) {
  engine.log().info("LoadFile");
  std::string path = fileName;
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".txt") == 0) path.resize(path.size() - 4);
  std::optional<std::string> text = engine.resources().loadText(path);
  State& s = state(engine);
  // Whatever is wrong with the file, the game goes on with the configuration it was built with.
  auto useBuiltIn = [&](const std::string& why) {
    if (!s.reportedBadFile)
      engine.log().warning(std::string("Project configuration ") + fileName + " " + why + "; using defaults");
    s.reportedBadFile = true;
    JsonToDict(engine, kBuiltIn);
  };
  if (!text || text->empty()) return useBuiltIn("is missing or empty");
  // A configuration is a few hundred bytes; anything this large is not ours.
  constexpr size_t kMaxBytes = 1 << 20;
  if (text->size() > kMaxBytes) return useBuiltIn("is larger than 1 MiB");
  s.isLoadedConfig = JsonToDict(engine, *text);
  if (!s.isLoadedConfig) return useBuiltIn("is not valid JSON");
  if (!s.configDict) useBuiltIn("is not a JSON object");
}

int ConfigLoader::GetCount(Engine& engine, const std::string& key) {
  int value = parseIntOrZero(GetParameter(engine, key));
  int clamped = std::clamp(value, 0, kMaxCount);
  if (clamped != value && state(engine).reportedRange.insert(key).second)
    engine.log().warning(std::string("Project configuration ") + fileName + ": " + key + " = " + std::to_string(value) +
                         " is out of range (0 to " + std::to_string(kMaxCount) + "); using " + std::to_string(clamped));
  return clamped;
}

namespace {
// The reader would keep the last of two equal keys; the table must refuse the second one.
class DuplicateKeyGuard {
 public:
  bool operator()(int depth, OrderedJson::parse_event_t event, OrderedJson& parsed) {
    switch (event) {
      case OrderedJson::parse_event_t::object_start: open_.emplace_back(); break;
      case OrderedJson::parse_event_t::object_end:
        if (!open_.empty()) open_.pop_back();
        break;
      case OrderedJson::parse_event_t::key:
        if (depth == 1 && !open_.empty() && !open_.back().insert(parsed.get<std::string>()).second)
          throw std::runtime_error("the key '" + parsed.get<std::string>() + "' occurs twice");
        break;
      default: break;
    }
    return true;
  }

 private:
  std::vector<std::unordered_set<std::string>> open_;
};

std::optional<ConfigLoader::Table> tableOf(const OrderedJson& value) {
  if (!value.is_object()) return std::nullopt;
  ConfigLoader::Table table;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const OrderedJson& v = it.value();
    if (v.is_string())
      table.emplace(it.key(), v.get<std::string>());
    else if (v.is_number() || v.is_boolean())
      table.emplace(it.key(), v.dump());
  }
  return table;
}
}  // namespace

bool ConfigLoader::JsonToDict(Engine& engine, const std::string& json) {
  State& s = state(engine);
  try {
    if (s.configDict)
      s.configDict->clear();
    else
      s.configDict.emplace();
    // Shared so the guard keeps its stack while the reader copies the callback around.
    auto guard = std::make_shared<DuplicateKeyGuard>();
    // Read in the file's own member order, so the table (and a saved file) keeps it.
    auto callback = [guard](int depth, OrderedJson::parse_event_t event, OrderedJson& v) {
      return (*guard)(depth, event, v);
    };
    OrderedJson parsed = OrderedJson::parse(json, callback, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    s.configDict = tableOf(parsed);
    checkIsFinalVersion(engine);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ConfigLoader::checkIsFinalVersion(Engine& engine) {
  State& s = state(engine);
  if (!s.configDict) return;
  auto it = s.configDict->find(isFinalVersion);
  if (it != s.configDict->end() && it->second == "1") s.isFinalVersionProject = true;
}

void ConfigLoader::SetParameter(Engine& engine, const std::string& key, const std::string& value) {
  State& s = state(engine);
  // Merge into the configuration, not into a blank table that would hide the file.
  if (!s.configDict) LoadFile(engine);
  if (!s.configDict) s.configDict.emplace();
  s.configDict->erase(key);
  s.configDict->emplace(std::string(key), std::string(value));
}

void ConfigLoader::StringToStruct(Engine& engine, const std::string& json) {
  size_t from = 0;
  for (;;) {
    size_t comma = json.find(VALUE_SEPARATOR, from);
    std::string piece = json.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    size_t colon = piece.find(KEY_SEPARATOR);
    if (colon != std::string::npos) {
      size_t next = piece.find(KEY_SEPARATOR, colon + 1);
      SetParameter(engine, piece.substr(0, colon),
                   piece.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1));
    }
    // A piece without a key separator has no value to store; it is passed over.
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
}

std::string ConfigLoader::GenerateJsonObj(Engine& engine) {
  OrderedJson object = OrderedJson::object();
  if (const Table* dict = configDict(engine))
    for (const auto& [key, value] : *dict) object[key] = value;
  try {
    return object.dump();
  } catch (const std::exception&) {
    return {};
  }
}

void ConfigLoader::SaveToConfigFile(Engine& engine) {
  const std::string& folder = state(engine).pathToConfig;
  if (folder.empty()) {
    engine.log().warning("The configuration was not saved: there is no data folder");
    return;
  }
  if (!files::directoryExists(folder) && !files::createDirectory(folder)) {
    engine.log().warning("The configuration was not saved: cannot create " + folder);
    return;
  }
  std::string file = folder + "/" + fileName;
  if (!files::writeAllText(file, GenerateJsonObj(engine)))
    engine.log().warning("The configuration was not saved: cannot write " + file);
}

}  // namespace twofold
