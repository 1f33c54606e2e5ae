#include <thread>

#include "crypt/uQzWinCrypt.h"
#include "qzcipher/CryptFixture.h"

namespace qz::test {
namespace {

using Binding = CryptFixture;

HCRYPTPROV Acquire(std::string_view container, uint32_t flags, bool useExisting = false) {
  return CryptAcquireContext(container, "", PROV_RSA_FULL, flags, useExisting);
}

TEST_F(Binding, ErrorsMapToClassesAndMessages) {
  const std::pair<uint32_t, std::string> cases[] = {
      {0, "nothing"},
      {86, "EQzCryptException: Error 86: The specified password is not correct!"},
      {1223, LayerError("F", "ERROR_CANCELLED", "EQzCryptAbort")},
      {0x8009000F, LayerError("F", "NTE_EXISTS")},
      {0x8009001F, LayerError("F", "NTE_BAD_KEYSET_PARAM")},
      {0x80090022, LayerError("F", "Unknown crypt error -2146893790")},
      {0x80091011, LayerError("F", "CRYPT_E_STREAM_INSUFFICIENT_DATA", "EQzCRYPT_STREAM_INSUFFICIENT_DATA")},
      {0x80092014, LayerError("F", "CRYPT_E_NOT_IN_REVOCATION_DATABASE", "EQzCRYPT_NOT_IN_REVOCATION_DATABASE")},
      {0x8009202C, LayerError("F", "CRYPT_E_MISSING_PUBKEY_PARA", "EQzCRYPT_MISSING_PUBKEY_PARA")}};
  for (const auto& [code, expected] : cases) {
    capi::SetLastError(static_cast<int32_t>(code));
    EXPECT_RAISES(RaiseLastCryptError("F"), expected);
  }
}

TEST_F(Binding, FunctionsAreFoundByLibraryAndName) {
  TCryptSlot slot = nullptr;
  EXPECT_RAISES(LoadCryptFunction(capi::Crypt32, slot, "CryptSignHashW"),
                "EAssertionFailed: There is no function CryptSignHashW in the specified library.");
  LoadCryptFunction(capi::Advapi32, slot, "CryptSignHashW");
  EXPECT_NE(slot, nullptr);
  EXPECT_RAISES(SignerFreeSignerContext(nullptr),
                "EAssertionFailed: There is no function SignerFreeSignerContext in the specified library.");
}

TEST_F(Binding, StaleAndForeignHandlesAreErrors) {
  const HCRYPTPROV context = Acquire("", CRYPT_VERIFYCONTEXT);
  EXPECT_RAISES(CryptDestroyKey(context), LayerError("CryptDestroyKey", "NTE_BAD_KEY"));
  EXPECT_TRUE(CryptReleaseContext(context));
  EXPECT_RAISES(CryptCreateHash(context, CALG_SHA1), LayerError("CryptCreateHash", "NTE_BAD_UID"));
}

TEST_F(Binding, AcquiringRaisesOnlyForBadNamesAndMissingContainers) {
  EXPECT_RAISES(Acquire("a", CRYPT_VERIFYCONTEXT),
                "EQzCryptException: The ContainerName must be empty when using the CRYPT_VERIFYCONTEXT flag!");
  EXPECT_RAISES(Acquire("", 0),
                "EQzCryptException: The ContainerName must be specified when using a persisted container!");
  EXPECT_RAISES(Acquire("a", 0, true), LayerError("CryptAcquireContext", "NTE_BAD_KEYSET"));
  EXPECT_EQ(Acquire("a", CRYPT_DELETEKEYSET), 0u);
  EXPECT_TRUE(CryptReleaseContext(Acquire("a", CRYPT_NEWKEYSET, true)));
  EXPECT_TRUE(CryptReleaseContext(Acquire("a", CRYPT_NEWKEYSET, true)));
  EXPECT_EQ(Acquire("a", CRYPT_NEWKEYSET), 0u);
  EXPECT_EQ(capi::GetLastError(), NTE_EXISTS);
}

TEST_F(Binding, ThreadsRebindAndKeepTheirOwnLastError) {
  capi::SetLastError(0);
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([] {
      for (int round = 0; round < 50; ++round) {
        QzUnInitializeCrypt();
        const HCRYPTPROV context = Acquire("", CRYPT_VERIFYCONTEXT);
        EXPECT_THROW(CryptGetUserKey(context, AT_KEYEXCHANGE), EQzCryptException);
        CryptReleaseContext(context);
      }
    });
  }
  threads.clear();
  EXPECT_EQ(capi::GetLastError(), 0);
}

TEST_F(Binding, ProtectedDataNeedsItsEntropyAndShowsChanges) {
  const Bytes sealed = CryptProtectData(AsBytes("secret"), "label", AsBytes("entropy"));
  EXPECT_FALSE(ContainsText(AsChars(sealed), "secret"));
  std::string description;
  EXPECT_EQ(AsChars(CryptUnprotectData(sealed, &description, AsBytes("entropy"))), "secret");
  EXPECT_EQ(description, "label");

  const std::string refused = LayerError("CryptUnprotectData", "NTE_BAD_DATA");
  EXPECT_RAISES(CryptUnprotectData(sealed), refused);
  for (size_t i = 0; i < sealed.size(); ++i) {
    Bytes changed = sealed;
    changed[i] ^= 1;
    EXPECT_RAISES(CryptUnprotectData(changed, nullptr, AsBytes("entropy")), refused) << i;
  }
  const CRYPTPROTECT_PROMPTSTRUCT prompt;
  EXPECT_RAISES(CryptProtectData(sealed, "", {}, &prompt), LayerError("CryptProtectData", "NTE_BAD_FLAGS"));
}

}  // namespace
}  // namespace qz::test
