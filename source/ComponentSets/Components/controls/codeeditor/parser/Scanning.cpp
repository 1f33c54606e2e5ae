/*
 * Reads pieces of tokens from a parser's input: fixed texts, numbers, strings and comments.
 * Looking ahead works by reading and pushing back, so a fixed text that does not match leaves the
 * input as it was. Remark and ResumeRemark carry an open comment from one line to the next through
 * the parser's LineKind and RemarkEnd.
 */
#include "controls/codeeditor/parser/Scanning.h"

namespace qz::scan {
namespace {

enum LineKind { NothingOpen, InBlockComment, InBraceComment, InLineComment };

bool ComesNext(TQzLangParser& input, std::string_view expected) {
  std::string taken;
  const bool found = Take(input, expected, taken);
  input.PushStr(taken);
  return found;
}

}  // namespace

bool Take(TQzLangParser& input, std::string_view expected, std::string& token) {
  std::string taken;
  for (char wanted : expected) {
    const char32_t c = input.ReadChar();
    if (c >= 0x80 || UpperCase(static_cast<char>(c)) != UpperCase(wanted)) {
      // The mismatch goes back first and the matched part second, since what is pushed last is
      // read first.
      input.PushChar(c);
      input.PushStr(taken);
      return false;
    }
    taken += static_cast<char>(c);
  }
  token += taken;
  return true;
}

std::string Until(TQzLangParser& input, std::string_view endMark, bool stopAtLineEnd) {
  std::string text;
  for (char32_t c; (c = input.PeekChar()) != 0;) {
    if ((stopAtLineEnd && IsLineEnd(c)) || ComesNext(input, endMark)) break;
    AppendUtf8(text, input.ReadChar());
  }
  return text;
}

void SkipLineFeed(TQzLangParser& input) {
  if (input.PeekChar() == '\n') input.ReadChar();
}

std::string Characters(TQzLangParser& input, int count) {
  return While(input, [&](char32_t) { return count-- > 0; });
}

std::string Identifier(TQzLangParser& input) {
  return While(input, [](char32_t c) { return IsIdentifierStart(c) || IsDigit(c); });
}

std::string HexDigits(TQzLangParser& input) {
  return While(input, [](char32_t c) { return c < 0x80 && HexDigitValue(static_cast<char>(c)) >= 0; });
}

std::string Decimal(TQzLangParser& input) {
  std::string text = While(input, IsDigit);
  // For "1..5" this stops after "1" and leaves the range symbol unread; "1.5" is taken whole.
  if (!ComesNext(input, "..") && Take(input, ".", text)) text += While(input, IsDigit);
  return text;
}

std::string Quoted(TQzLangParser& input, char quote) {
  const std::string_view mark(&quote, 1);
  std::string text;
  // The first Take adds a quote, the second asks whether another follows. After the opening quote,
  // a""b" c gives a""b" in two rounds.
  do {
    text += Until(input, mark, true);
  } while (Take(input, mark, text) && Take(input, mark, text));
  return text;
}

std::string Escaped(TQzLangParser& input, char quote) {
  std::string text;
  const auto isInside = [](char32_t c) { return c != 0 && !IsLineEnd(c); };
  for (char32_t c; isInside(c = input.PeekChar());) {
    AppendUtf8(text, input.ReadChar());
    if (c == static_cast<char32_t>(quote)) break;
    if (c == '\\' && isInside(input.PeekChar())) AppendUtf8(text, input.ReadChar());
  }
  return text;
}

std::string Remark(TQzLangParser& input, std::string endMark, std::string_view blockEnd) {
  input.SetLineKind(endMark == blockEnd ? InBlockComment : endMark == "}" ? InBraceComment : NothingOpen);
  input.SetRemarkEnd(endMark);

  std::string text = Until(input, endMark, input.GetEndLines());
  if (input.GetEndLines() && IsLineEnd(input.PeekChar())) {
    // A line comment is over at the line end, so it goes on to be closed below; any other stays
    // open for the next line.
    if (endMark != "\r") return text;
  } else {
    // Without EndLines, an end mark of CR becomes part of the comment's token. At the end of the
    // text nothing is taken, and the comment still counts as closed.
    Take(input, endMark, text);
  }
  input.SetLineKind(NothingOpen);
  input.SetRemarkEnd({});
  return text;
}

bool ResumeRemark(TQzLangParser& input, std::string_view blockEnd) {
  // LineKind 0 changes nothing, so a RemarkEnd set earlier still counts as open.
  switch (input.GetLineKind()) {
    case InBlockComment: input.SetRemarkEnd(blockEnd); break;
    case InBraceComment: input.SetRemarkEnd("}"); break;
    case InLineComment: input.SetRemarkEnd("\r"); break;
  }
  return !input.GetRemarkEnd().empty();
}

}  // namespace qz::scan
