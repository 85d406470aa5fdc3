#pragma once
// What every end-to-end test needs: SDL's dummy drivers, a scratch folder of its own, a way to
// run the real twofold binary, and a reader for its trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/json.h"

namespace e2e {

namespace fs = std::filesystem;

// Reads a trace as it grows and hands back its newest whole line.
class TraceFollower {
 public:
  explicit TraceFollower(fs::path file) : file_(std::move(file)) {}
  std::optional<twofold::Json> newestLine() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(static_cast<std::streamoff>(read_));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = chunk.rfind('\n');
    if (end == std::string::npos) return std::nullopt;  // no whole new line yet
    read_ += end + 1;
    size_t start = chunk.rfind('\n', end == 0 ? 0 : end - 1);
    start = start == std::string::npos || start >= end ? 0 : start + 1;
    twofold::Json j = twofold::Json::parse(chunk.substr(start, end - start), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
  }

 private:
  fs::path file_;
  size_t read_ = 0;
};

class BinaryTest : public ::testing::Test {
 protected:
  struct Outcome {
    int code = -1;    // the exit code; -1 when the program did not exit by itself
    std::string err;  // what it wrote to stderr
  };

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("twofold_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    // TWOFOLD_KEEP_E2E=1 leaves the folder, screenshots and all, for a look.
    if (!std::getenv("TWOFOLD_KEEP_E2E")) fs::remove_all(dir_);
  }

  // Runs the binary with the packaged resources and `args` (already quoted as the shell needs).
  Outcome run(const std::string& args) {
    fs::path err = dir_ / "stderr.txt";
    std::string cmd = std::string("'") + TWOFOLD_BINARY + "' --resources '" + TWOFOLD_RESOURCES + "' " + args +
                      " >/dev/null 2>'" + err.string() + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(err);
    return r;
  }

  fs::path write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }

  // Shared with helpers outside the fixture.
 public:
  // Every whole line of a trace; a line cut short (a killed game) is left out.
  static std::vector<twofold::Json> readTrace(const fs::path& file) {
    std::vector<twofold::Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      twofold::Json j = twofold::Json::parse(line, nullptr, false);
      if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
  }

  static std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 protected:
  std::string data() const { return "--data-dir '" + (dir_ / "data").string() + "'"; }

  fs::path dir_;
};

}  // namespace e2e
