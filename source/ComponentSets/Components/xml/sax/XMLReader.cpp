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

// The bytes at which a scan stops: those up to U+0020 when `Blanks`, and `c...`.
template <bool Blanks, char... c>
struct TStops {
  static constexpr bool Contains(char x) { return (Blanks && IsBlank(x)) || ((x == c) || ...); }
#if defined(__SSE2__)
  // A bit for each of the sixteen bytes that is a stop.
  static unsigned Mask(const char* at) { return Mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))); }
  static unsigned Mask(__m128i bytes) {
    __m128i found = _mm_setzero_si128();
    if constexpr (Blanks) found = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(' ')), bytes);
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(found));
  }
#endif
};

using Blanks = TStops<true>;
using PrefixEnd = TStops<true, ':', '<', '>', '/'>;
using LocalNameEnd = TStops<true, '>', '/'>;
using AttributeSeparators = TStops<true, '"', '\''>;
using AttributePrefixEnd = TStops<false, '=', ':', '<', '>'>;
using AttributeNameEnd = TStops<false, '=', '<', '>'>;
using QuotesAndBrackets = TStops<false, '"', '\'', '<', '>'>;

// The first byte from `at` on that is (or, with `Not`, is not) one of `Stops`; `end` when there is none. Names, the
// blanks between tags and short texts fill a few bytes, which sixteen at a time take without a loop.
template <class Stops, bool Not = false>
[[gnu::always_inline]] inline const char* Find(const char* at, const char* end) {
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    if (const unsigned mask = Not ? ~Stops::Mask(at) & 0xFFFF : Stops::Mask(at)) return at + std::countr_zero(mask);
  }
#endif
  while (at != end && Stops::Contains(*at) == Not) ++at;
  return at;
}
// Where an attribute's name ends, and its first ":" before that, from one look at sixteen bytes, which most names and
// their "=" fit in; false where the end is not among them.
[[gnu::always_inline]] inline bool FindNameEndAtOnce(const char* at, const char* end, const char*& stop,
                                                     const char*& colon) {
#if defined(__SSE2__)
  if (end - at < 16) return false;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const unsigned stops = AttributeNameEnd::Mask(bytes);
  if (!stops) return false;
  const unsigned colons = TStops<false, ':'>::Mask(bytes) & (stops - 1) & ~stops;  // Only those before the end.
  stop = at + std::countr_zero(stops);
  colon = colons ? at + std::countr_zero(colons) : nullptr;
  return true;
#else
  return false;
#endif
}

// What is skipped is often not there at all, which one byte tells.
template <class Stops>
[[gnu::always_inline]] inline const char* Skip(const char* at, const char* end) {
  return at == end || !Stops::Contains(*at) ? at : Find<Stops, true>(at + 1, end);
}

// The first `c` from `at` on, or null. Values and texts are mostly short, for which a call of memchr costs more than
// a look at their first bytes, sixteen at a time.
[[gnu::always_inline]] inline const char* FindByte(const char* at, const char* end, char c) {
#if defined(__SSE2__)
  for (int blocks = 0; blocks < 4 && end - at >= 16; ++blocks, at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    if (mask) return at + std::countr_zero(mask);
  }
#endif
  return static_cast<const char*>(std::memchr(at, c, end - at));
}

// Names are seldom padded, so look before calling out; inlined, as it runs up to three times for each attribute.
[[gnu::always_inline]] inline std::string_view Trimmed(std::string_view name) {
  return name.empty() || IsBlank(name.front()) || IsBlank(name.back()) ? Trim(name) : name;
}

[[noreturn]] void RaiseMissingAttribute() {
  throw EQzXMLParseError(std::string(cQzXMLMissingAttribute), XMLErrorCode::MissingAttribute);
}

// Whether `name`, which stands earlier in the same text, stands again at `at`, before `end`. A name of up to eight
// bytes is one word, which reads on into text that is there.
[[gnu::always_inline]] inline bool NameStandsAt(const char* at, const char* end, std::string_view name) {
  const size_t size = name.size();
  if constexpr (std::endian::native == std::endian::little) {
    if (size - 1 < 8 && static_cast<size_t>(end - at) >= 8) {
      uint64_t here, there;
      std::memcpy(&here, at, sizeof here);
      std::memcpy(&there, name.data(), sizeof there);
      return (here ^ there) << (64 - 8 * size) == 0;
    }
  }
  return SameBytes(at, name.data(), size);
}

}  // namespace

std::unique_ptr<TQzTextParser> TQzSAXXMLReader::CreateParser(ByteSpan buffer, TCodePage codePage) {
  return std::make_unique<TQzXMLParser>(buffer, codePage);
}

void TQzSAXXMLReader::InternalParse() {
  TQzXMLParser& parser = Parser();
  FEnd = parser.GetEnd();
  FDepth = 0;
  FOpen.clear();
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
    // Text ends at markup, so only a tag is followed by either.
    if (parser.CurrCharA() != '<') {
      ParseCharacters();
      if (parser.Eof()) continue;
      BeginConstruct();
    }
    switch (parser.PeekCharA()) {
      case '/': ParseEndTag(); break;
      case '?': ParseProcessingInstruction(); break;
      case '!': parser.PeekCharA(2) == '-' ? ParseComment() : ParseCDATA(); break;
      default: ParseStartTag();
    }
  } while (FDepth > 0);
}

[[gnu::always_inline]] inline void TQzSAXXMLReader::ParseCharacters() {
  TQzXMLParser& parser = Parser();
  const char* const start = parser.GetCursor();
  const char* at = Skip<Blanks>(start, FEnd);
  parser.SetCursor(at);
  if (at != FEnd && *at == '<') return Send(&Content::IgnorableWhitespace, {start, at});

  at = FindByte(at, FEnd, '<');
  if (!at && FDepth > 0) RaiseEof(FEnd);
  parser.SetCursor(at ? at : FEnd);
  Send(&Content::Characters, parser.Since(start));
  if (!at) Send(&Content::IgnorableWhitespace, "");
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
  parser.SetCursor(Find<Blanks>(start, FEnd));
  if (const std::string_view word = parser.Since(start); word != "DOCTYPE") {
    throw EQzXMLParseError(Format(cQzXMLDOCTypeExpected, word), XMLErrorCode::DocTypeExpected);
  }

  Send(&Lexical::StartDTD);
  const auto skipPast = [&](std::string_view end) {
    ReadUntil(end);
    parser.SkipChars(end.size());
  };
  for (size_t open = 1; open > 0;) {
    parser.SetCursor(Find<QuotesAndBrackets>(parser.GetCursor(), FEnd));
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

// The tags are read with a pointer of their own, which stays in a register; the text parser is given it back before
// every event and every error, so that the locator is exact.
[[gnu::always_inline]] inline void TQzSAXXMLReader::ReadElementName(const char*& at, TName& name) {
  const char* const start = at;
  const char* local = start;

  CheckNameStart(at);
  at = Find<PrefixEnd>(at, FEnd);
  if (at != FEnd && *at == '<') {
    Parser().SetCursor(at);
    RaiseNotClosed();
  }
  if (at != FEnd && *at == ':') {
    name.Prefix = {start, at};
    local = ++at;
    CheckNameStart(at);
    at = Find<LocalNameEnd>(at, FEnd);
  }
  name.Local = {local, at};
  name.Qualified = {start, at};
  at = Skip<Blanks>(at, FEnd);
  if (at == FEnd) RaiseEof(at);
}

// Most names start with an ASCII letter, which needs no decoding.
[[gnu::always_inline]] inline void TQzSAXXMLReader::CheckNameStart(const char* at) const {
  if (at != FEnd && static_cast<unsigned char>((*at | 0x20) - 'a') < 26) return;
  Parser().SetCursor(at);
  Parser().CheckValidNameStartChar();
}

void TQzSAXXMLReader::ParseStartTag() {
  TQzXMLParser& parser = Parser();
  const char* at = parser.GetCursor() + 1;
  // The name goes straight to where its end tag finds it: a name read aside and copied costs more than reading it.
  TOpenElement& element = FOpen.emplace_back();
  ReadElementName(at, element.Name);
  ++FDepth;
  ParseAttributes(at);

  element.URI = FNamespaceList.GetURI(element.Name.Prefix);
  parser.SetCursor(at);
  Send(&Content::StartElement, element.URI, element.Name.Local, element.Name.Qualified, FAttributes);
  if (*at == '/') {
    EndElement();
    parser.SkipTo('>');
  }
  parser.NextChar();
}

[[gnu::always_inline]] inline void TQzSAXXMLReader::ParseEndTag() {
  TQzXMLParser& parser = Parser();
  const char* at = parser.GetCursor() + 2;
  if (!SkipOwnEndTag(at)) {
    TName name;
    ReadElementName(at, name);
    parser.SetCursor(at);
    parser.CheckCurrChar('>');
    if (FDepth == 0) RaiseNotClosed();
    // It ends the innermost element, under its own name.
    FOpen.back() = {name, FNamespaceList.GetURI(name.Prefix)};
  }
  EndElement();
  parser.SetCursor(at + 1);
}

// Whether the innermost open element's own name and ">" follow, which would be read as that element's name again, in
// the same namespace, since its declarations are still in scope. The cursor is then on the ">".
[[gnu::always_inline]] inline bool TQzSAXXMLReader::SkipOwnEndTag(const char*& at) {
  if (FOpen.empty()) return false;
  const std::string_view name = FOpen.back().Name.Qualified;
  if (static_cast<size_t>(FEnd - at) <= name.size() || at[name.size()] != '>' || !NameStandsAt(at, FEnd, name))
    return false;
  at += name.size();
  Parser().SetCursor(at);
  return true;
}

[[gnu::always_inline]] inline void TQzSAXXMLReader::EndElement() {
  const TOpenElement& element = FOpen.back();
  Send(&Content::EndElement, element.URI, element.Name.Local, element.Name.Qualified);
  FOpen.pop_back();
  FNamespaceList.RemoveLevel(FDepth--);
}

[[gnu::always_inline]] inline void TQzSAXXMLReader::ParseAttributes(const char*& at) {
  FAttributes.Clear();
  while (at == FEnd || (*at != '>' && *at != '/')) {
    const TName name = ReadAttributeName(at);
    const std::string_view value = ReadAttributeValue(at);
    // The URI holds the prefix until all declarations are known.
    FAttributes.AddView(name.Local, name.Qualified, name.Prefix, value);
    if (SameText(name.Qualified, "xmlns")) DeclareNamespace(at, {}, value);
    if (SameText(name.Prefix, "xmlns")) DeclareNamespace(at, name.Local, value);
    at = Skip<AttributeSeparators>(at + 1, FEnd);  // From after the closing quote.
  }
  // Only now, since a prefix may be declared after its use.
  for (TQzSAXXMAttribute& attribute : FAttributes.Records()) {
    const std::string_view prefix = attribute.URI;
    const bool declares = SameText(prefix.empty() ? attribute.QName : prefix, "xmlns");
    attribute.URI = declares ? std::string_view() : FNamespaceList.GetURI(prefix);
  }
}

void TQzSAXXMLReader::DeclareNamespace(const char* at, std::string_view prefix, std::string_view uri) {
  Parser().SetCursor(at);
  FNamespaceList.AddURI(FDepth, prefix, uri);
}

[[gnu::always_inline]] inline TQzSAXXMLReader::TName TQzSAXXMLReader::ReadAttributeName(const char*& at) {
  const char* const start = at;
  const char* colon;
  if (FindNameEndAtOnce(start, FEnd, at, colon)) {
    CheckInAttribute(at);
  } else {
    at = FindInAttribute<AttributePrefixEnd>(start);
    colon = *at == ':' ? at : nullptr;
  }
  if (!colon) {
    const std::string_view name = Trimmed({start, at});
    return {{}, name, name};
  }
  const char* local = colon;
  while (local != FEnd && *local == ':') ++local;
  if (at == colon) at = FindInAttribute<AttributeNameEnd>(local);
  return {Trimmed({start, colon}), Trimmed({local, at}), Trimmed({start, at})};
}

[[gnu::always_inline]] inline std::string_view TQzSAXXMLReader::ReadAttributeValue(const char*& at) {
  // The quote mostly follows the "=" at once.
  const bool quoted = FEnd - at >= 2 && (at[1] == '"' || at[1] == '\'');
  at = quoted ? at + 1 : FindInAttribute<QuotesAndBrackets>(at);
  const char quote = *at++;
  const char* const start = at;
  at = FindByte(at, FEnd, quote);
  if (!at) RaiseEof(FEnd);
  return {start, at};
}

// Moves to one of `Stops` inside an attribute, where the tag must not end.
template <class Stops>
[[gnu::always_inline]] inline const char* TQzSAXXMLReader::FindInAttribute(const char* at) const {
  at = Find<Stops>(at, FEnd);
  if (at == FEnd) RaiseEof(at);
  CheckInAttribute(at);
  return at;
}

[[gnu::always_inline]] inline void TQzSAXXMLReader::CheckInAttribute(const char* at) const {
  if (*at == '<' || *at == '>') {
    Parser().SetCursor(at);
    RaiseMissingAttribute();
  }
}

void TQzSAXXMLReader::RaiseEof(const char* at) const {
  Parser().SetCursor(at);
  TQzTextParser::RaiseEof();
}

void TQzSAXXMLReader::RaiseNotClosed() const {
  const auto [line, column] = LocateConstruct();
  throw EQzXMLParseError(Format(cQzXMLELMNotClosed, line, column), XMLErrorCode::ElementNotClosed);
}

}  // namespace qz
