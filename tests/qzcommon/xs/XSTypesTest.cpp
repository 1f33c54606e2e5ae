#include "Platform/rtl/Regex.h"
#include "Platform/rtl/Rtti.h"
#include "common/uQzXSTypes.h"
#include "support/Testing.h"

namespace qz {
namespace {

using test::Raised;

const std::string Refused = "EArgumentOutOfRangeException: ";
const std::string TooLarge = Refused + "The specified value is greater than, or equal to, the maximal value!";
const std::string TooSmall = Refused + "The specified value is smaller than the minimal value!";
const std::string NotAbove = Refused + "The specified value is smaller than, or equal to, the minimal value!";
const std::string NoMatch = Refused + "The specified value does not match the specified pattern!";

TEST(XsInteger, ARefusedValueIsNotStoredButMakesTheRecordPresent) {
  TXsInt number;
  number.Restrictions.MaxInclusive = 10;
  EXPECT_RAISES(number = 11, TooLarge);
  EXPECT_FALSE(number.IsNull());
  EXPECT_EQ(number.ToString(), "0");

  number = 9;
  EXPECT_RAISES(number = 11, TooLarge);
  EXPECT_RAISES(number + 5, TooLarge);
  EXPECT_EQ((++number).GetValue(), 10);
  EXPECT_RAISES(number++, TooLarge);
  EXPECT_EQ(number.GetValue(), 10);

  number.Clear();
  EXPECT_RAISES(TValueRef::Of(number).Assign(TValue(11)), TooLarge);
  EXPECT_EQ(number.ToVariant().GetText(), "0");
  number.Create(11);
  number.FromString("12");
  EXPECT_EQ(number.GetValue(), 12);
}

TEST(XsInteger, FacetsAreTriedInOrder) {
  TXsInt number;
  auto& facets = number.Restrictions;
  facets.MinExclusive = -5;
  facets.MaxExclusive = 60;
  facets.MinInclusive = 0;
  facets.Pattern = "5";
  const std::pair<int, std::string> cases[] = {{-5, NotAbove}, {60, TooLarge},  {-1, TooSmall},
                                               {0, NoMatch},   {15, "nothing"}, {50, "nothing"}};
  for (const auto& c : cases) EXPECT_RAISES(number = c.first, c.second) << c.first;
  facets.Pattern = "(";
  EXPECT_THROW(number = 1, ERegularExpressionError);
  facets.Clear();
  EXPECT_NO_THROW(number = -100);

  TXsUnsignedLong large;
  large.Restrictions.MinInclusive = uint64_t{1} << 63;
  EXPECT_NO_THROW(large = (uint64_t{1} << 63) + 1);
  EXPECT_RAISES(large = (uint64_t{1} << 63) - 1, TooSmall);
}

TEST(XsInteger, NullSpreads) {
  const TXsUnsignedByte null;
  EXPECT_TRUE((null + 1).IsNull());
  EXPECT_TRUE((-null).IsNull());
  EXPECT_TRUE(null.IntDivide(0).IsNull());
  EXPECT_TRUE((null == 0).IsNull());
  EXPECT_TRUE((null != 0).IsNull());
  EXPECT_TRUE((null / 2).IsEmpty());
  EXPECT_EQ(null.ToString(), "NaN");
  EXPECT_TRUE(null.ToVariant().IsNull());
  EXPECT_TRUE(TXsInt(3) + null == TXsInt(3));
}

TEST(XsInteger, ArithmeticWrapsAndShiftsAreLogical) {
  const std::pair<int64_t, int64_t> cases[] = {
      {TXsUnsignedByte(255) + 1, 0},
      {TXsInt(INT32_MAX) + 1, INT32_MIN},
      {TXsUnsignedShort(65535) * 65535, 1},
      {TXsShort(-32768) - 1, 32767},
      {-TXsLong(INT64_MIN), INT64_MIN},
      {TXsInt(-7).IntDivide(2), -3},
      {TXsInt(-7) % 2, -1},
      {TXsInt(7).IntDivide(-2), -3},
      {TXsInt(7) % -2, 1},
      {TXsByte(-128) % -1, 0},
      {+TXsUnsignedShort(7), 7},
      {TXsByte(-128).IntDivide(-1), -128},
      {TXsUnsignedByte(1) << 8, 0},
      {TXsInt(1) << 32, 1},
      {TXsLong(1) << 32, 4294967296},
      {TXsInt(-8) >> 1, INT32_MAX - 3},
      {TXsByte(-8) >> 1, -4},
      {TXsByte(-1) >> 25, 127},
      {((TXsInt(12) & 10) | 1) ^ 3, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(c.first, c.second) << "case " << &c - cases;

  EXPECT_TRUE(TXsUnsignedInt(UINT32_MAX) > 1);
  EXPECT_TRUE(TXsInt(-1) < 1);
  EXPECT_EQ(TXsInt(42).ToVariant().GetText(), "42");
  EXPECT_EQ((TXsInt(7) / 2).AsFloat(), 3.5);
  EXPECT_GT((TXsUnsignedLong(UINT64_MAX) / 1).AsFloat(), 1.8e19);
  EXPECT_THROW(-TXsUnsignedByte(1), ENotSupportedException);
  EXPECT_THROW(TXsInt(1) % 0, EDivByZero);
  EXPECT_THROW(TXsInt(INT32_MIN).IntDivide(-1), EIntOverflow);
}

// What FromString leaves, as ToString writes it, after "refused, " when it raised EConvertError.
template <class Record>
std::string Read(std::string_view text, Record number = {}) {
  try {
    number.FromString(text);
  } catch (const EConvertError&) {
    return "refused, " + number.ToString();
  }
  return number.ToString();
}

TEST(XsInteger, TextIsReadAt32BitsUpTo32Bits) {
  const std::pair<std::string, std::string> cases[] = {
      {Read<TXsUnsignedByte>("300"), "44"},
      {Read<TXsUnsignedByte>("-1"), "255"},
      {Read<TXsByte>("200"), "-56"},
      {Read<TXsUnsignedShort>("70000"), "4464"},
      {Read<TXsUnsignedInt>("-1"), "4294967295"},
      {Read<TXsUnsignedInt>("3000000000"), "refused, 0"},
      {Read<TXsInt>("2147483648"), "refused, 0"},
      {Read<TXsInt>("x", 7), "refused, 7"},
      {Read<TXsLong>("8589934592"), "8589934592"},
      // Written in full, and read back so.
      {Read<TXsUnsignedLong>("-1"), "18446744073709551615"},
      {Read<TXsUnsignedLong>("18446744073709551615"), "18446744073709551615"},
      {Read<TXsUnsignedLong>("18446744073709551616"), "refused, 0"},
      {Read<TXsUnsignedByte>("", 5), "NaN"},
  };
  for (const auto& [read, expected] : cases) EXPECT_EQ(read, expected) << "case " << &read - &cases[0].first;

  TXsUnsignedByte byte;
  byte.Restrictions.MaxInclusive = 10;
  byte.FromString("300");
  EXPECT_EQ(byte.GetValue(), 44);
}

template <class Record>
bool Fits(auto value, uint8_t total, uint8_t fraction) {
  Record number;
  number.Restrictions.TotalDigits = total;
  number.Restrictions.FractionDigits = fraction;
  return Raised([&] { number = value; }) == "nothing";
}

TEST(XsRational, DigitsAreCountedOnTheTextOfToString) {
  const struct {
    double Value;
    uint8_t Total, Fraction;
  } cases[] = {{19.99, 4, 2},  {123.45, 5, 2}, {-1.255, 4, 3}, {0.5, 2, 1}, {700, 3, 0},
               {1.5e20, 5, 0}, {1e-5, 4, 5},   {1.5e-7, 5, 8}, {0, 1, 0}};
  for (const auto& [value, total, fraction] : cases) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(Fits<TXsDouble>(value, total, fraction));
    EXPECT_TRUE(Fits<TXsDecimal>(value, total, fraction));
    EXPECT_FALSE(Fits<TXsDouble>(value, total - 1, fraction));
    EXPECT_FALSE(fraction > 0 && Fits<TXsDouble>(value, total, fraction - 1));
  }
  // A float has the digits of the double it widens to: 1.1 is 1.10000002384186.
  EXPECT_FALSE(Fits<TXsFloat>(1.1, 15, 2));
  EXPECT_TRUE(Fits<TXsFloat>(1.1, 15, 14));
  EXPECT_TRUE(Fits<TXsFloat>(-1.25, 3, 2));
}

TEST(XsRational, BoundsAndPatternGuardEveryAssignment) {
  TXsDecimal number = 2.5;
  number.Restrictions.MaxInclusive = 10;
  EXPECT_RAISES(number = 12.5, TooLarge);
  EXPECT_RAISES(number = TXsInt(11), TooLarge);
  EXPECT_RAISES(number * 5, TooLarge);
  EXPECT_EQ(number.ToString(), "2.5");
  EXPECT_NO_THROW(number = std::nan(""));

  number.Restrictions.Pattern = "\\.5$";
  EXPECT_NO_THROW(number = 1.5);
  EXPECT_RAISES(number = 1.25, NoMatch);
  number = TXsInt();
  EXPECT_TRUE(number.IsNull());

  number = TXsDecimal(0) + 20;
  EXPECT_TRUE(number.Restrictions.MaxInclusive.IsNull());

  TXsDouble checked;
  checked.Restrictions.MaxInclusive = 10;
  checked.FromString("12.5");
  EXPECT_EQ(checked.GetValue(), 12.5);
  checked.Restrictions.TotalDigits = 2;
  EXPECT_RAISES(checked = 12.5, Refused + "The value contains more digits than the maximum amount of allowed digits!");
}

TEST(XsRational, ComputesAndConverts) {
  EXPECT_EQ(((TXsDouble(2.5) + 0.25 - 1) / 2).GetValue(), 0.875);
  EXPECT_TRUE(TXsFloat(0.1) == 0.1);
  EXPECT_TRUE((TXsDouble() < 1).IsNull());
  EXPECT_EQ(Round(TXsDouble(2.5)).ToString() + Round(TXsDouble(3.5)).ToString() + Round(-TXsDouble(0.4)).ToString(),
            "240");
  EXPECT_EQ(Trunc(TXsDouble(-2.7)).GetValue(), -2);
  EXPECT_TRUE(Trunc(TXsDouble()).IsNull());
  EXPECT_THROW(Trunc(TXsDouble(1e30)), EIntOverflow);
  EXPECT_EQ(TXsDouble(TXsUnsignedLong(uint64_t{1} << 63)).GetValue(), 9223372036854775808.0);

  TXsDouble number;
  EXPECT_THROW(number.FromString("x"), EConvertError);
  EXPECT_EQ(number.ToString(), "0");
  number.Restrictions.MaxExclusive = 1;
  EXPECT_RAISES(number = TXsInt(1), TooLarge);
  number.Clear();
  EXPECT_RAISES(number = 1.0, TooLarge);
  EXPECT_EQ(number.ToString(), "0");
}

TEST(XsBinaryString, HoldsTheEncodedText) {
  TMemoryStream data(std::string("\x01\xAB"));
  TXsHexBinary hex;
  EXPECT_TRUE((hex + ByteString("FF")).IsNull());
  hex.LoadBinaryData(data);
  EXPECT_EQ((hex + ByteString("FF")).GetValue().str(), "01ABFF");

  TXsBase64Binary base64;
  base64.LoadBinaryData(data);
  EXPECT_FALSE(base64.IsNull());
  base64 = ByteString("aGk=");
  base64.SaveBinaryData(data);
  EXPECT_EQ(data.View(), "\x01\xABhi");
}

TEST(XsSimpleTypes, HaveTheirSchemaTexts) {
  const TDateTime moment = EncodeDateTime(2024, 5, 9, 22, 1, 2, 3);
  EXPECT_EQ(TXsDateTime(moment).ToString(true), "2024-05-09T22:01:02.003");
  EXPECT_EQ(TXsDate(DateOf(moment)).ToString(true), "2024-05-09");
  EXPECT_EQ(TXsTime(TimeOf(moment)).ToString(true), "22:01:02.003");
  EXPECT_EQ(TXsDuration("P14MT1H").ToString(), "P1Y2MT1H");
  EXPECT_FALSE(TXsString("").IsNull());
  EXPECT_EQ(TypeOf<TXsUnsignedShort>()->SchemaName("xsd"), "xsd:unsignedShort");
}

}  // namespace
}  // namespace qz
