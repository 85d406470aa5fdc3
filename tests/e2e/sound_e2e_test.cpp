// The real binary's sound, written to a file by SDL's disk driver: the Menu's music and a move's
// click reach the output, and with both switches off the output is silence. The music's device and
// the clicks' both write the one file; the Menu plays only music, and the Game here only clicks.
#include "e2e/e2e_support.h"
#include "support/disk_audio.h"

namespace e2e {
namespace {

class SoundE2e : public BinaryTest {
 protected:
  // The loudest sample of a run of `args` (the window on the dummy driver, so sound is on).
  float loudestOf(const std::string& args) {
    fs::path out = dir_ / "sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    Outcome r = run(data() + " --frames 45 " + args);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("twofold: "), std::string::npos) << r.err;
    std::string bytes = slurp(out);
    EXPECT_GT(bytes.size(), 8192u) << "the device wrote next to nothing";
    return twofold::testing::loudestSample(bytes);
  }
};

TEST_F(SoundE2e, TheMusicAndAMovesClickAreHeardAndTheSwitchesSilenceThem) {
  EXPECT_GT(loudestOf("--scene Menu"), 0.02f) << "the Menu's music";
  fs::path keys = write("keys.txt", "3 key Left\n8 key Right\n13 key Up\n18 key Down\n");
  EXPECT_GT(loudestOf("--scene Game --seed 4 --set MusicOn=0 --script '" + keys.string() + "'"), 0.02f)
      << "the clicks of the moves";
  EXPECT_EQ(loudestOf("--scene Game --seed 4 --set MusicOn=0 --set SoundOn=0 --script '" + keys.string() + "'"), 0.0f);
}

}  // namespace
}  // namespace e2e
