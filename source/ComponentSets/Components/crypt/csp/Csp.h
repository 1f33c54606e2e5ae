#pragma once

#include <memory>
#include <optional>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/StringList.h"
#include "common/uQzEncodings.h"
#include "crypt/csp/ContainerList.h"
#include "crypt/csp/Key.h"
#include "crypt/csp/Lists.h"
#include "crypt/csp/Options.h"

namespace qz {

/// Is told the sender and how many bytes have been hashed: first 0, then after each chunk.
using TQzCSPHashProgress = Event<TObject*, uint64_t>;

/// A cryptographic provider with a container for its RSA pairs. By default the container lives in memory.
///
/// An operation comes in several forms: ...Buffer and ...AnsiString take bytes as they are, while ...WideString and
/// **...String take the text's UTF-16LE bytes**. A form with a TQzBinEncoding gives or takes encoded text, and one with
/// a destination stream returns how many bytes it wrote.
///
/// Nearly everything raises while the component is inactive; the provider's failures raise EQzCryptException. The
/// component and its keys serve one thread at a time.
class TQzCSP : public TComponent {
 public:
  QZ_DECLARE_CLASS(TQzCSP);
  using KeyRef = Ref<IQzCspKey>;

  explicit TQzCSP(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TQzCSP() override;

  // The context

  /// A container that is missing raises. Any other refusal, as of a new container whose name is taken, **only leaves
  /// the component inactive**. Deactivating ends all its keys.
  void SetActive(bool value);
  bool GetActive() const { return FProvider != 0; }
  HCRYPTPROV GetCRYPTPROV() const { return FProvider; }
  void SetCRYPTPROV(HCRYPTPROV value) { FProvider = value; }

  /// A name turns the option PersistContainer on, and an empty one turns it off.
  void SetContainerName(std::string_view name);
  std::string GetContainerName() const;
  /// One of GetAvailableProviders, or "(Default)" or nothing. An active component reports the provider it has open.
  void SetProviderName(std::string_view name);
  std::string GetProviderName() const;
  TQzCspOptions& GetOptions() { return FOptions; }
  void SetOptions(const TQzCspOptions& options) { FOptions.Assign(options); }

  /// These three need no active component.
  std::string DefaultProvider(TQzProviderType providerType) const;
  const TQzCSPProviderTypeList& GetAvailableProviderTypes();
  const TQzCSPProviderList& GetAvailableProviders();
  /// These two are read on first use, and last until the component is deactivated.
  const TQzCSPAlgorithmList& GetSupportedAlgorithms();
  const TStringList& GetAvailableContainers();

  bool Supports(uint32_t algorithmId) { return GetSupportedAlgorithms().Find(algorithmId) != nullptr; }
  template <class Algorithm>
  bool Supports(Algorithm algorithm) requires std::same_as<std::underlying_type_t<Algorithm>, uint16_t> {
    return Supports(static_cast<uint32_t>(algorithm));
  }

  Bytes Random(uint32_t byteLen);

  // Hashes

  Bytes HashBuffer(ByteSpan data, TQzHashingAlgorithm algorithm);
  /// `hash` must have the digest's size.
  void HashBuffer(ByteSpan data, std::span<uint8_t> hash, TQzHashingAlgorithm algorithm);
  Bytes HashAnsiString(const ByteString& text, TQzHashingAlgorithm algorithm);
  ByteString HashAnsiString(const ByteString& text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm);
  int64_t HashAnsiString(const ByteString& text, TStream& dest, TQzHashingAlgorithm algorithm);
  Bytes HashWideString(std::u16string_view text, TQzHashingAlgorithm algorithm);
  ByteString HashWideString(std::u16string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm);
  int64_t HashWideString(std::u16string_view text, TStream& dest, TQzHashingAlgorithm algorithm);
  Bytes HashString(std::string_view text, TQzHashingAlgorithm algorithm);
  ByteString HashString(std::string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm);
  int64_t HashString(std::string_view text, TStream& dest, TQzHashingAlgorithm algorithm);
  /// A stream of up to `bufferSize` bytes is hashed whole, wherever it stands. A larger one is read in chunks of that
  /// size from its position, **until a read gives less**: one that delivers a few bytes at a time is hashed only so
  /// far. 0 picks a size. Progress comes with 0 first, then with the bytes hashed so far.
  Bytes HashStream(TStream& source, TQzHashingAlgorithm algorithm, uint64_t bufferSize = 0,
                   const TQzCSPHashProgress& progress = {});
  ByteString HashStream(TStream& source, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                        uint64_t bufferSize = 0, const TQzCSPHashProgress& progress = {});
  int64_t HashStream(TStream& source, TStream& dest, TQzHashingAlgorithm algorithm, uint64_t bufferSize = 0,
                     const TQzCSPHashProgress& progress = {});

  /// Any symmetric key will do; ImportKey(algHMAC, bytes) makes one of any length. A stream is taken whole.
  Bytes HMACBuffer(ByteSpan data, const KeyRef& key, TQzHashingAlgorithm algorithm);
  void HMACBuffer(ByteSpan data, const KeyRef& key, std::span<uint8_t> hmac, TQzHashingAlgorithm algorithm);
  ByteString HMACAnsiString(const ByteString& text, const KeyRef& key, TQzBinEncoding encoding,
                            TQzHashingAlgorithm algorithm);
  ByteString HMACWideString(std::u16string_view text, const KeyRef& key, TQzBinEncoding encoding,
                            TQzHashingAlgorithm algorithm);
  ByteString HMACString(std::string_view text, const KeyRef& key, TQzBinEncoding encoding,
                        TQzHashingAlgorithm algorithm);
  ByteString HMACStream(TStream& source, const KeyRef& key, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm);

  /// The first block only, so always as long as the digest. Takes SHA-1 and SHA-2, and at least one iteration.
  Bytes PBKDF2(TQzHashingAlgorithm algorithm, const ByteString& password, const ByteString& salt, uint32_t iterations);

  // Signatures (RSA with PKCS #1 v1.5). A stream is taken whole.

  /// These sign with the container's exchange pair: the one last generated or imported. A signature without the hash's
  /// identifier is one that no Verify method accepts.
  Bytes SignBuffer(ByteSpan data, TQzHashingAlgorithm algorithm, TQzByteOrder order = boLittleEndian,
                   bool includeHashOid = true);
  ByteString SignAnsiString(const ByteString& text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                            TQzByteOrder order = boLittleEndian, bool includeHashOid = true);
  ByteString SignWideString(std::u16string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                            TQzByteOrder order = boLittleEndian, bool includeHashOid = true);
  ByteString SignString(std::string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                        TQzByteOrder order = boLittleEndian, bool includeHashOid = true);
  ByteString SignStream(TStream& source, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                        TQzByteOrder order = boLittleEndian, bool includeHashOid = true);

  /// A wrong signature gives false; an empty text raises. VerifyBuffer takes only boLittleEndian.
  bool VerifyBuffer(ByteSpan data, ByteSpan signature, const KeyRef& key, TQzHashingAlgorithm algorithm);
  bool VerifyAnsiString(const ByteString& text, std::string_view signature, TQzBinEncoding encoding, const KeyRef& key,
                        TQzHashingAlgorithm algorithm, TQzByteOrder order = boLittleEndian);
  bool VerifyWideString(std::u16string_view text, std::string_view signature, TQzBinEncoding encoding,
                        const KeyRef& key, TQzHashingAlgorithm algorithm, TQzByteOrder order = boLittleEndian);
  bool VerifyString(std::string_view text, std::string_view signature, TQzBinEncoding encoding, const KeyRef& key,
                    TQzHashingAlgorithm algorithm, TQzByteOrder order = boLittleEndian);
  bool VerifyStream(TStream& source, std::string_view signature, TQzBinEncoding encoding, const KeyRef& key,
                    TQzHashingAlgorithm algorithm, TQzByteOrder order = boLittleEndian);

  // Keys. A length of 0 is the algorithm's default. An RSA pair, generated or imported, replaces the container's.
  // Unless it is given others, a block cipher starts with CBC and **an IV of zeros**.

  KeyRef GenerateKey(TQzAlgorithm algorithm, TQzKeyCreationOptions options = {}, uint32_t keyBits = 0);
  KeyRef DeriveKey(TQzAlgorithm algorithm, TQzAlgorithm hashAlgorithm, ByteSpan secret,
                   TQzKeyCreationOptions options = {}, TQzCryptMode mode = cmCBC);
  /// From one unsalted SHA-1 of the password's UTF-16LE bytes, which is quick to guess. Prefer PBKDF2.
  KeyRef DeriveKey(TQzAlgorithm algorithm, std::string_view password, TQzKeyCreationOptions options = {},
                   uint32_t keyBits = 0);

  /// A key blob, with or without a PVK header.
  KeyRef ImportKey(ByteSpan blob, TQzKeyImportOptions options = {}, const KeyRef& decryptKey = {});
  KeyRef ImportKey(std::string_view blob, TQzBinEncoding encoding, TQzKeyImportOptions options = {},
                   const KeyRef& decryptKey = {});
  /// The bare bytes of a symmetric key. An IV shorter than a block raises; of a longer one the first block is used.
  KeyRef ImportKey(TQzAlgorithm algorithm, std::string_view key, TQzBinEncoding encoding,
                   TQzKeyImportOptions options = {}, const KeyRef& decryptKey = {});
  KeyRef ImportKey(TQzAlgorithm algorithm, ByteSpan key, TQzCryptMode mode = cmCBC);
  KeyRef ImportKey(TQzAlgorithm algorithm, const ByteString& key, TQzCryptMode mode = cmCBC);
  KeyRef ImportKey(TQzAlgorithm algorithm, std::u16string_view key, TQzCryptMode mode = cmCBC);
  KeyRef ImportKey(TQzAlgorithm algorithm, ByteSpan key, ByteSpan iv, TQzCryptMode mode = cmCBC);
  KeyRef ImportKey(TQzAlgorithm algorithm, const ByteString& key, const ByteString& iv, TQzCryptMode mode = cmCBC);
  KeyRef ImportKey(TQzAlgorithm algorithm, std::u16string_view key, std::u16string_view iv, TQzCryptMode mode = cmCBC);
  /// DER is a SubjectPublicKeyInfo or PKCS #1; PEM only the former.
  KeyRef ImportPubKey(ByteSpan key, TQzKeyBinFormat format);
  KeyRef ImportPubKey(std::string_view pem);
  /// DER is PKCS #1; PEM is that or unencrypted PKCS #8.
  KeyRef ImportPrivKey(ByteSpan key, TQzKeyBinFormat format, TQzKeyImportOptions options = {},
                       const KeyRef& decryptKey = {});
  KeyRef ImportPrivKey(std::string_view pem, TQzKeyImportOptions options = {}, const KeyRef& decryptKey = {});

  // Ciphers. Nothing here shows that a ciphertext was changed. RSA takes one block, and its ciphertext is least
  // significant byte first. A stream is read from its position.

  /// The pieces before the final one must be whole blocks; the key remembers where it is.
  Bytes EncryptBuffer(ByteSpan source, bool final, const KeyRef& key, bool useOAEP = false);
  Bytes EncryptAnsiString(const ByteString& text, const KeyRef& key);
  ByteString EncryptAnsiString(const ByteString& text, const KeyRef& key, TQzBinEncoding encoding);
  int64_t EncryptAnsiString(const ByteString& text, const KeyRef& key, TStream& dest);
  Bytes EncryptWideString(std::u16string_view text, const KeyRef& key);
  ByteString EncryptWideString(std::u16string_view text, const KeyRef& key, TQzBinEncoding encoding);
  int64_t EncryptWideString(std::u16string_view text, const KeyRef& key, TStream& dest);
  Bytes EncryptString(std::string_view text, const KeyRef& key);
  ByteString EncryptString(std::string_view text, const KeyRef& key, TQzBinEncoding encoding);
  int64_t EncryptString(std::string_view text, const KeyRef& key, TStream& dest);
  Bytes EncryptStream(TStream& source, const KeyRef& key, bool useOAEP = false);
  ByteString EncryptStream(TStream& source, const KeyRef& key, TQzBinEncoding encoding, bool useOAEP = false);
  /// The only form that works in chunks. Writes nothing for an empty source; raises EReadError for one that ends early.
  int64_t EncryptStream(TStream& source, const KeyRef& key, TStream& dest, bool useOAEP = false);

  /// Empty input gives an empty result.
  ByteString DecryptAnsiString(ByteSpan cipher, const KeyRef& key, TQzDecryptOption option = dcoNone);
  ByteString DecryptAnsiString(const ByteString& text, TQzBinEncoding encoding, const KeyRef& key,
                               TQzDecryptOption option = dcoNone);
  std::u16string DecryptWideString(ByteSpan cipher, const KeyRef& key, TQzDecryptOption option = dcoNone);
  std::u16string DecryptWideString(const ByteString& text, TQzBinEncoding encoding, const KeyRef& key,
                                   TQzDecryptOption option = dcoNone);
  std::string DecryptString(ByteSpan cipher, const KeyRef& key, TQzDecryptOption option = dcoNone);
  std::string DecryptString(const ByteString& text, const KeyRef& key, TQzBinEncoding encoding,
                            TQzDecryptOption option = dcoNone);
  /// Reads the plain bytes as UTF-16LE text.
  std::string DecryptStream(TStream& source, const KeyRef& key, TQzDecryptOption option = dcoNone);
  void DecryptStream(TStream& source, const KeyRef& key, TStream& dest, TQzDecryptOption option = dcoNone);

 private:
  friend class TQzCspOptions;
  friend class TQzInterfacedCspObject;

  static constexpr std::string_view DefaultProviderName = "(Default)";

  void Activate();
  void Deactivate();
  // What each family of operations says when the component is inactive; signing and verifying borrow the first.
  static constexpr const char* HashBufferNeedsContext = "The HashBuffer can only be executed when the CSP is active!";
  static constexpr const char* HashStreamNeedsContext = "The HashStream can only be executed when the CSP is active!";
  static constexpr const char* HmacNeedsContext = "The HMAC can only be executed when the CSP is active!";
  static constexpr const char* Pbkdf2NeedsContext = "The PBKDF2 can only be executed when the CSP is active!";
  static constexpr const char* GenerateKeyNeedsContext = "The GenerateKey can only be executed when the CSP is active!";
  static constexpr const char* ImportKeyNeedsContext = "The ImportKey can only be executed when the CSP is active!";

  /// The context; raises `refusal` when there is none.
  HCRYPTPROV ContextFor(const char* refusal) const;

  HCRYPTPROV FProvider = 0;
  std::string FContainerName;
  std::string FProviderName{DefaultProviderName};
  TQzProviderType FProviderType = provRSA_FULL;
  TQzCspOptions FOptions{this};
  std::vector<TQzInterfacedCspObject*> FCspObjects;
  TQzContainerList FContextsToDelete;
  std::optional<TQzCSPProviderTypeList> FProviderTypeList;
  std::optional<TQzCSPProviderList> FProviderList;
  std::optional<TQzCSPAlgorithmList> FAlgorithmList;
  std::unique_ptr<TStringList> FContainerList;
};

}  // namespace qz
