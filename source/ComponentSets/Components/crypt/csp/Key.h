#pragma once

#include "Platform/rtl/Stream.h"
#include "crypt/csp/Algorithms.h"
#include "crypt/wincrypt/Formats.h"

namespace qz {

class TQzCSP;

/// A symmetric key, an RSA pair or a public key. It stops working when its TQzCSP is deactivated.
///
/// Exporting anything but a public key raises unless the key was made exportable or archivable. As bytes, kfPEM gives
/// the same as kfDER.
class IQzCspKey : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3ACD9E3B-D0BA-46C6-B5BC-F6DD32F8A92A}";

  virtual TQzKeyPermissions GetPermissions() const = 0;
  /// Both in bits. A stream cipher's block size is 0.
  virtual uint32_t GetKeyLen() const = 0;
  virtual uint32_t GetBlockSize() const = 0;
  virtual TQzAlgorithm GetAlgorithm() const = 0;
  virtual HCRYPTKEY GetHandle() const = 0;
  /// Null and 0 once the component is destroyed.
  virtual TQzCSP* GetCSP() const = 0;
  virtual HCRYPTPROV GetProvider() const = 0;

  /// A symmetric key in the clear, as a PLAINTEXTKEYBLOB. An export key raises.
  virtual Bytes ExportKey(const Ref<IQzCspKey>& exportKey = {}) const = 0;
  virtual void ExportKey(TStream& stream, const Ref<IQzCspKey>& exportKey = {}) const = 0;
  /// A symmetric key, encrypted for an RSA exchange key.
  virtual Bytes ExportSessionKey(const Ref<IQzCspKey>& exportKey) const = 0;

  /// DER and PEM are PKCS #1. Only kfCryptoAPI can be encrypted, with a symmetric export key.
  virtual Bytes ExportPrivateKey(TQzKeyFormat format, const Ref<IQzCspKey>& exportKey = {}) const = 0;
  virtual void ExportPrivateKey(TStream& stream, TQzKeyFormat format, const Ref<IQzCspKey>& exportKey = {}) const = 0;
  virtual std::string ExportPrivateKeyToPEM(const Ref<IQzCspKey>& exportKey = {}) const = 0;

  /// DER and PEM are a SubjectPublicKeyInfo.
  virtual Bytes ExportPublicKey(TQzKeyFormat format) const = 0;
  virtual void ExportPublicKey(TStream& stream, TQzKeyFormat format) const = 0;
  virtual ByteString ExportPublicKeyToPEM() const = 0;
};

/// 0 for no key.
inline HCRYPTKEY HandleOf(const Ref<IQzCspKey>& key) { return key ? key->GetHandle() : 0; }

/// An object whose handle depends on the context of a TQzCSP.
class TQzInterfacedCspObject : public TInterfacedObject {
 public:
  explicit TQzInterfacedCspObject(TQzCSP* csp);
  ~TQzInterfacedCspObject() override;

  /// Gives the handle up. The component calls this when it is deactivated, and a descendant in its destructor.
  virtual void Finalize() { FFinalized = true; }

 protected:
  TQzCSP* FCSP;
  bool FFinalized = false;

 private:
  friend class TQzCSP;
};

class TQzCspKey final : public TQzInterfacedCspObject, public IQzCspKey {
 public:
  /// Takes the handle over. Without an algorithm the key is asked for it.
  static Ref<TQzCspKey> CreateKey(TQzCSP* csp, HCRYPTKEY key, TQzAlgorithm algorithm = {});
  explicit TQzCspKey(TQzCSP* csp) : TQzInterfacedCspObject(csp) {}
  ~TQzCspKey() override { Finalize(); }

  void Finalize() override;

  TQzKeyPermissions GetPermissions() const override;
  uint32_t GetKeyLen() const override { return GetNumber(KP_KEYLEN); }
  uint32_t GetBlockSize() const override { return GetNumber(KP_BLOCKLEN); }
  TQzAlgorithm GetAlgorithm() const override;
  HCRYPTKEY GetHandle() const override { return FKey; }
  TQzCSP* GetCSP() const override { return FCSP; }
  HCRYPTPROV GetProvider() const override;

  Bytes ExportKey(uint32_t blobType, const Ref<IQzCspKey>& exportKey) const;
  Bytes ExportKey(const Ref<IQzCspKey>& exportKey = {}) const override;
  void ExportKey(TStream& stream, const Ref<IQzCspKey>& exportKey = {}) const override;
  Bytes ExportSessionKey(const Ref<IQzCspKey>& exportKey) const override;
  Bytes ExportPrivateKey(TQzKeyFormat format, const Ref<IQzCspKey>& exportKey = {}) const override;
  void ExportPrivateKey(TStream& stream, TQzKeyFormat format, const Ref<IQzCspKey>& exportKey = {}) const override;
  std::string ExportPrivateKeyToPEM(const Ref<IQzCspKey>& exportKey = {}) const override;
  Bytes ExportPublicKey(TQzKeyFormat format) const override;
  void ExportPublicKey(TStream& stream, TQzKeyFormat format) const override;
  ByteString ExportPublicKeyToPEM() const override;

 private:
  uint32_t GetNumber(uint32_t param) const;

  HCRYPTKEY FKey = 0;
  mutable TQzAlgorithm FAlgorithm{};
};

}  // namespace qz
