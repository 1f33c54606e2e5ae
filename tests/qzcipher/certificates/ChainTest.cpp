/*
 * Builds small certificate hierarchies, mostly with OpenSSL, and compares the error mask of the
 * chain found for a leaf with the expected flags. The fixture trusts one root through a system
 * store, while intermediates and leaves usually go into the inherited memory store. Files named
 * after the certificates link the steps, so an issuer must be issued before its children and
 * loaded before their chains are checked. Masks are mostly compared whole, so an extra flag fails
 * a test as well.
 */
#include "StoreFixture.h"

namespace qz::test {
namespace {

class Chains : public StoreFixture {
 protected:
  Chains() {
    Issue("root", "", "basicConstraints=CA:true");
    Issue("middle", "root", "basicConstraints=CA:true");
    Roots.SetActive(true);
    Add(Roots, "root");
  }

  /// Writes ISSUER.crl.
  void PublishCrl(std::string_view issuer, std::string_view revoked = {}) {
    // Emptying the database on each call keeps earlier revocations out, so a list names at most
    // the one certificate passed as revoked.
    Put("index", "");
    Put("config", "[ca]\ndefault_ca=ours\n[ours]\ndatabase=index\ndefault_md=sha256\ndefault_crl_days=2\n");
    const std::string ca = Format("ca -config config -cert %s.pem -keyfile %s.key", issuer, issuer);
    // Revoking only records the certificate in index; -gencrl reads it from there and so has to
    // run second.
    if (!revoked.empty()) OpenSsl(Format("%s -revoke %s.pem", ca, revoked));
    OpenSsl(Format("%s -gencrl -out %s.crl", ca, issuer));
  }

  static uint64_t ErrorsOf(const TQzCertificate* certificate, TQzChainRevocationCheck check = crcNone,
                           TQzChainEngine engine = ceCurrentUser) {
    return certificate->GetCertificateChain(check, engine)->GetTrustStatus().ErrorStatus.Mask();
  }
  static uint64_t Only(TQzCertTrustErrorStatusFlag flag) { return TQzCertTrustErrorStatus{flag}.Mask(); }

  TQzSystemCertStore Roots;
};

TEST_F(Chains, EachFaultGivesItsFlag) {
  Issue("good", "middle");
  Issue("expired", "middle", "", -1);
  Issue("belowLeaf", "good");
  Issue("stranger");
  Issue("orphan", "stranger");
  Issue("odd", "middle", "1.2.3=critical,DER:0500");
  Issue("notCa", "middle", "basicConstraints=CA:false");
  Issue("belowNotCa", "notCa");
  Issue("signsNoCertificates", "middle", "basicConstraints=CA:true\nkeyUsage=digitalSignature");
  Issue("belowSigner", "signsNoCertificates");
  for (const char* issuer : {"middle", "notCa", "signsNoCertificates"}) Add(Store, issuer);
  // Order matters, since the loop adds each certificate as it goes: "good" must be in Store before
  // "belowLeaf", and "orphan" is judged while its issuer "stranger" is still in neither store.
  const std::pair<const char*, TQzCertTrustErrorStatus> cases[] = {
      {"good", {cteNO_ERROR}},
      {"root", {cteNO_ERROR}},
      {"expired", {cteIS_NOT_TIME_VALID}},
      {"belowLeaf", {cteINVALID_BASIC_CONSTRAINTS}},
      {"belowNotCa", {cteINVALID_BASIC_CONSTRAINTS}},
      {"belowSigner", {cteIS_NOT_VALID_FOR_USAGE, cteINVALID_BASIC_CONSTRAINTS}},
      {"orphan", {cteIS_UNTRUSTED_ROOT}},
      {"stranger", {cteIS_UNTRUSTED_ROOT}},
      {"odd", {cteHAS_NOT_SUPPORTED_CRITICAL_EXT}}};
  for (const auto& [name, flags] : cases) EXPECT_EQ(ErrorsOf(Add(Store, name)), flags.Mask()) << name;

  const TQzCertificate* good = Add(Store, "good");
  EXPECT_EQ(good->GetCertificateChain()->Count(), 1);
  // The root was added for the current user only, so the machine's engine builds the same chain
  // but does not trust its end.
  EXPECT_EQ(ErrorsOf(good, crcNone, ceLocalMachine), Only(cteIS_UNTRUSTED_ROOT));
  Bytes forged = good->GetCertContext()->Encoded;
  // An encoded certificate ends with its signature, so this flips a signature bit and leaves
  // names, dates and extensions intact.
  forged.back() ^= 1;
  EXPECT_EQ(ErrorsOf(Store.AddCertificate(ByteString(forged))), Only(cteIS_NOT_SIGNATURE_VALID));
  EXPECT_TRUE(Store.VerifyCertificate(Add(Store, "middle"), Add(Store, "expired")).Contains(vrExpired));
}

TEST_F(Chains, OnlyARootMayLackBasicConstraints) {
  TQzCertificate* root = Roots.CreateRootCertificate(1, TStringList{"CN=Ours"}, Start, End, 1024);
  TQzCertificate* leaf = Roots.CreateCertificate(root, 2, TStringList{"CN=Leaf"}, Start, End, 1024);
  EXPECT_EQ(ErrorsOf(leaf), Only(cteNO_ERROR));
  EXPECT_TRUE(root->GetCertificateChain()->GetTrustStatus().InfoStatus.Contains(ctiIS_SELF_SIGNED));

  // Being in the trusted store does not make up for the missing CA constraint: what the leaf signs
  // is still refused.
  Roots.AddCertificate(leaf->ExportToPEM());
  EXPECT_EQ(ErrorsOf(Roots.CreateCertificate(leaf, 3, TStringList{"CN=Below"}, Start, End, 1024)),
            Only(cteINVALID_BASIC_CONSTRAINTS));
  Issue("noCa", "", "basicConstraints=CA:false");
  Issue("belowNoCa", "noCa");
  Add(Roots, "noCa");
  EXPECT_EQ(ErrorsOf(Add(Store, "belowNoCa")), Only(cteINVALID_BASIC_CONSTRAINTS));
}

TEST_F(Chains, RevocationListsComeFromTheStores) {
  Issue("good", "middle");
  Issue("revoked", "middle");
  Add(Store, "middle");
  EXPECT_EQ(ErrorsOf(Add(Store, "good"), crcEndCert), Only(cteREVOCATION_STATUS_UNKNOWN));

  PublishCrl("middle", "revoked");
  OpenSsl("crl2pkcs7 -in middle.crl -certfile middle.pem -outform DER -out bundle.p7b");
  TFileStream bundle(Folder / "bundle.p7b");
  Store.ImportFromP7S(bundle);
  // Index 0 is "middle" because it was the first certificate added to Store.
  const TQzCertificate *middle = Store.GetCertificates().GetCertificate(0), *good = Add(Store, "good"),
                       *revoked = Add(Store, "revoked");
  EXPECT_EQ(ErrorsOf(good, crcEndCert), Only(cteNO_ERROR));
  EXPECT_EQ(ErrorsOf(revoked, crcEndCert), Only(cteIS_REVOKED));
  EXPECT_EQ(ErrorsOf(revoked, crcNone), Only(cteNO_ERROR));
  EXPECT_EQ(Store.VerifyCertificate(middle, good), TQzCertVerificationResults{});
  EXPECT_EQ(Store.VerifyCertificate(middle, revoked), TQzCertVerificationResults{vrRevoked});

  // The whole chain now needs a list from "root" too, for "middle" and for the root itself.
  EXPECT_EQ(ErrorsOf(good, crcChain), Only(cteREVOCATION_STATUS_UNKNOWN));
  // The root revokes itself but not "middle", so crcChain reports a revocation while
  // crcExludeRoot, which skips the root, finds none.
  PublishCrl("root", "root");
  OpenSsl("crl -in root.crl -outform DER -out data/qz/crypto/user/stores/ROOT/root.crl");
  EXPECT_EQ(ErrorsOf(good, crcChain), Only(cteIS_REVOKED));
  EXPECT_EQ(ErrorsOf(good, crcExludeRoot), Only(cteNO_ERROR));
}

}  // namespace
}  // namespace qz::test
