/*
 * Holds WordReader and splitLines to the behaviour of the standard streams: numbers as a string
 * stream extracts them, lines as getline splits them. The expected results come from running the
 * standard code on the same text, so those cases list inputs only. Mixing words and numbers on one
 * reader is tested by hand.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/words.h"

namespace twofold {
namespace {

// What an input string stream reads from a text, number by number until one fails.
std::vector<long long> streamNumbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<long long> out;
  for (long long v = 0; in >> v;) out.push_back(v);
  return out;
}

std::vector<long long> readerNumbers(const std::string& text) {
  WordReader in(text);
  std::vector<long long> out;
  for (long long v = 0; in.read(v);) out.push_back(v);
  return out;
}

TEST(WordReader, ReadsNumbersAsAStringStreamDoesAndStopsForGoodAtTheFirstThatFails) {
  // Reading ends at a number too large for 64 bits, so "12 99999999999999999999 1" gives just 12
  // and the valid 1 is never reached.
  for (const char* text :
       {"", "  ", "1 2 3", " -4\t+5\n6\r\n", "4x 5", "7 + 8", "9 +-1", "3 - 2", "12 99999999999999999999 1",
        "-9223372036854775808 9223372036854775807", "0x10", "00012 -0", "5 word 6"})
    EXPECT_EQ(readerNumbers(text), streamNumbers(text)) << '"' << text << '"';
}

TEST(WordReader, ReadsWordsBetweenWhiteSpaceAndAfterAFailedNumberNothing) {
  WordReader in("  tap\t12 x\n");
  std::string w;
  long long v = 0;
  ASSERT_TRUE(in.read(w));
  EXPECT_EQ(w, "tap");
  ASSERT_TRUE(in.read(v));
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(in.read(v));
  EXPECT_FALSE(in.read(w)) << "a failed read ends the reading, as a stream's fail state does";
  WordReader end(" \n");
  EXPECT_FALSE(end.read(w));
}

TEST(SplitLines, GivesTheLinesGetlineGives) {
  // A closing newline opens no further line: "a\n" is one line. A carriage return stays in its
  // line.
  for (const char* text : {"", "a", "a\n", "a\nb", "\n", "\n\n", "a\n\nb\n", "x\r\ny"}) {
    std::istringstream in(text);
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    EXPECT_EQ(splitLines(text), expected) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace twofold
