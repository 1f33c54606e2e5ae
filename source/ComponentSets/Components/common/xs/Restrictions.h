#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/Numbers.h"
#include "common/xs/AnySimpleType.h"

// The facets of a number. One that is null or empty is not in force. CheckLimits raises EArgumentOutOfRangeException
// for the first that a value violates: the digit counts, the bounds in their order here, and then the pattern.

namespace qz {
namespace detail {

/// A bound, which takes any number: a literal for an Extended, too.
template <class T>
struct TXsBound : TXsAnySimpleType<T> {
  TXsBound() = default;
  TXsBound(const TXsAnySimpleType<T>& bound) : TXsAnySimpleType<T>(bound) {}
  TXsBound(std::convertible_to<long double> auto value) requires(
      !std::is_base_of_v<TXsAnySimpleType<T>, decltype(value)>)
      : TXsAnySimpleType<T>(static_cast<T>(value)) {}
};

template <class T>
struct TXsRestrictions {
  TXsBound<T> MinExclusive, MaxExclusive, MinInclusive, MaxInclusive;
  /// A regular expression that is searched for in the value's text: to cover all of it, it needs its own ^ and $.
  std::string Pattern;

 protected:
  void CheckBounds(T value) const;
  void CheckPattern(std::string_view text) const;
};

}  // namespace detail

template <class T>
struct TXsIntegerRestrictions : detail::TXsRestrictions<T> {
  void CheckLimits(T value) const;
  void Clear() { *this = {}; }
};

/// Digits are counted on the text that ToString writes, so a float has those of the double it widens to and 1.1 has 14
/// fraction digits. Every character but the point and the sign counts, a leading zero and the exponent's too: 0.5 has
/// two digits and 1.5E20 five. The fraction digits are those behind the point, and those a negative exponent adds:
/// 1E-5 has five. The pattern is searched for in that text as well. NaN passes every bound.
template <class T>
struct TXsRationalRestrictions : detail::TXsRestrictions<T> {
  TXsAnySimpleType<uint8_t> TotalDigits, FractionDigits;

  void CheckLimits(T value) const;
  void Clear() { *this = {}; }
};

}  // namespace qz
