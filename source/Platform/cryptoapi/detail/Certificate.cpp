/*
 * Turns DER into certificate contexts and keeps the properties bound to them, above all the link
 * to a private key. The fields come from the layer's own decoder when a context is made, while the
 * OpenSSL object is parsed at the first call that needs it. The capi functions take a shared
 * context and reach the object behind it through Certificate::Of. Property changes go to the
 * owning store first and to memory second.
 */
#include "Platform/cryptoapi/detail/Certificate.h"

#include <algorithm>

#include "Platform/cryptoapi/detail/Der.h"
#include "Platform/cryptoapi/detail/Store.h"
#include "Platform/rtl/Digest.h"

namespace qz::capi {
namespace {

// A list that breaks off halfway gives an empty result, not the usages read before the break.
std::vector<std::string> UsagesIn(const CERT_EXTENSION& extension) {
  std::vector<std::string> usages;
  try {
    for (der::Reader list = der::Reader(extension.Value).Enter(); !list.AtEnd();) usages.push_back(list.Oid());
  } catch (const Failure&) {
    usages.clear();  // A restriction that cannot be read allows nothing.
  }
  return usages;
}

// No value removes the property.
template <class T>
void Assign(std::optional<T>& property, const std::optional<CERT_PROPERTY>& value) {
  property = value ? std::optional(As<T>(*value)) : std::nullopt;
}

template <class T>
CERT_PROPERTY Present(const std::optional<T>& property) {
  Require(property, CRYPT_E_NOT_FOUND);
  return *property;
}

}  // namespace

Certificate::Certificate(ByteSpan der) {
  // Whole keeps the first element alone, so bytes after the certificate enter neither Encoded nor
  // the thumbprint.
  Encoded = ToBytes(der::Reader(der).Whole());
  // Decoded in two steps: the outer structure yields the signed part, and that part yields the
  // fields.
  const CRYPT_OBJECT parts = CryptDecodeObjectEx(EncodingType, X509_CERT, Encoded, 0);
  const ByteSpan toBeSigned = std::get<CERT_SIGNED_CONTENT_INFO>(parts).ToBeSigned;
  CertInfo = std::get<CERT_INFO>(CryptDecodeObjectEx(EncodingType, X509_CERT_TO_BE_SIGNED, toBeSigned, 0));
}

std::shared_ptr<Certificate> Certificate::From(const X509* x509) {
  return std::make_shared<Certificate>(ToDer(i2d_X509, x509));
}

// Callers share contexts as const, yet properties can be set on them, hence the cast. A null
// context fails the dynamic_cast too.
Certificate& Certificate::Of(const PCERT_CONTEXT& context) {
  const auto* certificate = dynamic_cast<const Certificate*>(context.get());
  Require(certificate, ERROR_INVALID_PARAMETER);
  return const_cast<Certificate&>(*certificate);
}

// The certificate keeps ownership of the result, so callers must not free it.
X509* Certificate::GetX509() const {
  if (!FX509) FX509 = FromDer(d2i_X509, Encoded);
  return FX509.get();
}

Bytes Certificate::GetThumbprint() const { return Sha1Digest(Encoded); }

const CERT_EXTENSION* Certificate::FindExtension(std::string_view oid) const {
  const auto found = std::ranges::find(CertInfo.Extensions, oid, &CERT_EXTENSION::ObjId);
  return found == CertInfo.Extensions.end() ? nullptr : &*found;
}

bool Certificate::IsNamedBy(const CERT_INFO& id) const {
  // An id with a serial number is judged by that and the issuer alone. Without one, its first
  // extension must hold the same encoded value as this certificate's key identifier.
  if (!id.SerialNumber.empty()) return id.SerialNumber == CertInfo.SerialNumber && SameName(id.Issuer, CertInfo.Issuer);
  const CERT_EXTENSION* keyId = FindExtension(szOID_SUBJECT_KEY_IDENTIFIER);
  return keyId && !id.Extensions.empty() && id.Extensions.front().Value == keyId->Value;
}

std::shared_ptr<Provider> Certificate::OpenKeyProvider() const {
  // A provider set through the key context wins over the stored key info, which would have to be
  // opened by name. GetKeySpec prefers them in the same order, so provider and key spec belong
  // together.
  if (Props.KeyProvider) return Props.KeyProvider;
  Require(Props.KeyInfo, CRYPT_E_NO_KEY_PROPERTY);
  const CRYPT_KEY_PROV_INFO& info = *Props.KeyInfo;
  // Of the stored flags only the machine keyset bit is passed on.
  return OpenProvider(info.ContainerName, info.ProvName, info.ProvType, info.Flags & CRYPT_MACHINE_KEYSET);
}

uint32_t Certificate::GetKeySpec() const {
  return Props.KeyContext ? Props.KeyContext->KeySpec : Props.KeyInfo ? Props.KeyInfo->KeySpec : 0;
}

PCERT_CONTEXT CertCreateCertificateContext(uint32_t, ByteSpan encoded) {
  const auto certificate = std::make_shared<Certificate>(encoded);
  certificate->GetX509();  // OpenSSL is the stricter reader.
  return certificate;
}

PCERT_CONTEXT CertDuplicateCertificateContext(const PCERT_CONTEXT& context) { return context; }

void CertFreeCertificateContext(PCERT_CONTEXT& context) { context.reset(); }

CERT_PROPERTY CertGetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t id) {
  const Certificate& certificate = Certificate::Of(context);
  switch (id) {
    case CERT_HASH_PROP_ID: return certificate.GetThumbprint();
    case CERT_FRIENDLY_NAME_PROP_ID: return Present(certificate.Props.FriendlyName);
    case CERT_KEY_PROV_INFO_PROP_ID: return Present(certificate.Props.KeyInfo);
    case CERT_KEY_CONTEXT_PROP_ID: return Present(certificate.Props.KeyContext);
    default: Fail(CRYPT_E_NOT_FOUND);
  }
}

void CertSetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t id, uint32_t,
                                       const std::optional<CERT_PROPERTY>& value) {
  Certificate& certificate = Certificate::Of(context);
  // Work is done on a copy, so a failure in the handle lookup or in Save leaves the old properties
  // in place.
  Certificate::Properties changed = certificate.Props;
  if (id == CERT_KEY_CONTEXT_PROP_ID) {
    Assign(changed.KeyContext, value);
    // Holding the provider itself keeps it alive for as long as the certificate has the property.
    // This pair is not saved to the store, since a handle means nothing outside the process.
    changed.KeyProvider = value ? Handles<Provider>::Get(changed.KeyContext->Provider) : nullptr;
  } else {
    Require(id == CERT_FRIENDLY_NAME_PROP_ID || id == CERT_KEY_PROV_INFO_PROP_ID, ERROR_INVALID_PARAMETER);
    id == CERT_FRIENDLY_NAME_PROP_ID ? Assign(changed.FriendlyName, value) : Assign(changed.KeyInfo, value);
    if (const auto store = certificate.Owner.lock()) store->Save(certificate, changed);
  }
  certificate.Props = std::move(changed);
}

// Intersects the usages of all certificates that restrict them. With lists {A, B} and {B, C} the
// result is {B}. No result means that nothing restricts the usages, whereas an empty list means
// that none is left.
std::optional<std::vector<std::string>> CertGetValidUsages(const std::vector<PCERT_CONTEXT>& contexts) {
  std::optional<std::vector<std::string>> valid;
  for (const PCERT_CONTEXT& context : contexts) {
    const CERT_EXTENSION* restriction = Certificate::Of(context).FindExtension(szOID_ENHANCED_KEY_USAGE);
    if (!restriction) continue;
    const auto usages = UsagesIn(*restriction);
    // The first restriction seeds the list, and the erase below then removes nothing from it.
    if (!valid) valid = usages;
    std::erase_if(*valid, [&](const std::string& usage) { return std::ranges::count(usages, usage) == 0; });
  }
  return valid;
}

CERT_KEY_CONTEXT CryptAcquireCertificatePrivateKey(const PCERT_CONTEXT& context, uint32_t) {
  const Certificate& certificate = Certificate::Of(context);
  return {Handles<Provider>::Add(certificate.OpenKeyProvider()), certificate.GetKeySpec()};
}

}  // namespace qz::capi
