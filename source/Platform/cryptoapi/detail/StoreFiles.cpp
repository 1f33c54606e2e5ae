/*
 * Keeps system stores in folders, and adds OpenSSL's CA bundle to ROOT. OpenSystem fills a store
 * before giving it its folder. From then on Save, AddCrl and Remove change the files before the
 * lists in memory. File names come from a hash of the content, so saving a certificate again
 * replaces its file. AddSerialized reads both those files and elements that callers pass in.
 */
#include <openssl/pem.h>

#include <algorithm>

#include "Platform/cryptoapi/detail/Files.h"
#include "Platform/cryptoapi/detail/Store.h"
#include "Platform/rtl/Digest.h"
#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"

// A system store's folder has a file NAME.crl (DER) for each revocation list and NAME.cert for each certificate. The
// latter is a serialized element: records of an id, the number 1 and a counted value, with the certificate last.

namespace qz::capi {
namespace {

constexpr uint32_t CertificateRecord = 32, CrlRecord = 33;

std::string StoresFolder(uint32_t flags) {
  // Callers pass all their flags, so the bits outside the location are masked away.
  const uint32_t location = flags & 0xFF0000;
  Require(location == CERT_SYSTEM_STORE_CURRENT_USER || location == CERT_SYSTEM_STORE_LOCAL_MACHINE,
          ERROR_FILE_NOT_FOUND);
  return ScopeFolder(location == CERT_SYSTEM_STORE_LOCAL_MACHINE, "stores");
}

void AppendRecord(Bytes& element, uint32_t id, ByteSpan value) {
  Append(element, Concatenate({NumberValue(id), NumberValue(X509_ASN_ENCODING)}));
  AppendCounted(element, value);
}

Bytes Serialize(const CRYPT_KEY_PROV_INFO& info) {
  Bytes value;
  AppendCounted(value, AsBytes(info.ContainerName));
  AppendCounted(value, AsBytes(info.ProvName));
  // ReadKeyInfo relies on this order of fields.
  return Concatenate({value, BytesOf(info.ProvType), BytesOf(info.Flags), BytesOf(info.KeySpec)});
}

CRYPT_KEY_PROV_INFO ReadKeyInfo(ByteSpan value) {
  // Each call advances value. Braces guarantee evaluation from left to right, which parentheses
  // would not.
  return {std::string(AsChars(TakeCounted(value))), std::string(AsChars(TakeCounted(value))), Take<uint32_t>(value),
          Take<uint32_t>(value), Take<uint32_t>(value)};
}

}  // namespace

std::vector<NamedType> CertEnumSystemStoreLocation() {
  return {{CERT_SYSTEM_STORE_CURRENT_USER, "CurrentUser"}, {CERT_SYSTEM_STORE_LOCAL_MACHINE, "LocalMachine"}};
}

std::vector<std::string> CertEnumSystemStore(uint32_t location) {
  // These three exist even before they have a folder.
  std::vector<std::string> names = {"MY", "ROOT", "CA"};
  for (const std::string& folder : ListFolder(StoresFolder(location))) {
    if (std::ranges::count(names, folder) == 0) names.push_back(UnescapeFileName(folder));
  }
  return names;
}

std::shared_ptr<Store> Store::OpenSystem(std::string_view name, uint32_t flags) {
  Require(!name.empty(), ERROR_INVALID_PARAMETER);
  const auto names = CertEnumSystemStore(flags);
  // The known spelling is used for the folder, so "root" opens ROOT and does not create a second
  // store.
  const auto known = std::ranges::find_if(names, [&](std::string_view other) { return SameText(name, other); });
  const bool exists = known != names.end();
  // As MY, ROOT and CA always count as existing, asking to create one of them anew fails.
  Require(!exists || !(flags & CERT_STORE_CREATE_NEW_FLAG), CRYPT_E_EXISTS);
  Require(exists || !(flags & CERT_STORE_OPEN_EXISTING_FLAG), ERROR_FILE_NOT_FOUND);
  const std::string folder = StoresFolder(flags) + "/" + EscapeFileName(exists ? *known : name);

  // Filled as a memory store, so that nothing is written back.
  const auto store = std::make_shared<Store>();
  store->LoadFolder(folder);
  // Follows the folder, so a certificate found in both keeps the entry and properties from its
  // file.
  if (SameText(name, "ROOT")) store->LoadCaBundle();
  store->FFolder = folder;
  // Set last as well, since Save and AddCrl would refuse to fill a read-only store.
  store->FReadOnly = flags & CERT_STORE_READONLY_FLAG;
  return store;
}

void Store::LoadFolder(const std::string& folder) {
  for (const std::string& name : ListFolder(folder)) {
    const bool isCrl = name.ends_with(".crl");
    const auto content = isCrl || name.ends_with(".cert") ? ReadPrivateFile(folder + "/" + name) : std::nullopt;
    // Files with other extensions, and those that yield no content, are passed over.
    if (!content) continue;
    if (isCrl) {
      AddCrl(FromDer(d2i_X509_CRL, *content));
    } else {
      AddSerialized(*content, CERT_STORE_ADD_USE_EXISTING, CERT_STORE_ALL_CONTEXT_FLAG);
    }
  }
}

void Store::LoadCaBundle() {
  // The environment variable overrides the default path, but secure_getenv ignores it in a program
  // that runs with raised privileges.
  const char* chosen = secure_getenv(X509_get_default_cert_file_env());
  const Owned<BIO> file(BIO_new_file(chosen ? chosen : X509_get_default_cert_file(), "r"));
  uint8_t* der;
  long size;
  // If the bundle cannot be opened, the store simply gets no built-in certificates. Each round
  // allocates a new buffer, which is released even if parsing throws.
  while (file && PEM_bytes_read_bio(&der, &size, nullptr, PEM_STRING_X509, file.get(), nullptr, nullptr) > 0) {
    const ScopeExit release([&] { OPENSSL_free(der); });
    const auto certificate = std::make_shared<Certificate>(ByteSpan(der, size));
    Add(certificate);
    // Must follow Add, whose call to Save refuses built-in certificates. If the store already had
    // this one, the mark lands on the unused duplicate, and the held certificate can still be
    // changed.
    certificate->IsBuiltIn = true;
  }
}

std::string Store::PathOf(ByteSpan der, std::string_view extension) const {
  std::string path = FFolder + "/";
  // Two digits for each byte, 0x0A giving "0A", so a name always has 40 digits before its
  // extension.
  for (const uint8_t byte : Sha1Digest(der)) path += Format("%02X", byte);
  return path.append(extension);
}

// The properties are passed separately so that Add can write new ones before the held certificate
// takes them over.
void Store::Save(const Certificate& certificate, const Certificate::Properties& properties) const {
  Require(!FReadOnly && !certificate.IsBuiltIn, ERROR_ACCESS_DENIED);
  if (FFolder.empty()) return;
  Bytes element;
  if (properties.FriendlyName) AppendRecord(element, CERT_FRIENDLY_NAME_PROP_ID, *properties.FriendlyName);
  if (properties.KeyInfo) AppendRecord(element, CERT_KEY_PROV_INFO_PROP_ID, Serialize(*properties.KeyInfo));
  // Must be the last record, because AddSerialized stops reading there.
  AppendRecord(element, CertificateRecord, certificate.Encoded);
  ReplacePrivateFile(PathOf(certificate.Encoded, ".cert"), element);
}

void Store::AddCrl(std::shared_ptr<X509_CRL> crl) {
  Require(!FReadOnly, ERROR_ACCESS_DENIED);
  if (!FFolder.empty()) {
    const Bytes der = ToDer(i2d_X509_CRL, crl.get());
    ReplacePrivateFile(PathOf(der, ".crl"), der);
  }
  FCrls.push_back(std::move(crl));
}

AddedElement Store::AddSerialized(ByteSpan element, uint32_t disposition, uint32_t contextTypeFlags) {
  // Runs until a certificate or revocation list returns, and gathers the properties before it.
  // Records with other ids are skipped. An element that ends too early fails in one of the reads.
  for (Certificate::Properties properties;;) {
    const auto id = Take<uint32_t>(element);
    // The encoding type is stepped over without a check.
    Take<uint32_t>(element);
    const ByteSpan value = TakeCounted(element);
    if (id == CERT_FRIENDLY_NAME_PROP_ID) properties.FriendlyName = ToBytes(value);
    if (id == CERT_KEY_PROV_INFO_PROP_ID) properties.KeyInfo = ReadKeyInfo(value);
    if (id != CertificateRecord && id != CrlRecord) continue;

    const uint32_t type = id == CrlRecord ? CERT_STORE_CRL_CONTEXT : CERT_STORE_CERTIFICATE_CONTEXT;
    // The flags have one bit for each type: a certificate is type 1 and needs bit value 2, a
    // revocation list is type 2 and needs 4.
    Require(contextTypeFlags & (1 << type), ERROR_INVALID_PARAMETER);
    if (id == CrlRecord) {
      // Neither the disposition nor any properties read so far apply to a revocation list.
      AddCrl(FromDer(d2i_X509_CRL, value));
      return {type};
    }
    const auto certificate = std::make_shared<Certificate>(value);
    certificate->Props = std::move(properties);
    return {type, Add(certificate, disposition)};
  }
}

void Store::Remove(Certificate& certificate) {
  Require(!FReadOnly && !certificate.IsBuiltIn, ERROR_ACCESS_DENIED);
  if (!FFolder.empty()) RemoveFile(PathOf(certificate.Encoded, ".cert"));
  // Comes before the erase, which may drop the last reference and destroy the certificate.
  certificate.Owner.reset();
  std::erase_if(FCertificates, [&](const auto& held) { return held.get() == &certificate; });
}

}  // namespace qz::capi
