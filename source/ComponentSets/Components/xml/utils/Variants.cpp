/*
 * Writes Variants as XML text and reads them back by a type code. Writing is a recursion between
 * ValueToXML and ArrayToXML that carries a depth, so that nesting stays bounded. Reading decodes
 * the markup of an array once and then reads each element through QzXMLToVariant. Arrays of bytes
 * go their own way in both directions, as hexadecimal digits, and are tested for ahead of other
 * arrays.
 */
#include "xml/utils/Variants.h"

#include <algorithm>

#include "Platform/rtl/Text.h"
#include "xml/utils/Dates.h"
#include "xml/utils/Escaping.h"
#include "xml/utils/Numbers.h"

namespace qz {
namespace {

std::string BytesToXML(const Bytes& bytes) {
  std::string xml;
  xml.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) xml += IntToHex(byte, 2);
  return xml;
}

// Declared ahead because the two writers call each other: ArrayToXML for its items, ValueToXML for
// an item that is an array.
std::string ValueToXML(const Variant& value, int depth);

// A level takes a frame, and escapes all within it once more. `depth` counts the array and those around it.
std::string ArrayToXML(const Variant& array, int depth) {
  // The outermost array has depth 1, so nesting of exactly MaxNestingDepth levels is still
  // written.
  if (depth > MaxNestingDepth) {
    throw Exception(Format("QzVariantToXml; the array is nested more than %d levels deep!", MaxNestingDepth));
  }
  std::string markup = Format("<array length=\"%d\">", array.GetCount());
  array.ForEachItem([&, i = 0](const Variant& item) mutable {
    markup += Format("<element nr=\"%d\">%s</element>", i++, ValueToXML(item, depth));
  });
  // A string is escaped once by ValueToXML and once more here for each array around it, so three
  // times in an array within an array.
  return QzStrToXML(markup + "</array>");
}

Variant XMLToBytes(std::string_view xml) {
  if (xml.empty()) return Variant::Null();
  Bytes bytes(xml.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigitValue(xml[2 * i]), low = HexDigitValue(xml[2 * i + 1]);
    if (high < 0 || low < 0) detail::FailIntegerText(xml.substr(2 * i, 2));
    // The first digit is the high half: "4F" gives 4 * 16 + 15 = 79.
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

// What follows the first `c`; empty when there is none.
std::string_view After(std::string_view text, char c) {
  const size_t found = text.find(c);
  return found == text.npos ? std::string_view() : text.substr(found + 1);
}

// Without a `c` the whole text comes back, since find gives npos; After gives nothing in that
// case.
std::string_view Before(std::string_view text, char c) { return text.substr(0, text.find(c)); }

Variant XMLToArray(std::string_view xml, TVarType elementType) {
  if (VarKindOf(elementType) == vkText) elementType = varOleStr;
  // Undoes the escaping of the array as a whole. The elements keep their own, so a '<' inside a
  // string is still an entity here, and the searches below stop at markup only.
  const std::string markup = QzXMLToStr(xml);
  const int count = StrToInt(Before(After(markup, '"'), '"'));
  // The count comes from outside, and is allocated.
  if (count < 0 || static_cast<size_t>(count) > xml.size()) {
    throw EConvertError(Format("'%d' is not a valid array length", count));
  }

  Variant array = Variant::CreateArray(static_cast<size_t>(count), elementType);
  constexpr std::string_view elementStart = "<element";
  std::string_view rest = After(markup, '>');
  for (size_t index = 0; rest.starts_with(elementStart); ++index) {
    rest = After(rest, '>');
    // Items are stored in the order in which they come; their nr is not read. The markup carries
    // no item types, so those of a varVariant array come back as decoded strings.
    array.SetItem(index, QzXMLToVariant(Before(rest, '<'), elementType == varVariant ? varUString : elementType));
    // After the last element find gives npos, which min turns into the remaining size, so `rest`
    // becomes empty and the loop ends.
    rest.remove_prefix(std::min(rest.find(elementStart), rest.size()));
  }
  return array;
}

// `depth` counts the arrays around the value.
std::string ValueToXML(const Variant& value, int depth) {
  const TVarType type = value.GetType();
  if (type == varEmpty || type == varNull) return {};
  if (type == varUInt64 || value.GetKind() == vkOther) {
    throw Exception(Format("QzVariantToXml; invalid variant type %d!", static_cast<int>(type)));
  }
  // Has to precede the test for arrays, or bytes would be written as elements, which XMLToBytes
  // does not read.
  if (type == (varArray | varByte)) return BytesToXML(value.GetBytes());
  if (value.IsArray()) return ArrayToXML(value, depth + 1);
  if (type == varDate) return QzDateTimeToXML(value.ToDateTime());
  if (value.IsText()) return QzStrToXML(value.GetText());
  if (value.GetKind() != vkFloat || type == varDecimal) return value.ToString();
  std::string xml;
  QzAppendXMLFloat(xml, value);
  return xml;
}

}  // namespace

std::string QzVariantToXML(const Variant& value) { return ValueToXML(value, 0); }

void QzAppendXMLFloat(std::string& xml, const Variant& value) {
  const double number = value.ToDouble();
  value.GetType() == varSingle ? QzAppendXMLFloat(xml, static_cast<float>(number)) : QzAppendXMLFloat(xml, number);
}

Variant QzXMLToVariant(std::string_view xml, TVarType type) {
  switch (type) {
    case varEmpty: return {};
    case varNull: return Variant::Null();
    case varSmallint: return QzXMLToSmallint(xml);
    case varInteger:
    case varDecimal: return QzXMLToInt(xml);
    case varSingle: return double{QzXMLToSingle(xml)};
    case varDouble:
    case varCurrency: return QzXMLToDouble(xml);
    case varDate: return QzXMLToDateTime(xml);
    case varOleStr:
    case varString:
    case varUString: return QzXMLToStr(xml);
    case varBoolean: return QzXMLToBool(xml);
    case varVariant:
    case varUnknown: return xml;
    // The second argument selects the overloads that take a Variant. The text is wrapped in one,
    // so an empty text raises there instead of giving 0, and the 0 passed here, meant for Null, is
    // not used.
    case varShortInt: return QzXMLToShortint(xml, 0);
    case varByte: return QzXMLToByte(xml, 0);
    case varWord: return QzXMLToWord(xml, 0);
    case varLongWord: return QzXMLToLongword(xml, 0);
    case varInt64: return QzXMLToInt64(xml, 0);
    default: break;
  }
  if (type == (varArray | varByte)) return XMLToBytes(Trim(xml));
  // An empty text falls through to the exception here, whereas the bytes above take it as Null.
  if (VarTypeIsArray(type) && !xml.empty()) return XMLToArray(xml, VarElementType(type));
  throw Exception(Format("QzXMLToVariant(%s); Unsupported VarType", xml));
}

}  // namespace qz
