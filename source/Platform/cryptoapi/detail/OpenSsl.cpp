#include "Platform/cryptoapi/detail/OpenSsl.h"

#include <openssl/err.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

namespace qz::startup {

// Makes OpenSSL register its clean-up now, so that it runs after the destructors of the application's globals.
void CryptoApi() { OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr); }

}  // namespace qz::startup

namespace qz::capi {
namespace {

OSSL_LIB_CTX* MakeContext() {
  // Otherwise the machine's configuration would be loaded on first use, while our context is the default one.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
  Require(context && OSSL_PROVIDER_load(context, "default"), NTE_PROVIDER_DLL_FAIL);
  ERR_set_mark();
  OSSL_PROVIDER_load(context, "legacy");  // Without it only DES, RC2, RC4 and MD4 are missing.
  ERR_pop_to_mark();
  return context;
}

}  // namespace

LibraryScope::LibraryScope() {
  static OSSL_LIB_CTX* const context = MakeContext();
  FOuter = OSSL_LIB_CTX_set0_default(context);
  ERR_set_mark();
}

LibraryScope::~LibraryScope() {
  ERR_pop_to_mark();
  OSSL_LIB_CTX_set0_default(FOuter);
}

bool SameName(ByteSpan a, ByteSpan b) {
  return X509_NAME_cmp(FromDer(d2i_X509_NAME, a).get(), FromDer(d2i_X509_NAME, b).get()) == 0;
}

Owned<ASN1_OBJECT> OidFromText(std::string_view dotted) {
  return Own(OBJ_txt2obj(std::string(dotted).c_str(), true), CRYPT_E_OID_FORMAT);
}

std::string OidToText(const ASN1_OBJECT* oid) {
  const int length = OBJ_obj2txt(nullptr, 0, oid, true);
  Check(length, CRYPT_E_OID_FORMAT);
  std::string text(length, '\0');
  OBJ_obj2txt(text.data(), length + 1, oid, true);
  return text;
}

void FillRandom(std::span<uint8_t> buffer) { Check(RAND_priv_bytes_ex(nullptr, buffer.data(), buffer.size(), 0)); }

}  // namespace qz::capi
