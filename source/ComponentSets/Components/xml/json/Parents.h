#pragma once

#include <span>

#include "xml/json/Base.h"
#include "xml/json/Entries.h"

// The two ways in which a JSON node has children.

namespace qz {

/// A member or a document: a node with one value or none.
class TQzJSONValueHolder : public TQzJSONBase {
 public:
  ~TQzJSONValueHolder() override { FreeValue(); }

  /// Replaces the value with an empty object or array, or for any other type with a null that waits for a setter.
  TQzJSONBase* CreateValue(TQzJSONDataType valueType) { return CreateChild(valueType); }
  void DestroyObjects() override { FreeValue(); }

 protected:
  TQzJSONValueHolder() : TQzJSONBase(jdtNull) {}

  void InsertObject(TQzJSONBase* child) override;
  void RemoveObject(TQzJSONBase*) override { FValue = nullptr; }
  bool Dissolve(Sweep& sweep) override;

  TQzJSONBase* FValue = nullptr;

 private:
  void FreeValue();
};

/// An object or an array: a node with a list of entries.
class TQzJSONContainer : public TQzJSONBase {
 public:
  ~TQzJSONContainer() override { FreeEntries(); }

  int Count() const final { return static_cast<int>(FObjects.size()); }
  TQzJSONBase* Item(int index) const final;
  /// For `for (TQzJSONBase* item : array->GetItems())`, during which no entry may be added or removed.
  std::span<TQzJSONBase* const> GetItems() const { return FObjects; }

  void DestroyObjects() override { FreeEntries(); }
  /// Gives back the room that the list of entries has grown beyond them, when that is worth a copy.
  void Compact() { FObjects.shrink(); }
  void AppendJSON(std::string& json, bool formatted, int depth) const override;

 protected:
  using TQzJSONBase::TQzJSONBase;

  void InsertObject(TQzJSONBase* child) override;
  void RemoveObject(TQzJSONBase* child) override;
  bool Dissolve(Sweep& sweep) override;

  /// The children; in a selection also nodes of other parents, with one reference counted for each entry.
  detail::JSONEntries FObjects;

 private:
  friend class TQzJSONHandler;

  void FreeEntries();
};

}  // namespace qz
