#pragma once

#include "crypt/wincrypt/Certificates.h"
#include "crypt/wincrypt/Providers.h"

namespace qz {

inline constexpr uint32_t CertEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

/// The context that has a certificate's private key, open until the end of the scope. False when no key is bound.
struct TBoundKey {
  explicit TBoundKey(const PCERT_CONTEXT& context) {
    CryptAcquireCertificatePrivateKey(context, 0, Provider, KeySpec, FMustRelease);
  }
  TBoundKey(const TBoundKey&) = delete;
  ~TBoundKey() {
    if (FMustRelease) CryptReleaseContext(Provider);
  }

  explicit operator bool() const { return KeySpec != 0; }

  HCRYPTPROV Provider = 0;
  uint32_t KeySpec = 0;

 private:
  bool FMustRelease = false;
};

}  // namespace qz
