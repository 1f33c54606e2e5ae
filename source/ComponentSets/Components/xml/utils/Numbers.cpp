/*
 * Turns XML text and Variants into numbers and Booleans, in three families: readers that raise,
 * readers with a default, and readers of Variants. The integer ones are thin fronts for the
 * ReadInteger templates, while the floating ones parse as double and narrow last. An empty number
 * text is 0 in the first two families; the Variant family hands texts straight to the parser and
 * keeps its default for Null.
 */
#include "xml/utils/Numbers.h"

#include <cmath>

#include "Platform/rtl/Text.h"
#include "xml/utils/VariantError.h"

namespace qz {
namespace {

// The type in whose range a text for T must lie.
template <class T>
using Wide = std::conditional_t<(sizeof(T) < sizeof(int32_t)), int32_t, T>;

// Parses in the wide type and then cuts, so a small type raises only when the text is no 32-bit
// number: "70000" as int16_t is 70000 - 65536 = 4464 and "-1" as uint8_t is 255, while
// "3000000000" raises for both.
template <class T>
T ReadInteger(std::string_view text) {
  return text.empty() ? T{} : static_cast<T>(StrToInt<Wide<T>>(text));
}

// The fallback stands in for a failed parse only. A number that parses but is too large for a
// small T is cut as above, so "256" with a fallback of 9 gives 0 as a uint8_t, not 9.
template <class T>
T ReadInteger(std::string_view text, T fallback) {
  return text.empty() ? T{} : static_cast<T>(TryStrToInt<Wide<T>>(text).value_or(fallback));
}

template <class T>
T ReadInteger(const Variant& value, T fallback, std::string_view typeName) {
  if (value.IsNull()) return fallback;
  // There is no test for an empty text, unlike in the two readers above, so StrToInt meets it and
  // raises.
  if (value.IsText()) return static_cast<T>(StrToInt<Wide<T>>(value.GetText()));
  if (value.GetKind() != vkInteger && value.GetKind() != vkBoolean) FailVariantKind(typeName);
  // A uint32_t goes through int64_t, which holds its full range and negative integers too; the
  // cast then keeps the low 32 bits, so -1 becomes 4294967295.
  return static_cast<T>(value.ToInteger<std::conditional_t<std::is_same_v<T, uint32_t>, int64_t, Wide<T>>>());
}

// Callers deal with Null first, since it is none of the kinds taken here. A Boolean is refused,
// though the integer readers take it.
double ReadFloat(const Variant& value, std::string_view typeName) {
  const TVarKind kind = value.GetKind();
  if (kind == vkText) return StrToFloat(value.GetText());
  if (kind != vkInteger && kind != vkFloat && kind != vkDateTime) FailVariantKind(typeName);
  return value.ToDouble();
}

// True for a value that was infinite already, false for a finite one that only the narrowing makes
// infinite. NaN passes, and so does a value too small for a float, which becomes 0.
bool FitsSingle(double value) { return std::isinf(value) || !std::isinf(static_cast<float>(value)); }

float ToSingle(double value) {
  if (!FitsSingle(value)) throw EConvertError(Format("'%s' is not a valid single precision value", FloatToStr(value)));
  return static_cast<float>(value);
}

}  // namespace

int8_t QzXMLToShortint(std::string_view text) { return ReadInteger<int8_t>(text); }
int16_t QzXMLToSmallint(std::string_view text) { return ReadInteger<int16_t>(text); }
int32_t QzXMLToInt(std::string_view text) { return ReadInteger<int32_t>(text); }
int64_t QzXMLToInt64(std::string_view text) { return ReadInteger<int64_t>(text); }
uint8_t QzXMLToByte(std::string_view text) { return ReadInteger<uint8_t>(text); }
uint16_t QzXMLToWord(std::string_view text) { return ReadInteger<uint16_t>(text); }
uint32_t QzXMLToLongword(std::string_view text) { return ReadInteger<uint32_t>(text); }
uint64_t QzXMLToUInt64(std::string_view text) { return ReadInteger<uint64_t>(text); }
float QzXMLToSingle(std::string_view text) { return ToSingle(QzXMLToDouble(text)); }
double QzXMLToDouble(std::string_view text) { return text.empty() ? 0 : StrToFloat(text); }
Extended QzXMLToExtended(std::string_view text) { return Extended(QzXMLToDouble(text)); }
// The text is compared as it stands, so "1" after a space is false.
bool QzXMLToBool(std::string_view text) { return text == "1" || SameText(text, "true"); }

int8_t QzXMLToShortintDef(std::string_view text, int8_t fallback) { return ReadInteger(text, fallback); }
int16_t QzXMLToSmallintDef(std::string_view text, int16_t fallback) { return ReadInteger(text, fallback); }
int32_t QzXMLToIntDef(std::string_view text, int32_t fallback) { return ReadInteger(text, fallback); }
int64_t QzXMLToInt64Def(std::string_view text, int64_t fallback) { return ReadInteger(text, fallback); }
uint8_t QzXMLToByteDef(std::string_view text, uint8_t fallback) { return ReadInteger(text, fallback); }
uint16_t QzXMLToWordDef(std::string_view text, uint16_t fallback) { return ReadInteger(text, fallback); }
uint32_t QzXMLToLongwordDef(std::string_view text, uint32_t fallback) { return ReadInteger(text, fallback); }
uint64_t QzXMLToUInt64Def(std::string_view text, uint64_t fallback) { return ReadInteger(text, fallback); }

float QzXMLToSingleDef(std::string_view text, float fallback) {
  const double value = QzXMLToDoubleDef(text, fallback);
  // Catches a text like "1e39", which parses as a double and so did not get the fallback above. A
  // fallback that comes back through `value` is unchanged, as widening a float is exact.
  return FitsSingle(value) ? static_cast<float>(value) : fallback;
}

double QzXMLToDoubleDef(std::string_view text, double fallback) {
  return text.empty() ? 0 : StrToFloatDef(text, fallback);
}

Extended QzXMLToExtendedDef(std::string_view text, Extended fallback) {
  // The 0 turns into a filled optional, so an empty text gives 0 and only a failed parse gives the
  // fallback, which is returned without a detour through double.
  const auto value = text.empty() ? 0 : TryStrToFloat(text);
  return value ? Extended(*value) : fallback;
}

int8_t QzXMLToShortint(const Variant& value, int8_t fallback) { return ReadInteger(value, fallback, "shortint"); }
int16_t QzXMLToSmallint(const Variant& value, int16_t fallback) { return ReadInteger(value, fallback, "smallint"); }
int32_t QzXMLToInt(const Variant& value, int32_t fallback) { return ReadInteger(value, fallback, "integer"); }
int64_t QzXMLToInt64(const Variant& value, int64_t fallback) { return ReadInteger(value, fallback, "integer"); }
uint8_t QzXMLToByte(const Variant& value, uint8_t fallback) { return ReadInteger(value, fallback, "Byte"); }
uint16_t QzXMLToWord(const Variant& value, uint16_t fallback) { return ReadInteger(value, fallback, "Word"); }
uint32_t QzXMLToLongword(const Variant& value, uint32_t fallback) { return ReadInteger(value, fallback, "LongWord"); }
uint64_t QzXMLToUInt64(const Variant& value, uint64_t fallback) { return ReadInteger(value, fallback, "integer"); }

float QzXMLToSingle(const Variant& value, float fallback) {
  // ReadFloat accepts dates for the wider types, so a single has to refuse them before calling it.
  if (value.GetKind() == vkDateTime) FailVariantKind("Single");
  return value.IsNull() ? fallback : ToSingle(ReadFloat(value, "Single"));
}

double QzXMLToDouble(const Variant& value, double fallback) {
  return value.IsNull() ? fallback : ReadFloat(value, "Double");
}

Extended QzXMLToExtended(const Variant& value, Extended fallback) {
  return value.IsNull() ? fallback : Extended(ReadFloat(value, "Extended"));
}

bool QzXMLToBool(const Variant& value, bool fallback) {
  if (value.IsNull()) return fallback;
  // A text neither raises nor gives the fallback: one that is not "1" or "true" is false.
  if (value.IsText()) return QzXMLToBool(value.GetText());
  if (value.GetKind() != vkInteger && value.GetKind() != vkBoolean) FailVariantKind("Boolean");
  return value.ToBoolean();
}

}  // namespace qz
