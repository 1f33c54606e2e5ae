#pragma once

// Texts and numbers at the edges, the same on every run, for the writers' round trips: every control character, a
// character of every plane, what markup and JSON escape, subnormals, both zeros and the extremes.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Platform/rtl/Text.h"
#include "xml/uQzSerializer.h"

namespace qz::test {

inline constexpr size_t SampleCount = 2000;

class Samples {
 public:
  explicit Samples(uint64_t seed = 20261229) : FRandom(seed) {}

  std::string Text(size_t index) {
    std::string text;
    // So that none is left to chance: each control character first, then a character of each plane.
    if (index < 32) AppendUtf8(text, static_cast<char32_t>(index));
    if (index >= 32 && index < 32 + 17) AppendUtf8(text, Plane(index - 32));
    for (uint64_t n = Pick(12); n > 0; --n) AppendUtf8(text, Character());
    return text;
  }

  double Double(size_t index) {
    const double edges[] = {0.0,          -0.0, DBL_MAX,   -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN,
                            -DBL_MIN / 3, 0.1,  0.1 + 0.2, 1e15,     1e-5,    0.0001,   9007199254740994.0};
    if (index < std::size(edges)) return edges[index];
    switch (Pick(4)) {
      case 0: return std::bit_cast<double>(FRandom() & 0x800F'FFFF'FFFF'FFFF);  // Subnormal.
      case 1: return Finite<double, uint64_t>();
      case 2: return static_cast<double>(static_cast<int64_t>(Pick(2'000'001)) - 1'000'000) / std::pow(10, Pick(9));
      default: return static_cast<double>(static_cast<int64_t>(FRandom()) >> Pick(64));
    }
  }

  float Single(size_t index) {
    const float edges[] = {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 0.1f, 16777216.0f};
    if (index < std::size(edges)) return edges[index];
    if (Pick(4) == 0) return std::bit_cast<float>(static_cast<uint32_t>(FRandom()) & 0x807F'FFFF);
    return Finite<float, uint32_t>();
  }

 private:
  uint64_t Pick(uint64_t count) { return FRandom() % count; }

  char32_t Plane(size_t plane) {
    if (plane > 0) return static_cast<char32_t>(plane << 16 | Pick(0x10000));
    return static_cast<char32_t>(0xE000 + Pick(0x2000));
  }

  char32_t Character() {
    constexpr std::string_view escaped = "\"\\/<>&'\x7F";
    constexpr std::string_view blanks = " \t\r\n";
    switch (Pick(8)) {
      case 0: return static_cast<char32_t>(Pick(32));
      case 1: return static_cast<char32_t>(escaped[Pick(escaped.size())]);
      case 2: return static_cast<char32_t>(blanks[Pick(blanks.size())]);
      case 3: return static_cast<char32_t>(0x80 + Pick(0x780));
      case 4: {
        const auto c = static_cast<char32_t>(0x800 + Pick(0x10000 - 0x800));
        return c >= 0xD800 && c < 0xE000 ? 0xFFFF : c;  // Leaves no surrogate, and tries the last character instead.
      }
      case 5: return Plane(1 + Pick(16));
      default: return static_cast<char32_t>(' ' + Pick(95));
    }
  }

  template <class T, class Bits>
  T Finite() {
    for (;;) {
      if (const T value = std::bit_cast<T>(static_cast<Bits>(FRandom())); std::isfinite(value)) return value;
    }
  }

  std::mt19937_64 FRandom;
};

/// A text, a double and a single, as the serializers write them together.
struct TSample {
  std::string Text;
  double Number = 0;
  float Single = 0;
};
inline void Describe(Type<TSample>& t) {
  t.Name("Writers.TSample")
      .Field<&TSample::Text>("Text")
      .Field<&TSample::Number>("Number")
      .Field<&TSample::Single>("Single");
}

/// The same samples on every call.
inline std::vector<TSample> MakeSamples() {
  Samples samples;
  std::vector<TSample> made;
  for (size_t i = 0; i < SampleCount; ++i) {
    TSample& sample = made.emplace_back();
    sample.Text = samples.Text(i);
    sample.Number = samples.Double(i);
    sample.Single = samples.Single(i);
  }
  return made;
}

/// Whether every character is one that XML 1.0 lets a document hold.
inline bool IsXMLText(std::string_view text) {
  for (size_t offset = 0; offset < text.size();) {
    const char32_t c = DecodeUtf8(text, offset);
    const bool allowed = c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0xD800) ||
                         (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c < 0x110000);
    if (!allowed) return false;
  }
  return true;
}

}  // namespace qz::test
