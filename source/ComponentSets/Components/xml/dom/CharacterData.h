#pragma once

#include <string>
#include <string_view>

#include "xml/dom/Node.h"
#include "xml/dom/StoredText.h"

namespace qz {

/// A node that carries text. Offsets count UTF-16 units of the plain value, from 1, and are never out of range. None
/// splits a character: an offset between the two units of a surrogate pair stands after the pair, so that no operation
/// leaves half a character behind.
class TQzDOMCharacterData : public TQzDOMNode {
 public:
  static constexpr std::string_view IID = "{6DB6C03E-1155-4BC2-A344-86F1285423BE}";
  QZ_DECLARE_CLASS(TQzDOMCharacterData);

  TQzDOMCharacterData() : TQzDOMNode(ntText) {}

  /// Plain text in and out.
  std::string GetNodeValue() const override;
  void SetNodeValue(std::string_view value) override;
  /// The value as it is written: escaped, except in a comment or CDATA section.
  /// Good until the value changes.
  std::string_view GetStoredValue() const { return FNodeValue; }

  std::string Substring(int offset, int count) const;
  void AppendStr(std::string_view data);
  void InsertStr(int offset, std::string_view data) { ReplaceStr(offset, 0, data); }
  /// An offset below 1 deletes nothing.
  void DeleteStr(int offset, int count);
  void ReplaceStr(int offset, int count, std::string_view data);

 protected:
  explicit TQzDOMCharacterData(TQzDOMNodeType type) : TQzDOMNode(type) {}

  Ref<TQzDOMNode> CreateClone() const override;

 private:
  friend class TQzDOMElement;
  friend class TQzDOMNode;
  friend class TQzDOMParser;

  detail::TStoredText FNodeValue;
};

/// Whether a node is a TQzDOMCharacterData: text, a CDATA section or a comment.
inline bool IsCharacterData(const TQzDOMNode& node) {
  return node.GetNodeType() == ntText || node.GetNodeType() == ntCDATA || node.GetNodeType() == ntComment;
}

class TQzDOMText : public TQzDOMCharacterData {
 public:
  static constexpr std::string_view IID = "{7ECBBD06-4665-4435-9BC7-CF2E1FC1A5F4}";
  QZ_DECLARE_CLASS(TQzDOMText);

  TQzDOMText() = default;

  /// Keeps the first `offset` units and moves the rest to a new text node after this one, which it returns. Raises
  /// EQzDomHierarchyRequest without a parent.
  TQzDOMText* SplitText(int offset);
  TQzDOMText* SplitTxt(int offset) { return SplitText(offset); }

 protected:
  explicit TQzDOMText(TQzDOMNodeType type) : TQzDOMCharacterData(type) {}

 private:
  friend class TQzDOMParser;
};

class TQzDOMCDATA : public TQzDOMText {
 public:
  static constexpr std::string_view IID = "{E619A337-648C-4CAB-BC08-6E2FC36DA606}";
  QZ_DECLARE_CLASS(TQzDOMCDATA);

  TQzDOMCDATA() : TQzDOMText(ntCDATA) {}
};

class TQzDOMComment : public TQzDOMCharacterData {
 public:
  static constexpr std::string_view IID = "{DA0D0710-A101-49D2-9D82-B30B63B9096F}";
  QZ_DECLARE_CLASS(TQzDOMComment);

  TQzDOMComment() : TQzDOMCharacterData(ntComment) {}
};

/// Its name is the target. It has data, but no node value.
class TQzDOMProcessingInstruction : public detail::TNamedNode {
 public:
  static constexpr std::string_view IID = "{85F62362-3762-47D2-A308-1F1368E68150}";
  QZ_DECLARE_CLASS(TQzDOMProcessingInstruction);

  explicit TQzDOMProcessingInstruction(std::string_view target = {}, std::string_view data = {})
      : TNamedNode(ntProcessingInstruction, target), FData(data) {}

  const std::string& GetData() const { return FData; }
  void SetData(std::string_view data) {
    CheckCharacters(data, false);
    FData = data;
  }

 protected:
  Ref<TQzDOMNode> CreateClone() const override;

 private:
  std::string FData;
};

}  // namespace qz
