/*
 * Makes random GUIDs and converts them to and from their braced text, checking the whole shape
 * before any digit is read.
 */
#include "Platform/rtl/Guid.h"

#include <algorithm>
#include <bit>

#include "Platform/rtl/Digest.h"
#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"

namespace qz {

TGUID CreateGUID() {
  std::array<uint8_t, sizeof(TGUID)> bytes;
  std::ranges::copy(SecureRandomBytes(bytes.size()), bytes.begin());
  auto guid = std::bit_cast<TGUID>(bytes);
  // The top four bits hold the version, so 0xABCD becomes 0x4BCD.
  guid.D3 = static_cast<uint16_t>((guid.D3 & 0x0FFF) | 0x4000);
  // The top two bits become binary 10, the standard variant: 0xFF turns into 0xBF.
  guid.D4[0] = static_cast<uint8_t>((guid.D4[0] & 0x3F) | 0x80);
  return guid;
}

std::string GUIDToString(const TGUID& guid) {
  const auto& d = guid.D4;
  return Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.D1, guid.D2, guid.D3, d[0], d[1], d[2], d[3],
                d[4], d[5], d[6], d[7]);
}

std::optional<TGUID> TryStringToGUID(std::string_view text) {
  constexpr std::string_view shape = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  const auto fits = [](char wanted, char c) { return wanted == 'x' ? HexDigitValue(c) >= 0 : c == wanted; };
  // This form of equal also compares lengths, so past this point every substr is in range and
  // every StrToInt gets digits that fit its type.
  if (!std::equal(shape.begin(), shape.end(), text.begin(), text.end(), fits)) return std::nullopt;

  TGUID guid{.D1 = StrToInt<uint32_t>(text.substr(1, 8), 16),
             .D2 = StrToInt<uint16_t>(text.substr(10, 4), 16),
             .D3 = StrToInt<uint16_t>(text.substr(15, 4), 16)};
  for (size_t i = 0; i < guid.D4.size(); ++i) {
    // From the third byte on, the offset skips the dash at 24: i = 1 reads at 22, i = 2 at 25.
    guid.D4[i] = StrToInt<uint8_t>(text.substr((i < 2 ? 20 : 21) + 2 * i, 2), 16);
  }
  return guid;
}

TGUID StringToGUID(std::string_view text) {
  if (const auto guid = TryStringToGUID(text)) return *guid;
  throw EConvertError(Format("'%s' is not a valid GUID value", text));
}

}  // namespace qz
