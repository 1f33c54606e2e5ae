#pragma once

#include <memory>
#include <string_view>

#include "xml/sax/Reader.h"

namespace qz {

/// Bytes that hold either XML or JSON, as their first character that is not blank tells.
struct TQzSAXInput {
  /// Passes over a byte order mark, which may decide the code page, and over leading blanks.
  TQzSAXInput(std::string_view bytes, TCodePage codePage);

  std::unique_ptr<TQzSAXReader> CreateReader(bool singleRoot = true) const;

  std::string_view Rest;
  TCodePage CodePage;
  bool IsXML = false;
};

}  // namespace qz
