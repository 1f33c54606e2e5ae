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

// Moves to one of `stops` inside an attribute, where the tag must not end.
[[noreturn]] void RaiseMissingAttribute() {
  throw EQzXMLParseError(std::string(cQzXMLMissingAttribute), XMLErrorCode::MissingAttribute);
}

// Inlined, as it runs up to three times for each attribute.
[[gnu::always_inline]] inline void SkipInAttribute(TQzTextParser& parser, const TQzCharSet& stops) {
  parser.SkipTo(stops);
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

inline TQzSAXXMLReader::TName TQzSAXXMLReader::ReadElementName() {
  TQzXMLParser& parser = Parser();
  const char* const start = parser.GetCursor();
  const char* local = start;
  std::string_view prefix;

  parser.CheckValidNameStartChar();
  parser.SkipTo(PrefixEnd);
  if (parser.CurrCharA() == '<') RaiseNotClosed();
  if (parser.CurrCharA() == ':') {
    prefix = parser.Since(start);
    parser.NextChar();
    local = parser.GetCursor();
    parser.CheckValidNameStartChar();
    parser.SkipTo(LocalNameEnd);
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

  const TOpenElement& element = FOpen.emplace_back(TOpenElement{name, FNamespaceList.GetURI(name.Prefix)});
  Send(&Content::StartElement, element.URI, name.Local, name.Qualified, FAttributes);
  if (parser.CurrCharA() == '/') {
    EndElement(element.URI, name);
    parser.SkipTo('>');
  }
  parser.NextChar();
}

void TQzSAXXMLReader::ParseEndTag() {
  TQzXMLParser& parser = Parser();
  parser.SkipChars(2);
  if (SkipOwnEndTag()) {
    const TOpenElement element = FOpen.back();
    EndElement(element.URI, element.Name);
  } else {
    const TName name = ReadElementName();
    parser.CheckCurrChar('>');
    if (FDepth == 0) RaiseNotClosed();
    EndElement(FNamespaceList.GetURI(name.Prefix), name);
  }
  parser.NextChar();
}

// Whether the innermost open element's own name and ">" follow, which would be read as that element's name again, in
// the same namespace, since its declarations are still in scope. The cursor is then on the ">".
bool TQzSAXXMLReader::SkipOwnEndTag() {
  if (FOpen.empty()) return false;
  const std::string_view name = FOpen.back().Name.Qualified, rest = Parser().Rest();
  if (rest.size() <= name.size() || rest[name.size()] != '>' || !rest.starts_with(name)) return false;
  Parser().SetCursor(rest.data() + name.size());
  return true;
}

void TQzSAXXMLReader::EndElement(std::string_view uri, const TName& name) {
  Send(&Content::EndElement, uri, name.Local, name.Qualified);
  FOpen.pop_back();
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
  SkipInAttribute(parser, AttributePrefixEnd);
  const std::string_view first = Trimmed(parser.Since(start));
  if (parser.CurrCharA() != ':') return {{}, first, first};

  parser.SkipWhile(':');
  const char* const local = parser.GetCursor();
  SkipInAttribute(parser, AttributeNameEnd);
  return {first, Trimmed(parser.Since(local)), Trimmed(parser.Since(start))};
}

std::string_view TQzSAXXMLReader::ReadAttributeValue() {
  TQzXMLParser& parser = Parser();
  SkipInAttribute(parser, QuotesAndBrackets);
  const char quote = parser.ReadCharA();
  const char* const start = parser.GetCursor();
  parser.SkipTo(quote);
  if (parser.Eof()) parser.RaiseEof();
  return parser.Since(start);
}

void TQzSAXXMLReader::RaiseNotClosed() const {
  const auto [line, column] = LocateConstruct();
  throw EQzXMLParseError(Format(cQzXMLELMNotClosed, line, column), XMLErrorCode::ElementNotClosed);
}

}  // namespace qz
