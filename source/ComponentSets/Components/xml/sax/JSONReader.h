#pragma once

#include <string_view>

#include "xml/json/TextParser.h"
#include "xml/sax/Reader.h"

namespace qz {

using TQzJSONTextParserEx = TQzJSONTextParser;

/// Reads JSON and reports it as if it were XML: `{"a": 1, "b": [null]}` gives the events of
///
///     <object xmlns:xsi="..." xmlns:xsd="...">
///       <a xsd:type="decimal">1</a>
///       <bArray><b xsi:nil="true">null</b></bArray>
///     </object>
///
/// The root is "object" or "array", and takes in all the top-level values. Strings keep their JSON escapes. What a
/// member's name holds that an element's cannot becomes "_". Errors are those of TQzJSONReader.
class TQzSAXJSONReader : public TQzSAXReader {
 public:
  /// Every item repeats its array's name, so without a limit a small text could stand for a huge document.
  static constexpr size_t MaxArrayNameSize = 1024;

 protected:
  std::unique_ptr<TQzTextParser> CreateParser(ByteSpan buffer, TCodePage codePage) override;
  void CheckHandlers() const override;
  void InternalParse() override;

 private:
  TQzJSONTextParser& Parser() const { return static_cast<TQzJSONTextParser&>(GetParser()); }

  void ParseValue(std::string_view name, size_t depth);
  void ParseSimpleValue(std::string_view name);
  void ParseObject(size_t depth);
  void ParseArray(std::string_view name, size_t depth);

  TQzSAXXMAttributes FAttributes;
};

}  // namespace qz
