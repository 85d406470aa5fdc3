// The board in words from the real binary: every sentence it says (--announce-log) beside its
// trace, and one sentence reaching a real speech-dispatcher.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <regex>
#include <thread>

#include "e2e/e2e_support.h"

namespace e2e {
namespace {

using twofold::Json;

struct Sentence {
  long frame;
  std::string urgency;
  std::string text;
};

std::vector<Sentence> readSentences(const fs::path& file) {
  std::vector<Sentence> out;
  std::ifstream in(file);
  static const std::regex line(R"((\d+) (polite|assertive) (.+))");
  for (std::string s; std::getline(in, s);) {
    std::smatch m;
    if (std::regex_match(s, m, line)) out.push_back({std::stol(m[1]), m[2], m[3]});
  }
  return out;
}

class SpeechE2e : public BinaryTest {
 protected:
  // libspeechd 0.11.4 leaks a few bytes inside spd_open2 when no daemon answers; that is the
  // library's, so the sanitizer's leak check is told to let exactly that one pass.
  void SetUp() override {
    BinaryTest::SetUp();
    const fs::path supp = write("lsan.supp", "leak:spd_open2\n");
    const char* before = std::getenv("LSAN_OPTIONS");
    keptLsan_ = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("LSAN_OPTIONS", ((before ? std::string(before) + ":" : "") + "suppressions=" + supp.string()).c_str(), 1);
    // The leak is made inside glib, whose frames the fast unwinder cannot walk back to spd_open2.
    const char* asan = std::getenv("ASAN_OPTIONS");
    keptAsan_ = asan ? std::optional<std::string>(asan) : std::nullopt;
    setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : "") + "fast_unwind_on_malloc=0").c_str(), 1);
  }
  void TearDown() override {
    if (keptLsan_)
      setenv("LSAN_OPTIONS", keptLsan_->c_str(), 1);
    else
      unsetenv("LSAN_OPTIONS");
    if (keptAsan_)
      setenv("ASAN_OPTIONS", keptAsan_->c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
    unsetenv("SPEECHD_ADDRESS");
    BinaryTest::TearDown();
  }

  // A speech-dispatcher of the test's own, on a socket of its own, whose one voice writes what
  // it is given to a file (the generic module running printf) and plays into ALSA's null device.
  bool startDaemon() {
    const fs::path modules = "/usr/lib/speech-dispatcher-modules";
    if (std::system("command -v speech-dispatcher >/dev/null 2>&1") != 0 || !fs::exists(modules / "sd_generic"))
      return false;
    fs::create_directories(dir_ / "sd/modules");
    fs::create_directories(dir_ / "sd/log");
    const std::string socket = (dir_ / "sd/speechd.sock").string();
    write("sd/speechd.conf", "CommunicationMethod \"unix_socket\"\nSocketPath \"" + socket +
                                 "\"\nTimeout 30\nLogLevel 3\nLogDir \"" + (dir_ / "sd/log").string() +
                                 "\"\nAudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n"
                                 "AddModule \"recorder\" \"sd_generic\" \"recorder.conf\"\nDefaultModule \"recorder\"\n"
                                 "LanguageDefaultModule \"en\" \"recorder\"\n");
    write("sd/modules/recorder.conf",
          "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + (dir_ / "spoken.txt").string() +
              "\"\nGenericLanguage \"en\" \"en\" \"utf-8\"\nAddVoice \"en\" \"MALE1\" \"en\"\n");
    daemon_ = fork();
    if (daemon_ == 0) {
      execlp("speech-dispatcher", "speech-dispatcher", "-s", "-t", "30", "-C", (dir_ / "sd").c_str(), "-S",
             socket.c_str(), "-m", modules.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).c_str(), 1);
    return fs::exists(socket);
  }

  pid_t daemon_ = -1;
  std::optional<std::string> keptLsan_, keptAsan_;
};

// Four moves and nothing else: one sentence each, in the frame of its key, agreeing with the
// trace.
TEST_F(SpeechE2e, WithSpeechOnEveryMoveSaysOneSentenceThatAgreesWithTheTrace) {
  setenv("SPEECHD_ADDRESS", ("unix_socket:" + (dir_ / "nobody.sock").string()).c_str(), 1);
  fs::path script = write("moves.txt", "30 key Left\n60 key Up\n90 key Right\n120 key Down\n");
  fs::path log = dir_ / "said.txt", trace = dir_ / "trace.jsonl";
  Outcome r = run("--headless --seed 11 --scene Game --set SpeakMoves=1 " + data() + " --script '" + script.string() +
                  "' --announce-log '" + log.string() + "' --trace '" + trace.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;

  const std::vector<Sentence> said = readSentences(log);
  const std::vector<Json> frames = readTrace(trace);
  ASSERT_GE(frames.size(), 121u);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front().text.rfind("New game, 4 by 4.", 0), 0u) << said.front().text;
  std::map<long, std::vector<std::string>> byFrame;
  for (const Sentence& s : said) byFrame[s.frame].push_back(s.text);
  const char* names[] = {"Left", "Up", "Right", "Down"};
  for (int i = 0; i < 4; ++i) {
    const long frame = 30 * (i + 1);
    ASSERT_EQ(byFrame[frame].size(), 1u) << "frame " << frame;
    const std::string& s = byFrame[frame][0];
    const Json& after = frames[frame - 1];
    const Json& before = frames[frame - 2];
    if (after.at("board") == before.at("board")) {
      EXPECT_EQ(s.rfind("Nothing moves", 0), 0u) << s;
      continue;
    }
    EXPECT_EQ(s.rfind(std::string(names[i]) + ".", 0), 0u) << s;
    const std::string score = " Score " + std::to_string(after.at("score").get<int>()) + ".";
    EXPECT_TRUE(s.size() > score.size() && s.ends_with(score)) << s << " / " << score;
  }
  EXPECT_EQ(said.size(), byFrame.begin()->second.size() + 4) << "nothing but the opening and the moves";
}

TEST_F(SpeechE2e, NoSpeechServiceIsOneLineAndTheGamePlaysOn) {
  setenv("SPEECHD_ADDRESS", ("unix_socket:" + (dir_ / "nobody.sock").string()).c_str(), 1);
  fs::path script = write("moves.txt", "30 key Left\n60 key Up\n");
  // In SDL's dummy window, on the clock: two seconds, long enough for the library to give up
  // on starting a daemon (a fraction of a second), which a headless run's frames outpace.
  Outcome r = run("--seed 11 --scene Game --set SpeakMoves=1 --frames 120 " + data() + " --script '" + script.string() +
                  "' --dump '" + (dir_ / "dump.json").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  size_t at = r.err.find("Speech: no speech service answered");
  EXPECT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Speech:", at + 1), std::string::npos) << "said once: " << r.err;
  Json dump = Json::parse(slurp(dir_ / "dump.json"));
  EXPECT_EQ(dump.at("scene"), "Game");
  EXPECT_TRUE(dump.at("gamePlayed").get<bool>());
}

TEST_F(SpeechE2e, ASentenceReachesARunningSpeechDispatcher) {
  if (!startDaemon()) GTEST_SKIP() << "speech-dispatcher with its generic module could not start here";
  fs::path script = write("moves.txt", "20 key Left\n");
  fs::path log = dir_ / "said.txt";
  // In SDL's dummy window, on the clock: two seconds for the speech thread to hand the sentence
  // over, which a headless run's frames would outpace on a busy machine.
  Outcome r = run("--seed 11 --scene Game --set SpeakMoves=1 --frames 120 " + data() + " --script '" + script.string() +
                  "' --announce-log '" + log.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("no speech service"), std::string::npos) << r.err;
  const std::vector<Sentence> said = readSentences(log);
  ASSERT_GE(said.size(), 2u);
  const std::string move = said[1].text;

  // The voice gets the text sentence by sentence, one a line.
  auto spoken = [&] {
    std::string all = slurp(dir_ / "spoken.txt"), out;
    for (char c : all) out += c == '\n' ? ' ' : c;
    return std::regex_replace(out, std::regex(" +"), " ");
  };
  for (int i = 0; i < 300 && spoken().find(move) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(spoken().find(move), std::string::npos) << "said: " << move << "\nspoken: " << spoken();
}

}  // namespace
}  // namespace e2e
