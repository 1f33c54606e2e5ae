/*
 * Keeps the declarations in scope as a stack, with an index from each prefix to its innermost
 * entry. The deque keeps pointers to entries valid while others come and go at its end.
 */
#include "xml/sax/NamespaceList.h"

#include "xml/sax/XMLReader.h"

namespace qz {

void TQzSAXNamespaceList::Clear() {
  FDefault = nullptr;
  FPrefixed.clear();
  FLastPrefix.clear();
  FList.clear();
}

void TQzSAXNamespaceList::AddURI(int level, std::string_view prefix, std::string_view uri) {
  TEntry& entry = FList.emplace_back(TEntry{{level, std::string(prefix), std::string(uri)}});
  // With p declared at levels 1 and 2, the second entry's Hidden points to the first, which
  // RemoveLast puts back.
  entry.Hidden = std::exchange(Innermost(entry.Prefix), &entry);
  FOwner.Send(&IQzSAXContentHandler::StartPrefixMapping, prefix, uri);
}

void TQzSAXNamespaceList::RemoveLast() {
  const TEntry& entry = FList.back();
  FOwner.Send(&IQzSAXContentHandler::EndPrefixMapping, entry.Prefix);
  Innermost(entry.Prefix) = entry.Hidden;
  FList.pop_back();
}

PQzSAXNamespace TQzSAXNamespaceList::Look(std::string_view prefix) const {
  const auto found = FPrefixed.find(prefix);
  // A miss is remembered too, as null.
  FLastPrefix = prefix;
  return FLastFound = found == FPrefixed.end() ? nullptr : found->second;
}

PQzSAXNamespace& TQzSAXNamespaceList::Innermost(const std::string& prefix) {
  if (prefix.empty()) return FDefault;
  FLastPrefix.clear();
  return FPrefixed[prefix];
}

}  // namespace qz
