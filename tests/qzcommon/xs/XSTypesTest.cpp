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

TEST(XsInteger, ARefusedValueChangesNothing) {
  TXsInt number;
  number.Restrictions.MaxInclusive = 10;
  EXPECT_RAISES(number = 11, TooLarge);
  EXPECT_TRUE(number.IsNull());

  number = 9;
  EXPECT_RAISES(number = 11, TooLarge);
  EXPECT_RAISES(number + 5, TooLarge);
  EXPECT_EQ((++number).GetValue(), 10);
  EXPECT_RAISES(number++, TooLarge);
  EXPECT_EQ(number.GetValue(), 10);

  number.Clear();
  EXPECT_RAISES(TValueRef::Of(number).Assign(TValue(11)), TooLarge);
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
  EXPECT_EQ((TXsInt(7) / 2).AsFloat(), 3.5);
  EXPECT_GT((TXsUnsignedLong(UINT64_MAX) / 1).AsFloat(), 1.8e19);
  EXPECT_THROW(-TXsUnsignedByte(1), ENotSupportedException);
  EXPECT_THROW(TXsInt(1) % 0, EDivByZero);
  EXPECT_THROW(TXsInt(INT32_MIN).IntDivide(-1), EIntOverflow);
}

TEST(XsInteger, TextCoversTheTrueRange) {
  TXsUnsignedLong wide;
  for (const char* text : {"18446744073709551615", "-1"}) {
    wide.FromString(text);
    EXPECT_EQ(wide.ToVariant().GetText(), "18446744073709551615");
  }
  wide.FromString("");
  EXPECT_TRUE(wide.IsNull());

  TXsUnsignedInt cardinal;
  cardinal.FromString("3000000000");
  EXPECT_EQ(cardinal.GetValue(), 3000000000u);

  TXsUnsignedByte byte;
  for (const char* text : {"300", "-1", "x"}) EXPECT_THROW(byte.FromString(text), EConvertError);
  EXPECT_TRUE(byte.IsNull());
}

template <class Record>
bool Fits(auto value, uint8_t total, uint8_t fraction) {
  Record number;
  number.Restrictions.TotalDigits = total;
  number.Restrictions.FractionDigits = fraction;
  return Raised([&] { number = value; }) == "nothing";
}

TEST(XsRational, DigitsAreCountedOnThePlainText) {
  const struct {
    double Value;
    uint8_t Total, Fraction;
  } cases[] = {{19.99, 4, 2}, {-1.255, 4, 3}, {0.5, 2, 1}, {700, 3, 0}, {1.5e20, 21, 0}, {1e-5, 6, 5}, {0, 1, 0}};
  for (const auto& [value, total, fraction] : cases) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(Fits<TXsDouble>(value, total, fraction));
    EXPECT_TRUE(Fits<TXsFloat>(value, total, fraction));
    EXPECT_TRUE(Fits<TXsDecimal>(value, total, fraction));
    EXPECT_FALSE(Fits<TXsDouble>(value, total - 1, fraction));
    EXPECT_FALSE(fraction > 0 && Fits<TXsDouble>(value, total, fraction - 1));
  }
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
  EXPECT_TRUE(number.IsNull());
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
