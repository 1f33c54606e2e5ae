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

  // An element takes a fragment: any number of elements and text, through the reader's other mode.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fragment = MakeRef<TQzDOMElement>("f");
  if (Succeeds([&] { fragment->SetInnerXML(text); })) {
    const std::string inner = fragment->GetXML();
    QZ_ASSERT(IsValidUtf8(inner));
    // JSON's empty strings leave empty text nodes, written as <a></a>, which read back as nothing; from then on the
    // text is stable.
    Succeeds([&] {
      const std::string again = TQzDOMDocument::CreateFromXML(inner)->GetXML();
      QZ_ASSERT(again == inner ||
                (!TQzSAXInput(text, cpUTF8).IsXML && TQzDOMDocument::CreateFromXML(again)->GetXML() == again));
    });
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
