#include "Platform/rtl/Text.h"
#include "xml/sax/Input.h"
#include "xml/uQzXMLDOM.h"

using namespace qz;

namespace {

// Bad input may raise anything but a failed assertion.
bool Succeeds(const auto& action) {
  try {
    action();
    return true;
  } catch (const EAssertionFailed&) {
    throw;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto document = TQzDOMDocument::Create();
  TMemoryStream input(ByteSpan(data, size)), output;
  const bool loaded = Succeeds([&] { document->LoadFromStream(input); });

  // The part that was built before a failure must be sound too.
  const std::string xml = document->GetXML();
  QZ_ASSERT(IsValidUtf8(xml));
  Succeeds([&] { document->SaveToStream(output, true, true); });
  Succeeds([&] { QZ_ASSERT(IsValidUtf8(document->GetAsFormattedJSON())); });
  if (loaded && TQzSAXInput(input.View(), cpDefault).IsXML) {
    QZ_ASSERT(TQzDOMDocument::CreateFromXML(xml)->GetXML() == xml);
  }

  if (TQzDOMElement* const root = document->GetRootNode(); root && root->HasChildElements()) {
    Succeeds([&] {
      const auto other = MakeRef<TQzDOMElement>("other");
      other->AppendChild(root->LastElement()->CloneNode(true).get());
      other->AppendChild(root->FirstElement());
      other->FirstElement()->GetAsVariant();
      other->GetXML();
    });
  }
  return 0;
}
