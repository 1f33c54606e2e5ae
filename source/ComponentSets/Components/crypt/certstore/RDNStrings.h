#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/StringList.h"

namespace qz {

/// A distinguished name as lines of `name=value`. A certificate's has the last attribute, usually CN, first.
class TQzRDNStrings : public TObject {
 public:
  /// Parses `CN=Ann, O="Smith, ""Sons"" and Co"`. Blanks around "=" are kept.
  explicit TQzRDNStrings(std::string_view value = {});

  void Assign(const TQzRDNStrings& other) { FValues.Assign(other.FValues); }

  /// The first value of that name, ignoring case; empty when there is none.
  std::string GetValue(std::string_view name) const { return FValues.GetValue(name); }
  /// Only the values, between commas.
  std::string AsDistinguishedName() const;
  /// All as `name="value"`, from the last line to the first.
  std::string AsRDN() const;
  std::string Text() const { return FValues.GetText(); }

 private:
  TStringList FValues;
};

/// `name="value"`, with the quotes in the value doubled.
std::string QuotedAttribute(std::string_view name, std::string_view value);

}  // namespace qz
