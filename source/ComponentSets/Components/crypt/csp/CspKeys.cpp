/*
 * Creates key objects by generating, deriving or importing them. Options are checked and turned
 * into CryptoAPI flags first, then a key handle is obtained and wrapped by TQzCspKey::CreateKey.
 * The import overloads decode, convert or wrap their input until it is a CryptoAPI key blob, and
 * all of them end in the ImportKey that takes a blob. Cipher mode and IV are set afterwards on the
 * finished key, mode first.
 */
#include "crypt/csp/Csp.h"
#include "crypt/csp/ScopedHash.h"
#include "crypt/uQzCryptUtils.h"
#include "crypt/utils/Flags.h"
#include "crypt/utils/Forms.h"
#include "crypt/wincrypt/Encoding.h"
#include "crypt/wincrypt/Providers.h"

namespace qz {
namespace {

using namespace forms;

// Reports option conflicts with the code CryptoAPI uses for bad flags, so callers can treat both
// alike.
void RefuseIf(bool conflict, const char* message) {
  if (conflict) throw EQzCryptException(message, NTE_BAD_FLAGS);
}

// What generating and deriving have in common.
uint32_t KeyFlags(TQzKeyCreationOptions options, uint32_t keyBits) {
  // The length travels in the upper 16 bits of the flags, so 65535 is the largest value that fits.
  RefuseIf(keyBits > UINT16_MAX, "The key length is too large!");
  RefuseIf(options.Contains(kcNoSalt) && keyBits != 40,
           "The kcNoSalt option is only applicable with 40bits symmetric keys!");
  static constexpr FlagMeaning<TQzKeyCreationOption> meanings[] = {
      {kcArchivable, CRYPT_ARCHIVABLE}, {kcCreateSalt, CRYPT_CREATE_SALT},
      {kcExportable, CRYPT_EXPORTABLE}, {kcForceHighProtection, CRYPT_FORCE_KEY_PROTECTION_HIGH},
      {kcNoSalt, CRYPT_NO_SALT},        {kcUserProtected, CRYPT_USER_PROTECTED}};
  // A 256-bit key gives 0x01000000 plus the option bits. A length of 0 leaves the upper half
  // empty, which asks CryptoAPI for the algorithm's default.
  return keyBits << 16 | FlagsOf(options, meanings);
}

// Derivation accepts fewer options than generation. Unless kcCreateSalt is given, CRYPT_NO_SALT is
// added, whatever the key length; the 40-bit rule in KeyFlags concerns just the explicit kcNoSalt
// option.
uint32_t DerivationFlags(TQzKeyCreationOptions options, uint32_t keyBits) {
  RefuseIf(options.Contains(kcArchivable), "The kcArchivable option is not applicable to the DeriveKey!");
  RefuseIf(options.Contains(kcForceHighProtection),
           "The kcForceHighProtection option is not applicable to the DeriveKey!");
  const uint32_t flags = KeyFlags(options, keyBits);
  RefuseIf(options.Contains(kcUserProtected), "The kcUserProtected option is not applicable to the DeriveKey!");
  return options.Contains(kcCreateSalt) ? flags : flags | CRYPT_NO_SALT;
}

// The secret is hashed and the key is derived from that hash object, which is not needed once
// CryptDeriveKey returns. The new handle passes to the key object.
Ref<IQzCspKey> Derive(TQzCSP& csp, TQzAlgorithm algorithm, TQzAlgorithm hashAlgorithm, ByteSpan secret,
                      uint32_t flags) {
  TScopedHash hash(csp.GetCRYPTPROV(), hashAlgorithm);
  hash.Add(secret);
  const HCRYPTKEY key = CryptDeriveKey(csp.GetCRYPTPROV(), static_cast<ALG_ID>(algorithm), hash.GetHandle(), flags);
  return TQzCspKey::CreateKey(&csp, key, algorithm);
}

// The reference points to the entry that Find returned, so use it before the provider's list can
// change.
const TQzCSPAlgorithm& Supported(TQzCSP& csp, TQzAlgorithm algorithm) {
  const TQzCSPAlgorithm* found = csp.GetSupportedAlgorithms().Find(static_cast<ALG_ID>(algorithm));
  if (!found) throw Exception("The selected provider does not support the requested algorithm!");
  return *found;
}

// CALG_DES and CALG_3DES need exactly their default length. Other algorithms accept a range in
// bits: with limits of 40 and 128, a 4-byte key (32 bits) is refused and a 16-byte key (128 bits)
// passes.
void CheckKeyLength(const TQzCSPAlgorithm& algorithm, size_t size) {
  if (algorithm.AlgorithmID == CALG_DES || algorithm.AlgorithmID == CALG_3DES) {
    const size_t needed = algorithm.DefaultKeyLen / 8;
    if (size == needed) return;
    throw Exception(Format("Invalid Key Length (%d bytes)!\r\nThe length of the key must be %d bytes.", size, needed));
  }
  if (size * 8 < algorithm.MinKeyLen || size * 8 > algorithm.MaxKeyLen) {
    throw Exception(Format("Invalid Key Length (%d bits)!\r\nThe length of the key must be between %d and %d bits.",
                           size * 8, algorithm.MinKeyLen, algorithm.MaxKeyLen));
  }
}

// Lays out a plain key as CryptoAPI expects it: header, key length in bytes as a 32-bit number,
// then the key. A 16-byte key is thus preceded by the number 16.
SecretBytes PlainTextBlob(TQzAlgorithm algorithm, ByteSpan key) {
  const BLOBHEADER header{.Type = PLAINTEXTKEYBLOB, .KeyAlg = static_cast<ALG_ID>(algorithm)};
  return Concatenate<SecretBytes>({BytesOf(header), BytesOf(static_cast<uint32_t>(key.size())), key});
}

// The enumerator's value goes to CryptoAPI unchanged, so TQzCryptMode has to keep the KP_MODE
// numbering.
Ref<IQzCspKey> WithMode(Ref<IQzCspKey> key, TQzCryptMode mode) {
  CryptSetKeyParam(key->GetHandle(), KP_MODE, BytesOf(static_cast<uint32_t>(mode)));
  return key;
}

// Gives the text overloads a plain message for an empty key or IV before any length check or
// import runs.
ByteSpan NotEmpty(ByteSpan bytes) {
  if (bytes.empty()) throw Exception("Invalid key-length!");
  return bytes;
}

}  // namespace

Ref<IQzCspKey> TQzCSP::GenerateKey(TQzAlgorithm algorithm, TQzKeyCreationOptions options, uint32_t keyBits) {
  const HCRYPTPROV context = ContextFor(GenerateKeyNeedsContext);
  const uint32_t flags = KeyFlags(options, keyBits);
  // User protection may have to show a prompt, which a silent context does not allow.
  RefuseIf(options.Contains(kcUserProtected) && FOptions.GetSilent(),
           "The kcUserProtected option can not be used when the \"Silent\" option is used!");
  try {
    return TQzCspKey::CreateKey(this, CryptGenKey(context, static_cast<ALG_ID>(algorithm), flags), algorithm);
  } catch (EQzCryptException& error) {
    // Replaces the text for flags that CryptoAPI itself rejects. The error is caught by reference,
    // so the rethrow carries the new message; the checks before the try block keep their own.
    if (error.GetErrorCode() == NTE_BAD_FLAGS) {
      error.SetMessage("One ore more specified options are not valid for the selected algorithm! (NTE_BAD_FLAGS)");
    }
    throw;
  }
}

Ref<IQzCspKey> TQzCSP::DeriveKey(TQzAlgorithm algorithm, TQzAlgorithm hashAlgorithm, ByteSpan secret,
                                 TQzKeyCreationOptions options, TQzCryptMode mode) {
  ContextFor(GenerateKeyNeedsContext);
  // The key length is the provider's default for the algorithm, not a choice of the caller. An
  // unsupported algorithm fails here, before the secret is hashed.
  const uint32_t flags = DerivationFlags(options, Supported(*this, algorithm).DefaultKeyLen);
  return WithMode(Derive(*this, algorithm, hashAlgorithm, secret, flags), mode);
}

// Always hashes the UTF-16 form of the password with SHA-1 and sets no mode. Changing either the
// text form or the hash would yield different keys for the same password.
Ref<IQzCspKey> TQzCSP::DeriveKey(TQzAlgorithm algorithm, std::string_view password, TQzKeyCreationOptions options,
                                 uint32_t keyBits) {
  ContextFor(GenerateKeyNeedsContext);
  const std::u16string wide = ToUtf16(password);
  const ByteSpan secret = WideBytes(wide);
  // Declared after the string it clears, so it runs while the buffer still exists, also when
  // Derive throws.
  const ScopeExit wipe([&] { Wipe(secret.data(), secret.size()); });
  return Derive(*this, algorithm, algSHA1, secret, DerivationFlags(options, keyBits));
}

Ref<IQzCspKey> TQzCSP::ImportKey(ByteSpan blob, TQzKeyImportOptions options, const KeyRef& decryptKey) {
  const HCRYPTPROV context = ContextFor(ImportKeyNeedsContext);
  // Comes before the empty check, which thereby judges what is left after the header.
  blob = SkipPVKHeader(blob);
  if (blob.empty()) throw Exception("No keydata provided!");
  RefuseIf(options.Contains(kiUserProtected) && FOptions.GetSilent(),
           "The kiUserProtected option can not be used when the \"Silent\" option is used!");
  static constexpr FlagMeaning<TQzKeyImportOption> meanings[] = {{kiExportable, CRYPT_EXPORTABLE},
                                                                 {kiOAEP, CRYPT_OAEP},
                                                                 {kiNoSalt, CRYPT_NO_SALT},
                                                                 {kiUserProtected, CRYPT_USER_PROTECTED},
                                                                 {kiIPSecHMACKey, CRYPT_IPSEC_HMAC_KEY}};
  // No algorithm is handed over, since the blob determines it; TQzCspKey::GetAlgorithm can query
  // it later.
  return TQzCspKey::CreateKey(this, CryptImportKey(context, blob, HandleOf(decryptKey), FlagsOf(options, meanings)));
}

Ref<IQzCspKey> TQzCSP::ImportKey(std::string_view blob, TQzBinEncoding encoding, TQzKeyImportOptions options,
                                 const KeyRef& decryptKey) {
  return ImportKey(ToSecret(Decoded(blob, encoding)), options, decryptKey);
}

// Does not compare the key length with the provider's limits, unlike the overload below that takes
// raw bytes.
Ref<IQzCspKey> TQzCSP::ImportKey(TQzAlgorithm algorithm, std::string_view key, TQzBinEncoding encoding,
                                 TQzKeyImportOptions options, const KeyRef& decryptKey) {
  return ImportKey(PlainTextBlob(algorithm, ToSecret(Decoded(key, encoding))), options, decryptKey);
}

Ref<IQzCspKey> TQzCSP::ImportKey(TQzAlgorithm algorithm, ByteSpan key, TQzCryptMode mode) {
  CheckKeyLength(Supported(*this, algorithm), key.size());
  return WithMode(ImportKey(PlainTextBlob(algorithm, key)), mode);
}

Ref<IQzCspKey> TQzCSP::ImportKey(TQzAlgorithm algorithm, const ByteString& key, TQzCryptMode mode) {
  return ImportKey(algorithm, NotEmpty(key.bytes()), mode);
}

Ref<IQzCspKey> TQzCSP::ImportKey(TQzAlgorithm algorithm, std::u16string_view key, TQzCryptMode mode) {
  // Each UTF-16 unit counts as two key bytes, so eight characters make a 128-bit key.
  return ImportKey(algorithm, NotEmpty(WideBytes(key)), mode);
}

Ref<IQzCspKey> TQzCSP::ImportKey(TQzAlgorithm algorithm, ByteSpan key, ByteSpan iv, TQzCryptMode mode) {
  KeyRef result = ImportKey(algorithm, key, mode);
  // An empty IV leaves the key's current one in place. CryptoAPI reads a full cipher block for
  // KP_IV, so iv must be that long, 16 bytes for AES.
  if (!iv.empty()) CryptSetKeyParam(result->GetHandle(), KP_IV, iv);
  return result;
}

Ref<IQzCspKey> TQzCSP::ImportKey(TQzAlgorithm algorithm, const ByteString& key, const ByteString& iv,
                                 TQzCryptMode mode) {
  // Unlike the overload for raw bytes, this one insists on an IV.
  return ImportKey(algorithm, NotEmpty(key.bytes()), NotEmpty(iv.bytes()), mode);
}

Ref<IQzCspKey> TQzCSP::ImportKey(TQzAlgorithm algorithm, std::u16string_view key, std::u16string_view iv,
                                 TQzCryptMode mode) {
  return ImportKey(algorithm, NotEmpty(WideBytes(key)), NotEmpty(WideBytes(iv)), mode);
}

Ref<IQzCspKey> TQzCSP::ImportPubKey(ByteSpan key, TQzKeyBinFormat format) {
  if (format == kfCryptoAPI) return ImportKey(key);
  // An empty result means that the DER did not convert this way; the key is then decoded as a bare
  // RSA public key.
  if (const Bytes blob = DERToPUBBlob(key, false); !blob.empty()) return ImportKey(blob);
  return ImportKey(std::get<Bytes>(CryptDecodeObjectEx(X509_ASN_ENCODING, RSA_CSP_PUBLICKEYBLOB, key)));
}

Ref<IQzCspKey> TQzCSP::ImportPubKey(std::string_view pem) {
  const Bytes der = DecodePEMData(pem, pemPublicKey);
  // Separate checks tell a text without a public key block from one whose block does not convert.
  if (der.empty()) throw EQzCryptException("There is no PEM block that contains a public key!", NTE_BAD_KEY);
  const Bytes blob = DERToPUBBlob(der, false);
  if (blob.empty()) throw EQzCryptException("There is no PEM block that contains a valid public key!", NTE_BAD_KEY);
  return ImportKey(blob);
}

Ref<IQzCspKey> TQzCSP::ImportPrivKey(ByteSpan key, TQzKeyBinFormat format, TQzKeyImportOptions options,
                                     const KeyRef& decryptKey) {
  QZ_ASSERT(!key.empty());
  if (format == kfCryptoAPI) return ImportKey(key, options, decryptKey);
  // DER is converted to a private key blob first, and both forms are kept in secret buffers on the
  // way to the import.
  return ImportKey(ToSecret(DERToPrivKey(key, pfkPrivateKeyBlob)), options, decryptKey);
}

Ref<IQzCspKey> TQzCSP::ImportPrivKey(std::string_view pem, TQzKeyImportOptions options, const KeyRef& decryptKey) {
  QZ_ASSERT(!pem.empty());
  const SecretBytes der = ToSecret(DecodePEMData(pem, pemPrivateKey));
  return ImportKey(ToSecret(DERToPrivKey(der, pfkPrivateKeyBlob)), options, decryptKey);
}

}  // namespace qz
