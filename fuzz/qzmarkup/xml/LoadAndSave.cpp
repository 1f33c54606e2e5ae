#include "Platform/rtl/Text.h"
#include "xml/sax/Input.h"
#include "xml/uQzSAX.h"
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

// Asserts that every text the reader hands over is UTF-8, whatever the bytes were.
struct UTF8Checker : TQzObject, IQzSAXContentHandler, IQzSAXLexicalHandler, IQzSAXErrorHandler {
  static void Check(std::string_view text) { QZ_ASSERT(IsValidUtf8(text)); }

  void StartPrefixMapping(std::string_view prefix, std::string_view uri) override { Check(prefix), Check(uri); }
  void EndPrefixMapping(std::string_view prefix) override { Check(prefix); }
  void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                    const IQzSAXAttributes& attributes) override {
    Check(uri), Check(localName), Check(qName);
    for (auto* a = attributes.FirstAttribute(); a; a = a->Next) Check(a->URI), Check(a->QName), Check(a->Value);
  }
  void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override {
    Check(uri), Check(localName), Check(qName);
  }
  void Characters(std::string_view text) override { Check(text); }
  void IgnorableWhitespace(std::string_view text) override { Check(text); }
  void ProcessingInstruction(std::string_view target, std::string_view data) override { Check(target), Check(data); }
  void Comment(std::string_view text) override { Check(text); }
  void FatalError(IQzSAXLocator*, std::string_view message) override { Check(message); }
};

// A chain as deep as the input says, with prefixes declared along it and the loaded root's copy at its foot, which
// nothing but the API could build: no walk of it may take a frame a level, and what is written of it must read back
// while a load could take its depth.
void BuildDeep(const uint8_t* data, size_t size, const TQzDOMElement* loaded) {
  uint32_t seed = 2166136261u;
  for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
  const TQzDOMElement* const loadedRoot = seed & 0x80000000u ? loaded : nullptr;
  const int depth = 1 + static_cast<int>(seed % 1200);
  const auto document = TQzDOMDocument::Create();
  TQzDOMElement* element = document->CreateRootNode("top");
  for (int level = 1; level < depth; ++level) {
    switch ((seed >> (level % 29)) % 16) {
      case 0: element = element->AddElement("urn:p", "p:e"); break;
      case 1: element = element->AddElement("urn:q", "e"); break;
      case 2: element->AddText("t"); [[fallthrough]];
      default: element = element->AddElement("e");
    }
  }
  if (loadedRoot) Succeeds([&] { element->AppendChild(loadedRoot->CloneNode(true).get()); });

  std::string xml;
  if (Succeeds([&] { xml = document->GetXML(); }) && depth + 2 < MaxNestingDepth && !loadedRoot) {
    QZ_ASSERT(TQzDOMDocument::CreateFromXML(xml)->GetXML() == xml);
  }
  Succeeds([&] { document->GetAsFormattedJSON(); });
  QZ_ASSERT(document->SelectSingleNode("//e|//p:e|//top") != nullptr);
  (void)element->NodePath(true, "id");
  (void)document->GetRootNode()->GetText();
  const Ref<TQzDOMNode> copy = document->GetRootNode()->CloneNode(true);
  if (!loadedRoot) QZ_ASSERT(copy->GetXML() == xml);
  // Cut loose while held, the subtree notes the namespaces it leaves behind.
  if (document->GetRootNode()->HasChildElements()) {
    const Ref<TQzDOMNode> held = document->GetRootNode()->FirstElement();
    document->GetRootNode()->RemoveChild(held.get());
    Succeeds([&] { held->GetXML(); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const TCodePage codePage : {cpDefault, cpUTF8, cpWindows1252}) {
    const auto checker = MakeRef<UTF8Checker>();
    TQzSAXXMLReader reader;
    reader.SetContentHandler(checker);
    reader.SetLexicalHandler(checker);
    reader.SetErrorHandler(checker);
    Succeeds([&] { reader.ParseBuffer(ByteSpan(data, size), codePage); });
  }

  const auto document = TQzDOMDocument::Create();
  TMemoryStream input(ByteSpan(data, size)), output;
  const bool loaded = Succeeds([&] { document->LoadFromStream(input); });

  // The part that was built before a failure must be sound too. What XML has no form for, such as "--" in a
  // comment, which the reader lets pass, is refused.
  std::string xml;
  const bool written = Succeeds([&] { xml = document->GetXML(); });
  QZ_ASSERT(IsValidUtf8(xml));
  Succeeds([&] { document->SaveToStream(output, true, true); });
  Succeeds([&] { QZ_ASSERT(IsValidUtf8(document->GetAsFormattedJSON())); });
  if (loaded && written && TQzSAXInput(input.View(), cpDefault).IsXML) {
    QZ_ASSERT(TQzDOMDocument::CreateFromXML(xml)->GetXML() == xml);
  }

  // An element takes a fragment: any number of elements and text, through the reader's other mode.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto fragment = MakeRef<TQzDOMElement>("f");
  std::string inner;
  if (Succeeds([&] { fragment->SetInnerXML(text); }) && Succeeds([&] { inner = fragment->GetXML(); })) {
    QZ_ASSERT(IsValidUtf8(inner));
    // JSON's empty strings leave empty text nodes, written as <a></a>, which read back as nothing; from then on the
    // text is stable.
    Succeeds([&] {
      const std::string again = TQzDOMDocument::CreateFromXML(inner)->GetXML();
      QZ_ASSERT(again == inner ||
                (!TQzSAXInput(text, cpUTF8).IsXML && TQzDOMDocument::CreateFromXML(again)->GetXML() == again));
    });
  }

  BuildDeep(data, size, document->GetRootNode());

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
