#pragma once

#include "Platform/cryptoapi/Messages.h"
#include "Platform/cryptoapi/detail/OpenSsl.h"

namespace qz::capi {

/// A message that has been read.
class Cms {
 public:
  explicit Cms(ByteSpan encoded) : FCms(FromDer(d2i_CMS_ContentInfo, encoded)) {}

  uint32_t GetType() const;
  /// Empty for a detached signature.
  ByteSpan GetContent() const;

  /// These fail with CRYPT_E_INVALID_MSG_TYPE unless the message is signed.
  int GetSignerCount() const;
  CMSG_SIGNER_INFO GetSignerInfo(uint32_t index) const;
  /// Returns the signer's certificate.
  PCERT_CONTEXT Verify(uint32_t index, ByteSpan content) const;
  HCERTSTORE OpenCertificates() const;

  /// And these unless it is enveloped.
  uint32_t GetRecipientCount() const;
  CERT_INFO GetRecipient(uint32_t index) const;
  CRYPT_ALGORITHM_IDENTIFIER GetEnvelopeAlgorithm() const;
  Bytes Decrypt(uint32_t index, EVP_PKEY* key) const;

 private:
  void RequireType(uint32_t type) const { Require(GetType() == type, CRYPT_E_INVALID_MSG_TYPE); }
  CMS_SignerInfo* SignerAt(uint32_t index) const;
  CMS_RecipientInfo* RecipientAt(uint32_t index) const;

  Owned<CMS_ContentInfo> FCms;
};

Bytes Envelop(const CMSG_ENVELOPED_ENCODE_INFO& info, ByteSpan data);

/// Feeds a message that is being made its content, and encodes it.
Bytes Finish(CMS_ContentInfo* message, ByteSpan data);
/// How a message names a certificate; whichever it does not use is null.
CERT_INFO CertificateId(const ASN1_OCTET_STRING* keyId, const X509_NAME* issuer, const ASN1_INTEGER* serial);
Owned<BIO> SourceOf(ByteSpan data);

}  // namespace qz::capi
