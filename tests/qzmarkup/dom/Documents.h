#pragma once

#include "support/Testing.h"
#include "xml/uQzXMLDOM.h"

namespace qz::test {

/// The root element of a new document, which it keeps alive.
inline Ref<TQzDOMElement> Root(std::string_view xml) { return TQzDOMDocument::CreateFromXML(xml)->GetRootNode(); }

/// A root named "r" that declares the schema namespaces.
inline Ref<TQzDOMElement> TypedRoot(std::string_view content) {
  return Root(Format(
      "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:xsd='http://www.w3.org/2001/XMLSchema'>%s</r>",
      content));
}

inline std::string Repeat(std::string_view text, int count) {
  std::string result;
  result.reserve(text.size() * static_cast<size_t>(std::max(count, 0)));
  while (count-- > 0) result += text;
  return result;
}

/// The qualified names in a list, separated by blanks.
std::string Names(const auto& list) {
  std::string names;
  for (const auto* node : list) names += (names.empty() ? "" : " ") + node->GetQualifiedName();
  return names;
}

}  // namespace qz::test
