#include "crypt/certstore/BoundKey.h"
#include "crypt/certstore/CryptMessage.h"
#include "crypt/certstore/MessageForms.h"
#include "crypt/uQzWinCrypt.h"

namespace qz {
namespace {

using namespace forms;

Bytes EnvelopWith(std::string_view keyEncryption, const CRYPT_ALGORITHM_IDENTIFIER& contentEncryption,
                  const std::vector<PCERT_CONTEXT>& recipients, ByteSpan source) {
  CMSG_ENVELOPED_ENCODE_INFO info{contentEncryption};
  for (const PCERT_CONTEXT& recipient : recipients)
    info.Recipients.push_back({{std::string(keyEncryption)}, recipient});
  const HCRYPTMSG message = CryptMsgOpenToEncode(PKCS_7_ASN_ENCODING, 0, CMSG_ENVELOPED, info);
  const ScopeExit close([&] { CryptMsgClose(message); });
  CryptMsgUpdate(message, source, true);
  return std::get<Bytes>(*CryptMsgGetParam(message, CMSG_CONTENT_PARAM));
}

}  // namespace

Bytes TQzCustomCertStore::EncryptMessage(ByteSpan source, TQzDataEncryptAlgorithm algorithm,
                                         const Recipients& recipients, std::string_view keyEncryption) {
  if (keyEncryption.empty() && !GetActive()) {
    throw Exception("The EncryptMessage can only be determined when the CertStore is active!");
  }
  const CRYPT_ALGORITHM_IDENTIFIER contentEncryption{CertAlgIdToOID(static_cast<ALG_ID>(algorithm))};
  if (keyEncryption.empty()) return CryptEncryptMessage({contentEncryption}, ContextsOf(recipients), source);
  return EnvelopWith(keyEncryption, contentEncryption, ContextsOf(recipients), source);
}

void TQzCustomCertStore::DecryptMessage(ByteSpan source, TStream& dest, PQzCertificate certificate) {
  const TQzCryptMessage message(source, {[&](ByteSpan content) {
                                  dest.WriteBuffer(content);
                                  return true;
                                }});
  if (!CryptMsgGetParam(message.GetHandle(), CMSG_ENVELOPE_ALGORITHM_PARAM, 0, false)) {
    throw Exception("Failed to determine the Envelope Algorithm!");
  }
  bool containerLost = false;
  for (uint32_t index = 0; index < message.RecipientCount(); ++index) {
    const auto id = std::get<CERT_INFO>(*CryptMsgGetParam(message.GetHandle(), CMSG_RECIPIENT_INFO_PARAM, index));
    const PCERT_CONTEXT context = CertGetSubjectCertificateFromStore(FStore, CertEncoding, id, false);
    if (!context) continue;
    RecordKeyOf(context);
    std::optional<TBoundKey> key;
    try {
      key.emplace(context);
    } catch (const EQzCryptException&) {
      containerLost = true;  // Another recipient's key may still be there.
      continue;
    }
    if (key->KeySpec != AT_KEYEXCHANGE) continue;
    if (certificate) *certificate = List().Find(*context);
    CryptMsgControl(message.GetHandle(), 0, CMSG_CTRL_DECRYPT, {key->Provider, key->KeySpec, index});
    return;
  }
  QZ_ASSERT(!containerLost, "Failed to get the Private Key Container");
  throw Exception("Failed to get the Recipients Certificate needed to decrypt the message");
}

void TQzCustomCertStore::EncryptMessage(TStream& source, TStream& dest, TQzDataEncryptAlgorithm algorithm,
                                        const Recipients& recipients, std::string_view keyEncryption) {
  dest.WriteBuffer(EncryptMessage(Whole(source), algorithm, recipients, keyEncryption));
}

ByteString TQzCustomCertStore::EncryptMessage(TStream& source, TQzDataEncryptAlgorithm algorithm,
                                              const Recipients& recipients, TQzBinEncoding encoding,
                                              std::string_view keyEncryption) {
  return Encoded(EncryptMessage(Whole(source), algorithm, recipients, keyEncryption), encoding);
}

ByteString TQzCustomCertStore::EncryptMessage(std::string_view text, TQzDataEncryptAlgorithm algorithm,
                                              const Recipients& recipients, TQzBinEncoding encoding,
                                              std::string_view keyEncryption) {
  return Encoded(EncryptMessage(Marked(text), algorithm, recipients, keyEncryption), encoding);
}

void TQzCustomCertStore::DecryptMessage(TStream& source, TStream& dest, PQzCertificate certificate) {
  DecryptMessage(Whole(source), dest, certificate);
}

std::string TQzCustomCertStore::DecryptMessage(const ByteString& source, TQzBinEncoding encoding,
                                               PQzCertificate certificate) {
  TMemoryStream content;
  DecryptMessage(Decoded(source.str(), encoding), content, certificate);
  return ContentAsText(content.GetMemory());
}

}  // namespace qz
