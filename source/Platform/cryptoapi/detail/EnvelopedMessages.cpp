/*
 * Encrypts content for RSA recipients and decrypts it with keys found in certificate stores.
 * Envelop adds a recipient entry for each certificate to one message, and Finish then feeds it the
 * data. CryptDecryptMessage compares each recipient's id with the stored certificates and hands
 * the first match that has a key to Cms::Decrypt. The combined functions sign before they encrypt,
 * and so decrypt before they verify.
 */
#include <openssl/rsa.h>

#include "Platform/cryptoapi/detail/Cms.h"
#include "Platform/cryptoapi/detail/Der.h"
#include "Platform/cryptoapi/detail/Oids.h"
#include "Platform/cryptoapi/detail/Store.h"

namespace qz::capi {

uint32_t Cms::GetRecipientCount() const {
  RequireType(CMSG_ENVELOPED);
  // OpenSSL reports -1 for a missing stack, which would turn into a huge unsigned count.
  return std::max(0, sk_CMS_RecipientInfo_num(CMS_get0_RecipientInfos(FCms.get())));
}

CMS_RecipientInfo* Cms::RecipientAt(uint32_t index) const {
  // GetRecipientCount also checks the message type, so RecipientAt needs no check of its own.
  Require(index < GetRecipientCount(), CRYPT_E_INVALID_INDEX);
  return sk_CMS_RecipientInfo_value(CMS_get0_RecipientInfos(FCms.get()), index);
}

CERT_INFO Cms::GetRecipient(uint32_t index) const {
  ASN1_OCTET_STRING* keyId = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  // A recipient without an RSA key gets an id that no certificate has.
  CMS_RecipientInfo_ktri_get0_signer_id(RecipientAt(index), &keyId, &issuer, &serial);
  return CertificateId(keyId, issuer, serial);
}

CRYPT_ALGORITHM_IDENTIFIER Cms::GetEnvelopeAlgorithm() const {
  RequireType(CMSG_ENVELOPED);
  const Bytes encoded = ToDer(i2d_CMS_ContentInfo, FCms.get());  // OpenSSL has no getter for it.
  // The readers only point into encoded, which must therefore stay alive until the return.
  der::Reader contentInfo = der::Reader(encoded).Enter();
  contentInfo.Oid();
  // The version, an optional originator info and the recipient SET come first, with tags 02, A0
  // and 31, so the first SEQUENCE is the encrypted content info.
  der::Reader envelope = contentInfo.Enter(der::Explicit(0)).Enter();
  while (!envelope.NextIs(der::SequenceTag)) envelope.Whole();
  der::Reader encryptedContent = envelope.Enter();
  encryptedContent.Oid();
  return encryptedContent.AlgorithmIdentifier();
}

Bytes Cms::Decrypt(uint32_t index, EVP_PKEY* key) const {
  CMS_RecipientInfo* recipient = RecipientAt(index);
  Require(CMS_RecipientInfo_type(recipient) == CMS_RECIPINFO_TRANS, CRYPT_E_RECIPIENT_NOT_FOUND);
  // The set0 call takes over a reference, so the caller's key needs one more; without it the key
  // would be released once too often.
  EVP_PKEY_up_ref(key);
  CMS_RecipientInfo_set0_pkey(recipient, key);
  // One error for both steps: telling them apart would help an attack on the key's padding.
  Check(CMS_RecipientInfo_decrypt(FCms.get(), recipient), NTE_BAD_DATA);
  const auto plain = Own(BIO_new(BIO_s_mem()));
  // Key and certificate are null here because the step above has already left the content key in
  // the message.
  Check(CMS_decrypt(FCms.get(), nullptr, nullptr, nullptr, plain.get(), CMS_BINARY | CMS_DEBUG_DECRYPT), NTE_BAD_DATA);
  char* data;
  const size_t size = BIO_get_mem_data(plain.get(), &data);
  // The pointer leads into plain, so the bytes are copied out before the BIO is freed.
  return {data, data + size};
}

Bytes Envelop(const CMSG_ENVELOPED_ENCODE_INFO& info, ByteSpan data) {
  Require(!info.Recipients.empty(), ERROR_INVALID_PARAMETER);
  const auto cipher = CipherOf(info.ContentEncryptionAlgorithm.ObjId);
  // CMS_PARTIAL keeps the message open, so that recipients can be added before Finish encrypts.
  const auto message = Own(CMS_encrypt(nullptr, nullptr, cipher.get(), CMS_PARTIAL | CMS_BINARY), CRYPT_E_UNKNOWN_ALGO);
  for (const auto& [keyEncryption, context] : info.Recipients) {
    const bool useOaep = keyEncryption.ObjId == szOID_RSAES_OAEP;
    Require(useOaep || keyEncryption.ObjId == szOID_RSA_RSA, CRYPT_E_UNKNOWN_ALGO);
    const Certificate& certificate = Certificate::Of(context);
    RequireRsa(certificate.CertInfo.SubjectPublicKeyInfo.Algorithm.ObjId);
    // CMS_KEY_PARAM prepares a key context whose padding can still be changed; left alone, it uses
    // PKCS #1 v1.5. The change has to come before Finish, which encrypts the content key.
    CMS_RecipientInfo* recipient = CMS_add1_recipient_cert(message.get(), certificate.GetX509(), CMS_KEY_PARAM);
    Require(recipient, NTE_BAD_PUBLIC_KEY);
    if (useOaep)
      Check(EVP_PKEY_CTX_set_rsa_padding(CMS_RecipientInfo_get0_pkey_ctx(recipient), RSA_PKCS1_OAEP_PADDING));
  }
  return Finish(message.get(), data);
}

Bytes CryptEncryptMessage(const CRYPT_ENCRYPT_MESSAGE_PARA& para, const std::vector<PCERT_CONTEXT>& recipients,
                          ByteSpan data) {
  CMSG_ENVELOPED_ENCODE_INFO info{para.ContentEncryptionAlgorithm};
  for (const PCERT_CONTEXT& recipient : recipients) info.Recipients.push_back({{szOID_RSA_RSA}, recipient});
  return Envelop(info, data);
}

Bytes CryptDecryptMessage(const CRYPT_DECRYPT_MESSAGE_PARA& para, ByteSpan encoded, PCERT_CONTEXT* recipient) {
  const Cms message(encoded);
  for (uint32_t index = 0; index < message.GetRecipientCount(); ++index) {
    const CERT_INFO id = message.GetRecipient(index);
    for (const HCERTSTORE handle : para.CertStores) {
      const auto store = Handles<Store>::Get(handle);
      for (const auto& certificate : store->GetCertificates()) {
        if (!certificate->HasKey() || !certificate->IsNamedBy(id)) continue;
        // Set before decryption, so the caller learns the certificate even if Decrypt fails. Such
        // a failure also ends the search.
        if (recipient) *recipient = certificate;
        return message.Decrypt(index, certificate->GetKeyPair().Key.get());
      }
    }
  }
  Fail(CRYPT_E_NO_DECRYPT_CERT);
}

Bytes CryptSignAndEncryptMessage(const CRYPT_SIGN_MESSAGE_PARA& signPara, const CRYPT_ENCRYPT_MESSAGE_PARA& encryptPara,
                                 const std::vector<PCERT_CONTEXT>& recipients, ByteSpan data) {
  // The signature is not detached, since the encrypted message has to carry the data as well.
  return CryptEncryptMessage(encryptPara, recipients, CryptSignMessage(signPara, false, data));
}

Bytes CryptDecryptAndVerifyMessageSignature(const CRYPT_DECRYPT_MESSAGE_PARA& decryptPara,
                                            const CRYPT_VERIFY_MESSAGE_PARA& verifyPara, uint32_t signerIndex,
                                            ByteSpan message, PCERT_CONTEXT* recipient, PCERT_CONTEXT* signer) {
  return CryptVerifyMessageSignature(verifyPara, signerIndex, CryptDecryptMessage(decryptPara, message, recipient),
                                     signer);
}

}  // namespace qz::capi
