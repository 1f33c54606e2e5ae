#include "Platform/cryptoapi/detail/Cms.h"
#include "Platform/cryptoapi/detail/HandleTable.h"
#include "Platform/cryptoapi/detail/Signing.h"

namespace qz::capi {
namespace {

/// What an HCRYPTMSG stands for. It gathers its input, and does all its work at the final piece.
struct Message {
  static constexpr TCryptError BadHandle = ERROR_INVALID_PARAMETER;

  const Cms& Decoded() const {
    Require(Parsed, Encoding ? CRYPT_E_INVALID_MSG_TYPE : CRYPT_E_STREAM_MSG_NOT_READY);
    return *Parsed;
  }

  void Deliver(Bytes output) {
    Product = std::move(output);
    Require(!Stream.Output || Stream.Output(*Product), CRYPT_E_MSG_ERROR);
  }

  Bytes Content() const {
    if (Product) return *Product;
    Require(Decoded().GetType() != CMSG_ENVELOPED, CRYPT_E_NOT_DECRYPTED);
    return ToBytes(Decoded().GetContent());
  }

  CMSG_STREAM_INFO Stream;
  std::optional<CMSG_ENVELOPED_ENCODE_INFO> Encoding;
  Bytes Input;
  std::optional<Cms> Parsed;
  /// The envelope that was made, or the content of the one that was opened.
  std::optional<Bytes> Product;
};

void RequirePlainEnvelope(uint32_t type, std::string_view innerContentObjId) {
  Require(type == CMSG_ENVELOPED && innerContentObjId.empty(), CRYPT_E_INVALID_MSG_TYPE);
}

}  // namespace

size_t CryptMsgCalculateEncodedLength(uint32_t, uint32_t, uint32_t type, const CMSG_ENVELOPED_ENCODE_INFO& info,
                                      std::string_view innerContentObjId, size_t dataSize) {
  RequirePlainEnvelope(type, innerContentObjId);
  return Envelop(info, Bytes(dataSize)).size();
}

HCRYPTMSG CryptMsgOpenToEncode(uint32_t, uint32_t, uint32_t type, const CMSG_ENVELOPED_ENCODE_INFO& info,
                               std::string_view innerContentObjId, const CMSG_STREAM_INFO& stream) {
  RequirePlainEnvelope(type, innerContentObjId);
  return Handles<Message>::Add(std::make_shared<Message>(Message{stream, info}));
}

HCRYPTMSG CryptMsgOpenToDecode(uint32_t, uint32_t, uint32_t, const CMSG_STREAM_INFO& stream) {
  return Handles<Message>::Add(std::make_shared<Message>(Message{stream}));
}

void CryptMsgUpdate(HCRYPTMSG handle, ByteSpan data, bool final) {
  const auto message = Handles<Message>::Get(handle);
  Require(!message->Parsed && !message->Product, CRYPT_E_MSG_ERROR);
  if (!final || !message->Input.empty()) Append(message->Input, data);
  if (!final) return;
  const Bytes gathered = std::move(message->Input);
  if (!gathered.empty()) data = gathered;
  if (message->Encoding) return message->Deliver(Envelop(*message->Encoding, data));
  message->Parsed.emplace(data);
}

CMSG_PARAM CryptMsgGetParam(HCRYPTMSG handle, uint32_t param, uint32_t index) {
  const auto message = Handles<Message>::Get(handle);
  switch (param) {
    case CMSG_TYPE_PARAM: return message->Decoded().GetType();
    case CMSG_CONTENT_PARAM: return message->Content();
    case CMSG_SIGNER_INFO_PARAM: return message->Decoded().GetSignerInfo(index);
    case CMSG_ENVELOPE_ALGORITHM_PARAM: return message->Decoded().GetEnvelopeAlgorithm();
    case CMSG_RECIPIENT_COUNT_PARAM: return message->Decoded().GetRecipientCount();
    case CMSG_RECIPIENT_INFO_PARAM: return message->Decoded().GetRecipient(index);
    default: Fail(ERROR_INVALID_PARAMETER);
  }
}

void CryptMsgControl(HCRYPTMSG handle, uint32_t, uint32_t control, const CMSG_CTRL_DECRYPT_PARA& para) {
  const auto message = Handles<Message>::Get(handle);
  Require(control == CMSG_CTRL_DECRYPT, CRYPT_E_CONTROL_TYPE);
  const Cms& envelope = message->Decoded();
  Require(!message->Product, CRYPT_E_ALREADY_DECRYPTED);
  message->Deliver(envelope.Decrypt(para.RecipientIndex, PrivateKeyOf(para.Provider, para.KeySpec).get()));
}

void CryptMsgClose(HCRYPTMSG message) { Handles<Message>::Close(message); }

CERT_QUERY_RESULT CryptQueryObject(uint32_t objectType, ByteSpan object, uint32_t expectedContent,
                                   uint32_t expectedFormat, uint32_t) {
  Require(objectType == CERT_QUERY_OBJECT_BLOB && (expectedContent & CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED) &&
              (expectedFormat & CERT_QUERY_FORMAT_FLAG_BINARY),
          CRYPT_E_NO_MATCH);
  const auto message = std::make_shared<Message>();
  return {message->Parsed.emplace(object).OpenCertificates(), Handles<Message>::Add(message)};
}

}  // namespace qz::capi
