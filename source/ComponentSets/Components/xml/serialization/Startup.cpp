// Which classes write and read which types.

#include "common/uQzStreams.h"
#include "common/uQzXSTypes.h"
#include "xml/json/Document.h"
#include "xml/uQzJSONSerializer.h"
#include "xml/uQzXMLSerializer.h"

namespace qz::startup {
namespace {

// The fold makes one registration call for each type in Types, in the order given, and all of them
// share the same serializer and deserializer.
template <class Serializer, class Deserializer, class... Types>
void Register(TQzSerializeFormat format) {
  (QzRegisterSerializer(format, TypeOf<Types>(), TypeOf<Serializer>(), TypeOf<Deserializer>()), ...);
}

template <class Serializer, class Deserializer>
void RegisterXsTypes(TQzSerializeFormat format) {
  // One list serves both formats, so a type added here is registered for JSON and XML alike. Each
  // must be a nullable record, as the XML reader of this group raises for a type without a plain
  // type.
  Register<Serializer, Deserializer, TXsBoolean, TXsByte, TXsShort, TXsInt, TXsLong, TXsUnsignedByte, TXsUnsignedShort,
           TXsUnsignedInt, TXsUnsignedLong, TXsFloat, TXsDouble, TXsDecimal, TXsString, TXsBase64Binary, TXsHexBinary,
           TXsDateTime, TXsDate, TXsTime, TXsDuration>(format);
}

}  // namespace

void uQzSerializer() {
  TQzTypes::RegisterTypeAlias(TypeOf<TStringList>(), {"StringList"});
  QzRegisterType<TQzDuration>();
}

// The first registration names no type, while those after it are each tied to one.
void uQzJSONSerializer() {
  QzRegisterSerializer(sfJSON, nullptr, TypeOf<TQzJSONSerializer>(), TypeOf<TQzJSONDeserializer>());
  Register<TQzJSONStringsSerializer, TQzJSONStringsDeserializer, TStrings>(sfJSON);
  Register<TQzJSONComponentSerializer, TQzJSONComponentDeserializer, TComponent>(sfJSON);
  // A plain TStream gets a writer but no reader. The two memory stream classes on the next line
  // get both.
  QzRegisterSerializer(sfJSON, TypeOf<TStream>(), TypeOf<TQzJSONStreamSerializer>(), nullptr);
  Register<TQzJSONStreamSerializer, TQzJSONStreamDeserializer, TMemoryStream, TQzMemoryStream>(sfJSON);
  Register<TQzJSONDocSerializer, TQzJSONDocDeserializer, TQzJSONDocument>(sfJSON);
  // A TValue is written by the same class as the typeless registration, but needs a reader of its
  // own.
  Register<TQzJSONSerializer, TQzJSONValueDeserializer, TValue>(sfJSON);
  RegisterXsTypes<TQzJSONXsSerializer, TQzJSONXsDeserializer>(sfJSON);
}

void uQzXMLSerializer() {
  QzRegisterSerializer(sfXML, nullptr, TypeOf<TQzXMLSerializer>(), TypeOf<TQzXMLDeserializer>());
  Register<TQzXMLStringsSerializer, TQzXMLStringsDeserializer, TStrings>(sfXML);
  Register<TQzXMLComponentSerializer, TQzXMLComponentDeserializer, TComponent>(sfXML);
  Register<TQzXMLSerializer, TQzXMLValueDeserializer, TValue>(sfXML);
  RegisterXsTypes<TQzXMLXsSerializer, TQzXMLXsDeserializer>(sfXML);
}

}  // namespace qz::startup
