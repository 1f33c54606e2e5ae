#include "common/xs/Restrictions.h"

#include <algorithm>
#include <cmath>

#include "Platform/rtl/Regex.h"

namespace qz {
namespace {

void Require(bool satisfied, const char* message) {
  if (!satisfied) throw EArgumentOutOfRangeException(message);
}

template <class T>
auto Comparable(T value) {
  return static_cast<std::conditional_t<std::is_integral_v<T>, T, double>>(value);
}

// The number that was meant: 1.1f stands for 1.1, not for 1.10000002384186.
template <class T>
double Intended(T value) {
  if (!std::is_same_v<T, float> || !std::isfinite(Comparable(value))) return Comparable(value);
  char text[32];
  return StrToFloat({text, std::to_chars(text, std::end(text), static_cast<float>(value)).ptr});
}

struct DigitCounts {
  int Total, Fraction;
};

DigitCounts CountDigits(double value) {
  if (!std::isfinite(value)) return {3, 0};  // The letters of "NaN" and "INF".
  char buffer[32];
  const std::string_view text(
      buffer, std::to_chars(buffer, std::end(buffer), std::abs(value), std::chars_format::scientific, 14).ptr);
  const size_t letter = text.find('e');
  const int exponent = StrToInt(text.substr(letter + 1));
  const int afterPoint = static_cast<int>(text.find_last_not_of('0', letter - 1)) - 1;
  const int fraction = std::max(afterPoint - exponent, 0);
  return {std::max(exponent + 1, 1) + fraction, fraction};
}

}  // namespace

template <class T>
void detail::TXsRestrictions<T>::CheckBounds(T value) const {
  const auto check = [value](const TXsBound<T>& bound, auto violates, const char* message) {
    Require(bound.IsNull() || !violates(Comparable(value), Comparable(bound.GetValue())), message);
  };
  constexpr auto tooLarge = "The specified value is greater than, or equal to, the maximal value!";
  check(MinExclusive, std::less_equal(), "The specified value is smaller than, or equal to, the minimal value!");
  check(MaxExclusive, std::greater_equal(), tooLarge);
  check(MinInclusive, std::less(), "The specified value is smaller than the minimal value!");
  check(MaxInclusive, std::greater(), tooLarge);
}

template <class T>
void detail::TXsRestrictions<T>::CheckPattern(std::string_view text) const {
  Require(TRegEx::IsMatch(text, Pattern), "The specified value does not match the specified pattern!");
}

template <class T>
void TXsIntegerRestrictions<T>::CheckLimits(T value) const {
  this->CheckBounds(value);
  if (!this->Pattern.empty()) this->CheckPattern(IntToStr(value));
}

template <class T>
void TXsRationalRestrictions<T>::CheckLimits(T value) const {
  if (!TotalDigits.IsNull() || !FractionDigits.IsNull()) {
    const DigitCounts digits = CountDigits(Intended(value));
    Require(TotalDigits.IsNull() || digits.Total <= TotalDigits,
            "The value contains more digits than the maximum amount of allowed digits!");
    Require(FractionDigits.IsNull() || digits.Fraction <= FractionDigits,
            "The value contains more digits than the maximum amount of allowed fraction digits!");
  }
  this->CheckBounds(value);
  if (!this->Pattern.empty()) this->CheckPattern(FloatToStr(Intended(value)));
}

template struct TXsIntegerRestrictions<int8_t>;
template struct TXsIntegerRestrictions<int16_t>;
template struct TXsIntegerRestrictions<int32_t>;
template struct TXsIntegerRestrictions<int64_t>;
template struct TXsIntegerRestrictions<uint8_t>;
template struct TXsIntegerRestrictions<uint16_t>;
template struct TXsIntegerRestrictions<uint32_t>;
template struct TXsIntegerRestrictions<uint64_t>;
template struct TXsRationalRestrictions<float>;
template struct TXsRationalRestrictions<double>;
template struct TXsRationalRestrictions<Extended>;

}  // namespace qz
