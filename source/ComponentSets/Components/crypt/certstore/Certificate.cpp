#include "crypt/certstore/Certificate.h"

#include "crypt/certstore/BoundKey.h"
#include "crypt/certstore/MemoryStore.h"
#include "crypt/uQzCryptUtils.h"
#include "crypt/uQzWinCrypt.h"
#include "crypt/utils/Forms.h"

namespace qz {
namespace {

const CRYPT_OID_INFO* InfoOf(std::string_view oid) { return CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, oid); }

std::string NameOf(std::string_view oid, std::string_view otherwise) {
  const CRYPT_OID_INFO* info = InfoOf(oid);
  return std::string(info ? info->Name : otherwise);
}

TQzRDNStrings ParseName(ByteSpan name) {
  return TQzRDNStrings(CertNameToStr(CertEncoding, name, CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG));
}

void RequireWholeBytes(const CRYPT_BIT_BLOB& bits, const char* message) {
  if (bits.UnusedBits != 0) throw Exception(message);
}

TQzCertificateExtension ReadExtension(const CERT_EXTENSION& extension) {
  const ByteSpan value = extension.Value;
  // SEQUENCE, its length, the tag of an e-mail address, that one's length.
  const bool startsWithAddress =
      InfoOf(extension.ObjId) && value.size() > 4 && value[2] == 0x81 && value[3] > 0 && value[3] <= value.size() - 4;
  return {ByteString(extension.ObjId), NameOf(extension.ObjId, extension.ObjId), extension.Critical, extension.Value,
          startsWithAddress ? ByteString(value.subspan(4, value[3])) : ByteString("ASN Encoded")};
}

std::vector<TQzCertificateUsage> ReadUsages(const PCERT_CONTEXT& context) {
  std::vector<TQzCertificateUsage> usages;
  int count;
  for (const ByteString& oid : CertGetValidUsages({context}, count))
    usages.push_back({oid, NameOf(oid.str(), oid.str())});
  if (count == -1) usages.push_back({ByteString("-1"), "<All>"});
  return usages;
}

Bytes BytesProperty(const PCERT_CONTEXT& context, uint32_t id) {
  return std::get<Bytes>(CertGetCertificateContextProperty(context, id).value_or(Bytes()));
}

}  // namespace

Ref<TQzCertificate> TQzCertificate::Create(const CERT_INFO& info) {
  const auto certificate = AdoptRef(new TQzCertificate);
  certificate->FInfo.SerialNumber = info.SerialNumber;
  certificate->FIssuer.Assign(ParseName(info.Issuer));
  return certificate;
}

Ref<TQzCertificate> TQzCertificate::Create(TQzCustomCertStore* store, const PCERT_CONTEXT& context) {
  const CERT_INFO& info = context->CertInfo;
  RequireWholeBytes(info.SubjectPublicKeyInfo.PublicKey, "Invalid PublicKey");
  RequireWholeBytes(info.IssuerUniqueId, "Invalid IssuerUniqueId");
  RequireWholeBytes(info.SubjectUniqueId, "Invalid SubjectUniqueId");
  const auto certificate = Create(info);
  certificate->FStore = store;
  certificate->FInfo = info;
  certificate->FCertData = context->Encoded;
  certificate->FSubject.Assign(ParseName(info.Subject));
  for (const CERT_EXTENSION& extension : info.Extensions) certificate->FExtensions.push_back(ReadExtension(extension));
  certificate->FUsages = ReadUsages(context);
  return certificate;
}

void TQzCertificate::Assign(const TQzCertificate& other) {
  FInfo = other.FInfo;
  FCertData = other.FCertData;
  FIssuer.Assign(other.FIssuer);
  FSubject.Assign(other.FSubject);
  FExtensions = other.FExtensions;
  FUsages = other.FUsages;
  FPrivateKey = other.FPrivateKey;
  FCertContext.reset();
}

void TQzCertificate::RefuseInterfaceUseInStore() const {
  if (!FStore) return;
  throw Exception("Do not access the Certificate by interface, when the Certificate is in a Certificate Store!");
}

TDateTime TQzCertificate::ToLocalTime(int64_t time) const {
  return FCertData.empty() ? TDateTime() : UTCToLocal(UnixToDateTime(time));
}

ALG_ID TQzCertificate::GetSignatureAlg() const {
  const CRYPT_OID_INFO* info = InfoOf(FInfo.SignatureAlgorithm.ObjId);
  return info ? info->Algid : 0;
}

std::string TQzCertificate::GetSignatureAlgName() const { return NameOf(FInfo.SignatureAlgorithm.ObjId, ""); }

std::string TQzCertificate::GetPublicKeyAlgName() const {
  return NameOf(FInfo.SubjectPublicKeyInfo.Algorithm.ObjId, "");
}

Bytes TQzCertificate::GetSignature() const {
  const CRYPT_OBJECT parts = CryptDecodeObjectEx(X509_ASN_ENCODING, X509_CERT, GetCertContext()->Encoded);
  return std::get<CERT_SIGNED_CONTENT_INFO>(parts).Signature.Data;
}

std::string TQzCertificate::GetUsages() const {
  std::vector<std::string_view> names;
  for (const TQzCertificateUsage& usage : FUsages) names.push_back(usage.Name);
  return Join(names, ", ");
}

bool TQzCertificate::SupportsUsage(std::string_view oid) const {
  return std::ranges::count(FUsages, ByteString(oid), &TQzCertificateUsage::OID) > 0;
}

Bytes TQzCertificate::GetThumbPrint() const { return BytesProperty(GetCertContext(), CERT_HASH_PROP_ID); }

std::string TQzCertificate::GetCertHash() const { return forms::Encoded(GetThumbPrint(), beBase64).str(); }

std::string TQzCertificate::GetFriendlyName() const {
  return ToUtf8(WideText(BytesProperty(GetCertContext(), CERT_FRIENDLY_NAME_PROP_ID)));
}

void TQzCertificate::SetFriendlyName(std::string_view name) {
  CertSetCertificateContextProperty(GetCertContext(), CERT_FRIENDLY_NAME_PROP_ID, 0, ToBytes(WideBytes(ToUtf16(name))));
}

PCERT_CONTEXT TQzCertificate::GetContext(bool fromStore) const {
  if (fromStore) {
    QZ_ASSERT(FStore);
    const Bytes hash = QzHashBuffer(FCertData);
    if (auto found = CertFindCertificateInStore(FStore->GetCERTSTORE(), CertEncoding, 0, CERT_FIND_SHA1_HASH, hash)) {
      return found;
    }
  }
  return FCertData.empty() ? nullptr : CertCreateCertificateContext(CertEncoding, FCertData);
}

PCERT_CONTEXT TQzCertificate::GetCertContext() const {
  if (!FCertContext) FCertContext = GetContext(FStore != nullptr);
  if (!FCertContext) throw Exception("Failed to calculate the certificate context!");
  return FCertContext;
}

bool TQzCertificate::HasAssociatedPrivateKey() const {
  const PCERT_CONTEXT context = GetCertContext();
  if (CertGetCertificateContextProperty(context, CERT_KEY_CONTEXT_PROP_ID)) return true;
  const auto info = CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID);
  return info && std::get<CRYPT_KEY_PROV_INFO>(*info).KeySpec != 0;
}

ByteSpan TQzCertificate::GetPrivateKey() {
  if (!FPrivateKey.empty()) return FPrivateKey;
  const PCERT_CONTEXT context = GetContext(true);
  FStore->RecordKeyOf(context);
  if (const TBoundKey bound(context); bound.KeySpec == AT_KEYEXCHANGE) {
    const auto key = TQzCspKey::CreateKey(nullptr, CryptGetUserKey(bound.Provider, bound.KeySpec));
    FPrivateKey = ToSecret(key->ExportPrivateKey(kfCryptoAPI));
  }
  return FPrivateKey;
}

ByteSpan TQzCertificate::RequirePrivateKey() {
  const ByteSpan key = FStore ? GetPrivateKey() : PrivateKey();
  if (key.empty()) throw Exception("There is no private key data!");
  return key;
}

void TQzCertificate::SaveToStream(TStream& stream, TQzCertEncoding encoding) const {
  stream.WriteBuffer(encoding == cePEM ? ExportToPEM().bytes() : GetCertContext()->Encoded);
}

void TQzCertificate::SaveToFile(std::string_view fileName, TQzCertEncoding encoding) const {
  TMemoryStream content;
  SaveToStream(content, encoding);
  content.SaveToFile(fileName);
}

ByteString TQzCertificate::ExportToPEM() const {
  return ByteString(EncodePEMData("CERTIFICATE", GetCertContext()->Encoded));
}

ByteString TQzCertificate::ExportPublicKeyToPEM() const {
  const auto info = CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, FInfo.SubjectPublicKeyInfo);
  return ByteString(EncodePEMData("PUBLIC KEY", info->GetData()));
}

ByteString TQzCertificate::ExportPrivateKeyToPEM() {
  return ByteString(EncodePEMData("RSA PRIVATE KEY", PrivKeyToDER(RequirePrivateKey())->GetMemory()));
}

Bytes TQzCertificate::ExportPrivateKeyToPVK() { return AddPVKHeader(RequirePrivateKey()); }

void TQzCertificate::ExportToPFX(TStream& stream, std::string_view password, bool exportPrivateKeys) {
  TQzMemoryCertStore store;
  store.SetActive(true);
  store.Admit(CertCreateCertificateContext(CertEncoding, FCertData), RequirePrivateKey(), true);
  store.ExportToPFX(stream, password, exportPrivateKeys);
}

void TQzCertificate::ExportToPFX(std::string_view fileName, std::string_view password, bool exportPrivateKeys) {
  TMemoryStream pfx;
  ExportToPFX(pfx, password, exportPrivateKeys);
  pfx.SaveToFile(fileName);
}

Ref<IQzCertificateChain> TQzCertificate::GetCertificateChain(TQzChainRevocationCheck revocationCheck,
                                                             TQzChainEngine chainEngine) const {
  return MakeRef<TQzCertificateChain>(*this, revocationCheck, chainEngine);
}

bool IsSameCert(const TQzCertificate* a, const TQzCertificate* b) {
  QZ_ASSERT(a && b);
  return a->GetThumbPrint() == b->GetThumbPrint();
}

TQzCertificateList::~TQzCertificateList() {
  for (const auto& certificate : FList) certificate->FStore = nullptr;
}

TQzCertificate* TQzCertificateList::GetCertificate(int index) const {
  CheckIndex(index, FList.size());
  return FList[index].get();
}

TQzCertificate* TQzCertificateList::Find(const CERT_CONTEXT& context) const {
  const auto found =
      std::ranges::find_if(FList, [&](const auto& entry) { return entry->FCertData == context.Encoded; });
  return found == FList.end() ? nullptr : found->get();
}

void TQzCertificateList::Remove(TQzCertificate* certificate) {
  const auto found = std::ranges::find(FList, certificate, &Ref<TQzCertificate>::get);
  if (found == FList.end()) return;
  certificate->FStore = nullptr;
  FList.erase(found);
}

}  // namespace qz
