/*
 * Runs one parse at a time: the input methods end in ParseBuffer, which creates the parser, checks
 * the handlers and lets InternalParse send the events. FParser is set just while this lasts, and
 * so also marks that a parse is running.
 */
#include "xml/sax/Reader.h"

#include "common/uQzStreams.h"
#include "xml/sax/Errors.h"

namespace qz {

void TQzSAXReader::SetContentHandler(Ref<IQzSAXContentHandler> handler) {
  // Keeps alive the handler whose event may be running. A second replacement in the same event
  // leaves it here and drops the one in between.
  if (FParser && !FReplacedHandler) FReplacedHandler = std::move(FContentHandler);
  FContentHandler = std::move(handler);
}

void TQzSAXReader::ParseStream(TStream& stream, TCodePage codePage, std::string_view publicID) {
  std::string storage;
  ParseBuffer(AsBytes(QzReadRest(stream, storage)), codePage, publicID);
}

void TQzSAXReader::ParseFile(std::string_view fileName, TFileMode mode, std::string_view publicID) {
  TFileStream file(fileName, mode);
  ParseStream(file, cpDefault, publicID);
}

void TQzSAXReader::Parse(std::string_view xml, std::string_view publicID) {
  ParseBuffer(AsBytes(xml), cpUTF8, publicID);
}

void TQzSAXReader::Parse(const ByteString& xml, TCodePage codePage, std::string_view publicID) {
  ParseBuffer(xml.bytes(), codePage, publicID);
}

void TQzSAXReader::ParseBuffer(ByteSpan buffer, TCodePage codePage, std::string_view publicID) {
  QZ_ASSERT(!FParser, "The reader is already parsing");
  FPublicID = publicID;
  FUnexpectedEOF.reset();

  // Deciding the encoding comes first: a name that is not known raises here, before any handler is asked for.
  FParser = CreateParser(buffer, codePage);
  // Runs after the catch block, so FatalError can still ask the locator for a position.
  const ScopeExit finish = [this] {
    FParser.reset();
    FReplacedHandler.reset();
  };
  CheckHandlers();
  try {
    // Gives LocateConstruct a cursor in this buffer even if InternalParse fails before it marks
    // one.
    BeginConstruct();
    InternalParse();
  } catch (const std::exception& error) {
    ReportFailure(error);
    throw;
  }
}

void TQzSAXReader::ReportFailure(const std::exception& error) {
  // Must come before FatalError, whose locator then tells where the unfinished construct starts
  // instead of where the text ends.
  if (dynamic_cast<const EQzTextParserEOF*>(&error)) FUnexpectedEOF = LocateConstruct();
  const auto* own = dynamic_cast<const Exception*>(&error);  // Its message may hold a NUL.
  // The local reference keeps the handler alive if it replaces itself during the call.
  if (const auto handler = FErrorHandler) handler->FatalError(this, own ? own->GetMessage() : error.what());
}

void TQzSAXReader::CheckHandlers() const {
  if (!FContentHandler) throw EQzXMLParseError(std::string(cQzXMLNoContentHandler), XMLErrorCode::NoContentHandler);
  if (!FErrorHandler) throw EQzXMLParseError(std::string(cQzXMLNoErrorHandler), XMLErrorCode::NoErrorHandler);
}

int TQzSAXReader::GetLineNr() const {
  if (FUnexpectedEOF) return FUnexpectedEOF->Line;
  return FParser ? FParser->GetLineNr() : -1;
}

int TQzSAXReader::GetColNr() const {
  if (FUnexpectedEOF) return FUnexpectedEOF->Column;
  return FParser ? FParser->GetColNr() : -1;
}

TQzSAXReader::TLocation TQzSAXReader::LocateConstruct() const {
  const ScopeExit restore = [this, cursor = FParser->GetCursor()] { FParser->SetCursor(cursor); };
  FParser->SetCursor(FConstruct);
  return {FParser->GetLineNr(), FParser->GetColNr()};
}

}  // namespace qz
