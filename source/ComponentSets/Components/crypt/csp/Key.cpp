/*
 * Wraps a CryptoAPI key handle in an object that reads its parameters, exports it and destroys it
 * at the end. Objects enter themselves in their TQzCSP's list when built and leave it when
 * destroyed. Exports start from a CryptoAPI blob, which is converted to DER and then to PEM if the
 * format asks for it.
 */
#include "crypt/csp/Key.h"

#include "Platform/cryptoapi/Secret.h"
#include "crypt/csp/Csp.h"
#include "crypt/uQzCryptUtils.h"
#include "crypt/utils/Flags.h"
#include "crypt/wincrypt/Binding.h"
#include "crypt/wincrypt/Providers.h"

namespace qz {

TQzInterfacedCspObject::TQzInterfacedCspObject(TQzCSP* csp) : FCSP(csp) {
  if (FCSP) FCSP->FCspObjects.push_back(this);
}

TQzInterfacedCspObject::~TQzInterfacedCspObject() {
  // The list holds plain pointers, so an entry left behind would dangle.
  if (FCSP) std::erase(FCSP->FCspObjects, this);
}

// The returned object takes over the handle, so the caller must not destroy it as well.
Ref<TQzCspKey> TQzCspKey::CreateKey(TQzCSP* csp, HCRYPTKEY key, TQzAlgorithm algorithm) {
  auto result = MakeRef<TQzCspKey>(csp);
  result->FKey = key;
  result->FAlgorithm = algorithm;
  return result;
}

void TQzCspKey::Finalize() {
  if (!FFinalized) bound::CryptDestroyKey.Try(FKey);  // Destructors get here, so a failure must not raise.
  TQzInterfacedCspObject::Finalize();
}

uint32_t TQzCspKey::GetNumber(uint32_t param) const { return RecordOf<uint32_t>(CryptGetKeyParam(FKey, param)); }

TQzKeyPermissions TQzCspKey::GetPermissions() const {
  static constexpr FlagMeaning<TQzKeyPermission> meanings[] = {
      {kpEncrypt, CRYPT_ENCRYPT},   {kpDecrypt, CRYPT_DECRYPT}, {kpExport, CRYPT_EXPORT | CRYPT_EXPORT_KEY},
      {kpRead, CRYPT_READ},         {kpWrite, CRYPT_WRITE},     {kpMAC, CRYPT_MAC},
      {kpImport, CRYPT_IMPORT_KEY}, {kpArchive, CRYPT_ARCHIVE}};
  return MembersOf(GetNumber(KP_PERMISSIONS), meanings);
}

TQzAlgorithm TQzCspKey::GetAlgorithm() const {
  // A zero algorithm means not known yet. It is queried once and then kept, which is why a const
  // getter assigns the field.
  if (FAlgorithm == TQzAlgorithm{}) FAlgorithm = static_cast<TQzAlgorithm>(GetNumber(KP_ALGID));
  return FAlgorithm;
}

HCRYPTPROV TQzCspKey::GetProvider() const { return FCSP ? FCSP->GetCRYPTPROV() : 0; }

Bytes TQzCspKey::ExportKey(uint32_t blobType, const Ref<IQzCspKey>& exportKey) const {
  return CryptExportKey(FKey, HandleOf(exportKey), blobType);
}

Bytes TQzCspKey::ExportKey(const Ref<IQzCspKey>& exportKey) const { return ExportKey(PLAINTEXTKEYBLOB, exportKey); }

void TQzCspKey::ExportKey(TStream& stream, const Ref<IQzCspKey>& exportKey) const {
  stream.WriteBuffer(ToSecret(ExportKey(exportKey)));
}

Bytes TQzCspKey::ExportSessionKey(const Ref<IQzCspKey>& exportKey) const {
  // A SIMPLEBLOB holds the session key encrypted with another key, so there is no form of it
  // without exportKey.
  if (!exportKey) throw EQzCryptException("A valid key-exchange Key is required!", NTE_BAD_FLAGS);
  return ExportKey(SIMPLEBLOB, exportKey);
}

Bytes TQzCspKey::ExportPrivateKey(TQzKeyFormat format, const Ref<IQzCspKey>& exportKey) const {
  const SecretBytes blob = ToSecret(ExportKey(PRIVATEKEYBLOB, exportKey));
  // Any format but kfCryptoAPI yields DER here, kfPEM included.
  return ToBytes(format == kfCryptoAPI ? blob : PrivKeyToDER(blob)->GetMemory());
}

void TQzCspKey::ExportPrivateKey(TStream& stream, TQzKeyFormat format, const Ref<IQzCspKey>& exportKey) const {
  // PEM is handled separately, because ExportPrivateKey would return DER for it.
  stream.WriteBuffer(format == kfPEM ? ToSecret(ExportPrivateKeyToPEM(exportKey))
                                     : ToSecret(ExportPrivateKey(format, exportKey)));
}

std::string TQzCspKey::ExportPrivateKeyToPEM(const Ref<IQzCspKey>& exportKey) const {
  return EncodePEMData("RSA PRIVATE KEY", ToSecret(ExportPrivateKey(kfDER, exportKey)));
}

Bytes TQzCspKey::ExportPublicKey(TQzKeyFormat format) const {
  // A public key is not secret, so no key is passed to encrypt the blob.
  const Bytes blob = ExportKey(PUBLICKEYBLOB, nullptr);
  return format == kfCryptoAPI ? blob : ToBytes(PUBBlobToDER(blob)->GetMemory());
}

void TQzCspKey::ExportPublicKey(TStream& stream, TQzKeyFormat format) const {
  stream.WriteBuffer(format == kfPEM ? ExportPublicKeyToPEM().bytes() : ExportPublicKey(format));
}

ByteString TQzCspKey::ExportPublicKeyToPEM() const {
  return ByteString(EncodePEMData("PUBLIC KEY", ExportPublicKey(kfDER)));
}

}  // namespace qz
