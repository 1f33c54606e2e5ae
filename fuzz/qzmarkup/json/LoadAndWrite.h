#pragma once

#include "Platform/rtl/Text.h"
#include "xml/uQzJSON.h"

namespace qz {

/// A body either raises or loads, and then what is written from it must load again and be written the same.
inline void LoadAndWrite(ByteSpan body, TCodePage codePage, bool isUrlFormEncoded) {
  const auto document = TQzJSONDocument::Create();
  try {
    TMemoryStream stream(body);
    document->LoadFromStream(stream, codePage, isUrlFormEncoded);
  } catch (const EAssertionFailed&) {
    throw;
  } catch (const Exception&) {
    // The part that was built must be sound too.
  }
  const std::string json = document->GetAsJSON();
  QZ_ASSERT(IsValidUtf8(json));
  QZ_ASSERT(QzFormatJSON(document->GetFormattedJSON()) == json);
}

}  // namespace qz
