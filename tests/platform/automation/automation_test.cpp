/*
 * Covers the parts that drive the game without a player: command-line parsing, input scripts,
 * their playback into an engine, and the state dump read afterwards. The parsers work on plain
 * text and report a failure through an ok flag and an error message. The playback tests give a
 * parsed script to a ScriptPlayer, feed it one frame number at a time from inside a headless step,
 * and then look at the input, the clicks or the recorded failures.
 */
#include <gtest/gtest.h>

#include "platform/automation/command_line.h"
#include "platform/automation/script.h"
#include "platform/automation/state_dump.h"
#include "platform/render/renderers.h"
#include "platform/ui/widgets.h"
#include "support/headless.h"

namespace twofold {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  CommandLineResult r = parseCommandLine(
      {"--data-dir", "d",      "--resources", "res",   "--scene",      "Game",  "--seed",  "42",     "--headless",
       "--frames",   "90",     "--script",    "s.txt", "--screenshot", "a.png", "--dump",  "d.json", "--trace",
       "t.jsonl",    "--size", "800x600",     "--set", "GameSize=2",   "--set", "name=a=b"});
  ASSERT_TRUE(r.ok) << r.error;
  const AppOptions& o = r.options;
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.resources, "res");
  EXPECT_EQ(o.scene, "Game");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 90);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.dump, "d.json");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  ASSERT_EQ(o.prefs.size(), 2u);
  // Only the first equals sign splits a setting, so name=a=b becomes the key name with the value
  // a=b.
  EXPECT_EQ(o.prefs[1].first, "name");
  EXPECT_EQ(o.prefs[1].second, "a=b");
  // Without --seed the option stays empty instead of holding some default number.
  EXPECT_FALSE(parseCommandLine({}).options.seed.has_value());
  EXPECT_TRUE(parseCommandLine({"--help"}).options.help);
  EXPECT_TRUE(parseCommandLine({"--version"}).options.version);
  EXPECT_FALSE(parseCommandLine({}).options.version);
}

TEST(CommandLine, RejectsWithOneLineNamingTheProblem) {
  // Refused here are zero frames, characters after a number, a missing or empty value, a seed
  // below zero or past 32 bits, a size with one side or a zero side, a setting without an equals
  // sign or without a key, an unknown option, and a bare word without dashes.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames", "0"},        {"--frames", "3x"}, {"--frames"},      {"--seed", "-1"},
      {"--seed", "4294967296"}, {"--seed", ""},     {"--size", "100"}, {"--size", "0x100"},
      {"--set", "novalue"},     {"--set", "=1"},    {"--what"},        {"headless"},
  };
  for (const auto& args : bad) {
    CommandLineResult r = parseCommandLine(args);
    EXPECT_FALSE(r.ok) << args[0];
    EXPECT_NE(r.error.find(args[0]), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  // The largest seed that fits 32 bits is still accepted; one more, 4294967296, is among the bad
  // cases above.
  EXPECT_EQ(parseCommandLine({"--seed", "4294967295"}).options.seed, 4294967295u);
}

TEST(Script, ParsesEveryEventAndSkipsComments) {
  ScriptParse p = parseScript(
      "# a game\n\n3 key Left   # first move\n4 swipe 10 20 300.5 20 6\n5 tap 1 2\n6 click Main Menu Button\n"
      "7 hide\n8 show\n");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.events.size(), 6u);
  EXPECT_EQ(p.events[0].kind, ScriptEvent::Kind::Key);
  EXPECT_EQ(p.events[0].key, Key::Left);
  EXPECT_EQ(p.events[0].line, 3);
  EXPECT_EQ(p.events[1].to.x, 300.5f);
  // A swipe gives its start point, its end point and then the number of frames it takes.
  EXPECT_EQ(p.events[1].frames, 6);
  EXPECT_EQ(p.events[2].from, glm::vec2(1, 2));
  // A click takes the rest of its line as the name, so a name with spaces needs no quotes.
  EXPECT_EQ(p.events[3].name, "Main Menu Button");
  EXPECT_EQ(p.events[4].kind, ScriptEvent::Kind::Hide);
  EXPECT_EQ(p.events[5].frame, 8);
}

TEST(Script, NamesTheFirstBadLine) {
  // Each text is paired with something its message must contain. Frames count from 1, so frame 0
  // is refused.
  const std::pair<const char*, const char*> bad[] = {
      {"1 key Left\nx key Left\n", "line 2"},
      {"0 key Left\n", "line 1"},
      {"2 key Nope\n", "Nope"},
      {"2 key\n", "line 1"},
      {"2 swipe 1 2 3 4\n", "swipe"},
      {"2 swipe 1 2 3 4 0\n", "swipe"},
      {"2 tap 1 nan\n", "tap"},
      {"2 click\n", "click"},
      {"2 hide now\n", "hide"},
      {"2 fly\n", "fly"},
      {"7\n", "line 1"},
  };
  for (auto [text, named] : bad) {
    ScriptParse p = parseScript(text);
    EXPECT_FALSE(p.ok) << text;
    EXPECT_NE(p.error.find(named), std::string::npos) << p.error;
    EXPECT_TRUE(p.events.empty());
  }
}

// Text from outside: a byte-order mark is no bad line, and junk is shown escaped, never raw.
TEST(Script, TakesAByteOrderMarkAndEscapesJunkInItsMessages) {
  // The literal is split after the mark because a hex escape swallows each hex digit that follows,
  // and the 3 would become part of \xBF.
  ScriptParse bom = parseScript(
      "\xEF\xBB\xBF"
      "3 key Left\n4 key Up\n");
  ASSERT_TRUE(bom.ok) << bom.error;
  ASSERT_EQ(bom.events.size(), 2u);
  EXPECT_EQ(bom.events[0].frame, 3);

  // The word Left is split for the same reason, f being a hex digit. The last case holds 5000
  // control bytes, which at four characters per escape would make 20000, so the message has to be
  // cut and end its excerpt with dots.
  const std::pair<std::string, const char*> junk[] = {
      {std::string("\x01\x02\x1b[2J key Left\n"), "\\x01\\x02\\x1b[2J"},
      {std::string("2 \xff\xfe\x7f\n"), "\\xff\\xfe\\x7f"},
      {std::string("2 key L\xc3\xa9"
                   "ft\n"),
       "L\xc3\xa9"
       "ft"},  // well-formed UTF-8 stays as it is
      {std::string("2 ") + std::string(5000, '\x05') + "\n", "..."},
  };
  for (const auto& [text, shown] : junk) {
    ScriptParse p = parseScript(text);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(shown), std::string::npos) << p.error;
    EXPECT_LT(p.error.size(), 1000u) << "a long junk line is cut short";
    // Read as unsigned because plain char may be signed, and the bytes of well-formed UTF-8, 0x80
    // and up, would then compare as less than 0x20.
    for (unsigned char c : p.error) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << "a raw control byte in: " << p.error;
  }
}

// Frame-by-frame effect of a script on the input, seen from inside the frame.
TEST(ScriptPlayer, PressesInItsFrameAndLetsGoAfter) {
  testing::Headless h;
  h.loadScene("Empty", [](Engine& e) { e.world().createObject("Main Camera").addComponent<Camera>(); });
  ScriptPlayer player(parseScript("2 key Up\n3 key Up\n4 swipe 100 100 400 100 3\n9 hide\n").events);
  EXPECT_EQ(player.lastFrame(), 9);
  std::vector<std::string> seen;
  for (long f = 1; f <= 9; ++f) {
    // The player is fed inside the step. The key and the touch phase are read after it, while they
    // still describe that frame.
    h.step(1.0f / 60.0f, [&](Input&) { player.feed(h.engine(), f); });
    Input& in = h.input();
    std::string s;
    if (in.getKeyDown(Key::Up)) s += "up ";
    if (in.touchCount()) s += "touch" + std::to_string(static_cast<int>(in.getTouch(0).phase)) + " ";
    seen.push_back(s);
  }
  // Two presses on consecutive frames both count; the swipe begins, moves and ends.
  EXPECT_EQ(seen[1], "up ");
  EXPECT_EQ(seen[2], "up ");
  EXPECT_EQ(seen[3], "touch0 ");
  EXPECT_EQ(seen[4], "touch1 ");
  EXPECT_EQ(seen[6], "touch3 ");
  EXPECT_FALSE(h.engine().appShown());
}

TEST(ScriptPlayer, ClicksANamedButtonWhereverItIs) {
  testing::Headless h;
  int clicks = 0;
  h.loadScene("Ui", [&](Engine& e) {
    GameObject& canvas = e.world().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& b = e.world().createObject("Play", &canvas);
    // An off-centre anchor: the script gives only a name, so the player has to work out where the
    // button is.
    b.addComponent<RectTransform>().anchor = {0.8f, 0.2f};
    b.addComponent<Image>();
    b.addComponent<Button>().onClick.bindPersistent([&] { ++clicks; });
  });
  ScriptPlayer player(parseScript("2 click Play\n4 click Gone\n").events);
  for (long f = 1; f <= 6; ++f) h.step(1.0f / 60.0f, [&](Input&) { player.feed(h.engine(), f); });
  EXPECT_EQ(clicks, 1);
  // A name that matches no object is recorded as a failure, and playback carries on instead of
  // stopping.
  ASSERT_EQ(player.failures().size(), 1u);
  EXPECT_NE(player.failures()[0].find("Gone"), std::string::npos);
}

TEST(StateDump, ListsVisibleLabelsButtonsAndTheStore) {
  testing::Headless h;
  h.loadScene("Ui", [](Engine& e) {
    GameObject& canvas = e.world().createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = e.world().createObject("Panel", &canvas);
    e.world().createObject("Title", &panel).addComponent<Text>().text = "Hello";
    e.world().createObject("Title", &panel).addComponent<Text>().text = "Again";
    e.world().createObject("Hidden", &panel).addComponent<Text>().text = "no";
    e.world().find("Hidden")->setActive(false);
    e.world().createObject("Ok", &panel).addComponent<Button>().interactable = false;
  });
  h.prefs().setInt("GameSize", 2);
  h.prefs().setString("skinName", "Sea");
  h.step();
  Json d = dumpEngineState(h.engine());
  EXPECT_EQ(d["scene"], "Ui");
  EXPECT_EQ(d["frame"], 1);
  // Labels are keyed by the path of object names from the root down. A second label with the same
  // path gets #2, so it does not overwrite the first.
  EXPECT_EQ(d["labels"]["Canvas/Panel/Title"], "Hello");
  EXPECT_EQ(d["labels"]["Canvas/Panel/Title#2"], "Again");
  EXPECT_FALSE(d["labels"].contains("Canvas/Panel/Hidden"));
  // The value says whether the button can be pressed; a disabled one is listed as false, not left
  // out.
  EXPECT_EQ(d["buttons"]["Canvas/Panel/Ok"], false);
  // The dump keeps the stored type: an int comes out as a number, not as text.
  EXPECT_EQ(d["prefs"]["GameSize"], 2);
  EXPECT_EQ(d["prefs"]["skinName"], "Sea");
}

}  // namespace
}  // namespace twofold
