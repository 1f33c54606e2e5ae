/*
 * Looks up type descriptions by name or by Variant content, and keeps one table per data format
 * that maps a type to its serializer classes. Registration fills a table, and lookup walks from a
 * type through its base types to the format's default entry. The tables are shared by the whole
 * process and unguarded, so they have to be filled before threads read them. The descriptions at
 * the end give this library's own value types their registered names.
 */
#include "common/uQzTypes.h"

#include <unordered_map>

namespace qz {
namespace {

using TPairs = std::unordered_map<const TTypeInfo*, TQzSerializerPair>;

// The maps are created on the first call, so registration may run during static initialization in
// any order. `at` raises std::out_of_range for a format beyond the array.
TPairs& PairsOf(TQzDataSerializationFormatType format) {
  // Never destroyed: the destructors of static objects may still serialize.
  static auto* const pairs = new std::array<TPairs, QzDataSerializationFormatType.size()>;
  return pairs->at(static_cast<size_t>(format));
}

}  // namespace

const TQzTypeInfo* TQzTypes::GetTypeInfo(const TTypeInfo* type) {
  RegisterType(type);
  return type;
}

const TQzTypeInfo* TQzTypes::GetTypeInfo(std::string_view name, TTypeNameKind nameKind, bool raise,
                                         TQzMainTypeKind mainKind) {
  const TTypeInfo* type = FindType(name, nameKind, mainKind);
  if (!type && raise) throw EQzTypeNotFound(Format("The type \"%s\" is not registered!", name));
  return type;
}

void TQzTypes::RegisterTypeAlias(const TTypeInfo* type, std::initializer_list<std::string_view> aliases) {
  // The qualifier is needed: inside the class the member of the same name hides the namespace
  // function that takes a single alias.
  for (const std::string_view alias : aliases) qz::RegisterTypeAlias(type, alias);
}

TVarType TQzTypes::GetVarType(std::string_view name, TTypeNameKind nameKind, TVarType fallback) {
  const TTypeInfo* type = FindType(name, nameKind);
  // varEmpty marks a type that no Variant code stands for, so it is treated like an unknown name.
  return type && type->VarType() != varEmpty ? type->VarType() : fallback;
}

const TQzTypeInfo* TQzTypes::VarTypeInfo(const Variant& value) {
  if (value.IsText()) return TypeOf<std::string>();
  const TTypeInfo* type = value.IsArray() ? nullptr : TValueRef::Of(value).Unwrap().Type();
  return type ? type : TypeOf<Variant>();
}

void TQzTypes::RegisterTypeSerializers(const TTypeInfo* type, TQzDataSerializationFormatType format,
                                       TQzSerializerPair pair) {
  RegisterType(type);
  PairsOf(format)[type] = pair;
}

const TQzSerializerPair* TQzTypes::FindSerializers(const TQzTypeInfo* type, TQzDataSerializationFormatType format) {
  const TPairs& pairs = PairsOf(format);
  // The lookup comes before the null test because null is itself a key, that of the default pair.
  // A type without an entry whose base has none either is thus tried as itself, its base, then
  // null. The pointer given back stays valid when later registrations grow the map, but
  // registering the same key again changes the pair behind it.
  for (;; type = type->BaseType) {
    if (const auto found = pairs.find(type); found != pairs.end()) return &found->second;
    if (!type) return nullptr;
  }
}

QZ_DESCRIBE_CLASS(TQzCustomSimpleType) { t.Name("uQzTypes.TQzCustomSimpleType"); }

void Describe(Type<QzJSONString>& t) { t.Name("uQzTypes.QzJSONString").Like<std::string>(); }
void Describe(Type<QzXMLString>& t) { t.Name("uQzTypes.QzXMLString").Like<std::string>().Schema("anyType", sdtNone); }
void Describe(Type<TQzUTCDate>& t) { t.Name("uQzTypes.TQzUTCDate").Like<TDate>(); }
void Describe(Type<TQzUTCDateTime>& t) { t.Name("uQzTypes.TQzUTCDateTime").Like<TDateTime>(); }
void Describe(Type<TQzUTCTime>& t) { t.Name("uQzTypes.TQzUTCTime").Like<TTime>(); }

void Describe(Type<TQzDataSerializationFormatType>& t) {
  t.Name("uQzTypes.TQzDataSerializationFormatType").Names({"sfJSON", "sfXML", "sfUnknown"});
}

void Describe(Type<TQzDuration>& t) {
  t.Name("uQzTypes.TQzDuration")
      .Field<&TQzDuration::Negative>("Negative")
      .Field<&TQzDuration::Months>("Months")
      .Field<&TQzDuration::Seconds>("Seconds");
}

void Describe(Type<TQzTimeZoneFormat>& t) {
  t.Name("uQzTypes.TQzTimeZoneFormat").Names({"tzfNone", "tzfOffset", "tzfUTC"});
}

}  // namespace qz
