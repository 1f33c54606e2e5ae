/*
 * Turns JSON text into the events of an XML document. InternalParse sends the root element and
 * hands each top-level container to ParseObject or ParseArray, which call ParseValue for what they
 * hold; that either sends a simple element or recurses. All of them share the cursor of one
 * parser: a container method is entered with it on the opening bracket and leaves it just past the
 * closing one. FAttributes is filled anew for the root and for each simple value.
 */
#include "xml/sax/JSONReader.h"

#include "Platform/rtl/Text.h"
#include "xml/json/Messages.h"
#include "xml/sax/Namespaces.h"
#include "xml/sax/XMLParser.h"
#include "xml/uQzJSONInterfaces.h"

namespace qz {
namespace {

using Content = IQzSAXContentHandler;

constexpr TQzCharSet ContainerStart("{[");
constexpr TQzCharSet NameOrObjectEnd("\"}");
constexpr TQzCharSet MemberEnd(",}");
constexpr TQzCharSet ItemEnd(",]");
constexpr TQzCharSet NumberEnd(",]}");

// Builds a valid element name: "1a b" gives "_1a_b", since a digit may not come first and a blank
// may not occur. DecodeUtf8 moves offset on, and an empty member name gives "_".
std::string ElementName(std::string_view member) {
  std::string name;
  for (size_t offset = 0; offset < member.size();) {
    const char32_t c = DecodeUtf8(member, offset);
    if (!IsValidNameChar(c)) {
      name.append(c > 0xFFFF ? 2 : 1, '_');  // One for each UTF-16 unit.
      continue;
    }
    if (name.empty() && !IsValidNameStartChar(c)) name += '_';
    AppendUtf8(name, c);
  }
  return name.empty() ? "_" : name;
}

// Null must be dealt with before, since whatever is neither string nor number comes out as
// boolean.
std::string_view SchemaType(TQzJSONDataType type) {
  return type == jdtString ? "string" : type == jdtNumber ? "decimal" : "boolean";
}

[[noreturn]] void RaiseUnexpected(const TQzTextParser& parser) {
  throw EQzJSONParseError(Format(cQzJSONNotWellFormed, "", parser.PeekString(1)), JSONErrorCode::NotWellFormed);
}

}  // namespace

// Parser() casts to TQzJSONTextParser unchecked, so no other kind may be returned here.
std::unique_ptr<TQzTextParser> TQzSAXJSONReader::CreateParser(ByteSpan buffer, TCodePage codePage) {
  return std::make_unique<TQzJSONTextParserEx>(buffer, codePage);
}

void TQzSAXJSONReader::CheckHandlers() const {
  if (!GetContentHandler()) {
    throw EQzJSONException(std::string(cQzJSONNoContentHandler), JSONErrorCode::NoContentHandler);
  }
  if (!GetErrorHandler()) throw EQzJSONException(std::string(cQzJSONNoErrorHandler), JSONErrorCode::NoErrorHandler);
}

void TQzSAXJSONReader::InternalParse() {
  TQzJSONTextParser& parser = Parser();
  parser.SkipTo(ContainerStart);
  Send(&Content::StartDocument);
  if (parser.Eof()) RaiseUnexpected(parser);

  // The first container names the root, also when others follow. Items of a top-level array take
  // that name too, so [1] gives an array element inside an array element.
  const std::string_view root = parser.CurrCharA() == '{' ? "object" : "array";
  FAttributes.Clear();
  FAttributes.AddView("xsi", "xmlns:xsi", {}, XMLNamespace::SchemaInstance);
  FAttributes.AddView("xsd", "xmlns:xsd", {}, XMLNamespace::Schema);
  Send(&Content::StartElement, "", root, root, FAttributes);
  while (!parser.Eof()) {
    BeginConstruct();
    if (parser.CurrCharA() == '{') {
      ParseObject(1);
    } else if (parser.CurrCharA() == '[') {
      ParseArray(root, 1);
    } else {
      parser.NextChar();  // Any one character may separate two top-level values.
      parser.SkipWhitespace();
      if (!parser.Eof() && !ContainerStart.Contains(parser.CurrCharA())) RaiseUnexpected(parser);
    }
  }
  Send(&Content::EndElement, "", root, root);
  Send(&Content::EndDocument);
}

void TQzSAXJSONReader::ParseValue(std::string_view name, size_t depth) {
  BeginConstruct();
  const char first = Parser().CurrCharA();
  if (!ContainerStart.Contains(first)) return ParseSimpleValue(name);

  // Only an array gets the suffix; its items take the bare name, so {"a": [[1]]} nests aArray,
  // aArray and a.
  const std::string element = std::string(name).append(first == '[' ? "Array" : "");
  Send(&Content::StartElement, "", element, element, GetEmptyAttributes());
  first == '[' ? ParseArray(name, depth + 1) : ParseObject(depth + 1);
  Send(&Content::EndElement, "", element, element);
}

void TQzSAXJSONReader::ParseSimpleValue(std::string_view name) {
  const auto [type, text] = Parser().ReadSimpleValue();
  if (type == jdtNumber) Parser().SkipTo(NumberEnd);

  FAttributes.Clear();
  if (type == jdtNull) {
    FAttributes.AddView("nil", "xsi:nil", XMLNamespace::SchemaInstance, "true");
  } else {
    FAttributes.AddView("type", "xsd:type", XMLNamespace::Schema, SchemaType(type));
  }
  Send(&Content::StartElement, "", name, name, FAttributes);
  Send(&Content::Characters, text);
  Send(&Content::EndElement, "", name, name);
}

void TQzSAXJSONReader::ParseObject(size_t depth) {
  TQzJSONTextParser& parser = Parser();
  // The outermost container has depth 1 and each one inside it adds 1; the check comes before any
  // further descent.
  parser.CheckDepth(depth);
  parser.SkipTo(NameOrObjectEnd);
  for (bool more = parser.CurrCharA() != '}'; more;) {
    BeginConstruct();
    const std::string name = ElementName(parser.ReadString());
    parser.SkipTo(':');
    parser.NextChar();
    parser.SkipWhitespace();
    ParseValue(name, depth);
    parser.SkipTo(MemberEnd);
    more = parser.CurrCharA() != '}';
    if (more) parser.SkipTo(NameOrObjectEnd);
  }
  parser.NextChar();
}

void TQzSAXJSONReader::ParseArray(std::string_view name, size_t depth) {
  TQzJSONTextParser& parser = Parser();
  parser.CheckDepth(depth);
  if (name.size() > MaxArrayNameSize) {
    throw EQzJSONParseError(Format("The name of an array is longer than %d bytes!", MaxArrayNameSize),
                            JSONErrorCode::NotWellFormed);
  }
  // Each turn first steps over the opening bracket or a comma. For [] the first turn finds the
  // closing bracket at once and sends nothing.
  do {
    parser.NextChar();
    parser.SkipWhitespace();
    if (parser.CurrCharA() != ']') ParseValue(name, depth);
    parser.SkipTo(ItemEnd);
  } while (parser.CurrCharA() != ']');
  parser.NextChar();
}

}  // namespace qz
