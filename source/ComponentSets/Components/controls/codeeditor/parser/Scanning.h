#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/parser/LangParser.h"

// The readers that the languages share. None looks past the end of a line unless it takes the line break too: the
// editor saves a line's state at the moment the tokenizer asks for that line.
namespace qz::scan {

/// A fixed text and the kind of token it makes.
template <class Kind>
struct TSpelling {
  std::string_view Text;
  Kind Is;
};

constexpr bool IsLineEnd(char32_t c) { return c == '\r' || c == '\n'; }
constexpr bool IsIdentifierStart(char32_t c) { return IsLetter(c) || c == '_'; }
/// ASCII that is neither a blank, a control character, a digit nor part of an identifier.
constexpr bool IsPunctuation(char32_t c) { return c > ' ' && c < 0x7F && !IsIdentifierStart(c) && !IsDigit(c); }

/// Reads characters as long as they are wanted, and never NUL.
std::string While(TQzLangParser& input, const auto& isWanted) {
  std::string text;
  char32_t c;
  while ((c = input.ReadChar()) != 0 && isWanted(c))
    c < 0x80 ? text.push_back(static_cast<char>(c)) : AppendUtf8(text, c);
  input.PushChar(c);
  return text;
}

/// Appends what comes next to `token` if it is the ASCII text `expected`, ignoring case. Otherwise reads nothing.
bool Take(TQzLangParser& input, std::string_view expected, std::string& token);
/// Reads characters up to `endMark`, the end of the text or, with `stopAtLineEnd`, a line end. That stays unread.
std::string Until(TQzLangParser& input, std::string_view endMark, bool stopAtLineEnd);
/// For after a carriage return, so that CR LF is one break.
void SkipLineFeed(TQzLangParser& input);

/// Takes the first of `symbols`, which are punctuation, that comes next, so longer ones go first. `next` is the
/// character that comes next.
template <class Kind, size_t Count>
std::optional<Kind> TakeSymbol(TQzLangParser& input, const TSpelling<Kind> (&symbols)[Count], std::string& token,
                               char32_t next) {
  if (!IsPunctuation(next)) return std::nullopt;
  for (const auto& symbol : symbols) {
    if (next == static_cast<char32_t>(symbol.Text[0]) && Take(input, symbol.Text, token)) return symbol.Is;
  }
  return std::nullopt;
}

template <class Kind, size_t Count>
std::optional<Kind> TakeSymbol(TQzLangParser& input, const TSpelling<Kind> (&symbols)[Count], std::string& token) {
  return TakeSymbol(input, symbols, token, input.PeekChar());
}

template <class Kind, size_t Count>
std::optional<Kind> FindWord(const TSpelling<Kind> (&words)[Count], std::string_view identifier) {
  const auto folded = [](char c) { return static_cast<char>(c | 0x20); };
  for (const auto& word : words) {
    // Most identifiers differ from a word in length or first letter; those cost no comparison.
    if (word.Text.size() != identifier.size() || folded(word.Text[0]) != folded(identifier[0])) continue;
    if (SameText(word.Text, identifier)) return word.Is;
  }
  return std::nullopt;
}

/// The next `count` characters, line breaks included, or as many as are left.
std::string Characters(TQzLangParser& input, int count);
std::string Identifier(TQzLangParser& input);
std::string HexDigits(TQzLangParser& input);
/// Digits with at most one period, which ".." is not.
std::string Decimal(TQzLangParser& input);
/// The rest of a string after its opening quote. A doubled quote stays inside; the line's end ends it too.
std::string Quoted(TQzLangParser& input, char quote);
/// The same, where a backslash keeps the character after it inside instead.
std::string Escaped(TQzLangParser& input, char quote);

/// The rest of a comment with its end mark, or its part on this line. RemarkEnd and LineKind tell afterwards whether
/// it is still open. `blockEnd` is the language's mark for LineKind 1; 2 stands for "}" and 3 for the line's end.
std::string Remark(TQzLangParser& input, std::string endMark, std::string_view blockEnd);
/// Sets RemarkEnd from LineKind and tells whether a comment is open.
bool ResumeRemark(TQzLangParser& input, std::string_view blockEnd);

}  // namespace qz::scan
