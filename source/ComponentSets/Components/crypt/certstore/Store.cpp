#include "crypt/certstore/Store.h"

#include "crypt/certstore/BoundKey.h"
#include "crypt/certstore/MemoryStore.h"
#include "crypt/uQzCryptUtils.h"
#include "crypt/utils/Flags.h"
#include "crypt/utils/Forms.h"
#include "crypt/wincrypt/Stores.h"

namespace qz {
namespace {

constexpr FlagMeaning<TQzCertVerificationResult> Checks[] = {{vrRevoked, CERT_STORE_REVOCATION_FLAG},
                                                             {vrInvalidSignature, CERT_STORE_SIGNATURE_FLAG},
                                                             {vrExpired, CERT_STORE_TIME_VALIDITY_FLAG}};

// Activates the component on a container that nobody else has: its own name, or that with a number. Creating one is
// atomic, so this holds between processes too.
void ActivateOnNewContainer(TQzCSP& csp) {
  const std::string name = csp.GetContainerName();
  const uint32_t flags = (csp.GetOptions().GetFlags() & CRYPT_MACHINE_KEYSET) | CRYPT_NEWKEYSET;
  for (int suffix = 0; !name.empty(); ++suffix) {
    const std::string candidate = suffix == 0 ? name : Format("%s.%d", name, suffix);
    if (const auto created = bound::CryptAcquireContext.Unless({NTE_EXISTS}, candidate, "", PROV_RSA_FULL, flags)) {
      CryptReleaseContext(*created);
      csp.SetContainerName(candidate);
      csp.GetOptions().SetUseExistingContainer(true);
      break;
    }
  }
  csp.SetActive(true);
}

bool IsPem(std::string_view data) { return data.starts_with("-----BEGIN"); }

// Such a key would otherwise be passed over, and the certificate added without it.
void RefuseEncryptedKey(std::string_view pem) {
  if (pem.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") == pem.npos && pem.find("Proc-Type: 4,ENCRYPTED") == pem.npos) {
    return;
  }
  throw Exception("The PEM file holds an encrypted private key, which must be decrypted first");
}

// The bytes from the stream's position, or the text when they start with a byte order mark.
SecretBytes ReadCertificateData(TStream& stream) {
  const TCodePage codePage = QzGetCodePage(stream);
  return ToSecret(codePage == cpDefault ? stream.ReadToEnd() : QzReadText(stream, codePage));
}

uint32_t FailedChecks(const TQzCertificate* issuer, const TQzCertificate* subject, uint32_t checks) {
  QZ_ASSERT(issuer && subject);
  CertVerifySubjectCertificateContext(subject->GetCertContext(), issuer->GetCertContext(), checks);
  return checks;
}

}  // namespace

TQzCustomCertStore::TQzCustomCertStore(TComponent* owner) : TComponent(owner) {
  FCSP.SetProviderName(MS_ENHANCED_PROV);
}

TQzCustomCertStore::~TQzCustomCertStore() {
  FContextsToDelete.DeleteAll();
  if (GetActive()) bound::CertCloseStore.Try(FStore, CERT_CLOSE_STORE_FORCE_FLAG);
}

void TQzCustomCertStore::SetActive(bool value) {
  if (value == GetActive()) return;
  if (!value) return CloseStore();
  InitializeCSP();
  OpenStore();
}

void TQzCustomCertStore::CloseStore() {
  FCertificates.reset();
  CertCloseStore(std::exchange(FStore, 0), CERT_CLOSE_STORE_FORCE_FLAG);
}

void TQzCustomCertStore::ReplaceStore(HCERTSTORE store) {
  SetActive(false);
  FContextsToDelete.DeleteAll();
  InitializeCSP();
  FStore = store;
  for (PCERT_CONTEXT context; (context = CertEnumCertificatesInStore(FStore, context));) RecordKeyOf(context);
}

bool TQzCustomCertStore::IsMemoryStore() const { return dynamic_cast<const TQzMemoryCertStore*>(this) != nullptr; }

TQzCertificateList& TQzCustomCertStore::List() {
  if (!GetActive()) throw Exception("The GetCertificates can only be determined when the CertStore is active!");
  if (!FCertificates) {
    auto list = std::make_unique<TQzCertificateList>();
    for (PCERT_CONTEXT context; (context = CertEnumCertificatesInStore(FStore, context));) {
      list->Add(TQzCertificate::Create(this, context));
    }
    FCertificates = std::move(list);
  }
  return *FCertificates;
}

void TQzCustomCertStore::RequireActiveToAdd() const {
  if (!GetActive()) throw Exception("The AddCertificate can only be executed when the CertStore is active!");
}

TQzCertificate* TQzCustomCertStore::AddCertificate(TStream& stream, bool exportableKey) {
  RequireActiveToAdd();
  const SecretBytes data = ReadCertificateData(stream);
  if (data.empty()) throw Exception("No certificate data provided!");
  if (!IsPem(AsChars(data))) return Admit(CertCreateCertificateContext(CertEncoding, data), {}, exportableKey);

  RefuseEncryptedKey(AsChars(data));
  const Bytes der = DecodePEMData(AsChars(data), pemCertificate);
  if (der.empty()) throw Exception("The PEM file contains no certificate data");
  SecretBytes key = ToSecret(DecodePEMData(AsChars(data), pemPrivateKey));
  if (!key.empty()) key = ToSecret(DERToPrivKey(key, pfkPrivateKeyBlob));
  return Admit(CertCreateCertificateContext(CertEncoding, der), key, exportableKey);
}

TQzCertificate* TQzCustomCertStore::AddCertificate(const ByteString& certData) {
  return AddCertificate(certData, ByteString(), true);
}

TQzCertificate* TQzCustomCertStore::AddCertificate(const ByteString& certData, const ByteString& privKeyData,
                                                   bool exportableKey) {
  // Behind DER a key would go unnoticed, and without a line break two markers would merge.
  const bool wrap = !privKeyData.empty() && certData.str().starts_with('\x30');
  const std::string wrapped = wrap ? EncodePEMData("CERTIFICATE", certData.bytes()) : "";
  TMemoryStream stream(Concatenate<SecretBytes>({wrap ? AsBytes(wrapped) : certData.bytes(),
                                                 AsBytes(privKeyData.empty() ? "" : sLineBreak), privKeyData.bytes()}));
  const ScopeExit wipe([&] { Wipe(stream.View().data(), stream.View().size()); });
  return AddCertificate(stream, exportableKey);
}

TQzCertificate* TQzCustomCertStore::AddCertificate(std::string_view fileName, TFileMode mode, bool exportableKey) {
  TFileStream file(fileName, mode);
  return AddCertificate(file, exportableKey);
}

TQzCertificate* TQzCustomCertStore::Admit(const PCERT_CONTEXT& context, ByteSpan keyBlob, bool exportableKey) {
  TQzCertificateList& list = List();
  // Made first, because a stored certificate that this refuses would spoil the list for good.
  const auto fresh = TQzCertificate::Create(this, context);
  // Replacing the store's entry would cut it off from its key.
  const PCERT_CONTEXT stored = CertAddCertificateContextToStore(FStore, context, CERT_STORE_ADD_USE_EXISTING);
  TQzCertificate* certificate = list.Find(*stored);
  if (!certificate) certificate = list.Add(fresh);
  certificate->FStore = this;  // One that was issued here has only been listed so far.
  certificate->FCertContext = stored;
  if (!keyBlob.empty()) {
    certificate->FPrivateKey.assign(keyBlob.begin(), keyBlob.end());
    StoreKey(stored, keyBlob, exportableKey);
  }
  return certificate;
}

void TQzCustomCertStore::ActivateCSP() {
  if (FCSP.GetActive()) return;
  ActivateOnNewContainer(FCSP);
  FCSPHasKey = false;
}

void TQzCustomCertStore::StoreKey(const PCERT_CONTEXT& context, ByteSpan keyBlob, bool exportable) {
  ActivateCSP();
  // A container has room for one exchange pair.
  TQzCSP further;
  if (FCSPHasKey) {
    further.SetProviderName(FCSP.GetProviderName());
    further.SetContainerName(FCSP.GetContainerName());
    further.SetOptions(FCSP.GetOptions());
    further.GetOptions().SetDeleteContainerAfterClose(false);
    ActivateOnNewContainer(further);
  }
  TQzContainerList unused;
  const ScopeExit dropUnused([&] { unused.DeleteAll(); });
  if (FCSPHasKey) unused.Add(further.GetContainerName(), "", PROV_RSA_FULL, further.GetOptions().GetFlags());
  TQzCSP& csp = FCSPHasKey ? further : FCSP;
  const BLOBHEADER asExchangePair{.Type = PRIVATEKEYBLOB, .KeyAlg = CALG_RSA_KEYX};
  csp.ImportKey(Concatenate<SecretBytes>({BytesOf(asExchangePair), keyBlob.subspan(sizeof(BLOBHEADER))}),
                exportable ? TQzKeyImportOptions{kiExportable} : TQzKeyImportOptions{});
  AddPrivateKey(context, csp);
  unused = {};
  RecordKeyOf(context);
  FCSPHasKey = true;
}

void TQzCustomCertStore::AddPrivateKey(const PCERT_CONTEXT& context, TQzCSP& csp) {
  const uint32_t flags = (csp.GetOptions().GetFlags() | FCSP.GetOptions().GetFlags()) & CRYPT_MACHINE_KEYSET;
  const CRYPT_KEY_PROV_INFO info{csp.GetContainerName(), csp.GetProviderName(), PROV_RSA_FULL, flags, AT_KEYEXCHANGE};
  CertSetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, 0, info);
  CertSetCertificateContextProperty(context, CERT_KEY_CONTEXT_PROP_ID, 0,
                                    CERT_KEY_CONTEXT{csp.GetCRYPTPROV(), AT_KEYEXCHANGE});
}

void TQzCustomCertStore::RecordKeyOf(const PCERT_CONTEXT& context) {
  if (!FCSP.GetOptions().GetDeleteContainerAfterClose() && !IsMemoryStore()) return;
  if (const auto property = CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID)) {
    const auto& info = std::get<CRYPT_KEY_PROV_INFO>(*property);
    FContextsToDelete.Add(info.ContainerName, info.ProvName, info.ProvType, info.Flags);
  }
}

void TQzCustomCertStore::DeleteCertificate(TQzCertificate* certificate) {
  QZ_ASSERT(certificate);
  TQzCertificateList& list = List();
  // By way of this store's own entry, so that another store's object does not delete from that store.
  TQzCertificate* entry = list.Find(*certificate->GetCertContext());
  if (!entry) return;
  CertDeleteCertificateFromStore(entry->GetCertContext());
  list.Remove(entry);
}

TQzCertVerificationResults TQzCustomCertStore::VerifyCertificate(const TQzCertificate* rootCert,
                                                                 const TQzCertificate* cert) {
  return MembersOf(FailedChecks(rootCert, cert, FlagsOf({vrRevoked, vrInvalidSignature, vrExpired}, Checks)), Checks);
}

bool TQzCustomCertStore::VerifyCertificate(const TQzCertificate* rootCert, const TQzCertificate* cert,
                                           bool checkRevokation, bool checkSignature, bool checkValidity) {
  const uint32_t checks = (checkRevokation ? CERT_STORE_REVOCATION_FLAG : 0) |
                          (checkSignature ? CERT_STORE_SIGNATURE_FLAG : 0) |
                          (checkValidity ? CERT_STORE_TIME_VALIDITY_FLAG : 0);
  return FailedChecks(rootCert, cert, checks) == 0;
}

void TQzCustomCertStore::ExportToPFX(TStream& stream, std::string_view password, bool exportPrivateKeys) {
  constexpr uint32_t WithKeys = EXPORT_PRIVATE_KEYS | REPORT_NOT_ABLE_TO_EXPORT_PRIVATE_KEY | REPORT_NO_PRIVATE_KEY;
  stream.WriteBuffer(PFXExportCertStoreEx(FStore, password, exportPrivateKeys ? WithKeys : 0));
}

void TQzCustomCertStore::ExportToPFX(std::string_view fileName, std::string_view password, bool exportPrivateKeys) {
  TMemoryStream pfx;
  ExportToPFX(pfx, password, exportPrivateKeys);
  pfx.SaveToFile(fileName);
}

}  // namespace qz
