/*
 * Checks spoken announcements, named commands and the accessibility preferences on a headless
 * engine. Sentences given to say reach listeners and are also kept in said(), while commands are
 * looked up by name and report whether they ran. The preference test sets what the system reports,
 * then stores the player's choices and sees them win.
 */
#include "platform/access/announcer.h"

#include <gtest/gtest.h>

#include "persistence/access_prefs.h"
#include "platform/access/system_access.h"
#include "support/headless.h"

namespace twofold {
namespace {

TEST(Announcer, EveryListenerHearsEachSentenceOncePerFrame) {
  testing::Headless h;
  Announcer& a = h.engine().service<Announcer>();
  std::vector<std::string> heard;
  int id = a.listen([&](const Announcer::Sentence& s) { heard.push_back(s.text); });
  a.say("Left.");
  a.say("Left.");  // the same frame: once
  a.say("");       // nothing
  a.say("Game over.", Urgency::Assertive);
  h.step();
  a.say("Left.");  // a new frame: a new move
  a.unlisten(id);
  a.say("Unheard.");
  EXPECT_EQ(heard, (std::vector<std::string>{"Left.", "Game over.", "Left."}));
  // Four are recorded: both moves, the game over and "Unheard.", which no listener was left to
  // hear. The repeat within a frame and the empty sentence are not.
  ASSERT_EQ(a.said().size(), 4u);
  EXPECT_EQ(a.said()[1].urgency, Urgency::Assertive);
}

TEST(Announcer, CommandsRunByNameUntilRemoved) {
  testing::Headless h;
  Announcer& a = h.engine().service<Announcer>();
  std::string got;
  a.setCommand("readRow", [&](const std::string& arg) { got = arg; });
  EXPECT_TRUE(a.run("readRow", "3"));
  EXPECT_EQ(got, "3");
  a.removeCommand("readRow");
  EXPECT_FALSE(a.run("readRow", "4"));
  EXPECT_EQ(got, "3");
}

TEST(AccessPrefs, TheSystemDecidesUntilThePlayerChooses) {
  testing::Headless h;
  Engine& e = h.engine();
  EXPECT_FALSE(AccessPrefs::reducedMotion(e));
  EXPECT_FALSE(AccessPrefs::speakMoves(e));
  e.service<SystemAccess>().prefersReducedMotion = true;
  e.service<SystemAccess>().screenReaderRunning = true;
  EXPECT_TRUE(AccessPrefs::reducedMotion(e));
  EXPECT_TRUE(AccessPrefs::speakMoves(e));
  AccessPrefs::setReducedMotion(e, false);
  AccessPrefs::setSpeakMoves(e, false);
  AccessPrefs::setArrowButtons(e, true);
  EXPECT_FALSE(AccessPrefs::reducedMotion(e));
  EXPECT_FALSE(AccessPrefs::speakMoves(e));
  EXPECT_TRUE(AccessPrefs::arrowButtons(e));
  // The default of -1 tells a stored 0 from a key that was never written. Under this key 0 means
  // that reduced motion was switched off.
  EXPECT_EQ(h.prefs().getInt("Animations", -1), 0);
  EXPECT_EQ(h.prefs().getInt("ArrowButtons", -1), 1);
}

}  // namespace
}  // namespace twofold
