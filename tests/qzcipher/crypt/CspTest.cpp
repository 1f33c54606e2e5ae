#include "qzcipher/CryptFixture.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;

using Provider = CryptFixture;

void Open(TQzCSP& csp, std::string_view container, bool machine = false) {
  csp.SetContainerName(container);
  csp.GetOptions().SetUseExistingContainer(true);
  csp.GetOptions().SetCanCreateNewContainer(true);
  csp.GetOptions().SetMachineContainer(machine);
  csp.SetActive(true);
}

TEST_F(Provider, OptionsFollowTheContainerName) {
  TQzCSP csp;
  TQzCspOptions& options = csp.GetOptions();
  options.SetCanCreateNewContainer(true);
  options.SetMachineContainer(true);
  options.SetSilent(true);
  EXPECT_EQ(options.GetFlags(), 0x68u);
  csp.SetContainerName("");
  EXPECT_EQ(options.GetFlags(), 0xF0000040u);
  csp.SetContainerName("name");
  options.SetPersistContainer(false);
  EXPECT_EQ(csp.GetContainerName(), "");
}

TEST_F(Provider, ListsProvidersAndAlgorithms) {
  TQzCSP csp;
  EXPECT_EQ(csp.GetAvailableProviders().Count(), 3);
  EXPECT_EQ(csp.GetAvailableProviders().GetItem(2).ProviderTypeName, "RSA Full and AES");
  EXPECT_RAISES(csp.SetProviderName("Smart Card"), "Exception: There is no provider with the name \"Smart Card\"!");
  EXPECT_RAISES(csp.Supports(hashSHA1), "Exception: The AlgorithmList can only be determined when the CSP is active!");
  EXPECT_RAISES(csp.Random(1), "Exception: The HashBuffer can only be executed when the CSP is active!");
  EXPECT_EQ(csp.GetProviderName(), "(Default)");

  csp.SetActive(true);
  EXPECT_EQ(csp.GetProviderName(), MS_ENHANCED_PROV);
  EXPECT_EQ(csp.GetSupportedAlgorithms().Find(CALG_AES_256)->ShortName.str(), "AES 256");
  EXPECT_FALSE(csp.Supports(hashMD2));
  EXPECT_NE(csp.Random(16), csp.Random(16));

  for (const auto& [name, hasAes] : {std::pair{MS_DEF_PROV, false}, {MS_ENH_RSA_AES_PROV, true}}) {
    csp.SetActive(false);
    csp.SetProviderName(name);
    csp.SetActive(true);
    EXPECT_EQ(csp.Supports(encAES_256), hasAes);
  }
}

TEST_F(Provider, EachFamilyNamesItselfWhenInactive) {
  TQzCSP csp;
  const auto message = [](std::string_view family) {
    return Format("Exception: The %s can only be executed when the CSP is active!", family);
  };
  TMemoryStream stream(std::string("data"));
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { csp.HashString("a", hashSHA1); }, message("HashBuffer")},
      {[&] { csp.SignString("a", beHex, hashSHA1); }, message("HashBuffer")},
      {[&] { csp.VerifyBuffer(AsBytes("a"), AsBytes("s"), nullptr, hashSHA1); }, message("HashBuffer")},
      {[&] { csp.HashStream(stream, hashSHA1); }, message("HashStream")},
      {[&] { csp.HMACString("a", nullptr, beHex, hashSHA1); }, message("HMAC")},
      {[&] { csp.PBKDF2(hashSHA1, ByteString("p"), ByteString("s"), 1); }, message("PBKDF2")},
      {[&] { csp.GenerateKey(algAES_128); }, message("GenerateKey")},
      {[&] { csp.DeriveKey(algAES_128, "password"); }, message("GenerateKey")},
      {[&] { csp.DeriveKey(algAES_128, algSHA1, AsBytes("secret")); }, message("GenerateKey")},
      {[&] { csp.ImportKey(Bytes(20)); }, message("ImportKey")},
      {[&] { csp.ImportKey(algAES_128, Bytes(16)); },
       "Exception: The AlgorithmList can only be determined when the CSP is active!"},
      {[&] { csp.GetAvailableContainers(); },
       "Exception: The AlgorithmList can only be determined when the CSP is active!"}};
  for (const auto& [action, expected] : cases) EXPECT_EQ(Raised(action), expected);
}

TEST_F(Provider, KeysEndWithTheirContextAndMayOutliveTheComponent) {
  auto csp = std::make_unique<TQzCSP>();
  csp->SetActive(true);
  const auto key = csp->GenerateKey(algAES_128, {kcExportable});
  EXPECT_TRUE(key->GetPermissions().Contains(kpExport));
  csp->SetActive(false);
  EXPECT_RAISES(key->GetKeyLen(), LayerError("CryptGetKeyParam", "NTE_BAD_KEY"));
  csp.reset();
  EXPECT_EQ(key->GetProvider(), 0u);
}

TEST_F(Provider, AKeyInANamedContainerIsThereForASecondProcess) {
  InAnotherProcess([&] {
    TQzCSP csp;
    Open(csp, "../my keys");
    Put("public.der", csp.GenerateKey(algExchangePair, {}, 1024)->ExportPublicKey(kfDER));
  });
  TQzCSP csp;
  Open(csp, "../my keys");
  const Bytes signature = csp.SignBuffer(AsBytes("data"), hashSHA_256);
  EXPECT_TRUE(csp.VerifyBuffer(AsBytes("data"), signature, csp.ImportPubKey(Get("public.der"), kfDER), hashSHA_256));
  EXPECT_EQ(csp.GetAvailableContainers().GetText(), "../my keys\r\n");

  ASSERT_EQ(KeyFiles().size(), 1u);
  const fs::path file = KeyFiles()[0];
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
  const std::string partOfModulus = Text("public.der").substr(40, 16);
  EXPECT_EQ(ReadFile(file.string()).find(partOfModulus), std::string::npos);
}

TEST_F(Provider, ARefusedActivationLeavesItInactive) {
  TQzCSP first, second;
  Open(first, "taken");
  second.SetContainerName("taken");
  second.GetOptions().SetCanCreateNewContainer(true);
  second.SetActive(true);
  EXPECT_FALSE(second.GetActive());
}

TEST_F(Provider, ClosingDeletesExactlyTheRecordedContainers) {
  TQzCSP bystander, csp;
  Open(bystander, "a|b");
  csp.GetOptions().SetDeleteContainerAfterClose(true);
  Open(csp, "a|b", true);
  EXPECT_EQ(KeyFiles().size(), 2u);
  csp.SetActive(false);
  ASSERT_EQ(KeyFiles().size(), 1u);
  EXPECT_THAT(KeyFiles()[0].string(), testing::HasSubstr("/user/"));
}

}  // namespace
}  // namespace qz::test
