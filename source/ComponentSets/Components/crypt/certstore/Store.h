#pragma once

#include "Platform/cryptoapi/Stores.h"
#include "common/uQzMemoryBuffer.h"
#include "crypt/certstore/Certificate.h"
#include "crypt/csp/Csp.h"

namespace qz {

enum class TQzCertVerificationResult : uint8_t { vrRevoked, vrInvalidSignature, vrExpired };
using enum TQzCertVerificationResult;
using TQzCertVerificationResults = Set<TQzCertVerificationResult>;

/// Certificates with their private keys, and what can be done with them. The store owns every certificate it returns.
/// It serves one thread at a time.
///
/// A message is made from bytes, a byte string or a whole stream as they are, but from **text as a UTF-8 byte order
/// mark followed by UTF-8**. Content that is returned as text is read by its mark. Algorithms are dotted identifiers,
/// such as szOID_NIST_sha256. A form with a TQzBinEncoding gives or takes encoded text.
class TQzCustomCertStore : public TComponent {
 public:
  QZ_DECLARE_CLASS(TQzCustomCertStore);
  using Recipients = std::vector<TQzCertificate*>;

  explicit TQzCustomCertStore(TComponent* owner = nullptr);
  ~TQzCustomCertStore() override;

  bool GetActive() const { return FStore != 0; }
  /// Closing the store ends its certificate objects.
  virtual void SetActive(bool value);
  HCERTSTORE GetCERTSTORE() const { return FStore; }
  /// Neither closes the previous handle nor reads the certificates again.
  void SetCERTSTORE(HCERTSTORE value) { FStore = value; }
  /// The context of the store's first key; 0 until one is needed.
  HCRYPTPROV GetCRYPTPROV() const { return FCSP.GetCRYPTPROV(); }

  // Content

  const TQzCertificateList& GetCertificates() { return List(); }

  /// Takes DER, or PEM that starts at the very first byte (or behind a byte order mark). Of PEM the first certificate
  /// is taken, with the first private key if there is one; an encrypted key raises. A certificate that is there already
  /// is returned again.
  TQzCertificate* AddCertificate(TStream& stream, bool exportableKey = true);
  TQzCertificate* AddCertificate(const ByteString& certData);
  TQzCertificate* AddCertificate(const ByteString& certData, const ByteString& privKeyData, bool exportableKey);
  TQzCertificate* AddCertificate(std::string_view fileName, TFileMode mode, bool exportableKey);
  /// Frees the object. The key's container stays.
  void DeleteCertificate(TQzCertificate* certificate);

  /// Checks one certificate against its issuer, not a chain. **vrRevoked also stands when neither's store has a
  /// revocation list** that shows otherwise.
  TQzCertVerificationResults VerifyCertificate(const TQzCertificate* rootCert, const TQzCertificate* cert);
  bool VerifyCertificate(const TQzCertificate* rootCert, const TQzCertificate* cert, bool checkRevokation,
                         bool checkSignature, bool checkValidity);

  /// All certificates, and when asked the keys of those that have one; a key that is not exportable raises.
  void ExportToPFX(TStream& stream, std::string_view password, bool exportPrivateKeys);
  void ExportToPFX(std::string_view fileName, std::string_view password, bool exportPrivateKeys);

  // New certificates. A subject is lines such as "CN=Ann", whose values are taken whole, quotes and commas included,
  // so that a value cannot add attributes of its own; alternative names are DNS names and IPv4 addresses between
  // semicolons. The dates are taken as UTC, though GetValidFrom and GetValidTo give local time. A key of up to 1024
  // bits gets a SHA-1 signature and a longer one SHA-256. None gets basic constraints or usages. The subject's key
  // identifier, the SHA-1 of its public key blob, is repeated as its unique id; an issued certificate points to its
  // issuer in the old extension 2.5.29.1, which many readers ignore: by the issuer's key identifier, or when the
  // issuer has no unique id by the issuer's own issuer and serial number, the pair that RFC 5280 names a certificate
  // by (the issuer's subject with that serial would name no certificate unless the issuer signed itself). The issued
  // certificate's issuer is the issuer's subject byte for byte: written out as text and read back, a name with two
  // values in one part would change. A serial number counts as unsigned, so that -1 is 2^64 - 1. A given key must be
  // exportable.

  TQzCertificate* CreateSelfSignedCertificate(const TStrings& subjectDN, TDateTime validFrom, TDateTime validTo,
                                              int keyBitLen);
  TQzCertificate* CreateSelfSignedCertificate(const TStrings& subjectDN, std::string_view dnsNames, TDateTime validFrom,
                                              TDateTime validTo, int keyBitLen);
  TQzCertificate* CreateRootCertificate(int64_t serialNumber, const TStrings& subjectDN, TDateTime validFrom,
                                        TDateTime validTo, int keyBitLen);
  TQzCertificate* CreateRootCertificate(int64_t serialNumber, const TStrings& subjectDN, TDateTime validFrom,
                                        TDateTime validTo, const Ref<IQzCspKey>& key);
  /// Signs with the root's cached key; call its GetPrivateKey first if it came from a PFX file or an earlier run.
  /// **The result is only listed, not stored**: export it, or add it with its key, before it can sign or decrypt.
  TQzCertificate* CreateCertificate(const TQzCertificate* rootCert, int64_t serialNumber, const TStrings& subjectDN,
                                    TDateTime validFrom, TDateTime validTo, int keyBitLen,
                                    std::string_view alternateNames = {});
  TQzCertificate* CreateCertificate(const TQzCertificate* rootCert, int64_t serialNumber, const TStrings& subjectDN,
                                    TDateTime validFrom, TDateTime validTo, const Ref<IQzCspKey>& key,
                                    std::string_view alternateNames = {});

  /// A PKCS #10 request in DER, always signed with SHA-1. This key need not be exportable.
  Ref<IQzMemoryBuffer> CreateCertificateRequest(const TStrings& subjectDN, const Ref<IQzCspKey>& key);
  /// With a new key, which is written unencrypted: as PKCS #1 for kePEM, otherwise as a PRIVATEKEYBLOB.
  void CreateCertificateRequest(const TStrings& subjectDN, TStream& certRequest, TStream& privKey,
                                TQzCryptEncoding encoding, int keyBitLen);

  // Enveloped messages, for recipients with RSA keys. `keyEncryption` may be szOID_RSAES_OAEP.

  Bytes EncryptMessage(ByteSpan source, TQzDataEncryptAlgorithm algorithm, const Recipients& recipients,
                       std::string_view keyEncryption = {});
  void EncryptMessage(TStream& source, TStream& dest, TQzDataEncryptAlgorithm algorithm, const Recipients& recipients,
                      std::string_view keyEncryption = {});
  ByteString EncryptMessage(TStream& source, TQzDataEncryptAlgorithm algorithm, const Recipients& recipients,
                            TQzBinEncoding encoding, std::string_view keyEncryption = {});
  ByteString EncryptMessage(std::string_view text, TQzDataEncryptAlgorithm algorithm, const Recipients& recipients,
                            TQzBinEncoding encoding, std::string_view keyEncryption = {});

  /// As the first recipient whose certificate and key are in this store, which `certificate` is then set to. Nothing is
  /// written when it fails. When the only keys found have lost their containers, raises EAssertionFailed.
  void DecryptMessage(ByteSpan source, TStream& dest, PQzCertificate certificate = nullptr);
  void DecryptMessage(TStream& source, TStream& dest, PQzCertificate certificate = nullptr);
  std::string DecryptMessage(const ByteString& source, TQzBinEncoding encoding, PQzCertificate certificate = nullptr);

  // Signed messages, which carry the signer's certificate and the signing time.

  Bytes SignMessage(ByteSpan source, const TQzCertificate* cert, std::string_view hashAlgorithm,
                    bool detachedSignature = false);
  ByteString SignMessage(const ByteString& source, const TQzCertificate* cert, std::string_view hashAlgorithm,
                         TQzBinEncoding encoding, bool detachedSignature = false);
  ByteString SignMessage(std::u16string_view text, const TQzCertificate* cert, std::string_view hashAlgorithm,
                         TQzBinEncoding encoding, bool detachedSignature = false);
  void SignMessage(TStream& source, TStream& dest, const TQzCertificate* cert, std::string_view hashAlgorithm,
                   bool detachedSignature = false);

  /// Without certificate or time, so only a reader that has the public key can verify it.
  Bytes SignMessageWithKey(ByteSpan source, const TQzCertificate* cert, std::string_view hashAlgorithm,
                           std::string_view signAlgorithm);
  ByteString SignMessageWithKey(const ByteString& source, const TQzCertificate* cert, std::string_view hashAlgorithm,
                                std::string_view signAlgorithm, TQzBinEncoding encoding);
  ByteString SignMessageWithKey(std::u16string_view text, const TQzCertificate* cert, std::string_view hashAlgorithm,
                                std::string_view signAlgorithm, TQzBinEncoding encoding);

  /// A signed message in an envelope: DecryptMessage and then VerifyMessage undo it.
  Bytes SignAndEncryptMessage(ByteSpan source, const TQzCertificate* signingCert, std::string_view hashAlgorithm,
                              std::string_view encryptAlg, const Recipients& recipients);
  ByteString SignAndEncryptMessage(const ByteString& source, const TQzCertificate* signingCert,
                                   std::string_view hashAlgorithm, std::string_view encryptAlg,
                                   const Recipients& recipients, TQzBinEncoding encoding);
  ByteString SignAndEncryptMessage(std::u16string_view text, const TQzCertificate* signingCert,
                                   std::string_view hashAlgorithm, std::string_view encryptAlg,
                                   const Recipients& recipients, TQzBinEncoding encoding);

  /// Returns the content, or raises. **This shows only that it matches a certificate in the message, not that the
  /// certificate deserves trust**: pass a list and check those in it. With a list every signer must hold, without one
  /// only the first.
  Bytes VerifyMessage(ByteSpan source, TQzCertificateList* certList = nullptr);
  std::string VerifyMessage(const ByteString& source, TQzBinEncoding encoding, TQzCertificateList* certList = nullptr);
  void VerifyMessage(TStream& source, TStream& dest, TQzCertificateList* certList = nullptr);

  /// True at the first signer that holds, which alone is listed. Trust is not checked either. The form with an encoding
  /// decodes the source too.
  bool VerifyDetachedMessageSignature(ByteSpan source, ByteSpan signature, TQzCertificateList* certList = nullptr);
  bool VerifyDetachedMessageSignature(const ByteString& source, const ByteString& signature, TQzBinEncoding encoding,
                                      TQzCertificateList* certList = nullptr);
  bool VerifyDetachedMessageSignature(TStream& source, TStream& signature, TQzCertificateList* certList = nullptr);

  /// **Verifies nothing**: reads the time, in UTC, that the first signer claims; 0 without one. The list is not used.
  TDateTime VerifyMessageTimeStamp(ByteSpan source, TQzCertificateList* certList = nullptr);
  TDateTime VerifyMessageTimeStamp(const ByteString& source, TQzBinEncoding encoding,
                                   TQzCertificateList* certList = nullptr);
  TDateTime VerifyMessageTimeStamp(TStream& source, TQzCertificateList* certList = nullptr);

  // Bare RSA signatures. Here text is taken as UTF-16LE.

  /// Least significant byte first, unless reversed.
  ByteString CreateSignature(ByteSpan data, const TQzCertificate* cert, TQzHashingAlgorithm algorithm,
                             TQzBinEncoding encoding, bool reverse = false);
  ByteString CreateSignature(const ByteString& data, const TQzCertificate* cert, TQzHashingAlgorithm algorithm,
                             TQzBinEncoding encoding, bool reverse = false);
  ByteString CreateSignature(std::u16string_view text, const TQzCertificate* cert, TQzHashingAlgorithm algorithm,
                             TQzBinEncoding encoding, bool reverse = false);

  /// Checks against `cert`, or against the store's certificate when it is null; the store must hold exactly one all the
  /// same. Accepts no reversed signature.
  bool VerifySignature(ByteSpan data, const ByteString& signature, TQzBinEncoding encoding, const TQzCertificate* cert,
                       TQzHashingAlgorithm algorithm);
  bool VerifySignature(const ByteString& data, const ByteString& signature, TQzBinEncoding encoding,
                       const TQzCertificate* cert, TQzHashingAlgorithm algorithm);
  bool VerifySignature(std::u16string_view text, std::u16string_view signature, TQzBinEncoding encoding,
                       const TQzCertificate* cert, TQzHashingAlgorithm algorithm);

 protected:
  /// Names the container of FCSP and sets its options. A name that is taken gets a suffix, as does each further key.
  virtual void InitializeCSP() = 0;
  /// Sets FStore.
  virtual void OpenStore() = 0;
  virtual void CloseStore();

  /// Closes the store, deletes the keys it would delete at its end, and goes on with another handle and its keys.
  void ReplaceStore(HCERTSTORE store);
  /// Binds the exchange pair of an active component to a certificate.
  void AddPrivateKey(const PCERT_CONTEXT& context, TQzCSP& csp);

  HCERTSTORE FStore = 0;
  TQzCSP FCSP{this};

 private:
  friend class TQzCertificate;

  TQzCertificateList& List();
  void RequireActiveToAdd() const;
  /// Enters a certificate, and its key unless that is empty, into the store and the list.
  TQzCertificate* Admit(const PCERT_CONTEXT& context, ByteSpan keyBlob, bool exportableKey);
  void StoreKey(const PCERT_CONTEXT& context, ByteSpan keyBlob, bool exportable);
  /// Notes the container of a certificate's key for deletion, if this store's keys are to end with it.
  void RecordKeyOf(const PCERT_CONTEXT& context);
  void ActivateCSP();
  bool IsMemoryStore() const;

  std::unique_ptr<TQzCertificateList> FCertificates;
  TQzContainerList FContextsToDelete;
  bool FCSPHasKey = false;
};

}  // namespace qz
