/*
 * Checks how text is escaped for XML and how references are resolved again. The string and
 * ByteString overloads follow different rules for NUL, bad bytes and entity names, so both are
 * tested, as are the overloads for streams and variants. Failures fall in two groups: a reference
 * that is not recognized stays in the text, while a malformed number raises.
 */
#include "common/uQzStreams.h"
#include "support/Testing.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

using namespace std::string_literals;

TEST(XMLEscaping, EscapesMarkupAndControlCodes) {
  EXPECT_EQ(QzStrToXML("a<b> & 'c' \"d\"\r\n\x01\x7Fé"),
            "a&lt;b&gt; &amp; &apos;c&apos; &quot;d&quot;&#13;&#10;&#1;\x7Fé");
  // The first flag governs the apostrophe and the second the quotation mark.
  EXPECT_EQ(QzStrToXML("'\"", false, true) + QzStrToXML("'\"", true, false), "'&quot;&apos;\"");
  // As a string, NUL is dropped and a bad byte becomes U+FFFD; a ByteString keeps both, since its
  // bytes need not be UTF-8.
  EXPECT_EQ(QzStrToXML("a\0\xFF"s), "a\uFFFD");
  EXPECT_EQ(QzStrToXML(ByteString("<\0\xFF"s)).str(), "&lt;\0\xFF"s);
  TQzStringStream stream(cpUTF16);
  QzStrToXML("<\0"s, stream);
  // The stream overload keeps the NUL that the string overload drops.
  EXPECT_EQ(stream.StringData(), "&lt;\0"s);
}

TEST(XMLEscaping, ResolvesReferences) {
  // Text is resolved once, so "&amp;lt;" ends as "&lt;". Two references that form a surrogate pair
  // give one character, and an unpaired half gives U+FFFD.
  const std::pair<const char*, const char*> cases[] = {
      {"&lt;&gt;&amp;&quot;&apos;", "<>&\"'"},
      {"&amp;lt;", "&lt;"},
      {"&#65;&#x42;&#X43;&#128512;", "ABC😀"},
      {"&eacute;&thetasym;&AElig;&zwnj;", "é\u03D1Æ\u200C"},
      {"&#xD83D;&#xDE00;", "😀"},
      {"&#xD83D;&#65;", "\uFFFDA"},
      {"a & b&lt;", "a & b<"},
      {"x &quot;&#233;&apos;&quo;&lt", "x \"é'&quo;&lt"},
  };
  for (const auto& [xml, text] : cases) EXPECT_EQ(QzXMLToStr(xml), text);
  // These come back unchanged, among them zero and numbers above U+10FFFF. Names are
  // case-sensitive, and in "&&amp;" the second ampersand does not start a reference of its own.
  for (const char* xml : {"&", "&amp", "&;", "&&amp;", "&Amp;", "&alpgb;", "&#0;", "&#x110000;", "&#99999999999;"}) {
    EXPECT_EQ(QzXMLToStr(xml), xml);
  }
  for (const char* xml : {"&#;", "&#xZZ;", "&#1A;", "&#-5;"}) EXPECT_THROW(QzXMLToStr(xml), EConvertError) << xml;
}

// A caller that goes on after the error finds what was decoded up to the last good reference, and no stray bytes.
TEST(XMLEscaping, KeepsTheTextBeforeABadReference) {
  // In the second case a high surrogate is still waiting for its partner when the error comes, and
  // it must not reach the output.
  const std::pair<const char*, const char*> cases[] = {
      {"a&lt;b&#xZZ;c&amp;", "pre a<"},
      {"&#xD83D;&#1A;", "pre "},
  };
  for (const auto& [xml, text] : cases) {
    std::string decoded = "pre ";
    EXPECT_THROW(QzAppendXMLDecoded(decoded, xml), EConvertError) << xml;
    EXPECT_EQ(decoded, text);
  }
}

// The single-byte form goes by first letters alone.
TEST(XMLEscaping, ResolvesSingleByteReferencesByTheirFirstLetter) {
  // "l", "g" and "q" decide alone; "am" gives an ampersand and another "a" an apostrophe, so "&A;"
  // is an apostrophe.
  const std::pair<const char*, const char*> cases[] = {
      {"&le;&ge;", "<>"},
      {"&aXYZ;&quux;&ampersand;&gtx;", "'\"&>"},
      {"&LT;&Amp;&A;&#65;&#x42;", "<&'AB"},
      {"&eacute;&;&amp&& b", "&eacute;&;&amp&& b"},
  };
  for (const auto& [xml, text] : cases) EXPECT_EQ(QzXMLToStr(ByteString(xml)).str(), text) << xml;
}

TEST(XMLEscaping, GivesTheTextOfAVariant) {
  EXPECT_EQ(QzXMLToStr(Variant::Null(), "none"), "none");
  EXPECT_EQ(QzXMLToStr(0.1 + 0.2, ""), "0.30000000000000004");
  EXPECT_EQ(QzXMLToStr(UINT64_MAX, ""), "18446744073709551615");
  // An array gives one line per element, each ended by CR LF, with strings decoded.
  EXPECT_EQ(QzXMLToStr(Variant::ArrayOf({"&lt;", 2.5}), ""), "<\r\n2.5\r\n");
  EXPECT_RAISES(QzXMLToStr(Variant(), ""), "EConvertError: The given value is not a valid String value!");
}

}  // namespace
}  // namespace qz
