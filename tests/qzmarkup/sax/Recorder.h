/*
 * Turns SAX events into one line of text, so that a test can compare a whole parse with a single
 * string. Recorder implements the three handler interfaces and collects the events, and Read
 * connects it to a reader, runs the parse and maps failures to short codes. A test that needs the
 * position of a failure uses Recorder directly, as Read drops it.
 */
#pragma once

#include <string>

#include "xml/uQzSAX.h"

namespace qz::test {

/// Writes the events down, separated by blanks. Namespaces stand in braces.
struct Recorder : TQzObject, IQzSAXContentHandler, IQzSAXLexicalHandler, IQzSAXErrorHandler {
  std::string Events;
  // Kept apart from Events, so that a test can check what was reported before the failure.
  std::string Failure;

  void Add(const std::string& event) { Events += (Events.empty() ? "" : " ") + event; }
  static std::string Name(std::string_view uri, std::string_view localName, std::string_view qName) {
    // Keeps what follows the last slash of the URI. Without a slash rfind gives npos, and adding 1
    // wraps to 0, so "u" stays whole: p:a in "u" gives {u}p:a=a.
    std::string name = uri.empty() ? "" : Format("{%s}", uri.substr(uri.rfind('/') + 1));
    return name + (localName == qName ? std::string(qName) : Format("%s=%s", qName, localName));
  }

  void StartPrefixMapping(std::string_view prefix, std::string_view uri) override {
    Add(Format("+%s:%s", prefix, uri));
  }
  void EndPrefixMapping(std::string_view prefix) override { Add(Format("-%s", prefix)); }
  void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                    const IQzSAXAttributes& attributes) override {
    Add("<" + Name(uri, localName, qName));
    for (auto* a = attributes.FirstAttribute(); a; a = a->Next) {
      // Leaves out declarations such as xmlns:xsd and xmlns:xsi, which would clutter the expected
      // texts of the JSON reader.
      if (!a->QName.starts_with("xmlns:xs")) Add(Format("@%s(%s)", Name(a->URI, a->LocalName, a->QName), a->Value));
    }
  }
  void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override {
    Add(Name(uri, localName, qName) + ">");
  }
  void Characters(std::string_view text) override { Add(Format("text(%s)", text)); }
  void IgnorableWhitespace(std::string_view text) override { Add(Format("blank(%s)", text)); }
  void ProcessingInstruction(std::string_view target, std::string_view data) override {
    Add(Format("?%s(%s)", target, data));
  }
  void Comment(std::string_view text) override { Add(Format("comment(%s)", text)); }
  void StartCDATA() override { Add("["); }
  void EndCDATA() override { Add("]"); }
  void StartDTD() override { Add("dtd"); }
  void EndDTD() override { Add("/dtd"); }
  void FatalError(IQzSAXLocator* locator, std::string_view message) override {
    // The position is read during the call, while the reader still stands at the failure.
    Failure = Format("%d:%d %s", locator->GetLineNr(), locator->GetColNr(), message);
  }

  void Listen(TQzSAXReader& reader) {
    // The reader needs both a content and an error handler before it will parse.
    reader.SetContentHandler(this);
    reader.SetLexicalHandler(this);
    reader.SetErrorHandler(this);
  }
};

/// The events of a text, or "code N" or "EOF" when it is refused.
inline std::string Read(TQzSAXReader&& reader, std::string_view bytes, TCodePage codePage = cpUTF8) {
  const auto recorder = MakeRef<Recorder>();
  recorder->Listen(reader);
  try {
    reader.ParseBuffer(AsBytes(bytes), codePage);
  } catch (const EQzTextParserEOF&) {
    return "EOF";
  } catch (const EQzException& error) {
    // Events recorded before the failure are not returned.
    return Format("code %d", error.GetCode());
  }
  return recorder->Events;
}

// Holds views, so the texts must outlive the case, as string literals do.
struct Case {
  std::string_view Text, Expected;
};

}  // namespace qz::test
