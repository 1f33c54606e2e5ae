#pragma once

#include <string_view>

namespace qz {

/// How the DOM and its paths compare names and values. A collation has no state: each class has one instance, and a
/// TQzXPathCollationClass points to it.
class TQzXPathCollation {
 public:
  /// Negative, zero or positive.
  virtual int Compare(std::string_view a, std::string_view b) const = 0;
  /// The position of `part` in `text`, counted from 1 in UTF-16 units; 0 when it is absent or empty.
  virtual int Pos(std::string_view part, std::string_view text) const = 0;
  /// Whether Compare gives zero. Override it only to be faster.
  virtual bool SameText(std::string_view a, std::string_view b) const { return Compare(a, b) == 0; }

 protected:
  ~TQzXPathCollation() = default;
};
using TQzXPathCollationClass = const TQzXPathCollation*;

/// Dictionary order that ignores case. Despite the name, only Pos is limited to the ASCII letters.
class TQzXPathCollationASCIICI final : public TQzXPathCollation {
 public:
  static constexpr TQzXPathCollationClass Class() { return &Instance; }

  int Compare(std::string_view a, std::string_view b) const override;
  int Pos(std::string_view part, std::string_view text) const override;
  bool SameText(std::string_view a, std::string_view b) const override;

 private:
  static const TQzXPathCollationASCIICI Instance;
};

/// Tells case apart. Despite the name, its order is the dictionary's too: a, A, b, B.
class TQzXPathCollationCodepoint final : public TQzXPathCollation {
 public:
  static constexpr TQzXPathCollationClass Class() { return &Instance; }

  int Compare(std::string_view a, std::string_view b) const override;
  int Pos(std::string_view part, std::string_view text) const override;
  bool SameText(std::string_view a, std::string_view b) const override;

 private:
  static const TQzXPathCollationCodepoint Instance;
};

}  // namespace qz
