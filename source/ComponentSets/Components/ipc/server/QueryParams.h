#pragma once

#include <string>
#include <string_view>

#include "common/uQzStreams.h"
#include "xml/serialization/SerializableObject.h"
#include "xml/uQzJSON.h"

namespace qz {

/// Decodes a name or value of a query string or form: "+" is a blank and %XX a byte.
std::string QzQueryDecode(std::string_view text);

/// A query string, as text and as a JSON object with a member for each parameter.
///
/// "true" and "false" are Booleans, an empty value is null, and a value that parses as a JSON object or array is that.
/// Digits with at most one "." are a number, so "007" is 7 while "-1" is a string. Of repeated names the last wins. An
/// item without "=" is a null member under its name as it stands, not decoded; an empty one, as in "a=1&&b=2" or after
/// a last "&", is skipped. An empty query has no members at all, so SelectNode("$") gives null there.
class TQzAppServerQueryParams : public TObject, public TQzSerializerClassHelper {
 public:
  /// Raises Exception for a parameter without a name, and EQzHTTPException (400) for a "%" that does not start an
  /// escape of two hex digits, such as "%zz" or a "%" at the end.
  explicit TQzAppServerQueryParams(std::string_view queryString);

  /// The text as it came, rewound.
  TQzStringStream& GetData();
  std::string_view GetText() const { return FData.View(); }
  bool IsEmpty() const { return GetText().empty(); }

  /// The first value that a JSON path selects, or null. With `raiseIfNotFound` an empty query raises EQzHTTPException
  /// (400), and any other EQzJSONException.
  TQzJSONBase* SelectNode(std::string_view nodePath, bool raiseIfNotFound = false) const;
  /// The parameter of exactly that name, or null.
  TQzJSONMember* FindMember(std::string_view memberName) const;
  /// A parameter's text. A missing one is empty, or raises EQzHTTPException (400).
  std::string ValueOfField(std::string_view fieldName, bool raiseIfNotFound = false) const;

 private:
  TQzStringStream FData;
  /// Null for an empty query, which most calls have.
  Ref<TQzJSONDocument> FObj;
};

}  // namespace qz
