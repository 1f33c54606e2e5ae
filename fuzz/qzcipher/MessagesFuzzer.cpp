#include "Accepts.h"
#include "crypt/uQzCertStore.h"
#include "crypt/uQzWinCrypt.h"

using namespace qz;

// Reads the input as a certificate, as a message and as a name. No key is stored, so nothing is written to disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan input(data, size);
  TQzMemoryCertStore store;
  store.SetActive(true);

  Accepts([&] {
    const auto certificate = TQzCertificate::Create(nullptr, CertCreateCertificateContext(X509_ASN_ENCODING, input));
    certificate->GetValidTo();
    certificate->ExportPublicKeyToPEM();
    store.VerifyCertificate(certificate.get(), certificate.get());
  });

  TQzCertificateList signers;
  TMemoryStream content;
  Accepts([&] { store.VerifyMessage(input, &signers); });
  Accepts([&] { store.VerifyMessageTimeStamp(input); });
  Accepts([&] { GetCryptMessage(input)->GetRecipientCertInfo(0); });
  Accepts([&] { store.DecryptMessage(input, content); });

  TQzRDNStrings(AsChars(input)).AsRDN();
  Accepts([&] { CertStrToName(X509_ASN_ENCODING, AsChars(input), CERT_X500_NAME_STR); });
  return 0;
}
