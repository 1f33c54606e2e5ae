/*
 * Checks that TMemorySettings finds keys and values whatever their case or outer backslashes, and
 * keeps values apart by type.
 */
#include "Platform/rtl/Settings.h"
#include "support/Testing.h"

namespace qz {
namespace {

using enum TSettingsRoot;

TEST(Settings, FindsKeysAndTypedValuesIgnoringCaseAndOuterBackslashes) {
  TMemorySettings settings;
  settings.Write(CurrentUser, R"(Software\Shop\Colors)", "Text", "clNavy");
  settings.Write(CurrentUser, R"(Software\Shop\Colors)", "Depth", 8);

  EXPECT_EQ(settings.ReadString(CurrentUser, R"(\software\SHOP\Colors\)", "text"), "clNavy");
  EXPECT_EQ(settings.ReadInteger(CurrentUser, R"(Software\Shop\Colors)", "Depth"), 8);
  // Depth holds a number, and reading it as a string gives the empty default rather than "8".
  EXPECT_EQ(settings.ReadString(CurrentUser, R"(Software\Shop\Colors)", "Depth"), "");
  EXPECT_FALSE(settings.ReadInteger(CurrentUser, R"(Software\Shop\Colors)", "Text"));
  EXPECT_TRUE(settings.KeyExists(CurrentUser, R"(Software\Shop)"));
  // Parent keys exist implicitly, but only as whole path segments.
  EXPECT_FALSE(settings.KeyExists(CurrentUser, R"(Software\Sho)"));
  EXPECT_FALSE(settings.KeyExists(ClassesRoot, "Software"));
}

}  // namespace
}  // namespace qz
