#pragma once

#include <forward_list>
#include <span>
#include <string>
#include <vector>

#include "common/uQzObject.h"
#include "xml/sax/Handlers.h"

namespace qz {

/// An attribute list. Adding to it invalidates the records it has handed out.
class TQzSAXXMAttributes : public TQzObject, public virtual IQzSAXAttributes {
 public:
  /// Appends an attribute with copies of the texts.
  void Add(std::string_view localName, std::string_view qName, std::string_view uri, std::string_view value,
           TQzSAXAttributeType type = TQzSAXAttributeType::CDATA);
  /// Appends an attribute whose texts the caller keeps alive.
  void AddView(std::string_view localName, std::string_view qName, std::string_view uri, std::string_view value,
               TQzSAXAttributeType type = TQzSAXAttributeType::CDATA);
  void Clear() {
    FRecords.clear();
    FTexts.clear();
  }
  std::span<TQzSAXXMAttribute> Records() { return FRecords; }

  int Count() const override { return static_cast<int>(FRecords.size()); }
  PQzSAXXMAttribute FirstAttribute() const override { return FRecords.empty() ? nullptr : FRecords.data(); }
  PQzSAXXMAttribute GetAttribute(int index) const override;
  std::string_view GetLocalName(int index) const override { return GetAttribute(index)->LocalName; }
  std::string_view GetQName(int index) const override { return GetAttribute(index)->QName; }
  std::string_view GetURI(int index) const override { return GetAttribute(index)->URI; }
  int GetIndex(std::string_view qName) const override;
  int GetIndex(std::string_view uri, std::string_view localName) const override;
  TQzSAXAttributeType GetType(int index) const override { return GetAttribute(index)->AttrType; }
  TQzSAXAttributeType GetType(std::string_view qName) const override { return ByName(qName).AttrType; }
  TQzSAXAttributeType GetType(std::string_view uri, std::string_view localName) const override;
  std::string_view GetValue(int index) const override { return GetAttribute(index)->Value; }
  std::string_view GetValue(std::string_view qName) const override { return ByName(qName).Value; }
  std::string_view GetValue(std::string_view uri, std::string_view localName) const override;

 private:
  const TQzSAXXMAttribute& ByName(std::string_view qName) const;
  const TQzSAXXMAttribute& ByName(std::string_view uri, std::string_view localName) const;

  std::vector<TQzSAXXMAttribute> FRecords;
  std::forward_list<std::string> FTexts;
};

}  // namespace qz
