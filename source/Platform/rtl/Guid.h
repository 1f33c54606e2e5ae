#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  std::array<uint8_t, 8> D4{};

  auto operator<=>(const TGUID&) const = default;
};

/// A version 4 GUID, which cannot be guessed.
TGUID CreateGUID();
/// In upper case between braces: "{6B0F1C52-7D3A-4E8B-9C41-52A7E0D93F16}".
std::string GUIDToString(const TGUID& guid);
/// Takes the form above, in either case.
std::optional<TGUID> TryStringToGUID(std::string_view text);
/// Raises EConvertError instead.
TGUID StringToGUID(std::string_view text);

}  // namespace qz
