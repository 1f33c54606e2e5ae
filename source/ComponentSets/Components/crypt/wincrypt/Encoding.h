#pragma once

#include "crypt/wincrypt/Binding.h"

namespace qz {

inline CRYPT_OBJECT CryptDecodeObjectEx(uint32_t encodingType, std::string_view structType, ByteSpan encoded,
                                        uint32_t flags = 0) {
  return bound::CryptDecodeObjectEx(encodingType, structType, encoded, flags);
}

}  // namespace qz
