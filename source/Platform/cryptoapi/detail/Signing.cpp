/*
 * Exports and imports public keys, imports PKCS #8 private keys, and signs encoded structures with
 * RSA. Most calls accept a key handle or a provider handle and let PrivateKeyOf find the pair.
 * Certificates are built in layers: the self-signing function fills in the fields, the next
 * encodes and wraps them, and CryptSignCertificate signs the bytes.
 */
#include "Platform/cryptoapi/detail/Signing.h"

#include "Platform/cryptoapi/detail/Certificate.h"
#include "Platform/cryptoapi/detail/Der.h"
#include "Platform/cryptoapi/detail/Key.h"
#include "Platform/cryptoapi/detail/Oids.h"

// Public-key information, and the signing of certificates and requests.

namespace qz::capi {

std::shared_ptr<EVP_PKEY> PrivateKeyOf(uint64_t providerOrKey, uint32_t keySpec) {
  // A key handle is tried first, and keySpec then plays no part. Otherwise the value must be a
  // provider handle.
  const auto key = Handles<Key>::Find(providerOrKey);
  if (!key) return Handles<Provider>::Get(providerOrKey)->Keys.GetPair(keySpec).Key;
  // The pointer shares ownership with the Key object, so the private key stays valid even if its
  // handle is closed meanwhile.
  return {key, key->PrivateKey()};
}

Bytes CryptExportPublicKeyInfo(uint64_t providerOrKey, uint32_t keySpec, uint32_t) {
  // Only the public half is written, though the pair is passed in.
  return ToDer(i2d_PUBKEY, PrivateKeyOf(providerOrKey, keySpec).get());
}

CERT_PUBLIC_KEY_INFO CryptExportPublicKeyInfoEx(uint64_t providerOrKey, uint32_t keySpec, uint32_t encodingType,
                                                std::string_view publicKeyObjId, uint32_t) {
  auto info = der::Reader(CryptExportPublicKeyInfo(providerOrKey, keySpec, encodingType)).PublicKeyInfo();
  // An empty identifier accepts whatever algorithm the key has.
  Require(publicKeyObjId.empty() || publicKeyObjId == info.Algorithm.ObjId, NTE_BAD_ALGID);
  return info;
}

HCRYPTKEY CryptImportPublicKeyInfo(HCRYPTPROV provider, uint32_t encodingType, const CERT_PUBLIC_KEY_INFO& info) {
  RequireRsa(info.Algorithm.ObjId);
  // The key information holds a DER structure, whereas CryptImportKey expects a key blob, so it is
  // converted first.
  const CRYPT_OBJECT blob = CryptDecodeObjectEx(encodingType, RSA_CSP_PUBLICKEYBLOB, info.PublicKey.Data, 0);
  return CryptImportKey(provider, std::get<Bytes>(blob), 0, 0);
}

void CryptImportPKCS8(CRYPT_PKCS8_IMPORT_PARAMS params, uint32_t flags) {
  RefusePrompts(flags);
  auto key = Own(EVP_PKCS82PKEY(FromDer(d2i_PKCS8_PRIV_KEY_INFO, params.PrivateKey).get()), NTE_BAD_DATA);
  Require(EVP_PKEY_is_a(key.get(), "RSA"), NTE_BAD_ALGID);
  // The key always takes the exchange place, and it can be exported only if the caller's flags say
  // so.
  Handles<Provider>::Get(params.Provider)
      ->Keys.SetPair(AT_KEYEXCHANGE, {std::move(key), (flags & CRYPT_EXPORTABLE) != 0});
}

Bytes CryptSignCertificate(uint64_t providerOrKey, uint32_t keySpec, uint32_t, ByteSpan toBeSigned,
                           const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  const auto key = PrivateKeyOf(providerOrKey, keySpec);
  RequireRsa(algorithm.ObjId);
  // The identifier above names the algorithm wanted. The key has to be checked separately, as it
  // may be of another kind.
  Require(EVP_PKEY_is_a(key.get(), "RSA"), NTE_BAD_KEY);
  const auto digest = DigestOf(algorithm.ObjId);
  const auto context = Own(EVP_MD_CTX_new());
  Check(EVP_DigestSignInit(context.get(), nullptr, digest.get(), nullptr, key.get()), NTE_BAD_ALGID);
  // An RSA signature is as long as the modulus, 256 bytes for 2048 bits, so the buffer is filled
  // exactly. The bytes stay in OpenSSL's order, most significant first, unlike those of RsaSign.
  size_t size = EVP_PKEY_get_size(key.get());
  Bytes signature(size);
  Check(EVP_DigestSign(context.get(), signature.data(), &size, toBeSigned.data(), toBeSigned.size()), NTE_BAD_LEN);
  return signature;
}

Bytes CryptSignAndEncodeCertificate(uint64_t providerOrKey, uint32_t keySpec, uint32_t encodingType,
                                    std::string_view structType, const CRYPT_OBJECT& object,
                                    const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  // Encoded once and used twice, so that the signature covers the very bytes that are enclosed.
  // structType describes this inner part only.
  const Bytes toBeSigned = CryptEncodeObjectEx(encodingType, structType, object, 0);
  const Bytes signature = CryptSignCertificate(providerOrKey, keySpec, encodingType, toBeSigned, algorithm);
  return CryptEncodeObjectEx(encodingType, X509_CERT, CERT_SIGNED_CONTENT_INFO{toBeSigned, algorithm, {signature}}, 0);
}

PCERT_CONTEXT CertCreateSelfSignCertificate(uint64_t providerOrKey, ByteSpan subject, uint32_t flags,
                                            const CRYPT_KEY_PROV_INFO* keyProvInfo,
                                            const CRYPT_ALGORITHM_IDENTIFIER& algorithm, int64_t start, int64_t end,
                                            const std::vector<CERT_EXTENSION>& extensions) {
  Require(flags == 0, NTE_BAD_FLAGS);
  const uint32_t keySpec = keyProvInfo ? keyProvInfo->KeySpec : AT_KEYEXCHANGE;
  // Version 2 is how X.509 writes v3, which extensions require. Issuer and subject are the same
  // name.
  CERT_INFO info{.Version = 2,
                 .SerialNumber = Bytes(16),
                 .SignatureAlgorithm = algorithm,
                 .Issuer = ToBytes(subject),
                 .NotBefore = start,
                 .NotAfter = end,
                 .Subject = ToBytes(subject),
                 .SubjectPublicKeyInfo = CryptExportPublicKeyInfoEx(providerOrKey, keySpec, X509_ASN_ENCODING, {}, 0),
                 .Extensions = extensions};
  FillRandom(info.SerialNumber);
  // A DER integer whose first byte has the top bit set is negative. 0x9A becomes 0x1A, for
  // instance.
  info.SerialNumber[0] &= 0x7F;
  const auto certificate = std::make_shared<Certificate>(CryptSignAndEncodeCertificate(
      providerOrKey, keySpec, X509_ASN_ENCODING, X509_CERT_TO_BE_SIGNED, info, algorithm));
  // Without keyProvInfo the certificate carries no note of where its key is.
  if (keyProvInfo) certificate->Props.KeyInfo = *keyProvInfo;
  return certificate;
}

}  // namespace qz::capi
