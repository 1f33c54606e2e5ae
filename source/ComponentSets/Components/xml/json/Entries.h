#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "Platform/rtl/Arena.h"

namespace qz {

class TQzJSONBase;

namespace detail {

/// The entries of an object or array, in order, in one word. Those of a loaded container lie in the load's arena, which
/// this never frees: they move to the heap when the list grows.
class JSONEntries {
 public:
  JSONEntries() = default;
  JSONEntries(const JSONEntries&) = delete;
  JSONEntries& operator=(const JSONEntries&) = delete;
  ~JSONEntries() { Free(); }

  /// Copies `entries` into `arena`, which outlives the list, in place of what it held.
  void Keep(TArena& arena, std::span<TQzJSONBase* const> entries);
  void Assign(const std::vector<TQzJSONBase*>& entries);
  /// Whether it holds memory of its own, which only its destructor gives back.
  bool OwnsMemory() const { return FWord & OwnedBit; }

  size_t size() const {
    const size_t small = FWord & Many;
    return small != Many ? small : Header()[-1];
  }
  bool empty() const { return (FWord & Many) == 0; }
  TQzJSONBase* operator[](size_t index) const { return Entries()[index]; }
  TQzJSONBase*& operator[](size_t index) { return Entries()[index]; }
  TQzJSONBase* const* begin() const { return Entries(); }
  TQzJSONBase* const* end() const { return Entries() + size(); }
  operator std::span<TQzJSONBase* const>() const { return {begin(), size()}; }

  void push_back(TQzJSONBase* entry) {
    const size_t count = size();
    if (count >= Capacity()) Grow();  // Always for kept entries.
    Entries()[count] = entry;
    SetSize(count + 1);
  }
  TQzJSONBase* pop_back() {
    const size_t count = size() - 1;
    SetSize(count);
    return Entries()[count];
  }
  void erase(size_t index);
  /// Removes every entry that is `entry`, and says how many there were.
  size_t erase(const TQzJSONBase* entry);
  /// Removes the last entry that is `entry`, if any.
  void erase_last(const TQzJSONBase* entry);
  /// Gives back the room that the list has grown beyond its entries, when that is worth a copy.
  void shrink();

 private:
  // The entries' address stands above the count, which takes the low 16 bits unless it is Many or more: the words
  // before the entries then hold it. Below the count, the address's low bit, always clear, says whether the list owns
  // them; an owned list also has its capacity before them, ahead of the count.
  static constexpr uintptr_t Many = 0xFFFF;
  static constexpr int AddressShift = 16;
  static constexpr uintptr_t OwnedBit = uintptr_t{1} << AddressShift;

  TQzJSONBase** Entries() const { return reinterpret_cast<TQzJSONBase**>((FWord >> AddressShift) & ~uintptr_t{7}); }
  size_t* Header() const { return reinterpret_cast<size_t*>(Entries()); }
  size_t Capacity() const { return OwnsMemory() ? Header()[-2] : 0; }
  // Whether a list that long keeps its count before its entries.
  static bool NeedsCount(size_t size) { return size >= Many; }
  void SetSize(size_t size) {
    if (NeedsCount(size)) Header()[-1] = size;
    FWord = (FWord & ~Many) | std::min<size_t>(size, Many);
  }
  void Set(TQzJSONBase** entries, bool owned, size_t size);
  void Grow();
  void Reallocate(size_t capacity);
  void Free();

  uintptr_t FWord = 0;
};

}  // namespace detail
}  // namespace qz
