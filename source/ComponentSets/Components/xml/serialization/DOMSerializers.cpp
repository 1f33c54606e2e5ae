#include "xml/serialization/DOMSerializers.h"

#include "common/uQzStringUtils.h"
#include "xml/dom/Content.h"
#include "xml/dom/Document.h"
#include "xml/serialization/Routines.h"

namespace qz {
namespace {

// The one that the document is saved in, which its declaration names after a load, as well as after SetCodePage.
TCodePage CodePageOf(const TQzDOMElement& element) {
  const TQzDOMDocument* const document = element.Document();
  return document ? QzCodePage(document->GetEncoding()) : cpUTF8;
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

// The data replace what the document held: added to it, a root would stand beside the old one, in a document that no
// reader takes. Where they fail to load, the document is as it was.
void TQzXMLDocDeserializer::DoDeserialize() {
  auto& document = GetInstance<TQzDOMDocument>();
  detail::TContent::Replace(document, [&] {
    document.Clear();
    document.LoadFromStream(*FStream);
  });
}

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
