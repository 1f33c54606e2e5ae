#include "xml/sax/XMLReader.h"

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
constexpr TQzCharSet PrefixEnd = BlanksAnd(":<>/");
constexpr TQzCharSet LocalNameEnd = BlanksAnd(">/");
constexpr TQzCharSet AttributeSeparators = BlanksAnd("\"'");
constexpr TQzCharSet AttributePrefixEnd("=:<>");
constexpr TQzCharSet AttributeNameEnd("=<>");
constexpr TQzCharSet QuotesAndBrackets("\"'<>");

// Names are seldom padded, so look before calling out; inlined, as it runs up to three times for each attribute.
[[gnu::always_inline]] inline std::string_view Trimmed(std::string_view name) {
  return name.empty() || IsBlank(name.front()) || IsBlank(name.back()) ? Trim(name) : name;
}

[[noreturn]] void RaiseMissingAttribute() {
  throw EQzXMLParseError(std::string(cQzXMLMissingAttribute), XMLErrorCode::MissingAttribute);
}

// The first byte from `at` on that is, or is not, in `set`; `end` if there is none.
[[gnu::always_inline]] inline const char* FindIn(const char* at, const char* end, const TQzCharSet& set) {
  while (at != end && !set.Contains(*at)) ++at;
  return at;
}
[[gnu::always_inline]] inline const char* FindNotIn(const char* at, const char* end, const TQzCharSet& set) {
  while (at != end && set.Contains(*at)) ++at;
  return at;
}
[[gnu::always_inline]] inline const char* SkipBlanks(const char* at, const char* end) {
  while (at != end && IsBlank(*at)) ++at;
  return at;
}

// Whether `name` stands at `at`, where the text holds more than its bytes.
[[gnu::always_inline]] inline bool SameBytes(const char* at, std::string_view name) {
  return std::memcmp(at, name.data(), name.size()) == 0;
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

  parser.SkipTo('<');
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

// The tags are read with a pointer of their own, which stays in a register; the text parser is given it back before
// every event and every error, so that the locator is exact.
[[gnu::always_inline]] inline TQzSAXXMLReader::TName TQzSAXXMLReader::ReadElementName(const char*& at) {
  const char* const start = at;
  std::string_view prefix;
  const char* local = start;

  CheckNameStart(at);
  at = FindIn(at, FEnd, PrefixEnd);
  if (at != FEnd && *at == '<') {
    Parser().SetCursor(at);
    RaiseNotClosed();
  }
  if (at != FEnd && *at == ':') {
    prefix = {start, at};
    local = ++at;
    CheckNameStart(at);
    at = FindIn(at, FEnd, LocalNameEnd);
  }
  const TName name = {prefix, {local, at}, {start, at}};
  at = SkipBlanks(at, FEnd);
  if (at == FEnd) RaiseEof(at);
  return name;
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
  const TName name = ReadElementName(at);
  ++FDepth;
  ParseAttributes(at);

  const TOpenElement& element = FOpen.emplace_back(TOpenElement{name, FNamespaceList.GetURI(name.Prefix)});
  parser.SetCursor(at);
  Send(&Content::StartElement, element.URI, name.Local, name.Qualified, FAttributes);
  if (*at == '/') {
    EndElement(element.URI, name);
    parser.SkipTo('>');
  }
  parser.NextChar();
}

void TQzSAXXMLReader::ParseEndTag() {
  TQzXMLParser& parser = Parser();
  const char* at = parser.GetCursor() + 2;
  if (SkipOwnEndTag(at)) {
    const TOpenElement element = FOpen.back();
    EndElement(element.URI, element.Name);
  } else {
    const TName name = ReadElementName(at);
    parser.SetCursor(at);
    parser.CheckCurrChar('>');
    if (FDepth == 0) RaiseNotClosed();
    EndElement(FNamespaceList.GetURI(name.Prefix), name);
  }
  parser.SetCursor(at + 1);
}

// Whether the innermost open element's own name and ">" follow, which would be read as that element's name again, in
// the same namespace, since its declarations are still in scope. The cursor is then on the ">".
[[gnu::always_inline]] inline bool TQzSAXXMLReader::SkipOwnEndTag(const char*& at) {
  if (FOpen.empty()) return false;
  const std::string_view name = FOpen.back().Name.Qualified;
  if (static_cast<size_t>(FEnd - at) <= name.size() || at[name.size()] != '>' || !SameBytes(at, name)) return false;
  at += name.size();
  Parser().SetCursor(at);
  return true;
}

void TQzSAXXMLReader::EndElement(std::string_view uri, const TName& name) {
  Send(&Content::EndElement, uri, name.Local, name.Qualified);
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
    at = FindNotIn(at, FEnd, AttributeSeparators);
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
  at = FindInAttribute(at, AttributePrefixEnd);
  const std::string_view first = Trimmed({start, at});
  if (*at != ':') return {{}, first, first};

  while (at != FEnd && *at == ':') ++at;
  const char* const local = at;
  at = FindInAttribute(at, AttributeNameEnd);
  return {first, Trimmed({local, at}), Trimmed({start, at})};
}

[[gnu::always_inline]] inline std::string_view TQzSAXXMLReader::ReadAttributeValue(const char*& at) {
  at = FindInAttribute(at, QuotesAndBrackets);
  const char quote = *at++;
  const char* const start = at;
  at = static_cast<const char*>(std::memchr(at, quote, FEnd - at));
  if (!at) RaiseEof(FEnd);
  return {start, at};
}

// Moves to one of `stops` inside an attribute, where the tag must not end.
[[gnu::always_inline]] inline const char* TQzSAXXMLReader::FindInAttribute(const char* at,
                                                                           const TQzCharSet& stops) const {
  at = FindIn(at, FEnd, stops);
  if (at == FEnd) RaiseEof(at);
  if (*at == '<' || *at == '>') {
    Parser().SetCursor(at);
    RaiseMissingAttribute();
  }
  return at;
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
