#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/rtl/Rtti.h"

// Collections that are objects, for members that serializers treat as lists. Anywhere else use std::vector.

namespace qz {

/// A list whose item type is known only at run time.
class TCustomList : public TObject {
 public:
  QZ_DECLARE_CLASS(TCustomList);

  /// A view of the items as a dynamic array.
  virtual TValueRef GetItems() = 0;
  size_t GetCount() const { return const_cast<TCustomList*>(this)->GetItems().GetArrayLength(); }
};

template <class T>
class TList : public TCustomList {
 public:
  QZ_CLASS(TList) { t.template GenericName<T>("System.Generics.Collections.TList"); }

  TValueRef GetItems() override { return TValueRef::Of(Items); }
  void Add(T item) { Items.push_back(std::move(item)); }

  std::vector<T> Items;
};

/// A list of objects whose class is known only at run time.
class TCustomObjectList : public TCustomList {
 public:
  QZ_DECLARE_CLASS(TCustomObjectList);

  bool GetOwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }
  /// Appends to a list that owns its objects. Raises EInvalidCast for an object that is not of the item class.
  virtual void AddObject(std::unique_ptr<TObject> object) = 0;

 private:
  bool FOwnsObjects = true;
};

/// Deletes its objects when it drops them, unless told that it does not own them.
template <class T = TObject>
class TObjectList : public TCustomObjectList {
 public:
  QZ_CLASS(TObjectList) { t.template GenericName<T>("System.Generics.Collections.TObjectList"); }

  explicit TObjectList(bool ownsObjects = true) { SetOwnsObjects(ownsObjects); }
  ~TObjectList() override { Clear(); }

  T* Add(T* object) { return FItems.emplace_back(object); }
  template <std::derived_from<T> U>
  U* Add(std::unique_ptr<U> object) {
    QZ_ASSERT(GetOwnsObjects());
    FItems.push_back(object.get());
    return object.release();
  }
  void AddObject(std::unique_ptr<TObject> object) override {
    QZ_ASSERT(GetOwnsObjects());
    Add(TValue(object.get()).As<T*>());
    object.release();
  }
  bool Contains(const T* object) const {
    for (const T* item : FItems) {
      if (item == object) return true;
    }
    return false;
  }
  /// Removes an object without deleting it; false when it is not in the list.
  bool Extract(const T* object) { return std::erase(FItems, object) > 0; }
  void Delete(size_t index) {
    T* const object = (*this)[index];
    FItems.erase(FItems.begin() + index);
    if (GetOwnsObjects()) delete object;
  }
  void Clear() {
    while (!FItems.empty()) Delete(FItems.size() - 1);
  }

  T* operator[](size_t index) const {
    CheckIndex(index, FItems.size());
    return FItems[index];
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  TValueRef GetItems() override { return TValueRef::Of(FItems); }

 private:
  std::vector<T*> FItems;
};

/// A dictionary whose key and value types are known only at run time.
class TCustomDictionary : public TObject {
 public:
  QZ_DECLARE_CLASS(TCustomDictionary);

  /// Views of the keys and their values, in key order. A key must not be written.
  virtual std::vector<std::pair<TValueRef, TValueRef>> GetPairs() = 0;
  /// A new entry to fill: a record with the fields "Key" and "Value".
  virtual TValue NewPair() const = 0;
  /// Adds an entry made by NewPair, or gives an equal key its value.
  virtual void AddPair(const TValueRef& pair) = 0;
};

/// Owns the objects among its values when Value is a `unique_ptr` or `Ref`.
template <class Key, class Value>
class TObjectDictionary : public TCustomDictionary {
 public:
  QZ_CLASS(TObjectDictionary) { t.template GenericName<Key, Value>("System.Generics.Collections.TObjectDictionary"); }

  struct TPair {
    Key First{};
    Value Second{};
    friend void Describe(Type<TPair>& t) {
      t.template GenericName<Key, Value>("System.Generics.Collections.TPair");
      t.template Field<&TPair::First>("Key").template Field<&TPair::Second>("Value");
    }
  };

  std::vector<std::pair<TValueRef, TValueRef>> GetPairs() override {
    std::vector<std::pair<TValueRef, TValueRef>> pairs;
    for (auto& [key, value] : Items) pairs.emplace_back(TValueRef::Of(key), TValueRef::Of(value));
    return pairs;
  }
  TValue NewPair() const override { return TValue::Make(TypeOf<TPair>()); }
  void AddPair(const TValueRef& pair) override {
    TPair& entry = pair.Get<TPair>();
    Items.insert_or_assign(std::move(entry.First), std::move(entry.Second));
  }

  std::map<Key, Value> Items;
};

}  // namespace qz
