#pragma once

namespace qz::detail {

template <class T>
struct ChainLinks {
  T* Previous = nullptr;
  T* Next = nullptr;
};

/// A doubly linked list through a member of its items, at the cost of one pointer: the first item's Previous is the
/// last item.
template <class T, ChainLinks<T> T::*Links>
class Chain {
 public:
  /// Reads each item's successor beforehand, so a loop may remove the item it stands on.
  class iterator {
   public:
    explicit iterator(T* item) : FItem(item), FNext(item ? Next(item) : nullptr) {}
    T* operator*() const { return FItem; }
    iterator& operator++() { return *this = iterator(FNext); }
    bool operator==(const iterator& other) const { return FItem == other.FItem; }

   private:
    T* FItem;
    T* FNext;
  };

  iterator begin() const { return iterator(FFirst); }
  iterator end() const { return iterator(nullptr); }

  T* First() const { return FFirst; }
  T* Last() const { return FFirst ? (FFirst->*Links).Previous : nullptr; }
  static T* Next(const T* item) { return (item->*Links).Next; }
  T* Previous(const T* item) const { return item == FFirst ? nullptr : (item->*Links).Previous; }

  /// Appends when `before` is null.
  void Insert(T* item, T* before) {
    T* const previous = before ? (before->*Links).Previous : Last();
    item->*Links = {previous, before};
    (before == FFirst ? FFirst : (previous->*Links).Next) = item;
    ((before ? before : FFirst)->*Links).Previous = item;
  }

  void Remove(T* item) {
    const auto [previous, next] = item->*Links;
    ((next ? next : FFirst)->*Links).Previous = previous;
    (item == FFirst ? FFirst : (previous->*Links).Next) = next;
    item->*Links = {};
  }

 private:
  T* FFirst = nullptr;
};

}  // namespace qz::detail
