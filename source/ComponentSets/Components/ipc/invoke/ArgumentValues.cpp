/*
 * Turns the text of a call's argument into a typed value, and holds the type checks and error
 * messages that go with it. XMLTextToArgument chooses the conversion by the argument's declared
 * type and raises when there is none. ReadNamedObject covers data that names a class:
 * MayCreateFromData must agree before an instance is made, and the reader's list of created
 * objects then owns it.
 */
#include "ipc/invoke/ArgumentValues.h"

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "common/uQzTypes.h"
#include "xml/serialization/Deserializer.h"
#include "xml/serialization/ValueText.h"
#include "xml/utils/Escaping.h"
#include "xml/utils/Numbers.h"
#include "xml/utils/TypedValues.h"

namespace qz::detail {

bool IsTextKind(TTypeKind kind) {
  constexpr Set<TTypeKind> kinds = {tkInteger, tkChar,    tkEnumeration, tkFloat,   tkString, tkSet,
                                    tkWChar,   tkLString, tkWString,     tkVariant, tkInt64,  tkUString};
  return kinds.Contains(kind);
}

void ReadNamedObject(TQzDeserializer& reader, std::string_view name, TValue& value, const TTypeInfo* named) {
  if (!MayCreateFromData(named)) {
    value = std::string();
    return;
  }
  auto object = reader.CreateUnownedInstance(named);
  TObject* created = object.get();
  // Handed over before the child reads the content, so the object already has an owner if reading
  // raises. The raw pointer is taken first because the move empties `object`.
  reader.GetCreatedObjects()->Add(std::move(object));
  value = created;
  reader.CreateChildDeserializer(name, created);
}

bool IsValueRecord(const TTypeInfo* type) { return type == TypeOf<TValue>(); }

bool MayCreateFromData(const TTypeInfo* type) {
  // The null test comes first, so a class name that led to no type is refused as well.
  return type && type->Kind == tkClass && !type->IsSimpleType() && type->CanCreate() &&
         !type->InheritsFrom(TypeOf<TComponent>());
}

std::string KindName(TTypeKind kind) { return TValue(kind).ToString(); }

void FailUnsupportedArgument(std::string_view name) {
  throw Exception(qz::Format("The argument with the name \"%s\" is of an unsupported type!", name));
}

void FailUnsupportedValue(std::string_view text, TTypeKind kind) {
  throw Exception(qz::Format("The value \"%s\" of type \"%s\" is not supported!", text, KindName(kind)));
}

void FailValue(std::string_view text, std::string_view reason) {
  throw Exception(qz::Format("Failed to deserialize the value \"%s!\r\n%s", text, reason));
}

void FailEnumeration(std::string_view text) { FailValue(text, "No matching enumeration value found."); }

void XMLTextToArgument(const TValueRef& argument, std::string_view text) {
  const TTypeInfo* type = argument.Type();
  // TValue and QzXMLString are tested ahead of the kinds, since both need their own treatment: a
  // TValue receives the decoded text as a string, and a QzXMLString keeps its escapes as they
  // came.
  if (auto* value = argument.TryGet<TValue>()) {
    *value = QzXMLToStr(text);
    return;
  }
  if (type == TypeOf<QzXMLString>()) return argument.SetString(text);
  // Only strings keep their blanks, as in XML Schema.
  const std::string_view trimmed = Trim(text);
  switch (type->Kind) {
    case tkEnumeration:
    case tkSet: {
      // Boolean shares the kind of the enumerations, so it is taken out before the lookup by
      // member name.
      if (type->TypeKind == qtkBoolean) return argument.SetOrdinal(QzXMLToBool(trimmed));
      // The names as the descriptions list them: with or without a prefix, a set with or without its brackets.
      const std::string names = QzXMLToStr(trimmed);
      // Stays empty both when no name matches and when the conversion raises, so either case ends
      // in the same message.
      std::optional<int64_t> ordinal;
      try {
        ordinal = NamesToOrdinal(*type, names);
      } catch (const EConvertError&) {
        // A set member that the type lacks.
      }
      if (!ordinal) FailEnumeration(names);
      return argument.SetOrdinal(*ordinal);
    }
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return argument.SetString(QzXMLToStr(text));
    case tkInteger:
    case tkInt64:
    case tkFloat: return argument.Assign(QzXMLToValue(trimmed, type));
    // Takes the untrimmed text, because a Variant may hold a string, whose blanks count.
    case tkVariant: return argument.Assign(QzXMLToValue(text, type));
    case tkClass:
      // A stream travels as its Base64 text, "s:base64Binary".
      if (auto* stream = dynamic_cast<TStream*>(argument.AsObject())) {
        // Emptied first, or the tail of a longer earlier content would remain behind the new
        // bytes. The position goes back to 0 so that the method reads from the start.
        stream->SetSize(0);
        TQzNetEncoding::Base64Ex().Decode(text, *stream);
        stream->SetPosition(0);
        return;
      }
      // Does not return, so control cannot fall into the default case. A null object ends here
      // too, as the cast gives null for it.
      FailUnsupportedValue(text, type->Kind);
    default: FailUnsupportedValue(text, type->Kind);
  }
}

}  // namespace qz::detail
