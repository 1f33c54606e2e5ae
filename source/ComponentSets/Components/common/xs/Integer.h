#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "Platform/rtl/rtti/Value.h"
#include "common/xs/Number.h"

namespace qz {

QZ_EXCEPTION(EDivByZero, Exception);
QZ_EXCEPTION(EIntOverflow, Exception);

/// A nullable integer with facets. Arithmetic wraps at the width of T, and on a null record gives null.
template <class T>
class TXsInteger : public detail::TXsNumber<TXsInteger<T>, T, T, TXsIntegerRestrictions<T>> {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "The TXsInteger<T> only supports integer types!");

 public:
  TXsInteger() = default;
  TXsInteger(T value) { this->Create(value); }
  TXsInteger& operator=(std::integral auto value) {
    this->SetValue(static_cast<T>(value));
    return *this;
  }

  /// Raises ENotSupportedException for an unsigned value.
  TXsInteger operator-() const {
    if (std::is_unsigned_v<T> && !this->IsNull()) {
      throw ENotSupportedException("The negative operation is not allowed on unsigned integer types!");
    }
    return this->Computed(std::negate<Bits>());
  }
  TXsInteger operator+() const { return this->Computed(std::identity()); }
  TXsInteger& operator++() { return *this = *this + 1; }
  TXsInteger& operator--() { return *this = *this - 1; }
  TXsInteger operator++(int) { return std::exchange(*this, *this + 1); }
  TXsInteger operator--(int) { return std::exchange(*this, *this - 1); }

  TXsInteger operator+(const auto& right) const { return this->Computed(std::plus<Bits>(), right); }
  TXsInteger operator-(const auto& right) const { return this->Computed(std::minus<Bits>(), right); }
  TXsInteger operator*(const auto& right) const { return this->Computed(std::multiplies<Bits>(), right); }
  TXsInteger operator&(const auto& right) const { return this->Computed(std::bit_and<Bits>(), right); }
  TXsInteger operator|(const auto& right) const { return this->Computed(std::bit_or<Bits>(), right); }
  TXsInteger operator^(const auto& right) const { return this->Computed(std::bit_xor<Bits>(), right); }

  /// The real quotient as an Extended, infinite or NaN for a zero divisor. Empty when null.
  TValue operator/(const auto& right) const {
    if (this->IsNull()) return {};
    return Extended(static_cast<double>(this->GetValue()) / static_cast<double>(this->Operand(right)));
  }
  /// These truncate towards zero. They raise EDivByZero, and from 32 bits on EIntOverflow for the minimum by -1.
  TXsInteger IntDivide(const auto& right) const { return Divided(std::divides(), this->Operand(right)); }
  TXsInteger operator%(const auto& right) const { return Divided(std::modulus(), this->Operand(right)); }

  /// A value is shifted as 32 or 64 bits, by the count modulo that width, and zeros come in from either side. So a
  /// negative `int` shifted right turns positive, while a narrower type keeps its sign for a while.
  TXsInteger operator<<(const auto& count) const {
    return this->Computed([](Bits value, Bits by) { return value << by % Width; }, count);
  }
  TXsInteger operator>>(const auto& count) const {
    return this->Computed([](Bits value, Bits by) { return value >> by % Width; }, count);
  }

  /// Empty text gives null, and no facet is checked. Up to 32 bits the text is read as a 32-bit signed number whose
  /// low bits are kept: an 8-bit unsigned record takes "300" as 44 and "-1" as 255, a 32-bit unsigned one takes "-1"
  /// as 4294967295 but refuses "3000000000". A 64-bit unsigned record takes a negative number as its bit pattern, and
  /// every text that ToString writes. Other text raises EConvertError, and the record is then present with the value
  /// it had: zero when it was null.
  void FromString(std::string_view text) {
    if (text.empty()) return this->Clear();
    this->MarkPresent();
    if constexpr (sizeof(T) <= 4) {
      this->Create(static_cast<T>(StrToInt<int32_t>(text)));
    } else {
      const auto pattern = std::is_same_v<T, uint64_t> ? TryStrToInt<int64_t>(text) : std::nullopt;
      this->Create(pattern ? static_cast<T>(*pattern) : StrToInt<T>(text));
    }
  }

 private:
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  static constexpr Bits Width = sizeof(Bits) * 8;

  TXsInteger Divided(auto operation, T divisor) const {
    return this->Computed([&](T value) {
      if (divisor == 0) throw EDivByZero("Division by zero");
      if constexpr (std::is_signed_v<T> && sizeof(T) >= 4) {
        if (value == std::numeric_limits<T>::min() && divisor == -1) throw EIntOverflow("Integer overflow");
      }
      return operation(value, divisor);
    });
  }
};

using TXsByte = TXsInteger<int8_t>;
using TXsShort = TXsInteger<int16_t>;
using TXsInt = TXsInteger<int32_t>;
using TXsLong = TXsInteger<int64_t>;
using TXsUnsignedByte = TXsInteger<uint8_t>;
using TXsUnsignedShort = TXsInteger<uint16_t>;
using TXsUnsignedInt = TXsInteger<uint32_t>;
using TXsUnsignedLong = TXsInteger<uint64_t>;

void Describe(Type<TXsByte>& t);
void Describe(Type<TXsShort>& t);
void Describe(Type<TXsInt>& t);
void Describe(Type<TXsLong>& t);
void Describe(Type<TXsUnsignedByte>& t);
void Describe(Type<TXsUnsignedShort>& t);
void Describe(Type<TXsUnsignedInt>& t);
void Describe(Type<TXsUnsignedLong>& t);

}  // namespace qz
