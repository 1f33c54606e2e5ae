#pragma once

#include <utility>
#include <variant>

#include "Platform/cryptoapi/Blobs.h"
#include "Platform/cryptoapi/Errors.h"

namespace qz::capi {

/// Unwinds to the edge of the layer, where it becomes the thread's last error.
struct Failure {
  TCryptError Code;
};

[[noreturn]] inline void Fail(TCryptError code) { throw Failure{code}; }

template <class Condition>
void Require(const Condition& condition, TCryptError otherwise) {
  if (!condition) Fail(otherwise);
}

/// The alternative that the caller should have passed.
template <class T>
const T& As(const auto& variant) {
  Require(std::holds_alternative<T>(variant), ERROR_INVALID_PARAMETER);
  return std::get<T>(variant);
}

/// These cut the front off `rest`, and fail when it is too short.
inline ByteSpan Take(ByteSpan& rest, size_t count, TCryptError otherwise = NTE_BAD_DATA) {
  Require(count <= rest.size(), otherwise);
  const ByteSpan front = rest.first(count);
  rest = rest.subspan(count);
  return front;
}

template <class Record>
Record Take(ByteSpan& rest) {
  return RecordOf<Record>(Take(rest, sizeof(Record)));
}

/// A block behind its 32-bit size.
inline ByteSpan TakeCounted(ByteSpan& rest) { return Take(rest, Take<uint32_t>(rest)); }

void Append(auto& buffer, ByteSpan bytes) { buffer.insert(buffer.end(), bytes.begin(), bytes.end()); }

void AppendCounted(auto& buffer, ByteSpan bytes) {
  Append(buffer, BytesOf(static_cast<uint32_t>(bytes.size())));
  Append(buffer, bytes);
}

inline Bytes NumberValue(size_t value) { return ToBytes(BytesOf(static_cast<uint32_t>(value))); }

}  // namespace qz::capi
