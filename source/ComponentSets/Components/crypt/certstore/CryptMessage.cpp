#include "crypt/certstore/CryptMessage.h"

#include "crypt/certstore/BoundKey.h"
#include "crypt/utils/Forms.h"
#include "crypt/wincrypt/Messages.h"

namespace qz {

// Delegates, so that the destructor closes the handle when the data is refused.
TQzCryptMessage::TQzCryptMessage(ByteSpan msgData, const CMSG_STREAM_INFO& output)
    : TQzCryptMessage(CryptMsgOpenToDecode(CertEncoding, 0, 0, output)) {
  CryptMsgUpdate(FCRYPTMSG, msgData, true);
}

TQzCryptMessage::~TQzCryptMessage() { bound::CryptMsgClose.Try(FCRYPTMSG); }

uint8_t TQzCryptMessage::GetMessageType() const {
  return std::get<uint32_t>(*CryptMsgGetParam(FCRYPTMSG, CMSG_TYPE_PARAM));
}

uint32_t TQzCryptMessage::RecipientCount() const {
  const CMSG_PARAM count = *CryptMsgGetParam(FCRYPTMSG, CMSG_RECIPIENT_COUNT_PARAM);
  if (!std::holds_alternative<uint32_t>(count)) throw Exception("Invalid RecipCount buffer size!");
  return std::get<uint32_t>(count);
}

Ref<IQzCertInfo> TQzCryptMessage::GetRecipientCertInfo(uint32_t index) const {
  const uint8_t type = GetMessageType();
  if (type != CMSG_ENVELOPED && type != CMSG_SIGNED_AND_ENVELOPED) throw Exception("Not an enveloped message");
  return TQzCertificate::Create(std::get<CERT_INFO>(*CryptMsgGetParam(FCRYPTMSG, CMSG_RECIPIENT_INFO_PARAM, index)));
}

Ref<IQzCryptMessage> GetCryptMessage(ByteSpan data) { return MakeRef<TQzCryptMessage>(data); }

Ref<IQzCryptMessage> GetCryptMessage(TStream& stream) { return GetCryptMessage(forms::Whole(stream)); }

Ref<IQzCryptMessage> GetCryptMessage(const ByteString& text, TQzBinEncoding encoding) {
  return GetCryptMessage(forms::Decoded(text.str(), encoding));
}

}  // namespace qz
