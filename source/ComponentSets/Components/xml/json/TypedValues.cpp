#include "xml/json/TypedValues.h"

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "xml/json/Escape.h"
#include "xml/json/Variants.h"
#include "xml/serialization/Routines.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

struct SchemaType {
  std::string_view Name;
  std::string_view Format = {};
  TQzSchemaDataType DataType = sdtNone;
};

SchemaType SchemaTypeOf(const TTypeInfo& type) {
  const auto named = [&](std::string_view name) { return SameText(type.Name, name); };
  switch (type.Kind) {
    case tkInteger: return {"integer", "int32", type.SchemaDataType};
    case tkInt64: return {"integer", "int64", type.SchemaDataType};
    case tkFloat:
      if (named("TDate")) return {"date", "date", sdtDate};
      if (named("TTime")) return {"dateTime", "date-time", sdtTime};
      if (named("TDateTime")) return {"dateTime", "date-time", sdtDateTime};
      return named("Single") ? SchemaType{"float", "float", sdtFloat} : SchemaType{"double", "double", sdtDouble};
    case tkEnumeration:
    case tkSet: return named("Boolean") ? SchemaType{"boolean", "", sdtBoolean} : SchemaType{type.SchemaName()};
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      if (named("QzXMLString")) return {"xml"};
      return named("QzJSONString") ? SchemaType{"json"} : SchemaType{"string", "", sdtString};
    case tkInterface: return {"any"};
    default: return {type.SchemaName(), "", type.SchemaDataType};
  }
}

TValue ReadEnumeration(std::string_view text, const TTypeInfo& type) {
  if (TValue result; TValue(text).ToType(&type, result)) return result;
  throw Exception(Format(R"(Failed to convert the value "%s" to a value of type %s!)", text, type.Name));
}

// The value in a form that can be assigned to the type.
TValue ReadPlain(std::string_view text, const TTypeInfo& type, bool unescape) {
  const auto unescaped = [&] { return unescape ? QzJSONtoStr(text) : std::string(text); };
  if (type.MainTypeKind() == mtkString) return unescaped();
  switch (type.TypeKind) {
    case qtkByte: return QzXMLToByte(text);
    case qtkWord: return QzXMLToWord(text);
    case qtkCardinal: return QzXMLToLongword(text);
    case qtkUInt64: return QzXMLToUInt64(text);
    case qtkShortInt: return QzXMLToShortint(text);
    case qtkSmallInt: return QzXMLToSmallint(text);
    case qtkInteger: return QzXMLToInt(text);
    case qtkInt64: return QzXMLToInt64(text);
    case qtkSingle: return QzXMLToSingle(text);
    case qtkDouble: return QzXMLToDouble(text);
    case qtkExtended: return QzXMLToExtended(text);
    case qtkBoolean: return QzXMLToBool(text);
    case qtkEnumeration: return ReadEnumeration(text, type);
    case qtkSet: return !text.empty() && IsDigit(text[0]) ? QzXMLToUInt64(text) : type.StringToSet(text);
    case qtkDate: return QzJSONToDate(unescaped());
    case qtkTime: return QzJSONToTime(unescaped());
    case qtkDateTime: return QzJSONToDateTime(unescaped());
    case qtkVariant: return QzXMLToVariant(unescaped(), varString);
    default:
      throw Exception(
          Format("Failed to convert \"%s\" into a TValue!\r\nThe type %s is not supported.", text, type.Name));
  }
}

}  // namespace

std::string QzJSONType(const TTypeInfo* type, std::string& format, TQzSchemaDataType* schemaType) {
  QZ_ASSERT(type);
  const SchemaType result = SchemaTypeOf(*type);
  format = result.Format;
  if (schemaType) *schemaType = result.DataType;
  return std::string(result.Name);
}

TValue QzJSONToVal(std::string_view text, const TTypeInfo* type, bool unescape) {
  QZ_ASSERT(type);
  const TValue plain = ReadPlain(text, *type, unescape);
  TValue result = TValue::Make(type);
  result.Assign(plain);
  return result;
}

TValue QzJSONToVal(std::string_view text, std::string_view typeName, bool unescape) {
  return QzJSONToVal(text, TQzTypes::GetTypeInfo(typeName, tnkQualified), unescape);
}

std::string QzValToJSON(const TValue& value) {
  constexpr Set<TTypeKind> serialized = {tkEnumeration, tkSet, tkClass, tkArray, tkRecord, tkDynArray};
  return serialized.Contains(value.Kind()) ? QzSerialize(sfJSON, value) : QzValToXML(value);
}

}  // namespace qz
