#include "common/uQzStreams.h"
#include "common/uQzTextParser.h"
#include "support/Testing.h"

namespace qz {
namespace {

using namespace std::literals;

TEST(TextParser, ReadsEverySourceAsUtf8) {
  const std::pair<std::string_view, TCodePage> sources[] = {
      {"aé€", cpUTF8},
      {"aé€", cpDefault},
      {"a\xE9\x80", cpWindows1252},
      {"a\0\xE9\0\xAC\x20"sv, cpUTF16},
      {"\xFF\xFE"
       "a\0\xE9\0\xAC\x20"sv,
       cpDefault},
      {"\xEF\xBB\xBF"
       "aé€",
       cpWindows1252},
  };
  for (const auto& [bytes, codePage] : sources) {
    EXPECT_EQ(TQzTextParser(AsBytes(bytes), codePage).GetText(), "aé€");
    TMemoryStream stream("--" + std::string(bytes));
    stream.SetPosition(2);
    EXPECT_EQ(TQzTextParser(stream, codePage).GetText(), "aé€");
  }
}

// So that no reader built on it passes invalid UTF-8 on.
TEST(TextParser, HoldsInvalidUtf8AsReplacementCharacters) {
  for (const TCodePage codePage : {cpUTF8, cpDefault}) {
    TQzTextParser parser(AsBytes("a\xE9\xED\xA0\x80"
                                 "b"),
                         codePage);
    EXPECT_EQ(parser.GetText(), "a\uFFFD\uFFFD\uFFFD\uFFFDb");
    parser.SetContentCodePage(cpLatin1);
    EXPECT_EQ(parser.GetText(), "aéí\u00A0\u0080b");
  }
}

TEST(TextParser, CanBeToldTheCodePageLater) {
  TQzTextParser parser(AsBytes("<\xE9"), cpDefault);
  parser.NextChar();
  parser.SetContentCodePage(cpLatin1);
  EXPECT_EQ(parser.Rest(), "<é");
}

TEST(TextParser, StepsByCharactersAndRaisesPastTheEnd) {
  TQzTextParser parser("€\0x"sv);
  EXPECT_EQ(parser.PeekString(2), "€\0"sv);
  EXPECT_EQ(parser.ReadCharW(), U'€');
  EXPECT_EQ(parser.PrevCharW(), U'€');
  EXPECT_FALSE(parser.Eof());
  parser.SkipChars(2);
  EXPECT_TRUE(parser.Eof());
  EXPECT_EQ(parser.CurrCharA(), '\0');
  EXPECT_THROW(parser.NextChar(), EQzTextParserEOF);
}

TEST(TextParser, StepsOverDamagedUtf8OneCharacterAtATime) {
  const std::pair<std::string_view, std::u32string_view> cases[] = {
      {"a\x80"
       "b",
       U"a\uFFFDb"},
      {"\xE2\x82", U"\uFFFD"},
      {"\xF0\x9F\x98\x80\xC3", U"😀\uFFFD"},
  };
  for (const auto& [bytes, expected] : cases) {
    TQzTextParser parser(bytes);
    std::u32string read;
    while (!parser.Eof()) read += parser.ReadCharW();
    EXPECT_EQ(read, expected);
    EXPECT_EQ(parser.CurrCharA(), cQzEOFA);
  }
}

TEST(TextParser, SelectsWhatTheSkipsPass) {
  TQzTextParser parser("  \tkey=é;rest");
  parser.SkipWhile(' ');
  EXPECT_EQ(parser.CurrCharA(), '\t');
  parser.SkipWhitespace();
  parser.SetMark(tpMark3);
  parser.SkipTo('=');
  EXPECT_EQ(parser.Selected(tpMark3), "key");
  EXPECT_EQ(parser.Selected(tpMark3, tpNext), "key=");
  parser.SkipTo(TQzCharSet(",;"));
  EXPECT_EQ(parser.Selected(tpMark3, tpPrevious), "key=");
  EXPECT_EQ(parser.Selected(tpMark5), "");
  parser.SkipTo('?');
  EXPECT_TRUE(parser.Eof());
}

TEST(TextParser, LocatesTheCursorForwardsAndBackwards) {
  TQzTextParser parser("a\r\nb\rc\né😀x");
  const auto place = [&] { return Format("%d:%d@%d", parser.GetLineNr(), parser.GetColNr(), parser.GetPosition()); };
  parser.SkipTo('b');
  EXPECT_EQ(place(), "2:1@3");
  parser.SkipTo('x');
  EXPECT_EQ(place(), "4:4@10");
  parser.First();
  EXPECT_EQ(place(), "1:1@0");

  TQzTextParser damaged(
      "\x80\x80"
      "b\xF0\x9F\x98"
      "c");
  damaged.SkipTo('c');
  EXPECT_EQ(Format("%d@%d", damaged.GetColNr(), damaged.GetPosition()), "5@4");
}

TEST(Streams, StringStreamConvertsAtItsEdges) {
  TQzStringStream stream(cpUTF16);
  stream.Add("é");
  stream.WriteWord(0x20AC);
  EXPECT_EQ(stream.View(), "\xE9\0\xAC\x20"sv);
  EXPECT_EQ(stream.StringData(), "é€");
  EXPECT_EQ(stream.StringData(cpWindows1252), "\xE9\x80");

  TMemoryStream marked("\xEF\xBB\xBFé"s);
  stream.LoadFromStream(marked);
  EXPECT_EQ(stream.ReadWord(), 0xE9);
  EXPECT_THROW(stream.ReadByte(), EReadError);
}

TEST(Streams, GetCodePageStepsOverAMarkOnly) {
  const std::tuple<std::string, TCodePage, int> cases[] = {
      {"\xEF\xBB\xBFx", cpUTF8, 3}, {"\xFF\xFEx", cpUTF16, 2}, {"\xEF\xBB", cpDefault, 0}, {"", cpDefault, 0}};
  for (const auto& [bytes, codePage, position] : cases) {
    TMemoryStream stream(bytes);
    EXPECT_EQ(QzGetCodePage(stream), codePage);
    EXPECT_EQ(stream.GetPosition(), position);
  }
}

// A parser over a view stream reads the caller's bytes in place, from the position on.
TEST(Streams, ViewStreamLendsItsBytes) {
  const std::string text = "--[1]";
  TQzViewStream stream(text);
  char head[2];
  stream.ReadBuffer(head, 2);
  std::string storage;
  const std::string_view rest = QzReadRest(stream, storage);
  EXPECT_EQ(rest, "[1]");
  EXPECT_EQ(rest.data(), text.data() + 2);
  EXPECT_EQ(stream.GetPosition(), 5);
  EXPECT_EQ(stream.Read(head, 2), 0u);

  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadToEnd(), text);
  EXPECT_THROW(stream.WriteBuffer("x"sv), EWriteError);
  EXPECT_THROW(stream.SetSize(0), EStreamError);
}

}  // namespace
}  // namespace qz
