#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "xml/dom/Element.h"
#include "xml/dom/Repertoire.h"

namespace qz {

/// Writes a text in a code page, without a byte order mark.
void WriteString(TStream& stream, std::string_view text, TCodePage codePage);

/// Collects the XML text of nodes. Behind every save; not for applications.
class TQzDOMXMLWriter {
 public:
  /// For a text that stands alone.
  explicit TQzDOMXMLWriter(bool formatted) : FFormatted(formatted) {}
  /// For a text that is to go into that stream, in that code page.
  TQzDOMXMLWriter(bool formatted, TStream& stream, TCodePage codePage);

  TQzDOMXMLWriter& Write(const TQzDOMNode& node) {
    WriteNode(node, 0);
    return *this;
  }
  std::string Take();

 private:
  void WriteNode(const TQzDOMNode& node, size_t level);
  void WriteTree(const TQzDOMElement& top, size_t level);
  /// Writes the start tag, or the whole of an element without content; the first child to write, or null.
  const TQzDOMNode* StartElement(const TQzDOMElement& element, size_t level);
  void EndElement(const TQzDOMElement& element, size_t level);
  void CheckDistinctAttributes(const TQzDOMElement& element);
  void CheckDistinctExpandedNames(const TQzDOMElement& element);
  void WriteAttribute(const TQzDOMAttribute& attribute);
  void WriteCDATA(std::string_view text);
  void WriteComment(const TQzDOMComment& comment, size_t level);
  void WriteInstruction(const TQzDOMProcessingInstruction& instruction, size_t level);
  void WriteText(std::string_view text);
  void WriteVerbatim(std::string_view text);
  void Indent(size_t level) { FText.append(2 * level, ' '); }
  bool IsBeyond(size_t position) const;

  bool FFormatted;
  TCodePage FCodePage = cpUTF16;
  TQzRepertoire FRepertoire{FCodePage};
  size_t FStart = 0;
  bool FFollowsUtf16Mark = false;
  std::string FText;
  std::unordered_set<std::string_view> FNames;
};

}  // namespace qz
