#pragma once

#include <string>
#include <string_view>

#include "common/uQzObject.h"
#include "xml/json/TextParser.h"
#include "xml/uQzJSONInterfaces.h"

namespace qz {

/// Reads JSON text once and reports it to a content handler. Both handlers must be set.
///
/// It checks the characters it needs and passes over what lies between them: `{a:1}` is an empty object, `[1 2]` is
/// `[1]`, `1.2.3` counts as a number, and several objects or arrays may follow one another. A syntax error, or nesting
/// beyond MaxNestingDepth, raises EQzJSONParseError, a misspelt literal naming the character where it differs ("trux"
/// names "x"); a text that ends inside a string or container raises
/// EQzTextParserEOF before the string's Value or the container's End. Any white space may stand around the values at
/// the top, not only blanks, and a text of one character such as "1" is read under a single-byte code page too, where
/// a check for wide encodings would take it for UTF-32. Bytes that are not valid UTF-8 reach the handler as U+FFFD,
/// unless a single-byte code page was named, in which such a text is read instead.
/// One parse at a time.
class TQzJSONReader : public TQzObject, public virtual IQzJSONLocator, public virtual IQzJSONReader {
 public:
  TQzJSONReader();

  Ref<IQzJSONContentHandler> GetContentHandler() const override { return FContentHandler; }
  Ref<IQzJSONErrorHandler> GetErrorHandler() const override { return FErrorHandler; }
  void SetContentHandler(Ref<IQzJSONContentHandler> handler) override;
  void SetErrorHandler(Ref<IQzJSONErrorHandler> handler) override { FErrorHandler = std::move(handler); }

  void ParseStream(TStream& stream, TCodePage codePage = cpDefault, std::string_view publicID = {}) override;
  void ParseFile(std::string_view fileName, TFileMode mode = fmOpenRead, std::string_view publicID = {}) override;
  void ParseBuffer(ByteSpan buffer, TCodePage codePage = cpDefault, std::string_view publicID = {}) override;
  void Parse(std::string_view json, std::string_view publicID = {}) override;
  void Parse(const ByteString& json, TCodePage codePage, std::string_view publicID = {}) override;

  int GetLineNr() const override;
  int GetColNr() const override;
  std::string GetPublicID() const override { return FPublicID; }

  /// The text source of the running parse, else null. A handler may look ahead in it and use its marks, but not move
  /// it. It stands on the bracket during a container's start and end, on the closing quote during a name or a string,
  /// and after any other value.
  TQzJSONTextParser* GetParser() const { return FParser; }

 protected:
  /// Raises when a handler that InternalParse needs is missing.
  virtual void CheckHandlers() const;
  /// Sends the events for the text in GetParser(). What it raises is reported to the error handler.
  virtual void InternalParse();

  /// Calls an event of the present content handler: `Send(&IQzJSONContentHandler::StartMember, name)`.
  void Send(auto event, auto... arguments) {
    CheckContentHandler();
    (FContentHandler.get()->*event)(arguments...);
    if (FReplacedHandler) ReleaseReplacedHandler();
  }
  void CheckContentHandler() const {
    if (!FContentHandler) RaiseNoContentHandler();
  }

 private:
  [[noreturn]] static void RaiseNoContentHandler();
  void ReleaseReplacedHandler();
  void Run(TQzJSONTextParser&& parser, std::string_view publicID);
  void ReportFailure(const std::exception& error);
  // The grammar, over the events of a content handler in general or, called directly, of the tree builder.
  struct Forward;
  class Build;
  template <class Events>
  void ParseDocument(Events& events);
  template <class Events>
  void ParseValue(Events& events, size_t depth);
  template <class Events>
  void ParseObject(Events& events, size_t depth);
  template <class Events>
  void ParseArray(Events& events, size_t depth);
  template <class Events>
  void ParseLoneValue(Events& events);

  std::string FPublicID;
  Ref<IQzJSONContentHandler> FContentHandler;
  // Holds a handler that is replaced during its own event, which spares every event a reference count.
  Ref<IQzJSONContentHandler> FReplacedHandler;
  Ref<IQzJSONErrorHandler> FErrorHandler;
  TQzJSONTextParser* FParser = nullptr;
  bool FUnexpectedEOF = false;
};

}  // namespace qz
