/*
 * Turns simple values into text and back for the serializers and deserializers of both formats.
 * Enumerations and sets go through their names, shortened by a prefix that a hint supplies, while
 * Coerced brings a wrapped value to the type a member declares. Moments are handed to the XML date
 * routines together with the zone that applies. The functions hold no state, so they can be called
 * in any order.
 */
#include "xml/serialization/ValueText.h"

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "xml/utils/Dates.h"

namespace qz::detail {
namespace {

// A set's names belong to its element type, so both kinds can be looked up in the same way.
const TTypeInfo& EnumerationOf(const TTypeInfo& type) { return type.Kind == tkSet ? *type.ElementType() : type; }

std::string_view PrefixOf(const TTypeInfo& type) {
  // A prefix hint on the enumeration wins over one on the set type.
  const SerializerHint* hint = GetSerializerHint(EnumerationOf(type), shoEnumPrefix);
  if (!hint) hint = GetSerializerHint(type, shoEnumPrefix);
  return hint ? hint->Value : std::string_view();
}

std::string ShortName(const TTypeInfo& type, int64_t ordinal) {
  const std::string_view name = EnumerationOf(type).EnumName(ordinal), prefix = PrefixOf(type);
  if (name.empty()) return IntToStr(ordinal);
  // With the prefix "smt", "smtField" gives "Field". A name that is no longer than the prefix
  // stays whole, so the result cannot be empty.
  return std::string(name.size() > prefix.size() && StartsText(name, prefix) ? name.substr(prefix.size()) : name);
}

std::optional<int64_t> FindName(const TTypeInfo& type, std::string_view name) {
  if (const std::string_view prefix = PrefixOf(type); !prefix.empty()) {
    // The shortened form is tried first: "Field" is looked up as "smtField", and the name as given
    // comes second.
    if (const auto ordinal = EnumerationOf(type).EnumValue(std::string(prefix).append(name))) return ordinal;
  }
  return EnumerationOf(type).EnumValue(name);
}

}  // namespace

const TTypeInfo* ContentType(const TValueRef& unwrapped) {
  return unwrapped.Kind() == tkVariant ? TypeOf<std::vector<Variant>>() : unwrapped.Type();
}

const TTypeInfo* RequirePlainType(const TTypeInfo* type) {
  if (!type || !type->PlainType) throw Exception("The type is not an XsType!");
  return type->PlainType;
}

TValue Coerced(const TTypeInfo& type, const TValueRef& value) {
  // A nullable record is converted as the type it wraps, so the result holds the plain value and
  // not the record.
  if (type.PlainType) return Coerced(*type.PlainType, value);
  TValue plain = value.Unwrap();
  if (plain.IsEmpty() || plain.Type() == &type) return plain;
  if (type.MainTypeKind() == mtkDateTime && plain.MainTypeKind() == mtkString) return plain;
  TValue converted;
  if (!plain.ToType(&type, converted)) {
    throw EInvalidCast(qz::Format("\"%s\" is not a value of %s", plain.ToString(), type.Name));
  }
  return converted;
}

void AppendOrdinal(std::string& text, const TValueRef& value) {
  const int64_t ordinal = value.AsOrdinal();
  // An unsigned 64-bit value above the signed range arrives as a negative ordinal. The cast
  // restores it, so -1 is written as 18446744073709551615.
  ordinal >= 0 || value.Type()->IsSigned ? AppendInt(text, ordinal) : AppendInt(text, static_cast<uint64_t>(ordinal));
}

bool IsUTC(const TTypeInfo& type) {
  return &type == TypeOf<TQzUTCDateTime>() || &type == TypeOf<TQzUTCDate>() || &type == TypeOf<TQzUTCTime>();
}

void AppendMoment(std::string& text, const TValueRef& value, TQzAttributeList attributes) {
  const TTypeInfo& type = *value.Type();
  const bool isUTC = IsUTC(type);
  TQzTimeZoneFormat zone = tzfNone;
  // A UTC type ignores the time zone hint. It is formatted without a zone and gets its "Z" at the
  // end.
  if (const SerializerHint* hint = isUTC ? nullptr : GetSerializerHint(attributes, shoTimezoneFormat)) {
    zone = Coerced(*TypeOf<TQzTimeZoneFormat>(), TValue(hint->Value)).Get<TQzTimeZoneFormat>();
  }
  const auto append = type.TypeKind == qtkDate   ? QzAppendXMLDate
                      : type.TypeKind == qtkTime ? QzAppendXMLTime
                                                 : QzAppendXMLDateTime;
  append(text, TDateTime(static_cast<double>(value.AsFloat())), zone);
  if (isUTC) text += 'Z';
}

std::string OrdinalToNames(const TTypeInfo& type, int64_t ordinal) {
  if (type.Kind != tkSet) return ShortName(type, ordinal);
  std::vector<std::string> names;
  // Each bit of the mask is one member: mask 5 has bits 0 and 2, which gives the names of ordinals
  // 0 and 2.
  for (const int member : Set<int>::FromMask(ordinal)) names.push_back(ShortName(type, member));
  return "[" + Join(names, ",") + "]";
}

std::optional<int64_t> NamesToOrdinal(const TTypeInfo& type, std::string_view names) {
  names = Trim(names);
  if (type.Kind != tkSet) return FindName(type, names);
  if (names.starts_with('[')) names.remove_prefix(1);
  if (names.ends_with(']')) names.remove_suffix(1);
  Set<int64_t> members;
  for (const std::string_view name : Split(Trim(names), ',')) {
    const auto member = FindName(type, Trim(name));
    // One unknown name rejects the whole set, whereas an unknown enumeration name above comes back
    // as nothing.
    if (!member) throw EConvertError(qz::Format("Invalid property element: %s", Trim(name)));
    members.Include(*member);
  }
  return static_cast<int64_t>(members.Mask());
}

}  // namespace qz::detail
