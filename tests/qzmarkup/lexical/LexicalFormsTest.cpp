/*
 * Checks the XML text forms of numbers, dates, times and durations, in both directions where a
 * form can be read back. Readers come in three kinds: a plain one that raises, a Def one that
 * falls back on a default, and one for a Variant that goes by the kind of value it holds. The date
 * tests run under a fixed time zone, because local offsets enter their results. Durations are
 * compared as a sign, months and seconds, the parts that their text is made from.
 */
#include <bit>
#include <cfloat>
#include <cmath>

#include "support/Testing.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

TEST(XMLNumbers, NarrowReadersKeepTheLowBits) {
  // Narrow types wrap instead of failing: 300 - 256 = 44, 200 - 256 = -56 and 70000 - 65536 =
  // 4464, so the default of 1 is not used.
  EXPECT_EQ(QzXMLToByte("300"), 44);
  EXPECT_EQ(QzXMLToShortint("200"), -56);
  EXPECT_EQ(QzXMLToWordDef("70000", 1), 4464);
  EXPECT_EQ(QzXMLToLongword("4294967295"), UINT32_MAX);
  EXPECT_EQ(QzXMLToUInt64(QzUInt64ToXML(UINT64_MAX)), UINT64_MAX);
  // The 32-bit readers do not wrap: one above the largest int raises, as does a negative number
  // for an unsigned one.
  EXPECT_THROW(QzXMLToInt("2147483648"), EConvertError);
  EXPECT_THROW(QzXMLToLongword("-1"), EConvertError);
  // Beyond a single's range, which would otherwise be infinity.
  EXPECT_THROW(QzXMLToSingle("1E39"), EConvertError);
  EXPECT_EQ(QzXMLToSingleDef("1e39", 7), 7);
}

TEST(XMLNumbers, FloatsKeepEveryDigitThatTheyNeed) {
  // The general layout of old, with the fewest digits that read back to the same number rather than at most 15.
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.125, "-0.125"},
      {100, "100"},
      {-0.0, "-0"},
      {0.0001, "0.0001"},
      {1e-5, "1E-5"},
      {123456789012345, "123456789012345"},
      {-999999999999999, "-999999999999999"},
      {12345.25, "12345.25"},
      {1e15, "1E15"},
      {9007199254740994.0, "9.007199254740994E15"},
      {DBL_MAX, "1.7976931348623157E308"},
      {-DBL_MIN, "-2.2250738585072014E-308"},
      {DBL_TRUE_MIN, "5E-324"},
      {NAN, "NaN"},
      {-INFINITY, "-INF"},
  };
  // Plain digits run from 0.0001 up to below 1E15; outside that range the exponent form takes
  // over, so 123456789012345 is plain and 1e15 is "1E15".
  for (const auto& [value, xml] : cases) {
    EXPECT_EQ(QzDoubleToXML(value), xml);
    EXPECT_EQ(QzExtToXML(Extended(value)), xml);
    if (std::isnan(value)) continue;
    // Bits are compared because == holds -0 and 0 to be equal, which would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint64_t>(QzXMLToDouble(xml)), std::bit_cast<uint64_t>(value)) << xml;
  }
  // A single has digits of its own, which the double it widens to lacks.
  const std::pair<float, const char*> singles[] = {{0.1f, "0.1"},
                                                   {16777216.0f, "16777216"},
                                                   {-8388607.0f, "-8388607"},
                                                   {123456792.0f, "123456790"},
                                                   {FLT_MAX, "3.4028235E38"},
                                                   {FLT_TRUE_MIN, "1E-45"}};
  // Singles near 123456792 lie 8 apart, so "123456790" is nearer to it than to its neighbour
  // 123456784 and reads back exactly.
  for (const auto& [value, xml] : singles) {
    // The text put in first shows that the call appends and does not overwrite.
    std::string written = "=";
    QzAppendXMLFloat(written, value);
    EXPECT_EQ(written, std::string("=") + xml);
    EXPECT_EQ(QzXMLToSingle(xml), value) << xml;
  }
}

TEST(XMLNumbers, AnEmptyTextIsZeroExceptInAVariant) {
  // A single default of 7 slipping in would make the sum differ from zero: for these readers an
  // empty text is a value, not a failure.
  EXPECT_EQ(QzXMLToInt("") + QzXMLToIntDef("", 7) + QzXMLToDoubleDef("", 7) + QzXMLToSingle(""), 0);
  EXPECT_EQ(QzXMLToIntDef("x", 7), 7);
  EXPECT_EQ(QzXMLToExtendedDef("1,5", Extended(7)).Value, 7);
  // In a variant the default is for Null, so an empty string raises although a default is given.
  EXPECT_THROW(QzXMLToInt(Variant(""), 7), EConvertError);
  EXPECT_THROW(QzXMLToDouble(Variant(""), 7), EConvertError);
}

TEST(XMLNumbers, VariantReadersGoByKind) {
  EXPECT_EQ(QzXMLToSingle(Variant::Null(), 7), 7);
  EXPECT_EQ(QzXMLToByte(true, 7), 1);
  EXPECT_EQ(QzXMLToDouble(TDateTime(1.5), 7), 1.5);
  // A date is accepted as a Double but not as a Single, and the integer reader below refuses 1.0
  // although it is whole.
  EXPECT_RAISES(QzXMLToSingle(TDateTime(1.5), 7), "EConvertError: The given value is not a valid Single value!");
  EXPECT_RAISES(QzXMLToInt64(1.0, 7), "EConvertError: The given value is not a valid integer value!");
  EXPECT_RAISES(QzXMLToBool(Variant(), true), "EConvertError: The given value is not a valid Boolean value!");
  // Text is compared without regard to case, and a number is true when it is not zero.
  EXPECT_TRUE(QzXMLToBool("TRUE") && QzXMLToBool("1") && QzXMLToBool(-2, false));
  // Unknown text is false rather than an error, and blanks are not trimmed. The text "2" is false
  // even with a default of true, unlike the number -2 above.
  EXPECT_FALSE(QzXMLToBool("yes") || QzXMLToBool(" true") || QzXMLToBool(Variant("2"), true));
}

class XMLDates : public testing::Test {
  // Berlin is at +01:00 in winter and +02:00 in summer, which the expected texts below rely on.
  // The fixture is built anew for each test.
  test::ScopedEnvironment FZone{"TZ", "Europe/Berlin"};
};

TEST_F(XMLDates, WritesEachZoneForm) {
  // Local midnight in summer is 22:00 UTC of the day before, so the UTC date changes too. The 50
  // ms are lost in the UTC date-time but kept in the UTC time.
  const TDateTime value = EncodeDateTime(2024, 5, 10, 0, 0, 0, 50);
  const std::pair<TQzZoneForm, const char*> cases[] = {
      {xdtfLocal, "2024-05-10 00:00:00.050 2024-05-10T00:00:00.050"},
      {xdtfTimezone, "2024-05-10+02:00 00:00:00.050+02:00 2024-05-10T00:00:00.050+02:00"},
      {xdtfUTC, "2024-05-09Z 22:00:00.050Z 2024-05-09T22:00:00Z"},
  };
  for (const auto& [zone, texts] : cases) {
    EXPECT_EQ(QzDateToXML(value, zone) + " " + QzTimeToXML(value, zone) + " " + QzDateTimeToXML(value, zone), texts);
  }
  // An offset that is negative and not a whole number of hours checks the sign and the minutes.
  const test::ScopedEnvironment west("TZ", "America/St_Johns");
  EXPECT_EQ(QzDateToXML(EncodeDate(2024, 1, 1), tzfOffset), "2024-01-01-03:30");
}

TEST_F(XMLDates, AppliesTheZoneOfTheText) {
  // 22:00Z is midnight of the next day in Berlin; the form passed to a reader tells in which zone
  // the result is wanted.
  EXPECT_EQ(QzDateTimeToXML(QzXMLToDateTime("2024-05-09T22:00:00Z"), tzfOffset), "2024-05-10T00:00:00.000+02:00");
  EXPECT_EQ(QzXMLToDateTime("2024-05-09T22:00:00-01:00", tzfUTC), EncodeDateTime(2024, 5, 9, 23));
  // Without a zone in the text nothing is shifted.
  EXPECT_EQ(QzXMLToDateTime("2024-05-09T22:00:00"), EncodeDateTime(2024, 5, 9, 22));
  // The date is taken as written: shifted to Berlin, this moment would fall on May 10.
  EXPECT_EQ(QzXMLToDate("2024-05-09T23:00:00-05:00"), EncodeDate(2024, 5, 9));
  // 01:00 at +02:00 is 23:00 UTC of the day before, and a bare time wraps around midnight instead
  // of going negative.
  EXPECT_EQ(QzXMLToTime("01:00:00+02:00", tzfUTC), EncodeTime(23, 0, 0));
  EXPECT_EQ(QzXMLToTime(QzTimeToXML(EncodeTime(0, 30, 0), tzfUTC)), EncodeTime(0, 30, 0));
}

TEST_F(XMLDates, RefusesBadTexts) {
  // Asking for the offset form makes a zone in the text compulsory.
  EXPECT_RAISES(QzXMLToTime("10:00:00", tzfOffset),
                "Exception: The XMLDateTime value did not contain timezone information!");
  for (const char* text : {"2023-02-29", "2024-05-09T25:00:00", "100000-01-01", "999-01-01", "soon"}) {
    EXPECT_THROW(QzXMLToDateTime(text), EConvertError) << text;
  }
  // A date without a time is refused here and gives the default, while "0" is read as the zero
  // date.
  EXPECT_EQ(QzXMLToDateTimeDef("2024-05-09", TDateTime(7), tzfUTC).Days, 7);
  EXPECT_EQ(QzXMLToDateTimeDef("0", TDateTime(7), tzfUTC).Days, 0);
  // A number in a variant is taken as it stands, with its two whole days, though a time was asked
  // for.
  EXPECT_EQ(QzXMLToTime(2.5, TTime(), tzfUTC).Days, 2.5);
  EXPECT_RAISES(QzXMLToDate(true, TDate()), "EConvertError: The given value is not a valid Date value!");
}

// What the writers write, the readers read: in summer too, and before year 1 and after 9999.
TEST_F(XMLDates, ReadBackAsWritten) {
  // Among the values are 02:30 on the night when the clocks go back, which occurs twice in Berlin,
  // and moments outside the years 1 to 9999.
  const TDateTime values[] = {
      EncodeDateTime(2024, 7, 1, 0, 30, 0, 5),
      EncodeDateTime(2024, 1, 1, 23, 59, 59, 999),
      EncodeDateTime(2024, 10, 27, 2, 30),
      EncodeDateTime(1, 1, 1, 12),
      IncDay(EncodeDate(9999, 12, 31), 1),
      TDateTime(3'000'000.25),
      TDateTime(-700'000.75),
      EncodeTime(0, 30, 0),
  };
  for (const TDateTime value : values) {
    for (const TQzZoneForm zone : {tzfNone, tzfOffset}) {
      const std::string text = QzDateTimeToXML(value, zone);
      EXPECT_EQ(QzXMLToDateTime(text, zone), value) << text;
      EXPECT_EQ(QzXMLToDate(QzDateToXML(value, zone)), DateOf(value)) << text;
      // Before 1893 Berlin kept its own mean time, an offset that no season of today has.
      if (value.Days > 0) {
        EXPECT_EQ(QzXMLToTime(QzTimeToXML(value, zone), zone), TimeOf(value)) << text;
      }
    }
    const TDateTime utc = QzLocalToUTC(value);
    const std::string text = QzDateTimeToXML(value, tzfUTC);
    // The UTC form has no milliseconds, so they are taken off the expected value: 23:59:59.999 on
    // January 1 comes back as 22:59:59.000 UTC.
    EXPECT_EQ(QzXMLToDateTime(text, tzfUTC), IncMilliSecond(utc, -DecodeDateTime(utc).MilliSecond)) << text;
    EXPECT_EQ(QzXMLToTime(QzTimeToXML(value, tzfUTC), tzfUTC), TimeOf(utc)) << text;
  }
  // Days count straight through zero: -700000.75 is day -700001 plus a quarter, hence 06:00 and
  // not 18:00.
  EXPECT_EQ(QzDateTimeToXML(TDateTime(-700'000.75), tzfNone), "-0017-06-17T06:00:00.000");
  EXPECT_EQ(QzDateToXML(TDateTime(3'000'000.25), tzfUTC), "10113-09-19Z");
}

// A time without a date has no season, so its offset alone says whether it is local time.
TEST_F(XMLDates, ReadABareTimeInLocalTime) {
  // Both offsets that Berlin uses count as local time, so neither this time nor the next one is
  // shifted.
  EXPECT_EQ(QzXMLToTime("00:30:00.005+02:00"), EncodeTime(0, 30, 0, 5));
  EXPECT_EQ(QzXMLToTime("00:30:00+01:00", tzfOffset), EncodeTime(0, 30, 0));
  const test::ScopedEnvironment india("TZ", "Asia/Kolkata");
  // 10:00 at +02:00 is 08:00 UTC, and 5:30 more gives 13:30.
  EXPECT_EQ(QzXMLToTime("10:00:00+02:00"), EncodeTime(13, 30, 0));
  EXPECT_EQ(QzXMLToTime("10:00:00Z"), EncodeTime(15, 30, 0));
  EXPECT_EQ(QzTimeToXML(EncodeTime(0, 30, 0), tzfOffset), "00:30:00.000+05:30");
}

TEST(XMLDurations, SurviveTheirText) {
  // The fields are the sign, the months and the seconds: 14 months give 1Y2M, and 93600.5 s are
  // 86400 + 7200 + 0.5, so 1DT2H0.5S. Zero still needs one component and is written as P0Y, with
  // its sign kept.
  const std::pair<TQzDuration, const char*> cases[] = {
      {{}, "P0Y"},
      {{true}, "-P0Y"},
      {{false, 14}, "P1Y2M"},
      {{false, 0, 0.005}, "PT0.005S"},
      {{false, 0, 2.3}, "PT2.3S"},
      {{false, 0, 61}, "PT1M1S"},
      {{true, 0, 93600.5}, "-P1DT2H0.5S"},
      {{false, 840'000, 6048e6}, "P70000Y70000D"},
      {{false, 0, 1.001}, "PT1.001S"},
      {{false, 0, 2147483648.0 * 86400}, "P2147483648D"},
      {{true, 0, 1e14 + 0.5}, "-P1157407407DT9H46M40.5S"},
  };
  for (const auto& [duration, text] : cases) {
    EXPECT_EQ(QzDurationToXML(duration), text);
    EXPECT_EQ(QzXMLToDuration(text), duration) << text;
  }
  // The components may come in any order, and of two hours the last one counts, rather than their
  // sum.
  EXPECT_EQ(QzDurationToXML(QzXMLToDuration("PT9H1H2D")), "P2DT1H");
}

TEST(XMLDurations, CutMillisecondsAndKeepTheSignOfEachComponent) {
  // Digits after the millisecond are cut, not rounded, so 59.9996 does not turn into a minute. The
  // flag and the sign of a component combine: both negative gives a positive text. In the last
  // case -0.0001 is cut to zero, so no conflict of signs is left.
  const std::pair<TQzDuration, const char*> cases[] = {
      {{false, 0, 59.9996}, "PT59.999S"}, {{false, 0, 0.0009}, "P0Y"},
      {{false, -5, 0}, "-P5M"},           {{true, -5, 0}, "P5M"},
      {{false, 0, -61}, "-PT1M1S"},       {{true, -14, -3600}, "P1Y2MT1H"},
      {{false, 3, -0.0001}, "P3M"},
  };
  for (const auto& [duration, text] : cases) EXPECT_EQ(QzDurationToXML(duration), text);
  // One leading minus covers the whole text, so months and seconds of opposite sign cannot be
  // written. INT32_MIN has no positive counterpart in 32 bits, and 1e16 seconds are too many.
  for (const TQzDuration duration : {TQzDuration{false, -1, 1}, {true, 1, -1}, {false, INT32_MIN}, {false, 0, 1e16}}) {
    EXPECT_THROW(QzDurationToXML(duration), EConvertError) << duration.Months << " " << duration.Seconds;
  }
}

TEST(XMLDurations, RefusesBadTexts) {
  EXPECT_RAISES(QzXMLToDuration(""),
                "Exception: QzXMLToDuration; An empty string cannot be converted to a xs:duration!");
  EXPECT_RAISES(QzXMLToDuration("-1D"), "Exception: QzXMLToDuration; A duration must start with a \"P\"!");
  // Refused are a "T" with nothing after it, a number without a unit, and weeks.
  for (const char* text : {"PT", "P1", "P1DT", "P1W"}) {
    EXPECT_RAISES(QzXMLToDuration(text),
                  Format("Exception: QzXMLToDuration; The provided argument (%s) is not a valid duration!", text));
  }
  // Here a number itself is bad: a fraction of a day, no digits, two points, or 2000000000 years,
  // whose 24000000000 months exceed 32 bits.
  for (const char* text : {"P1.5D", "PD", "PT1.2.3S", "P2000000000Y"}) {
    EXPECT_THROW(QzXMLToDuration(text), EConvertError) << text;
  }
}

}  // namespace
}  // namespace qz
