/*
 * Checks the conversions between values and JSON text: escaping, variants, dates, schema names,
 * typed scalars and lookups by path. Texts are compared literally, so a change in digits, case of
 * hex or escaping shows up. TSize and TPoint exist to give the type-driven calls an enumeration
 * and a record with known descriptions. The tests share no state and can run in any order.
 */
#include <cmath>

#include "Outcome.h"
#include "common/uQzHooks.h"
#include "common/uQzTypes.h"
#include "xml/uQzJSON.h"

namespace qz {
namespace {

using namespace std::literals;

// The ordinals matter as much as the names: "1" reads as szLarge, and as a set the number 2 has
// bit 1 set, which is [szLarge].
enum class TSize { szSmall, szLarge };
void Describe(Type<TSize>& t) { t.Name("Shop.TSize").Names({"szSmall", "szLarge"}); }

struct TPoint {
  int X = 0;
};
void Describe(Type<TPoint>& t) { t.Name("Shop.TPoint").Field<&TPoint::X>("X"); }

TEST(JSONText, EscapesAndUnescapes) {
  // Even NUL and the vertical tab are escaped, since JSON has no raw control codes.
  const std::string text = "\"/\\\b\t\n\f\r\0\v\x1F é€😀"s;
  // é stays as it is while € is escaped, and the emoji, being beyond U+FFFF, takes two escapes, a
  // surrogate pair.
  const std::string json = R"(\"\/\\\b\t\n\f\r\u0000\u000B\u001F é\u20AC\uD83D\uDE00)";
  EXPECT_EQ(QzStrToJSON(text), json);
  EXPECT_EQ(QzJSONtoStr(json), text);
  // A byte that is not valid UTF-8 is written as the replacement character, so the output stays
  // valid JSON.
  EXPECT_EQ(QzStrToJSON("a\x01\x07z\xFF"), "a\\u0001\\u0007z\\uFFFD");
  // An unknown escape gives its own letter, \%e9 is a character by two hex digits, a bare %41
  // stays, a high surrogate without its partner becomes U+FFFD, and a lone backslash at the end is
  // dropped.
  EXPECT_EQ(QzJSONtoStr(R"(\q\%e9%41\ud83d\u0041\)"), "qé%41\uFFFDA");
  // For a number the bare percent form is decoded too, unlike in the call above.
  EXPECT_EQ(QzJSONtoStr("%41", jdtNumber), "A");
  for (const char* bad : {R"(\u12)", R"(\u12g4)", R"(\%4)"}) EXPECT_THROW(QzJSONtoStr(bad), EConvertError) << bad;
  std::string appended = "kept ";
  detail::QzAppendJSONtoStr(appended, R"(a\nb\\)");
  EXPECT_EQ(appended, "kept a\nb\\");
}

TEST(JSONText, WritesVariants) {
  // JSON has no infinity, so it becomes null, as an unassigned variant does; minus zero keeps its
  // sign, and a date is written with its time.
  EXPECT_EQ(QzVarToJSON(Variant::ArrayOf({UINT64_MAX, "a/", -0.0, INFINITY, false, Variant(), EncodeDate(2024, 5, 9)})),
            R"([18446744073709551615,"a\/",-0,null,false,null,"2024-05-09T00:00:00.000"])");
  EXPECT_EQ(QzVarToJSON(Variant::ArrayOf({Bytes{0, 255}, Variant::ArrayOf({})})), "[[0,255],[]]");
}

TEST(JSONText, ReadsDatesInBothForms) {
  // 129600000 ms are 1.5 days, so the date reader gives January 2 and drops the half day that the
  // next call keeps as 12:00.
  EXPECT_EQ(QzJSONToDate("/Date(129600000)/"), EncodeDate(1970, 1, 2));
  EXPECT_EQ(QzJSONToDateTime("/Date(129600000)/"), EncodeDateTime(1970, 1, 2, 12));
  EXPECT_EQ(QzJSONToTime("/Date(43200000)/"), TTime(0.5));
  EXPECT_EQ(QzJSONToDateTime(Variant("1970-01-02T12:00:00"), TDateTime(1)), EncodeDateTime(1970, 1, 2, 12));
  EXPECT_EQ(QzJSONToDate(Variant::Null(), TDate(1)), TDate(1));
  // An empty text counts as zero, not as a failure, so the default of 1 is not used.
  EXPECT_EQ(QzJSONToDateDef("", TDate(1)), TDate(0));
  // Refused are an offset inside the parentheses and a count of milliseconds far beyond what a
  // date can hold; the Def form then gives its default.
  for (const char* bad : {"/", "/Date(1+0200)/", "/Date(9223372036854775807)/", "soon"}) {
    EXPECT_EQ(QzJSONToDateDef(bad, TDate(1)), TDate(1)) << bad;
  }
  // Null takes the default, but an unassigned variant raises.
  EXPECT_RAISES(QzJSONToDate(Variant(), TDate()), "EConvertError: The given value is not a valid Date value!");
}

TEST(JSONTypes, AreNamedForASchema) {
  // Each expected text is name, format and data type number; two blanks in a row mean that the
  // format is empty.
  const std::pair<const TTypeInfo*, std::string_view> cases[] = {{TypeOf<uint32_t>(), "integer int32 9"},
                                                                 {TypeOf<int64_t>(), "integer int64 6"},
                                                                 {TypeOf<TTime>(), "dateTime date-time 19"},
                                                                 {TypeOf<Extended>(), "double double 12"},
                                                                 {TypeOf<bool>(), "boolean  17"},
                                                                 {TypeOf<TSize>(), "TSize  0"},
                                                                 {TypeOf<std::string>(), "string  14"},
                                                                 {TypeOf<QzJSONString>(), "json  0"},
                                                                 {TypeOf<TPoint>(), "TPoint  1"}};
  // Shared by the cases on purpose: bool comes after Extended, so a format that was not cleared
  // would still read "double".
  std::string format;
  for (const auto& [type, expected] : cases) {
    TQzSchemaDataType dataType;
    const std::string name = QzJSONType(type, format, &dataType);
    EXPECT_EQ(Format("%s %s %d", name, format, static_cast<int>(dataType)), expected);
  }
}

TEST(JSONTypes, AreReadFromScalars) {
  // Integers keep their low bits, 300 - 256 = 44. A character type takes the first character of
  // the text, and references such as &amp; are resolved for a Variant.
  const std::tuple<std::string_view, const TTypeInfo*, std::string_view> cases[] = {
      {"300", TypeOf<uint8_t>(), "44"},
      {"1.5", TypeOf<float>(), "1.5"},
      {"true", TypeOf<bool>(), "true"},
      {R"(a\n)", TypeOf<std::u16string>(), "a\n"},
      {R"(\u20ACx)", TypeOf<char16_t>(), "€"},
      {"a&amp;", TypeOf<Variant>(), "a&"},
      // Unescaped as a string is, before the references are resolved.
      {R"(&amp;\/)", TypeOf<Variant>(), "&/"},
      {R"(\/Date(0)\/)", TypeOf<TDate>(), "1970-01-01"},
      {"1", TypeOf<TSize>(), "szLarge"},
      {"szLarge", TypeOf<TSize>(), "szLarge"},
      {"2", TypeOf<Set<TSize>>(), "[szLarge]"},
      {"[szSmall]", TypeOf<Set<TSize>>(), "[szSmall]"}};
  for (const auto& [text, type, expected] : cases) {
    // The last argument asks for unescaping; with false, as below, the backslash and the n stay
    // two characters.
    const TValue value = QzJSONToVal(text, type, true);
    EXPECT_EQ(value.Type(), type) << text;
    EXPECT_EQ(value.ToString(), expected);
  }
  EXPECT_EQ(QzJSONToVal(R"(a\n)", "System.string", false).AsString(), R"(a\n)");
  EXPECT_RAISES(QzJSONToVal("szHuge", TypeOf<TSize>()),
                R"(Exception: Failed to convert the value "szHuge" to a value of type TSize!)");
  EXPECT_RAISES(QzJSONToVal("1", TypeOf<TPoint>()),
                "Exception: Failed to convert \"1\" into a TValue!\r\nThe type TPoint is not supported.");
}

TEST(JSONTypes, AreSerializedUnlessTheyArePlain) {
  // The class name loses its "Shop." prefix and the field X is written as "x".
  EXPECT_EQ(QzValToJSON(TPoint{7}), R"({"className":"TPoint","x":7})");
  EXPECT_EQ(QzValToJSON(true), "true");
  // A plain string comes back without quotes, so a caller that builds JSON has to add them.
  EXPECT_EQ(QzValToJSON("abc"), "abc");
  EXPECT_EQ(QzValToJSON(1.5), "1.5");
}

TEST(JSONHooks, AreSetWhenThePackageIsLoaded) {
  // Nothing is installed here first, so the call depends on the hooks being in place before the
  // test starts.
  const Ref<IInterface> document = QzCreateJSONDoc(R"({"access_token":"abc"})");
  EXPECT_EQ(QzGetJSONDocValue(document, "$.access_token").ToString(), "abc");
  // A path that finds nothing gives an empty value rather than an error, and so does the root of
  // an empty text below.
  EXPECT_TRUE(QzGetJSONDocValue(document, "$.refresh_token").IsEmpty());
  EXPECT_TRUE(QzGetJSONDocValue(QzCreateJSONDoc(""), "$").IsEmpty());
  EXPECT_THROW(QzGetJSONDocValue(MakeRef<TQzObject>(), "$"), EIntfCastError);
}

}  // namespace
}  // namespace qz
