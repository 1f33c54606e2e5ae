/*
 * Stores a set of enumeration values as one 64-bit mask, so that the set operations are single bit
 * operations and work in constant expressions. Iteration consumes a copy of the mask from the
 * lowest ordinal up and ends when no bit is left.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace qz {

/// A set of the values of an enumeration whose ordinals lie in 0..63, written `{soRaise, soCreate}`.
template <class E>
class Set {
 public:
  using value_type = E;

  class iterator {
   public:
    constexpr explicit iterator(uint64_t rest) : FRest(rest) {}
    // For a rest of 0b1010 this gives ordinal 1. The end iterator has no bit to give and must not
    // be dereferenced.
    constexpr E operator*() const { return static_cast<E>(std::countr_zero(FRest)); }
    constexpr iterator& operator++() {
      // Clears the lowest set bit: 0b1010 & 0b1001 leaves 0b1000.
      FRest &= FRest - 1;
      return *this;
    }
    constexpr bool operator==(const iterator&) const = default;

   private:
    uint64_t FRest;
  };
  using const_iterator = iterator;

  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> values) {
    for (E value : values) Include(value);
  }
  /// Bit n of a mask stands for the ordinal n.
  static constexpr Set FromMask(uint64_t mask) {
    Set result;
    result.FMask = mask;
    return result;
  }

  constexpr uint64_t Mask() const { return FMask; }
  constexpr bool IsEmpty() const { return FMask == 0; }
  constexpr bool Contains(E value) const { return (FMask & Bit(value)) != 0; }
  constexpr void Include(E value) { FMask |= Bit(value); }
  constexpr void Exclude(E value) { FMask &= ~Bit(value); }

  constexpr iterator begin() const { return iterator(FMask); }
  constexpr iterator end() const { return iterator(0); }

  friend constexpr Set operator|(Set a, Set b) { return FromMask(a.FMask | b.FMask); }
  friend constexpr Set operator&(Set a, Set b) { return FromMask(a.FMask & b.FMask); }
  friend constexpr Set operator-(Set a, Set b) { return FromMask(a.FMask & ~b.FMask); }
  constexpr bool operator==(const Set&) const = default;

 private:
  // The ordinal must be in 0..63, since a wider shift is undefined. The 64-bit one is needed for
  // ordinals from 31 up.
  static constexpr uint64_t Bit(E value) { return uint64_t{1} << static_cast<int>(value); }

  uint64_t FMask = 0;
};

}  // namespace qz
