/*
 * Appends one value to a result text, choosing the way by the kind of its type. Simple values go
 * straight through the format's serializer, while dynamic arrays, records and objects are
 * serialized without their root and get their JSON brackets or braces here. WriteResultValue makes
 * the choice and leaves class values, and interfaces that do not serialize themselves, to
 * WriteObject. A kind without a case raises an exception, but a dynamic array without a serializer
 * adds nothing.
 */
#include "ipc/invoke/ResultWriter.h"

#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "ipc/invoke/ArgumentValues.h"
#include "xml/serialization/Routines.h"
#include "xml/utils/Numbers.h"

namespace qz::detail {
namespace {

[[noreturn]] void FailResultType(TTypeKind kind) {
  throw Exception(
      qz::Format("The \"%s\" type may not be used as a function Result type of a WebMethod!", KindName(kind)));
}

// A type passes with a serializer of its own or, failing that, with the one registered for no
// particular type.
bool HasSerializer(TQzSerializeFormat format, const TTypeInfo* type) {
  return QzFindSerializerClass(format, type) || QzFindSerializerClass(format, nullptr);
}

std::string Serialized(TQzSerializeFormat format, TQzBoundValue value, bool excludeNamespaces) {
  const auto serializer = QzCreateSerializer(format, std::move(value));
  serializer->SetParam("excluderoot", "true");
  serializer->SetParam("excludenamespaces", excludeNamespaces ? "true" : "false");
  return serializer->Serialize();
}

void WriteObject(std::string& output, TObject* object, const TTypeInfo* declared, TQzSerializeFormat format,
                 bool excludeNamespaces) {
  if (auto* stream = dynamic_cast<TStream*>(object); stream && format == sfXML) {
    // XML has no serializer of its own for a stream, which would write its bytes as nothing; SOAP sends them so too.
    const int64_t position = stream->GetPosition();
    // The whole stream is sent, wherever it stands, and its position is put back afterwards.
    stream->SetPosition(0);
    output += TQzNetEncoding::Base64Ex().Encode(stream->ReadToEnd());
    stream->SetPosition(position);
    return;
  }
  // A nil object still needs a serializer for its declared type; with one, it comes out as {} in
  // JSON and as nothing in other formats.
  const TTypeInfo* type = object ? object->ClassInfo() : declared;
  if (!HasSerializer(format, type)) {
    throw Exception(qz::Format("No serializer found for %s!", object ? object->ClassName() : declared->Name));
  }
  const std::string text = object ? Serialized(format, TQzBoundValue(object), excludeNamespaces) : std::string();
  format == sfJSON ? output.append("{").append(text).append("}") : output.append(text);
}

}  // namespace

void WriteResultValue(std::string& output, const TValueRef& value, TQzSerializeFormat format, bool excludeNamespaces) {
  if (value.IsEmpty()) return;
  const TTypeInfo* type = value.Type();
  // Class references and pointers are kept out even if they count as simple, and so reach the
  // default case and its exception.
  if (type->IsSimpleType() && type->Kind != tkClassRef && type->Kind != tkPointer) {
    if (!QzFindSerializerClass(format, nullptr)) FailResultType(type->Kind);
    output += QzSerialize(format, TValue(value));
    return;
  }
  switch (type->Kind) {
    case tkDynArray: {
      if (!HasSerializer(format, type)) return;
      const std::string text = Serialized(format, TValue::Borrow(value), excludeNamespaces);
      format == sfJSON ? output.append("[").append(text).append("]") : output.append(text);
      return;
    }
    case tkRecord: {
      // With its fields as text F, a record whose schema name is TPoint gives
      // {"className":"TPoint",F} in JSON. Without a serializer only the name is written, and other
      // formats get nothing.
      if (format == sfJSON) output.append(R"({"className":")").append(type->SchemaName()).append("\"");
      if (HasSerializer(format, type)) {
        const std::string text = Serialized(format, TValue::Borrow(value), excludeNamespaces);
        // An empty record has nothing to follow its name.
        if (format == sfJSON && !text.empty()) output += ',';
        output += text;
      }
      if (format == sfJSON) output += '}';
      return;
    }
    case tkClass: return WriteObject(output, value.AsObject(), type, format, excludeNamespaces);
    case tkInterface: {
      TObject* object = value.AsObject();
      if (!object) return WriteObject(output, nullptr, type, format, excludeNamespaces);
      // An object that serializes itself is asked first, so one that is also an IQzObject does not
      // go through the registered serializers.
      if (auto* serializable = dynamic_cast<IQzSerializable*>(object)) {
        TStringList params;
        params.Add("excluderoot=true");
        params.Add("excludenamespaces=" + QzBoolToXML(excludeNamespaces));
        const std::string text = serializable->Serialize(format, &params);
        format == sfJSON ? output.append("{").append(text).append("}") : output.append(text);
        return;
      }
      if (dynamic_cast<IQzObject*>(object)) return WriteObject(output, object, type, format, excludeNamespaces);
      throw Exception("Only IQzSerializable interfaces can be used as function results for WebMethods!");
    }
    default: FailResultType(type->Kind);
  }
}

}  // namespace qz::detail
