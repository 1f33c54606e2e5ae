#pragma once

#include <string.h>

#include <memory>
#include <vector>

#include "Platform/rtl/Bytes.h"

namespace qz {

/// Zeroes memory in a way that the optimiser cannot drop.
inline void Wipe(const void* memory, size_t size) {
  if (size > 0) explicit_bzero(const_cast<void*>(memory), size);
}

template <class T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}

  T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* memory, size_t count) {
    Wipe(memory, count * sizeof(T));
    std::allocator<T>().deallocate(memory, count);
  }
  bool operator==(const WipingAllocator&) const = default;
};

/// Bytes that leave no copy behind, however they grow or end.
using SecretBytes = std::vector<uint8_t, WipingAllocator<uint8_t>>;

/// Moves the content of a plain string or byte array into safe keeping, and wipes the place it came from.
template <class Plain>
SecretBytes ToSecret(Plain&& plain) requires(!std::is_reference_v<Plain>) {
  SecretBytes result(plain.begin(), plain.end());
  Wipe(plain.data(), plain.size());
  return result;
}

}  // namespace qz
