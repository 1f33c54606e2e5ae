#include "xml/sax/Attributes.h"

#include "Platform/rtl/Text.h"
#include "xml/sax/Errors.h"

namespace qz {

void TQzSAXXMAttributes::Add(std::string_view localName, std::string_view qName, std::string_view uri,
                             std::string_view value, TQzSAXAttributeType type) {
  const auto keep = [this](std::string_view text) -> std::string_view { return FTexts.emplace_front(text); };
  AddView(keep(localName), keep(qName), keep(uri), keep(value), type);
}

void TQzSAXXMAttributes::Relink() {
  for (size_t i = 1; i < FRecords.size(); ++i) Link(FRecords[i - 1], FRecords[i]);
}

PQzSAXXMAttribute TQzSAXXMAttributes::GetAttribute(int index) const {
  if (index < 0 || index >= Count()) {
    throw EQzXMLParseError(Format(cQzXMLListIndexOutOfBounds1, index), XMLErrorCode::NoSuchAttribute);
  }
  return &FRecords[index];
}

int TQzSAXXMAttributes::GetIndex(std::string_view qName) const {
  for (const auto& record : FRecords) {
    if (SameText(record.QName, qName)) return record.Idx;
  }
  return -1;
}

int TQzSAXXMAttributes::GetIndex(std::string_view uri, std::string_view localName) const {
  for (const auto& record : FRecords) {
    if (SameText(record.LocalName, localName) && SameText(record.URI, uri)) return record.Idx;
  }
  return -1;
}

TQzSAXAttributeType TQzSAXXMAttributes::GetType(std::string_view uri, std::string_view localName) const {
  return ByName(uri, localName).AttrType;
}

std::string_view TQzSAXXMAttributes::GetValue(std::string_view uri, std::string_view localName) const {
  if (uri == "*") {
    for (const auto& record : FRecords) {
      if (SameText(record.LocalName, localName)) return record.Value;
    }
  }
  return ByName(uri, localName).Value;
}

const TQzSAXXMAttribute& TQzSAXXMAttributes::ByName(std::string_view qName) const {
  const int index = GetIndex(qName);
  if (index < 0) throw EQzXMLParseError(Format(cQzXMLListIndexOutOfBounds2, qName), XMLErrorCode::NoSuchAttribute);
  return FRecords[index];
}

const TQzSAXXMAttribute& TQzSAXXMAttributes::ByName(std::string_view uri, std::string_view localName) const {
  const int index = GetIndex(uri, localName);
  if (index < 0)
    throw EQzXMLParseError(Format(cQzXMLListIndexOutOfBounds3, uri, localName), XMLErrorCode::NoSuchAttribute);
  return FRecords[index];
}

}  // namespace qz
