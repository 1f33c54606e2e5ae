/*
 * Checks the text helpers: UTF-8 validation, lengths and substrings counted in UTF-16 units,
 * searching and splitting, linguistic order, and conversion between code pages. Validation gets
 * the most effort. Its tests feed it systematic and random bytes and compare each verdict with a
 * round trip through UTF-16, so the validator and the decoder must agree on what is malformed.
 */
#include "Platform/rtl/Text.h"

#include <random>
#include <vector>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Unicode.h"
#include "support/Testing.h"

namespace qz {
namespace {

using namespace std::string_literals;

TEST(Text, RefusesMalformedUtf8) {
  EXPECT_TRUE(IsValidUtf8("plain and long enough, é€😀"));
  // In order: a continuation byte alone, two overlong forms, an encoded surrogate, a code point
  // above U+10FFFF, and a three-byte sequence cut short behind eight ASCII bytes.
  for (const char* bad : {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "12345678\xE2\x82"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    EXPECT_TRUE(ToUtf16(bad).ends_with(u'\uFFFD')) << bad;
  }
  // The high surrogate is followed by a letter instead of its other half, so it alone is replaced
  // and the letter survives.
  EXPECT_EQ(ToUtf8(u"😀"s + u'\xD83D' + u'a'), "😀\uFFFDa");
}

// Every lead byte with every second byte and a few of the rest, behind ASCII of lengths that put it across the ends
// of blocks of sixteen, 32 and 64 bytes, judged against decoding, which replaces what is malformed.
TEST(Text, ValidatesUtf8AsDecodingDoes) {
  const std::string ascii(63, 'a');
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int second = 0; second < 0x100; ++second) {
      // The tails leave the pair as it is, complete a three- or four-byte sequence, follow one
      // with ASCII, or add a byte that can never occur in UTF-8.
      for (const char* rest : {"", "\x80", "\xBF\xBF", "\x80\x80-", "\xC0"}) {
        const std::string sequence = std::string{char(lead), char(second)} + rest;
        // With 15 bytes in front, for example, the lead byte is the last of one block of sixteen
        // and the second byte opens the next.
        for (const size_t before : {0, 7, 15, 19, 29, 31, 61, 63}) {
          const std::string text = ascii.substr(0, before) + sequence;
          // Well-formed text comes back unchanged, while a malformed part comes back as U+FFFD and
          // so differs from the input.
          ASSERT_EQ(IsValidUtf8(text), ToUtf8(ToUtf16(text)) == text) << before << ' ' << lead << ' ' << second;
        }
      }
    }
  }
}

// Runs of two-byte sequences among ASCII, as Greek or Cyrillic text makes, with any byte changed or cut off anywhere.
TEST(Text, ValidatesTwoByteRunsAsDecodingDoes) {
  const std::string run = "Дом и ΩΜΈΓΑ, ü ß ÿ \u07FF\u0080 Дом и сад";
  for (size_t at = 0; at < run.size(); ++at) {
    // The values sit on the borders between byte classes, such as 0xC1, which can only start an
    // overlong form, and 0xC2, the first valid lead byte.
    for (const int byte : {0x41, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF}) {
      std::string text = run;
      text[at] = char(byte);
      ASSERT_EQ(IsValidUtf8(text), ToUtf8(ToUtf16(text)) == text) << at << ' ' << byte;
    }
    // A cut between characters must stay valid and a cut inside one must not; the first cut, at 0,
    // is the empty text.
    const std::string cut = run.substr(0, at);
    ASSERT_EQ(IsValidUtf8(cut), ToUtf8(ToUtf16(cut)) == cut) << at;
  }
}

// Long texts of every kind of sequence, some cut or changed, with ASCII runs long enough to leave a sequence open
// across a block that holds no other.
TEST(Text, ValidatesMixedTextAsDecodingDoes) {
  const std::vector<std::string> pieces = {std::string(70, 'x'),
                                           "a",
                                           "é",
                                           "€",
                                           "😀",
                                           "\u07FF",
                                           "\uFFFD",
                                           "\U0010FFFF",
                                           "\xC2",
                                           "\xE2\x82",
                                           "\xF0\x9F\x98",
                                           "\x80",
                                           "\xED\xA0\x80",
                                           "\xF4\x90\x80\x80",
                                           "\xC0\xAF",
                                           "\xFF"};
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(20261229);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const size_t count = random() % 40;
    // The first eight pieces are well formed. Seven draws in eight choose among those, and the
    // rest choose among all sixteen. The run of x is cut to a random length from 0 to 70, which
    // shifts what follows against the block borders.
    for (size_t i = 0; i < count; ++i) {
      // Mostly well-formed pieces, so that a fault is not hidden behind an earlier one.
      const size_t piece = random() % 8 == 0 ? random() % pieces.size() : random() % 8;
      text += pieces[piece].substr(0, piece == 0 ? random() % 71 : std::string::npos);
    }
    ASSERT_EQ(IsValidUtf8(text), ToUtf8(ToUtf16(text)) == text) << testing::PrintToString(text);
  }
}

TEST(Text, CountsUtf16Units) {
  // The emoji lies outside the basic plane and takes two units, so the count is 1 + 1 + 2.
  EXPECT_EQ(Utf16Length("aé😀"), 4u);
  EXPECT_EQ(Utf16Substr("aé😀b", 1, 3), "é😀");
  EXPECT_EQ(Utf16Substr("aé", 5), "");
}

TEST(Text, SearchesSplitsAndReplaces) {
  // Positions are in bytes from zero. The match at 1 lies before the start at 2, so the one at 3
  // is found.
  EXPECT_EQ(FindText("aabAB", "Ab", 2), 3u);
  // SameText folds ASCII letters only. The last pair differs in just the bit that separates upper
  // from lower case, but neither character is a letter.
  EXPECT_TRUE(UnicodeSameText("É", "é") && !SameText("É", "é") && !SameText("@", "`"));
  EXPECT_EQ(Join(Split(",a,,", ','), "|"), "|a||");
  // Replaced text is not searched again, so "aaa" gives "aa"; an empty search text changes
  // nothing.
  EXPECT_EQ(ReplaceAll("aaa", "aa", "a") + ReplaceAll("b", "", "x"), "aab");
  EXPECT_EQ(Trim("\t é\r\n"), "é");
}

TEST(Unicode, OrdersAsADictionary) {
  EXPECT_EQ(CompareLinguistic("a", "B", false), -1);
  EXPECT_EQ(CompareLinguistic("A", "a", false), 1);
  EXPECT_EQ(CompareLinguistic("É", "é", true), 0);
  // Ignoring case does not ignore accents, so the accented letter still sorts after the plain one.
  EXPECT_EQ(CompareLinguistic("é", "E", true), 1);
  EXPECT_EQ(NormalizeText("e\u0301\uFB01", TNormalizationForm::NFC), "é\uFB01");
  // The compatibility form also splits the ligature into f and i, which NFC above leaves whole.
  EXPECT_EQ(NormalizeText("é\uFB01", TNormalizationForm::NFKD), "e\u0301fi");
  EXPECT_EQ(RemoveDiacritics("Crème") + RemoveDiacritics(""), "Creme");
}

TEST(CodePage, ConvertsBothWays) {
  // Each row must hold in both directions. The default code page behaves as UTF-8 here, and the
  // last row covers a long text whose size in bytes halves when encoded.
  const std::tuple<TCodePage, std::string, std::string> cases[] = {
      {cpWindows1252, "é€", "\xE9\x80"},
      {cpUTF16, "a😀", "a\0\x3D\xD8\x00\xDE"s},
      {cpUTF16BE, "a", "\0a"s},
      {TCodePage{932}, "あ", "\x82\xA0"},
      {cpDefault, "é", "é"},
      {cpLatin1, "", ""},
      {cpLatin1, ReplaceAll(std::string(9000, 'x'), "x", "é"), std::string(9000, '\xE9')},
  };
  for (const auto& [codePage, text, bytes] : cases) {
    EXPECT_EQ(EncodeText(text, codePage), bytes);
    EXPECT_EQ(DecodeText(bytes, codePage), text);
  }
}

TEST(CodePage, ReplacesWhatDoesNotFit) {
  EXPECT_EQ(EncodeText("a€", cpLatin1), "a?");
  EXPECT_EQ(EncodeText("a\xFF", cpUTF8), "a\uFFFD");
  // The malformed byte becomes U+FFFD, which is then written with its low byte first.
  EXPECT_EQ(EncodeText("\xFF", cpUTF16), "\xFD\xFF");
  EXPECT_EQ(DecodeText("a\xFF", cpASCII), "a\uFFFD");
  // The third byte is half a unit and is replaced rather than dropped.
  EXPECT_EQ(DecodeText("a\0b"s, cpUTF16), "a\uFFFD");
  EXPECT_RAISES(EncodeText("a", TCodePage{7}), "EEncodingError: Invalid code page 7");
}

TEST(CodePage, KnowsNamesAndMarks) {
  const std::pair<const char*, int> names[] = {{"utf-8", 65001},  {"UTF8", 65001},  {"utf-16", 1200},
                                               {"latin1", 28591}, {"cp1252", 1252}, {"IBM857", 857}};
  for (const auto& [name, number] : names) {
    const auto codePage = static_cast<TCodePage>(number);
    EXPECT_EQ(FindCodePage(name), codePage) << name;
    // The name returned may be spelled differently from the one looked up, but it must lead back
    // to the same number.
    EXPECT_EQ(FindCodePage(CodePageName(codePage)), codePage) << name;
  }
  EXPECT_FALSE(FindCodePage("") || FindCodePage("nonsense-8"));
  EXPECT_TRUE(IsSingleByte(cpLatin1) && !IsSingleByte(TCodePage{932}) && !IsSingleByte(TCodePage{7}));
  EXPECT_EQ(DetectByteOrderMark("\xFF\xFE<"), cpUTF16);
  // Two of the three bytes of the UTF-8 mark do not count as a mark.
  EXPECT_EQ(DetectByteOrderMark("\xEF\xBB"), cpDefault);
}

}  // namespace
}  // namespace qz
