#include "Platform/rtl/Text.h"
#include "ipc/invoke/ArgumentValues.h"
#include "ipc/invoke/JSONInvoker.h"
#include "xml/json/FormReader.h"
#include "xml/json/TypedValues.h"
#include "xml/serialization/ValueText.h"
#include "xml/uQzJSON.h"
#include "xml/utils/Escaping.h"
#include "xml/utils/Numbers.h"

namespace qz {
namespace {

bool IsJSONStringType(const TTypeInfo* type) { return ContainsText(type->Name, "jsonstring"); }

// A number, or names with or without the prefix that the serializers cut: "[Light,Deep]" as well as "[shLight]".
std::optional<int64_t> NumberOrNames(const TTypeInfo& type, std::string_view text) {
  if (!text.empty() && IsDigit(text[0])) {
    if (type.Kind != tkSet) return QzXMLToInt(text);
    if (const auto mask = TryStrToInt<uint64_t>(text)) return static_cast<int64_t>(*mask);
  }
  return detail::NamesToOrdinal(type, text);
}

// An enumerator or a set by its names, by its number, or as the object that the serializer writes, so that what an
// answer holds can be sent again. Raises for a value the type lacks.
int64_t ReadOrdinal(const TTypeInfo& type, std::string_view text) {
  std::optional<int64_t> ordinal;
  if (text.starts_with('{')) {
    const auto document = TQzJSONDocument::CreateFromJSON(text);
    const TQzJSONBase* root = document->GetRootValue();
    const TQzJSONMember* name = root ? root->FindMember("asString") : nullptr;
    const TQzJSONMember* number = root ? root->FindMember("asInt") : nullptr;
    if (name) {
      ordinal = detail::NamesToOrdinal(type, name->GetValueObj()->GetAsString());
    } else if (number) {
      ordinal = number->GetValueObj()->GetAsLargeInt();
    }
  } else {
    ordinal = NumberOrNames(type, type.Kind == tkSet ? std::string(text) : QzXMLToStr(text));
  }
  if (type.Kind == tkSet) {
    if (!ordinal) detail::FailEnumeration(text);
    return *ordinal;
  }
  // An ordinal must name a value, as a name must.
  if (!ordinal || type.EnumName(*ordinal).empty()) detail::FailEnumeration(text);
  return *ordinal;
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzJSONInvokerDeserializer) { t.Name("uQzJSONInvoker.TQzJSONInvokerDeserializer"); }

TQzJSONInvokerDeserializer::TQzJSONInvokerDeserializer(TQzInvoker& invoker) : FInvoker(invoker) {
  SetCreatedObjects(&invoker.GetCreatedObjects());
}

void TQzJSONInvokerDeserializer::Deserialize(TStream& stream, bool isUrlFormEncoded) {
  FIsUrlFormEncoded = isUrlFormEncoded;
  TQzJSONDeserializer::Deserialize(stream);
}

std::unique_ptr<TQzJSONReader> TQzJSONInvokerDeserializer::CreateJSONReader() {
  return QzCreateJSONReader(FIsUrlFormEncoded);
}

TQzCanDeserialize TQzJSONInvokerDeserializer::CanDeserialize(std::string&, std::string& name, std::string&, bool) {
  ClearMember();
  if (name == ElementName) {
    // The elements of an array that is the whole text stand for the arguments in order.
    FArgIndex = FPosition++;
  } else if (!FInvoker.FindArgument(name, FArgIndex)) {
    TObject* header = FInvoker.GetMethodHeader();
    if (!header || name.empty() || !ContainsText(header->ClassName(), name)) return desIgnore;
    FArgIndex = -2;
    CreateChildDeserializer(name, header);
    return desYes;
  }
  if (FArgIndex < 0 || FArgIndex >= FInvoker.ArgumentCount()) return desYes;

  TValue& argument = FInvoker.GetArgument(FArgIndex);
  const TTypeInfo* type = FInvoker.GetParameters()[FArgIndex].Type();
  FMemberTypeInfo = type;
  FMemberValue = TValue::Borrow(argument);
  if (detail::IsTextKind(type->Kind)) return desYes;

  switch (type->Kind) {
    case tkClass: {
      // Each source that names the argument gives it a new object, of the present object's class or of a registered
      // descendant that the data names. Another class or a component is not made, and the header is never replaced.
      TObject* current = argument.AsObject();
      std::string className;
      const TTypeInfo* chosen = current ? current->ClassInfo() : type;
      if (ReadClassName(className) && !className.empty()) {
        if (const TTypeInfo* named = ResolveClass(type, className)) chosen = named;
      }
      if (current != FInvoker.GetMethodHeader() && detail::MayCreateFromData(chosen) &&
          (!current || chosen->InheritsFrom(current->ClassInfo()))) {
        FInvoker.SetArgumentObject(FArgIndex, CreateUnownedInstance(chosen));
        current = argument.AsObject();
      }
      if (current) CreateChildDeserializer(name, current);
      break;
    }
    case tkArray:
    case tkDynArray: CreateChildDeserializer(name, FMemberValue); break;
    case tkRecord: {
      auto* value = argument.TryGet<TValue>();
      if (!value) {
        CreateChildDeserializer(name, FMemberValue);
        break;
      }
      std::string className;
      const TTypeInfo* named =
          ReadClassName(className) && !className.empty() ? FindType(className, tnkSchema, mtkComplex) : nullptr;
      detail::ReadNamedObject(*this, name, *value, named);
      break;
    }
    default: detail::FailUnsupportedArgument(name);
  }
  return desYes;
}

void TQzJSONInvokerDeserializer::DeserializeValue(std::string_view, std::string_view, std::string_view value,
                                                  std::string_view) {
  if (FCanDeserialize == desIgnore) return;
  if (FArgIndex < 0 || FArgIndex >= FInvoker.ArgumentCount()) {
    detail::FailValue(value, "No argument found to store the value in.");
  }
  const TValue& argument = FInvoker.GetArgument(FArgIndex);
  const TTypeInfo& type = *FInvoker.GetParameters()[FArgIndex].Type();
  if (auto* inner = argument.TryGet<TValue>()) {
    *inner = ValueToStr(value);
    return;
  }
  if (IsValueNull()) return argument.Assign({});
  switch (type.Kind) {
    case tkInteger:
    case tkInt64:
    case tkFloat:
    case tkVariant: return argument.Assign(QzJSONToVal(value, &type, true));
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return argument.Assign(QzJSONToVal(value, &type, !IsJSONStringType(&type)));
    case tkEnumeration:
      if (type.TypeKind == qtkBoolean) return argument.SetOrdinal(QzXMLToBool(value));
      if (value.empty()) return;
      return argument.SetOrdinal(ReadOrdinal(type, ValueToStr(value)));
    case tkSet:
      if (value.empty()) return argument.SetOrdinal(0);
      return argument.SetOrdinal(ReadOrdinal(type, ValueToStr(value)));
    default: detail::FailUnsupportedValue(value, type.Kind);
  }
}

}  // namespace qz
