#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Set.h"
#include "Platform/rtl/Stream.h"
#include "common/uQzDataFormats.h"
#include "common/uQzException.h"

// The contract between a JSON reader and those who listen to it.

namespace qz {

/// Its code is one of JSONErrorCode.
QZ_EXCEPTION(EQzJSONException, EQzException);
QZ_EXCEPTION(EQzJSONParseError, EQzJSONException);

namespace JSONErrorCode {
enum : int {
  MisplacedValue = 0,
  NotWellFormed = 2,
  NoContentHandler = 3,
  NoErrorHandler = 4,
  NoMember = 5,
  UnexpectedType = 6,
  MethodNotSupported = 9,
  NoRoot = 10,
  NoNodes = 11,
  InvalidPath = 13,
  CharExpectedInPath = 14,
  MisplacedCharInPath = 15,
  InvalidExpression = 17,
};
}

/// How members are looked up and paths are selected. jsoCreate wins over jsoRaise.
enum class TQzJDOCSelectOption { jsoRaise, jsoCreate, jsoCaseInsensitive };
using enum TQzJDOCSelectOption;
using TQzJDOCSelectOptions = Set<TQzJDOCSelectOption>;

/// One of jdtNull, jdtString, jdtNumber and jdtBoolean.
using TQzJSONSimpleDataType = TQzJSONDataType;

class IQzJSONLocator : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E4CA2ACF-A89A-40C0-92E6-9D039F25925B}";

  /// From 1; -1 outside a parse and after an unexpected end of the text.
  virtual int GetLineNr() const = 0;
  virtual int GetColNr() const = 0;
  virtual std::string GetPublicID() const = 0;
};

/// Receives a text's structure in document order. Names and values come as they were written, without their quotes
/// and with their escapes (see QzJSONtoStr), in views that are good during the event.
class IQzJSONContentHandler : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{153C84D4-9281-4489-B9C3-6BD021F422AB}";

  /// The suite's readers never call this; a reader is its own locator.
  virtual void SetDocumentLocator(IQzJSONLocator* locator) = 0;
  virtual void StartDocument() = 0;
  virtual void StartObject() = 0;
  virtual void StartMember(std::string_view name) = 0;
  virtual void StartArray() = 0;
  virtual void Value(TQzJSONDataType valueType, std::string_view value) = 0;
  virtual void EndArray() = 0;
  virtual void EndMember() = 0;
  virtual void EndObject() = 0;
  virtual void EndDocument() = 0;
};

/// The suite's readers call only FatalError, and then let the exception that ended the parse travel on.
class IQzJSONErrorHandler : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9E920221-37D4-469E-9405-55FD94CAD85C}";

  virtual void Warning(IQzJSONLocator* locator, std::string_view message) = 0;
  virtual void Error(IQzJSONLocator* locator, std::string_view message) = 0;
  virtual void FatalError(IQzJSONLocator* locator, std::string_view message) = 0;
};

class IQzJSONReader : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E13EA94C-8AAE-450D-BCA6-03FD63522ED8}";

  virtual Ref<IQzJSONContentHandler> GetContentHandler() const = 0;
  virtual Ref<IQzJSONErrorHandler> GetErrorHandler() const = 0;
  /// May be called inside an event: the next event goes to the new handler, and the old one lives until it returns.
  virtual void SetContentHandler(Ref<IQzJSONContentHandler> handler) = 0;
  virtual void SetErrorHandler(Ref<IQzJSONErrorHandler> handler) = 0;

  /// Reads from the stream's position to its end. Text in memory is read in place, so a handler must not change it.
  virtual void ParseStream(TStream& stream, TCodePage codePage = cpDefault, std::string_view publicID = {}) = 0;
  virtual void ParseFile(std::string_view fileName, TFileMode mode = fmOpenRead, std::string_view publicID = {}) = 0;
  virtual void ParseBuffer(ByteSpan buffer, TCodePage codePage = cpDefault, std::string_view publicID = {}) = 0;
  virtual void Parse(std::string_view json, std::string_view publicID = {}) = 0;
  virtual void Parse(const ByteString& json, TCodePage codePage, std::string_view publicID = {}) = 0;
};

}  // namespace qz
