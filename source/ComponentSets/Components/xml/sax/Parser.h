/*
 * Declares a component that is its own handler for a reader and passes what it hears on as events.
 * The parse methods all lead to ParseBuffer, which fires OnStart, lets the reader call the
 * protected overrides, and fires OnFinished if nothing was raised. Each override fires the event
 * of its name with the arguments as they come, so an event handler must copy whatever it needs
 * after it returns.
 */
#pragma once

#include <string_view>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Component.h"
#include "Platform/rtl/Stream.h"
#include "xml/sax/Handlers.h"

namespace qz {

// But for the error event, the first argument is the component. The others are those of the handler interfaces.
using TQzSAXOnError = Event<IQzSAXLocator*, std::string_view>;
using TQzSAXOnStartDocument = TNotifyEvent;
using TQzSAXOnEndDocument = TNotifyEvent;
using TQzSAXOnEndProlog = TNotifyEvent;
using TQzSAXOnStartDTD = TNotifyEvent;
using TQzSAXOnEndDTD = TNotifyEvent;
using TQzSAXOnStartCDATA = TNotifyEvent;
using TQzSAXOnEndCDATA = TNotifyEvent;
using TQzSAXOnComment = Event<TObject*, std::string_view>;
using TQzSAXOnCharacters = Event<TObject*, std::string_view>;
using TQzSAXOnIgnorableWhitespace = Event<TObject*, std::string_view>;
using TQzSAXOnProcessingInstruction = Event<TObject*, std::string_view, std::string_view>;
using TQzSAXOnStartPrefixMapping = Event<TObject*, std::string_view, std::string_view>;
using TQzSAXOnEndPrefixMapping = Event<TObject*, std::string_view>;
using TQzSAXOnStartElement =
    Event<TObject*, std::string_view, std::string_view, std::string_view, const IQzSAXAttributes&>;
using TQzSAXOnEndElement = Event<TObject*, std::string_view, std::string_view, std::string_view>;

/// Reads a text event by event, without a handler class of your own. A text that starts with "<" is read by
/// TQzSAXXMLReader and any other by TQzSAXJSONReader; their errors fire OnFatalError and then leave the parse call.
class TQzSAXParser : public TComponent,
                     public virtual IQzSAXErrorHandler,
                     public virtual IQzSAXContentHandler,
                     public virtual IQzSAXLexicalHandler {
 public:
  using TComponent::TComponent;

  void ParseStream(TStream& stream, TCodePage codePage = cpDefault, std::string_view publicID = {});
  // Has no code page to give: a byte order mark or the text itself decides.
  void ParseFile(std::string_view fileName, TFileMode mode = fmOpenRead, std::string_view publicID = {});
  void ParseBuffer(ByteSpan buffer, TCodePage codePage = cpDefault, std::string_view publicID = {});
  // The text counts as UTF-8 here; the overload below is for bytes in another code page.
  void Parse(std::string_view xml, std::string_view publicID = {}) { ParseBuffer(AsBytes(xml), cpUTF8, publicID); }
  void Parse(const ByteString& xml, TCodePage codePage, std::string_view publicID = {}) {
    ParseBuffer(xml.bytes(), codePage, publicID);
  }

  /// The first event of every parse call, and the last of one that succeeds.
  TNotifyEvent OnStart, OnFinished;
  TQzSAXOnStartDocument OnStartDocument;
  // Fires before OnFinished, which waits until the reader's parse has returned.
  TQzSAXOnEndDocument OnEndDocument;
  TQzSAXOnStartPrefixMapping OnStartPrefixMapping;
  TQzSAXOnEndPrefixMapping OnEndPrefixMapping;
  // The arguments after the sender are namespace URI, local name, qualified name and attributes.
  // From JSON the URI is empty and both names are the same: {"a": 1} gives object, then a.
  TQzSAXOnStartElement OnStartElement;
  TQzSAXOnEndElement OnEndElement;
  // From JSON every simple value comes through here, so null arrives as the text null and a blank
  // string does not go to OnIgnorableWhitespace.
  TQzSAXOnCharacters OnCharacters;
  // A handler that wants all the text of an XML document must take this one as well as
  // OnCharacters.
  TQzSAXOnIgnorableWhitespace OnIgnorableWhitespace;
  TQzSAXOnProcessingInstruction OnProcessingInstruction;
  // The five events from here to OnEndCDATA come from XML input only.
  TQzSAXOnComment OnComment;
  TQzSAXOnStartDTD OnStartDTD;
  TQzSAXOnEndDTD OnEndDTD;
  TQzSAXOnStartCDATA OnStartCDATA;
  TQzSAXOnEndCDATA OnEndCDATA;
  // The locator is the reader, which is destroyed when the parse call ends, so it must not be
  // kept. An exception raised by OnStart or OnFinished does not come here, as neither runs inside
  // the reader's parse.
  TQzSAXOnError OnFatalError;
  /// The readers give no occasion for these.
  TQzSAXOnError OnWarning, OnError;
  TQzSAXOnEndProlog OnEndProlog;

 protected:
  void Warning(IQzSAXLocator* locator, std::string_view message) override { OnWarning(locator, message); }
  void Error(IQzSAXLocator* locator, std::string_view message) override { OnError(locator, message); }
  void FatalError(IQzSAXLocator* locator, std::string_view message) override { OnFatalError(locator, message); }

  void StartDocument() override { OnStartDocument(this); }
  void EndDocument() override { OnEndDocument(this); }
  void StartPrefixMapping(std::string_view prefix, std::string_view uri) override {
    OnStartPrefixMapping(this, prefix, uri);
  }
  void EndPrefixMapping(std::string_view prefix) override { OnEndPrefixMapping(this, prefix); }
  void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                    const IQzSAXAttributes& attributes) override {
    OnStartElement(this, uri, localName, qName, attributes);
  }
  void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override {
    OnEndElement(this, uri, localName, qName);
  }
  void Characters(std::string_view text) override { OnCharacters(this, text); }
  void IgnorableWhitespace(std::string_view whiteSpace) override { OnIgnorableWhitespace(this, whiteSpace); }
  void ProcessingInstruction(std::string_view target, std::string_view data) override {
    OnProcessingInstruction(this, target, data);
  }

  void Comment(std::string_view comment) override { OnComment(this, comment); }
  void StartCDATA() override { OnStartCDATA(this); }
  void EndCDATA() override { OnEndCDATA(this); }
  void StartDTD() override { OnStartDTD(this); }
  void EndDTD() override { OnEndDTD(this); }
};

}  // namespace qz
