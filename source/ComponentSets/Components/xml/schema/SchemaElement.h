#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Event.h"
#include "Platform/rtl/Guid.h"
#include "Platform/rtl/Numbers.h"
#include "common/uQzObject.h"
#include "xml/uQzXMLDOM.h"

namespace qz {

/// One child or attribute that a schema-bound element knows, by entry number.
class TQzXMLSchemaInfo {
 public:
  TQzXMLSchemaInfo(std::string_view name, TQzDOMNodeType nodeType) : FNodeType(nodeType), FName(name) {}

  /// ntAttribute for an attribute; any other type stands for a child element.
  TQzDOMNodeType GetNodeType() const { return FNodeType; }
  /// As written in the document, prefix included.
  const std::string& GetName() const { return FName; }
  int GetMinOccurs() const { return FMinOccurs; }
  /// Kept for derived classes; the base class does not read it.
  int GetMaxOccurs() const { return FMaxOccurs; }
  bool GetRequired() const { return FRequired; }
  /// Kept for derived classes; the base class does not read it.
  int GetChoiceIdx() const { return FChoiceIdx; }

 private:
  friend class TQzXMLSchemaElement;

  TQzDOMNodeType FNodeType;
  std::string FName;
  int FMinOccurs = 0;
  int FMaxOccurs = 0;
  bool FRequired = false;
  int FChoiceIdx = 0;
};

class TQzXMLSchemaElement;

/// Runs just before an entry's node is looked up, so that the owner can supply or refresh its value. It does not run
/// again for the same entry while it runs.
using TQzXMLSchemaElementOnGetValue = Event<TQzXMLSchemaElement&, const TQzXMLSchemaInfo&>;

/// Makes a derived class over an element: `&CreateXMLSchemaElement<TOrder>`.
using TQzXMLSchemaElementClass = Ref<TQzXMLSchemaElement> (*)(const Ref<IQzDOMElement>& element);
template <class Derived>
Ref<TQzXMLSchemaElement> CreateXMLSchemaElement(const Ref<IQzDOMElement>& element) {
  return MakeRef<Derived>(element);
}

/// A typed view of one element, for a derived class that numbers the element's children and attributes with
/// AddSchemaInfo in its constructor and reads and writes them by number.
///
/// A missing child reads as its type's zero value. Writing one creates it where the order of the entries puts it:
/// right after the nearest earlier entry that exists, else first. Reading an entry that is required, or that must
/// occur exactly once, creates its node too.
class TQzXMLSchemaElement : public TQzObjectEx {
 public:
  QZ_DECLARE_CLASS(TQzXMLSchemaElement);

  /// The wrapper holds the element for its whole life, and never changes the rest of its document.
  explicit TQzXMLSchemaElement(Ref<IQzDOMElement> element);
  ~TQzXMLSchemaElement() override;

  IQzDOMElement* AsElement() const { return FDOMElement.get(); }
  /// The element's XML.
  std::string GetXML() const { return FDOMElement->GetXML(); }

  /// Removes the element's content and the kept wrappers; the entries stay.
  void Clear();

  /// The first entry of that name, ignoring ASCII case, in the order of entry numbers; null when there is none.
  const TQzXMLSchemaInfo* FindSchemaInfo(std::string_view nodeName) const;
  /// The node of the first entry, by number, that has this name or this local name; the element itself for an empty
  /// name. Null when no entry has the name, or when the node is missing and need not exist.
  TQzDOMNode* FindNode(std::string_view nodeName);
  /// The same, creating the node when it is missing. Raises EListError for a name that no entry has.
  TQzDOMNode* GetNode(std::string_view nodeName);
  TQzDOMNode* GetNodes(std::string_view nodeName) { return GetNode(nodeName); }
  /// Removes the node that the path selects below the element, ignoring case and prefixes, from its parent, with the
  /// kept wrappers of it. Nothing happens when the path selects nothing, the element itself, or a node above it.
  void RemoveNode(std::string_view nodeName);

  /// Another schema-bound element gets a copy of this one's content: attributes, text and children.
  void AssignTo(TQzObjectEx& destination) const override;

  TQzXMLSchemaElementOnGetValue OnGetValue;

 protected:
  /// Raises EListError for a number that is taken.
  void AddSchemaInfo(int index, TQzDOMNodeType nodeType, std::string_view name, int minOccurs = 0, int maxOccurs = 1,
                     bool required = false, int choiceIdx = 0);
  /// The entry's node, or null. Raises EListError "Invalid Schema Index" for a number without an entry.
  TQzDOMNode* GetNodeByIndex(int index, bool create);

  /// The node's value, or the empty text and false when there is no node.
  bool GetValue(int index, std::string& value);
  /// An empty text for a missing node creates nothing.
  void SetValue(int index, std::string_view value);

  // Typed values. A missing node reads as zero, false or empty; text that does not convert raises.

  uint8_t GetByteValue(int index);
  uint8_t GetUnsignedByteValue(int index) { return GetByteValue(index); }
  int16_t GetShortValue(int index);
  uint16_t GetUnsignedShortValue(int index);
  int32_t GetIntValue(int index);
  int32_t GetIntegerValue(int index) { return GetIntValue(index); }
  uint32_t GetUnsignedIntValue(int index);
  uint32_t GetNonNegativeIntegerValue(int index) { return GetUnsignedIntValue(index); }
  int64_t GetLongValue(int index);
  int64_t GetInt64Value(int index) { return GetLongValue(index); }
  int64_t GetInteger64Value(int index) { return GetLongValue(index); }
  uint64_t GetUnsignedLongValue(int index);
  double GetFloatValue(int index);
  double GetDecimalValue(int index) { return GetFloatValue(index); }
  Extended GetDoubleValue(int index);
  TDate GetDateValue(int index);
  /// Times and date-times are read without a zone.
  TTime GetTimeValue(int index);
  TDateTime GetTimeInstantValue(int index);
  TDateTime GetDatetimeValue(int index) { return GetTimeInstantValue(index); }
  bool GetBooleanValue(int index);
  /// The node's value, which is plain text already: it is not decoded a second time, so "&amp;lt;" stays "&lt;".
  std::string GetStringValue(int index);
  std::string GetLanguageValue(int index) { return GetStringValue(index); }
  std::string GetAnyValue(int index) { return GetStringValue(index); }
  std::string GetAnyUriValue(int index) { return GetStringValue(index); }
  std::string GetDurationValue(int index) { return GetStringValue(index); }
  std::string GetXmlValue(int index) { return GetStringValue(index); }
  std::string GetJsonValue(int index) { return GetStringValue(index); }
  /// The UTF-8 bytes of the text, not decoded from Base64.
  ByteString GetBase64binaryValue(int index);
  /// Braced hexadecimal.
  TGUID GetGuidValue(int index);

  void SetByteValue(int index, uint8_t value);
  void SetUnsignedByteValue(int index, uint8_t value) { SetByteValue(index, value); }
  void SetShortValue(int index, int16_t value) { SetIntValue(index, value); }
  void SetUnsignedShortValue(int index, uint16_t value);
  void SetIntValue(int index, int32_t value);
  void SetIntegerValue(int index, int32_t value) { SetIntValue(index, value); }
  void SetUnsignedIntValue(int index, uint32_t value);
  void SetNonNegativeIntegerValue(int index, uint32_t value) { SetUnsignedIntValue(index, value); }
  void SetLongValue(int index, int64_t value);
  void SetInt64Value(int index, int64_t value) { SetLongValue(index, value); }
  void SetInteger64Value(int index, int64_t value) { SetLongValue(index, value); }
  void SetUnsignedLongValue(int index, uint64_t value);
  void SetFloatValue(int index, double value);
  void SetDecimalValue(int index, double value) { SetFloatValue(index, value); }
  void SetDoubleValue(int index, Extended value);
  /// Without a zone, but for SetDatetimeValue, which writes UTC with "Z".
  void SetDateValue(int index, TDate value);
  void SetTimeValue(int index, TTime value);
  void SetTimeInstantValue(int index, TDateTime value);
  void SetDatetimeValue(int index, TDateTime value);
  void SetBooleanValue(int index, bool value);
  void SetStringValue(int index, std::string_view value) { SetValue(index, value); }
  void SetLanguageValue(int index, std::string_view value) { SetValue(index, value); }
  void SetAnyValue(int index, std::string_view value) { SetValue(index, value); }
  void SetAnyUriValue(int index, std::string_view value) { SetValue(index, value); }
  void SetDurationValue(int index, std::string_view value) { SetValue(index, value); }
  void SetXmlValue(int index, std::string_view value) { SetValue(index, value); }
  void SetJsonValue(int index, std::string_view value) { SetValue(index, value); }
  /// The bytes as UTF-8 text, not encoded in Base64. Bytes that are not such text, or hold a control code that XML
  /// cannot carry, would come back changed or spoil the document: they raise EQzDomException, and nothing is stored.
  void SetBase64binaryValue(int index, const ByteString& value);
  void SetGuidValue(int index, const TGUID& value);

  /// Wrappers of child elements that a derived class keeps; Clear and RemoveNode drop them.
  std::vector<std::unique_ptr<TQzXMLSchemaElement>> FSubElements;
  /// Objects that a derived class keeps by entry number, such as the wrappers of a repeated entry; Clear drops them.
  std::map<int, std::unique_ptr<TObject>> FArrayElements;

 private:
  const TQzXMLSchemaInfo& Info(int index) const;
  TQzDOMNode* CreateNode(const TQzXMLSchemaInfo& info);
  template <class T, class Convert>
  T Read(int index, Convert convert);

  Ref<IQzDOMElement> FDOMElement;
  std::map<int, std::unique_ptr<TQzXMLSchemaInfo>> FSchemaInfo;
  // The order of addition, which is the order of the children.
  std::vector<const TQzXMLSchemaInfo*> FSchemaInfoList;
  // The entries whose OnGetValue runs.
  std::vector<const TQzXMLSchemaInfo*> FCreating;
};

}  // namespace qz
