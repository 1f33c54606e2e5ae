/*
 * Imports PKCS #12 data into a certificate store and exports a store back to it. For an import,
 * PfxReader checks the password, opens the safes and collects certificates, revocation lists and
 * keys; PFXImportCertStore then pairs certificates with keys by the key material itself and
 * BindKey places each matched key in a provider. An export writes the certificates into one
 * encrypted safe and the separately encrypted keys into another, then adds a MAC over both. Text
 * passes through SwapPairs either way, because the format stores names big-endian and the store
 * little-endian.
 */
#include <algorithm>

#include "Platform/cryptoapi/Secret.h"
#include "Platform/cryptoapi/detail/Key.h"
#include "Platform/cryptoapi/detail/Store.h"
#include "Platform/rtl/Format.h"

// PKCS #12, bag by bag, because OpenSSL's ready-made routines know only one key.

namespace qz::capi {
namespace {

using Bags = STACK_OF(PKCS12_SAFEBAG);

// Used for writing only; data being read names its own algorithms and iteration counts.
constexpr int Cipher = NID_aes_256_cbc, Iterations = 10'000;

// OpenSSL is given the password with a length of -1 and so looks for a terminator, which a
// string_view need not have. This holds a terminated copy, and the pointer from c_str() is good
// only while the object lives.
class Password {
 public:
  explicit Password(std::string_view text) : FText(Concatenate<SecretBytes>({AsBytes(text), BytesOf('\0')})) {}
  const char* c_str() const { return AsChars(FText).data(); }

 private:
  SecretBytes FText;
};

// Between UTF-16LE and UTF-16BE.
Bytes SwapPairs(ByteSpan text) {
  // Rounds down to whole pairs, so an odd last byte is dropped: 5 bytes give 4.
  Bytes swapped(text.size() / 2 * 2);
  // i ^ 1 is the other index of the pair (0 and 1, 2 and 3), so 41 00 becomes 00 41. Applying it
  // twice restores the text.
  for (size_t i = 0; i < swapped.size(); ++i) swapped[i] = text[i ^ 1];
  return swapped;
}

// Does all its work in the constructor. It only borrows the password, which must outlive that
// call.
class PfxReader {
 public:
  PfxReader(ByteSpan der, const char* password) : FPassword(password) {
    const auto pfx = FromDer(d2i_PKCS12, der);
    if (PKCS12_mac_present(pfx.get()) && !PKCS12_verify_mac(pfx.get(), password, -1)) {
      // Writers disagree on whether an empty password has a terminator.
      Require(!*password && PKCS12_verify_mac(pfx.get(), nullptr, 0), ERROR_INVALID_PASSWORD);
      // Null and "" derive different keys, so the form that satisfied the MAC must be used for
      // decryption too. PasswordLength() then gives 0 instead of -1.
      FPassword = nullptr;
    }
    const auto safes = Own(PKCS12_unpack_authsafes(pfx.get()), CRYPT_E_BAD_ENCODE);
    // ReadBags only borrows the bags; the stack returned by Open lives until the end of the
    // statement.
    for (int i = 0; i < sk_PKCS7_num(safes.get()); ++i) ReadBags(Open(sk_PKCS7_value(safes.get(), i)).get());
  }

  // Shared, because the import hands the store to the handle table and it outlives the reader.
  const std::shared_ptr<Store> Content = std::make_shared<Store>();
  std::vector<std::shared_ptr<EVP_PKEY>> Keys;

 private:
  int PasswordLength() const { return FPassword ? -1 : 0; }

  Owned<Bags> Open(PKCS7* safe) const {
    if (!PKCS7_type_is_encrypted(safe)) return Own(PKCS12_unpack_p7data(safe), CRYPT_E_BAD_ENCODE);
    // A failed decryption is reported as a wrong password, the usual reason for it.
    return Own(PKCS12_unpack_p7encdata(safe, FPassword, PasswordLength()), ERROR_INVALID_PASSWORD);
  }

  // OpenSSL's parser has already limited how deep bags nest.
  void ReadBags(const Bags* bags) {
    for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bags); ++i) {
      PKCS12_SAFEBAG* bag = sk_PKCS12_SAFEBAG_value(bags, i);
      // Bags of other kinds are passed over, so they don't make the import fail.
      switch (PKCS12_SAFEBAG_get_nid(bag)) {
        case NID_keyBag: ReadKey(PKCS12_SAFEBAG_get0_p8inf(bag)); break;
        case NID_pkcs8ShroudedKeyBag:
          // The decrypted form may go at the end of this statement, since ReadKey makes a separate
          // EVP_PKEY from it.
          ReadKey(Own(PKCS12_decrypt_skey(bag, FPassword, PasswordLength()), ERROR_INVALID_PASSWORD).get());
          break;
        case NID_certBag: ReadCertificate(bag); break;
        case NID_crlBag: Content->AddCrl(Own(PKCS12_SAFEBAG_get1_crl(bag), CRYPT_E_BAD_ENCODE)); break;
        case NID_safeContentsBag: ReadBags(PKCS12_SAFEBAG_get0_safes(bag)); break;
      }
    }
  }

  // The shared pointer takes over the Free deleter from the Owned one.
  void ReadKey(const PKCS8_PRIV_KEY_INFO* info) { Keys.push_back(Own(EVP_PKCS82PKEY(info), NTE_BAD_DATA)); }

  void ReadCertificate(PKCS12_SAFEBAG* bag) {
    const auto certificate = Certificate::From(Own(PKCS12_SAFEBAG_get1_cert(bag), CRYPT_E_BAD_ENCODE).get());
    if (const ASN1_TYPE* name = PKCS12_SAFEBAG_get0_attr(bag, NID_friendlyName);
        name && name->type == V_ASN1_BMPSTRING) {
      // A BMPString is big-endian, while the property holds UTF-16LE. A name of another string
      // type is ignored.
      certificate->Props.FriendlyName = SwapPairs(BytesIn(name->value.bmpstring));
    }
    Content->Add(certificate);
  }

  const char* FPassword;
};

// Two random 64-bit numbers give 32 hexadecimal digits, so imports need no check for a name
// already in use.
std::string NewContainerName() {
  uint64_t random[2];
  FillRandom({reinterpret_cast<uint8_t*>(random), sizeof random});
  return Format("PFX.%016X%016X", random[0], random[1]);
}

// Adds the context to `opened` before anything can fail.
void BindKey(Certificate& certificate, const std::shared_ptr<EVP_PKEY>& key, uint32_t flags,
             std::vector<std::shared_ptr<Provider>>& opened) {
  const bool persist = !(flags & PKCS12_NO_PERSIST_KEY);
  const CRYPT_KEY_PROV_INFO info{persist ? NewContainerName() : "", std::string(MS_ENHANCED_PROV), PROV_RSA_FULL,
                                 (flags & CRYPT_USER_KEYSET) ? 0 : flags & CRYPT_MACHINE_KEYSET, AT_KEYEXCHANGE};
  const auto provider =
      opened.emplace_back(OpenProvider(info.ContainerName, info.ProvName, info.ProvType,
                                       info.Flags | (persist ? CRYPT_NEWKEYSET : CRYPT_VERIFYCONTEXT)));
  provider->Keys.SetPair(AT_KEYEXCHANGE, {key, (flags & CRYPT_EXPORTABLE) != 0});
  if (persist) {
    // A persisted key is found again by its container name. A key in memory has no name, so the
    // certificate must hold the provider itself to keep it alive.
    certificate.Props.KeyInfo = info;
  } else {
    certificate.Props.KeyContext = {.KeySpec = AT_KEYEXCHANGE};
    certificate.Props.KeyProvider = provider;
  }
}

// Null means that the certificate is exported without a key. Whether an unreadable or
// non-exportable key is an error instead depends on the two REPORT flags, and neither matters
// without EXPORT_PRIVATE_KEYS.
std::shared_ptr<EVP_PKEY> KeyToExport(const Certificate& certificate, uint32_t flags) {
  if (!(flags & EXPORT_PRIVATE_KEYS) || !certificate.HasKey()) return nullptr;
  KeyPair pair;
  try {
    pair = certificate.GetKeyPair();
  } catch (const Failure&) {
    if (flags & REPORT_NO_PRIVATE_KEY) throw;
    return nullptr;
  }
  Require(pair.Exportable || !(flags & REPORT_NOT_ABLE_TO_EXPORT_PRIVATE_KEY), NTE_BAD_KEY_STATE);
  return pair.Exportable ? pair.Key : nullptr;
}

// The thumbprint serves as the local key id on both the certificate's bag and the key's, which
// lets readers pair them. The bag is checked here because the calls that make it return null on
// failure.
void Label(PKCS12_SAFEBAG* bag, const Certificate& certificate, bool hasKey) {
  Require(bag, NTE_FAIL);
  if (Bytes id = certificate.GetThumbprint(); hasKey) Check(PKCS12_add_localkeyid(bag, id.data(), IntSize(id)));
  if (const Bytes name = SwapPairs(certificate.Props.FriendlyName.value_or(Bytes())); !name.empty()) {
    Check(PKCS12_add_friendlyname_uni(bag, name.data(), IntSize(name)));
  }
}

}  // namespace

HCERTSTORE PFXImportCertStore(ByteSpan pfx, std::string_view password, uint32_t flags) {
  RefusePrompts(flags & CRYPT_USER_PROTECTED);
  const Password terminated(password);
  const PfxReader reader(pfx, terminated.c_str());
  std::vector<std::shared_ptr<Provider>> opened;
  try {
    for (const auto& certificate : reader.Content->GetCertificates()) {
      // Several certificates may match the same key, and each then gets its own provider. A key
      // that matches no certificate is dropped.
      const auto key = std::ranges::find_if(reader.Keys, [&](const auto& candidate) {
        return X509_check_private_key(certificate->GetX509(), candidate.get()) == 1;
      });
      if (key != reader.Keys.end()) BindKey(*certificate, *key, flags, opened);
    }
  } catch (const Failure&) {
    // Undoes a partial import by deleting the containers created so far. Providers in memory have
    // no name and nothing stored to delete.
    for (const auto& provider : opened) {
      if (!provider->Keys.GetName().empty()) provider->Keys.Delete();
    }
    throw;
  }
  return Handles<Store>::Add(reader.Content);
}

Bytes PFXExportCertStoreEx(HCERTSTORE handle, std::string_view password, uint32_t flags) {
  const auto store = Handles<Store>::Get(handle);
  const Password terminated(password);
  const auto ownedCertificates = Own(sk_PKCS12_SAFEBAG_new_null()), ownedKeys = Own(sk_PKCS12_SAFEBAG_new_null());
  // The PKCS12_add functions append to a stack that exists and allocate one only for null. Passing
  // these non-null pointers leaves the Owned objects in charge of the stacks.
  Bags *certificates = ownedCertificates.get(), *keys = ownedKeys.get();
  for (const auto& certificate : store->GetCertificates()) {
    const auto key = KeyToExport(*certificate, flags);
    Label(PKCS12_add_cert(&certificates, certificate->GetX509()), *certificate, key != nullptr);
    if (key) Label(PKCS12_add_key(&keys, key.get(), 0, Iterations, Cipher, terminated.c_str()), *certificate, true);
  }

  const auto ownedSafes = Own(sk_PKCS7_new_null());
  STACK_OF(PKCS7)* safes = ownedSafes.get();
  Check(PKCS12_add_safe(&safes, certificates, Cipher, Iterations, terminated.c_str()));
  if (sk_PKCS12_SAFEBAG_num(keys) > 0) Check(PKCS12_add_safe(&safes, keys, -1, 0, nullptr));  // Each is encrypted.
  const auto pfx = Own(PKCS12_add_safes(safes, 0));
  // The length of -1 picks the terminated form even for an empty password, which is the form
  // PfxReader tries first. The null salt makes OpenSSL generate one.
  Check(PKCS12_set_mac(pfx.get(), terminated.c_str(), -1, nullptr, 0, Iterations, EVP_sha256()));
  return ToDer(i2d_PKCS12, pfx.get());
}

}  // namespace qz::capi
