/*
 * Checks the conversions that are driven by type information, where the target is a type
 * descriptor, a type name or a type kind. Read and ExpectBothWays do the shared work, so most
 * cases are a value beside its text. TSuit starts at 1 to leave ordinal 0 without a name, which
 * the tests of numbers and sets rely on.
 */
#include "common/uQzTypes.h"
#include "common/uQzXSTypes.h"
#include "support/Testing.h"
#include "xml/uQzSerializer.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

enum class TSuit { Clubs = 1, Hearts, Spades };
void Describe(Type<TSuit>& t) {
  t.Name("Cards.TSuit").Values({{TSuit::Clubs, "Clubs"}, {TSuit::Hearts, "Hearts"}, {TSuit::Spades, "Spades"}});
}

template <class T>
T Read(std::string_view xml) {
  // Get asks for exactly the type that was requested.
  return QzXMLToValue(xml, TypeOf<T>()).template Get<T>();
}

template <class T>
void ExpectBothWays(T value, std::string_view xml) {
  // Writing is checked first, then the expected text, not the written one, is read back, so that
  // one direction cannot hide a mistake in the other.
  EXPECT_EQ(QzValToXML(value), xml);
  EXPECT_TRUE(Read<T>(xml) == value) << xml;
}

TEST(XMLTypedValues, SurviveTheirText) {
  ExpectBothWays(UINT64_MAX, "18446744073709551615");
  ExpectBothWays(int8_t{-5}, "-5");
  ExpectBothWays(2.5f, "2.5");
  ExpectBothWays(0.1f, "0.1");
  ExpectBothWays(-0.1 - 0.2, "-0.30000000000000004");
  ExpectBothWays(true, "true");
  // A character is decoded, or it would not survive its escape.
  ExpectBothWays('<', "&lt;");
  // A character takes the first one after decoding, and the rest is ignored.
  EXPECT_EQ(Read<char16_t>("&lt;x"), u'<');
  ExpectBothWays(std::u16string(u"é&"), "é&amp;");
  ExpectBothWays(ByteString("\""), "&quot;");
  ExpectBothWays(Variant("<"), "&lt;");
  ExpectBothWays(EncodeDate(2024, 5, 9), "2024-05-09");
  ExpectBothWays(EncodeTime(22, 0, 1), "22:00:01.000");
  ExpectBothWays(TSuit::Hearts, "Hearts");
  ExpectBothWays(Set<TSuit>{TSuit::Clubs, TSuit::Spades}, "[Clubs,Spades]");
}

TEST(XMLTypedValues, EnumerationsAndSetsAlsoGoByNumber) {
  EXPECT_EQ(Read<TSuit>("3"), TSuit::Spades);
  // A number for a set is a bit mask: 4 is bit 2, the ordinal of Hearts.
  EXPECT_EQ(Read<Set<TSuit>>("4"), Set<TSuit>{TSuit::Hearts});
  EXPECT_TRUE(Read<Set<TSuit>>("").IsEmpty());
  // Writing an ordinal without a name gives the lowest name, while reading "9" below raises.
  EXPECT_EQ(QzValToXML(TSuit{9}), "Clubs");
  for (const char* xml : {"Cups", "9", ""}) {
    EXPECT_RAISES(Read<TSuit>(xml),
                  Format("Exception: Failed to convert the value \"%s\" to a value of type TSuit!", xml));
  }
  EXPECT_THROW(Read<Set<TSuit>>("Cups"), EConvertError);
  // Bit 0 stands for no suit, and would be lost when the set is next written.
  EXPECT_THROW(Read<Set<TSuit>>("3"), ERangeError);
}

TEST(XMLTypedValues, FillsNullableRecords) {
  EXPECT_EQ(Read<TXsUnsignedLong>("18446744073709551615").GetValue(), UINT64_MAX);
  EXPECT_EQ(Read<TXsString>("&lt;").GetValue(), "<");
  EXPECT_EQ(Read<TXsDate>("2024-05-09").GetValue(), EncodeDate(2024, 5, 9));
  // Neither an empty decimal nor an unknown word for a Boolean leaves its record null.
  EXPECT_FALSE(Read<TXsDecimal>("").IsNull() || Read<TXsBoolean>("no").IsNull());
}

TEST(XMLTypedValues, SerializesComplexValues) {
  const std::vector<int> numbers{5, 7};
  // A vector has no plain text, so the result has to equal the serializer's.
  EXPECT_EQ(QzValToXML(numbers), QzSerialize(sfXML, numbers));
}

TEST(XMLTypedValues, FindsTypesByName) {
  EXPECT_EQ(QzXMLToValue("5", "System.Integer").Get<int>(), 5);
  EXPECT_THROW(QzXMLToValue("5", "Nowhere.TNothing"), EQzTypeNotFound);
  EXPECT_EQ(QzXMLToVariant("5", "System.Integer"), 5);
  // With an unknown type name the variant reader gives back the text undecoded, where QzXMLToValue
  // raises.
  EXPECT_EQ(QzXMLToVariant("&amp;", "Nowhere.TNothing"), "&amp;");
}

TEST(XMLTypedValues, RefusesToReadComplexTypes) {
  EXPECT_RAISES(QzXMLToVariant("5", qtkRecord),
                "Exception: Failed to convert the value \"5\" to a variant value of type qtkRecord!");
  EXPECT_RAISES(Read<TObject*>("5"),
                "Exception: Failed to convert \"5\" into a TValue!\r\nThe type TObject is not supported.");
}

}  // namespace
}  // namespace qz
