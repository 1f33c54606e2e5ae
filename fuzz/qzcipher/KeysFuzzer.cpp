/*
 * Hands one input to a series of key readers. A qz::Exception counts as a refusal and the next
 * reader gets its turn; anything else leaves the function and stops the fuzzer.
 */
#include "Accepts.h"
#include "crypt/uQzCrypt.h"
#include "crypt/uQzCryptUtils.h"

using namespace qz;

// Reads the input as DER, as PEM and as a key blob.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan input(data, size);
  TQzCSP csp;
  csp.SetActive(true);

  // A private key that could be read must survive the trip to DER and back byte for byte. If the
  // second reading is refused, nothing is compared.
  if (Bytes blob; Accepts([&] { blob = DERToPrivKey(input, pkfPVK); })) {
    if (Bytes again; Accepts([&] { again = DERToPrivKey(PrivKeyToDER(blob)->GetMemory(), pkfPVK); })) {
      QZ_ASSERT(again == blob);
    }
  }
  Accepts([&] { PrivKeyToDER(input); });
  Accepts([&] { PUBBlobToDER(input); });
  Accepts([&] { csp.ImportPubKey(input, kfDER)->ExportPublicKey(kfDER); });
  // An imported key is also put to use, so that one accepted by the import has to hold up in
  // encryption.
  Accepts([&] { csp.EncryptBuffer(AsBytes("data"), true, csp.ImportKey(input)); });

  Accepts([&] { csp.ImportPubKey(AsChars(input)); });
  Accepts([&] { csp.ImportPrivKey(AsChars(input), {kiExportable})->ExportPrivateKeyToPEM(); });
  Accepts([&] {
    TMemoryStream stream(input);
    std::string block;
    GetPEMBlock(stream, pemCertificate, block);
    DecodePEMData(block, pemCertificate);
  });
  return 0;
}
