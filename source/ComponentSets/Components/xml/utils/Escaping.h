#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Bytes.h"
#include "Platform/rtl/Variant.h"

namespace qz {

class TQzStringStream;

inline constexpr std::string_view cQzCDATAEndA = "]>";
inline constexpr std::u16string_view cQzCDATAEndW = u"]>";

/// Escapes "&", "<", ">" and, if asked, the two kinds of quote. The codes 1 to 31 become references such as "&#10;",
/// even those that XML 1.0 forbids. NUL is dropped, and invalid UTF-8 becomes U+FFFD.
std::string QzStrToXML(std::string_view text, bool escapeApostrophe = true, bool escapeQuote = true);
void QzAppendXMLEscaped(std::string& xml, std::string_view text, bool escapeApostrophe = true, bool escapeQuote = true);
/// These two keep NUL.
ByteString QzStrToXML(const ByteString& text, bool escapeApostrophe = true, bool escapeQuote = true);
void QzStrToXML(std::string_view text, TQzStringStream& stream, bool escapeApostrophe = true, bool escapeQuote = true);

/// Resolves character references, XML's five entities and those of HTML 4.01. A reference reaches from an "&" to the
/// next ";" with no blank in between, so "&&amp;" is one, and unknown. Unknown references, and those to 0 or beyond
/// U+10FFFF, stay as they are; a character reference with bad digits raises EConvertError.
std::string QzXMLToStr(std::string_view xml);
/// On EConvertError the text holds what was decoded up to the reference before the bad one.
void QzAppendXMLDecoded(std::string& text, std::string_view xml);
/// Knows only XML's five entities, and by their first letters alone, in any case: "&le;" is "<", "&ampersand;" "&",
/// and any other name starting with "a" an apostrophe.
ByteString QzXMLToStr(const ByteString& xml);

/// The text of a simple value, a string being decoded and a floating number written as QzAppendXMLFloat writes it; for
/// an array, a line for each element. Null gives the default, and any other kind raises EConvertError.
std::string QzXMLToStr(const Variant& value, std::string_view fallback);

}  // namespace qz
