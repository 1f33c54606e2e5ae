/*
 * Escapes text for XML and resolves references in it. Escaping looks each byte up in a table of
 * classes and replaces those whose class is in the caller's mask, copying the stretches between
 * them whole. Decoding goes from "&" to "&", trying the predefined references first and then a
 * general scan with a lookup that the caller chooses. The public overloads differ in mask, lookup
 * and treatment of invalid UTF-8, and share the same two loops.
 */
#include "xml/utils/Escaping.h"

#include <algorithm>
#include <array>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"
#include "xml/utils/Entities.h"
#include "xml/utils/VariantError.h"
#include "xml/utils/Variants.h"

namespace qz {
namespace {

// Each class is a bit of its own, so a single AND with the mask tells whether a byte is to be
// replaced.
enum CharacterClass : uint8_t { Reserved = 1, Apostrophe = 2, Quote = 4, Nul = 8 };

constexpr auto CharacterClasses = [] {
  // The initializer sets only element 0 to Nul; the others start at 0, which no mask matches.
  // Bytes from 0x80 up stay so, and UTF-8 sequences are copied untouched.
  std::array<uint8_t, 256> classes{Nul};
  for (size_t c = 1; c < ' '; ++c) classes[c] = Reserved;
  classes['&'] = classes['<'] = classes['>'] = Reserved;
  classes['\''] = Apostrophe;
  classes['"'] = Quote;
  return classes;
}();

int QuoteClasses(bool escapeApostrophe, bool escapeQuote) {
  return (escapeApostrophe ? Apostrophe : 0) | (escapeQuote ? Quote : 0);
}

void AppendReference(std::string& xml, char c) {
  switch (c) {
    // Appending nothing is what drops a NUL, when the mask includes its class.
    case '\0': break;
    case '&': xml += "&amp;"; break;
    case '<': xml += "&lt;"; break;
    case '>': xml += "&gt;"; break;
    case '\'': xml += "&apos;"; break;
    case '"': xml += "&quot;"; break;
    default: AppendInt(xml += "&#", int{c}); xml += ';';
  }
}

void Escape(std::string& xml, std::string_view text, int classes) {
  // Start of the text not yet copied. For "a<b", the "<" at 1 copies "a", appends "&lt;" and sets
  // this to 2; the last line copies "b".
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast matters where char is signed, as a byte from 0x80 up would otherwise be a negative
    // index.
    if (!(CharacterClasses[static_cast<uint8_t>(text[i])] & classes)) continue;
    xml += text.substr(run, i - run);
    AppendReference(xml, text[i]);
    run = i + 1;
  }
  xml += text.substr(run);
}

char32_t FindEntity(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  // "apos" is not among the names above because this lookup knows it too.
  return FindHTMLEntity(name);
}

char32_t FindByFirstLetter(std::string_view name) {
  switch (name.empty() ? '\0' : LowerCase(name[0])) {
    case 'q': return '"';
    case 'a': return name.size() > 1 && LowerCase(name[1]) == 'm' ? '&' : '\'';
    case 'g': return '>';
    case 'l': return '<';
    default: return 0;
  }
}

// `digits` follows "&#". 0 for a number that is no character.
char32_t NumberedCharacter(std::string_view digits) {
  const bool hex = digits.starts_with('x') || digits.starts_with('X');
  const int base = hex ? 16 : 10;
  digits.remove_prefix(hex);
  const auto isDigit = [&](char c) { return HexDigitValue(c) >= 0 && HexDigitValue(c) < base; };
  // Checked after the "x" is gone, so "&#;" and "&#x;" raise just as "&#12z;" does.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) detail::FailIntegerText(digits);
  // Digits that are valid but overflow give 0, so such a reference is copied rather than raising.
  const uint32_t value = TryStrToInt<uint32_t>(digits, base).value_or(0);
  return value <= 0x10FFFF ? value : 0;
}

using EntityLookup = char32_t (*)(std::string_view name);

// Steps over what starts at the "&" at `offset`, and gives its character, or 0 when it is to be copied.
char32_t ReadReference(std::string_view xml, size_t& offset, EntityLookup findEntity) {
  const size_t start = ++offset;
  while (offset < xml.size() && xml[offset] != ';' && xml[offset] != ' ') ++offset;
  // The offset stays at the blank or the end, where the caller resumes its search; an "&" within
  // the stretch has been passed over.
  if (offset == xml.size() || xml[offset] == ' ') return 0;
  const std::string_view name = xml.substr(start, offset++ - start);
  return name.starts_with('#') ? NumberedCharacter(name.substr(1)) : findEntity(name);
}

// The five references that XML itself defines, which nearly every text has alone, mean the same to every lookup.
// Gives the character of the one that starts at the "&" at `offset` and steps over it, or gives 0.
char ReadPredefined(std::string_view xml, size_t& offset) {
  // Five characters hold the longest candidates, "quot;" and "apos;". The offset moves only on a
  // match, so after a 0 ReadReference can start from the same "&".
  const std::string_view name = xml.substr(offset + 1, 5);
  const auto is = [&](std::string_view reference, char c) {
    if (!name.starts_with(reference)) return '\0';
    offset += 1 + reference.size();
    return c;
  };
  switch (name.empty() ? '\0' : name[0]) {
    case 'a': return name.size() > 1 && name[1] == 'm' ? is("amp;", '&') : is("apos;", '\'');
    case 'l': return is("lt;", '<');
    case 'g': return is("gt;", '>');
    case 'q': return is("quot;", '"');
    default: return '\0';
  }
}

// A reference never stands for more bytes than it takes, so the text is written into the room of the input.
void Decode(std::string& text, std::string_view xml, EntityLookup findEntity) {
  size_t offset = xml.find('&');
  if (offset == xml.npos) return void(text += xml);
  const size_t start = text.size();
  text.resize(start + xml.size());
  char* out = text.data() + start;
  // Also when a bad reference raises, which leaves the text decoded so far.
  const ScopeExit fit = [&] { text.resize(out - text.data()); };
  // Start of the input not yet copied. An unresolved reference leaves it alone, and so goes out
  // unchanged with the next flush.
  size_t run = 0;
  const auto flush = [&](size_t end) { out = std::copy(xml.data() + run, xml.data() + end, out); };
  for (; offset != xml.npos; offset = xml.find('&', offset)) {
    const size_t reference = offset;
    char32_t c = ReadPredefined(xml, offset);
    if (c == 0) c = ReadReference(xml, offset, findEntity);
    if (c == 0) continue;
    // Joins a surrogate pair written as two references: "&#xD83D;&#xDE00;" gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600. The second is read through a copy of the offset, so one that is no
    // low half is still there for the next round.
    if (c >= 0xD800 && c < 0xDC00 && xml.substr(offset).starts_with("&#")) {
      size_t next = offset;
      if (const char32_t low = ReadReference(xml, next, findEntity); low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        offset = next;
      }
    }
    // The text before the reference has to go out before its character, since both are written at
    // the same position in turn.
    flush(reference);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else {
      std::string bytes;
      AppendUtf8(bytes, c);
      out = std::copy(bytes.begin(), bytes.end(), out);
    }
    run = offset;
  }
  flush(xml.size());
}

}  // namespace

void QzAppendXMLEscaped(std::string& xml, std::string_view text, bool escapeApostrophe, bool escapeQuote) {
  const int classes = Reserved | Nul | QuoteClasses(escapeApostrophe, escapeQuote);
  // Valid text is escaped in place; only invalid text pays for a repaired copy.
  IsValidUtf8(text) ? Escape(xml, text, classes) : Escape(xml, DecodeText(text, cpUTF8), classes);
}

std::string QzStrToXML(std::string_view text, bool escapeApostrophe, bool escapeQuote) {
  std::string xml;
  QzAppendXMLEscaped(xml, text, escapeApostrophe, escapeQuote);
  return xml;
}

ByteString QzStrToXML(const ByteString& text, bool escapeApostrophe, bool escapeQuote) {
  ByteString xml;
  // Nul is not in this mask, so NUL bytes stay in the runs that are copied. The bytes are not
  // checked as UTF-8 either.
  Escape(xml.str(), text.str(), Reserved | QuoteClasses(escapeApostrophe, escapeQuote));
  return xml;
}

void QzStrToXML(std::string_view text, TQzStringStream& stream, bool escapeApostrophe, bool escapeQuote) {
  std::string xml;
  Escape(xml, text, Reserved | QuoteClasses(escapeApostrophe, escapeQuote));
  stream.Add(xml);
}

void QzAppendXMLDecoded(std::string& text, std::string_view xml) { Decode(text, xml, FindEntity); }

std::string QzXMLToStr(std::string_view xml) {
  std::string text;
  QzAppendXMLDecoded(text, xml);
  return text;
}

ByteString QzXMLToStr(const ByteString& xml) {
  ByteString text;
  // The lookup by first letter is used only for names; numbered and exactly spelled predefined
  // references are resolved as in the other overloads.
  Decode(text.str(), xml.str(), FindByFirstLetter);
  return text;
}

std::string QzXMLToStr(const Variant& value, std::string_view fallback) {
  if (value.IsNull()) return std::string(fallback);
  if (value.GetKind() == vkOther) FailVariantKind("String");
  // A decimal is excepted and takes its text from ToString below.
  if (value.GetKind() == vkFloat && value.GetType() != varDecimal) {
    std::string text;
    QzAppendXMLFloat(text, value);
    return text;
  }
  if (!value.IsArray()) return QzXMLToStr(value.ToString());
  std::string lines;
  for (size_t i = 0; i < value.GetCount(); ++i) {
    const Variant item = value.GetItem(i);
    if (item.IsArray()) FailVariantKind("String");
    QzAppendXMLDecoded(lines, item.ToString());
    // The break follows every element, the last one included, so two elements give two complete
    // lines.
    lines += sLineBreak;
  }
  return lines;
}

}  // namespace qz
