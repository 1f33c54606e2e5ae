#include <iostream>

#include "crypt/uQzCertStore.h"

using namespace qz;

int main() {
  TQzMemoryCertStore store;
  store.SetActive(true);
  const TDateTime now = NowUTC();
  TQzCertificate* ann = store.CreateSelfSignedCertificate(TStringList{"CN=Ann"}, now, IncMonth(now, 12), 2048);
  TQzCertificate* bob = store.CreateSelfSignedCertificate(TStringList{"CN=Bob"}, now, IncMonth(now, 12), 2048);

  // Ann signs a message and puts it in an envelope for Bob.
  const Bytes message = store.SignMessage(AsBytes("Meet at noon"), ann, szOID_NIST_sha256);
  const Bytes envelope = store.EncryptMessage(message, encAES_256, {bob}, szOID_RSAES_OAEP);

  // Bob opens it. Anybody can sign, so he also checks who did.
  TMemoryStream opened;
  store.DecryptMessage(envelope, opened);
  TQzCertificateList signers;
  const Bytes content = store.VerifyMessage(opened.GetMemory(), &signers);
  if (IsSameCert(signers.GetCertificate(0), ann)) {
    std::cout << "Signed by " << ann->GetSubject().GetValue("CN") << ": " << AsChars(content) << "\n";
  }
}
