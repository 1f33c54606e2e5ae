#include "crypt/certstore/BoundKey.h"
#include "crypt/certstore/MessageForms.h"
#include "crypt/csp/ScopedHash.h"
#include "crypt/uQzWinCrypt.h"
#include "crypt/utils/DERStream.h"

namespace qz {
namespace {

using namespace forms;

CRYPT_SIGN_MESSAGE_PARA SigningParameters(const TQzCertificate* signer, std::string_view hashAlgorithm) {
  const PCERT_CONTEXT context = ContextOf(signer);
  const auto now = CryptEncodeObjectEx(CertEncoding, szOID_RSA_signingTime, DateTimeToUnix(NowUTC()));
  const CRYPT_ATTRIBUTE signingTime{std::string(szOID_RSA_signingTime), {ToBytes(now->GetData())}};
  return {context, {std::string(hashAlgorithm)}, {context}, {signingTime}};
}

struct TSigningKey : TBoundKey {
  explicit TSigningKey(const TQzCertificate* certificate) : TBoundKey(ContextOf(certificate)) {
    if (!*this) throw Exception("You must first load a certificate which can be used to create the signature!");
  }
};

}  // namespace

Bytes TQzCustomCertStore::SignMessage(ByteSpan source, const TQzCertificate* cert, std::string_view hashAlgorithm,
                                      bool detachedSignature) {
  return CryptSignMessage(SigningParameters(cert, hashAlgorithm), detachedSignature, source);
}

Bytes TQzCustomCertStore::SignMessageWithKey(ByteSpan source, const TQzCertificate* cert,
                                             std::string_view hashAlgorithm, std::string_view signAlgorithm) {
  const TSigningKey key(cert);
  return CryptSignMessageWithKey(
      {key.Provider, key.KeySpec, {std::string(hashAlgorithm)}, {std::string(signAlgorithm)}}, source);
}

Bytes TQzCustomCertStore::SignAndEncryptMessage(ByteSpan source, const TQzCertificate* signingCert,
                                                std::string_view hashAlgorithm, std::string_view encryptAlg,
                                                const Recipients& recipients) {
  return CryptSignAndEncryptMessage(SigningParameters(signingCert, hashAlgorithm), {{std::string(encryptAlg)}},
                                    ContextsOf(recipients), source);
}

ByteString TQzCustomCertStore::CreateSignature(ByteSpan data, const TQzCertificate* cert, TQzHashingAlgorithm algorithm,
                                               TQzBinEncoding encoding, bool reverse) {
  const TSigningKey key(cert);
  Bytes signature = CryptSignHash(TScopedHash(key.Provider, algorithm).Add(data).GetHandle(), key.KeySpec);
  if (reverse) ReverseBytes(signature);
  return Encoded(signature, encoding);
}

ByteString TQzCustomCertStore::SignMessage(const ByteString& source, const TQzCertificate* cert,
                                           std::string_view hashAlgorithm, TQzBinEncoding encoding,
                                           bool detachedSignature) {
  return Encoded(SignMessage(source.bytes(), cert, hashAlgorithm, detachedSignature), encoding);
}

ByteString TQzCustomCertStore::SignMessage(std::u16string_view text, const TQzCertificate* cert,
                                           std::string_view hashAlgorithm, TQzBinEncoding encoding,
                                           bool detachedSignature) {
  return Encoded(SignMessage(Marked(text), cert, hashAlgorithm, detachedSignature), encoding);
}

void TQzCustomCertStore::SignMessage(TStream& source, TStream& dest, const TQzCertificate* cert,
                                     std::string_view hashAlgorithm, bool detachedSignature) {
  dest.WriteBuffer(SignMessage(Whole(source), cert, hashAlgorithm, detachedSignature));
}

ByteString TQzCustomCertStore::SignMessageWithKey(const ByteString& source, const TQzCertificate* cert,
                                                  std::string_view hashAlgorithm, std::string_view signAlgorithm,
                                                  TQzBinEncoding encoding) {
  return Encoded(SignMessageWithKey(source.bytes(), cert, hashAlgorithm, signAlgorithm), encoding);
}

ByteString TQzCustomCertStore::SignMessageWithKey(std::u16string_view text, const TQzCertificate* cert,
                                                  std::string_view hashAlgorithm, std::string_view signAlgorithm,
                                                  TQzBinEncoding encoding) {
  return Encoded(SignMessageWithKey(Marked(text), cert, hashAlgorithm, signAlgorithm), encoding);
}

ByteString TQzCustomCertStore::SignAndEncryptMessage(const ByteString& source, const TQzCertificate* signingCert,
                                                     std::string_view hashAlgorithm, std::string_view encryptAlg,
                                                     const Recipients& recipients, TQzBinEncoding encoding) {
  return Encoded(SignAndEncryptMessage(source.bytes(), signingCert, hashAlgorithm, encryptAlg, recipients), encoding);
}

ByteString TQzCustomCertStore::SignAndEncryptMessage(std::u16string_view text, const TQzCertificate* signingCert,
                                                     std::string_view hashAlgorithm, std::string_view encryptAlg,
                                                     const Recipients& recipients, TQzBinEncoding encoding) {
  return Encoded(SignAndEncryptMessage(Marked(text), signingCert, hashAlgorithm, encryptAlg, recipients), encoding);
}

ByteString TQzCustomCertStore::CreateSignature(const ByteString& data, const TQzCertificate* cert,
                                               TQzHashingAlgorithm algorithm, TQzBinEncoding encoding, bool reverse) {
  return CreateSignature(data.bytes(), cert, algorithm, encoding, reverse);
}

ByteString TQzCustomCertStore::CreateSignature(std::u16string_view text, const TQzCertificate* cert,
                                               TQzHashingAlgorithm algorithm, TQzBinEncoding encoding, bool reverse) {
  return CreateSignature(WideBytes(text), cert, algorithm, encoding, reverse);
}

}  // namespace qz
