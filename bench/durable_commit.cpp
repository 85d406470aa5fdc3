// What a game over's table commit costs now that it is synced to the disk itself (it must
// outlast a power cut), beside the same commit as every other one is made (synced only at
// checkpoints), and beside its floor: one 4 KiB write and an fdatasync, the least that puts
// anything on a disk for good. A move's commit stays unsynced; it is shown beside a plain write.
// The store lives beside this program, on the same disk as the build, not on a memory disk.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "persistence/pref_keys.h"
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/pref_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main() {
  const fs::path dir =
      twofold::files::runningProgram("durable_commit").parent_path() / ("durable-commit-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  twofold::Log log;
  log.setEcho(false);
  twofold::PrefStore store(log);
  store.open(dir / "prefs.sqlite");
  if (!store.onDisk()) {
    std::fprintf(stderr, "durable_commit: no store in %s\n", dir.c_str());
    return 1;
  }
  const int fd = ::open((dir / "floor.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string page(4096, 'x');
  const std::string game = "1 4 1234 2 4 8 16 0 0 2 0 0 0 4 0 0 0 0 2";

  constexpr int kRounds = 200;
  std::vector<double> normal, durable, floorSync, move, floorWrite;
  for (int round = 0; round < kRounds; ++round) {
    // Interleaved, so a noisy moment of the machine falls on every side alike.
    for (bool sync : {false, true}) {
      for (int i = 0; i <= 10; ++i) store.setInt(twofold::PrefKey::HighscoreAt(i), round * 100 + i + (sync ? 50 : 0));
      if (sync) store.requestDurableCommit();
      auto t0 = Clock::now();
      store.flush();
      (sync ? durable : normal).push_back(microseconds(Clock::now() - t0));
    }
    auto t0 = Clock::now();
    if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || ::fdatasync(fd) != 0)
      return 1;
    floorSync.push_back(microseconds(Clock::now() - t0));

    store.setString("SavedGame4", game + std::to_string(round));
    t0 = Clock::now();
    store.flush();
    move.push_back(microseconds(Clock::now() - t0));
    t0 = Clock::now();
    if (::pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size())) return 1;
    floorWrite.push_back(microseconds(Clock::now() - t0));
  }
  ::close(fd);
  store.close();
  fs::remove_all(dir);
  if (log.warnings() > 0) {
    std::fprintf(stderr, "durable_commit: the store warned: %s\n", log.lines().back().text.c_str());
    return 1;
  }

  const double n = median(normal), d = median(durable), f = median(floorSync);
  const double m = median(move), w = median(floorWrite);
  std::printf("medians of %d rounds, on the build's disk\n", kRounds);
  std::printf(
      "  game-over commit, durable (synced)      %9.1f us   floor (4 KiB write + fdatasync) %9.1f us   ratio %5.2f\n",
      d, f, f > 0 ? d / f : 0.0);
  std::printf("  game-over commit, as before (unsynced)  %9.1f us   durable costs %.2fx this\n", n,
              n > 0 ? d / n : 0.0);
  std::printf(
      "  move commit, unchanged (unsynced)       %9.1f us   floor (4 KiB write)             %9.1f us   ratio %5.2f\n",
      m, w, w > 0 ? m / w : 0.0);
  return 0;
}
