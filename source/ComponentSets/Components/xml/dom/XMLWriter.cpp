#include "xml/dom/XMLWriter.h"

#include <algorithm>

#include "common/uQzStreams.h"

namespace qz {
namespace {

void CheckLacks(std::string_view data, std::string_view end, std::string_view what) {
  if (data.find(end) != data.npos) throw EQzDomInvalidCharacter(Format("A %s cannot contain \"%s\"!", what, end));
}

std::string Reference(char32_t c) { return Format("&#%d;", uint32_t{c}); }

bool IsIndented(const TQzDOMNode& node) { return AsElement(node.ParentNode()) && !node.GetPreserveSpace(); }

// The first child from `node` on that is not an attribute.
const TQzDOMNode* SkipAttributes(const TQzDOMNode* node) {
  while (node && node->GetNodeType() == ntAttribute) node = node->NextSibling();
  return node;
}

}  // namespace

void WriteString(TStream& stream, std::string_view text, TCodePage codePage) { QzWriteText(stream, text, codePage); }

TQzDOMXMLWriter::TQzDOMXMLWriter(bool formatted, TStream& stream, TCodePage codePage)
    : FFormatted(formatted), FCodePage(codePage), FStart(formatted ? static_cast<size_t>(stream.GetPosition()) : 0) {
  if (FStart != cQzUTF16LE.size()) return;
  std::string mark(FStart, '\0');
  stream.SetPosition(0);
  stream.ReadUpTo(mark.data(), mark.size());
  stream.SetPosition(static_cast<int64_t>(FStart));
  FFollowsUtf16Mark = mark == cQzUTF16LE;
}

std::string TQzDOMXMLWriter::Take() { return IsValidUtf8(FText) ? std::move(FText) : DecodeText(FText, cpUTF8); }

// Whether the stream would stand beyond a position near its start, were the text so far written to it.
bool TQzDOMXMLWriter::IsBeyond(size_t position) const {
  constexpr size_t longestCharacter = 4;
  return FText.size() > position * longestCharacter || FStart + EncodeText(FText, FCodePage).size() > position;
}

void TQzDOMXMLWriter::WriteText(std::string_view text) {
  FRepertoire.Append(FText, text, [this](char32_t c) { FText += Reference(c); });
}

// For the places where XML knows no references.
void TQzDOMXMLWriter::WriteVerbatim(std::string_view text) {
  FRepertoire.Append(FText, text, [&](char32_t c) {
    throw EQzDomInvalidCharacter(
        Format("The encoding %s lacks the character U+%04X of \"%s\"!", CodePageName(FCodePage), uint32_t{c}, text));
  });
}

// Open elements stand on a stack rather than on frames, which a deep tree would run out of.
void TQzDOMXMLWriter::WriteTree(const TQzDOMElement& top, size_t level) {
  std::vector<const TQzDOMElement*> open;
  const TQzDOMNode* node = &top;
  while (node) {
    const size_t depth = level + open.size();
    if (const TQzDOMElement* element = AsElement(node)) {
      if (const TQzDOMNode* first = StartElement(*element, depth)) {
        open.push_back(element);
        node = first;
        continue;
      }
    } else {
      WriteNode(*node, depth);
    }
    node = open.empty() ? nullptr : SkipAttributes(node->NextSibling());
    while (!node && !open.empty()) {
      const TQzDOMElement* const done = open.back();
      open.pop_back();
      EndElement(*done, level + open.size());
      node = open.empty() ? nullptr : SkipAttributes(done->NextSibling());
    }
  }
}

void TQzDOMXMLWriter::WriteNode(const TQzDOMNode& node, size_t level) {
  switch (node.GetNodeType()) {
    case ntElement: return WriteTree(static_cast<const TQzDOMElement&>(node), level);
    case ntAttribute: return WriteAttribute(static_cast<const TQzDOMAttribute&>(node));
    case ntText: return WriteText(static_cast<const TQzDOMCharacterData&>(node).GetStoredValue());
    case ntCDATA: return WriteCDATA(static_cast<const TQzDOMCDATA&>(node).GetStoredValue());
    case ntComment: return WriteComment(static_cast<const TQzDOMComment&>(node), level);
    case ntProcessingInstruction: return WriteInstruction(static_cast<const TQzDOMProcessingInstruction&>(node), level);
    case ntDocument:
      for (const TQzDOMNode* child : node.EachChild()) WriteNode(*child, level);
      return;
    default: return;
  }
}

const TQzDOMNode* TQzDOMXMLWriter::StartElement(const TQzDOMElement& element, size_t level) {
  const bool indented = FFormatted && !element.GetPreserveSpace();
  if (indented) {
    if (IsBeyond(0) && !(FFollowsUtf16Mark && FText.empty())) FText += sLineBreak;
    Indent(level);
  }
  FText += '<';
  WriteVerbatim(element.GetQualifiedName());
  const auto attributes = element.EachAttribute();
  const TQzDOMAttribute* const first = attributes.First();
  if (first && attributes.Next(first)) CheckDistinctAttributes(element);
  for (const TQzDOMAttribute* attribute = first; attribute; attribute = attributes.Next(attribute)) {
    WriteAttribute(*attribute);
  }
  const TQzDOMNode* const content = SkipAttributes(element.FirstChild());
  FText += content ? ">" : " />";
  return content;
}

void TQzDOMXMLWriter::EndElement(const TQzDOMElement& element, size_t level) {
  if (FFormatted && !element.GetPreserveSpace() && element.HasChildElements()) {
    FText += sLineBreak;
    Indent(level);
  }
  FText += "</";
  FText += element.GetQualifiedName();
  FText += '>';
}

// XML takes no element with two attributes of one name. Few attributes are quicker compared than hashed.
void TQzDOMXMLWriter::CheckDistinctAttributes(const TQzDOMElement& element) {
  constexpr int fewAttributes = 16;
  const auto& attributes = element.EachAttribute();
  const bool few = element.AttributeCount() <= fewAttributes;
  FNames.clear();
  for (const TQzDOMAttribute* attribute : attributes) {
    const std::string& name = attribute->GetQualifiedName();
    bool repeated = false;
    if (few) {
      for (const TQzDOMAttribute* other = attributes.First(); other != attribute && !repeated;
           other = attributes.Next(other)) {
        repeated = other->GetQualifiedName() == name;
      }
    } else {
      repeated = !FNames.insert(name).second;
    }
    if (repeated) {
      throw EQzDomInUseAttribute(
          Format("The element \"%s\" has two attributes \"%s\"!", element.GetQualifiedName(), name));
    }
  }
  CheckDistinctExpandedNames(element);
}

// Nor two of one local name whose prefixes stand for one namespace, as p:a and q:a do under xmlns:p="u" xmlns:q="u".
// An attribute without a prefix is in no namespace there, whatever the default. Only attributes that share a local
// name have their prefixes resolved, since each resolution walks up the ancestors, which a deep tree has many of.
void TQzDOMXMLWriter::CheckDistinctExpandedNames(const TQzDOMElement& element) {
  std::vector<std::pair<const TQzDOMAttribute*, std::string>> prefixed;
  for (const TQzDOMAttribute* attribute : element.EachAttribute()) {
    if (!attribute->GetPrefix().empty() && !attribute->IsNamespace()) prefixed.emplace_back(attribute, "");
  }
  if (prefixed.size() < 2) return;
  const auto localName = [](const auto& entry) { return entry.first->GetLocalName(); };
  std::ranges::sort(prefixed, {}, localName);
  for (auto run = prefixed.begin(); run != prefixed.end();) {
    const auto end = std::ranges::find_if(run, prefixed.end(),
                                          [&](const auto& entry) { return localName(entry) != localName(*run); });
    if (end - run > 1) {
      for (auto entry = run; entry != end; ++entry) entry->second = entry->first->GetNamespaceURI();
      std::sort(run, end, [](const auto& a, const auto& b) { return a.second < b.second; });
      for (auto entry = run + 1; entry != end; ++entry) {
        if (entry->second.empty() || entry->second != (entry - 1)->second) continue;
        throw EQzDomInUseAttribute(Format("The element \"%s\" has two attributes \"%s\" in the namespace \"%s\"!",
                                          element.GetQualifiedName(), localName(*entry), entry->second));
      }
    }
    run = end;
  }
}

void TQzDOMXMLWriter::WriteAttribute(const TQzDOMAttribute& attribute) {
  FText += ' ';
  WriteVerbatim(attribute.GetQualifiedName());
  FText += "=\"";
  WriteText(attribute.GetStoredValue());
  FText += '"';
}

// What a section cannot hold, its own end or a character that the code page lacks, splits it in two.
void TQzDOMXMLWriter::WriteCDATA(std::string_view text) {
  FText += "<![CDATA[";
  FRepertoire.Append(FText, ReplaceAll(text, "]]>", "]]]]><![CDATA[>"),
                     [this](char32_t c) { FText += "]]>" + Reference(c) + "<![CDATA["; });
  FText += "]]>";
}

void TQzDOMXMLWriter::WriteComment(const TQzDOMComment& comment, size_t level) {
  // XML allows no "--" in a comment, nor a "-" right before its end.
  CheckLacks(std::string(comment.GetStoredValue()) + "-", "--", "comment");
  if (FFormatted && !comment.GetPreserveSpace()) FText += sLineBreak;
  if (FFormatted && IsIndented(comment)) Indent(level);
  FText += "<!--";
  WriteVerbatim(comment.GetStoredValue());
  FText += "-->";
}

void TQzDOMXMLWriter::WriteInstruction(const TQzDOMProcessingInstruction& instruction, size_t level) {
  CheckLacks(instruction.GetData(), "?>", "processing instruction");
  // Up to there, the stream may hold nothing but a byte order mark.
  if (FFormatted && IsBeyond(4)) {
    FText += sLineBreak;
    if (IsIndented(instruction)) Indent(level);
  }
  FText += "<?";
  WriteVerbatim(instruction.GetQualifiedName());
  if (!instruction.GetData().empty()) FText += ' ';
  WriteVerbatim(instruction.GetData());
  FText += "?>";
}

}  // namespace qz
