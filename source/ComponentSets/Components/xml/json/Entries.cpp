#include "xml/json/Entries.h"

#include <algorithm>
#include <limits>
#include <new>

namespace qz::detail {

void JSONEntries::Assign(const std::vector<TQzJSONBase*>& entries) {
  FSize = 0;
  if (entries.size() > FCapacity) Reallocate(entries.size());
  std::copy(entries.begin(), entries.end(), FEntries);
  FSize = static_cast<uint32_t>(entries.size());
}

void JSONEntries::erase(size_t index) {
  std::copy(FEntries + index + 1, FEntries + FSize, FEntries + index);
  --FSize;
}

size_t JSONEntries::erase(const TQzJSONBase* entry) {
  const size_t before = FSize;
  FSize = static_cast<uint32_t>(std::remove(FEntries, FEntries + FSize, entry) - FEntries);
  return before - FSize;
}

void JSONEntries::erase_last(const TQzJSONBase* entry) {
  for (size_t i = FSize; i-- > 0;) {
    if (FEntries[i] == entry) return erase(i);
  }
}

void JSONEntries::shrink() {
  // A list doubles as it grows, so a long one may have as much room again unused.
  const size_t unused = FCapacity - FSize;
  if (FCapacity > 0 && unused > 16 && unused > FSize / 8) Reallocate(FSize);
}

void JSONEntries::Grow() {
  if (FSize == std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  // Three at first: what the allocator's smallest block holds anyway.
  Reallocate(std::min<size_t>(std::max<size_t>(3, 2 * size_t{FSize}), std::numeric_limits<uint32_t>::max()));
}

void JSONEntries::Reallocate(size_t capacity) {
  auto** entries = capacity ? static_cast<TQzJSONBase**>(::operator new(capacity * sizeof(TQzJSONBase*))) : nullptr;
  std::copy(FEntries, FEntries + FSize, entries);
  Free();
  FEntries = entries;
  FCapacity = static_cast<uint32_t>(capacity);
}

void JSONEntries::Free() {
  if (FCapacity) ::operator delete(FEntries);
  FCapacity = 0;
}

}  // namespace qz::detail
