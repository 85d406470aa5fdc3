/*
 * Runs the speech service in a headless engine against an output that records calls in place of a
 * real speech service. Each test hands start an output and a callback that tells whether speech is
 * wanted, then changes the choice and steps the engine so that the change reaches the output.
 * Announcements go through the Announcer and are checked in the journal, which the test shares
 * with the output it gave away.
 */
#include "platform/speech/speaker.h"

#include <gtest/gtest.h>

#include "persistence/access_prefs.h"
#include "platform/access/system_access.h"
#include "support/headless.h"

namespace twofold {
namespace {

// Stands for speech-dispatcher: notes what it is asked, answers as told.
struct FakeOutput : SpeechOutput {
  struct Journal {
    int opens = 0, closes = 0;
    std::vector<std::string> spoken;
    State state = State::Closed;
    State whenOpened = State::Ready;
  };
  // Copying a FakeOutput copies only this pointer, so the test still reads the journal of the copy
  // the Speaker owns.
  std::shared_ptr<Journal> j = std::make_shared<Journal>();
  void open() override {
    ++j->opens;
    // A test picks the outcome of opening beforehand through whenOpened: Ready by default, Missing
    // for an absent service.
    j->state = j->whenOpened;
  }
  void close() override {
    ++j->closes;
    j->state = State::Closed;
  }
  State state() const override { return j->state; }
  void speak(const std::string& text, Urgency urgency) override {
    j->spoken.push_back(text + (urgency == Urgency::Assertive ? " (assertive)" : ""));
  }
};

TEST(Speaker, FollowsTheStoredChoiceAtOnceAndSpeaksOnlyWhileOn) {
  testing::Headless h;
  Engine& e = h.engine();
  FakeOutput out;
  auto journal = out.j;
  e.service<Speaker>().start(std::make_unique<FakeOutput>(out), [&e] { return AccessPrefs::speakMoves(e); });
  Announcer& a = e.service<Announcer>();

  a.say("Left. Score 1.");
  h.step();
  EXPECT_TRUE(journal->spoken.empty()) << "off by default";
  EXPECT_EQ(journal->opens, 0) << "and no service is even asked";

  AccessPrefs::setSpeakMoves(e, true);  // the Options switch
  h.step();
  EXPECT_EQ(journal->opens, 1);
  a.say("Up. Score 2.");
  a.say("Game over, 2 points, a new best.", Urgency::Assertive);
  // No step lies between saying and checking: an announcement reaches the output within the call.
  EXPECT_EQ(journal->spoken,
            (std::vector<std::string>{"Up. Score 2.", "Game over, 2 points, a new best. (assertive)"}));

  AccessPrefs::setSpeakMoves(e, false);
  h.step();
  EXPECT_EQ(journal->closes, 1);
  a.say("Down. Score 3.");
  EXPECT_EQ(journal->spoken.size(), 2u);
}

TEST(Speaker, AScreenReaderTurnsItOnUntilThePlayerChooses) {
  testing::Headless h;
  Engine& e = h.engine();
  // Set before start, because the check below comes without a single step.
  e.service<SystemAccess>().screenReaderRunning = true;
  FakeOutput out;
  auto journal = out.j;
  e.service<Speaker>().start(std::make_unique<FakeOutput>(out), [&e] { return AccessPrefs::speakMoves(e); });
  EXPECT_TRUE(e.service<Speaker>().on()) << "on from the first frame";
  AccessPrefs::setSpeakMoves(e, false);
  h.step();
  EXPECT_FALSE(e.service<Speaker>().on());
}

TEST(Speaker, NoSpeechServiceIsSaidOnceToTheLogAndToTheSwitch) {
  testing::Headless h;
  Engine& e = h.engine();
  FakeOutput out;
  auto journal = out.j;
  journal->whenOpened = SpeechOutput::State::Missing;
  bool want = true;
  e.service<Speaker>().start(std::make_unique<FakeOutput>(out), [&want] { return want; });
  // Several steps, so that a notice repeated on each frame would show up in the count.
  h.steps(3);
  EXPECT_TRUE(e.service<SystemAccess>().speechMissing);
  const int lines = h.log().count("Speech: no speech service answered (speech-dispatcher); playing on without speech");
  EXPECT_EQ(lines, 1);

  // Turned off and on again it asks again; a service that answers now clears the notice.
  want = false;
  // The off state needs a step of its own; otherwise want would be true again before the Speaker
  // looked.
  h.step();
  journal->whenOpened = SpeechOutput::State::Ready;
  want = true;
  h.step();
  // One opening at first and one after the switch, so the three steps without a service did not
  // retry.
  EXPECT_EQ(journal->opens, 2);
  EXPECT_FALSE(e.service<SystemAccess>().speechMissing);
}

}  // namespace
}  // namespace twofold
