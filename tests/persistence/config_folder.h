#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "support/headless.h"

namespace twofold::testing {

// An engine over a resource folder of its own: the shipped resources, with the configuration
// text under test in place of the shipped one (no configuration when the text is unset).
class ConfigFolder {
 public:
  explicit ConfigFolder(const std::optional<std::string>& text, bool withGameScenes = false) {
    namespace fs = std::filesystem;
    static int serial = 0;
    root_ =
        fs::temp_directory_path() / ("twofold-config-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    for (const auto& entry : fs::directory_iterator(TWOFOLD_RESOURCES))
      if (entry.path().filename() != "ProjectConfig.txt")
        fs::create_symlink(entry.path(), root_ / entry.path().filename());
    if (text) std::ofstream(root_ / "ProjectConfig.txt") << *text;
    Headless::Options options;
    options.dataDir = root_ / "data";
    options.resources = root_;
    options.withGameScenes = withGameScenes;
    h_ = std::make_unique<Headless>(options);
  }
  ~ConfigFolder() {
    h_.reset();
    std::filesystem::remove_all(root_);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  Headless& headless() { return *h_; }
  Engine& engine() { return h_->engine(); }
  Log& log() { return h_->log(); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<Headless> h_;
};

}  // namespace twofold::testing
