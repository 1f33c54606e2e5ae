#pragma once

#include "Platform/cryptoapi/Certificates.h"
#include "Platform/cryptoapi/detail/Provider.h"

namespace qz::capi {

class Store;

/// What a PCERT_CONTEXT points to.
class Certificate : public CERT_CONTEXT {
 public:
  struct Properties {
    std::optional<Bytes> FriendlyName;
    std::optional<CRYPT_KEY_PROV_INFO> KeyInfo;
    std::optional<CERT_KEY_CONTEXT> KeyContext;
    std::shared_ptr<Provider> KeyProvider;
  };

  /// Reads the first certificate in `der`.
  explicit Certificate(ByteSpan der);
  static std::shared_ptr<Certificate> From(const X509* x509);
  /// Fails for null, and for a context that the layer did not make.
  static Certificate& Of(const PCERT_CONTEXT& context);

  X509* GetX509() const;
  Bytes GetThumbprint() const;
  /// Null when it has none.
  const CERT_EXTENSION* FindExtension(std::string_view oid) const;
  /// Whether a message means this certificate by that issuer and serial number, or that subject key identifier.
  bool IsNamedBy(const CERT_INFO& id) const;

  bool HasKey() const { return Props.KeyProvider || Props.KeyInfo; }
  /// The context that has the private key. Fails with CRYPT_E_NO_KEY_PROPERTY when none is bound.
  std::shared_ptr<Provider> OpenKeyProvider() const;
  uint32_t GetKeySpec() const;
  KeyPair GetKeyPair() const { return OpenKeyProvider()->Keys.GetPair(GetKeySpec()); }

  Properties Props;
  std::weak_ptr<Store> Owner;
  /// One of the machine's CA bundle.
  bool IsBuiltIn = false;

 private:
  // Made on demand: OpenSSL is slow to parse one, and most of a store of roots is never used.
  mutable Owned<X509> FX509;
};

}  // namespace qz::capi
