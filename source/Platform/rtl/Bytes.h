#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }
inline std::string_view AsChars(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
inline Bytes ToBytes(ByteSpan bytes) { return {bytes.begin(), bytes.end()}; }

/// A string that overloads and type information can tell from plain text. Nothing converts to or from it implicitly.
template <class Tag>
class TaggedString {
 public:
  TaggedString() = default;
  explicit TaggedString(std::string value) : FValue(std::move(value)) {}
  explicit TaggedString(std::string_view value) : FValue(value) {}
  explicit TaggedString(const char* value) : FValue(value) {}
  explicit TaggedString(ByteSpan value) : FValue(AsChars(value)) {}

  const std::string& str() const { return FValue; }
  std::string& str() { return FValue; }
  ByteSpan bytes() const { return AsBytes(FValue); }
  size_t size() const { return FValue.size(); }
  bool empty() const { return FValue.empty(); }

  auto operator<=>(const TaggedString&) const = default;

 private:
  std::string FValue;
};

/// Bytes in the shape of a string, with no encoding of their own.
using ByteString = TaggedString<struct ByteStringTag>;

}  // namespace qz
