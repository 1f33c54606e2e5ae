#include "network/uQzHTTPBase.h"

#include <algorithm>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

constexpr size_t npos = std::string_view::npos;

// Shortens `text` to what stands before the first `delimiter`, and returns what stood after it.
std::string_view CutTail(std::string_view& text, char delimiter) {
  const size_t position = text.find(delimiter);
  if (position == npos) return {};
  return std::exchange(text, text.substr(0, position)).substr(position + 1);
}

bool ConsistsOf(std::string_view text, std::string_view punctuation) {
  const auto allowed = [&](char c) { return IsLetter(c) || IsDigit(c) || punctuation.find(c) != npos; };
  return !text.empty() && std::ranges::all_of(text, allowed);
}

bool ParseHostAndPort(std::string_view text, TQzURLData& data) {
  std::string_view port;
  if (text.starts_with('[') && text.find(']') != npos) {
    std::string_view rest = CutTail(text, ']');
    port = CutTail(rest, ':');
    text.remove_prefix(1);
    if (!rest.empty() || !ConsistsOf(text, ":.")) return false;
  } else {
    port = CutTail(text, ':');
    if (!ConsistsOf(text, "-._~*+")) return false;
  }
  data.Hostname = text;
  const uint16_t usual = data.Scheme == "https" ? 443 : 80;
  const auto number = port.empty() ? usual : TryStrToInt<uint16_t>(port);
  data.Port = number.value_or(0);
  return number && (port.empty() || IsDigit(port[0]));
}

}  // namespace

std::string QzPercentDecode(std::string_view text) {
  std::string result;
  for (size_t escape; (escape = text.find('%')) != npos && escape + 2 < text.size();) {
    const int high = HexDigitValue(text[escape + 1]), low = HexDigitValue(text[escape + 2]);
    const bool valid = high >= 0 && low >= 0;
    result.append(text, 0, escape).push_back(valid ? static_cast<char>(high * 16 + low) : '%');
    text.remove_prefix(escape + (valid ? 3 : 1));
  }
  result += text;
  return result;
}

std::optional<TQzURLData> TQzURLData::Parse(std::string url) {
  TQzURLData data{.URL = std::move(url)};
  std::string_view rest = data.URL;
  const size_t schemeSize = rest.find("://");
  if (schemeSize == npos || !ConsistsOf(rest.substr(0, schemeSize), "+-.")) return std::nullopt;
  data.Scheme = LowerCase(rest.substr(0, schemeSize));
  rest.remove_prefix(schemeSize + 3);

  data.Fragment = CutTail(rest, '#');
  data.QueryString = CutTail(rest, '?');
  const size_t pathStart = rest.find('/');
  const std::string_view path = pathStart == npos ? "/" : rest.substr(pathStart);
  std::string_view authority = rest.substr(0, pathStart);
  if (const size_t at = authority.rfind('@'); at != npos) {
    std::string_view user = authority.substr(0, at);
    data.Password = QzPercentDecode(CutTail(user, ':'));
    data.Username = QzPercentDecode(user);
    authority.remove_prefix(at + 1);
  }
  data.FilePath = QzPercentDecode(path);
  if (!ParseHostAndPort(authority, data) || data.FilePath.find('\0') != npos) return std::nullopt;

  data.Origin.append(data.Scheme).append("://").append(authority);
  data.DocumentUri.append(data.Origin).append(path);
  data.Resource = path;
  if (!data.QueryString.empty()) data.Resource.append("?").append(data.QueryString);
  const size_t lastSlash = data.FilePath.rfind('/');
  if (lastSlash > 0) data.SubPath = data.FilePath.substr(1, lastSlash - 1);
  data.Document = data.FilePath.substr(lastSlash + 1);
  return data;
}

}  // namespace qz
