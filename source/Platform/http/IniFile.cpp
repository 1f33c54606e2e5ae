/*
 * Parses INI text with the inih library into nested maps, sections to keys to values, and answers
 * look-ups from them. Load reads the file and leaves the rest to Parse.
 */
#include "Platform/http/IniFile.h"

#include <ini.h>

#include "Platform/rtl/Format.h"
#include "Platform/rtl/Stream.h"

namespace qz {

TIniFile TIniFile::Load(const std::string& fileName) { return Parse(ReadFile(fileName)); }

TIniFile TIniFile::Parse(std::string_view text) {
  TIniFile result;
  const std::string copy(text);  // The parser wants a terminated string.
  const auto handler = [](void* user, const char* section, const char* key, const char* value) -> int {
    // The maps create a section or key at its first mention, and a repeated key takes the newer
    // value.
    static_cast<TIniFile*>(user)->FSections[section][key] = value;
    // Nonzero tells the parser that the line was accepted.
    return 1;
  };
  if (const int line = ini_parse_string(copy.c_str(), handler, &result); line != 0) {
    throw EIniFileException(Format("The INI text is malformed in line %d!", line));
  }
  return result;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  const auto keys = FSections.find(section);
  if (keys == FSections.end()) return std::string(fallback);
  const auto found = keys->second.find(key);
  // A key that is present with an empty value gives the empty string; the fallback is for a
  // missing section or key.
  return found == keys->second.end() ? std::string(fallback) : found->second;
}

bool TIniFile::SectionExists(std::string_view section) const { return FSections.contains(section); }

bool TIniFile::KeyExists(std::string_view section, std::string_view key) const {
  const auto keys = FSections.find(section);
  return keys != FSections.end() && keys->second.contains(key);
}

}  // namespace qz
