#include "xml/serialization/DOMSerializers.h"

#include "xml/dom/Document.h"
#include "xml/serialization/Routines.h"

namespace qz {
namespace {

TCodePage CodePageOf(const TQzDOMElement& element) {
  return element.Document() ? element.Document()->GetCodePage() : cpUTF8;
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzXMLDocSerializer) { t.Name("uQzXMLDOM.TQzXMLDocSerializer"); }
QZ_DESCRIBE_CLASS(TQzXMLDocDeserializer) { t.Name("uQzXMLDOM.TQzXMLDocDeserializer"); }
QZ_DESCRIBE_CLASS(TQzXMLDocJSONSerializer) { t.Name("uQzXMLDOM.TQzXMLDocJSONSerializer"); }
QZ_DESCRIBE_CLASS(TQzDOMElementSerializer) { t.Name("uQzXMLDOM.TQzDOMElementSerializer"); }
QZ_DESCRIBE_CLASS(TQzDOMElementDeserializer) { t.Name("uQzXMLDOM.TQzDOMElementDeserializer"); }

void TQzXMLDocSerializer::Serialize(TStream& stream) {
  if (FObject) GetInstance<TQzDOMDocument>().SaveToStream(stream);
}

void TQzXMLDocDeserializer::DoDeserialize() { GetInstance<TQzDOMDocument>().LoadFromStream(*FStream); }

void TQzXMLDocJSONSerializer::Serialize(TStream& stream) {
  if (!FObject) return TQzJSONSerializer::Serialize(stream);
  stream.WriteBuffer(GetInstance<TQzDOMDocument>().Serialize(sfJSON, GetParams()));
}

void TQzDOMElementSerializer::Serialize(TStream& stream) {
  if (!FObject) return;
  const auto& element = GetInstance<TQzDOMElement>();
  element.SaveToStream(stream, CodePageOf(element), false);
}

std::unique_ptr<TObject> TQzDOMElementDeserializer::CreateInstance(const TTypeInfo*) {
  throw Exception("Not supported");
}

void TQzDOMElementDeserializer::DoDeserialize() {
  auto& element = GetInstance<TQzDOMElement>();
  element.LoadFromStream(*FStream, CodePageOf(element));
}

void QzRegisterDOMSerializers() {
  const TClass document = TypeOf<TQzDOMDocument>();
  QzRegisterSerializer(sfXML, document, TypeOf<TQzXMLDocSerializer>(), TypeOf<TQzXMLDocDeserializer>());
  QzRegisterSerializer(sfJSON, document, TypeOf<TQzXMLDocJSONSerializer>(), nullptr);
  QzRegisterSerializer(sfXML, TypeOf<TQzDOMElement>(), TypeOf<TQzDOMElementSerializer>(),
                       TypeOf<TQzDOMElementDeserializer>());
}

}  // namespace qz
