#include "xml/json/Entries.h"

#include <algorithm>
#include <new>

#include "Platform/rtl/Exception.h"

namespace qz::detail {
namespace {

// The words before an owned list's entries: its capacity and its count.
constexpr size_t OwnedHeader = 2;

}  // namespace

void JSONEntries::Set(TQzJSONBase** entries, bool owned, size_t size) {
  const auto address = reinterpret_cast<uintptr_t>(entries);
  QZ_ASSERT(address >> (64 - AddressShift) == 0, "User-space addresses leave 16 bits free");
  FWord = address << AddressShift | (owned ? OwnedBit : 0);
  SetSize(size);
}

void JSONEntries::Keep(TArena& arena, std::span<TQzJSONBase* const> entries) {
  Free();
  const size_t header = NeedsCount(entries.size()) ? 1 : 0;
  auto** const kept = static_cast<TQzJSONBase**>(arena.Keep((header + entries.size()) * sizeof(TQzJSONBase*))) + header;
  // Most containers hold a few entries, for which a call of memcpy costs more than the copy.
  for (size_t i = 0; i < entries.size(); ++i) kept[i] = entries[i];
  Set(kept, false, entries.size());
}

void JSONEntries::Assign(const std::vector<TQzJSONBase*>& entries) {
  SetSize(0);
  if (entries.size() > Capacity()) Reallocate(entries.size());
  std::copy(entries.begin(), entries.end(), Entries());
  SetSize(entries.size());
}

void JSONEntries::erase(size_t index) {
  const size_t count = size();
  std::copy(Entries() + index + 1, Entries() + count, Entries() + index);
  SetSize(count - 1);
}

size_t JSONEntries::erase(const TQzJSONBase* entry) {
  const size_t before = size();
  SetSize(static_cast<size_t>(std::remove(Entries(), Entries() + before, entry) - Entries()));
  return before - size();
}

void JSONEntries::erase_last(const TQzJSONBase* entry) {
  for (size_t i = size(); i-- > 0;) {
    if (Entries()[i] == entry) return erase(i);
  }
}

void JSONEntries::shrink() {
  if (!OwnsMemory()) return;
  // A list doubles as it grows, so a long one may have as much room again unused.
  const size_t unused = Capacity() - size();
  if (unused > 16 && unused > size() / 8) Reallocate(size());
}

void JSONEntries::Grow() {
  // Two at first, which the allocator's smallest block holds with the header.
  Reallocate(std::max<size_t>(2, 2 * size()));
}

void JSONEntries::Reallocate(size_t capacity) {
  const size_t count = size();
  if (capacity == 0) {
    Free();
    return;
  }
  auto* const block = static_cast<size_t*>(::operator new((OwnedHeader + capacity) * sizeof(TQzJSONBase*)));
  block[0] = capacity;
  auto** const entries = reinterpret_cast<TQzJSONBase**>(block + OwnedHeader);
  std::copy(Entries(), Entries() + count, entries);
  Free();
  Set(entries, true, count);
}

void JSONEntries::Free() {
  if (OwnsMemory()) ::operator delete(Header() - OwnedHeader);
  FWord = 0;
}

}  // namespace qz::detail
