#include "xml/json/Reader.h"

#include "Platform/rtl/Numbers.h"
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

void TQzJSONReader::InternalParse() {
  TQzJSONTextParser& parser = *FParser;
  parser.SkipWhitespace();
  Send(&Handler::StartDocument);
  while (!parser.Eof()) {
    if (parser.CurrCharA() == '{' || parser.CurrCharA() == '[') {
      ParseValue(0);
      parser.SkipWhitespace();
    } else {
      ParseLoneValue();
    }
  }
  Send(&Handler::EndDocument);
}

// A simple value at the top level must be the last thing in the text.
void TQzJSONReader::ParseLoneValue() {
  TQzJSONTextParser& parser = *FParser;
  ParseValue(0);
  if (!parser.Eof()) parser.NextChar();
  parser.SkipWhitespace();
  if (!parser.Eof()) parser.RaiseExpected("");
}

inline void TQzJSONReader::ParseValue(size_t depth) {
  TQzJSONTextParser& parser = *FParser;
  if (parser.CurrCharA() == '{') return ParseObject(depth + 1);
  if (parser.CurrCharA() == '[') return ParseArray(depth + 1);
  const auto [type, text] = parser.ReadSimpleValue();
  Send(&Handler::Value, type, text);
  if (type == jdtNumber) parser.SkipTo(NumberEnd);
}

void TQzJSONReader::ParseObject(size_t depth) {
  TQzJSONTextParser& parser = *FParser;
  parser.CheckDepth(depth);
  Send(&Handler::StartObject);
  parser.SkipTo(NameOrObjectEnd);
  for (bool more = parser.CurrCharA() != '}'; more;) {
    Send(&Handler::StartMember, parser.ReadString());
    parser.NextChar();
    parser.SkipTo(':');
    parser.NextChar();
    parser.SkipWhitespace();
    ParseValue(depth);
    Send(&Handler::EndMember);
    parser.SkipTo(MemberEnd);
    more = parser.CurrCharA() != '}';
    if (more) parser.SkipTo(NameOrObjectEnd);
  }
  Send(&Handler::EndObject);
  parser.NextChar();
}

void TQzJSONReader::ParseArray(size_t depth) {
  TQzJSONTextParser& parser = *FParser;
  parser.CheckDepth(depth);
  Send(&Handler::StartArray);
  do {
    parser.NextChar();
    parser.SkipWhitespace();
    if (parser.CurrCharA() != ']') ParseValue(depth);
    parser.SkipTo(ItemEnd);
  } while (parser.CurrCharA() != ']');
  Send(&Handler::EndArray);
  parser.NextChar();
}

}  // namespace qz
