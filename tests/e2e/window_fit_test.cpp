// The first window fits the display it opens on, on a real X server (Xvfb) the size of a
// common laptop screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  auto be = [&](int at) {
    return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3];
  };
  return {be(16), be(20)};
}

class WindowFit : public e2e::BinaryTest {
 protected:
  void TearDown() override {
    if (changedAsan_) {
      if (keptAsan_)
        setenv("ASAN_OPTIONS", keptAsan_->c_str(), 1);
      else
        unsetenv("ASAN_OPTIONS");
    }
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
    BinaryTest::TearDown();
  }
  // A virtual X display of `w` x `h`; false when this machine has no Xvfb.
  bool startDisplay(int w, int h) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    xvfb_ = fork();
    if (xvfb_ == 0) {
      close(fds[0]);
      const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
      const std::string fd = std::to_string(fds[1]);
      if (!std::freopen("/dev/null", "w", stderr)) _exit(127);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The display number, a line written once the server takes connections.
    std::string number;
    for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // A real window loads the system's X, GL and D-Bus libraries, whose own allocations live to
    // the exit, which LeakSanitizer reports in a sanitized build; this test looks at the window.
    const char* asan = std::getenv("ASAN_OPTIONS");
    keptAsan_ = asan ? std::optional<std::string>(asan) : std::nullopt;
    changedAsan_ = true;
    setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : "") + "detect_leaks=0").c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    return true;
  }
  pid_t xvfb_ = -1;
  std::optional<std::string> keptAsan_;
  bool changedAsan_ = false;
};

TEST_F(WindowFit, TheFirstWindowFitsALaptopScreenKeepingItsShapeAndAGivenSizeIsKept) {
  if (!startDisplay(1366, 768)) GTEST_SKIP() << "no Xvfb here";
  const fs::path shot = dir_ / "window.png";
  Outcome r = run(data() + " --frames 10 --screenshot '" + shot.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  auto [w, h] = pngSize(shot);
  EXPECT_LE(h, 768u - 40u) << "room is left for the title bar";
  EXPECT_GE(h, 600u) << "shrunk no more than needed";
  EXPECT_NEAR(static_cast<double>(w) / h, 540.0 / 960.0, 0.01);

  // Asked for, a size is the player's own.
  r = run(data() + " --size 400x300 --frames 10 --screenshot '" + shot.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(pngSize(shot), std::make_pair(400u, 300u));
}

}  // namespace
