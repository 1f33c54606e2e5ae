#pragma once

#include "crypt/wincrypt/Binding.h"

// A pointer to a context, where it is not null, receives the certificate of the signer or the recipient.

namespace qz {

// Whole messages

inline Bytes CryptSignMessage(const CRYPT_SIGN_MESSAGE_PARA& signPara, bool detached, ByteSpan toBeSigned) {
  return bound::CryptSignMessage(signPara, detached, toBeSigned);
}

inline size_t CryptSignMessage(const CRYPT_SIGN_MESSAGE_PARA& signPara, bool detached, ByteSpan toBeSigned,
                               std::span<uint8_t> message) {
  return bound::CryptSignMessage.CopyOut(CryptSignMessage(signPara, detached, toBeSigned), message);
}

inline Bytes CryptSignMessageWithKey(const CRYPT_KEY_SIGN_MESSAGE_PARA& signPara, ByteSpan toBeSigned) {
  return bound::CryptSignMessageWithKey(signPara, toBeSigned);
}

inline size_t CryptSignMessageWithKey(const CRYPT_KEY_SIGN_MESSAGE_PARA& signPara, ByteSpan toBeSigned,
                                      std::span<uint8_t> message) {
  return bound::CryptSignMessageWithKey.CopyOut(CryptSignMessageWithKey(signPara, toBeSigned), message);
}

/// Returns the content.
inline Bytes CryptVerifyMessageSignature(const CRYPT_VERIFY_MESSAGE_PARA& verifyPara, uint32_t signerIndex,
                                         ByteSpan message, PCERT_CONTEXT* signerCert = nullptr) {
  return bound::CryptVerifyMessageSignature(verifyPara, signerIndex, message, signerCert);
}

inline size_t CryptVerifyMessageSignature(const CRYPT_VERIFY_MESSAGE_PARA& verifyPara, uint32_t signerIndex,
                                          ByteSpan message, std::span<uint8_t> decoded, PCERT_CONTEXT* signerCert) {
  return bound::CryptVerifyMessageSignature.CopyOut(
      CryptVerifyMessageSignature(verifyPara, signerIndex, message, signerCert), decoded);
}

/// Raises nothing; capi::GetLastError tells why it failed.
inline bool CryptVerifyDetachedMessageSignature(const CRYPT_VERIFY_MESSAGE_PARA& verifyPara, uint32_t signerIndex,
                                                ByteSpan detachedSign, const std::vector<ByteSpan>& data,
                                                PCERT_CONTEXT* signerCert = nullptr) {
  return bound::CryptVerifyDetachedMessageSignature.Try(verifyPara, signerIndex, detachedSign, data, signerCert)
      .has_value();
}

inline int CryptGetMessageSignerCount(uint32_t encodingType, ByteSpan message) {
  return bound::CryptGetMessageSignerCount(encodingType, message);
}

/// A new memory store with the message's certificates and revocation lists.
inline HCERTSTORE CryptGetMessageCertificates(uint32_t encodingType, uint32_t flags, ByteSpan message) {
  return bound::CryptGetMessageCertificates(encodingType, flags, message);
}

inline Bytes CryptEncryptMessage(const CRYPT_ENCRYPT_MESSAGE_PARA& encryptPara,
                                 const std::vector<PCERT_CONTEXT>& recipients, ByteSpan toBeEncrypted) {
  return bound::CryptEncryptMessage(encryptPara, recipients, toBeEncrypted);
}

inline size_t CryptEncryptMessage(const CRYPT_ENCRYPT_MESSAGE_PARA& encryptPara,
                                  const std::vector<PCERT_CONTEXT>& recipients, ByteSpan toBeEncrypted,
                                  std::span<uint8_t> message) {
  return bound::CryptEncryptMessage.CopyOut(CryptEncryptMessage(encryptPara, recipients, toBeEncrypted), message);
}

inline Bytes CryptDecryptMessage(const CRYPT_DECRYPT_MESSAGE_PARA& decryptPara, ByteSpan encrypted,
                                 PCERT_CONTEXT* xchgCert = nullptr) {
  return bound::CryptDecryptMessage(decryptPara, encrypted, xchgCert);
}

/// An envelope whose content is a signed message.
inline Bytes CryptSignAndEncryptMessage(const CRYPT_SIGN_MESSAGE_PARA& signPara,
                                        const CRYPT_ENCRYPT_MESSAGE_PARA& encryptPara,
                                        const std::vector<PCERT_CONTEXT>& recipients, ByteSpan data) {
  return bound::CryptSignAndEncryptMessage(signPara, encryptPara, recipients, data);
}

inline size_t CryptSignAndEncryptMessage(const CRYPT_SIGN_MESSAGE_PARA& signPara,
                                         const CRYPT_ENCRYPT_MESSAGE_PARA& encryptPara,
                                         const std::vector<PCERT_CONTEXT>& recipients, ByteSpan data,
                                         std::span<uint8_t> message) {
  return bound::CryptSignAndEncryptMessage.CopyOut(CryptSignAndEncryptMessage(signPara, encryptPara, recipients, data),
                                                   message);
}

inline Bytes CryptDecryptAndVerifyMessageSignature(const CRYPT_DECRYPT_MESSAGE_PARA& decryptPara,
                                                   const CRYPT_VERIFY_MESSAGE_PARA& verifyPara, uint32_t signerIndex,
                                                   ByteSpan encrypted, PCERT_CONTEXT* xchgCert = nullptr,
                                                   PCERT_CONTEXT* signerCert = nullptr) {
  return bound::CryptDecryptAndVerifyMessageSignature(decryptPara, verifyPara, signerIndex, encrypted, xchgCert,
                                                      signerCert);
}

// Messages piece by piece. Only envelopes are made this way, and all the work is done at the final piece.

inline size_t CryptMsgCalculateEncodedLength(uint32_t encodingType, uint32_t flags, uint32_t msgType,
                                             const CMSG_ENVELOPED_ENCODE_INFO& encodeInfo,
                                             std::string_view innerContentObjId, size_t dataLen) {
  return bound::CryptMsgCalculateEncodedLength(encodingType, flags, msgType, encodeInfo, innerContentObjId, dataLen);
}

inline HCRYPTMSG CryptMsgOpenToEncode(uint32_t encodingType, uint32_t flags, uint32_t msgType,
                                      const CMSG_ENVELOPED_ENCODE_INFO& encodeInfo,
                                      std::string_view innerContentObjId = {},
                                      const CMSG_STREAM_INFO& streamInfo = {}) {
  return bound::CryptMsgOpenToEncode(encodingType, flags, msgType, encodeInfo, innerContentObjId, streamInfo);
}

inline HCRYPTMSG CryptMsgOpenToDecode(uint32_t encodingType, uint32_t flags, uint32_t msgType,
                                      const CMSG_STREAM_INFO& streamInfo = {}) {
  return bound::CryptMsgOpenToDecode(encodingType, flags, msgType, streamInfo);
}

inline bool CryptMsgUpdate(HCRYPTMSG msg, ByteSpan data, bool final) { return bound::CryptMsgUpdate(msg, data, final); }

inline bool CryptMsgControl(HCRYPTMSG msg, uint32_t flags, uint32_t ctrlType, const CMSG_CTRL_DECRYPT_PARA& ctrlPara) {
  return bound::CryptMsgControl(msg, flags, ctrlType, ctrlPara);
}

inline std::optional<CMSG_PARAM> CryptMsgGetParam(HCRYPTMSG msg, uint32_t paramType, uint32_t index = 0,
                                                  bool raiseOnError = true) {
  auto& get = bound::CryptMsgGetParam;
  return raiseOnError ? get.Unless({}, msg, paramType, index) : get.Try(msg, paramType, index);
}

/// For the parameters that are bytes or a number.
inline size_t CryptMsgGetParam(HCRYPTMSG msg, uint32_t paramType, uint32_t index, std::span<uint8_t> data) {
  const CMSG_PARAM value = bound::CryptMsgGetParam(msg, paramType, index);
  const auto* number = std::get_if<uint32_t>(&value);
  QZ_ASSERT(number || std::holds_alternative<Bytes>(value));
  return bound::CryptMsgGetParam.CopyOut(number ? BytesOf(*number) : std::get<Bytes>(value), data);
}

inline bool CryptMsgClose(HCRYPTMSG msg) { return bound::CryptMsgClose(msg); }

/// Raises nothing.
inline bool CryptQueryObject(uint32_t objectType, ByteSpan object, uint32_t expectedContentTypeFlags,
                             uint32_t expectedFormatTypeFlags, uint32_t flags, CERT_QUERY_RESULT& result) {
  const auto found =
      bound::CryptQueryObject.Try(objectType, object, expectedContentTypeFlags, expectedFormatTypeFlags, flags);
  result = found.value_or(CERT_QUERY_RESULT());
  return found.has_value();
}

}  // namespace qz
