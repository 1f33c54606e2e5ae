#pragma once

#include <cmath>
#include <string_view>

#include "common/xs/Integer.h"

namespace qz {
namespace detail {

template <class T>
concept PlainNumber = std::is_arithmetic_v<T> || std::is_same_v<T, Extended>;

}

/// A nullable floating-point number with facets. It computes in `double` by IEEE's rules, and on a null record gives
/// null.
template <class T>
class TXsRational : public detail::TXsNumber<TXsRational<T>, T, double, TXsRationalRestrictions<T>> {
  static_assert(std::is_floating_point_v<T> || std::is_same_v<T, Extended>,
                "The TXsRational<T> only supports float types!");

 public:
  TXsRational() = default;
  TXsRational(detail::PlainNumber auto value) { this->Create(static_cast<T>(value)); }
  template <class X>
  TXsRational(const TXsInteger<X>& value) {
    *this = value;
  }
  TXsRational& operator=(detail::PlainNumber auto value) {
    this->SetValue(static_cast<T>(value));
    return *this;
  }
  /// Like a plain number, a refused integer is not stored.
  template <class X>
  TXsRational& operator=(const TXsInteger<X>& value) {
    value.IsNull() ? this->Clear() : this->SetValue(static_cast<T>(value.GetValue()));
    return *this;
  }

  TXsRational operator-() const { return this->Computed(std::negate()); }
  TXsRational operator+() const { return this->Computed(std::identity()); }
  TXsRational operator+(const auto& right) const { return this->Computed(std::plus(), right); }
  TXsRational operator-(const auto& right) const { return this->Computed(std::minus(), right); }
  TXsRational operator*(const auto& right) const { return this->Computed(std::multiplies(), right); }
  TXsRational operator/(const auto& right) const { return this->Computed(std::divides(), right); }

  /// A half goes to the even neighbour.
  friend TXsRational Round(const TXsRational& number) {
    return number.Computed([](double value) { return std::nearbyint(value) + 0.0; });  // The sum drops a -0.
  }
  /// Raises EIntOverflow for what 64 bits cannot hold.
  friend TXsLong Trunc(const TXsRational& number) {
    if (number.IsNull()) return {};
    const auto whole = TryRound(std::trunc(static_cast<double>(number.GetValue())));
    if (!whole) throw EIntOverflow("Integer overflow");
    return *whole;
  }

  /// Empty text gives null, and no facet is checked. Raises EConvertError for what is no number, and the record is
  /// then present with the value it had: zero when it was null.
  void FromString(std::string_view text) {
    if (text.empty()) return this->Clear();
    this->MarkPresent();
    this->Create(static_cast<T>(StrToFloat(text)));
  }
};

using TXsFloat = TXsRational<float>;
using TXsDouble = TXsRational<double>;
using TXsDecimal = TXsRational<Extended>;

void Describe(Type<TXsFloat>& t);
void Describe(Type<TXsDouble>& t);
void Describe(Type<TXsDecimal>& t);

}  // namespace qz
