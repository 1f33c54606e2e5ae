#include "crypt/certstore/RDNStrings.h"

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// Cuts the text before the delimiter off `rest`, or all of it, and drops the delimiter.
std::string_view TakeUntil(std::string_view& rest, char delimiter) {
  const std::string_view front = rest.substr(0, rest.find(delimiter));
  rest.remove_prefix(std::min(front.size() + 1, rest.size()));
  return front;
}

std::string TakeQuotedLine(std::string_view& rest) {
  std::string line = std::string(TakeUntil(rest, '=')) + "=";
  for (;; line += '"') {
    rest.remove_prefix(1);
    line += TakeUntil(rest, '"');
    if (!rest.starts_with('"')) break;
  }
  if (!rest.empty()) rest.remove_prefix(1);  // The separator.
  return line;
}

}  // namespace

TQzRDNStrings::TQzRDNStrings(std::string_view value) {
  for (size_t equals; (equals = value.find('=')) != value.npos; value = Trim(value)) {
    const bool isQuoted = value.substr(equals + 1).starts_with('"');
    FValues.Add(isQuoted ? TakeQuotedLine(value) : TakeUntil(value, ','));
  }
}

std::string TQzRDNStrings::AsDistinguishedName() const {
  std::vector<std::string> values;
  for (int i = 0; i < FValues.GetCount(); ++i) values.push_back(FValues.GetValueFromIndex(i));
  return Join(values, ", ");
}

std::string TQzRDNStrings::AsRDN() const {
  std::vector<std::string> attributes;
  for (int i = FValues.GetCount() - 1; i >= 0; --i) {
    attributes.push_back(QuotedAttribute(FValues.GetName(i), FValues.GetValueFromIndex(i)));
  }
  return Join(attributes, ", ");
}

std::string QuotedAttribute(std::string_view name, std::string_view value) {
  return Format("%s=\"%s\"", name, ReplaceAll(value, "\"", "\"\""));
}

}  // namespace qz
