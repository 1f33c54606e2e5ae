#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Text.h"

namespace qz {

/// The characters that a code page has.
class TQzRepertoire {
 public:
  explicit TQzRepertoire(TCodePage codePage)
      : FCodePage(codePage), FIsComplete(IsUtf8(codePage) || codePage == cpUTF16 || codePage == cpUTF16BE) {}

  /// Appends `text` to `output`, but calls `replace(c)` for each character that the code page lacks.
  void Append(std::string& output, std::string_view text, const auto& replace) {
    if (FIsComplete) {
      output += text;
      return;
    }
    for (size_t offset = 0; offset < text.size();) {
      const char32_t c = DecodeUtf8(text, offset);
      c < 0x80 || Has(c) ? AppendUtf8(output, c) : replace(c);
    }
  }

 private:
  bool Has(char32_t c) {
    const auto [entry, isNew] = FKnown.try_emplace(c);
    if (isNew) {
      std::string text;
      AppendUtf8(text, c);
      entry->second = DecodeText(EncodeText(text, FCodePage), FCodePage) == text;
    }
    return entry->second;
  }

  TCodePage FCodePage;
  bool FIsComplete;
  std::unordered_map<char32_t, bool> FKnown;
};

}  // namespace qz
