#include "xml/schema/SchemaElement.h"

#include <algorithm>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"
#include "xml/utils/Dates.h"
#include "xml/utils/Numbers.h"

namespace qz {
namespace {

// What comes back from a document as it went in: UTF-8 without NUL and the other control codes that XML 1.0 forbids.
bool IsXMLText(std::string_view text) {
  if (!IsValidUtf8(text)) return false;
  for (size_t offset = 0; offset < text.size();) {
    const char32_t c = DecodeUtf8(text, offset);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) return false;
  }
  return true;
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzXMLSchemaElement) { t.Name("uQzXMLSchema.TQzXMLSchemaElement"); }

TQzXMLSchemaElement::TQzXMLSchemaElement(Ref<IQzDOMElement> element) : FDOMElement(std::move(element)) {
  QZ_ASSERT(FDOMElement);
}

TQzXMLSchemaElement::~TQzXMLSchemaElement() = default;

void TQzXMLSchemaElement::Clear() {
  FArrayElements.clear();
  FSubElements.clear();
  FDOMElement->Clear();
}

void TQzXMLSchemaElement::AddSchemaInfo(int index, TQzDOMNodeType nodeType, std::string_view name, int minOccurs,
                                        int maxOccurs, bool required, int choiceIdx) {
  if (FSchemaInfo.contains(index)) throw EListError("Duplicates not allowed");
  auto info = std::make_unique<TQzXMLSchemaInfo>(name, nodeType);
  info->FMinOccurs = minOccurs;
  info->FMaxOccurs = maxOccurs;
  info->FRequired = required;
  info->FChoiceIdx = choiceIdx;
  FSchemaInfoList.push_back(info.get());
  FSchemaInfo.emplace(index, std::move(info));
}

const TQzXMLSchemaInfo& TQzXMLSchemaElement::Info(int index) const {
  const auto found = FSchemaInfo.find(index);
  if (found == FSchemaInfo.end()) throw EListError("Invalid Schema Index");
  return *found->second;
}

const TQzXMLSchemaInfo* TQzXMLSchemaElement::FindSchemaInfo(std::string_view nodeName) const {
  for (const auto& [index, info] : FSchemaInfo) {
    if (SameText(info->GetName(), nodeName)) return info.get();
  }
  return nullptr;
}

TQzDOMNode* TQzXMLSchemaElement::FindNode(std::string_view nodeName) {
  if (nodeName.empty()) return FDOMElement.get();
  for (const auto& [index, info] : FSchemaInfo) {
    const std::string_view name = info->GetName();
    const size_t colon = name.find(':');
    if (name == nodeName || (colon != name.npos && name.substr(colon + 1) == nodeName)) {
      return GetNodeByIndex(index, false);
    }
  }
  return nullptr;
}

TQzDOMNode* TQzXMLSchemaElement::GetNode(std::string_view nodeName) {
  if (nodeName.empty()) return FDOMElement.get();
  for (const auto& [index, info] : FSchemaInfo) {
    const std::string_view name = info->GetName();
    const size_t colon = name.find(':');
    if (name == nodeName || (colon != name.npos && name.substr(colon + 1) == nodeName)) {
      return GetNodeByIndex(index, true);
    }
  }
  throw EListError(Format("The specified nodename (%s) is not part of the Schema!", nodeName));
}

void TQzXMLSchemaElement::RemoveNode(std::string_view nodeName) {
  TQzDOMNode* const node = FDOMElement->SelectSingleNode(nodeName, {soCaseInsensitive, soLocalName});
  // A path may select the element itself or reach above it; only what lies below is removed.
  bool below = false;
  for (const TQzDOMNode* up = node ? node->ParentNode() : nullptr; up && !below; up = up->ParentNode()) {
    below = up == FDOMElement.get();
  }
  if (!below) return;
  for (size_t i = FSubElements.size(); i-- > 0;) {
    if (FSubElements[i]->AsElement() == node) FSubElements.erase(FSubElements.begin() + static_cast<ptrdiff_t>(i));
  }
  // A path may reach below the element's own children.
  node->ParentNode()->RemoveChild(node);
}

void TQzXMLSchemaElement::AssignTo(TQzObjectEx& destination) const {
  auto* target = dynamic_cast<TQzXMLSchemaElement*>(&destination);
  if (!target) return TQzObjectEx::AssignTo(destination);
  if (target == this || target->FDOMElement == FDOMElement) return;
  // Copied before the target is cleared, in case its element lies inside this one.
  std::vector<Ref<TQzDOMNode>> copies;
  for (const TQzDOMNode* child : FDOMElement->EachChild()) copies.push_back(child->CloneNode(true));
  target->Clear();
  for (const auto& copy : copies) target->FDOMElement->AddChild(copy.get());
}

TQzDOMNode* TQzXMLSchemaElement::GetNodeByIndex(int index, bool create) {
  const TQzXMLSchemaInfo& info = Info(index);
  if (OnGetValue && std::find(FCreating.begin(), FCreating.end(), &info) == FCreating.end()) {
    FCreating.push_back(&info);
    const ScopeExit done = [&] { std::erase(FCreating, &info); };
    OnGetValue(*this, info);
  }

  TQzDOMNode* node = nullptr;
  if (info.GetNodeType() == ntAttribute) {
    node = FDOMElement->FindAttribute(info.GetName());
    create = create || info.GetRequired();
  } else {
    node = FDOMElement->FindElement(info.GetName());
    create = create || info.GetRequired() || info.GetMinOccurs() == 1;
  }
  return node || !create ? node : CreateNode(info);
}

TQzDOMNode* TQzXMLSchemaElement::CreateNode(const TQzXMLSchemaInfo& info) {
  const std::string& name = info.GetName();
  if (info.GetNodeType() == ntAttribute) return FDOMElement->AddAttribute(name);
  if (FDOMElement->ElementCount() == 0) return FDOMElement->AddElement(name);
  const auto position = std::find(FSchemaInfoList.begin(), FSchemaInfoList.end(), &info);
  for (auto earlier = position; earlier != FSchemaInfoList.begin();) {
    --earlier;
    if (TQzDOMElement* const before = FDOMElement->FindElement((*earlier)->GetName())) {
      return FDOMElement->InsertElement(name, rdpAfter, before);
    }
  }
  return FDOMElement->InsertElement(name, rdpFirst);
}

bool TQzXMLSchemaElement::GetValue(int index, std::string& value) {
  const TQzDOMNode* const node = GetNodeByIndex(index, false);
  value = node ? node->GetNodeValue() : std::string();
  return node;
}

void TQzXMLSchemaElement::SetValue(int index, std::string_view value) {
  TQzDOMNode* node = GetNodeByIndex(index, false);
  if (!node && value.empty()) return;
  if (!node) node = GetNodeByIndex(index, true);
  node->SetNodeValue(value);
}

template <class T, class Convert>
T TQzXMLSchemaElement::Read(int index, Convert convert) {
  std::string text;
  return GetValue(index, text) ? static_cast<T>(convert(text)) : T{};
}

// The node's value is decoded already, so text readers take it as it is.

uint8_t TQzXMLSchemaElement::GetByteValue(int index) {
  return Read<uint8_t>(index, [](std::string_view text) { return QzXMLToByte(text); });
}
int16_t TQzXMLSchemaElement::GetShortValue(int index) {
  return Read<int16_t>(index, [](std::string_view text) { return QzXMLToSmallint(text); });
}
uint16_t TQzXMLSchemaElement::GetUnsignedShortValue(int index) {
  return Read<uint16_t>(index, [](std::string_view text) { return QzXMLToWord(text); });
}
int32_t TQzXMLSchemaElement::GetIntValue(int index) {
  return Read<int32_t>(index, [](std::string_view text) { return QzXMLToInt(text); });
}
uint32_t TQzXMLSchemaElement::GetUnsignedIntValue(int index) {
  return Read<uint32_t>(index, [](std::string_view text) { return QzXMLToLongword(text); });
}
int64_t TQzXMLSchemaElement::GetLongValue(int index) {
  return Read<int64_t>(index, [](std::string_view text) { return QzXMLToInt64(text); });
}
uint64_t TQzXMLSchemaElement::GetUnsignedLongValue(int index) {
  return Read<uint64_t>(index, [](std::string_view text) { return QzXMLToUInt64(text); });
}
double TQzXMLSchemaElement::GetFloatValue(int index) {
  return Read<double>(index, [](std::string_view text) { return QzXMLToDouble(text); });
}
Extended TQzXMLSchemaElement::GetDoubleValue(int index) {
  return Read<Extended>(index, [](std::string_view text) { return QzXMLToExtended(text); });
}
TDate TQzXMLSchemaElement::GetDateValue(int index) {
  return Read<TDate>(index, [](std::string_view text) { return QzXMLToDate(text); });
}
TTime TQzXMLSchemaElement::GetTimeValue(int index) {
  return Read<TTime>(index, [](std::string_view text) { return QzXMLToTime(text, tzfNone); });
}
TDateTime TQzXMLSchemaElement::GetTimeInstantValue(int index) {
  return Read<TDateTime>(index, [](std::string_view text) { return QzXMLToDateTime(text, tzfNone); });
}
bool TQzXMLSchemaElement::GetBooleanValue(int index) {
  return Read<bool>(index, [](std::string_view text) { return QzXMLToBool(text); });
}
std::string TQzXMLSchemaElement::GetStringValue(int index) {
  std::string text;
  GetValue(index, text);
  return text;
}
ByteString TQzXMLSchemaElement::GetBase64binaryValue(int index) { return ByteString(GetStringValue(index)); }
TGUID TQzXMLSchemaElement::GetGuidValue(int index) {
  return Read<TGUID>(index, [](std::string_view text) { return StringToGUID(text); });
}

void TQzXMLSchemaElement::SetByteValue(int index, uint8_t value) { SetValue(index, QzByteToXML(value)); }
void TQzXMLSchemaElement::SetUnsignedShortValue(int index, uint16_t value) { SetValue(index, QzWordToXML(value)); }
void TQzXMLSchemaElement::SetIntValue(int index, int32_t value) { SetValue(index, QzIntToXML(value)); }
void TQzXMLSchemaElement::SetUnsignedIntValue(int index, uint32_t value) { SetValue(index, QzLongWordToXML(value)); }
void TQzXMLSchemaElement::SetLongValue(int index, int64_t value) { SetValue(index, QzInt64ToXML(value)); }
void TQzXMLSchemaElement::SetUnsignedLongValue(int index, uint64_t value) { SetValue(index, QzUInt64ToXML(value)); }
void TQzXMLSchemaElement::SetFloatValue(int index, double value) { SetValue(index, QzDoubleToXML(value)); }
void TQzXMLSchemaElement::SetDoubleValue(int index, Extended value) { SetValue(index, QzExtToXML(value)); }
void TQzXMLSchemaElement::SetDateValue(int index, TDate value) { SetValue(index, QzDateToXML(value, tzfNone)); }
void TQzXMLSchemaElement::SetTimeValue(int index, TTime value) { SetValue(index, QzTimeToXML(value, tzfNone)); }
void TQzXMLSchemaElement::SetTimeInstantValue(int index, TDateTime value) {
  SetValue(index, QzDateTimeToXML(value, tzfNone));
}
void TQzXMLSchemaElement::SetDatetimeValue(int index, TDateTime value) {
  SetValue(index, QzDateTimeToXML(value, tzfUTC));
}
void TQzXMLSchemaElement::SetBooleanValue(int index, bool value) { SetValue(index, QzBoolToXML(value)); }
void TQzXMLSchemaElement::SetBase64binaryValue(int index, const ByteString& value) {
  if (!IsXMLText(value.str())) {
    throw EQzDomException(Format("The bytes for entry %d are not text that an XML document can hold!", index));
  }
  SetValue(index, value.str());
}
void TQzXMLSchemaElement::SetGuidValue(int index, const TGUID& value) { SetValue(index, GUIDToString(value)); }

}  // namespace qz
