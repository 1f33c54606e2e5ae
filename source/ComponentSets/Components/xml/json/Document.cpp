/*
 * Makes documents from text, bytes, files and streams, and writes them out again. Each factory
 * creates an empty document, loads into it and hands it back; when the load raises, the Ref frees
 * the half-built tree. Loading and saving files both go through the stream methods. Lookups by
 * name pass through RequiredRoot to the root value.
 */
#include "xml/json/Document.h"

#include <filesystem>

#include "common/uQzStreams.h"
#include "xml/json/Messages.h"

namespace qz {

Ref<TQzJSONDocument> TQzJSONDocument::CreateFromJSON(std::string_view json) {
  auto document = Create();
  document->SetAsJSON(json);
  return document;
}

Ref<TQzJSONDocument> TQzJSONDocument::CreateFromJSON(const ByteString& json, TCodePage codePage) {
  return CreateFromJSON(DecodeText(json.str(), codePage));
}

Ref<TQzJSONDocument> TQzJSONDocument::CreateFromFile(std::string_view fileName, TFileMode mode) {
  auto document = Create();
  document->LoadFromFile(fileName, mode);
  return document;
}

Ref<TQzJSONDocument> TQzJSONDocument::CreateFromStream(TStream& stream, TCodePage codePage, bool isUrlFormEncoded) {
  auto document = Create();
  document->LoadFromStream(stream, codePage, isUrlFormEncoded);
  return document;
}

// On an empty document even FindMember raises here, instead of returning null.
TQzJSONBase& TQzJSONDocument::RequiredRoot() const {
  TQzJSONBase* const root = Value();
  if (!root) throw EQzJSONParseError(std::string(cQzJSONNoRoot), JSONErrorCode::NoRoot);
  return *root;
}

TQzJSONMember* TQzJSONDocument::FindMember(std::string_view name, bool caseInsensitive) const {
  return RequiredRoot().FindMember(name, caseInsensitive);
}

TQzJSONMember* TQzJSONDocument::GetMember(std::string_view name, TQzJDOCSelectOptions options) {
  return RequiredRoot().GetMember(name, options);
}

void TQzJSONDocument::LoadFromFile(std::string_view fileName, TFileMode mode) {
  // The error_code overload does not throw, so a path that cannot be queried counts as no file, as
  // does a directory.
  if (std::error_code error; !std::filesystem::is_regular_file(fileName, error)) {
    throw EReadError(Format(cQzJSONNoFile, fileName));
  }
  TFileStream file(fileName, mode);
  LoadFromStream(file);
}

void TQzJSONDocument::SaveToFile(std::string_view fileName, bool formatted) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file, formatted, cpUTF8, true);
}

void TQzJSONDocument::SaveToStream(TStream& stream, bool formatted, TCodePage codePage, bool writeBOM) const {
  // The whole text is built in memory before the first byte is written.
  QzWriteText(stream, formatted ? GetFormattedJSON() : GetAsJSON(), codePage, writeBOM);
}

// The temporary Ref keeps the tree alive until its text is made: `{"a":1}` comes back as `{"a":
// 1}`.
std::string QzFormatJSON(std::string_view json) { return TQzJSONDocument::CreateFromJSON(json)->GetAsJSON(); }

std::string QzFormatJSON(const ByteString& json) {
  return TQzJSONDocument::CreateFromJSON(json, cpDefault)->GetFormattedJSON();
}

}  // namespace qz
