/*
 * Converts between XML text and values described by run-time type information. Reading picks a
 * path by kind: enumerations and sets have their own readers, since they may be given by name, and
 * the other simple kinds become a Variant first, which is then assigned to a value of the wanted
 * type. Writing sends Variants and structured values to their own writers before it tells the
 * simple kinds apart.
 */
#include "xml/utils/TypedValues.h"

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "xml/serialization/Routines.h"
#include "xml/utils/Dates.h"
#include "xml/utils/Escaping.h"
#include "xml/utils/Numbers.h"
#include "xml/utils/Variants.h"

namespace qz {
namespace {

// Serves the error message of QzXMLToVariant, so it names structured kinds and calls the rest
// qtkUnknown.
std::string_view ComplexKindName(TQzTypeKind kind) {
  switch (kind) {
    case qtkArray: return "qtkArray";
    case qtkDynArray: return "qtkDynArray";
    case qtkRecord: return "qtkRecord";
    case qtkClass: return "qtkClass";
    case qtkInterface: return "qtkInterface";
    case qtkMethod: return "qtkMethod";
    case qtkPointer: return "qtkPointer";
    case qtkClassRef: return "qtkClassRef";
    default: return "qtkUnknown";
  }
}

bool StartsWithDigit(std::string_view xml) { return !xml.empty() && IsDigit(xml[0]); }

TValue XMLToEnumeration(std::string_view xml, const TTypeInfo* type) {
  // The first character decides between number and name, with no second try: "5x" fails as a
  // number and is not looked up as a name, while "-1" is looked up as a name.
  const auto ordinal = StartsWithDigit(xml) ? TryStrToInt<int64_t>(xml) : type->EnumValue(xml);
  TValue result;
  if (ordinal && TValue(*ordinal).ToType(type, result)) return result;
  throw Exception(Format("Failed to convert the value \"%s\" to a value of type %s!", xml, type->Name));
}

TValue XMLToSet(std::string_view xml, const TTypeInfo* type) {
  // Read unsigned so that a mask with the highest of 64 bits set still parses; the cast below
  // keeps its bits. Unlike for an enumeration, a text such as "5x" is still handed on as names.
  const auto mask = StartsWithDigit(xml) ? TryStrToInt<uint64_t>(xml) : std::nullopt;
  TValue result = TValue::Make(type);
  result.SetOrdinal(static_cast<int64_t>(mask ? *mask : type->StringToSet(xml)));
  return result;
}

}  // namespace

Variant QzXMLToVariant(std::string_view xml, TQzTypeKind kind) {
  switch (kind) {
    case qtkByte: return QzXMLToByte(xml);
    case qtkWord: return QzXMLToWord(xml);
    case qtkCardinal: return QzXMLToLongword(xml);
    case qtkUInt64: return QzXMLToUInt64(xml);
    case qtkShortInt: return QzXMLToShortint(xml);
    case qtkSmallInt: return QzXMLToSmallint(xml);
    case qtkInteger:
    case qtkEnumeration:
    case qtkSet: return QzXMLToInt(xml);
    case qtkInt64: return QzXMLToInt64(xml);
    // Rounds to a single and then widens, so the Variant holds a double of single precision: "0.1"
    // becomes 0.10000000149011612.
    case qtkSingle: return double{QzXMLToSingle(xml)};
    case qtkDouble:
    case qtkExtended: return QzXMLToDouble(xml);
    case qtkBoolean: return QzXMLToBool(xml);
    case qtkDate: return QzXMLToDate(xml);
    case qtkTime: return QzXMLToTime(xml);
    case qtkDateTime: return QzXMLToDateTime(xml);
    case qtkVariant: return xml;
    default: break;
  }
  if (ToMainTypeKind(kind) == mtkString) return QzXMLToStr(xml);
  throw Exception(
      Format("Failed to convert the value \"%s\" to a variant value of type %s!", xml, ComplexKindName(kind)));
}

Variant QzXMLToVariant(std::string_view xml, std::string_view typeName) {
  return QzXMLToVariant(xml, TQzTypes::GetVarType(typeName, tnkQualified, varUnknown));
}

TValue QzXMLToValue(std::string_view xml, const TTypeInfo* type) {
  QZ_ASSERT(type);
  const TQzTypeKind kind = type->TypeKind;
  // Relies on the order of TQzTypeKind: a kind that stands after qtkVariant is refused.
  if (kind == qtkUnknown || kind > qtkVariant) {
    throw Exception(
        Format("Failed to convert \"%s\" into a TValue!\r\nThe type %s is not supported.", xml, type->Name));
  }
  // Both kinds must branch off before the Variant route, which reads them with QzXMLToInt and
  // would raise for a name.
  if (kind == qtkEnumeration) return XMLToEnumeration(xml, type);
  if (kind == qtkSet) return XMLToSet(xml, type);

  // Reading as qtkString decodes the text, which the qtkVariant case would return still escaped.
  const Variant plain = QzXMLToVariant(xml, kind == qtkVariant ? qtkString : kind);
  TValue result = TValue::Make(type);
  result.Assign(TValueRef::Of(plain));
  return result;
}

TValue QzXMLToValue(std::string_view xml, std::string_view typeName) {
  return QzXMLToValue(xml, TQzTypes::GetTypeInfo(typeName));
}

void QzAppendXMLFloat(std::string& xml, const TValueRef& value) {
  const long double number = value.AsFloat();
  // The cast chooses the overload. AsFloat only widened a single, so going back to float loses
  // nothing.
  value.TypeKind() == qtkSingle ? QzAppendXMLFloat(xml, static_cast<float>(number))
                                : QzAppendXMLFloat(xml, static_cast<double>(number));
}

std::string QzValToXML(const TValue& value) {
  if (const auto* variant = value.TryGet<Variant>()) return QzVariantToXML(*variant);
  switch (value.Kind()) {
    case tkClass:
    case tkArray:
    case tkDynArray:
    case tkRecord: return QzSerialize(sfXML, value);
    default: break;
  }
  if (value.MainTypeKind() == mtkString) return QzStrToXML(value.AsString());
  if (value.MainTypeKind() == mtkFloat) {
    std::string xml;
    QzAppendXMLFloat(xml, value);
    return xml;
  }
  if (value.TypeKind() == qtkEnumeration) {
    const TTypeInfo& type = *value.Type();
    const int64_t ordinal = value.AsOrdinal();
    if (ordinal < type.MinValue() || ordinal > type.MaxValue()) return std::string(type.EnumName(type.MinValue()));
  }
  return value.ToString();
}

}  // namespace qz
