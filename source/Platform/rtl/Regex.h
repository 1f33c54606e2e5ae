#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Set.h"

namespace qz {

QZ_EXCEPTION(ERegularExpressionError, Exception);

enum class TRegExOption {
  roIgnoreCase,
  roMultiLine,           ///< ^ and $ match at every line.
  roSingleLine,          ///< The dot matches line ends too.
  roIgnorePatternSpace,  ///< White space in the pattern is layout.
  roExplicitCapture,     ///< Only named groups capture.
};
using enum TRegExOption;
using TRegExOptions = Set<TRegExOption>;

/// A compiled Perl-compatible regular expression over UTF-8 text. Copies share it, and so may threads.
///
/// An invalid pattern raises ERegularExpressionError. So does a search that needs an unreasonable amount of
/// backtracking, which makes it safe to run on a stranger's text.
class TRegEx {
 public:
  explicit TRegEx(std::string_view pattern, TRegExOptions options = {});

  /// Whether the pattern matches anywhere in the input.
  bool IsMatch(std::string_view input) const;
  static bool IsMatch(std::string_view input, std::string_view pattern, TRegExOptions options = {}) {
    return TRegEx(pattern, options).IsMatch(input);
  }

  /// Replaces every match. In the replacement, $1, ${1} and ${name} stand for a group, $0 for the match and $$ for a
  /// dollar sign; a group that took no part is empty.
  std::string Replace(std::string_view input, std::string_view replacement) const;

  /// Views of the parts between matches, empty ones included. An empty input has no parts, and an empty match
  /// separates nothing.
  std::vector<std::string_view> Split(std::string_view input) const;

 private:
  struct Compiled;
  std::shared_ptr<const Compiled> FCompiled;
};

}  // namespace qz
