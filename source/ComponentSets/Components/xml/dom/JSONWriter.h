#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xml/dom/Element.h"

namespace qz {

/// Collects the JSON text of a node. Behind every save as JSON; not for applications.
class TQzDOMJSONWriter {
 public:
  explicit TQzDOMJSONWriter(bool formatted) : FFormatted(formatted) {}

  /// An element or document as an object. An attribute is a bare member, and any other node is nothing.
  TQzDOMJSONWriter& Write(const TQzDOMNode& node);
  /// The same without the braces.
  TQzDOMJSONWriter& WriteMembers(const TQzDOMNode& node);
  /// With escapes for the characters that the code page lacks.
  std::string Take(TCodePage codePage = cpUTF8);

 private:
  using TElements = std::span<const TQzDOMElement* const>;

  /// An object or array whose entries are being written: each a member, or, where it holds several, an array.
  struct TOpen {
    size_t Level = 0;
    bool IsArray = false;
    bool First = true;
    std::vector<std::vector<const TQzDOMElement*>> Groups;
    std::vector<TElements> Entries;
    size_t Next = 0;
  };

  void WriteMember(const TQzDOMElement& element, size_t level);
  void StartMember(const TQzDOMElement& element, size_t level, std::vector<TOpen>& open);
  void StartObject(const TQzDOMElement& element, size_t level, bool grouped, std::vector<TOpen>& open);
  void StartArray(TElements items, size_t level, std::vector<TOpen>& open);
  void WriteScalar(const TQzDOMElement& element);
  void WriteName(std::string_view name);
  void NewLine(size_t level);
  void StartItem(bool& first, size_t level);

  bool FFormatted;
  std::string FText;
};

}  // namespace qz
