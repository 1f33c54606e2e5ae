#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "Platform/cryptoapi/Errors.h"
#include "Platform/cryptoapi/Messages.h"
#include "Platform/cryptoapi/Stores.h"

/// What the layer exports: the library, the function, and the suffix of the name it is found by.
// clang-format off
#define QZ_CRYPTOAPI_EXPORTS(X) \
  X(Advapi32, CryptAcquireContext, "W") \
  X(Advapi32, CryptCreateHash, "") \
  X(Advapi32, CryptDecrypt, "") \
  X(Advapi32, CryptDeriveKey, "") \
  X(Advapi32, CryptDestroyHash, "") \
  X(Advapi32, CryptDestroyKey, "") \
  X(Advapi32, CryptDuplicateHash, "") \
  X(Advapi32, CryptEncrypt, "") \
  X(Advapi32, CryptEnumProviders, "W") \
  X(Advapi32, CryptEnumProviderTypes, "W") \
  X(Advapi32, CryptExportKey, "") \
  X(Advapi32, CryptGenKey, "") \
  X(Advapi32, CryptGenRandom, "") \
  X(Advapi32, CryptGetDefaultProvider, "W") \
  X(Advapi32, CryptGetHashParam, "") \
  X(Advapi32, CryptGetKeyParam, "") \
  X(Advapi32, CryptGetProvParam, "") \
  X(Advapi32, CryptGetUserKey, "") \
  X(Advapi32, CryptHashData, "") \
  X(Advapi32, CryptHashSessionKey, "") \
  X(Advapi32, CryptImportKey, "") \
  X(Advapi32, CryptReleaseContext, "") \
  X(Advapi32, CryptSetHashParam, "") \
  X(Advapi32, CryptSetKeyParam, "") \
  X(Advapi32, CryptSignHash, "W") \
  X(Advapi32, CryptVerifySignature, "W") \
  X(Crypt32, CertAddCertificateContextToStore, "") \
  X(Crypt32, CertAddEncodedCertificateToStore, "") \
  X(Crypt32, CertAddSerializedElementToStore, "") \
  X(Crypt32, CertAlgIdToOID, "") \
  X(Crypt32, CertCloseStore, "") \
  X(Crypt32, CertCreateCertificateContext, "") \
  X(Crypt32, CertCreateSelfSignCertificate, "") \
  X(Crypt32, CertDeleteCertificateFromStore, "") \
  X(Crypt32, CertDuplicateCertificateContext, "") \
  X(Crypt32, CertEnumCertificatesInStore, "") \
  X(Crypt32, CertEnumSystemStore, "") \
  X(Crypt32, CertEnumSystemStoreLocation, "") \
  X(Crypt32, CertFindCertificateInStore, "") \
  X(Crypt32, CertFreeCertificateChain, "") \
  X(Crypt32, CertFreeCertificateContext, "") \
  X(Crypt32, CertGetCertificateChain, "") \
  X(Crypt32, CertGetCertificateContextProperty, "") \
  X(Crypt32, CertGetNameString, "W") \
  X(Crypt32, CertGetSubjectCertificateFromStore, "") \
  X(Crypt32, CertGetValidUsages, "") \
  X(Crypt32, CertNameToStr, "W") \
  X(Crypt32, CertOpenStore, "") \
  X(Crypt32, CertOpenSystemStore, "W") \
  X(Crypt32, CertSetCertificateContextProperty, "") \
  X(Crypt32, CertStrToName, "W") \
  X(Crypt32, CertVerifySubjectCertificateContext, "") \
  X(Crypt32, CryptAcquireCertificatePrivateKey, "") \
  X(Crypt32, CryptDecodeObjectEx, "") \
  X(Crypt32, CryptDecryptAndVerifyMessageSignature, "") \
  X(Crypt32, CryptDecryptMessage, "") \
  X(Crypt32, CryptEncodeObjectEx, "") \
  X(Crypt32, CryptEncryptMessage, "") \
  X(Crypt32, CryptExportPublicKeyInfo, "") \
  X(Crypt32, CryptExportPublicKeyInfoEx, "") \
  X(Crypt32, CryptFindOIDInfo, "") \
  X(Crypt32, CryptGetMessageCertificates, "") \
  X(Crypt32, CryptGetMessageSignerCount, "") \
  X(Crypt32, CryptImportPKCS8, "") \
  X(Crypt32, CryptImportPublicKeyInfo, "") \
  X(Crypt32, CryptMsgCalculateEncodedLength, "") \
  X(Crypt32, CryptMsgClose, "") \
  X(Crypt32, CryptMsgControl, "") \
  X(Crypt32, CryptMsgGetParam, "") \
  X(Crypt32, CryptMsgOpenToDecode, "") \
  X(Crypt32, CryptMsgOpenToEncode, "") \
  X(Crypt32, CryptMsgUpdate, "") \
  X(Crypt32, CryptProtectData, "") \
  X(Crypt32, CryptQueryObject, "") \
  X(Crypt32, CryptSignAndEncodeCertificate, "") \
  X(Crypt32, CryptSignAndEncryptMessage, "") \
  X(Crypt32, CryptSignCertificate, "") \
  X(Crypt32, CryptSignMessage, "") \
  X(Crypt32, CryptSignMessageWithKey, "") \
  X(Crypt32, CryptUnprotectData, "") \
  X(Crypt32, CryptVerifyDetachedMessageSignature, "") \
  X(Crypt32, CryptVerifyMessageSignature, "") \
  X(Crypt32, PFXExportCertStoreEx, "") \
  X(Crypt32, PFXImportCertStore, "")
// clang-format on

namespace qz::capi {

/// The groups that the functions come in. The last two are empty: there is no code signing here.
enum Library : uint8_t { Crypt32, Advapi32, SoftPub, MsSign32 };

/// What an export returns for a function whose result is `Result`: nothing when it failed, and then GetLastError
/// tells why.
template <class Result>
using Outcome = std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>>;

/// The address of an export, or null. It takes its function's parameters and returns an Outcome.
void* FindExport(uint8_t library, std::string_view name);

}  // namespace qz::capi
