/*
 * Moves certificates and keys in and out of memory and system stores as PEM, DER and PFX, and
 * checks where the key files lie and how long they last. A key is mostly judged by signing with
 * it, and key files are counted to see what a store leaves on disk. Where data must survive its
 * creator, another process fills the system store and the test then opens it afresh.
 */
#include "Platform/rtl/Rtti.h"
#include "StoreFixture.h"
#include "common/uQzStreams.h"

namespace qz::test {
namespace {

class Stores : public StoreFixture {
 protected:
  Stores() {
    // Only ann's certificate is marked for e-mail, which is what later makes the search for a
    // signing certificate find her and not bob.
    Issue("ann", "", "extendedKeyUsage=emailProtection", 30, "/emailAddress=ann@example.org");
    Issue("bob", "", "", 30, "/emailAddress=bob@example.org");
  }

  static void Open(TQzSystemCertStore& store, std::string_view name) {
    store.SetSystemStoreName(name);
    store.SetActive(true);
  }
};

TEST_F(Stores, TakeCertificatesInEveryForm) {
  OpenSsl("x509 -in ann.pem -outform DER -out ann.der");
  const std::string pem = Text("ann.pem");
  // Trimming drops the final line break, which the PEM reader must not depend on.
  TQzCertificate* ann = Store.AddCertificate(ByteString(Trim(pem)), ByteString(Text("ann.key")), false);
  // DER, a PEM file with a second certificate behind the first, and PEM with a UTF-8 or UTF-16
  // mark all lead back to the object already stored. The count of one below also shows that bob,
  // second in his file, is not taken.
  for (const std::string& data : {Text("ann.der"), pem + Text("bob.pem"), std::string(cQzUTF8) + pem,
                                  std::string(cQzUTF16LE) + EncodeText(pem, cpUTF16)}) {
    EXPECT_EQ(Store.AddCertificate(ByteString(data)), ann);
  }
  EXPECT_EQ(Store.GetCertificates().Count(), 1);
  // Adding the certificate again without a key must not cost the stored one its key.
  EXPECT_TRUE(CanSign(Store, ann));
  EXPECT_EQ(ann->PrivateKey().front(), PRIVATEKEYBLOB);
  // Removing ann first makes the next call a real insertion, here of a DER certificate with a PEM
  // key.
  Store.DeleteCertificate(ann);
  EXPECT_TRUE(CanSign(Store, Store.AddCertificate(ByteString(Text("ann.der")), ByteString(Text("ann.key")), true)));

  EXPECT_RAISES(Store.AddCertificate(ByteString(Text("ann.key"))),
                "Exception: The PEM file contains no certificate data");
  EXPECT_RAISES(Store.AddCertificate(ByteString()), "Exception: No certificate data provided!");
  // A leading space keeps the data from being recognised as PEM, so it is parsed as DER and fails
  // on its first tag.
  EXPECT_THROW(Store.AddCertificate(ByteString(" " + pem)), EQzCRYPT_ASN1_BADTAG);
  // Encrypted keys come in two PEM forms, PKCS#8 and the traditional one with encryption headers,
  // and both must be recognised.
  OpenSsl("pkcs8 -topk8 -in bob.key -passout pass:x -out bob.p8");
  OpenSsl("rsa -in bob.key -aes128 -traditional -passout pass:x -out bob.old");
  for (const char* encrypted : {"bob.p8", "bob.old"}) {
    EXPECT_RAISES(Store.AddCertificate(ByteString(Text("bob.pem")), ByteString(Text(encrypted)), true),
                  "Exception: The PEM file holds an encrypted private key, which must be decrypted first");
  }
  // A refused key must not leave bob's certificate behind.
  EXPECT_EQ(Store.GetCertificates().Count(), 1);
  Store.SetActive(false);
  EXPECT_RAISES(Add(Store, "ann"), "Exception: The AddCertificate can only be executed when the CertStore is active!");
  // The option is set while the store is closed and applies once it opens again. Closing also
  // emptied this memory store, so the count at the end is zero.
  Store.GetOptions().SetReadOnly(true);
  Store.SetActive(true);
  EXPECT_THROW(Add(Store, "ann"), EQzCryptException);
  EXPECT_EQ(Store.GetCertificates().Count(), 0);
}

TEST_F(Stores, OurPfxHasEachCertificateWithItsOwnKey) {
  AddWithKey(Store, "ann")->SetFriendlyName("Ann's");
  AddWithKey(Store, "bob");
  Store.ExportToPFX(Folder / "both.pfx", "pässword", true);
  // With -nodes OpenSSL prints the keys unencrypted, in the same form Issue wrote them, so the
  // files can be searched for as text.
  EXPECT_THAT(OpenSsl("pkcs12 -in both.pfx -passin pass:pässword -nodes"),
              testing::AllOf(HasSubstr(Text("ann.pem")), HasSubstr(Text("ann.key")), HasSubstr(Text("bob.pem")),
                             HasSubstr(Text("bob.key")), HasSubstr("friendlyName: Ann's")));

  TQzMemoryCertStore again;
  // Importing opens the store by itself; SetActive is not called before it.
  again.ImportFromPFX(Folder / "both.pfx", "pässword");
  ASSERT_EQ(again.GetCertificates().Count(), 2);
  EXPECT_EQ(again.GetCertificates().GetCertificate(0)->GetFriendlyName(), "Ann's");
  for (const auto& certificate : again.GetCertificates()) EXPECT_TRUE(CanSign(again, certificate.get()));

  // These keys were imported without pioExportableKeys, so exporting them fails. The file already
  // there must come through that failure unchanged.
  const std::string before = Text("both.pfx");
  EXPECT_THAT(Raised([&] { again.ExportToPFX(Folder / "both.pfx", "", true); }), HasSubstr("NTE_BAD_KEY_STATE"));
  EXPECT_EQ(Text("both.pfx"), before);
}

TEST_F(Stores, ACertificateExportsItselfOnlyWithItsKey) {
  const struct {
    bool HasKey, ExportKeys;
    // "nothing" is the expected text when no exception is raised.
    const char* Raised;
  } cases[] = {{false, false, "Exception: There is no private key data!"},
               {false, true, "Exception: There is no private key data!"},
               {true, false, "nothing"},
               {true, true, "nothing"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.HasKey << test.ExportKeys);
    TQzMemoryCertStore store;
    store.SetActive(true);
    TQzCertificate* ann = test.HasKey ? AddWithKey(store, "ann") : Add(store, "ann");
    // Earlier rounds leave this file behind, and the check that a failed export writes none would
    // find it.
    std::filesystem::remove(Folder / "ann.pfx");
    EXPECT_RAISES(ann->ExportToPFX(Folder / "ann.pfx", "", test.ExportKeys), test.Raised);
    if (!test.HasKey) {
      EXPECT_FALSE(std::filesystem::exists(Folder / "ann.pfx"));
      store.ExportToPFX(Folder / "ann.pfx", "", false);  // What a caller does instead.
    }
    const std::string written = OpenSsl("pkcs12 -in ann.pfx -passin pass: -nodes");
    EXPECT_THAT(written, HasSubstr(Text("ann.pem")));
    EXPECT_EQ(written.find("PRIVATE KEY") != written.npos, test.HasKey && test.ExportKeys);
    // The store lives for one round and takes its key file with it, so the count does not grow
    // from case to case.
    EXPECT_EQ(KeyFiles().size(), test.HasKey ? 1u : 0u);
  }
}

TEST_F(Stores, ACertificateKeptPastItsStoreLivesOnWithoutIt) {
  Ref<TQzCertificate> kept;
  {
    TQzMemoryCertStore store;
    store.SetActive(true);
    kept = AddWithKey(store, "ann");
    kept->GetCertContext();
  }
  // The reference keeps the certificate alive, while its link to the destroyed store is cleared.
  EXPECT_EQ(kept->GetStore(), nullptr);
  EXPECT_EQ(kept->GetSubject().GetValue("CN"), "ann");
  // Our PEM export ends lines with CR LF and OpenSSL with LF, so the CRs are dropped before
  // comparing.
  EXPECT_EQ(ReplaceAll(kept->ExportToPEM().str(), "\r", ""), Text("ann.pem"));
  EXPECT_TRUE(kept->QueryInterface<IQzCertInfo>());
  // Its key went with the store's container on disk, but stays bound to it in memory.
  EXPECT_THAT(KeyFiles(), testing::IsEmpty());
  EXPECT_TRUE(CanSign(Store, kept.get()));
  EXPECT_THAT(OpenSsl("rsa -in ann.key -traditional"),
              HasSubstr(ReplaceAll(kept->ExportPrivateKeyToPEM().str(), "\r", "")));
}

TEST_F(Stores, SystemStoresOpenedInOneMillisecondKeepTheirKeysApart) {
  TQzSystemCertStore first, second, third;
  // All three are opened in a row before any key is added, so the containers' names cannot rest on
  // the clock alone. Three key files afterwards show that no store overwrote another's.
  for (TQzSystemCertStore* store : {&first, &second, &third}) Open(*store, "my");
  AddWithKey(first, "ann");
  AddWithKey(second, "bob");
  Issue("cy");
  AddWithKey(third, "cy");
  EXPECT_EQ(KeyFiles().size(), 3u);

  // A store opened later has to find the key of each certificate from what the other three saved.
  TQzSystemCertStore later;
  Open(later, "my");
  ASSERT_EQ(later.GetCertificates().Count(), 3);
  for (const auto& certificate : later.GetCertificates()) EXPECT_TRUE(CanSign(later, certificate.get()));
}

TEST_F(Stores, WeImportOpenSslsPfx) {
  // OpenSSL's default encryption, its older algorithms and unencrypted contents are covered, each
  // with another choice of where the key is kept.
  const std::pair<const char*, TQzPFXImportOptions> cases[] = {{"", {pioExportableKeys, pioNoPersistKey}},
                                                               {"-legacy", {pioExportableKeys, pioMachineKeySet}},
                                                               {"-keypbe NONE -certpbe NONE", {pioExportableKeys}}};
  for (const auto& [arguments, options] : cases) {
    SCOPED_TRACE(arguments);
    OpenSsl(Format("pkcs12 -export %s -in ann.pem -inkey ann.key -certfile bob.pem -passout pass:right -out pfx",
                   arguments));
    Store.ImportFromPFX(Folder / "pfx", "right", options);
    // All rounds share Store, so a count of one in the third also shows that the second round's
    // key file did not remain beside the new one.
    EXPECT_EQ(KeyFiles().size(), options.Contains(pioNoPersistKey) ? 0u : 1u);
    ASSERT_EQ(Store.GetCertificates().Count(), 2);
    TQzCertificate* ann = Store.GetCertificates().GetCertificate(0);

    // A wrong password must leave the store as it was: ann was fetched before this call and is
    // used after it.
    EXPECT_RAISES(Store.ImportFromPFX(Folder / "pfx", "wrong"),
                  "EQzCryptException: Error 86: The specified password is not correct!");
    EXPECT_TRUE(CanSign(Store, ann));
    EXPECT_FALSE(Store.CreateSignature(u"a", ann, hashSHA_512, beHex).empty());
    EXPECT_EQ(Store.DecryptMessage(Store.EncryptMessage("a", encAES_128, {ann}, beHex), beHex), "a");
    EXPECT_THAT(OpenSsl("rsa -in ann.key -traditional"),
                HasSubstr(ReplaceAll(ann->ExportPrivateKeyToPEM().str(), "\r", "")));
    // bob was packed as an additional certificate only, so no key may be attached to him.
    EXPECT_FALSE(Store.GetCertificates().GetCertificate(1)->HasAssociatedPrivateKey());
    Store.ExportToPFX(Folder / "again", "", true);
  }
}

TEST_F(Stores, AMemoryStoreLeavesNoKeyOnDisk) {
  OpenSsl("pkcs12 -export -in ann.pem -inkey ann.key -passout pass: -out pfx");
  {
    TQzMemoryCertStore store;
    // Keys arrive in four ways: PFX import, PEM, a self-signed certificate and a root. Each has a
    // file while the store lives, even one imported for the machine, and the end of the scope must
    // remove them all.
    store.ImportFromPFX(Folder / "pfx", "", {pioMachineKeySet});
    AddWithKey(store, "bob");
    store.CreateSelfSignedCertificate(TStringList{"CN=a"}, Start, End, 1024);
    store.CreateRootCertificate(1, TStringList{"CN=b"}, Start, End, 1024);
    for (const auto& certificate : store.GetCertificates()) EXPECT_TRUE(CanSign(store, certificate.get()));
    EXPECT_EQ(KeyFiles().size(), 4u);
  }
  EXPECT_THAT(KeyFiles(), testing::IsEmpty());
}

TEST_F(Stores, ASystemStoreIsThereForASecondProcess) {
  InAnotherProcess([&] {
    TQzSystemCertStore store;
    Open(store, "my");
    // Added as not exportable, which must still hold for whoever opens the store later:
    // GetPrivateKey throws below, though signing works.
    AddWithKey(store, "ann", false)->SetFriendlyName("Ann's");
    AddWithKey(store, "bob");
    store.DeleteCertificate(store.CreateSelfSignedCertificate(TStringList{"CN=Gone"}, Start, End, 512));
  });
  TQzSystemCertStore store;
  // This store was neither named nor opened; the search does both and settles on MY.
  const Bytes thumbprint = store.GetEMailSignCertThumb("ann@example.org");
  EXPECT_EQ(store.GetSystemStoreName(), "MY");
  EXPECT_EQ(store.GetEMailSignCertThumb("bob@example.org"), Bytes());
  ASSERT_EQ(store.GetCertificates().Count(), 2);
  // Adding the bare certificate returns the stored one, together with the key saved by the other
  // process.
  EXPECT_TRUE(CanSign(store, Add(store, "bob")));

  TQzCertificate* ann = Add(store, "ann");
  EXPECT_EQ(ann->GetFriendlyName(), "Ann's");
  EXPECT_THROW(ann->GetPrivateKey(), EQzCryptException);
  const ByteString signature = store.SignEMailMessage(ByteString("body"), ByteString(LowerCase(Hex(thumbprint))));
  // The signature comes as Base64 and without the body, so it is decoded first and OpenSSL gets
  // the body separately.
  Put("signature", TQzNetEncoding::Base64Ex().Decode(signature.str()));
  Put("body", "body");
  OpenSsl("cms -verify -binary -inform DER -in signature -content body -CAfile ann.pem");
  for (const auto& file : KeyFiles()) EXPECT_THAT(file.string(), HasSubstr("/user/keys/"));
}

TEST_F(Stores, ARecipientWhoseKeyIsLostIsPassedOver) {
  InAnotherProcess([&] {
    TQzSystemCertStore store;
    Open(store, "my");
    AddWithKey(store, "ann");
  });
  // Deleting the files leaves certificates that still refer to a key. HasAssociatedPrivateKey
  // reports that reference, not whether the key can be opened.
  for (const auto& file : KeyFiles()) std::filesystem::remove(file);
  TQzSystemCertStore store;
  Open(store, "my");
  TQzCertificate* ann = Add(store, "ann");
  EXPECT_TRUE(ann->HasAssociatedPrivateKey());
  EXPECT_RAISES(store.DecryptMessage(store.EncryptMessage("a", encAES_128, {ann}, beHex), beHex),
                "EAssertionFailed: Failed to get the Private Key Container");
  TQzCertificate* bob = AddWithKey(store, "bob");
  // DER sorts the recipients, by the bytes of their encrypted keys among others.
  ByteString envelope;
  // Encrypts anew until ann comes first; only then does decryption meet the lost key before it
  // reaches bob's.
  do envelope = store.EncryptMessage("a", encAES_128, {ann, bob}, beHex);
  while (GetCryptMessage(envelope, beHex)->GetRecipientCertInfo(0)->GetIssuer().GetValue("CN") != "ann");
  TQzCertificate* recipient = nullptr;
  EXPECT_EQ(store.DecryptMessage(envelope, beHex, &recipient), "a");
  EXPECT_EQ(recipient, bob);
}

TEST_F(Stores, SystemStoresHaveLocationsAndAnyName) {
  TQzSystemCertStore store;
  EXPECT_EQ(store.GetLocationID(), 0x10000u);
  // Location names are case-sensitive: this spelling is refused, while "LocalMachine" is accepted
  // below.
  EXPECT_RAISES(store.SetLocation("localmachine"), "Exception: There is no location localmachine!");
  EXPECT_RAISES(store.SetLocationID(5), "Exception: There is no location with ID 5!");
  store.SetLocation("LocalMachine");
  // The slash and dots are part of the name, which is listed unchanged below, and the key still
  // lands in the machine's key folder.
  Open(store, "../Partners");
  AddWithKey(store, "ann");
  EXPECT_THAT(KeyFiles().at(0).string(), HasSubstr("/machine/keys/"));

  TStringList names{"root"};
  // An unknown location yields zero names instead of an exception. A known one adds its names
  // behind the entry already in the list.
  EXPECT_EQ(store.GetSystemStoreNames("Nowhere", names), 0u);
  store.GetSystemStoreNames("LocalMachine", names);
  EXPECT_EQ(names.GetCommaText(), "root,MY,CA,../Partners");
  EXPECT_EQ(GetClass("TQzSystemCertStore"), store.ClassInfo());
}

TEST_F(Stores, RootShowsTheMachinesBundleButCannotChangeIt) {
  TQzSystemCertStore real, store;
  real.SetActive(true);
  EXPECT_GT(real.GetCertificates().Count(), 20);

  // The bundle is read when a store opens, so the variable must be set after real and before
  // store. It stays set to the end, which is why ann counts as trusted in the last check.
  const ScopedEnvironment bundle("SSL_CERT_FILE", Folder / "ann.pem");
  store.SetActive(true);
  EXPECT_RAISES(store.DeleteCertificate(store.GetCertificates().GetCertificate(0)),
                LayerError("CertDeleteCertificateFromStore", "ERROR_ACCESS_DENIED"));
  EXPECT_TRUE(Add(Store, "ann")->GetCertificateChain()->GetTrustStatus().ErrorStatus.Contains(cteNO_ERROR));
}

}  // namespace
}  // namespace qz::test
