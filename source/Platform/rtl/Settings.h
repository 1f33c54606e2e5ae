#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/rtl/Object.h"
#include "Platform/rtl/Text.h"

namespace qz {

enum class TSettingsRoot { ClassesRoot, CurrentUser };

using TSettingValue = std::variant<std::string, int>;

/// Read access to the machine's and the user's settings: a tree of keys, each with named values.
///
/// A key is a path such as `Software\Shop\Colors`; a backslash at either end does not count. Keys and names ignore
/// case, and the empty name is the key's default value.
class ISettings : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9A3E71D4-6C25-4F80-B1D7-3E58C0A2F946}";

  virtual bool KeyExists(TSettingsRoot root, std::string_view key) const = 0;
  virtual std::optional<TSettingValue> Read(TSettingsRoot root, std::string_view key, std::string_view name) const = 0;

  /// Empty when the value is missing or is a number.
  std::string ReadString(TSettingsRoot root, std::string_view key, std::string_view name = {}) const;
  /// Nothing when the value is missing or is a text.
  std::optional<int> ReadInteger(TSettingsRoot root, std::string_view key, std::string_view name) const;
};

/// Settings that a program fills itself. Fill them before other threads read.
class TMemorySettings : public TInterfacedObject, public virtual ISettings {
 public:
  void Write(TSettingsRoot root, std::string_view key, std::string_view name, TSettingValue value);

  bool KeyExists(TSettingsRoot root, std::string_view key) const override;
  std::optional<TSettingValue> Read(TSettingsRoot root, std::string_view key, std::string_view name) const override;

 private:
  std::map<std::string, std::map<std::string, TSettingValue, TextLess>, TextLess> FKeys;
};

/// The settings that the suite reads; never null. This platform keeps no such tree, so they are empty until the
/// application installs its own.
Ref<ISettings> GetSystemSettings();
/// Null puts the empty settings back.
void SetSystemSettings(Ref<ISettings> settings);

}  // namespace qz
