#include <iostream>

#include "crypt/uQzCrypt.h"

using namespace qz;

int main() {
  TQzCSP csp;
  csp.SetActive(true);
  const ByteString message("Meet at noon");

  // Hash.
  std::cout << csp.HashAnsiString(ByteString("abc"), beHex, hashSHA_256).str() << "\n";

  // Encrypt under a password. The salt and the IV are no secrets: store them beside the ciphertext.
  const ByteString salt(csp.Random(16));
  const Bytes iv = csp.Random(16);
  const auto key = csp.ImportKey(algAES_256, csp.PBKDF2(hashSHA_256, ByteString("a password"), salt, 100'000), iv);
  const ByteString cipher = csp.EncryptAnsiString(message, key, beBase64);
  std::cout << csp.DecryptAnsiString(cipher, beBase64, key).str() << "\n";

  // Sign with a new RSA pair, and verify with its public half alone.
  const ByteString pem = csp.GenerateKey(algExchangePair)->ExportPublicKeyToPEM();
  const ByteString signature = csp.SignAnsiString(message, beBase64, hashSHA_256, boBigEndian);
  const auto publicKey = csp.ImportPubKey(pem.str());
  if (csp.VerifyAnsiString(message, signature.str(), beBase64, publicKey, hashSHA_256, boBigEndian)) {
    std::cout << "genuine\n";
  }
}
