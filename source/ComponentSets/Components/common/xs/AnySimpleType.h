#pragma once

#include <utility>

namespace qz {

template <class T>
class Type;

/// A T or nothing: a facet's bound, and the base of the nullable values.
template <class T>
class TXsAnySimpleType {
 public:
  TXsAnySimpleType() = default;
  TXsAnySimpleType(T value) : FValue(std::move(value)), FHasValue(true) {}

  /// Makes this record hold the value. No facet is checked.
  void Create(T value) { *this = TXsAnySimpleType(std::move(value)); }
  /// Makes this record null. Its facets, if it has any, stay.
  void Clear() { *this = TXsAnySimpleType(); }
  bool IsNull() const { return !FHasValue; }

  /// Zero, or empty, when null.
  const T& GetValue() const { return FValue; }
  operator T() const { return FValue; }

 protected:
  /// Present, with the value it had: zero when it was null.
  void MarkPresent() { FHasValue = true; }

 private:
  T FValue{};
  bool FHasValue = false;
};

}  // namespace qz
