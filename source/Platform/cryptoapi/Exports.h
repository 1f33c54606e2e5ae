#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "Platform/cryptoapi/Encoding.h"
#include "Platform/cryptoapi/Errors.h"
#include "Platform/cryptoapi/Providers.h"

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
  X(Crypt32, CryptDecodeObjectEx, "") \
  X(Crypt32, CryptEncodeObjectEx, "") \
  X(Crypt32, CryptProtectData, "") \
  X(Crypt32, CryptUnprotectData, "")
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
