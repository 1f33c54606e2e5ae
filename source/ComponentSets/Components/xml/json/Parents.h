#pragma once

#include <atomic>
#include <span>

#include "xml/json/Base.h"
#include "xml/json/Entries.h"
#include "xml/json/Scalar.h"

// The two ways in which a JSON node has children.

namespace qz {

/// A member or a document: a node with one value or none.
///
/// A member of a load keeps a simple value as its text, in the word that would point to the value's node, until the
/// node is asked for: most are only read or written back, and their nodes would make up a third of the tree.
class TQzJSONValueHolder : public TQzJSONBase {
 public:
  ~TQzJSONValueHolder() override { FreeValue(); }

  /// Replaces the value with an empty object or array, or for any other type with a null that waits for a setter.
  TQzJSONBase* CreateValue(TQzJSONDataType valueType) { return CreateChild(valueType); }
  void DestroyObjects() override { FreeValue(); }

 protected:
  TQzJSONValueHolder() : TQzJSONBase(jdtNull) {}

  bool HasValue() const { return Word() != 0; }
  /// Null while there is no value. One kept as text becomes a node now, in the load's arena.
  TQzJSONBase* Value() const {
    const uintptr_t value = FValue.load(std::memory_order_acquire);
    return detail::JSONScalar::IsLoaded(value) ? Unfold(value) : reinterpret_cast<TQzJSONBase*>(value);
  }
  /// Writes the value as far as its first object or array (see AppendUpToContainer), or nothing when there is none.
  const TQzJSONContainer* AppendValue(std::string& json) const;

  void InsertObject(TQzJSONBase* child) override;
  void RemoveObject(TQzJSONBase*) override { SetWord(0); }
  bool Dissolve(Sweep& sweep) override;
  void FreeChildren(Sweep& sweep) override { FreeValue(sweep); }

 private:
  friend class TQzJSONHandler;

  uintptr_t Word() const { return FValue.load(std::memory_order_relaxed); }
  void SetWord(uintptr_t word) { FValue.store(word, std::memory_order_relaxed); }
  TQzJSONBase* Unfold(uintptr_t text) const;
  /// For the loader: a value that it made, or the text of a simple one.
  void SetLoaded(TQzJSONBase* value) { SetWord(reinterpret_cast<uintptr_t>(value)); }
  void SetLoaded(TQzJSONDataType type, detail::JSONScalar::Loaded text) {
    SetWord(static_cast<uintptr_t>(text));
    FKindByte = static_cast<uint8_t>(type);
  }
  void FreeValue() {
    Sweep sweep;
    FreeValue(sweep);
  }
  void FreeValue(Sweep& sweep);

  // The value's node, or a loaded text of the type in FKindByte, which the low bits tell apart. Atomic because
  // threads that only read a tree may make a node at once.
  std::atomic<uintptr_t> FValue = 0;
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

 protected:
  using TQzJSONBase::TQzJSONBase;

  void InsertObject(TQzJSONBase* child) override;
  void RemoveObject(TQzJSONBase* child) override;
  bool Dissolve(Sweep& sweep) override;
  void FreeChildren(Sweep& sweep) override { FreeEntries(sweep); }
  const TQzJSONContainer* AppendUpToContainer(std::string&) const final { return this; }

  /// The children; in a selection also nodes of other parents, with one reference counted for each entry.
  detail::JSONEntries FObjects;

 private:
  friend class TQzJSONBase;
  friend class TQzJSONHandler;

  void FreeEntries();
  void FreeEntries(Sweep& sweep);
  /// Writes the container and all within it, with no frame a level.
  void AppendTree(std::string& json, bool formatted, int depth) const;
  void AppendOpening(std::string& json, bool formatted, int depth) const;
  void AppendClosing(std::string& json, bool formatted, int depth) const;
};

}  // namespace qz
