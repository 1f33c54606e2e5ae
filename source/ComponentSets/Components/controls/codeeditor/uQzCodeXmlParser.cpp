#include "controls/codeeditor/uQzCodeXmlParser.h"

#include "controls/codeeditor/parser/Scanning.h"

namespace qz {
namespace {

using enum TQzXmlToken;
using enum TParseInfo;

constexpr size_t DefaultRow = 2;

// How LineKind holds the state.
constexpr int StateMask = 7;
constexpr int ApostropheBit = 8;
constexpr int CommentBit = 16;
constexpr int ProcessingBit = 32;

TQzXmlToken PlainKind(TParseInfo state) {
  switch (state) {
    case pData: return vtElmCharacters;
    case pElement: return vtElmName;
    case pAttribute: return vtAttrName;
    case pAttrValue: return vtAttrValue;
    case pCDATA: return vtCDATACharacters;
    default: return vtElmStart;
  }
}

}  // namespace

std::array<TQzXmlTokenInfo, 8> TQzCodeXMLParser::DrawInfo = {{
    {"WhiteSpace", clWindowText, clWindow},
    {"AttributeName", clMaroon, clWindow, {vtAttrName}},
    {"AttributeValue", clBlack, clWindow, {vtAttrValue}, {fsBold}},
    {"ElementName", clMaroon, clWindow, {vtElmName}},
    {"ElemenValue", clBlack, clWindow, {vtElmCharacters}, {fsBold}},
    {"XMLChar",
     clBlue,
     clWindow,
     {vtAttrEqual, vtAttrQuote, vtElmStart, vtElmEnd, vtElmEndSlash, vtCDATAStart, vtCDATAEnd, vtProlog, vtProcessing}},
    {"CDATA", clBlack, clWindow, {vtCDATACharacters}},
    {"Comment", clGreen, clYellow, {vtComment}},
}};

bool TQzCodeXMLParser::GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                                    bool& lineBreak) {
  const TQzXmlToken kind = InternalGetNextToken(token);
  DrawInfo[FindDrawInfo(DrawInfo, kind, DefaultRow)].GetPaintInfo(background, textColor, fontStyle);
  lineBreak = kind == vtLineBreak;
  return kind != vtEndOfFile;
}

TQzXmlToken TQzCodeXMLParser::InternalGetNextToken(std::string& token) {
  LoadState();
  const TQzXmlToken kind = ReadToken(token);
  SaveState();
  return kind;
}

TQzXmlToken TQzCodeXMLParser::ReadToken(std::string& token) {
  token.clear();
  if (PeekChar() == 0) return vtEndOfFile;
  if (scan::Take(*this, "\r", token)) {
    scan::SkipLineFeed(*this);
    return vtLineBreak;
  }
  if (FOpenSection) {
    scan::SkipLineFeed(*this);
    return ReadSection(*FOpenSection, token);
  }

  const char32_t c = ReadChar();
  AppendUtf8(token, c);
  if (const auto markup = ReadMarkup(c, token)) return *markup;
  return PlainKind(FParseInfo);
}

std::optional<TQzXmlToken> TQzCodeXMLParser::ReadMarkup(char32_t c, std::string& token) {
  const auto enter = [&](TParseInfo state, TQzXmlToken kind) {
    FParseInfo = state;
    return kind;
  };
  if (FParseInfo == pCDATA) {
    // Up to the next ">" or blank, what follows is coloured as an element's name.
    if (c == ']' && scan::Take(*this, "]>", token)) return enter(pElement, vtCDATAEnd);
    return std::nullopt;
  }
  if (c == '<') return enter(pElement, vtElmStart);

  if (FParseInfo == pElement && c == '?') return ReadSection(vtProcessing, token);
  if (FParseInfo == pElement && c == '!') {
    if (scan::Take(*this, "--", token)) return ReadSection(vtComment, token);
    return scan::Take(*this, "[CDATA[", token) ? enter(pCDATA, vtCDATAStart) : vtAttrName;
  }
  if (FParseInfo == pElement || FParseInfo == pAttribute) {
    if (c == ' ') return enter(pAttribute, vtAttrName);
    if (c == '/') return vtElmEndSlash;
    if (c == '>') return enter(pData, vtElmEnd);
  }
  if (FParseInfo == pAttribute && c == '=') return vtAttrEqual;
  if (FParseInfo == pAttribute && (c == '"' || c == '\'')) {
    FQuote = static_cast<char>(c);
    return enter(pAttrValue, vtAttrQuote);
  }
  if (FParseInfo == pAttrValue && c == static_cast<char32_t>(FQuote)) return enter(pAttribute, vtAttrQuote);
  return std::nullopt;
}

TQzXmlToken TQzCodeXMLParser::ReadSection(TQzXmlToken kind, std::string& token) {
  // The closing ">" is left to become a token of its own.
  const bool isComment = kind == vtComment;
  token += scan::Until(*this, isComment ? "-->" : "?", GetEndLines());
  const bool closed = scan::Take(*this, isComment ? "--" : "?", token);
  FOpenSection = closed ? std::nullopt : std::optional(kind);
  return kind;
}

void TQzCodeXMLParser::LoadState() {
  const int state = GetLineKind();
  FParseInfo = static_cast<TParseInfo>(state & StateMask);
  FQuote = state & ApostropheBit ? '\'' : '"';
  FOpenSection = state & CommentBit      ? std::optional(vtComment)
                 : state & ProcessingBit ? std::optional(vtProcessing)
                                         : std::nullopt;
}

void TQzCodeXMLParser::SaveState() {
  SetLineKind(static_cast<int>(FParseInfo) | (FQuote == '\'' ? ApostropheBit : 0) |
              (FOpenSection == vtComment ? CommentBit : 0) | (FOpenSection == vtProcessing ? ProcessingBit : 0));
}

void TQzCodeXMLParser::Reset() {
  TQzLangParser::Reset();
  SetLineKind(0);
  LoadState();
}

std::string TQzCodeXMLParser::ReadString(int count) { return scan::Characters(*this, count); }

std::string TQzCodeXMLParser::PeekString(int count) {
  std::string text = ReadString(count);
  PushStr(text);
  return text;
}

}  // namespace qz
