#pragma once

#include <functional>

#include "Platform/cryptoapi/Certificates.h"

// Signed and enveloped messages (PKCS #7, CMS). They are written in DER, and read also with indefinite lengths.

namespace qz {

using HCRYPTMSG = uint64_t;

struct CRYPT_ATTRIBUTE {
  std::string ObjId;
  std::vector<Bytes> Values;
};

struct CRYPT_SIGN_MESSAGE_PARA {
  PCERT_CONTEXT SigningCert;
  /// A hash, or a signature algorithm that stands for its hash.
  CRYPT_ALGORITHM_IDENTIFIER HashAlgorithm;
  std::vector<PCERT_CONTEXT> MsgCerts;
  std::vector<CRYPT_ATTRIBUTE> AuthAttrs;
};

/// The signer is named by the SHA-1 of its public key, the usual subject key identifier.
struct CRYPT_KEY_SIGN_MESSAGE_PARA {
  HCRYPTPROV Provider = 0;
  uint32_t KeySpec = 0;
  CRYPT_ALGORITHM_IDENTIFIER HashAlgorithm, PubKeyAlgorithm;
};

struct CRYPT_ENCRYPT_MESSAGE_PARA {
  CRYPT_ALGORITHM_IDENTIFIER ContentEncryptionAlgorithm;
};

struct CRYPT_DECRYPT_MESSAGE_PARA {
  /// Where to look for a recipient's certificate.
  std::vector<HCERTSTORE> CertStores;
};

/// A signer's certificate is taken from the message. Whether it deserves trust is not checked.
struct CRYPT_VERIFY_MESSAGE_PARA {
  uint32_t EncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
};

struct CMSG_KEY_TRANS_RECIPIENT_ENCODE_INFO {
  /// szOID_RSA_RSA or szOID_RSAES_OAEP.
  CRYPT_ALGORITHM_IDENTIFIER KeyEncryptionAlgorithm;
  PCERT_CONTEXT Recipient;
};

struct CMSG_ENVELOPED_ENCODE_INFO {
  CRYPT_ALGORITHM_IDENTIFIER ContentEncryptionAlgorithm;
  std::vector<CMSG_KEY_TRANS_RECIPIENT_ENCODE_INFO> Recipients;
};

/// Takes what a message produces, once all of it is known to be good. Answering false fails the call.
struct CMSG_STREAM_INFO {
  std::function<bool(ByteSpan data)> Output;
};

struct CMSG_CTRL_DECRYPT_PARA {
  HCRYPTPROV Provider = 0;
  uint32_t KeySpec = 0, RecipientIndex = 0;
};

struct CMSG_SIGNER_INFO {
  /// Only what identifies the certificate.
  CERT_INFO Signer;
  std::vector<CRYPT_ATTRIBUTE> AuthAttrs;
};

inline constexpr uint32_t CMSG_DATA = 1, CMSG_SIGNED = 2, CMSG_ENVELOPED = 3, CMSG_SIGNED_AND_ENVELOPED = 4,
                          CMSG_HASHED = 5, CMSG_ENCRYPTED = 6;
inline constexpr uint32_t CMSG_CTRL_DECRYPT = 2;

using CMSG_PARAM = std::variant<uint32_t, Bytes, CMSG_SIGNER_INFO, CRYPT_ALGORITHM_IDENTIFIER, CERT_INFO>;
inline constexpr uint32_t CMSG_TYPE_PARAM = 1,  // uint32_t
    CMSG_CONTENT_PARAM = 2,                     // Bytes
    CMSG_SIGNER_INFO_PARAM = 6,                 // CMSG_SIGNER_INFO
    CMSG_ENVELOPE_ALGORITHM_PARAM = 15,         // CRYPT_ALGORITHM_IDENTIFIER
    CMSG_RECIPIENT_COUNT_PARAM = 17,            // uint32_t
    CMSG_RECIPIENT_INFO_PARAM = 19;             // CERT_INFO: issuer and serial number, or a subject key identifier

/// The one kind of object that CryptQueryObject recognises.
inline constexpr uint32_t CERT_QUERY_OBJECT_BLOB = 2, CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED = 0x100,
                          CERT_QUERY_FORMAT_FLAG_BINARY = 2;

/// The caller closes both.
struct CERT_QUERY_RESULT {
  HCERTSTORE Store = 0;
  HCRYPTMSG Message = 0;
};

namespace capi {

Bytes CryptSignMessage(const CRYPT_SIGN_MESSAGE_PARA& para, bool detached, ByteSpan data);
Bytes CryptSignMessageWithKey(const CRYPT_KEY_SIGN_MESSAGE_PARA& para, ByteSpan data);
Bytes CryptVerifyMessageSignature(const CRYPT_VERIFY_MESSAGE_PARA& para, uint32_t signerIndex, ByteSpan message,
                                  PCERT_CONTEXT* signer);
void CryptVerifyDetachedMessageSignature(const CRYPT_VERIFY_MESSAGE_PARA& para, uint32_t signerIndex,
                                         ByteSpan signature, const std::vector<ByteSpan>& data, PCERT_CONTEXT* signer);
int CryptGetMessageSignerCount(uint32_t encodingType, ByteSpan message);
HCERTSTORE CryptGetMessageCertificates(uint32_t encodingType, uint32_t flags, ByteSpan message);

Bytes CryptEncryptMessage(const CRYPT_ENCRYPT_MESSAGE_PARA& para, const std::vector<PCERT_CONTEXT>& recipients,
                          ByteSpan data);
Bytes CryptDecryptMessage(const CRYPT_DECRYPT_MESSAGE_PARA& para, ByteSpan message, PCERT_CONTEXT* recipient);
Bytes CryptSignAndEncryptMessage(const CRYPT_SIGN_MESSAGE_PARA& signPara, const CRYPT_ENCRYPT_MESSAGE_PARA& encryptPara,
                                 const std::vector<PCERT_CONTEXT>& recipients, ByteSpan data);
Bytes CryptDecryptAndVerifyMessageSignature(const CRYPT_DECRYPT_MESSAGE_PARA& decryptPara,
                                            const CRYPT_VERIFY_MESSAGE_PARA& verifyPara, uint32_t signerIndex,
                                            ByteSpan message, PCERT_CONTEXT* recipient, PCERT_CONTEXT* signer);

size_t CryptMsgCalculateEncodedLength(uint32_t encodingType, uint32_t flags, uint32_t type,
                                      const CMSG_ENVELOPED_ENCODE_INFO& info, std::string_view innerContentObjId,
                                      size_t dataSize);
HCRYPTMSG CryptMsgOpenToEncode(uint32_t encodingType, uint32_t flags, uint32_t type,
                               const CMSG_ENVELOPED_ENCODE_INFO& info, std::string_view innerContentObjId,
                               const CMSG_STREAM_INFO& stream);
HCRYPTMSG CryptMsgOpenToDecode(uint32_t encodingType, uint32_t flags, uint32_t type, const CMSG_STREAM_INFO& stream);
void CryptMsgUpdate(HCRYPTMSG message, ByteSpan data, bool final);
CMSG_PARAM CryptMsgGetParam(HCRYPTMSG message, uint32_t param, uint32_t index);
void CryptMsgControl(HCRYPTMSG message, uint32_t flags, uint32_t control, const CMSG_CTRL_DECRYPT_PARA& para);
void CryptMsgClose(HCRYPTMSG message);
CERT_QUERY_RESULT CryptQueryObject(uint32_t objectType, ByteSpan object, uint32_t expectedContent,
                                   uint32_t expectedFormat, uint32_t flags);

}  // namespace capi
}  // namespace qz
