#include "common/xs/Restrictions.h"

#include <algorithm>
#include <cmath>

#include "Platform/rtl/Regex.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

void Require(bool satisfied, const char* message) {
  if (!satisfied) throw EArgumentOutOfRangeException(message);
}

template <class T>
auto Comparable(T value) {
  return static_cast<std::conditional_t<std::is_integral_v<T>, T, double>>(value);
}

struct DigitCounts {
  int Total, Fraction;
};

DigitCounts CountDigits(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const auto total = std::count_if(text.begin(), text.end(), [](char c) { return c != '.'; });
  if (!IsDigit(text.front())) return {static_cast<int>(total), 0};  // NaN, INF
  const size_t letter = text.find('E');
  const std::string_view mantissa = text.substr(0, letter);
  const size_t point = mantissa.find('.');
  const int behindPoint = point == mantissa.npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = letter == text.npos ? 0 : StrToInt(text.substr(letter + 1));
  return {static_cast<int>(total), std::max(behindPoint - exponent, 0)};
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
  const std::string text = FloatToStr(static_cast<double>(value));
  if (!TotalDigits.IsNull() || !FractionDigits.IsNull()) {
    const DigitCounts digits = CountDigits(text);
    Require(TotalDigits.IsNull() || digits.Total <= TotalDigits,
            "The value contains more digits than the maximum amount of allowed digits!");
    Require(FractionDigits.IsNull() || digits.Fraction <= FractionDigits,
            "The value contains more digits than the maximum amount of allowed fraction digits!");
  }
  this->CheckBounds(value);
  if (!this->Pattern.empty()) this->CheckPattern(text);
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
