#pragma once

#include <charconv>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as text and back. Nothing here depends on the locale.

namespace qz {

/// The widest floating type, which overloads and type information tell from double.
struct Extended {
  constexpr Extended() = default;
  constexpr explicit Extended(long double value) : Value(value) {}
  constexpr operator long double() const { return Value; }

  long double Value = 0;
};

void AppendInt(std::string& text, std::integral auto value) {
  char digits[20];
  text.append(digits, static_cast<size_t>(std::to_chars(digits, std::end(digits), value).ptr - digits));
}

std::string IntToStr(std::integral auto value) {
  std::string text;
  AppendInt(text, value);
  return text;
}

/// Upper-case digits, padded with zeros to at least `width`.
std::string IntToHex(uint64_t value, int width = 1);

/// The general format: at most 15 significant digits, as in "2.5", "100", "0.0001", "1E-5" and "1.5E15"; "NaN", "INF"
/// and "-INF" for what is not finite.
void AppendFloat(std::string& text, double value);
void AppendFloat(std::string& text, Extended value);
std::string FloatToStr(double value);
std::string FloatToStr(Extended value);
/// The same layout with the fewest digits that read back to the same number, and the sign of -0:
/// "0.30000000000000004", "1.7976931348623157E308", "-0". A float gets the digits of a float, 0.1f giving "0.1".
void AppendShortestFloat(std::string& text, double value);
void AppendShortestFloat(std::string& text, float value);

namespace detail {

/// Drops leading blanks and a plus sign, neither of which from_chars takes.
constexpr std::string_view SkipNumberPrefix(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  return text;
}

[[noreturn]] void FailIntegerText(std::string_view text);

}  // namespace detail

/// Reads leading blanks, a sign and digits. Nothing for any other text, and for a number that T cannot hold.
template <std::integral T = int>
std::optional<T> TryStrToInt(std::string_view text, int base = 10) {
  text = detail::SkipNumberPrefix(text);
  const char* const end = text.data() + text.size();
  T value{};
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

/// Raises EConvertError where TryStrToInt gives nothing.
template <std::integral T = int>
T StrToInt(std::string_view text, int base = 10) {
  if (const auto value = TryStrToInt<T>(text, base)) return *value;
  detail::FailIntegerText(text);
}

inline int StrToIntDef(std::string_view text, int fallback) { return TryStrToInt(text).value_or(fallback); }
inline int64_t StrToInt64(std::string_view text) { return StrToInt<int64_t>(text); }
inline int64_t StrToInt64Def(std::string_view text, int64_t fallback) {
  return TryStrToInt<int64_t>(text).value_or(fallback);
}

/// Reads a sign, digits with "." and an exponent, or "NaN", "INF" and "-INF", with blanks around them. Nothing for any
/// other text, and for a number too large for the type; one too small is zero.
std::optional<double> TryStrToFloat(std::string_view text);
std::optional<Extended> TryStrToExtended(std::string_view text);
/// These raise EConvertError instead.
double StrToFloat(std::string_view text);
Extended StrToExtended(std::string_view text);
inline double StrToFloatDef(std::string_view text, double fallback) { return TryStrToFloat(text).value_or(fallback); }

/// The nearest integer, a half going to the even one. Nothing beyond 64 bits, and for NaN.
std::optional<int64_t> TryRound(double value);

}  // namespace qz
