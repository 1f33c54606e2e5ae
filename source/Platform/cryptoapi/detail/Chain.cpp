/*
 * Judges certificates in two ways: one subject against one issuer, or a leaf against a chain built
 * from the system stores. For a chain, candidate issuers are picked by name and handed to OpenSSL,
 * with those from ROOT as trust anchors. A callback collects the errors in a Findings object,
 * translated to status bits, and lets the check run on. The single check instead clears, in the
 * caller's flags, the bits of the tests that passed.
 */
#include <algorithm>

#include "Platform/cryptoapi/detail/Store.h"

// Checking a certificate against its issuer, and against a whole chain. The network is never asked.

namespace qz::capi {
namespace {

using Stores = std::vector<std::shared_ptr<Store>>;

// Only for real errors: X509_V_OK would fall to the default and be reported as a fault. Several
// OpenSSL errors share one bit, so a list that is missing, expired or badly signed all make the
// revocation status unknown.
uint32_t StatusBitOf(int error) {
  switch (error) {
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD: return CERT_TRUST_IS_NOT_TIME_VALID;
    case X509_V_ERR_CERT_REVOKED: return CERT_TRUST_IS_REVOKED;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY: return CERT_TRUST_IS_NOT_SIGNATURE_VALID;
    case X509_V_ERR_KEYUSAGE_NO_CERTSIGN: return CERT_TRUST_IS_NOT_VALID_FOR_USAGE;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return CERT_TRUST_IS_UNTRUSTED_ROOT;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_CHAIN_TOO_LONG: return CERT_TRUST_IS_PARTIAL_CHAIN;
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
    case X509_V_ERR_CRL_SIGNATURE_FAILURE:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_PATH_VALIDATION_ERROR:
    case X509_V_ERR_DIFFERENT_CRL_SCOPE:
    case X509_V_ERR_KEYUSAGE_NO_CRL_SIGN:
    case X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION: return CERT_TRUST_REVOCATION_STATUS_UNKNOWN;
    case X509_V_ERR_PATH_LOOP: return CERT_TRUST_IS_CYCLIC;
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED: return CERT_TRUST_INVALID_BASIC_CONSTRAINTS;
    case X509_V_ERR_PERMITTED_VIOLATION: return CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT;
    case X509_V_ERR_EXCLUDED_VIOLATION: return CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT;
    case X509_V_ERR_SUBTREE_MINMAX:
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_TYPE:
    case X509_V_ERR_UNSUPPORTED_CONSTRAINT_SYNTAX: return CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT;
    case X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION: return CERT_TRUST_HAS_NOT_SUPPORTED_CRITICAL_EXT;
    default: return CERT_TRUST_INVALID_EXTENSION;  // No error may go unreported.
  }
}

// Reaches the callback through the app data of the check. Flags are the caller's chain flags, and
// ErrorStatus collects the bits.
struct Findings {
  uint32_t Flags = 0, ErrorStatus = 0;
};

// Notes each error and lets the check go on, so that all of them are found.
int GatherError(int isValid, X509_STORE_CTX* check) {
  // OpenSSL also calls this for steps that went well.
  if (isValid) return true;
  auto& findings = *static_cast<Findings*>(X509_STORE_CTX_get_app_data(check));
  const int error = X509_STORE_CTX_get_error(check), depth = X509_STORE_CTX_get_error_depth(check);
  const STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(check);
  // Only the last certificate can be the root: in a chain of 3 that is depth 2. At any other depth
  // the traits are 0, so the exceptions for roots below do not apply.
  const uint32_t traits = depth == sk_X509_num(chain) - 1 ? X509_get_extension_flags(sk_X509_value(chain, depth)) : 0;
  const bool isRoot = traits & EXFLAG_SS;
  const uint32_t bit = StatusBitOf(error);

  // The roots that the stores make have no basic constraints.
  if (isRoot && error == X509_V_ERR_INVALID_CA && !(traits & (EXFLAG_BCONS | EXFLAG_KUSAGE))) return true;
  const bool isAboutRevocation = bit & (CERT_TRUST_IS_REVOKED | CERT_TRUST_REVOCATION_STATUS_UNKNOWN);
  // OpenSSL has no flag for leaving out the root, so the whole chain is checked and the root's
  // revocation errors are dropped here.
  if (isRoot && isAboutRevocation && (findings.Flags & CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT)) return true;
  findings.ErrorStatus |= bit;
  return true;
}

// The current user's engine sees the user's store and the machine's for each name, so two names
// give four stores. Any other engine gets the machine's stores alone.
Stores OpenSystemStores(uint32_t engine, std::initializer_list<std::string_view> names) {
  Stores stores;
  for (const std::string_view name : names) {
    if (engine == HCCE_CURRENT_USER) stores.push_back(Store::OpenSystem(name, CERT_SYSTEM_STORE_CURRENT_USER));
    stores.push_back(Store::OpenSystem(name, CERT_SYSTEM_STORE_LOCAL_MACHINE));
  }
  return stores;
}

// Every certificate whose name could put it above `leaf`, which spares OpenSSL the parsing of all the others.
std::vector<const Certificate*> PossibleIssuers(const Certificate& leaf, const Stores& stores) {
  // These are plain pointers, so the stores must outlive the result.
  std::vector<const Certificate*> found;
  std::vector<Bytes> names = {leaf.CertInfo.Issuer};
  // The list grows while it is walked, hence the index. Take a leaf issued by A, and A by a
  // self-signed R: names starts as {A}, finding A adds R, and finding R adds nothing. A name
  // already listed is not added again, which ends the search even when issuers form a circle.
  for (size_t i = 0; i < names.size(); ++i) {
    for (const auto& store : stores) {
      for (const auto& candidate : store->GetCertificates()) {
        if (!SameName(candidate->CertInfo.Subject, names[i])) continue;
        found.push_back(candidate.get());
        if (std::ranges::count(names, candidate->CertInfo.Issuer) == 0) names.push_back(candidate->CertInfo.Issuer);
      }
    }
  }
  return found;
}

uint32_t InfoStatusOf(const STACK_OF(X509) * chain) {
  X509* leaf = sk_X509_value(chain, 0);
  const bool isSelfSigned = X509_self_signed(leaf, true) == 1;
  // A lone certificate that did not sign itself has no issuer in the chain, so there is no match
  // to report.
  if (!isSelfSigned && sk_X509_num(chain) < 2) return 0;
  return (isSelfSigned ? CERT_TRUST_IS_SELF_SIGNED : 0) |
         (X509_get0_authority_key_id(leaf) ? CERT_TRUST_HAS_KEY_MATCH_ISSUER : CERT_TRUST_HAS_NAME_MATCH_ISSUER);
}

// Whether the list is the issuer's own, in force, and about all its certificates.
bool IsAuthoritative(X509_CRL* crl, X509* issuer) {
  // The next update is optional in a list, and one without it does not expire.
  // X509_cmp_current_time gives 0 for a time it cannot read, which fails either comparison. A
  // critical extension can narrow what a list covers, so a list with any is passed over.
  const ASN1_TIME* expiry = X509_CRL_get0_nextUpdate(crl);
  return X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_subject_name(issuer)) == 0 &&
         X509_CRL_verify(crl, X509_get0_pubkey(issuer)) == 1 && X509_CRL_get_ext_by_critical(crl, true, -1) < 0 &&
         X509_cmp_current_time(X509_CRL_get0_lastUpdate(crl)) < 0 && (!expiry || X509_cmp_current_time(expiry) > 0);
}

// Nothing when neither certificate's store has a list that could tell.
std::optional<bool> IsRevoked(const Certificate& subject, const Certificate& issuer) {
  std::optional<bool> isRevoked;
  if (!SameName(subject.CertInfo.Issuer, issuer.CertInfo.Subject)) return isRevoked;
  // The locked pointers keep both stores alive during the loop. A certificate that belongs to no
  // store gives null here.
  for (const auto& store : {issuer.Owner.lock(), subject.Owner.lock()}) {
    if (!store) continue;
    for (const auto& crl : store->GetCrls()) {
      if (!IsAuthoritative(crl.get(), issuer.GetX509())) continue;
      // The result 2 stands for an entry that takes a certificate off the list again, so only 1
      // counts as revoked.
      if (X509_CRL_get0_by_cert(crl.get(), nullptr, subject.GetX509()) == 1) return true;
      // The search goes on, as a later list may still name the certificate.
      isRevoked = false;
    }
  }
  return isRevoked;
}

}  // namespace

// On entry the flags name the tests wanted, and on return the bits still set name those that
// failed. Clearing a bit that was not set does no harm, so signature and time are tested
// regardless.
void CertVerifySubjectCertificateContext(const PCERT_CONTEXT& subjectContext, const PCERT_CONTEXT& issuerContext,
                                         uint32_t& flags) {
  const Certificate &subject = Certificate::Of(subjectContext), &issuer = Certificate::Of(issuerContext);
  if (X509_verify(subject.GetX509(), X509_get0_pubkey(issuer.GetX509())) == 1) flags &= ~CERT_STORE_SIGNATURE_FLAG;
  const int64_t now = time(nullptr);
  if (now >= subject.CertInfo.NotBefore && now <= subject.CertInfo.NotAfter) flags &= ~CERT_STORE_TIME_VALIDITY_FLAG;
  if (!(flags & CERT_STORE_REVOCATION_FLAG)) return;
  const auto isRevoked = IsRevoked(subject, issuer);
  if (!isRevoked) flags |= CERT_STORE_NO_CRL_FLAG;
  // An empty answer is not equal to false, so with no usable list the revocation bit stays set
  // beside CERT_STORE_NO_CRL_FLAG.
  if (isRevoked == false) flags &= ~CERT_STORE_REVOCATION_FLAG;
}

PCERT_CHAIN_CONTEXT CertGetCertificateChain(uint32_t engine, const PCERT_CONTEXT& context, std::optional<int64_t> time,
                                            HCERTSTORE additionalStore, uint32_t flags) {
  const Certificate& leaf = Certificate::Of(context);
  // Kept apart from the other stores because membership here decides trust. The roots are also
  // searched for issuers, but certificates in the additional store only help to build the chain.
  const Stores roots = OpenSystemStores(engine, {"ROOT"});
  Stores stores = OpenSystemStores(engine, {"CA", "MY"});
  stores.insert(stores.end(), roots.begin(), roots.end());
  if (additionalStore) stores.push_back(Handles<Store>::Get(additionalStore));

  const auto trusted = Own(X509_STORE_new());
  const auto others = Own(sk_X509_new_null());
  for (const Certificate* issuer : PossibleIssuers(leaf, stores)) {
    // Trust goes by the store that owns the certificate, not by its content. Both calls take a
    // reference of their own, so the Certificate keeps its X509.
    Check(std::ranges::count(roots, issuer->Owner.lock()) > 0
              ? X509_STORE_add_cert(trusted.get(), issuer->GetX509())
              : X509_add_cert(others.get(), issuer->GetX509(), X509_ADD_FLAG_UP_REF));
  }
  for (const auto& store : stores) {
    // Lists from every store may go in with the trusted certificates, because OpenSSL checks a
    // list's signature before it relies on it.
    for (const auto& crl : store->GetCrls()) Check(X509_STORE_add_crl(trusted.get(), crl.get()));
  }

  // Must outlive the check, which holds just a pointer to it.
  Findings findings{flags};
  const auto check = Own(X509_STORE_CTX_new());
  Check(X509_STORE_CTX_init(check.get(), trusted.get(), leaf.GetX509(), others.get()));
  Check(X509_STORE_CTX_set_app_data(check.get(), &findings));
  // Has to follow X509_STORE_CTX_init, which sets the callback anew. Without a time from the
  // caller, OpenSSL uses the current one.
  X509_STORE_CTX_set_verify_cb(check.get(), GatherError);
  if (time) X509_STORE_CTX_set_time(check.get(), 0, *time);
  if (flags & CERT_CHAIN_REVOCATION_CHECK_END_CERT) X509_STORE_CTX_set_flags(check.get(), X509_V_FLAG_CRL_CHECK);
  if (flags & (CERT_CHAIN_REVOCATION_CHECK_CHAIN | CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT)) {
    // OpenSSL ignores CRL_CHECK_ALL unless CRL_CHECK is set as well.
    X509_STORE_CTX_set_flags(check.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
  }
  // Some faults end the check without a word to the callback.
  if (X509_verify_cert(check.get()) != 1) findings.ErrorStatus |= StatusBitOf(X509_STORE_CTX_get_error(check.get()));

  // The chain still belongs to the check and starts with the leaf.
  const STACK_OF(X509)* built = X509_STORE_CTX_get0_chain(check.get());
  Require(sk_X509_num(built) > 0, NTE_FAIL);
  std::vector<PCERT_CONTEXT> elements;
  // Each element is a new context made from the DER, so even the first has no owning store and
  // none of the properties set on the caller's context, such as its key.
  for (int i = 0; i < sk_X509_num(built); ++i) elements.push_back(Certificate::From(sk_X509_value(built, i)));
  return std::make_shared<CERT_CHAIN_CONTEXT>(
      CERT_CHAIN_CONTEXT{findings.ErrorStatus, InfoStatusOf(built), {elements}});
}

void CertFreeCertificateChain(PCERT_CHAIN_CONTEXT& chain) { chain.reset(); }

}  // namespace qz::capi
