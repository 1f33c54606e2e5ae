#include "xml/json/Reader.h"

#include "Platform/rtl/Numbers.h"
#include "xml/json/Handler.h"
#include "xml/json/Messages.h"

namespace qz {
namespace {

using Handler = IQzJSONContentHandler;

constexpr TQzCharSet NameOrObjectEnd("\"}");
constexpr TQzCharSet MemberEnd(",}");
constexpr TQzCharSet ItemEnd(",]");
constexpr TQzCharSet NumberEnd(",]}");

}  // namespace

TQzJSONReader::TQzJSONReader() : FPublicID(IntToStr(reinterpret_cast<uintptr_t>(this))) {}

void TQzJSONReader::SetContentHandler(Ref<IQzJSONContentHandler> handler) {
  if (FParser && !FReplacedHandler) FReplacedHandler = std::move(FContentHandler);
  FContentHandler = std::move(handler);
}

void TQzJSONReader::ReleaseReplacedHandler() {
  while (FReplacedHandler) FReplacedHandler.reset();  // Its destructor may replace the handler again.
}

void TQzJSONReader::ParseStream(TStream& stream, TCodePage codePage, std::string_view publicID) {
  Run({stream, codePage}, publicID);
}

void TQzJSONReader::ParseFile(std::string_view fileName, TFileMode mode, std::string_view publicID) {
  TFileStream file(fileName, mode);
  Run({file, cpDefault}, publicID);
}

void TQzJSONReader::ParseBuffer(ByteSpan buffer, TCodePage codePage, std::string_view publicID) {
  Run({buffer, codePage}, publicID);
}

void TQzJSONReader::Parse(std::string_view json, std::string_view publicID) { Run({AsBytes(json), cpUTF8}, publicID); }

void TQzJSONReader::Parse(const ByteString& json, TCodePage codePage, std::string_view publicID) {
  Run({json.bytes(), codePage}, publicID);
}

int TQzJSONReader::GetLineNr() const { return FParser && !FUnexpectedEOF ? FParser->GetLineNr() : -1; }
int TQzJSONReader::GetColNr() const { return FParser && !FUnexpectedEOF ? FParser->GetColNr() : -1; }

void TQzJSONReader::RaiseNoContentHandler() {
  throw EQzJSONException(std::string(cQzJSONNoContentHandler), JSONErrorCode::NoContentHandler);
}

void TQzJSONReader::CheckHandlers() const {
  CheckContentHandler();
  if (!FErrorHandler) throw EQzJSONException(std::string(cQzJSONNoErrorHandler), JSONErrorCode::NoErrorHandler);
}

void TQzJSONReader::Run(TQzJSONTextParser&& parser, std::string_view publicID) {
  QZ_ASSERT(!FParser, "The reader is already parsing");
  FPublicID = publicID;
  CheckHandlers();

  FUnexpectedEOF = false;
  FParser = &parser;
  const ScopeExit finish = [this] {
    FParser = nullptr;
    ReleaseReplacedHandler();
  };
  try {
    InternalParse();
  } catch (const std::exception& error) {
    ReportFailure(error);
    throw;
  }
}

void TQzJSONReader::ReportFailure(const std::exception& error) {
  FUnexpectedEOF = dynamic_cast<const EQzTextParserEOF*>(&error) != nullptr;
  const auto* own = dynamic_cast<const Exception*>(&error);  // Its message may hold a NUL.
  if (const auto handler = FErrorHandler) handler->FatalError(this, own ? own->GetMessage() : error.what());
}

// Each event through the content handler's interface, which may replace the handler during its own event.
struct TQzJSONReader::Forward {
  TQzJSONReader& Reader;

  void StartDocument() { Reader.Send(&Handler::StartDocument); }
  void StartObject() { Reader.Send(&Handler::StartObject); }
  void StartMember(std::string_view name) { Reader.Send(&Handler::StartMember, name); }
  void StartArray() { Reader.Send(&Handler::StartArray); }
  void Value(TQzJSONDataType type, std::string_view text) { Reader.Send(&Handler::Value, type, text); }
  void EndArray() { Reader.Send(&Handler::EndArray); }
  void EndMember() { Reader.Send(&Handler::EndMember); }
  void EndObject() { Reader.Send(&Handler::EndObject); }
  void EndDocument() { Reader.Send(&Handler::EndDocument); }
};

// The tree builder's own events, called directly while it stays the content handler: a load sends it a few hundred
// thousand. It runs no code of a caller's but where a container starts, which a node outside the load may take in and
// which may then set another handler; that one gets the rest through its interface.
class TQzJSONReader::Build {
 public:
  Build(TQzJSONReader& reader, TQzJSONHandler& builder) : FReader(reader), FBuilder(&builder) {}

  void StartDocument() {
    Send([](TQzJSONHandler& builder) { builder.TQzJSONHandler::StartDocument(); }, &Handler::StartDocument);
  }
  void StartObject() {
    Send([](TQzJSONHandler& builder) { builder.TQzJSONHandler::StartObject(); }, &Handler::StartObject);
    if (FReader.FReplacedHandler) [[unlikely]]
      Stop();
  }
  void StartMember(std::string_view name) {
    Send([name](TQzJSONHandler& builder) { builder.TQzJSONHandler::StartMember(name); }, &Handler::StartMember, name);
  }
  void StartArray() {
    Send([](TQzJSONHandler& builder) { builder.TQzJSONHandler::StartArray(); }, &Handler::StartArray);
    if (FReader.FReplacedHandler) [[unlikely]]
      Stop();
  }
  void Value(TQzJSONDataType type, std::string_view text) {
    Send([=](TQzJSONHandler& builder) { builder.TQzJSONHandler::Value(type, text); }, &Handler::Value, type, text);
  }
  void EndArray() {
    Send([](TQzJSONHandler& builder) { builder.TQzJSONHandler::EndArray(); }, &Handler::EndArray);
  }
  void EndMember() {
    Send([](TQzJSONHandler& builder) { builder.TQzJSONHandler::EndMember(); }, &Handler::EndMember);
  }
  void EndObject() {
    Send([](TQzJSONHandler& builder) { builder.TQzJSONHandler::EndObject(); }, &Handler::EndObject);
  }
  void EndDocument() {
    Send([](TQzJSONHandler& builder) { builder.TQzJSONHandler::EndDocument(); }, &Handler::EndDocument);
  }

 private:
  void Send(const auto& direct, auto event, auto... arguments) {
    if (!FBuilder) [[unlikely]]
      return Forward(event, arguments...);
    direct(*FBuilder);
  }
  // Out of the way of the loop, which the compiler then keeps whole.
  [[gnu::cold, gnu::noinline]] void Forward(auto event, auto... arguments) { FReader.Send(event, arguments...); }
  [[gnu::cold, gnu::noinline]] void Stop() {
    FBuilder = nullptr;
    FReader.ReleaseReplacedHandler();
  }

  TQzJSONReader& FReader;
  TQzJSONHandler* FBuilder;
};

void TQzJSONReader::InternalParse() {
  // Not a class derived from it, whose events may differ. The type is compared first: a cast that fails walks the
  // handler's whole hierarchy, which costs a deserializer's small text more than its parse. A missing handler, which a
  // derived reader's own check may let through, is refused on the general road.
  if (IQzJSONContentHandler* const handler = FContentHandler.get();
      handler && typeid(*handler) == typeid(TQzJSONHandler)) {
    Build build(*this, dynamic_cast<TQzJSONHandler&>(*handler));
    return ParseDocument(build);
  }
  Forward forward{*this};
  ParseDocument(forward);
}

template <class Events>
void TQzJSONReader::ParseDocument(Events& events) {
  TQzJSONTextParser& parser = *FParser;
  parser.SkipWhitespace();
  events.StartDocument();
  while (!parser.Eof()) {
    if (parser.CurrCharA() == '{' || parser.CurrCharA() == '[') {
      ParseValue(events, 0);
      parser.SkipWhitespace();
    } else {
      ParseLoneValue(events);
    }
  }
  events.EndDocument();
}

// A simple value at the top level must be the last thing in the text.
template <class Events>
void TQzJSONReader::ParseLoneValue(Events& events) {
  TQzJSONTextParser& parser = *FParser;
  ParseValue(events, 0);
  if (!parser.Eof()) parser.NextChar();
  parser.SkipWhitespace();
  if (!parser.Eof()) parser.RaiseExpected("");
}

template <class Events>
inline void TQzJSONReader::ParseValue(Events& events, size_t depth) {
  TQzJSONTextParser& parser = *FParser;
  if (parser.CurrCharA() == '{') return ParseObject(events, depth + 1);
  if (parser.CurrCharA() == '[') return ParseArray(events, depth + 1);
  const auto [type, text] = parser.ReadSimpleValue();
  events.Value(type, text);
  if (type == jdtNumber) parser.SkipTo(NumberEnd);
}

template <class Events>
void TQzJSONReader::ParseObject(Events& events, size_t depth) {
  TQzJSONTextParser& parser = *FParser;
  parser.CheckDepth(depth);
  events.StartObject();
  parser.SkipTo(NameOrObjectEnd);
  for (bool more = parser.CurrCharA() != '}'; more;) {
    events.StartMember(parser.ReadString());
    parser.NextChar();
    parser.SkipTo(':');
    parser.NextChar();
    parser.SkipWhitespace();
    ParseValue(events, depth);
    events.EndMember();
    parser.SkipTo(MemberEnd);
    more = parser.CurrCharA() != '}';
    if (more) parser.SkipTo(NameOrObjectEnd);
  }
  events.EndObject();
  parser.NextChar();
}

template <class Events>
void TQzJSONReader::ParseArray(Events& events, size_t depth) {
  TQzJSONTextParser& parser = *FParser;
  parser.CheckDepth(depth);
  events.StartArray();
  do {
    parser.NextChar();
    parser.SkipWhitespace();
    if (parser.CurrCharA() != ']') ParseValue(events, depth);
    parser.SkipTo(ItemEnd);
  } while (parser.CurrCharA() != ']');
  events.EndArray();
  parser.NextChar();
}

}  // namespace qz
