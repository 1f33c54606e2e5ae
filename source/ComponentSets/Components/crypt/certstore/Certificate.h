#pragma once

#include "Platform/cryptoapi/Secret.h"
#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Stream.h"
#include "crypt/certstore/Chain.h"
#include "crypt/certstore/RDNStrings.h"

namespace qz {

class TQzCustomCertStore;

enum class TQzCertificateVersion : uint8_t { V1, V2, V3 };

enum class TQzCertEncoding : uint8_t { cePEM, ceDER };
using enum TQzCertEncoding;

struct TQzCertificateExtension {
  ByteString ObjectID;
  /// The identifier again when it has no known name.
  std::string Name;
  bool Critical = false;
  /// In DER.
  Bytes Value;
  /// The e-mail address that a list of names starts with, or else "ASN Encoded".
  ByteString StrValue;
};
using TQzCertificateExtensions = std::vector<TQzCertificateExtension>;

struct TQzCertificateUsage {
  ByteString OID;
  std::string Name;
};

/// What identifies a certificate.
class IQzCertInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8A1E537D-925C-4813-BF8C-1B2130FE52B1}";

  /// Most significant byte first, with the zero that keeps it positive.
  virtual const Bytes& GetSerialNumber() const = 0;
  virtual const TQzRDNStrings& GetIssuer() const = 0;
};

/// An X.509 certificate. One that a store hands out belongs to that store's list, and is gone when it is deleted or the
/// store closes, unless a Ref keeps it: then it lives on without a store, its bound key with it. It serves one thread
/// at a time.
class TQzCertificate : public TInterfacedObject, public IQzCertInfo {
 public:
  /// Knows only its issuer and serial number; what needs more raises.
  static Ref<TQzCertificate> Create(const CERT_INFO& info);
  /// Without a store it can do all that needs no private key, and export one that it has cached.
  static Ref<TQzCertificate> Create(TQzCustomCertStore* store, const PCERT_CONTEXT& context);

  /// Copies everything but the store.
  void Assign(const TQzCertificate& other);
  /// The certificate as one of its interfaces, or null. Raises when it belongs to a store.
  template <class Interface>
  Ref<Interface> QueryInterface() {
    RefuseInterfaceUseInStore();
    return dynamic_cast<Interface*>(this);
  }
  TQzCustomCertStore* GetStore() const { return FStore; }

  TQzCertificateVersion GetVersion() const { return static_cast<TQzCertificateVersion>(FInfo.Version); }
  const Bytes& GetSerialNumber() const override { return FInfo.SerialNumber; }
  const TQzRDNStrings& GetIssuer() const override { return FIssuer; }
  const TQzRDNStrings& GetSubject() const { return FSubject; }
  /// In local time.
  TDateTime GetValidFrom() const { return ToLocalTime(FInfo.NotBefore); }
  TDateTime GetValidTo() const { return ToLocalTime(FInfo.NotAfter); }
  const Bytes& GetIssuerUniqueId() const { return FInfo.IssuerUniqueId.Data; }
  const Bytes& GetSubjectUniqueId() const { return FInfo.SubjectUniqueId.Data; }
  const TQzCertificateExtensions& GetExtensions() const { return FExtensions; }

  /// The signature's hash. An unknown algorithm gives 0 and an empty name.
  ALG_ID GetSignatureAlg() const;
  std::string GetSignatureAlgName() const;
  const Bytes& GetSignatureAlgParams() const { return FInfo.SignatureAlgorithm.Parameters; }
  Bytes GetSignature() const;

  std::string GetPublicKeyAlgName() const;
  /// For RSA, in PKCS #1.
  const Bytes& GetPublicKey() const { return FInfo.SubjectPublicKeyInfo.PublicKey.Data; }
  /// The length of GetPublicKey less 12, which is only near that of the modulus.
  int GetPublicKeyByteLen() const { return static_cast<int>(GetPublicKey().size()) - 12; }

  /// The names of the extended key usages, between commas, or "<All>" when there is no restriction.
  std::string GetUsages() const;
  /// Compares with the usages as listed, so **"<All>" supports only "-1"**.
  bool SupportsUsage(std::string_view oid) const;

  /// The SHA-1 of the certificate, and the same in Base64.
  Bytes GetThumbPrint() const;
  std::string GetCertHash() const;
  std::string GetFriendlyName() const;
  void SetFriendlyName(std::string_view name);

  /// The store's context, which needs a store, or else a new one without properties. Null when there is no DER.
  PCERT_CONTEXT GetContext(bool fromStore) const;
  /// The store's context, or one that this object keeps. Raises when there is no DER.
  PCERT_CONTEXT GetCertContext() const;

  bool HasAssociatedPrivateKey() const;
  /// The cached key as a PRIVATEKEYBLOB. One that came with the certificate is cached even if it is not exportable.
  ByteSpan PrivateKey() const { return FPrivateKey; }
  /// Fills that cache from the key's container first, which needs a store and raises unless the key is exportable.
  ByteSpan GetPrivateKey();

  void SaveToStream(TStream& stream, TQzCertEncoding encoding) const;
  void SaveToFile(std::string_view fileName, TQzCertEncoding encoding) const;
  ByteString ExportToPEM() const;
  /// The whole SubjectPublicKeyInfo, which is what the label "PUBLIC KEY" stands for, rather than the bare PKCS #1 key
  /// that GetPublicKey gives: under that label many readers would refuse it.
  ByteString ExportPublicKeyToPEM() const;
  /// These raise "There is no private key data!" when the certificate has no key, ExportToPFX also when the key is
  /// not to be written: it goes through a store that takes the certificate with its key.
  ByteString ExportPrivateKeyToPEM();
  Bytes ExportPrivateKeyToPVK();
  void ExportToPFX(TStream& stream, std::string_view password, bool exportPrivateKeys);
  void ExportToPFX(std::string_view fileName, std::string_view password, bool exportPrivateKeys);

  Ref<IQzCertificateChain> GetCertificateChain(TQzChainRevocationCheck revocationCheck = crcNone,
                                               TQzChainEngine chainEngine = ceCurrentUser) const;

 private:
  friend class TQzCertificateList;
  friend class TQzCustomCertStore;

  TQzCertificate() = default;

  void RefuseInterfaceUseInStore() const;
  TDateTime ToLocalTime(int64_t time) const;
  ByteSpan RequirePrivateKey();

  TQzCustomCertStore* FStore = nullptr;
  CERT_INFO FInfo;
  Bytes FCertData;
  TQzRDNStrings FIssuer, FSubject;
  TQzCertificateExtensions FExtensions;
  std::vector<TQzCertificateUsage> FUsages;
  SecretBytes FPrivateKey;
  mutable PCERT_CONTEXT FCertContext;
};

using PQzCertificate = TQzCertificate**;

/// Whether the two have the same thumbprint.
bool IsSameCert(const TQzCertificate* a, const TQzCertificate* b);

/// Owns its certificates. One that is still referenced when the list drops it lives on without a store.
class TQzCertificateList : public TObject {
 public:
  ~TQzCertificateList() override;

  int Count() const { return static_cast<int>(FList.size()); }
  /// Raises EListError for a bad index.
  TQzCertificate* GetCertificate(int index) const;
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }
  /// The entry for the same certificate, or null.
  TQzCertificate* Find(const CERT_CONTEXT& context) const;

  TQzCertificate* Add(Ref<TQzCertificate> certificate) { return FList.emplace_back(std::move(certificate)).get(); }
  void Remove(TQzCertificate* certificate);

 private:
  std::vector<Ref<TQzCertificate>> FList;
};

}  // namespace qz
