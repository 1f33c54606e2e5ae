#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Variant.h"

namespace qz {

// Writers. To write into a buffer, use AppendInt and QzAppendXMLFloat.

inline std::string QzShortIntToXML(int8_t value) { return IntToStr(value); }
inline std::string QzSmallIntToXML(int16_t value) { return IntToStr(value); }
inline std::string QzLongIntToXML(int32_t value) { return IntToStr(value); }
inline std::string QzIntToXML(int32_t value) { return IntToStr(value); }
inline std::string QzInt64ToXML(int64_t value) { return IntToStr(value); }
inline std::string QzByteToXML(uint8_t value) { return IntToStr(value); }
inline std::string QzWordToXML(uint16_t value) { return IntToStr(value); }
inline std::string QzLongWordToXML(uint32_t value) { return IntToStr(value); }
inline std::string QzCardinalToXML(uint32_t value) { return IntToStr(value); }
inline std::string QzUInt64ToXML(uint64_t value) { return IntToStr(value); }
/// The fewest significant digits that read back to the same double, rather than at most 15, so that no number changes
/// on its way through text: 0.1 gives "0.1", 0.1 + 0.2 "0.30000000000000004", `DBL_MAX` "1.7976931348623157E308" and
/// -0.0 "-0". The layout is the general one: "." and no grouping, plain up to 15 digits before the point and from
/// 0.0001 on, "E" otherwise, as in "1E15" and "1E-5"; "NaN", "INF" and "-INF" for what is not finite. An Extended is
/// written and read as a double.
inline std::string QzDoubleToXML(double value) {
  std::string xml;
  AppendShortestFloat(xml, value);
  return xml;
}
inline std::string QzExtToXML(Extended value) { return QzDoubleToXML(static_cast<double>(value.Value)); }
/// QzDoubleToXML appended to `xml`. A single gets the fewest digits that read back to the same single, so that 0.1f
/// gives "0.1" rather than the digits of the double it widens to.
inline void QzAppendXMLFloat(std::string& xml, double value) { AppendShortestFloat(xml, value); }
inline void QzAppendXMLFloat(std::string& xml, float value) { AppendShortestFloat(xml, value); }
inline std::string QzBoolToXML(bool value) { return value ? "true" : "false"; }

/// An empty text is 0; one that is no number of the type raises EConvertError. The 8- and 16-bit readers keep the low
/// bits of any 32-bit number, so "300" read as a byte is 44. A single beyond the range of its type, such as "1e39",
/// raises too, rather than becoming infinity.
int8_t QzXMLToShortint(std::string_view text);
int16_t QzXMLToSmallint(std::string_view text);
int32_t QzXMLToInt(std::string_view text);
int64_t QzXMLToInt64(std::string_view text);
uint8_t QzXMLToByte(std::string_view text);
uint16_t QzXMLToWord(std::string_view text);
uint32_t QzXMLToLongword(std::string_view text);
uint64_t QzXMLToUInt64(std::string_view text);
float QzXMLToSingle(std::string_view text);
double QzXMLToDouble(std::string_view text);
Extended QzXMLToExtended(std::string_view text);
/// True for "1" and for "true" in any case; false for everything else.
bool QzXMLToBool(std::string_view text);

/// These give the default instead of raising. An empty text is still 0.
int8_t QzXMLToShortintDef(std::string_view text, int8_t fallback);
int16_t QzXMLToSmallintDef(std::string_view text, int16_t fallback);
int32_t QzXMLToIntDef(std::string_view text, int32_t fallback);
int64_t QzXMLToInt64Def(std::string_view text, int64_t fallback);
uint8_t QzXMLToByteDef(std::string_view text, uint8_t fallback);
uint16_t QzXMLToWordDef(std::string_view text, uint16_t fallback);
uint32_t QzXMLToLongwordDef(std::string_view text, uint32_t fallback);
uint64_t QzXMLToUInt64Def(std::string_view text, uint64_t fallback);
float QzXMLToSingleDef(std::string_view text, float fallback);
double QzXMLToDoubleDef(std::string_view text, double fallback);
Extended QzXMLToExtendedDef(std::string_view text, Extended fallback);

/// Null gives the default. The integer readers take an integer, a Boolean or a text, which must not be empty; the
/// floating ones a number, a text and, but for the single, a date. Anything else raises EConvertError.
int8_t QzXMLToShortint(const Variant& value, int8_t fallback);
int16_t QzXMLToSmallint(const Variant& value, int16_t fallback);
int32_t QzXMLToInt(const Variant& value, int32_t fallback);
int64_t QzXMLToInt64(const Variant& value, int64_t fallback);
uint8_t QzXMLToByte(const Variant& value, uint8_t fallback);
uint16_t QzXMLToWord(const Variant& value, uint16_t fallback);
uint32_t QzXMLToLongword(const Variant& value, uint32_t fallback);
uint64_t QzXMLToUInt64(const Variant& value, uint64_t fallback);
float QzXMLToSingle(const Variant& value, float fallback);
double QzXMLToDouble(const Variant& value, double fallback);
Extended QzXMLToExtended(const Variant& value, Extended fallback);
bool QzXMLToBool(const Variant& value, bool fallback);

}  // namespace qz
