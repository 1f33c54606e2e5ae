#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "Platform/rtl/Text.h"

namespace qz {

class TQzSAXXMLReader;

/// A declaration and the depth of its element. The empty prefix is the default namespace's.
struct TQzSAXNamespace {
  int Level;
  std::string Prefix, URI;
};
using PQzSAXNamespace = const TQzSAXNamespace*;

/// The namespace declarations in scope while a reader descends. It tells the reader's content handler of every change.
class TQzSAXNamespaceList {
 public:
  explicit TQzSAXNamespaceList(TQzSAXXMLReader& owner) : FOwner(owner) {}

  /// Forgets everything, without events.
  void Clear();
  void AddURI(int level, std::string_view prefix, std::string_view uri);
  /// Ends the declarations of that level and deeper ones, the latest first.
  void RemoveLevel(int level) {
    while (!FList.empty() && FList.back().Level >= level) RemoveLast();
  }
  /// The innermost declaration of a prefix, ignoring ASCII case; null when there is none.
  PQzSAXNamespace GetNamespace(std::string_view prefix) const {
    return prefix.empty() ? FDefault : FindPrefixed(prefix);
  }
  /// Empty for a prefix that is not declared.
  std::string_view GetURI(std::string_view prefix) const {
    const PQzSAXNamespace found = GetNamespace(prefix);
    return found ? found->URI : std::string_view();
  }

 private:
  struct TEntry : TQzSAXNamespace {
    PQzSAXNamespace Hidden;
  };

  // Equal exactly when SameText is, but inline and mostly settled by the lengths.
  struct TPrefixLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
      if (a.size() != b.size()) return a.size() < b.size();
      for (size_t i = 0; i < a.size(); ++i) {
        if (const char x = LowerCase(a[i]), y = LowerCase(b[i]); x != y) return uint8_t(x) < uint8_t(y);
      }
      return false;
    }
  };

  // Documents use few prefixes, each many times over, so the last answer is kept until the declarations change.
  PQzSAXNamespace FindPrefixed(std::string_view prefix) const {
    if (FPrefixed.empty()) return nullptr;
    // Compared inline: a call of memcmp for a prefix of a few letters costs more than the compare.
    const bool isLast =
        prefix.size() == FLastPrefix.size() && SameBytes(prefix.data(), FLastPrefix.data(), prefix.size());
    return isLast ? FLastFound : Look(prefix);
  }
  PQzSAXNamespace Look(std::string_view prefix) const;
  PQzSAXNamespace& Innermost(const std::string& prefix);
  void RemoveLast();

  TQzSAXXMLReader& FOwner;
  std::deque<TEntry> FList;
  PQzSAXNamespace FDefault = nullptr;
  // An index, since a search of the list for every name would take quadratic time on a hostile document.
  std::map<std::string, PQzSAXNamespace, TPrefixLess> FPrefixed;
  // Never empty while valid, since the empty prefix is not looked up here.
  mutable std::string FLastPrefix;
  mutable PQzSAXNamespace FLastFound = nullptr;
};

}  // namespace qz
