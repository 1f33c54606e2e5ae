#pragma once

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <climits>
#include <memory>

#include "Platform/cryptoapi/detail/Failure.h"
#include "Platform/rtl/Bytes.h"

namespace qz::capi {

/// While it lives, OpenSSL's default context on this thread is the layer's own, which has the legacy algorithms too.
/// The application's own use of OpenSSL sees neither those nor the errors that the layer causes.
class LibraryScope {
 public:
  LibraryScope();
  LibraryScope(const LibraryScope&) = delete;
  ~LibraryScope();

 private:
  OSSL_LIB_CTX* FOuter;
};

struct Free {
  void operator()(ASN1_OBJECT* p) const { ASN1_OBJECT_free(p); }
  void operator()(ASN1_STRING* p) const { ASN1_STRING_free(p); }
  void operator()(BIGNUM* p) const { BN_clear_free(p); }
  void operator()(BIO* p) const { BIO_free_all(p); }
  void operator()(CMS_ContentInfo* p) const { CMS_ContentInfo_free(p); }
  void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
  void operator()(EVP_MAC* p) const { EVP_MAC_free(p); }
  void operator()(EVP_MAC_CTX* p) const { EVP_MAC_CTX_free(p); }
  void operator()(EVP_MD* p) const { EVP_MD_free(p); }
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
  void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
  void operator()(PKCS12* p) const { PKCS12_free(p); }
  void operator()(PKCS8_PRIV_KEY_INFO* p) const { PKCS8_PRIV_KEY_INFO_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_ATTRIBUTE* p) const { X509_ATTRIBUTE_free(p); }
  void operator()(X509_CRL* p) const { X509_CRL_free(p); }
  void operator()(X509_NAME* p) const { X509_NAME_free(p); }
  void operator()(X509_STORE* p) const { X509_STORE_free(p); }
  void operator()(X509_STORE_CTX* p) const { X509_STORE_CTX_free(p); }
  void operator()(STACK_OF(PKCS12_SAFEBAG) * p) const { sk_PKCS12_SAFEBAG_pop_free(p, PKCS12_SAFEBAG_free); }
  void operator()(STACK_OF(PKCS7) * p) const { sk_PKCS7_pop_free(p, PKCS7_free); }
  void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
  void operator()(STACK_OF(X509_CRL) * p) const { sk_X509_CRL_pop_free(p, X509_CRL_free); }
};

template <class T>
using Owned = std::unique_ptr<T, Free>;

/// Takes over what OpenSSL made; fails when it made nothing.
template <class T>
Owned<T> Own(T* made, TCryptError otherwise = NTE_FAIL) {
  Require(made, otherwise);
  return Owned<T>(made);
}

inline void Check(long status, TCryptError otherwise = NTE_FAIL) { Require(status > 0, otherwise); }

/// The size of a block for the functions that take an int.
inline int IntSize(ByteSpan block) {
  Require(block.size() <= INT_MAX, NTE_BAD_LEN);
  return static_cast<int>(block.size());
}

/// The DER form of an object, by its i2d function.
template <class Result = Bytes>
Result ToDer(auto i2d, const auto* object) {
  const int size = i2d(object, nullptr);
  Check(size, CRYPT_E_BAD_ENCODE);
  Result result(size);
  uint8_t* next = result.data();
  Check(i2d(object, &next), CRYPT_E_BAD_ENCODE);
  return result;
}

/// The object at the start of `der`, by its d2i function.
auto FromDer(auto d2i, ByteSpan der, TCryptError otherwise = CRYPT_E_ASN1_BADTAG) {
  const uint8_t* next = der.data();
  return Own(der.empty() ? nullptr : d2i(nullptr, &next, static_cast<long>(der.size())), otherwise);
}

inline ByteSpan BytesIn(const ASN1_STRING* string) {
  return {ASN1_STRING_get0_data(string), static_cast<size_t>(ASN1_STRING_length(string))};
}

/// Compares two encoded names as X.509 does, whatever their string types and letter case.
bool SameName(ByteSpan a, ByteSpan b);

Owned<ASN1_OBJECT> OidFromText(std::string_view dotted);
std::string OidToText(const ASN1_OBJECT* oid);

void FillRandom(std::span<uint8_t> buffer);

}  // namespace qz::capi
