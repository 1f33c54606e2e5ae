/*
 * Implements the typed reads of ISettings, an in-memory settings tree, and the process-wide
 * instance. The tree is a flat sorted map from full path to named values, so a key's subkeys are
 * found by prefix.
 */
#include "Platform/rtl/Settings.h"

#include <mutex>

namespace qz {
namespace {

// Ends in a backslash, so that a key's path is a prefix of exactly its subkeys' paths.
std::string FullPath(TSettingsRoot root, std::string_view key) {
  std::string path = root == TSettingsRoot::ClassesRoot ? "Classes\\" : "User\\";
  // Skipping empty names makes `\Software\Shop\` and `Software\Shop` both `User\Software\Shop\`,
  // and an empty key the root itself.
  for (const std::string_view name : Split(key, '\\')) {
    if (!name.empty()) path.append(name).push_back('\\');
  }
  return path;
}

struct Installed {
  std::mutex Lock;
  Ref<ISettings> Settings;
};

Installed& TheInstalled() {
  static Installed installed;
  return installed;
}

}  // namespace

std::string ISettings::ReadString(TSettingsRoot root, std::string_view key, std::string_view name) const {
  const auto value = Read(root, key, name);
  return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : std::string();
}

std::optional<int> ISettings::ReadInteger(TSettingsRoot root, std::string_view key, std::string_view name) const {
  const auto value = Read(root, key, name);
  if (!value || !std::holds_alternative<int>(*value)) return std::nullopt;
  return std::get<int>(*value);
}

void TMemorySettings::Write(TSettingsRoot root, std::string_view key, std::string_view name, TSettingValue value) {
  // Creates the key if needed and replaces an existing value, even one of the other type.
  FKeys[FullPath(root, key)].insert_or_assign(std::string(name), std::move(value));
}

bool TMemorySettings::KeyExists(TSettingsRoot root, std::string_view key) const {
  const std::string path = FullPath(root, key);
  // The first path not below `path` is the key itself or, if it holds no values, its first subkey.
  // After writing only `Software\Shop`, `Software` therefore exists too, but `Soft` does not.
  const auto first = FKeys.lower_bound(path);
  return first != FKeys.end() && StartsText(first->first, path);
}

std::optional<TSettingValue> TMemorySettings::Read(TSettingsRoot root, std::string_view key,
                                                   std::string_view name) const {
  const auto values = FKeys.find(FullPath(root, key));
  if (values == FKeys.end()) return std::nullopt;
  const auto value = values->second.find(name);
  if (value == values->second.end()) return std::nullopt;
  return value->second;
}

Ref<ISettings> GetSystemSettings() {
  Installed& installed = TheInstalled();
  const std::scoped_lock lock(installed.Lock);
  // Made on first use and again after a null was installed; the lock keeps two threads from each
  // making one.
  if (!installed.Settings) installed.Settings = MakeRef<TMemorySettings>();
  return installed.Settings;
}

void SetSystemSettings(Ref<ISettings> settings) {
  Installed& installed = TheInstalled();
  const std::scoped_lock lock(installed.Lock);
  // The old settings leave in the parameter, which outlives the lock, so their release cannot run
  // under it.
  std::swap(installed.Settings, settings);
}

}  // namespace qz
