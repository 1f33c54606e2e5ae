#pragma once

#include "Platform/cryptoapi/Messages.h"
#include "common/uQzEncodings.h"
#include "crypt/certstore/Certificate.h"

namespace qz {

/// The outside of a PKCS #7 message, which needs no key to read.
class IQzCryptMessage : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{C1EE8273-15E7-46B2-B866-06DDF933136B}";

  /// CMSG_SIGNED, CMSG_ENVELOPED and so on.
  virtual uint8_t GetMessageType() const = 0;
  /// These two raise unless the message is enveloped.
  virtual uint32_t RecipientCount() const = 0;
  virtual Ref<IQzCertInfo> GetRecipientCertInfo(uint32_t index) const = 0;
};

/// These raise for what is no such message. A stream is taken whole.
Ref<IQzCryptMessage> GetCryptMessage(ByteSpan data);
Ref<IQzCryptMessage> GetCryptMessage(TStream& stream);
Ref<IQzCryptMessage> GetCryptMessage(const ByteString& text, TQzBinEncoding encoding);

class TQzCryptMessage : public TInterfacedObject, public IQzCryptMessage {
 public:
  /// `output` takes the content once it has been decrypted through the handle.
  explicit TQzCryptMessage(ByteSpan msgData, const CMSG_STREAM_INFO& output = {});
  ~TQzCryptMessage() override;

  HCRYPTMSG GetHandle() const { return FCRYPTMSG; }
  uint8_t GetMessageType() const override;
  uint32_t RecipientCount() const override;
  Ref<IQzCertInfo> GetRecipientCertInfo(uint32_t index) const override;

 private:
  explicit TQzCryptMessage(HCRYPTMSG handle) : FCRYPTMSG(handle) {}

  HCRYPTMSG FCRYPTMSG;
};

}  // namespace qz
