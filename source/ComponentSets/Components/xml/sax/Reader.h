#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Variant.h"
#include "common/uQzObject.h"
#include "common/uQzTextParser.h"
#include "xml/sax/Attributes.h"
#include "xml/sax/Handlers.h"

namespace qz {

class IQzSAXXMLReader : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E13EA94C-8AAE-450D-BCA6-03FD63522ED8}";

  virtual Ref<IQzSAXLexicalHandler> GetLexicalHandler() const = 0;
  virtual Ref<IQzSAXContentHandler> GetContentHandler() const = 0;
  virtual Ref<IQzSAXErrorHandler> GetErrorHandler() const = 0;
  /// A handler may be replaced inside an event: the next event goes to the new one, and the old one lives until it
  /// returns. A parse needs a content handler and an error handler.
  virtual void SetLexicalHandler(Ref<IQzSAXLexicalHandler> handler) = 0;
  virtual void SetContentHandler(Ref<IQzSAXContentHandler> handler) = 0;
  virtual void SetErrorHandler(Ref<IQzSAXErrorHandler> handler) = 0;

  /// The suite's readers know no features and no properties: they answer false and Null, and ignore what is set.
  virtual bool GetFeature(std::string_view feature) const = 0;
  virtual Variant GetProperty(std::string_view name) const = 0;
  virtual void SetFeature(std::string_view feature, bool value) = 0;
  virtual void SetProperty(std::string_view name, const Variant& value) = 0;

  /// Reads from the stream's position to its end. Text in memory is read in place, so a handler must not change it.
  ///
  /// An encoding that is not known raises EEncodingError, and a missing handler its reader's error, before any event.
  /// Every failure after that reaches the error handler's FatalError first, and then leaves the parse call.
  virtual void ParseStream(TStream& stream, TCodePage codePage = cpDefault, std::string_view publicID = {}) = 0;
  virtual void ParseFile(std::string_view fileName, TFileMode mode = fmOpenRead, std::string_view publicID = {}) = 0;
  virtual void ParseBuffer(ByteSpan buffer, TCodePage codePage = cpDefault, std::string_view publicID = {}) = 0;
  /// Text is UTF-8, whatever its declaration says.
  virtual void Parse(std::string_view xml, std::string_view publicID = {}) = 0;
  virtual void Parse(const ByteString& xml, TCodePage codePage, std::string_view publicID = {}) = 0;
};

/// What the readers of SAX events share: the handlers, the ways to give input, and the locator. One parse at a time.
class TQzSAXReader : public TQzObject, public virtual IQzSAXLocator, public virtual IQzSAXXMLReader {
 public:
  Ref<IQzSAXLexicalHandler> GetLexicalHandler() const override { return FLexicalHandler; }
  Ref<IQzSAXContentHandler> GetContentHandler() const override { return FContentHandler; }
  Ref<IQzSAXErrorHandler> GetErrorHandler() const override { return FErrorHandler; }
  void SetLexicalHandler(Ref<IQzSAXLexicalHandler> handler) override { FLexicalHandler = std::move(handler); }
  void SetContentHandler(Ref<IQzSAXContentHandler> handler) override;
  void SetErrorHandler(Ref<IQzSAXErrorHandler> handler) override { FErrorHandler = std::move(handler); }

  bool GetFeature(std::string_view) const override { return false; }
  Variant GetProperty(std::string_view) const override { return Variant::Null(); }
  void SetFeature(std::string_view, bool) override {}
  void SetProperty(std::string_view, const Variant&) override {}

  void ParseStream(TStream& stream, TCodePage codePage = cpDefault, std::string_view publicID = {}) override;
  void ParseFile(std::string_view fileName, TFileMode mode = fmOpenRead, std::string_view publicID = {}) override;
  void ParseBuffer(ByteSpan buffer, TCodePage codePage = cpDefault, std::string_view publicID = {}) override;
  void Parse(std::string_view xml, std::string_view publicID = {}) override;
  void Parse(const ByteString& xml, TCodePage codePage, std::string_view publicID = {}) override;

  int GetPosition() const override { return FParser ? FParser->GetPosition() : -1; }
  /// After an unexpected end of the text, and until the next parse, these tell where the unfinished construct began.
  int GetLineNr() const override;
  int GetColNr() const override;
  std::string GetPublicID() const override { return FPublicID; }

 protected:
  virtual std::unique_ptr<TQzTextParser> CreateParser(ByteSpan buffer, TCodePage codePage) = 0;
  /// Raises unless both required handlers are set.
  virtual void CheckHandlers() const;
  /// Sends the events for the text in GetParser(). What it raises is reported to the error handler.
  virtual void InternalParse() = 0;

  struct TLocation {
    int Line, Column;
  };

  TQzTextParser& GetParser() const { return *FParser; }
  const IQzSAXAttributes& GetEmptyAttributes() const { return FEmptyAttributes; }
  /// Notes that a tag, a run of text or the like starts at the cursor.
  void BeginConstruct() { FConstruct = FParser->GetCursor(); }
  TLocation LocateConstruct() const;

  /// Calls an event of the present handler: `Send(&IQzSAXContentHandler::Characters, text)`.
  template <class... Parameters>
  void Send(void (IQzSAXContentHandler::*event)(Parameters...), std::type_identity_t<Parameters>... arguments) {
    if (!FContentHandler) CheckHandlers();
    (FContentHandler.get()->*event)(arguments...);
    while (FReplacedHandler) FReplacedHandler.reset();  // Its destructor may replace the handler again.
  }
  template <class... Parameters>
  void Send(void (IQzSAXLexicalHandler::*event)(Parameters...), std::type_identity_t<Parameters>... arguments) {
    if (const auto handler = FLexicalHandler) (handler.get()->*event)(arguments...);
  }

 private:
  void ReportFailure(const std::exception& error);

  std::string FPublicID;
  Ref<IQzSAXLexicalHandler> FLexicalHandler;
  Ref<IQzSAXContentHandler> FContentHandler;
  // Holds a handler that is replaced during its own event, which spares every event a reference count.
  Ref<IQzSAXContentHandler> FReplacedHandler;
  Ref<IQzSAXErrorHandler> FErrorHandler;
  std::unique_ptr<TQzTextParser> FParser;
  const char* FConstruct = nullptr;
  std::optional<TLocation> FUnexpectedEOF;
  TQzSAXXMAttributes FEmptyAttributes;
};

}  // namespace qz
