/*
 * Runs each parse through a reader of its own that reports back to the component. The Parse
 * methods differ only in the input they hand on, and the reader's callbacks for names and values
 * are turned into events here.
 */
#include "xml/json/Parser.h"

#include "xml/json/FormReader.h"

namespace qz {

std::unique_ptr<TQzJSONReader> TQzJSONParser::CreateReader(bool isUrlFormEncoded) {
  auto reader = QzCreateJSONReader(isUrlFormEncoded);
  reader->SetErrorHandler(this);
  reader->SetContentHandler(this);
  return reader;
}

void TQzJSONParser::ParseStream(TStream& stream, TCodePage codePage, bool isUrlFormEncoded, std::string_view publicID) {
  // The temporary reader lives until the end of this statement, so it is there for the whole parse
  // and is freed even when the parse raises.
  CreateReader(isUrlFormEncoded)->ParseStream(stream, codePage, publicID);
}

void TQzJSONParser::ParseBuffer(ByteSpan buffer, TCodePage codePage, bool isUrlFormEncoded, std::string_view publicID) {
  CreateReader(isUrlFormEncoded)->ParseBuffer(buffer, codePage, publicID);
}

void TQzJSONParser::ParseFile(std::string_view fileName, TFileMode mode, std::string_view publicID) {
  CreateReader(false)->ParseFile(fileName, mode, publicID);
}

void TQzJSONParser::Parse(std::string_view json, std::string_view publicID) {
  CreateReader(false)->Parse(json, publicID);
}

void TQzJSONParser::Parse(const ByteString& json, TCodePage codePage, std::string_view publicID) {
  CreateReader(false)->Parse(json, codePage, publicID);
}

void TQzJSONParser::StartMember(std::string_view name) {
  // With no handler set, the name is not even wrapped in a QzJSONString.
  if (OnStartMember) OnStartMember(QzJSONString(name));
}

void TQzJSONParser::Value(TQzJSONDataType valueType, std::string_view value) {
  if (OnValue) OnValue(valueType, QzJSONString(value));
}

}  // namespace qz
