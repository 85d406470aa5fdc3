// What the idle and start-up measurements share: starting a program with the present probe
// preloaded, reading the probe, and reading a process's own CPU time.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "probe_record.h"

extern char** environ;

namespace bench {

inline double monotonicSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A mapped probe file; every program started with it counts its presents into it.
class Probe {
 public:
  explicit Probe(std::string path) : path_(std::move(path)) {
    int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ftruncate(fd, sizeof(ProbeRecord)) != 0) std::abort();
    void* p = mmap(nullptr, sizeof(ProbeRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p == MAP_FAILED) std::abort();
    record_ = static_cast<ProbeRecord*>(p);
  }
  ~Probe() {
    munmap(record_, sizeof(ProbeRecord));
    unlink(path_.c_str());
  }
  void reset() {
    record_->presents = 0;
    record_->firstPresentNs = 0;
  }
  long long presents() const { return record_->presents.load(); }
  // Seconds on the monotonic clock, or a negative number before the first present.
  double firstPresent() const {
    long long ns = record_->firstPresentNs.load();
    return ns == 0 ? -1.0 : static_cast<double>(ns) * 1e-9;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  ProbeRecord* record_ = nullptr;
};

// Starts `argv` with the probe preloaded and `extraEnv` applied ("NAME=value" sets, "NAME"
// alone removes); returns its pid.
inline pid_t start(const std::vector<std::string>& argv, const Probe& probe, const std::string& probeLibrary,
                   const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool replaced = s.rfind("LD_PRELOAD=", 0) == 0 || s.rfind("TWOFOLD_PROBE=", 0) == 0;
    for (const std::string& x : extraEnv)
      if (s.rfind(x.substr(0, x.find('=')) + "=", 0) == 0) replaced = true;
    if (!replaced) env.push_back(s);
  }
  env.push_back("LD_PRELOAD=" + probeLibrary);
  env.push_back("TWOFOLD_PROBE=" + probe.path());
  for (const std::string& x : extraEnv)
    if (x.find('=') != std::string::npos) env.push_back(x);
  std::vector<char*> a, e;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  e.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The process's own user and system time so far, in seconds (clock-tick resolution).
inline double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');  // the program's name may hold spaces
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoull(f);
    if (i == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Each thread's wake-ups so far (the times it slept and was woken: its voluntary context
// switches), by thread id. Threads that ended are gone from the list.
inline std::map<std::string, long long> threadWakeups(pid_t pid) {
  std::map<std::string, long long> wakeups;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
        wakeups[task.path().filename().string()] = std::stoll(line.substr(line.find(':') + 1));
  }
  return wakeups;
}

// Wake-ups of every thread between two readings; a thread that started in between counts from 0.
inline long long wakeupsBetween(const std::map<std::string, long long>& before,
                                const std::map<std::string, long long>& after) {
  long long total = 0;
  for (const auto& [tid, n] : after) {
    auto it = before.find(tid);
    total += n - (it == before.end() ? 0 : it->second);
  }
  return total;
}

inline void sleepSeconds(double s) {
  timespec ts{static_cast<time_t>(s), static_cast<long>((s - static_cast<double>(static_cast<time_t>(s))) * 1e9)};
  nanosleep(&ts, nullptr);
}

// Asks the program to quit (SDL turns SIGTERM into a quit event), then makes sure it is gone.
inline void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    sleepSeconds(0.1);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Runs a program to its end with output dropped; true when it exited with 0.
inline bool runToEnd(const std::vector<std::string>& argv) {
  std::vector<char*> a;
  for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, a[0], &actions, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
