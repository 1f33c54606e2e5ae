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
  /// Appends an attribute whose texts the caller keeps alive. Inline, as a reader calls it for every attribute.
  void AddView(std::string_view localName, std::string_view qName, std::string_view uri, std::string_view value,
               TQzSAXAttributeType type = TQzSAXAttributeType::CDATA) {
    TQzSAXXMAttribute* const last = FRecords.empty() ? nullptr : &FRecords.back();
    const TQzSAXXMAttribute* const before = FRecords.data();
    // Made in place: a record built aside, or cleared first, and then filled costs more than the rest of the call.
    TQzSAXXMAttribute& added = FRecords.emplace_back(last, Count(), localName, qName, uri, type, value, nullptr);
    // Cleared lists keep their storage, so the links need mending only when it grows.
    if (FRecords.data() != before) return Relink();
    if (last) last->Next = &added;
  }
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
  static void Link(TQzSAXXMAttribute& first, TQzSAXXMAttribute& second) {
    first.Next = &second;
    second.Prev = &first;
  }
  void Relink();
  const TQzSAXXMAttribute& ByName(std::string_view qName) const;
  const TQzSAXXMAttribute& ByName(std::string_view uri, std::string_view localName) const;

  std::vector<TQzSAXXMAttribute> FRecords;
  std::forward_list<std::string> FTexts;
};

}  // namespace qz
