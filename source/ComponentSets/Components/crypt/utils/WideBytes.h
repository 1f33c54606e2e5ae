#pragma once

#include <string>
#include <string_view>

#include "Platform/cryptoapi/Blobs.h"

namespace qz {

/// A view of the text's UTF-16LE bytes.
inline ByteSpan WideBytes(std::u16string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)};
}

/// The reverse. An odd byte at the end is dropped.
inline std::u16string WideText(ByteSpan bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

}  // namespace qz
