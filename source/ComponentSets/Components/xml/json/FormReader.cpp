/*
 * Turns a form body into the events of one JSON object. InternalParse goes pair by pair: ReadKey
 * splits the name into segments, SendKey closes and opens containers until the innermost is the
 * one that the value belongs in, and ReadValue then supplies the text. The vector `open` carries
 * the nesting from one pair to the next, which lets neighbouring pairs share containers. The
 * helpers work on one parser, and each relies on the cursor position that the one before it left.
 */
#include "xml/json/FormReader.h"

#include <bit>

#include "Platform/rtl/Text.h"
#include "xml/json/Escape.h"

namespace qz {
namespace {

using Handler = IQzJSONContentHandler;

constexpr TQzCharSet NameStops("=&[]%+");
// Neither "=" nor a bracket stops a value, so "a=b=c" gives "a" the value "b=c".
constexpr TQzCharSet ValueStops("&%+\r\n");

bool AtEncoded(const TQzTextParser& parser, std::string_view bracket) { return StartsText(parser.Rest(), bracket); }

char ReadPercentByte(TQzTextParser& parser) {
  parser.NextChar();
  const char* const start = parser.GetCursor();
  const int high = HexDigitValue(parser.ReadCharA());
  const int low = HexDigitValue(parser.ReadCharA());
  // A negative result marks a character that is no hex digit, so both are tested before they are
  // joined: "4A" gives 4 << 4 | 10 = 74, which is "J".
  if (high < 0 || low < 0) throw EConvertError(Format("'$%s' is not a valid integer value", parser.Since(start)));
  return static_cast<char>(high << 4 | low);
}

// One character, whose UTF-8 bytes are each encoded.
std::string ReadPercentSequence(TQzTextParser& parser) {
  std::string bytes(1, ReadPercentByte(parser));
  // The leading one bits of the first byte give the length of a UTF-8 sequence: "%C3" is 11000011,
  // so two bytes, and another "%" must follow at once. An ASCII byte has none and is complete.
  const size_t size = std::countl_one(static_cast<uint8_t>(bytes[0]));
  if (size == 0) return bytes;
  while (bytes.size() < size) {
    if (parser.CurrCharA() != '%') throw Exception("Invalid UTF8 Encoding detected");
    bytes += ReadPercentByte(parser);
  }
  return DecodeText(bytes, cpUTF8);
}

// Appends the text up to the next stop, with "+" as a blank, and returns that stop; NUL at the end.
char AppendRun(std::string& text, TQzTextParser& parser, const TQzCharSet& stops) {
  for (;; text += ' ') {
    const char* const start = parser.GetCursor();
    parser.SkipTo(stops);
    text += parser.Since(start);
    if (!parser.SkipIf("+")) return parser.CurrCharA();
  }
}

std::string ReadName(TQzTextParser& parser) {
  std::string name;
  // An encoded bracket ends the name and stays unread, since ReadSegment has to see it.
  // "a%20b%5Bc" gives "a b" and leaves the parser on "%5B".
  while (AppendRun(name, parser, NameStops) == '%' && !AtEncoded(parser, "%5B") && !AtEncoded(parser, "%5D")) {
    name += ReadPercentSequence(parser);
  }
  return name;
}

[[noreturn]] void RaiseBracketExpected(std::string_view found) {
  throw Exception(Format(R"(The parser expected to read a "[" character, but "%s", was read instead!)", found));
}

std::string ReadSegment(TQzTextParser& parser) {
  if (!parser.SkipIf("[")) {
    const char* const start = parser.GetCursor();
    parser.SkipChars(3);
    if (!SameText(parser.Since(start), "%5B")) RaiseBracketExpected(parser.Since(start));
  }
  std::string segment = ReadName(parser);
  parser.SkipChars(AtEncoded(parser, "%5D") ? 3 : 1);
  return segment;
}

// The name and the bracketed segments after it.
std::vector<std::string> ReadKey(TQzTextParser& parser) {
  std::vector<std::string> key{ReadName(parser)};
  // Whatever follows the name must open a segment, or ReadSegment raises. "a[0][x]=1" gives "a",
  // "0" and "x", and the parser stops on "=".
  while (!parser.Eof() && parser.CurrCharA() != '=' && parser.CurrCharA() != '&') {
    key.push_back(ReadSegment(parser));
    // Checked at every segment, so that a name with too many brackets fails before the key grows
    // further.
    TQzJSONTextParser::CheckDepth(key.size());
  }
  return key;
}

std::string ReadValue(TQzTextParser& parser) {
  std::string value;
  parser.SkipIf("=");
  for (char stop; (stop = AppendRun(value, parser, ValueStops)) != '&' && !parser.Eof();) {
    // A raw line break is no part of a form's value; an encoded control character is what the client sent.
    if (stop != '%') {
      parser.NextChar();
    } else {
      value += ReadPercentSequence(parser);
    }
  }
  // The test sees the decoded text, so "%5B1%5D" is passed on as [1], without escaping.
  return value.starts_with('[') || value.starts_with('{') ? value : QzStrToJSON(value);
}

bool IsIndex(std::string_view segment) { return segment.empty() || IsDigit(segment.front()); }

}  // namespace

void TQzFormURLEncodedJSONReader::InternalParse() {
  TQzTextParser& parser = *GetParser();
  std::vector<Container> open;
  Send(&Handler::StartDocument);
  Send(&Handler::StartObject);
  parser.SkipWhile('&');
  while (!parser.Eof()) {
    const std::vector<std::string> key = ReadKey(parser);
    if (parser.Eof()) {
      // A body of nothing but "_123" ends here and gives an empty object.
      if (key.size() == 1 && key[0].starts_with('_')) break;
      RaiseBracketExpected("");  // What would follow the name is missing.
    }
    SendKey(open, key);
    // The value is read only after SendKey, because handlers may look at the parser while it still
    // stands before the value.
    Send(&Handler::Value, jdtString, ReadValue(parser));
    if (open.empty() || !open.back().IsArray) Send(&Handler::EndMember);
    while (parser.SkipIf("&")) {
      if (parser.CurrCharA() == '_') parser.SkipTo('&');
    }
  }
  CloseContainers(open, 0);
  Send(&Handler::EndObject);
  Send(&Handler::EndDocument);
}

// Leaves the containers that the key does not share with the one before, and enters its own.
void TQzFormURLEncodedJSONReader::SendKey(std::vector<Container>& open, const std::vector<std::string>& key) {
  // An open container is kept if its key matches and the next segment suits its kind. An open
  // object also takes "0" as a member name, so "a[x]=1&a[0]=2" stays one object, but an empty
  // segment needs an array. The last segment names a value, never a container.
  const auto staysOpen = [&](size_t depth) {
    if (depth >= open.size() || depth + 1 >= key.size() || open[depth].Key != key[depth]) return false;
    return open[depth].IsArray ? IsIndex(key[depth + 1]) : !key[depth + 1].empty();
  };
  size_t depth = 0;
  while (staysOpen(depth)) ++depth;
  // With "a[0][x]" open, "a[1][x]" keeps the array "a" (depth 1), closes the object under "0" and
  // opens another for "1".
  CloseContainers(open, depth);

  // The span points into the caller's key, which lives for one pair only, so it is cleared even
  // when a handler throws.
  const ScopeExit forget = [this] { FSegmentsAhead = {}; };
  for (; depth < key.size(); ++depth) {
    FSegmentsAhead = std::span(key).subspan(depth + 1);
    if (open.empty() || !open.back().IsArray) Send(&Handler::StartMember, std::string_view(key[depth]));
    if (depth + 1 == key.size()) break;
    open.push_back({key[depth], IsIndex(key[depth + 1])});
    Send(open.back().IsArray ? &Handler::StartArray : &Handler::StartObject);
  }
}

void TQzFormURLEncodedJSONReader::CloseContainers(std::vector<Container>& open, size_t keep) {
  for (; open.size() > keep; open.pop_back()) Send(open.back().IsArray ? &Handler::EndArray : &Handler::EndObject);
}

std::unique_ptr<TQzJSONReader> QzCreateJSONReader(bool isUrlFormEncoded) {
  if (isUrlFormEncoded) return std::make_unique<TQzFormURLEncodedJSONReader>();
  return std::make_unique<TQzJSONReader>();
}

}  // namespace qz
