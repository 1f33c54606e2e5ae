#include "crypt/certstore/BoundKey.h"
#include "crypt/certstore/MessageForms.h"
#include "crypt/uQzWinCrypt.h"

namespace qz {

using namespace forms;

Bytes TQzCustomCertStore::VerifyMessage(ByteSpan source, TQzCertificateList* certList) {
  try {
    std::vector<PCERT_CONTEXT> signers(1);
    Bytes content = CryptVerifyMessageSignature({}, 0, source, &signers[0]);
    if (!certList) return content;
    signers.resize(CryptGetMessageSignerCount(CertEncoding, source));
    for (uint32_t index = 1; index < signers.size(); ++index) {
      CryptVerifyMessageSignature({}, index, source, &signers[index]);
    }
    for (const PCERT_CONTEXT& signer : signers) certList->Add(TQzCertificate::Create(nullptr, signer));
    return content;
  } catch (EQzCRYPT_INVALID_MSG_TYPE& error) {
    error.SetMessage("The verification failed. Please check if the source is valid!");
    throw;
  }
}

bool TQzCustomCertStore::VerifyDetachedMessageSignature(ByteSpan source, ByteSpan signature,
                                                        TQzCertificateList* certList) {
  try {
    const int count = CryptGetMessageSignerCount(CertEncoding, signature);
    for (int index = 0; index < count; ++index) {
      PCERT_CONTEXT signer;
      if (!CryptVerifyDetachedMessageSignature({}, index, signature, {source}, &signer)) continue;
      if (certList) certList->Add(TQzCertificate::Create(nullptr, signer));
      return true;
    }
    return false;
  } catch (const Exception&) {
    return false;
  }
}

TDateTime TQzCustomCertStore::VerifyMessageTimeStamp(ByteSpan source, TQzCertificateList*) {
  TDateTime time;
  CERT_QUERY_RESULT opened;
  if (!CryptQueryObject(CERT_QUERY_OBJECT_BLOB, source, CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED,
                        CERT_QUERY_FORMAT_FLAG_BINARY, 0, opened)) {
    return time;
  }
  const ScopeExit close([&] {
    CertCloseStore(opened.Store);
    CryptMsgClose(opened.Message);
  });
  const auto signer = std::get<CMSG_SIGNER_INFO>(*CryptMsgGetParam(opened.Message, CMSG_SIGNER_INFO_PARAM));
  for (const auto& [oid, values] : signer.AuthAttrs) {
    if (oid != szOID_RSA_signingTime || values.empty()) continue;
    time = UnixToDateTime(std::get<int64_t>(CryptDecodeObjectEx(CertEncoding, oid, values.front())));
  }
  return time;
}

bool TQzCustomCertStore::VerifySignature(ByteSpan data, const ByteString& signature, TQzBinEncoding encoding,
                                         const TQzCertificate* cert, TQzHashingAlgorithm algorithm) {
  if (List().Count() != 1) {
    throw Exception("You must first load a certificate which can be used to verfiy the signature!");
  }
  ActivateCSP();
  const CERT_INFO& info = (cert ? cert : List().GetCertificate(0))->FInfo;
  const HCRYPTKEY key = CryptImportPublicKeyInfo(GetCRYPTPROV(), CertEncoding, info.SubjectPublicKeyInfo);
  const auto publicKey = TQzCspKey::CreateKey(&FCSP, key);
  return FCSP.VerifyBuffer(data, Decoded(signature.str(), encoding), publicKey, algorithm);
}

std::string TQzCustomCertStore::VerifyMessage(const ByteString& source, TQzBinEncoding encoding,
                                              TQzCertificateList* certList) {
  return ContentAsText(VerifyMessage(Decoded(source.str(), encoding), certList));
}

void TQzCustomCertStore::VerifyMessage(TStream& source, TStream& dest, TQzCertificateList* certList) {
  dest.WriteBuffer(VerifyMessage(Whole(source), certList));
}

bool TQzCustomCertStore::VerifyDetachedMessageSignature(const ByteString& source, const ByteString& signature,
                                                        TQzBinEncoding encoding, TQzCertificateList* certList) {
  return VerifyDetachedMessageSignature(Decoded(source.str(), encoding), Decoded(signature.str(), encoding), certList);
}

bool TQzCustomCertStore::VerifyDetachedMessageSignature(TStream& source, TStream& signature,
                                                        TQzCertificateList* certList) {
  return VerifyDetachedMessageSignature(Whole(source), Whole(signature), certList);
}

TDateTime TQzCustomCertStore::VerifyMessageTimeStamp(const ByteString& source, TQzBinEncoding encoding,
                                                     TQzCertificateList* certList) {
  return VerifyMessageTimeStamp(Decoded(source.str(), encoding), certList);
}

TDateTime TQzCustomCertStore::VerifyMessageTimeStamp(TStream& source, TQzCertificateList* certList) {
  return VerifyMessageTimeStamp(Whole(source), certList);
}

bool TQzCustomCertStore::VerifySignature(const ByteString& data, const ByteString& signature, TQzBinEncoding encoding,
                                         const TQzCertificate* cert, TQzHashingAlgorithm algorithm) {
  return VerifySignature(data.bytes(), signature, encoding, cert, algorithm);
}

bool TQzCustomCertStore::VerifySignature(std::u16string_view text, std::u16string_view signature,
                                         TQzBinEncoding encoding, const TQzCertificate* cert,
                                         TQzHashingAlgorithm algorithm) {
  return VerifySignature(WideBytes(text), ByteString(ToUtf8(signature)), encoding, cert, algorithm);
}

}  // namespace qz
