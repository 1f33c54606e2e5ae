/*
 * Reads argument elements from XML events into the argument values of an invoker. StartElement
 * finds an argument by name and StartArgument hands its element to the base reader, while
 * CanDeserialize decides whether a child reader takes the content or its text is left to
 * DeserializeValue. FArgIndex says which argument is being filled, and FDepth and FArgumentDepth
 * together tell when its element has ended.
 */
#include "ipc/invoke/XMLInvokerDeserializer.h"

#include "Platform/rtl/Text.h"
#include "ipc/invoke/ArgumentValues.h"
#include "xml/sax/Namespaces.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzXMLInvokerDeserializer) { t.Name("uQzJSONInvoker.TQzXMLInvokerDeserializer"); }

TQzXMLInvokerDeserializer::TQzXMLInvokerDeserializer(TQzInvoker& invoker) : FInvoker(invoker) {
  SetCreatedObjects(&invoker.GetCreatedObjects());
}

void TQzXMLInvokerDeserializer::StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                             const IQzSAXAttributes& attributes) {
  ++FDepth;
  if (InArgument()) return TQzXMLDeserializer::StartElement(uri, localName, qName, attributes);
  int index = -1;
  if (FInvoker.FindArgument(localName, index)) StartArgument(uri, localName, qName, attributes);
}

void TQzXMLInvokerDeserializer::StartArgument(std::string_view uri, std::string_view localName, std::string_view qName,
                                              const IQzSAXAttributes& attributes) {
  // Each argument restarts at level 0, so the base treats it as a top-level member however deep it
  // stands in the document.
  FLevel = 0;
  TQzXMLDeserializer::StartElement(uri, localName, qName, attributes);
  if (GetOpenChild()) {
    // The child takes the events up to and with the element's end, and then lowers the level again.
    --FDepth;
  } else {
    FArgumentDepth = FDepth;
  }
}

void TQzXMLInvokerDeserializer::Characters(std::string_view text) {
  if (InArgument()) TQzXMLDeserializer::Characters(text);
}

void TQzXMLInvokerDeserializer::IgnorableWhitespace(std::string_view whiteSpace) {
  if (InArgument()) TQzXMLDeserializer::IgnorableWhitespace(whiteSpace);
}

void TQzXMLInvokerDeserializer::EndElement(std::string_view uri, std::string_view localName, std::string_view qName) {
  if (InArgument()) {
    TQzXMLDeserializer::EndElement(uri, localName, qName);
    // With an argument at depth 2, a nested element raises FDepth to 3 and its end does not match;
    // only the end that arrives at depth 2 closes the argument.
    if (FDepth == FArgumentDepth) {
      FArgumentDepth = 0;
      FArgIndex = -1;
    }
  }
  --FDepth;
}

TQzCanDeserialize TQzXMLInvokerDeserializer::CanDeserialize(std::string&, std::string& name, std::string&, bool) {
  ClearMember();
  if (!FInvoker.FindArgument(name, FArgIndex)) {
    throw Exception(Format("There is no argument with the name \"%s\"!", name));
  }
  TValue& argument = FInvoker.GetArgument(FArgIndex);
  const TTypeInfo* type = FInvoker.GetParameters()[FArgIndex].Type();
  FMemberTypeInfo = type;
  // The member borrows the argument, so that what is read through it lands in the invoker's own
  // value.
  FMemberValue = TValue::Borrow(argument);
  if (detail::IsTextKind(type->Kind)) return desYes;

  switch (type->Kind) {
    case tkClass:
      // A stream's Base64 text follows.
      if (TObject* object = argument.AsObject(); object && !dynamic_cast<TStream*>(object)) {
        CreateChildDeserializer(name, object);
      }
      break;
    case tkArray:
    case tkDynArray: CreateChildDeserializer(name, FMemberValue); break;
    case tkRecord: {
      // A parameter declared as TValue is of record kind itself, so it is told apart here from an
      // ordinary record, which goes to a child reader.
      auto* value = argument.TryGet<TValue>();
      if (!value) {
        CreateChildDeserializer(name, FMemberValue);
        break;
      }
      // Only an object that the data names can be read; anything else is its text.
      const TTypeInfo* named = nullptr;
      for (auto* attribute = FAttribs ? FAttribs->FirstAttribute() : nullptr; attribute; attribute = attribute->Next) {
        // The attribute must be in the schema instance namespace, whatever its prefix; without
        // one, named stays null.
        if (attribute->LocalName == "type" && attribute->URI == XMLNamespace::SchemaInstance) {
          named = FindType(attribute->Value, tnkSchema);
        }
      }
      detail::ReadNamedObject(*this, name, *value, named);
      break;
    }
    default: detail::FailUnsupportedArgument(name);
  }
  return desYes;
}

void TQzXMLInvokerDeserializer::DeserializeValue(std::string_view, std::string_view, std::string_view value,
                                                 std::string_view) {
  // Between arguments the index is -1, and text that arrives then is dropped.
  if (FArgIndex < 0 || FArgIndex >= FInvoker.ArgumentCount()) return;
  detail::XMLTextToArgument(FInvoker.GetArgument(FArgIndex), value);
}

}  // namespace qz
