#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/uQzStreams.h"
#include "ipc/invoke/Invoker.h"
#include "ipc/invoke/XMLInvokerDeserializer.h"
#include "network/server/Request.h"
#include "xml/serialization/JSONDeserializer.h"

namespace qz {

/// Calls a member of a module for the JSON, JSONP and REST protocols, and writes its result as JSON or XML.
///
/// The arguments come from the query string, then the path, then the body; a later source overrides an earlier one.
/// The body is read by its content type: JSON, a form, XML, Base64 text or raw octets (the last two only for a method
/// with one stream parameter). A body of any other type is JSON when it begins with "{" or "[", blanks before them
/// allowed, as a client may lay it out; else a form. Failures are plain Exceptions, whose messages may quote what the
/// caller sent.
///
/// A value of a query's name=value pairs or of a form keeps the control characters it encodes, as JSON text does:
/// "a%0Ab" arrives as "a\nb". Only raw line breaks of a form body, which are no part of a value, are dropped.
class TQzJSONInvoker : public TQzInvoker {
 public:
  /// The server may be null; the module must outlive the invoker, which never frees it.
  TQzJSONInvoker(TComponent* appServer, TComponent* module, std::string_view moduleName);
  ~TQzJSONInvoker() override;

  /// Binds the member, as the base does unless the last four arguments come from a resolution that has already run,
  /// and reads the arguments. Each source may be null. The query is its raw text: a JSON object or array, encoded or
  /// not, or name=value pairs. The path is what follows the member's name, its segments in parameter order, not
  /// decoded; a method with one parameter takes the whole text, slashes and all.
  ///
  /// Raises when the member is missing or withdrawn, when a value does not fit its parameter, and for more segments
  /// than parameters. An enumerator given by a number, or by an object's "asInt", must be one of its type's values:
  /// 7 for a type of four values is refused like an unknown name, rather than stored as a value that the type lacks.
  void Initialize(std::string_view methodOrPropName, TQzStringStream* queryParams = nullptr,
                  TQzStringStream* pathParams = nullptr, IQzBodyContent* bodyContent = nullptr,
                  const TTypeInfo* moduleType = nullptr, const TRttiMethod* method = nullptr,
                  const TRttiProperty* property = nullptr, bool isInvokable = false);

  /// Makes the call and returns the result, rewound, which the caller then owns; it may be null when a "mimeType"
  /// method returns nil. `resultMimeType` is the type the caller accepts on entry and the result's type on return:
  /// "*/*", "", or a type naming "html" or "json" give JSON, one naming "xml" or "soap" XML; any other type is kept and
  /// only suits a result that a registered serializer of no format can write.
  ///
  /// The result is written as the serializers write it, except that a record starts with its "className" while an
  /// object does not, and that a stream is its Base64 text in XML; with var or out parameters it is an object with a
  /// member for each, named "<member>Result" and after the parameters. A procedure gives `{}`, or an empty element
  /// named after the member.
  ///
  /// A method whose only var or out parameter is an out "mimeType", and whose result is an object or an interface to a
  /// TQzObject, chooses the type itself: a stream is returned as it is (in Base64, and as "text/plain", when the caller
  /// asked for exactly that), another object is serialized in the format that the type's subtype names.
  std::unique_ptr<TStream> Invoke(std::string& resultMimeType);

 protected:
  TQzInvokableMethodType GetInvokeType() const override { return invJSON; }
  void _Invoke(TValue& result) override;

  /// On entry to the call the type asked for, then that of the result.
  std::string FResultMimeType;
  /// Held until Invoke hands it over.
  std::unique_ptr<TStream> FResultStream;

 private:
  void ReadPath(std::string_view text);
  void WriteMimeTypeResult(TValue& result, std::string contentType);
};

/// Reads JSON, or a form, into an invoker's arguments by their names, ignoring case. A member that names no parameter
/// but is part of the header class's name, such as "sessionHeader", fills the header; so does a shorter part such as
/// "session", whose value must then be an object too. Any other member is skipped. The elements of a top-level array
/// fill the parameters in order.
class TQzJSONInvokerDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONInvokerDeserializer);

  /// The invoker must outlive the reader. Objects that it creates go to the invoker's CreatedObjects.
  explicit TQzJSONInvokerDeserializer(TQzInvoker& invoker);

  /// Reads from the stream's position. Raises EQzJSONException for malformed text and Exception for a value that does
  /// not fit its argument.
  void Deserialize(TStream& stream, bool isUrlFormEncoded);

  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;
  void DeserializeValue(std::string_view namespaceURI, std::string_view name, std::string_view value,
                        std::string_view qualifiedTypeName) override;

 protected:
  /// This reader has no object of its own to make.
  TQzDeserializer* CheckInstance() override { return this; }
  std::unique_ptr<TQzJSONReader> CreateJSONReader() override;

  TQzInvoker& FInvoker;
  /// The argument being read; -1 for none, -2 for the header.
  int FArgIndex = 0;
  bool FIsUrlFormEncoded = false;

 private:
  /// Of the next element of a top-level array.
  int FPosition = 0;
};

}  // namespace qz
