/*
 * Offers parsing as a component whose callbacks fire events. A Parse method hands its input to a
 * new reader that has the component as its content and error handler, and the reader calls back
 * through the overridden methods, which pass each call on to the event of the matching name. The
 * events therefore fire while the Parse method is still running.
 */
#pragma once

#include "Platform/rtl/Component.h"
#include "xml/json/Reader.h"

namespace qz {

using TQzJSONOnError = Event<IQzJSONLocator*, std::string_view>;
using TQzJSONOnStartDocument = Event<>;
using TQzJSONOnStartObject = Event<>;
using TQzJSONOnStartMember = Event<const QzJSONString&>;
using TQzJSONOnStartArray = Event<>;
using TQzJSONOnValue = Event<TQzJSONSimpleDataType, const QzJSONString&>;
using TQzJSONOnEndArray = Event<>;
using TQzJSONOnEndMember = Event<>;
using TQzJSONOnEndObject = Event<>;
using TQzJSONOnEndDocument = Event<>;

/// The JSON and form readers as a component with events. Names and values keep their escapes (see QzJSONtoStr). A
/// parse that fails fires OnFatalError and then raises.
class TQzJSONParser : public TComponent, public virtual IQzJSONErrorHandler, public virtual IQzJSONContentHandler {
 public:
  using TComponent::TComponent;

  // Each handler gets the locator and the message just as the reader passed them.
  TQzJSONOnError OnWarning, OnError, OnFatalError;
  /// For the application's own use: the component never fires these two.
  TNotifyEvent OnStart, OnFinished;
  TQzJSONOnStartDocument OnStartDocument;
  TQzJSONOnStartObject OnStartObject;
  TQzJSONOnStartMember OnStartMember;
  TQzJSONOnStartArray OnStartArray;
  TQzJSONOnValue OnValue;
  TQzJSONOnEndArray OnEndArray;
  TQzJSONOnEndMember OnEndMember;
  TQzJSONOnEndObject OnEndObject;
  TQzJSONOnEndDocument OnEndDocument;

  // With the defaults the input is read as JSON under cpDefault; form data has to be asked for.
  void ParseStream(TStream& stream, TCodePage codePage = cpDefault, bool isUrlFormEncoded = false,
                   std::string_view publicID = {});
  void ParseBuffer(ByteSpan buffer, TCodePage codePage = cpDefault, bool isUrlFormEncoded = false,
                   std::string_view publicID = {});
  // There is no form flag here or in the Parse overloads, which ask for a JSON reader in every
  // case.
  void ParseFile(std::string_view fileName, TFileMode mode = fmOpenRead, std::string_view publicID = {});
  void Parse(std::string_view json, std::string_view publicID = {});
  // Unlike ParseBuffer, this overload has no default code page.
  void Parse(const ByteString& json, TCodePage codePage, std::string_view publicID = {});

  void SetDocumentLocator(IQzJSONLocator* locator) final { FLocator = locator; }
  // A descendant that overrides one of the content methods takes the place of its event, which
  // then fires only if the override calls the inherited method.
  void StartDocument() override { OnStartDocument(); }
  void StartObject() override { OnStartObject(); }
  void StartMember(std::string_view name) override;
  void StartArray() override { OnStartArray(); }
  void Value(TQzJSONDataType valueType, std::string_view value) override;
  void EndArray() override { OnEndArray(); }
  void EndMember() override { OnEndMember(); }
  void EndObject() override { OnEndObject(); }
  void EndDocument() override { OnEndDocument(); }

  // The three error methods are final, so a descendant cannot come between the reader and these
  // events.
  void Warning(IQzJSONLocator* locator, std::string_view message) final { OnWarning(locator, message); }
  void Error(IQzJSONLocator* locator, std::string_view message) final { OnError(locator, message); }
  void FatalError(IQzJSONLocator* locator, std::string_view message) final { OnFatalError(locator, message); }

 private:
  std::unique_ptr<TQzJSONReader> CreateReader(bool isUrlFormEncoded);

  Ref<IQzJSONLocator> FLocator;
};

}  // namespace qz
