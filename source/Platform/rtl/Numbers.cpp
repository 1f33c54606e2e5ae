#include "Platform/rtl/Numbers.h"

#include <algorithm>
#include <cmath>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

constexpr int SignificantDigits = 15;

// A positive number as its digits, without trailing zeros, and the power of ten of the first one.
class DecimalDigits {
 public:
  explicit DecimalDigits(std::floating_point auto value, bool shortest = false) {
    // The shortest form is much the faster, and where it fits it has the same digits.
    Take(std::to_chars(FBuffer, std::end(FBuffer), value, std::chars_format::scientific).ptr);
    if (shortest || Digits.size() <= SignificantDigits) return;
    Take(std::to_chars(FBuffer, std::end(FBuffer), value, std::chars_format::scientific, SignificantDigits - 1).ptr);
  }

  std::string_view Digits;
  int Exponent = 0;

 private:
  void Take(const char* end) {
    const std::string_view text(FBuffer, end);
    const size_t mark = text.rfind('e');
    // to_chars writes the exponent as a sign and at least two digits.
    Exponent = 0;
    for (const char digit : text.substr(mark + 2)) Exponent = Exponent * 10 + (digit - '0');
    if (text[mark + 1] == '-') Exponent = -Exponent;
    Digits = text.substr(0, mark);
    if (Digits.size() == 1) return;
    FBuffer[1] = FBuffer[0];  // Over the decimal point.
    Digits = Digits.substr(1, Digits.find_last_not_of('0'));
  }

  char FBuffer[48];
};

void AppendPositive(std::string& text, const DecimalDigits& number) {
  const std::string_view digits = number.Digits;
  const bool scientific = number.Exponent < -4 || number.Exponent >= SignificantDigits;
  if (!scientific && number.Exponent < 0) {
    text.append("0.").append(static_cast<size_t>(-number.Exponent - 1), '0').append(digits);
    return;
  }
  const size_t whole = scientific ? 1 : static_cast<size_t>(number.Exponent) + 1;
  if (digits.size() > whole) {
    text.append(digits.substr(0, whole)).append(1, '.').append(digits.substr(whole));
  } else {
    text.append(digits).append(whole - digits.size(), '0');
  }
  if (!scientific) return;
  text += 'E';
  AppendInt(text, number.Exponent);
}

template <std::floating_point T>
void AppendNotFinite(std::string& text, T value) {
  text += std::isnan(value) ? "NaN" : value < 0 ? "-INF" : "INF";
}

// The type's maximum would round up to a text that cannot be read back; `largest` is the last number that does not.
template <std::floating_point T>
void AppendGeneral(std::string& text, T value, T largest) {
  if (!std::isfinite(value)) return AppendNotFinite(text, value);
  if (value < 0) text += '-';
  const T magnitude = std::abs(value);
  if (magnitude < T(1e15) && magnitude == static_cast<T>(static_cast<int64_t>(magnitude))) {
    AppendInt(text, static_cast<int64_t>(magnitude));
  } else {
    AppendPositive(text, DecimalDigits(std::min(magnitude, largest)));
  }
}

// Below `exactBelow` every whole number is one of T, and its digits are the fewest that read back to it.
template <std::floating_point T>
void AppendShortest(std::string& text, T value, T exactBelow) {
  if (!std::isfinite(value)) return AppendNotFinite(text, value);
  if (std::signbit(value)) text += '-';
  const T magnitude = std::abs(value);
  if (magnitude < exactBelow && magnitude == static_cast<T>(static_cast<int64_t>(magnitude))) {
    AppendInt(text, static_cast<int64_t>(magnitude));
  } else {
    AppendPositive(text, DecimalDigits(magnitude, true));
  }
}

// Whether a number that no floating type holds lies near zero rather than near infinity.
bool IsTiny(std::string_view number) {
  const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  const std::string_view exponent = number.substr(std::min(mantissa.size() + 1, number.size()));
  const auto power = exponent.empty() ? 0 : TryStrToInt(exponent);
  if (!power) return exponent.starts_with('-');
  const auto point = static_cast<int64_t>(std::min(mantissa.find('.'), mantissa.size()));
  return point - static_cast<int64_t>(mantissa.find_first_of("123456789")) + *power < 0;
}

template <std::floating_point T>
std::optional<T> ParseFloat(std::string_view text) {
  text = detail::SkipNumberPrefix(text);
  while (text.ends_with(' ')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  const char* const end = text.data() + text.size();
  T value = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (stop != end) return std::nullopt;
  if (error != std::errc()) return IsTiny(text) ? std::optional<T>(0) : std::nullopt;
  // from_chars also takes words such as "nan" and "Infinity", which are more likely text than numbers.
  if (!std::isfinite(value) && text != "NaN" && text != "INF" && text != "-INF") return std::nullopt;
  return value;
}

template <class T>
T Required(std::optional<T> value, std::string_view text) {
  if (!value) throw EConvertError(Format("'%s' is not a valid floating point value", text));
  return *value;
}

}  // namespace

void detail::FailIntegerText(std::string_view text) {
  throw EConvertError(qz::Format("'%s' is not a valid integer value", text));
}

std::string IntToHex(uint64_t value, int width) {
  char buffer[16];
  const std::string_view digits(buffer, std::to_chars(buffer, std::end(buffer), value, 16).ptr);
  return std::string(static_cast<size_t>(std::max(width - static_cast<int>(digits.size()), 0)), '0') +
         UpperCase(digits);
}

void AppendFloat(std::string& text, double value) { AppendGeneral(text, value, 1.79769313486231e308); }

void AppendFloat(std::string& text, Extended value) {
  AppendGeneral(text, value.Value, std::numeric_limits<long double>::max());
}

void AppendShortestFloat(std::string& text, double value) { AppendShortest(text, value, 1e15); }
void AppendShortestFloat(std::string& text, float value) { AppendShortest(text, value, 0x1p24f); }

std::string FloatToStr(double value) {
  std::string text;
  AppendFloat(text, value);
  return text;
}

std::string FloatToStr(Extended value) {
  std::string text;
  AppendFloat(text, value);
  return text;
}

std::optional<double> TryStrToFloat(std::string_view text) { return ParseFloat<double>(text); }

std::optional<Extended> TryStrToExtended(std::string_view text) {
  if (const auto value = ParseFloat<long double>(text)) return Extended(*value);
  return std::nullopt;
}

double StrToFloat(std::string_view text) { return Required(TryStrToFloat(text), text); }
Extended StrToExtended(std::string_view text) { return Required(TryStrToExtended(text), text); }

std::optional<int64_t> TryRound(double value) {
  if (value >= -0x1p63 && value < 0x1p63) return std::llrint(value);
  return std::nullopt;
}

}  // namespace qz
