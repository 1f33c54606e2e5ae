#include "xml/sax/XMLReader.h"

#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

using Content = IQzSAXContentHandler;
using Lexical = IQzSAXLexicalHandler;

constexpr bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

constexpr TQzCharSet BlanksAnd(std::string_view others) {
  std::array<char, 48> members{};
  size_t count = 0;
  for (char c = 0; c <= ' '; ++c) members[count++] = c;
  for (char c : others) members[count++] = c;
  return TQzCharSet({members.data(), count});
}

constexpr TQzCharSet Blanks = BlanksAnd("");
constexpr TQzCharSet AttributeSeparators = BlanksAnd("\"'");
constexpr TQzCharSet QuotesAndBrackets("\"'<>");

// The first of `stops`, or of the blanks too, from `at` on; else `end`. Names are scanned so, sixteen bytes at a time
// where there are as many, since a loop over bytes mispredicts its exit at the end of nearly every name.
template <bool AndBlanks, char... Stops>
const char* FindStop(const char* at, const char* end) {
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i found = AndBlanks ? _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes) : _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stops)))), ...);
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found))) return at + std::countr_zero(mask);
  }
#endif
  static constexpr char members[] = {Stops...};
  static constexpr TQzCharSet set =
      AndBlanks ? BlanksAnd({members, sizeof members}) : TQzCharSet({members, sizeof members});
  while (at != end && !set.Contains(*at)) ++at;
  return at;
}

template <bool AndBlanks, char... Stops>
void SkipToStop(TQzTextParser& parser) {
  parser.SetCursor(FindStop<AndBlanks, Stops...>(parser.GetCursor(), parser.GetEnd()));
}

// As the text parser's SkipTo, but inline: values and texts are mostly too short to repay a call of memchr.
void SkipToByte(TQzTextParser& parser, char c) {
  const char *at = parser.GetCursor(), *const end = parser.GetEnd();
#if defined(__SSE2__)
  for (const __m128i wanted = _mm_set1_epi8(c); end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))) {
      return parser.SetCursor(at + std::countr_zero(mask));
    }
  }
#endif
  while (at != end && *at != c) ++at;
  parser.SetCursor(at);
}

// Names are seldom padded, so look before calling out.
std::string_view Trimmed(std::string_view name) {
  return name.empty() || IsBlank(name.front()) || IsBlank(name.back()) ? Trim(name) : name;
}

// Moves to one of `stops` inside an attribute, where the tag must not end.
[[noreturn]] void RaiseMissingAttribute() {
  throw EQzXMLParseError(std::string(cQzXMLMissingAttribute), XMLErrorCode::MissingAttribute);
}

// Inlined, as it runs up to three times for each attribute.
template <char... Stops>
[[gnu::always_inline]] inline void SkipInAttribute(TQzTextParser& parser) {
  SkipToStop<false, '<', '>', Stops...>(parser);
  if (parser.Eof()) parser.RaiseEof();
  if (parser.CurrCharA() == '<' || parser.CurrCharA() == '>') RaiseMissingAttribute();
}

}  // namespace

std::unique_ptr<TQzTextParser> TQzSAXXMLReader::CreateParser(ByteSpan buffer, TCodePage codePage) {
  return std::make_unique<TQzXMLParser>(buffer, codePage);
}

void TQzSAXXMLReader::InternalParse() {
  TQzXMLParser& parser = Parser();
  FDepth = 0;
  FNamespaceList.Clear();

  parser.SkipTo('<');
  Send(&Content::StartDocument);
  ParseProlog();
  parser.CheckCurrChar('<');
  for (bool first = true; !parser.Eof(); first = false) {
    if (FCheckSingleRootElm && !first) {
      if (parser.CurrCharA() != '<') {
        throw EQzXMLParseError(std::string(cQzXMLInvalidTextAtRoot), XMLErrorCode::TextAtRoot);
      }
      if (parser.PeekCharA() != '!' && parser.PeekCharA() != '?') {
        throw EQzXMLParseError(std::string(cQzXMLMultipleRoot), XMLErrorCode::MultipleRoot);
      }
    }
    ParseContent();
    parser.SkipWhitespace();
  }
  Send(&Content::EndDocument);
}

void TQzSAXXMLReader::ParseProlog() {
  for (TQzXMLParser& parser = Parser(); !parser.Eof(); parser.SkipTo('<')) {
    BeginConstruct();
    const char next = parser.PeekCharA();
    if (next == '?') {
      ParseProcessingInstruction();
    } else if (next == '!') {
      parser.PeekCharA(2) == '-' ? ParseComment() : ParseDTD();
    } else if (next != '\0' && IsBlank(next)) {
      parser.NextChar();
    } else {
      return;
    }
  }
}

// Reads one item at the top level: for an element, everything up to its end.
void TQzSAXXMLReader::ParseContent() {
  TQzXMLParser& parser = Parser();
  do {
    BeginConstruct();
    if (parser.CurrCharA() != '<') {
      ParseCharacters();
      continue;
    }
    switch (parser.PeekCharA()) {
      case '/': ParseEndTag(); break;
      case '?': ParseProcessingInstruction(); break;
      case '!': parser.PeekCharA(2) == '-' ? ParseComment() : ParseCDATA(); break;
      default: ParseStartTag();
    }
  } while (FDepth > 0);
}

void TQzSAXXMLReader::ParseCharacters() {
  TQzXMLParser& parser = Parser();
  const char* const start = parser.GetCursor();
  parser.SkipWhitespace();
  if (parser.CurrCharA() == '<') return Send(&Content::IgnorableWhitespace, parser.Since(start));

  SkipToByte(parser, '<');
  if (parser.Eof() && FDepth > 0) parser.RaiseEof();
  Send(&Content::Characters, parser.Since(start));
  if (parser.Eof()) Send(&Content::IgnorableWhitespace, "");
}

// The text from the cursor up to `end`, on whose start the cursor then stands.
std::string_view TQzSAXXMLReader::ReadUntil(std::string_view end) {
  TQzXMLParser& parser = Parser();
  const std::string_view rest = parser.Rest();
  const size_t size = rest.find(end);
  if (size == rest.npos) parser.RaiseEof();
  parser.SetCursor(rest.data() + size);
  return rest.substr(0, size);
}

void TQzSAXXMLReader::ParseProcessingInstruction() {
  Parser().SkipChars(2);
  const std::string_view content = ReadUntil("?>");
  const std::string_view target(content.begin(), std::ranges::find_if(content, IsBlank));
  Send(&Content::ProcessingInstruction, target, TrimLeft(content.substr(target.size())));
  Parser().SkipChars(2);
}

void TQzSAXXMLReader::ParseComment() {
  Parser().SkipChars(4);
  Send(&Lexical::Comment, ReadUntil("-->"));
  Parser().SkipChars(3);
}

void TQzSAXXMLReader::ParseCDATA() {
  TQzXMLParser& parser = Parser();
  parser.NextChar();
  if (constexpr std::string_view opening = "![CDATA["; !parser.SkipIf(opening)) {
    if (opening.starts_with(parser.Rest())) parser.RaiseEof();
    throw EQzXMLParseError(Format(cQzXMLCDATAExpected, parser.PeekString(8)), XMLErrorCode::CDATAExpected);
  }
  Send(&Lexical::StartCDATA);
  Send(&Content::Characters, ReadUntil("]]>"));
  Send(&Lexical::EndCDATA);
  parser.SkipChars(3);
}

void TQzSAXXMLReader::ParseDTD() {
  TQzXMLParser& parser = Parser();
  parser.SkipChars(2);
  const char* const start = parser.GetCursor();
  parser.SkipTo(Blanks);
  if (const std::string_view word = parser.Since(start); word != "DOCTYPE") {
    throw EQzXMLParseError(Format(cQzXMLDOCTypeExpected, word), XMLErrorCode::DocTypeExpected);
  }

  Send(&Lexical::StartDTD);
  const auto skipPast = [&](std::string_view end) {
    ReadUntil(end);
    parser.SkipChars(end.size());
  };
  for (size_t open = 1; open > 0;) {
    parser.SkipTo(QuotesAndBrackets);
    if (parser.SkipIf("<!--")) {
      skipPast("-->");
    } else if (parser.SkipIf("<?")) {
      skipPast("?>");
    } else if (const char c = parser.ReadCharA(); c == '<' || c == '>') {
      c == '<' ? ++open : --open;
    } else {
      skipPast({&c, 1});
    }
  }
  Send(&Lexical::EndDTD);
}

inline TQzSAXXMLReader::TName TQzSAXXMLReader::ReadElementName() {
  TQzXMLParser& parser = Parser();
  const char* const start = parser.GetCursor();
  const char* local = start;
  std::string_view prefix;

  parser.CheckValidNameStartChar();
  SkipToStop<true, ':', '<', '>', '/'>(parser);
  if (parser.CurrCharA() == '<') RaiseNotClosed();
  if (parser.CurrCharA() == ':') {
    prefix = parser.Since(start);
    parser.NextChar();
    local = parser.GetCursor();
    parser.CheckValidNameStartChar();
    SkipToStop<true, '>', '/'>(parser);
  }
  const TName name = {prefix, parser.Since(local), parser.Since(start)};
  parser.SkipWhitespace();
  if (parser.Eof()) parser.RaiseEof();
  return name;
}

void TQzSAXXMLReader::ParseStartTag() {
  TQzXMLParser& parser = Parser();
  parser.NextChar();
  const TName name = ReadElementName();
  ++FDepth;
  ParseAttributes();

  const std::string_view uri = FNamespaceList.GetURI(name.Prefix);
  Send(&Content::StartElement, uri, name.Local, name.Qualified, FAttributes);
  if (parser.CurrCharA() == '/') {
    EndElement(uri, name);
    parser.SkipTo('>');
  }
  parser.NextChar();
}

void TQzSAXXMLReader::ParseEndTag() {
  TQzXMLParser& parser = Parser();
  parser.SkipChars(2);
  const TName name = ReadElementName();
  parser.CheckCurrChar('>');
  if (FDepth == 0) RaiseNotClosed();
  EndElement(FNamespaceList.GetURI(name.Prefix), name);
  parser.NextChar();
}

void TQzSAXXMLReader::EndElement(std::string_view uri, const TName& name) {
  Send(&Content::EndElement, uri, name.Local, name.Qualified);
  FNamespaceList.RemoveLevel(FDepth--);
}

void TQzSAXXMLReader::ParseAttributes() {
  TQzXMLParser& parser = Parser();
  FAttributes.Clear();
  while (parser.CurrCharA() != '>' && parser.CurrCharA() != '/') {
    const TName name = ReadAttributeName();
    const std::string_view value = ReadAttributeValue();
    // The URI holds the prefix until all declarations are known.
    FAttributes.AddView(name.Local, name.Qualified, name.Prefix, value);
    if (SameText(name.Qualified, "xmlns")) FNamespaceList.AddURI(FDepth, {}, value);
    if (SameText(name.Prefix, "xmlns")) FNamespaceList.AddURI(FDepth, name.Local, value);
    parser.SkipWhile(AttributeSeparators);
  }
  // Only now, since a prefix may be declared after its use.
  for (TQzSAXXMAttribute& attribute : FAttributes.Records()) {
    const std::string_view prefix = attribute.URI;
    const bool declares = SameText(prefix.empty() ? attribute.QName : prefix, "xmlns");
    attribute.URI = declares ? std::string_view() : FNamespaceList.GetURI(prefix);
  }
}

TQzSAXXMLReader::TName TQzSAXXMLReader::ReadAttributeName() {
  TQzXMLParser& parser = Parser();
  const char* const start = parser.GetCursor();
  SkipInAttribute<'=', ':'>(parser);
  const std::string_view first = Trimmed(parser.Since(start));
  if (parser.CurrCharA() != ':') return {{}, first, first};

  parser.SkipWhile(':');
  const char* const local = parser.GetCursor();
  SkipInAttribute<'='>(parser);
  return {first, Trimmed(parser.Since(local)), Trimmed(parser.Since(start))};
}

std::string_view TQzSAXXMLReader::ReadAttributeValue() {
  TQzXMLParser& parser = Parser();
  SkipInAttribute<'"', '\''>(parser);
  const char quote = parser.ReadCharA();
  const char* const start = parser.GetCursor();
  SkipToByte(parser, quote);
  if (parser.Eof()) parser.RaiseEof();
  return parser.Since(start);
}

void TQzSAXXMLReader::RaiseNotClosed() const {
  const auto [line, column] = LocateConstruct();
  throw EQzXMLParseError(Format(cQzXMLELMNotClosed, line, column), XMLErrorCode::ElementNotClosed);
}

}  // namespace qz
