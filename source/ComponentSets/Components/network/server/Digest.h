#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "network/server/ExpiringTable.h"

// HTTP Digest authentication with MD5 and qop=auth (RFC 7616).

namespace qz {

struct TQzDigestCredentials {
  /// Reads what follows "Digest ". Nothing when a field is missing or asks for another algorithm or protection.
  static std::optional<TQzDigestCredentials> Parse(std::string_view parameters);

  /// Whether the response was made with that password hash for a request of that method.
  bool Proves(std::string_view passwordHash, std::string_view method) const;

  std::string UserName, Nonce, Uri, Count, ClientNonce, Response;
};

/// Issues nonces, and lets each be used once for every count until it expires. A nonce carries its own signed time of
/// issue, so that challenging strangers takes no memory. Not synchronised.
class TQzDigestNonces {
 public:
  static constexpr int64_t Lifetime = 5 * 60 * 1000;

  TQzDigestNonces();

  std::string Issue(int64_t now) const;
  /// False for a nonce that is foreign or too old, and for a count that it has had already.
  bool Use(const std::string& nonce, std::string_view count, int64_t now);

 private:
  // Parallel requests may arrive out of order, so the counts just below the highest are remembered one by one.
  struct TCounts {
    uint32_t Highest = 0;
    std::bitset<256> Seen;
  };

  std::string Sign(std::string_view body) const;

  const std::string FSecret;
  TQzExpiringTable<TCounts> FUsed{Lifetime};
};

}  // namespace qz
