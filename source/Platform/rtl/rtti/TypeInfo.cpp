/*
 * Completes type descriptions and answers questions about them. Build runs a describe function on
 * a new TTypeInfo, lets Complete fill the gaps and then gives up ownership, so the address stays
 * valid for good. MakeArray, MakeSet, MakeEvent and the naming methods belong to that building
 * phase; the const methods read the result. A base must be complete before its descendant is,
 * because its member lists are copied.
 */
#include "Platform/rtl/rtti/TypeInfo.h"

#include <algorithm>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"
#include "Platform/rtl/Variant.h"

namespace qz {
namespace {

template <class Member>
const Member* FindMember(const std::vector<const Member*>& members, std::string_view name) {
  const auto found = std::ranges::find_if(members, [&](const Member* member) { return SameText(member->Name, name); });
  return found == members.end() ? nullptr : *found;
}

// Stores pointers into `declared`, so that vector must not grow or be replaced afterwards. Own
// members go in first and FindMember stops at the first match, which lets a redeclared member hide
// the inherited one of the same name.
template <class Member>
void ListMembers(const std::vector<Member>& declared, const TTypeInfo* base,
                 std::vector<const Member*> TTypeInfo::*list, TTypeInfo& type) {
  for (const Member& member : declared) (type.*list).push_back(&member);
  if (base) (type.*list).insert((type.*list).end(), (base->*list).begin(), (base->*list).end());
}

std::string Capitalized(std::string name) {
  if (!name.empty()) name[0] = UpperCase(name[0]);
  return name;
}

// Bytes from 0x80 up stay, which keeps UTF-8 sequences whole; of ASCII only letters, digits and
// underscores remain. "TBox<Shop.TNote>" becomes "TBoxShopTNote".
std::string Identifier(std::string name) {
  std::erase_if(name, [](unsigned char c) { return !IsLetter(c) && !IsDigit(c) && c != '_' && c < 0x80; });
  return name;
}

}  // namespace

QZ_DESCRIBE_CLASS(TCustomAttribute) { t.Name("System.TCustomAttribute"); }

const TTypeInfo* detail::Build(void (*describe)(TTypeInfo&)) {
  auto info = std::make_unique<TTypeInfo>();
  describe(*info);
  info->Complete();
  return info.release();
}

std::string TTypeInfo::SchemaName(std::string_view prefix) const {
  return IsSchemaBuiltIn && !prefix.empty() ? std::string(prefix) + ":" + BareSchemaName : BareSchemaName;
}

TVarType TTypeInfo::VarType() const {
  switch (TypeKind) {
    case qtkByte: return varByte;
    case qtkWord: return varWord;
    case qtkCardinal: return varLongWord;
    case qtkUInt64: return varUInt64;
    case qtkShortInt: return varShortInt;
    case qtkSmallInt: return varSmallint;
    case qtkInteger:
    case qtkEnumeration:
    case qtkSet: return varInteger;
    case qtkInt64: return varInt64;
    case qtkSingle: return varSingle;
    case qtkDouble:
    case qtkExtended: return varDouble;
    case qtkBoolean: return varBoolean;
    case qtkVariant: return varVariant;
    case qtkInterface: return varUnknown;
    case qtkAnsiString: return varString;
    case qtkWideString: return varOleStr;
    default: break;
  }
  if (MainTypeKind() == mtkString) return varUString;
  if (MainTypeKind() == mtkDateTime) return varDate;
  // An array of Integer gives varArray | varInteger. An array of such arrays gives varArray |
  // varVariant, as an element code that is itself an array cannot be combined again. An element
  // without a code leaves the whole array without one.
  const TVarType element = MainTypeKind() == mtkArray ? ElementType()->VarType() : varEmpty;
  if (element == varEmpty) return varEmpty;
  return varArray | (VarTypeIsArray(element) ? varVariant : element);
}

const TRttiProperty* TTypeInfo::GetProperty(std::string_view name) const { return FindMember(Properties, name); }
const TRttiField* TTypeInfo::GetField(std::string_view name) const { return FindMember(Fields, name); }
const TRttiMethod* TTypeInfo::GetMethod(std::string_view name) const { return FindMember(Methods, name); }

bool TTypeInfo::InheritsFrom(const TTypeInfo* ancestor) const {
  return this == ancestor || (BaseType && BaseType->InheritsFrom(ancestor));
}

std::unique_ptr<TObject> TTypeInfo::CreateInstance(TComponent* owner) const {
  if (!Creator) throw EInvalidOperation(Format("An instance of %s cannot be created", QualifiedName));
  std::unique_ptr<TObject> object(Creator(owner));
  auto* component = owner ? dynamic_cast<TComponent*>(object.get()) : nullptr;
  // The creator may have passed the owner on already, so only a component that still has none is
  // inserted.
  if (component && !component->GetOwner()) owner->InsertComponent(component);
  return object;
}

int64_t TTypeInfo::MinValue() const {
  return EnumValues.empty() ? 0 : std::ranges::min_element(EnumValues, {}, &TEnumValue::Ordinal)->Ordinal;
}

int64_t TTypeInfo::MaxValue() const {
  return EnumValues.empty() ? 0 : std::ranges::max_element(EnumValues, {}, &TEnumValue::Ordinal)->Ordinal;
}

std::string_view TTypeInfo::EnumName(int64_t ordinal) const {
  const auto found = std::ranges::find(EnumValues, ordinal, &TEnumValue::Ordinal);
  return found == EnumValues.end() ? std::string_view() : found->Name;
}

std::optional<int64_t> TTypeInfo::EnumValue(std::string_view name) const {
  const auto found =
      std::ranges::find_if(EnumValues, [&](const TEnumValue& value) { return SameText(value.Name, name); });
  return found == EnumValues.end() ? std::nullopt : std::optional(found->Ordinal);
}

// Ordinals 0, 1 and 3 give 1 + 2 + 8 = 11. The shift relies on ordinals in 0..63, which MakeSet
// asserts.
uint64_t TTypeInfo::FullMask() const {
  uint64_t mask = 0;
  for (const TEnumValue& value : ElementType()->EnumValues) mask |= uint64_t{1} << value.Ordinal;
  return mask;
}

std::string TTypeInfo::SetToString(uint64_t mask) const {
  std::vector<std::string_view> names;
  // Bits without a named member are dropped: with a, b and c at 0, 1 and 2, mask 10 loses bit 3
  // and gives "[b]".
  for (const int ordinal : Set<int>::FromMask(mask & FullMask())) names.push_back(ElementType()->EnumName(ordinal));
  return "[" + Join(names, ",") + "]";
}

uint64_t TTypeInfo::StringToSet(std::string_view text) const {
  text = Trim(text);
  if (text.starts_with('[')) text.remove_prefix(1);
  if (text.ends_with(']')) text.remove_suffix(1);
  uint64_t mask = 0;
  for (const std::string_view name : Split(Trim(text), ',')) {
    // With a and c at 0 and 2, "[a, c]" gives 1 | 4 = 5; a repeated name changes nothing.
    const auto ordinal = ElementType()->EnumValue(Trim(name));
    if (!ordinal) throw EConvertError(Format("Invalid property element: %s", Trim(name)));
    mask |= uint64_t{1} << *ordinal;
  }
  return mask;
}

void TTypeInfo::SetName(std::string_view qualifiedName) {
  // The search runs back from the first "<", so dots in generic arguments do not count:
  // "Shop.TBox<Sys.TNote>" splits into "Shop" and "TBox<Sys.TNote>". Without a dot, npos + 1 wraps
  // to 0 and the whole text becomes the name.
  const size_t dot = qualifiedName.rfind('.', qualifiedName.find('<'));
  QualifiedName = qualifiedName;
  UnitName = dot == qualifiedName.npos ? "" : qualifiedName.substr(0, dot);
  Name = qualifiedName.substr(dot + 1);
}

void TTypeInfo::SetGenericName(std::string_view qualifiedName, std::vector<const TTypeInfo*> arguments) {
  std::vector<std::string> names, schemaNames;
  for (const TTypeInfo* argument : arguments) {
    names.push_back(argument->QualifiedName);
    schemaNames.push_back(Capitalized(argument->SchemaName()));
  }
  // The plain name is set first because the schema name is built from it: "Shop.TPair" of Shop.TA
  // and Shop.TB gives "TPairOfTAAndTB", and then the qualified name "Shop.TPair<Shop.TA,Shop.TB>".
  SetName(qualifiedName);
  BareSchemaName = Name + "Of" + Join(schemaNames, "And");
  SetName(QualifiedName + "<" + Join(names, ",") + ">");
  GenericArguments = std::move(arguments);
}

void TTypeInfo::SetKindsLike(const TTypeInfo& other) {
  TypeKind = other.TypeKind;
  IsSigned = other.IsSigned;
  SchemaDataType = other.SchemaDataType;
  BareSchemaName = other.BareSchemaName;
  IsSchemaBuiltIn = other.IsSchemaBuiltIn;
}

void TTypeInfo::MakeArray(const TStorage* element, std::optional<size_t> count) {
  Kind = count ? tkArray : tkDynArray;
  ElementStorage = element;
  ElementCount = count.value_or(0);
  SetGenericName(count ? Format("System.TArray%d", *count) : "System.TArray", {ElementType()});
  // Replaces the name that SetGenericName has just built, so static and dynamic arrays of one
  // element type share a schema name.
  BareSchemaName = "ArrayOf" + Capitalized(ElementType()->SchemaName());
}

void TTypeInfo::MakeSet(const TStorage* element) {
  Kind = tkSet;
  ElementStorage = element;
  const TTypeInfo& members = *ElementType();
  // Each member is one bit of a uint64_t mask.
  QZ_ASSERT(members.MinValue() >= 0 && members.MaxValue() < 64,
            "A set of " + members.Name + " needs ordinals in 0..63");
  SetName((members.UnitName.empty() ? "SetOf" : members.UnitName + ".SetOf") + members.Name);
}

void TTypeInfo::MakeEvent(std::string_view eventName, std::vector<TRttiParameter> parameters, const TStorage* result) {
  Kind = tkMethod;
  Parameters = std::move(parameters);
  ResultStorage = result;
  // "OnClick" gives "TClickEvent"; a name without "On" is used whole.
  SetName(Format("T%sEvent", eventName.substr(eventName.starts_with("On") ? 2 : 0)));
  Complete();
}

// Run it once: another run would append the members again. The order matters, as the schema name
// comes from the name and MainTypeKind from TypeKind. Values that the description set are kept.
void TTypeInfo::Complete() {
  if (Name.empty()) SetName(ShortTypeName(*CppType));
  if (BareSchemaName.empty()) BareSchemaName = Identifier(Name);
  if (TypeKind == qtkUnknown) {
    switch (Kind) {
      case tkEnumeration: TypeKind = qtkEnumeration; break;
      case tkSet: TypeKind = qtkSet; break;
      case tkArray: TypeKind = qtkArray; break;
      case tkDynArray: TypeKind = qtkDynArray; break;
      case tkRecord: TypeKind = qtkRecord; break;
      case tkClass: TypeKind = qtkClass; break;
      case tkInterface: TypeKind = qtkInterface; break;
      case tkMethod: TypeKind = qtkMethod; break;
      default: break;
    }
  }
  if (SchemaDataType == sdtNone && MainTypeKind() == mtkArray) SchemaDataType = sdtArray;
  if (SchemaDataType == sdtNone && MainTypeKind() == mtkComplex) SchemaDataType = sdtComplex;
  ListMembers(DeclaredProperties, BaseType, &TTypeInfo::Properties, *this);
  ListMembers(DeclaredFields, BaseType, &TTypeInfo::Fields, *this);
  ListMembers(DeclaredMethods, BaseType, &TTypeInfo::Methods, *this);
}

}  // namespace qz
