/*
 * Sorts parsed CMS messages by type and supplies what reading and making them share: content
 * views, memory sources, finishing and certificate ids.
 */
#include "Platform/cryptoapi/detail/Cms.h"

#include "Platform/cryptoapi/detail/Der.h"

namespace qz::capi {

uint32_t Cms::GetType() const {
  switch (OBJ_obj2nid(CMS_get0_type(FCms.get()))) {
    case NID_pkcs7_data: return CMSG_DATA;
    case NID_pkcs7_signed: return CMSG_SIGNED;
    case NID_pkcs7_enveloped:
    // Authenticated encryption counts as enveloped too, so RequireType lets both kinds through to
    // the recipient methods.
    case NID_id_smime_ct_authEnvelopedData: return CMSG_ENVELOPED;
    case NID_pkcs7_signedAndEnveloped: return CMSG_SIGNED_AND_ENVELOPED;
    case NID_pkcs7_digest: return CMSG_HASHED;
    case NID_pkcs7_encrypted: return CMSG_ENCRYPTED;
    default: Fail(CRYPT_E_INVALID_MSG_TYPE);
  }
}

// The view points into FCms, so it must not outlive this object.
ByteSpan Cms::GetContent() const {
  ASN1_OCTET_STRING** content = CMS_get0_content(FCms.get());
  return content && *content ? BytesIn(*content) : ByteSpan();
}

Bytes Finish(CMS_ContentInfo* message, ByteSpan data) {
  Check(CMS_final(message, SourceOf(data).get(), nullptr, CMS_BINARY), CRYPT_E_MSG_ERROR);
  return ToDer(i2d_CMS_ContentInfo, message);
}

CERT_INFO CertificateId(const ASN1_OCTET_STRING* keyId, const X509_NAME* issuer, const ASN1_INTEGER* serial) {
  // Without an issuer the field becomes an empty SEQUENCE, 30 00, which is still valid DER.
  CERT_INFO id{.Issuer = issuer ? ToDer(i2d_X509_NAME, issuer) : der::Sequence({})};
  if (serial) id.SerialNumber = ToBytes(der::Reader(ToDer(i2d_ASN1_INTEGER, serial)).Content(der::IntegerTag));
  if (keyId) id.Extensions = {{std::string(szOID_SUBJECT_KEY_IDENTIFIER), false, ToDer(i2d_ASN1_OCTET_STRING, keyId)}};
  return id;
}

Owned<BIO> SourceOf(ByteSpan data) {
  // The BIO reads the caller's memory without copying it, so data must outlive the BIO.
  return Own(BIO_new_mem_buf(data.empty() ? "" : AsChars(data).data(), IntSize(data)));
}

}  // namespace qz::capi
