/*
 * Picks a reader by the text's first character that is not blank and serves as its three handlers
 * for one parse.
 */
#include "xml/sax/Parser.h"

#include "common/uQzStreams.h"
#include "xml/sax/Input.h"

namespace qz {

void TQzSAXParser::ParseStream(TStream& stream, TCodePage codePage, std::string_view publicID) {
  // May hold the bytes being parsed, so it has to outlive ParseBuffer.
  std::string storage;
  ParseBuffer(AsBytes(QzReadRest(stream, storage)), codePage, publicID);
}

void TQzSAXParser::ParseFile(std::string_view fileName, TFileMode mode, std::string_view publicID) {
  TFileStream file(fileName, mode);
  ParseStream(file, cpDefault, publicID);
}

void TQzSAXParser::ParseBuffer(ByteSpan buffer, TCodePage codePage, std::string_view publicID) {
  OnStart(this);
  const TQzSAXInput input(AsChars(buffer), codePage);
  const auto reader = input.CreateReader();
  reader->SetErrorHandler(this);
  reader->SetLexicalHandler(this);
  reader->SetContentHandler(this);
  reader->ParseBuffer(AsBytes(input.Rest), input.CodePage, publicID);
  // Not reached when the reader raises.
  OnFinished(this);
}

}  // namespace qz
