#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"

namespace qz {

QZ_EXCEPTION(EIniFileException, Exception);

/// The sections and keys of an INI text. Names ignore case; of a key given twice the last value wins.
class TIniFile {
 public:
  /// Raises EFOpenError for a file that cannot be read, EIniFileException for a malformed line.
  static TIniFile Load(const std::string& fileName);
  /// Raises EIniFileException for a malformed line.
  static TIniFile Parse(std::string_view text);

  /// `fallback` when the section or key is absent.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  bool SectionExists(std::string_view section) const;
  bool KeyExists(std::string_view section, std::string_view key) const;

 private:
  using TKeys = std::map<std::string, std::string, TextLess>;
  std::map<std::string, TKeys, TextLess> FSections;
};

}  // namespace qz
