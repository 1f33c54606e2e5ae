/*
 * Makes and verifies CMS signed messages and reads out their signers, certificates and revocation
 * lists. Signing first assembles an unfinished message with its signer, attributes and
 * certificates, and Finish then adds the data. A bare key takes the same path by way of a
 * self-signed certificate created for the call. Verification concerns one signer, chosen by index,
 * and works alike on embedded and detached content.
 */
#include "Platform/cryptoapi/detail/Cms.h"
#include "Platform/cryptoapi/detail/Der.h"
#include "Platform/cryptoapi/detail/Oids.h"
#include "Platform/cryptoapi/detail/Signing.h"
#include "Platform/cryptoapi/detail/Store.h"
#include "Platform/rtl/Digest.h"

namespace qz::capi {
namespace {

void AddAttribute(CMS_SignerInfo* signer, const CRYPT_ATTRIBUTE& attribute) {
  Bytes values;
  for (const Bytes& value : attribute.Values) Append(values, value);
  // The values are DER already, so they are only joined inside one SET. OpenSSL then parses the
  // result and keeps its own copy.
  const Bytes encoded = der::Sequence({der::Oid(attribute.ObjId), der::Element(der::SetTag, {values})});
  Check(CMS_signed_add1_attr(signer, FromDer(d2i_X509_ATTRIBUTE, encoded).get()), CRYPT_E_BAD_ENCODE);
}

CRYPT_ATTRIBUTE ReadAttribute(const X509_ATTRIBUTE* source) {
  const Bytes encoded = ToDer(i2d_X509_ATTRIBUTE, source);
  der::Reader fields = der::Reader(encoded).Enter();
  CRYPT_ATTRIBUTE attribute{fields.Oid()};
  for (der::Reader values = fields.Enter(der::SetTag); !values.AtEnd();)
    attribute.Values.push_back(ToBytes(values.Whole()));
  return attribute;
}

Bytes Sign(const CRYPT_SIGN_MESSAGE_PARA& para, EVP_PKEY* key, unsigned options, ByteSpan data) {
  // CMS_PARTIAL leaves the message open for the additions below, and CMS_BINARY keeps line endings
  // as they are. CMS_NOCERTS leaves out the signer's certificate, so that just those in MsgCerts
  // are enclosed. With no attributes given, the signature covers the content's digest directly.
  options |= CMS_PARTIAL | CMS_BINARY | CMS_NOCERTS | CMS_NOSMIMECAP | (para.AuthAttrs.empty() ? CMS_NOATTR : 0);
  const auto digest = DigestOf(para.HashAlgorithm.ObjId);
  const auto message = Own(CMS_sign(nullptr, nullptr, nullptr, nullptr, options));
  // The message owns the signer, which must not be freed here.
  CMS_SignerInfo* signer =
      CMS_add1_signer(message.get(), Certificate::Of(para.SigningCert).GetX509(), key, digest.get(), options);
  Require(signer, NTE_BAD_KEY);
  // Attributes are part of what is signed and must be in place before Finish.
  for (const CRYPT_ATTRIBUTE& attribute : para.AuthAttrs) AddAttribute(signer, attribute);
  for (const PCERT_CONTEXT& context : para.MsgCerts) {
    Check(CMS_add1_cert(message.get(), Certificate::Of(context).GetX509()), CRYPT_E_EXISTS);
  }
  return Finish(message.get(), data);
}

// OpenSSL signs only on behalf of a certificate. Of this one nothing but the key's identifier enters the message.
PCERT_CONTEXT StandInCertificate(HCRYPTPROV provider, uint32_t keySpec) {
  const CERT_PUBLIC_KEY_INFO publicKey = CryptExportPublicKeyInfoEx(provider, keySpec, X509_ASN_ENCODING, {}, 0);
  // CMS_USE_KEYID takes the identifier from this extension, and adding the signer would fail
  // without it. Its value is the SHA-1 of the public key's bits.
  const CERT_EXTENSION keyId{std::string(szOID_SUBJECT_KEY_IDENTIFIER), false,
                             der::Element(der::OctetStringTag, {Sha1Digest(publicKey.PublicKey.Data)})};
  const CRYPT_KEY_PROV_INFO keyInfo{.KeySpec = keySpec};
  return CertCreateSelfSignCertificate(provider, der::Sequence({}), 0, &keyInfo, {szOID_RSA_SHA256RSA}, 0, 0, {keyId});
}

}  // namespace

int Cms::GetSignerCount() const {
  RequireType(CMSG_SIGNED);
  // OpenSSL reports -1 for a null list.
  return std::max(0, sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(FCms.get())));
}

CMS_SignerInfo* Cms::SignerAt(uint32_t index) const {
  // GetSignerCount also makes sure that this is a signed message. The comparison is by value, so
  // an index above the int range cannot turn negative and pass.
  Require(std::cmp_less(index, GetSignerCount()), CRYPT_E_NO_SIGNER);
  return sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(FCms.get()), index);
}

CMSG_SIGNER_INFO Cms::GetSignerInfo(uint32_t index) const {
  CMS_SignerInfo* signer = SignerAt(index);
  // OpenSSL sets either the key identifier or issuer and serial number, so the others must start
  // as null.
  ASN1_OCTET_STRING* keyId = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  CMS_SignerInfo_get0_signer_id(signer, &keyId, &issuer, &serial);
  CMSG_SIGNER_INFO info{CertificateId(keyId, issuer, serial)};
  // The count is -1 for a signer without signed attributes, and the loop is then skipped.
  for (int i = 0; i < CMS_signed_get_attr_count(signer); ++i) {
    info.AuthAttrs.push_back(ReadAttribute(CMS_signed_get_attr(signer, i)));
  }
  return info;
}

// OpenSSL's CMS_verify wants all signers to hold; these are its steps for one of them.
PCERT_CONTEXT Cms::Verify(uint32_t index, ByteSpan content) const {
  CMS_SignerInfo* signer = SignerAt(index);
  // Matches signers with the certificates in the message. A signer whose certificate is not
  // enclosed stays without one and is refused below.
  CMS_set1_signers_certs(FCms.get(), nullptr, 0);
  X509* certificate = nullptr;
  CMS_SignerInfo_get0_algs(signer, nullptr, &certificate, nullptr, nullptr);
  Require(certificate, CRYPT_E_SIGNER_NOT_FOUND);
  // With signed attributes the signature covers them, and they hold the content's digest, which is
  // compared further down. Without them the count is -1, and the later call checks the signature
  // itself against the content.
  if (CMS_signed_get_attr_count(signer) >= 0) Check(CMS_SignerInfo_verify(signer), NTE_BAD_SIGNATURE);

  auto source = SourceOf(content);
  const auto digests = Own(CMS_dataInit(FCms.get(), source.get()), CRYPT_E_UNKNOWN_ALGO);
  static_cast<void>(source.release());  // It is now the end of that chain.
  // Reading pulls the content through the digest filters. The bytes themselves are not needed.
  for (char chunk[16 * 1024]; BIO_read(digests.get(), chunk, sizeof chunk) > 0;) continue;
  Check(CMS_SignerInfo_verify_content(signer, digests.get()), CRYPT_E_HASH_VALUE);
  return Certificate::From(certificate);
}

HCERTSTORE Cms::OpenCertificates() const {
  RequireType(CMSG_SIGNED);
  const auto store = std::make_shared<Store>();
  const Owned<STACK_OF(X509)> certificates(CMS_get1_certs(FCms.get()));
  for (int i = 0; i < sk_X509_num(certificates.get()); ++i) {
    store->Add(Certificate::From(sk_X509_value(certificates.get(), i)));
  }
  // Shifting takes each list out of the stack along with its reference, so the store becomes the
  // owner and the stack frees nothing twice.
  const Owned<STACK_OF(X509_CRL)> crls(CMS_get1_crls(FCms.get()));
  while (X509_CRL* crl = sk_X509_CRL_shift(crls.get())) store->AddCrl(Own(crl));
  return Handles<Store>::Add(store);
}

Bytes CryptSignMessage(const CRYPT_SIGN_MESSAGE_PARA& para, bool detached, ByteSpan data) {
  return Sign(para, Certificate::Of(para.SigningCert).GetKeyPair().Key.get(), detached ? CMS_DETACHED : 0, data);
}

Bytes CryptSignMessageWithKey(const CRYPT_KEY_SIGN_MESSAGE_PARA& para, ByteSpan data) {
  RequireRsa(para.PubKeyAlgorithm.ObjId);
  // Attributes and certificates stay empty, so this message carries neither.
  return Sign({StandInCertificate(para.Provider, para.KeySpec), para.HashAlgorithm},
              PrivateKeyOf(para.Provider, para.KeySpec).get(), CMS_USE_KEYID, data);
}

Bytes CryptVerifyMessageSignature(const CRYPT_VERIFY_MESSAGE_PARA&, uint32_t signerIndex, ByteSpan encoded,
                                  PCERT_CONTEXT* signer) {
  const Cms message(encoded);
  const PCERT_CONTEXT certificate = message.Verify(signerIndex, message.GetContent());
  // Reached only after a successful check, so a failure leaves the caller's variable as it was.
  if (signer) *signer = certificate;
  return ToBytes(message.GetContent());
}

void CryptVerifyDetachedMessageSignature(const CRYPT_VERIFY_MESSAGE_PARA&, uint32_t signerIndex, ByteSpan signature,
                                         const std::vector<ByteSpan>& data, PCERT_CONTEXT* signer) {
  // The pieces count as one run of bytes: "ab" and "c" verify like "abc".
  Bytes content;
  for (const ByteSpan piece : data) Append(content, piece);
  const PCERT_CONTEXT certificate = Cms(signature).Verify(signerIndex, content);
  if (signer) *signer = certificate;
}

int CryptGetMessageSignerCount(uint32_t, ByteSpan message) { return Cms(message).GetSignerCount(); }

HCERTSTORE CryptGetMessageCertificates(uint32_t, uint32_t, ByteSpan message) { return Cms(message).OpenCertificates(); }

}  // namespace qz::capi
