/*
 * Turns text into the body of a JSON string and back. Both directions copy runs of ordinary bytes
 * whole and stop only at characters that need work. The writer finds these with a table and
 * decodes each from UTF-8 to choose its escape. The reader searches for the next escape, and its
 * helpers take what they use off the front of the same view, so that the search resumes right
 * behind it.
 */
#include "xml/json/Escape.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"
#include "xml/json/Scan.h"

namespace qz {
namespace {

// These two strings pair up by index, as the tab and 't' do at 4, and serve both directions, so a
// change to one needs the same in the other.
constexpr std::string_view EscapedCharacters = "\"/\\\b\t\n\f\r";
constexpr std::string_view EscapeLetters = "\"/\\btnfr";

// What the letter after a backslash stands for, but for u and %: most letters stand for themselves.
constexpr auto Unescaped = [] {
  std::array<char, 256> unescaped{};
  for (size_t c = 0; c < unescaped.size(); ++c) unescaped[c] = static_cast<char>(c);
  for (size_t i = 0; i < EscapeLetters.size(); ++i)
    unescaped[static_cast<uint8_t>(EscapeLetters[i])] = EscapedCharacters[i];
  return unescaped;
}();

constexpr auto IsPlain = [] {
  std::array<bool, 256> plain{};
  // Bytes from 0x80 on stay false, so that a multi-byte character is decoded whole; 0x7F passes as
  // plain.
  for (char32_t c = ' '; c < 0x80; ++c) plain[c] = c != '"' && c != '/' && c != '\\';
  return plain;
}();

void AppendUnit(std::string& json, char32_t unit) {
  constexpr char hex[] = "0123456789ABCDEF";
  // `unit` must be below 0x10000, or the first index would run past the digits.
  const char escape[] = {'\\', 'u', hex[unit >> 12], hex[unit >> 8 & 15], hex[unit >> 4 & 15], hex[unit & 15]};
  json.append(escape, sizeof escape);
}

void AppendEscaped(std::string& json, char32_t c) {
  if (c >= 0x10000) {
    // U+1F600 gives 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00. The low ten bits need no
    // subtraction, since 0x10000 leaves them alone.
    AppendUnit(json, 0xD800 + ((c - 0x10000) >> 10));
    AppendUnit(json, 0xDC00 + (c & 0x3FF));
  } else if (c >= 0x100) {
    AppendUnit(json, c);
  } else if (c >= 0x80) {
    AppendUtf8(json, c);
  } else if (const size_t index = EscapedCharacters.find(static_cast<char>(c)); index != std::string_view::npos) {
    json += '\\';
    json += EscapeLetters[index];
  } else {
    AppendUnit(json, c);
  }
}

char32_t TakeHex(std::string_view& json, size_t count) {
  char32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    // Text that ends too soon counts as a bad digit, and `json` is shortened only once all digits
    // are good.
    const int digit = i < json.size() ? HexDigitValue(json[i]) : -1;
    if (digit < 0) throw EConvertError(Format("'$%s' is not a valid integer value", json.substr(0, count)));
    value = value << 4 | digit;
  }
  json.remove_prefix(count);
  return value;
}

// Takes the digits of a \u escape, and a second escape if the two are the halves of one character.
char32_t TakeCodePoint(std::string_view& json) {
  const char32_t high = TakeHex(json, 4);
  if (high >> 10 != 0xD800 >> 10 || !json.starts_with("\\u")) return high;
  // Works on a copy, so that a second escape that is no low half stays in `json` to be read by
  // itself.
  std::string_view rest = json.substr(2);
  const char32_t low = TakeHex(rest, 4);
  if (low >> 10 != 0xDC00 >> 10) return high;
  json = rest;
  // D83D and DE00 give 0x10000 + (0xF400 | 0x200) = U+1F600.
  return 0x10000 + ((high & 0x3FF) << 10 | (low & 0x3FF));
}

void AppendUnescaped(std::string& text, std::string_view& json) {
  // A backslash that ends the text is dropped.
  if (json.empty()) return;
  const char letter = json.front();
  json.remove_prefix(1);
  if (letter == 'u') return AppendUtf8(text, TakeCodePoint(json));
  if (letter == '%') return AppendUtf8(text, TakeHex(json, 2));
  text += Unescaped[static_cast<uint8_t>(letter)];
}

}  // namespace

void QzAppendStrToJSON(std::string& json, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    while (i < text.size() && IsPlain[static_cast<uint8_t>(text[i])]) ++i;
    json.append(text.data() + start, i - start);
    // DecodeUtf8 moves `i` past the character; without that the loop would never end.
    if (i < text.size()) AppendEscaped(json, DecodeUtf8(text, i));
  }
}

std::string QzStrToJSON(std::string_view text) {
  std::string json;
  json.reserve(text.size());
  QzAppendStrToJSON(json, text);
  return json;
}

// `json` must not point into `text`, whose buffer may move. When a bad escape raises, what was
// appended before it stays.
void detail::QzAppendJSONtoStr(std::string& text, std::string_view json, TQzJSONDataType dataType) {
  // No escape stands for more bytes than it takes, so this is all the room the text needs. It still grows by half
  // at least, so that appending piece by piece stays linear.
  if (const size_t needed = text.size() + json.size(); needed > text.capacity()) {
    text.reserve(std::max(needed, text.capacity() + text.capacity() / 2));
  }
  const auto next = [dataType](std::string_view rest) {
    const char* const end = rest.data() + rest.size();
    // A percent sign is special in numbers only: `%41` reads as "A" there and stays as it is in a
    // string.
    return dataType == jdtNumber ? FindFirstOf<'\\', '%'>(rest.data(), end) : FindFirstOf<'\\'>(rest.data(), end);
  };
  for (const char* special = next(json);; special = next(json)) {
    text.append(json.data(), special);
    if (special == json.data() + json.size()) return;
    json = {special + 1, json.data() + json.size()};
    if (*special == '%') {
      AppendUtf8(text, TakeHex(json, 2));
    } else {
      AppendUnescaped(text, json);
    }
  }
}

std::string QzJSONtoStr(std::string_view json, TQzJSONDataType dataType) {
  std::string text;
  detail::QzAppendJSONtoStr(text, json, dataType);
  return text;
}

}  // namespace qz
