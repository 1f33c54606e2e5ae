#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "xml/json/Reader.h"

namespace qz {

/// Reads an application/x-www-form-urlencoded body as the events of a JSON object. It needs no error handler.
///
/// Brackets nest: `a[0][x]=1&a[1][x]=2` is `{"a": [{"x": "1"}, {"x": "2"}]}`, and may be written "%5B" and "%5D" in
/// either case. A segment that is empty or starts with a digit makes an array, whatever its first number, whose items
/// stand in the order of their pairs; pairs share a container only when they follow one another. The events balance.
///
/// A pair after the first whose name starts with "_" is a cache buster, and skipped alone: the pairs after it are read.
/// "&" ends a name too, so a name without "=" before "&" has an empty value; a name without "=" at the end raises
/// Exception, the message that a "[" was expected. No text at all is an empty object.
///
/// Names are reported decoded, "+" as a blank, and not escaped. Every value is a string, escaped for JSON unless it
/// starts with "[" or "{". Raw line breaks in it are dropped; encoded control characters are kept, so that
/// "a%0Ab" gives "a\nb" and a text sent with line breaks or tabs arrives whole (reading "%0A" as nothing would change
/// the caller's text). EndMember follows only simple values. After a body that ends too early the locator answers -1
/// for line and column, as the JSON reader's.
class TQzFormURLEncodedJSONReader : public TQzJSONReader {
 public:
  /// While a member or container starts: the segments of the pair's name that lie inside its value. The parser then
  /// stands on the pair's "=".
  std::span<const std::string> GetSegmentsAhead() const { return FSegmentsAhead; }

 protected:
  void CheckHandlers() const override { CheckContentHandler(); }
  void InternalParse() override;

 private:
  struct Container {
    /// The name or index under which it was opened.
    std::string Key;
    bool IsArray;
  };

  void SendKey(std::vector<Container>& open, const std::vector<std::string>& key);
  void CloseContainers(std::vector<Container>& open, size_t keep);

  std::span<const std::string> FSegmentsAhead;
};

/// A reader for a form body, or else for JSON text.
std::unique_ptr<TQzJSONReader> QzCreateJSONReader(bool isUrlFormEncoded);

}  // namespace qz
