// A node's ways to and from text.

#include "Platform/rtl/StringList.h"
#include "Platform/rtl/Xslt.h"
#include "common/uQzStreams.h"
#include "xml/dom/Builder.h"
#include "xml/dom/Document.h"
#include "xml/dom/JSONWriter.h"
#include "xml/dom/NodeExtras.h"
#include "xml/dom/XMLWriter.h"
#include "xml/sax/XMLParser.h"
#include "xml/serialization/Routines.h"

namespace qz {

void TQzDOMNode::LoadFromStream(TStream& stream, TCodePage codePage) {
  // Declared outside the call so that bytes placed in it stay valid until the parse is over.
  std::string storage;
  Load({QzReadRest(stream, storage), codePage});
}

void TQzDOMNode::Load(const TQzSAXInput& input) { TQzDOMParser(*this).Parse(input); }

// Returns a reference, so that a handler can be assigned through it. The index must agree with the
// one that the matching DoDOMParse method passes to FireParseEvent: 0 for warnings, 1 for errors,
// 2 for fatal errors.
TQzDOMParseError& TQzDOMNode::OnParseWarning() { return Extras().ParseEvents[0]; }
TQzDOMParseError& TQzDOMNode::OnParseError() { return Extras().ParseEvents[1]; }
TQzDOMParseError& TQzDOMNode::OnParseFatalError() { return Extras().ParseEvents[2]; }

void TQzDOMNode::FireParseEvent(size_t index, IQzSAXLocator* locator, std::string_view message, bool& handled) const {
  // A node without extras has no handlers, so `handled` keeps the value that the caller gave it.
  if (const TExtras* extras = FindExtras()) extras->ParseEvents[index](locator, message, handled);
}

void TQzDOMNode::DoDOMParseWarning(IQzSAXLocator* locator, std::string_view message, bool& handled) {
  FireParseEvent(0, locator, message, handled);
}

void TQzDOMNode::DoDOMParseError(IQzSAXLocator* locator, std::string_view message, bool& handled) {
  FireParseEvent(1, locator, message, handled);
}

void TQzDOMNode::DoDOMParseFatalError(IQzSAXLocator* locator, std::string_view message, bool& handled) {
  FireParseEvent(2, locator, message, handled);
}

void TQzDOMNode::SaveToStream(TStream& stream, TCodePage codePage, bool formatted) const {
  WriteString(stream, TQzDOMXMLWriter(formatted, stream, codePage).Write(*this).Take(), codePage);
}

std::string TQzDOMNode::GetXML() const { return TQzDOMXMLWriter(false).Write(*this).Take(); }
std::string TQzDOMNode::GetFormattedXML() const { return TQzDOMXMLWriter(true).Write(*this).Take(); }

void TQzDOMNode::SaveToJSONStream(TStream& stream, TCodePage codePage, bool formatted) const {
  // The writer is not given the stream: the whole text is built in memory first, so an exception
  // while building it leaves the stream untouched.
  WriteString(stream, TQzDOMJSONWriter(formatted).Write(*this).Take(codePage), codePage);
}

bool TQzDOMNode::CanSerialize(TQzSerializeFormat format) { return format == sfJSON || format == sfXML; }

TQzSerializedData TQzDOMNode::Serialize(TQzSerializeFormat format, const TStringList* params) {
  if (!CanSerialize(format)) return QzSerialize(format, this);
  // Applies to JSON alone and needs exactly "true"; for XML the parameter has no effect.
  if (format == sfJSON && params && params->GetValue("excluderoot") == "true") {
    return TQzDOMJSONWriter(false).WriteMembers(*this).Take();
  }
  TMemoryStream stream;
  format == sfXML ? SaveToStream(stream, cpUTF8, false) : SaveToJSONStream(stream, cpUTF8, false);
  return stream.Take();
}

void TQzDOMNode::Transform(const TQzDOMNode* stylesheet, std::string& output) const {
  QZ_ASSERT(stylesheet);
  // Both trees go in as unformatted XML text, so neither is changed. `output` is assigned only
  // once the transformation has returned, and keeps its old value if that throws.
  output = XsltTransform(GetXML(), stylesheet->GetXML());
}

void TQzDOMNode::Transform(std::string_view stylesheetFileName, std::string& output) const {
  const std::string bytes = ReadFile(stylesheetFileName);
  // The parser serves here just to turn the file's bytes into text. `bytes` is a named variable so
  // that it outlives the parser reading from it.
  output = XsltTransform(GetXML(), TQzXMLParser(AsBytes(bytes), cpDefault).GetText());
}

// The result text is parsed into a new document, so this suits stylesheets that produce XML. For
// other results, the overload with a string gives the text as it is.
Ref<TQzDOMDocument> TQzDOMNode::Transform(const TQzDOMNode* stylesheet) const {
  std::string output;
  Transform(stylesheet, output);
  return TQzDOMDocument::CreateFromXML(output);
}

Ref<TQzDOMDocument> TQzDOMNode::Transform(std::string_view stylesheetFileName) const {
  std::string output;
  Transform(stylesheetFileName, output);
  return TQzDOMDocument::CreateFromXML(output);
}

}  // namespace qz
