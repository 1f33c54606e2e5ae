#include "network/server/Digest.h"

#include <algorithm>
#include <map>

#include "Platform/rtl/Digest.h"
#include "Platform/rtl/Format.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"

namespace qz {
namespace {

constexpr size_t TimeSize = 16;
constexpr size_t BodySize = TimeSize + 32;

// Takes a token or a quoted string off the front of `text`.
std::string TakeValue(std::string_view& text) {
  if (!text.starts_with('"')) {
    const std::string_view token = text.substr(0, text.find(','));
    text.remove_prefix(token.size());
    return std::string(Trim(token));
  }
  std::string value;
  size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  text.remove_prefix(std::min(i + 1, text.size()));
  return value;
}

}  // namespace

std::optional<TQzDigestCredentials> TQzDigestCredentials::Parse(std::string_view parameters) {
  std::map<std::string_view, std::string, TextLess> fields;
  for (size_t equals; (equals = parameters.find('=')) != parameters.npos;) {
    const std::string_view name = Trim(parameters.substr(0, equals));
    parameters = TrimLeft(parameters.substr(equals + 1));
    fields[name] = TakeValue(parameters);
    parameters = TrimLeft(parameters);
    if (parameters.starts_with(',')) parameters.remove_prefix(1);
  }
  for (const char* name : {"username", "nonce", "uri", "nc", "cnonce", "response"}) {
    if (!fields.contains(name)) return std::nullopt;
  }
  if (fields["qop"] != "auth" || (fields.contains("algorithm") && !SameText(fields["algorithm"], "MD5"))) {
    return std::nullopt;
  }
  return TQzDigestCredentials{fields["username"], fields["nonce"],  fields["uri"],
                              fields["nc"],       fields["cnonce"], fields["response"]};
}

bool TQzDigestCredentials::Proves(std::string_view passwordHash, std::string_view method) const {
  const std::string request = MD5Hash(Format("%s:%s", method, Uri));
  return SameSecret(LowerCase(Response), MD5Hash(Format("%s:%s:%s:%s:auth:%s", LowerCase(passwordHash), Nonce, Count,
                                                        ClientNonce, request)));
}

TQzDigestNonces::TQzDigestNonces() : FSecret(QzRandomToken()) {}

// The body has a fixed size, so the hash cannot be extended to sign another.
std::string TQzDigestNonces::Sign(std::string_view body) const {
  return std::string(body) + QzHashString(FSecret + std::string(body), beHex);
}

std::string TQzDigestNonces::Issue(int64_t now) const { return Sign(IntToHex(now, TimeSize) + QzRandomToken()); }

bool TQzDigestNonces::Use(const std::string& nonce, std::string_view count, int64_t now) {
  const auto number = TryStrToInt<uint32_t>(count, 16);
  if (!number || !SameSecret(nonce, Sign(nonce.substr(0, BodySize)))) return false;
  if (now - StrToInt<int64_t>(nonce.substr(0, TimeSize), 16) >= Lifetime) return false;

  auto& [highest, seen] = FUsed.Get(nonce, now);
  if (*number > highest) {
    seen <<= *number - highest;
    highest = *number;
  }
  const size_t age = highest - *number;
  if (age >= seen.size() || seen[age]) return false;
  seen[age] = true;
  return true;
}

}  // namespace qz
