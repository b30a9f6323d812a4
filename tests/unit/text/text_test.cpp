/*
 * Checks UTF-8 validation, white space trimming and lower-casing. Validation is strict and answers
 * malformed bytes with nullopt, whereas trimming and lower-casing accept them and leave them as
 * they are.
 */
#include "text/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::text {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TextTest, TakesWellFormedUtf8WholeAndRefusesEverythingElse) {
  const Bytes with_nul{'A', 'c', 'm', 'e', 0x00};
  // The explicit length keeps the trailing NUL, which a plain literal would drop.
  EXPECT_EQ(utf8_text(with_nul), std::string("Acme\0", 5));
  const Bytes chinese{0xE5, 0xBF, 0x83, 0xE7, 0x8E, 0x87};  // 心率
  EXPECT_EQ(utf8_text(chinese), "心率");
  EXPECT_EQ(utf8_text(Bytes{' ', 'x', ' '}), " x ");
  const std::vector<Bytes> malformed{
      {0xFF},                    // never a UTF-8 byte
      {'a', 0xC3},               // cut short
      {0xC0, 0x80},              // overlong NUL
      {0xED, 0xA0, 0x80},        // a surrogate
      {0xF4, 0x90, 0x80, 0x80},  // past U+10FFFF
      {0x80},                    // a lone continuation byte
  };
  for (const auto& bytes : malformed) EXPECT_EQ(utf8_text(bytes), std::nullopt);
}

TEST(TextTest, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim_white_space("  Polar H10\t\n"), "Polar H10");
  EXPECT_EQ(trim_white_space("\u3000\u00A0手环 7\u2003"), "手环 7");
  EXPECT_EQ(trim_white_space(" \u200B "), "\u200B");  // zero width space is no white space
  EXPECT_EQ(trim_white_space(" \t "), "");
  EXPECT_EQ(trim_white_space("\xFF "), "\xFF");
}

TEST(TextTest, LowerCasesBeyondAscii) {
  EXPECT_EQ(to_lower_case("Polar H10"), "polar h10");
  // The last sigma becomes σ, not the word-final ς, so the expected mapping ignores a letter's
  // position.
  EXPECT_EQ(to_lower_case("ÄÖÜ ΣΑΣ Жизнь"), "äöü σασ жизнь");
  // One code point becomes two, growing from 2 bytes to 3, so the result can be longer than the
  // input.
  EXPECT_EQ(to_lower_case("İ"), "i\u0307");
  EXPECT_EQ(to_lower_case("心率 ＡＢ"), "心率 ａｂ");
  EXPECT_EQ(to_lower_case("A\xFF"), "a\xFF");
}

}  // namespace
}  // namespace vantrel::text
