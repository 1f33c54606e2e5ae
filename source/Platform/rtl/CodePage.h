#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"

namespace qz {

QZ_EXCEPTION(EEncodingError, Exception);

/// A character encoding by its customary number: `cpUTF8`, or `TCodePage{1252}`.
enum class TCodePage : uint16_t {
  /// The system's encoding, which is UTF-8. A reader that is given this one finds the encoding out for itself.
  cpDefault = 0,
  cpUTF16 = 1200,
  cpUTF16BE = 1201,
  cpWindows1252 = 1252,
  cpASCII = 20127,
  cpLatin1 = 28591,
  cpUTF8 = 65001,
};
using enum TCodePage;

constexpr bool IsUtf8(TCodePage codePage) { return codePage == cpUTF8 || codePage == cpDefault; }
/// True for cpDefault, and false for a code page that is not known.
bool IsSingleByte(TCodePage codePage);

/// The bytes of a text, without a byte order mark. A character that the code page lacks becomes "?", and invalid UTF-8
/// becomes U+FFFD. Raises EEncodingError for an unknown code page.
std::string EncodeText(std::string_view text, TCodePage codePage);
/// The text of some bytes. Those that are invalid become U+FFFD; a byte order mark is not looked for.
std::string DecodeText(std::string_view bytes, TCodePage codePage);

/// Takes any usual name, such as "utf-8", "ISO-8859-1" or "windows-1252", ignoring case.
std::optional<TCodePage> FindCodePage(std::string_view name);
/// The name to declare in a document. Raises EEncodingError for an unknown code page.
std::string CodePageName(TCodePage codePage);

/// Empty but for cpUTF8, cpUTF16 and cpUTF16BE.
std::string_view ByteOrderMark(TCodePage codePage);
/// The code page whose mark the bytes start with, or cpDefault.
TCodePage DetectByteOrderMark(std::string_view bytes);

}  // namespace qz
