#pragma once
// Running the real binary until a condition on its trace holds, then killing it with SIGKILL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "platform/storage/json.h"

extern char** environ;

namespace e2e {

// Starts `args` (the binary first, writing its trace to `traceFile`) and kills it once `stop`
// holds for the newest traced line; returns whether it was killed rather than ending by itself.
template <class Stop>
bool runAndKill(std::vector<std::string> args, const std::filesystem::path& traceFile, Stop stop) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  TraceFollower follower(traceFile);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return false;  // ended by itself
    // Only what the game wrote since the last look is read, so watching keeps up with a fast game.
    if (std::optional<twofold::Json> last = follower.newestLine(); last && stop(*last)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the game ended before it could be killed";
  return WIFSIGNALED(status);
}

}  // namespace e2e
