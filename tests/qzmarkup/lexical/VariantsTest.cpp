/*
 * Checks variants written as XML text and read back by type code, along with the limits on arrays.
 * An array becomes markup that is itself escaped, so its text can stand inside an element. The
 * type code is not part of the text, so a caller has to pass it to the reader. The nesting test
 * covers JSON too, since both writers have the same limit.
 */
#include "support/Testing.h"
#include "xml/uQzJSON.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

TEST(XMLVariants, SurviveTheirText) {
  const std::pair<Variant, const char*> cases[] = {
      {Variant::Null(), ""},
      {"a<b", "a&lt;b"},
      {UINT32_MAX, "4294967295"},
      {false, "false"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.1f, "0.1"},
      {EncodeDateTime(2024, 5, 9, 22), "2024-05-09T22:00:00.000"},
      {TDecimal{.Low = 125, .Negative = true}, "-125"},
      {Bytes{1, 171, 255}, "01ABFF"},
      {Variant::ArrayOf({5}, varInteger),
       "&lt;array length=&quot;1&quot;&gt;&lt;element nr=&quot;0&quot;&gt;5&lt;/element&gt;&lt;/array&gt;"},
  };
  for (const auto& [value, xml] : cases) {
    EXPECT_EQ(QzVariantToXML(value), xml);
    // The type code of the original is passed on, since "5" or "false" could as well be a string.
    EXPECT_EQ(QzXMLToVariant(xml, value.GetType()), value) << xml;
  }
  for (const TVarType type : {varUString, varVariant}) {
    // "&amp;" is a value that looks escaped already: it survives only if escaping and decoding
    // happen equally often.
    const Variant array = Variant::ArrayOf({"<a>", "", "&amp;"}, type);
    EXPECT_EQ(QzXMLToVariant(QzVariantToXML(array), array.GetType()), array);
  }
}

TEST(XMLVariants, ReadsByTypeCode) {
  // For varVariant the text is given back as it stands, without decoding.
  EXPECT_EQ(QzXMLToVariant("&amp;", varVariant), "&amp;");
  EXPECT_EQ(QzXMLToVariant("1.5", varSingle).GetType(), varDouble);
  // A decimal is read as an integer.
  EXPECT_EQ(QzXMLToVariant("15", varDecimal).GetType(), varInteger);
  // The scale counts decimal places, so 125 with a scale of 2 is 1.25. That text cannot be read
  // back as a decimal, as the next line shows.
  EXPECT_EQ(QzVariantToXML(TDecimal{.Low = 125, .Scale = 2}), "1.25");
  for (const char* xml : {"1.5", "2147483648"}) EXPECT_THROW(QzXMLToVariant(xml, varDecimal), EConvertError) << xml;
  // An empty text is zero for varInteger but an error for varShortInt.
  EXPECT_EQ(QzXMLToVariant("", varInteger), 0);
  EXPECT_THROW(QzXMLToVariant("", varShortInt), EConvertError);
  // Blanks around the hex digits are passed over, and an odd last digit is dropped: 01, AB, then a
  // lone F.
  EXPECT_EQ(QzXMLToVariant(" 01ABF\n", varArray | varByte), (Bytes{1, 171}));
  EXPECT_TRUE(QzXMLToVariant(" ", varArray | varByte).IsNull());
  EXPECT_THROW(QzXMLToVariant("0G", varArray | varByte), EConvertError);
  EXPECT_RAISES(QzXMLToVariant("1", varUInt64), "Exception: QzXMLToVariant(1); Unsupported VarType");
  EXPECT_RAISES(QzVariantToXML(uint64_t{1}), "Exception: QzVariantToXml; invalid variant type 21!");
}

// Each level takes a frame, and in XML escapes the text of all the levels within it once more: past the nesting limit
// an array is refused, before any text is made. JSON's text of it would not be read back.
TEST(XMLVariants, RefusesArraysNestedTooDeep) {
  Variant nested = Variant::ArrayOf({1});
  // The loop wraps an array that already has one level, so the result is one level over the limit,
  // and its item 0 is exactly at the limit.
  for (int depth = 0; depth < MaxNestingDepth; ++depth) nested = Variant::ArrayOf({nested});
  EXPECT_RAISES(QzVariantToXML(nested), "Exception: QzVariantToXml; the array is nested more than 512 levels deep!");
  EXPECT_EQ(QzVarToJSON(nested.GetItem(0)),
            std::string(MaxNestingDepth, '[') + "1" + std::string(MaxNestingDepth, ']'));
  EXPECT_RAISES(QzVarToJSON(nested), "EQzJSONException: The document is nested more than 512 levels deep!");
}

TEST(XMLVariants, ChecksTheLengthOfAnArray) {
  const auto read = [](std::string_view length) {
    return QzXMLToVariant(Format("<array length=\"%s\"><element nr=\"0\">5</element></array>", length),
                          varArray | varInteger);
  };
  // Missing elements are filled with zero.
  EXPECT_EQ(read("2"), Variant::ArrayOf({5, 0}));
  // Element 0 does not fit into an array of length 0, which is an index error, unlike the lengths
  // below that are refused as numbers.
  EXPECT_THROW(read("0"), EVariantBadIndexError);
  for (const char* length : {"-1", "2000000000", "x"}) EXPECT_THROW(read(length), EConvertError) << length;
}

}  // namespace
}  // namespace qz
