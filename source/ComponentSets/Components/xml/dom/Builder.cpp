#include "xml/dom/Builder.h"

#include "Platform/rtl/Text.h"
#include "xml/dom/Document.h"
#include "xml/json/Escape.h"
#include "xml/sax/Namespaces.h"
#include "xml/utils/Escaping.h"

namespace qz {
namespace {

bool MentionsSchemaInstance(const IQzSAXAttributes& attributes) {
  for (PQzSAXXMAttribute attribute = attributes.FirstAttribute(); attribute; attribute = attribute->Next) {
    if (SameText(attribute->Value, XMLNamespace::SchemaInstance)) return true;
  }
  return false;
}

}  // namespace

TQzDOMParser::TQzDOMParser(TQzDOMNode& target) : FTarget(target), FCurrent(&target) {
  // The target, whose children the loaded trees are, frees them at once with the arena unless something pins it. A
  // loaded target is walked in any case: its own arena cannot go at once with another's nodes in it.
  FArena->AddRoot(&target);
  target.PinArena();
  for (const TQzDOMNode* node = &target; node; node = node->ParentNode()) FDepth += node->GetNodeType() == ntElement;
}

void TQzDOMParser::Parse(const TQzSAXInput& input) {
  FIsJSON = !input.IsXML;
  const auto reader = input.CreateReader(FTarget.GetNodeType() == ntDocument);
  reader->SetErrorHandler(this);
  reader->SetLexicalHandler(this);
  reader->SetContentHandler(this);
  reader->ParseBuffer(AsBytes(input.Rest), input.CodePage);
}

// A new node needs neither the checks of AddChild nor a Ref, which would be counted all the way up the tree.
void TQzDOMParser::Append(TQzDOMNode& parent, std::unique_ptr<TQzDOMNode> child) {
  child->TQzDOMObject::SetAutoDestroy(true);
  // Below the target, every parent is an element of this load.
  if (&parent == &FTarget) return parent.Link(*child.release(), nullptr);
  static_cast<TQzDOMElement&>(parent).LinkLoaded(*child.release());
}

void TQzDOMParser::AppendElement(std::unique_ptr<TQzDOMElement> element, const TQzDOMAttribute* ownSpace) {
  if (FCurrent == &FTarget) return Append(FTarget, std::move(element));
  element->TQzDOMObject::SetAutoDestroy(true);
  static_cast<TQzDOMElement*>(FCurrent)->LinkLoaded(*element.release(), ownSpace);
}

// A load keeps each name once, and frees it with the arena without calling a destructor where the string holds it
// without memory of its own.
const TQzDOMNode::TName& TQzDOMParser::Share(std::string_view name) {
  const auto byte = [name](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(name[at])); };
  const TQzDOMNode::TName*& slot =
      FNames[(name.size() * 37 + byte(0) * 5 + byte(name.size() / 2) * 3 + byte(name.size() - 1)) & 255];
  if (!slot || slot->Text.size() != name.size() || !SameBytes(slot->Text.data(), name.data(), name.size()))
    slot = &KeepName(name);
  return *slot;
}

TQzDOMNode::TName& TQzDOMParser::KeepName(std::string_view name) {
  using TName = TQzDOMNode::TName;
  static const size_t inPlace = std::string().capacity();
  if (name.size() <= inPlace) {
    return *new (FArena->Keep(sizeof(TName))) TName{std::string(name), TQzDOMNode::LocalNameStartOf(name), false};
  }
  if (!FLongNames) {
    FLongNames = new std::deque<TName>;
    FArena->OnDestroy([](void* names) { delete static_cast<std::deque<TName>*>(names); }, FLongNames);
  }
  return FLongNames->emplace_back(TName{std::string(name), TQzDOMNode::LocalNameStartOf(name), false});
}

// A load keeps each long text once where it can: many values and texts repeat. Two texts that meet in one slot are
// both kept, the later taking the slot.
[[gnu::always_inline]] inline void TQzDOMParser::KeepText(detail::TStoredText& stored, std::string_view text) {
  const size_t size = text.size();
  if (size < 8) return stored.Keep(*FArena, text);
  const uint64_t hash = HashOfEnds(text);
  if (!FTexts) FTexts = std::make_unique<detail::TStoredText[]>(size_t{1} << TextBits);
  detail::TStoredText& slot = FTexts[hash >> (64 - TextBits)];
  if (const std::string_view kept = slot; kept.size() != size || !SameBytes(kept.data(), text.data(), size)) {
    slot.Keep(*FArena, text);
  }
  stored.Share(slot);
}

// The reader lets through two characters that cannot stand between the double quotes in which values are written.
void TQzDOMParser::KeepAttributeValue(detail::TStoredText& value, std::string_view raw) {
  if (std::ranges::none_of(raw, [](char c) { return c == '"' || c == '<'; })) return KeepText(value, raw);
  KeepText(value, ReplaceAll(ReplaceAll(raw, "\"", "&quot;"), "<", "&lt;"));
}

template <class Node>
void TQzDOMParser::AppendData(std::string_view stored) {
  std::unique_ptr<Node> node = Make<Node>();
  KeepText(node->FNodeValue, stored);
  Append(*FCurrent, std::move(node));
}

void TQzDOMParser::StartElement(std::string_view, std::string_view, std::string_view qName,
                                const IQzSAXAttributes& attributes) {
  if (++FDepth > MaxNestingDepth) {
    throw EQzDomHierarchyRequest(Format("The document is nested more than %d levels deep!", MaxNestingDepth));
  }
  auto element = MakeNamed<TQzDOMElement>(qName);
  const TQzDOMAttribute* ownSpace = nullptr;
  for (PQzSAXXMAttribute record = attributes.FirstAttribute(); record; record = record->Next) {
    auto attribute = MakeNamed<TQzDOMAttribute>(record->QName);
    KeepAttributeValue(attribute->FNodeValue, record->Value);
    if (TQzDOMElement::IsSpaceAttribute(record->QName)) ownSpace = attribute.get();
    attribute->TQzDOMObject::SetAutoDestroy(true);
    element->LinkLoaded(*attribute.release());
  }
  if (FCurrent->GetNodeType() == ntDocument && MentionsSchemaInstance(attributes)) {
    FCurrent->GetDocument()->FUseSchemaInstance = true;
  }
  AppendElement(std::move(element), ownSpace);
  FCurrent = FCurrent->LastChild();
}

void TQzDOMParser::EndElement(std::string_view, std::string_view, std::string_view) {
  --FDepth;
  FCurrent = FCurrent->ParentNode();
}

void TQzDOMParser::Characters(std::string_view text) {
  if (FCurrent->GetNodeType() != ntElement) return;
  if (FInCDATA) return AppendData<TQzDOMCDATA>(text);
  if (FIsJSON) return AppendData<TQzDOMText>(QzStrToXML(QzJSONtoStr(text)));
  AppendData<TQzDOMText>(text);
}

void TQzDOMParser::IgnorableWhitespace(std::string_view text) {
  if (text.empty()) return;
  // Below the target, the current node is an element of this load, whose state needs no virtual call.
  if (FCurrent == &FTarget ? FCurrent->GetPreserveSpace() : static_cast<TQzDOMElement*>(FCurrent)->FPreserveSpace) {
    Characters(text);
  }
}

// The only node of a load that owns memory. The target frees those among its children one by one; one further down
// leaves the arena to be walked.
void TQzDOMParser::ProcessingInstruction(std::string_view target, std::string_view data) {
  auto instruction = Make<TQzDOMProcessingInstruction>(target, data);
  if (FCurrent != &FTarget) instruction->PinArena();
  Append(*FCurrent, std::move(instruction));
}

void TQzDOMParser::Comment(std::string_view text) { AppendData<TQzDOMComment>(text); }

void TQzDOMParser::Warning(IQzSAXLocator* locator, std::string_view message) {
  bool handled = false;
  FTarget.DoDOMParseWarning(locator, message, handled);
}

void TQzDOMParser::Error(IQzSAXLocator* locator, std::string_view message) {
  bool handled = false;
  FTarget.DoDOMParseError(locator, message, handled);
}

void TQzDOMParser::FatalError(IQzSAXLocator* locator, std::string_view message) {
  bool handled = false;
  FTarget.DoDOMParseFatalError(locator, message, handled);
  if (!handled)
    throw EQzDomSyntax(Format("Line %d, column %d: %s", locator->GetLineNr(), locator->GetColNr(), message));
}

}  // namespace qz
