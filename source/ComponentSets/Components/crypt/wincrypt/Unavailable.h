#pragma once

#include "Platform/cryptoapi/Encoding.h"

// Code signing and the keys of the next-generation interface. The layer exports none of these functions, so each raises
// EAssertionFailed: "There is no function ... in the specified library."

namespace qz {

struct SIGNER_CERT;
struct SIGNER_CONTEXT;
struct SIGNER_PROVIDER_INFO;
struct SIGNER_SIGNATURE_INFO;
struct SIGNER_SUBJECT_INFO;

SIGNER_CONTEXT* SignerSignEx(uint32_t flags, SIGNER_SUBJECT_INFO* subjectInfo, SIGNER_CERT* signerCert,
                             SIGNER_SIGNATURE_INFO* signatureInfo, SIGNER_PROVIDER_INFO* providerInfo,
                             std::string_view httpTimeStamp, void* request, void* sipData);
SIGNER_CONTEXT* SignerTimeStampEx(uint32_t flags, SIGNER_SUBJECT_INFO* subjectInfo, std::string_view httpTimeStamp,
                                  void* request, void* sipData);
int32_t SignerFreeSignerContext(SIGNER_CONTEXT* context);

uint64_t CryptImportPublicKeyInfoEx2(uint32_t encodingType, const CERT_PUBLIC_KEY_INFO& info, uint32_t flags,
                                     void* auxInfo);

}  // namespace qz
