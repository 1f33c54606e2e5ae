#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qz {

class TQzJSONBase;

namespace detail {

/// The entries of an object or array, in order. Those of a loaded container lie in the load's arena, which this never
/// frees: they move to the heap when the list grows.
class JSONEntries {
 public:
  JSONEntries() = default;
  JSONEntries(const JSONEntries&) = delete;
  JSONEntries& operator=(const JSONEntries&) = delete;
  ~JSONEntries() { Free(); }

  /// Takes up, in an empty list, `count` entries that last longer than it.
  void Borrow(TQzJSONBase** entries, size_t count) {
    if (FCapacity) Free();
    FEntries = entries;
    FSize = static_cast<uint32_t>(count);
  }
  void Assign(const std::vector<TQzJSONBase*>& entries);
  /// Whether it holds memory of its own, which only its destructor gives back.
  bool OwnsMemory() const { return FCapacity != 0; }

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  TQzJSONBase* operator[](size_t index) const { return FEntries[index]; }
  TQzJSONBase*& operator[](size_t index) { return FEntries[index]; }
  TQzJSONBase* const* begin() const { return FEntries; }
  TQzJSONBase* const* end() const { return FEntries + FSize; }
  operator std::span<TQzJSONBase* const>() const { return {FEntries, FSize}; }

  void push_back(TQzJSONBase* entry) {
    if (FSize >= FCapacity) Grow();  // Always for borrowed entries.
    FEntries[FSize++] = entry;
  }
  TQzJSONBase* pop_back() { return FEntries[--FSize]; }
  void erase(size_t index);
  /// Removes every entry that is `entry`, and says how many there were.
  size_t erase(const TQzJSONBase* entry);
  /// Removes the last entry that is `entry`, if any.
  void erase_last(const TQzJSONBase* entry);
  /// Gives back the room that the list has grown beyond its entries, when that is worth a copy.
  void shrink();

 private:
  void Grow();
  void Reallocate(size_t capacity);
  void Free();

  TQzJSONBase** FEntries = nullptr;
  uint32_t FSize = 0;
  // Zero while the entries are borrowed.
  uint32_t FCapacity = 0;
};

}  // namespace detail
}  // namespace qz
