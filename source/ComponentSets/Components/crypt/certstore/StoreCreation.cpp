#include <endian.h>

#include "Platform/rtl/Numbers.h"
#include "crypt/certstore/BoundKey.h"
#include "crypt/certstore/Store.h"
#include "crypt/utils/Forms.h"
#include "crypt/utils/Pem.h"
#include "crypt/wincrypt/Encoding.h"

namespace qz {
namespace {

using namespace forms;

// An RSA pair in a context of its own, which leaves nothing on disk.
struct TemporaryPair {
  explicit TemporaryPair(int keyBitLen) {
    Csp.SetActive(true);
    Key = Csp.GenerateKey(algRSA_KEYX, {kcExportable}, keyBitLen);
  }
  explicit TemporaryPair(ByteSpan blob) {
    Csp.SetActive(true);
    Key = Csp.ImportPrivKey(blob, kfCryptoAPI);
  }

  TQzCSP Csp;
  Ref<IQzCspKey> Key;
};

Bytes Encode(std::string_view structType, const CRYPT_OBJECT& object) {
  return ToBytes(CryptEncodeObjectEx(X509_ASN_ENCODING, structType, object)->GetData());
}

Bytes EncodeName(const TStrings& lines, bool isRequest = false) {
  std::vector<std::string> attributes;
  for (int i = 0; i < lines.GetCount(); ++i) {
    const std::string name = lines.GetName(i);
    const bool isUniqueId = isRequest && SameText(name, "X500UniqueIdentifier");
    attributes.push_back(QuotedAttribute(isUniqueId ? "2.5.4.45" : Trim(name), Trim(lines.GetValueFromIndex(i))));
  }
  return ToBytes(CertStrToName(X509_ASN_ENCODING, Join(attributes, ", "), CERT_X500_NAME_STR)->GetData());
}

CERT_ALT_NAME_ENTRY AlternativeName(std::string_view text) {
  const auto parts = Split(text, '.');
  Bytes address;
  for (const std::string_view part : parts) {
    if (const auto number = TryStrToInt<uint8_t>(part)) address.push_back(*number);
  }
  if (IsDigit(text.front()) && parts.size() == 4 && address.size() == 4) return {CERT_ALT_NAME_IP_ADDRESS, address};
  return {CERT_ALT_NAME_DNS_NAME, ToBytes(AsBytes(text))};
}

void AddAlternativeNames(std::vector<CERT_EXTENSION>& extensions, std::string_view names) {
  CERT_ALT_NAME_INFO entries;
  for (const std::string_view name : Split(names, ';')) {
    if (!name.empty()) entries.push_back(AlternativeName(name));
  }
  if (!entries.empty()) extensions.push_back({szOID_SUBJECT_ALT_NAME2, false, Encode(X509_ALTERNATE_NAME, entries)});
}

CRYPT_ALGORITHM_IDENTIFIER SignatureFor(const Ref<IQzCspKey>& subjectKey) {
  return {subjectKey->GetKeyLen() <= 1024 ? szOID_RSA_SHA1RSA : szOID_RSA_SHA256RSA};
}

// Everything about the subject. Its key identifier is given twice: as an extension and as the unique id.
CERT_INFO DescribeSubject(int64_t serialNumber, const TStrings& subjectDN, TDateTime validFrom, TDateTime validTo,
                          const Ref<IQzCspKey>& key) {
  QZ_ASSERT(key);
  const Bytes blob = key->ExportPublicKey(kfCryptoAPI);
  const Bytes keyId = Encode(szOID_SUBJECT_KEY_IDENTIFIER, QzHashBuffer(blob));
  return {.Version = 2,
          // Taken as unsigned and kept positive; the encoder drops the leading zeros that it can.
          .SerialNumber = Concatenate({Bytes{0}, BytesOf(htobe64(serialNumber))}),
          .SignatureAlgorithm = SignatureFor(key),
          .NotBefore = DateTimeToUnix(validFrom),
          .NotAfter = DateTimeToUnix(validTo),
          .Subject = EncodeName(subjectDN),
          .SubjectPublicKeyInfo = {{szOID_RSA_RSA}, {Encode(RSA_CSP_PUBLICKEYBLOB, blob)}},
          .SubjectUniqueId = {keyId},
          .Extensions = {{std::string(szOID_SUBJECT_KEY_IDENTIFIER), false, keyId}}};
}

Bytes AuthorityKeyId(const CERT_INFO& root) {
  CERT_AUTHORITY_KEY_ID_INFO id;
  if (const Bytes& uniqueId = root.SubjectUniqueId.Data; !uniqueId.empty()) {
    id.KeyId = std::get<Bytes>(CryptDecodeObjectEx(X509_ASN_ENCODING, szOID_SUBJECT_KEY_IDENTIFIER, uniqueId));
  } else {
    id.CertIssuer = root.Issuer;
    id.CertSerialNumber = root.SerialNumber;
  }
  return Encode(szOID_AUTHORITY_KEY_IDENTIFIER, id);
}

PCERT_CONTEXT Sign(const CERT_INFO& info, const Ref<IQzCspKey>& issuerKey) {
  return CertCreateCertificateContext(
      CertEncoding, CryptSignAndEncodeCertificate(issuerKey->GetHandle(), AT_KEYEXCHANGE, X509_ASN_ENCODING,
                                                  X509_CERT_TO_BE_SIGNED, info, info.SignatureAlgorithm));
}

SecretBytes BlobOf(const Ref<IQzCspKey>& key) { return ToSecret(key->ExportPrivateKey(kfCryptoAPI)); }

void Write(TStream& stream, ByteSpan data, TQzCryptEncoding encoding) {
  if (encoding != keHexEncoded && encoding != keBase64) return stream.WriteBuffer(data);
  stream.WriteBuffer(ToSecret(std::move(Encoded(data, encoding == keBase64 ? beBase64 : beHex).str())));
}

}  // namespace

TQzCertificate* TQzCustomCertStore::CreateSelfSignedCertificate(const TStrings& subjectDN, TDateTime validFrom,
                                                                TDateTime validTo, int keyBitLen) {
  return CreateSelfSignedCertificate(subjectDN, "", validFrom, validTo, keyBitLen);
}

TQzCertificate* TQzCustomCertStore::CreateSelfSignedCertificate(const TStrings& subjectDN, std::string_view dnsNames,
                                                                TDateTime validFrom, TDateTime validTo, int keyBitLen) {
  if (!IsMemoryStore()) RequireActiveToAdd();
  List();
  std::vector<CERT_EXTENSION> extensions;
  AddAlternativeNames(extensions, dnsNames);
  const TemporaryPair pair(keyBitLen);
  const PCERT_CONTEXT context =
      CertCreateSelfSignCertificate(pair.Key->GetHandle(), EncodeName(subjectDN), 0, nullptr, SignatureFor(pair.Key),
                                    DateTimeToUnix(validFrom), DateTimeToUnix(validTo), extensions);
  return Admit(context, BlobOf(pair.Key), IsMemoryStore());
}

TQzCertificate* TQzCustomCertStore::CreateRootCertificate(int64_t serialNumber, const TStrings& subjectDN,
                                                          TDateTime validFrom, TDateTime validTo, int keyBitLen) {
  List();
  return CreateRootCertificate(serialNumber, subjectDN, validFrom, validTo, TemporaryPair(keyBitLen).Key);
}

TQzCertificate* TQzCustomCertStore::CreateRootCertificate(int64_t serialNumber, const TStrings& subjectDN,
                                                          TDateTime validFrom, TDateTime validTo,
                                                          const Ref<IQzCspKey>& key) {
  List();
  CERT_INFO info = DescribeSubject(serialNumber, subjectDN, validFrom, validTo, key);
  info.Issuer = info.Subject;
  return Admit(Sign(info, key), BlobOf(key), true);
}

TQzCertificate* TQzCustomCertStore::CreateCertificate(const TQzCertificate* rootCert, int64_t serialNumber,
                                                      const TStrings& subjectDN, TDateTime validFrom, TDateTime validTo,
                                                      int keyBitLen, std::string_view alternateNames) {
  List();
  return CreateCertificate(rootCert, serialNumber, subjectDN, validFrom, validTo, TemporaryPair(keyBitLen).Key,
                           alternateNames);
}

TQzCertificate* TQzCustomCertStore::CreateCertificate(const TQzCertificate* rootCert, int64_t serialNumber,
                                                      const TStrings& subjectDN, TDateTime validFrom, TDateTime validTo,
                                                      const Ref<IQzCspKey>& key, std::string_view alternateNames) {
  TQzCertificateList& list = List();
  QZ_ASSERT(rootCert);
  CERT_INFO info = DescribeSubject(serialNumber, subjectDN, validFrom, validTo, key);
  info.Issuer = rootCert->FInfo.Subject;
  info.IssuerUniqueId.Data = AuthorityKeyId(rootCert->FInfo);
  info.Extensions.insert(info.Extensions.begin(),
                         {std::string(szOID_AUTHORITY_KEY_IDENTIFIER), false, info.IssuerUniqueId.Data});
  AddAlternativeNames(info.Extensions, alternateNames);

  const auto certificate = TQzCertificate::Create(nullptr, Sign(info, TemporaryPair(rootCert->PrivateKey()).Key));
  certificate->FPrivateKey = BlobOf(key);
  return list.Add(certificate);
}

Ref<IQzMemoryBuffer> TQzCustomCertStore::CreateCertificateRequest(const TStrings& subjectDN,
                                                                  const Ref<IQzCspKey>& key) {
  List();
  const CERT_REQUEST_INFO info{0, EncodeName(subjectDN, true),
                               CryptExportPublicKeyInfoEx(HandleOf(key), AT_KEYEXCHANGE, CertEncoding)};
  return QzCreateMemoryBuffer(CryptSignAndEncodeCertificate(
      HandleOf(key), AT_KEYEXCHANGE, CertEncoding, X509_CERT_REQUEST_TO_BE_SIGNED, info, {szOID_OIWSEC_sha1RSASign}));
}

void TQzCustomCertStore::CreateCertificateRequest(const TStrings& subjectDN, TStream& certRequest, TStream& privKey,
                                                  TQzCryptEncoding encoding, int keyBitLen) {
  List();
  const TemporaryPair pair(keyBitLen);
  const auto request = CreateCertificateRequest(subjectDN, pair.Key);
  if (encoding == kePEM) {
    certRequest.WriteBuffer(EncodePEMData("CERTIFICATE REQUEST", request->GetData()));
    pair.Key->ExportPrivateKey(privKey, kfPEM);
  } else {
    Write(certRequest, request->GetData(), encoding);
    Write(privKey, BlobOf(pair.Key), encoding);
  }
}

}  // namespace qz
