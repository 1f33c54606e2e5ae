/*
 * Character data edits all take one path: GetNodeValue yields the plain text, the edit works on
 * that copy, and SetNodeValue checks and stores the result. Only a node of type ntText is kept
 * escaped, so offsets count the characters a caller sees and an edit never cuts an entity in two.
 */
#include "xml/dom/CharacterData.h"

#include "Platform/rtl/Text.h"
#include "xml/utils/Escaping.h"

namespace qz {
namespace {

// Takes 64 bits so that offset - 1 and offset + count cannot overflow an int. A negative result
// becomes 0 instead of a huge size_t.
size_t AtLeastZero(int64_t value) { return static_cast<size_t>(std::max<int64_t>(value, 0)); }

}  // namespace

std::string TQzDOMCharacterData::GetNodeValue() const {
  return GetNodeType() == ntText ? QzXMLToStr(FNodeValue) : std::string(FNodeValue);
}

void TQzDOMCharacterData::SetNodeValue(std::string_view value) {
  CheckCharacters(value, false);
  if (GetNodeType() == ntText) {
    FNodeValue.Assign(QzStrToXML(value));
  } else {
    FNodeValue.Assign(value);
  }
  if (!FNodeValue.Borrowed()) PinArena();
}

std::string TQzDOMCharacterData::Substring(int offset, int count) const {
  return std::string(Utf16Substr(GetNodeValue(), AtLeastZero(int64_t{offset} - 1), AtLeastZero(count)));
}

void TQzDOMCharacterData::AppendStr(std::string_view data) { SetNodeValue(GetNodeValue().append(data)); }

void TQzDOMCharacterData::DeleteStr(int offset, int count) {
  if (offset >= 1 && count >= 1) ReplaceStr(offset, count, {});
}

// Offset 2 and count 3 on "abcdef" give from = 1 and to = 4, so "bcd" is replaced. A count of 0 or
// less makes both ends equal, which is a pure insertion.
void TQzDOMCharacterData::ReplaceStr(int offset, int count, std::string_view data) {
  std::string value = GetNodeValue();
  const size_t from = Utf16ToByteOffset(value, AtLeastZero(int64_t{offset} - 1));
  const size_t to = Utf16ToByteOffset(value, AtLeastZero(int64_t{offset} - 1 + std::max(count, 0)));
  SetNodeValue(value.replace(from, to - from, data));
}

Ref<TQzDOMNode> TQzDOMCharacterData::CreateClone() const {
  Ref<TQzDOMNode> clone = TQzDOMNode::CreateClone();
  static_cast<TQzDOMCharacterData&>(*clone).FNodeValue.Assign(FNodeValue);
  return clone;
}

// Here the offset is the number of units kept: 2 on "abcdef" leaves "ab" and moves "cdef".
TQzDOMText* TQzDOMText::SplitText(int offset) {
  if (!FParent) throw EQzDomHierarchyRequest("A text node without a parent cannot be split!");
  const std::string value = GetNodeValue();
  const size_t split = Utf16ToByteOffset(value, AtLeastZero(offset));
  const auto tail = MakeRef<TQzDOMText>();
  tail->SetNodeValue(std::string_view(value).substr(split));
  // The tail is linked before this node is shortened, so an AddChild that raises leaves the whole
  // text here. The parent's reference then keeps the returned pointer alive.
  FParent->AddChild(tail.get(), this, rdpAfter);
  SetNodeValue(std::string_view(value).substr(0, split));
  return tail.get();
}

Ref<TQzDOMNode> TQzDOMProcessingInstruction::CreateClone() const {
  Ref<TQzDOMNode> clone = TQzDOMNode::CreateClone();
  static_cast<TQzDOMProcessingInstruction&>(*clone).FData = FData;
  return clone;
}

}  // namespace qz
