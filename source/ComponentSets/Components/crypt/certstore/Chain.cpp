#include "crypt/certstore/Chain.h"

#include "crypt/certstore/Store.h"
#include "crypt/utils/Flags.h"
#include "crypt/wincrypt/Certificates.h"

namespace qz {
namespace {

constexpr FlagMeaning<TQzChainRevocationCheck> RevocationChecks[] = {
    {crcEndCert, CERT_CHAIN_REVOCATION_CHECK_END_CERT},
    {crcChain, CERT_CHAIN_REVOCATION_CHECK_CHAIN},
    {crcExludeRoot, CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT}};

// These two have a row for each bit that the layer can set.
constexpr FlagMeaning<TQzCertTrustErrorStatusFlag> Errors[] = {
    {cteIS_NOT_TIME_VALID, CERT_TRUST_IS_NOT_TIME_VALID},
    {cteIS_REVOKED, CERT_TRUST_IS_REVOKED},
    {cteIS_NOT_SIGNATURE_VALID, CERT_TRUST_IS_NOT_SIGNATURE_VALID},
    {cteIS_NOT_VALID_FOR_USAGE, CERT_TRUST_IS_NOT_VALID_FOR_USAGE},
    {cteIS_UNTRUSTED_ROOT, CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN},
    {cteREVOCATION_STATUS_UNKNOWN, CERT_TRUST_REVOCATION_STATUS_UNKNOWN},
    {cteIS_CYCLIC, CERT_TRUST_IS_CYCLIC},
    {cteINVALID_EXTENSION, CERT_TRUST_INVALID_EXTENSION},
    {cteINVALID_BASIC_CONSTRAINTS, CERT_TRUST_INVALID_BASIC_CONSTRAINTS},
    {cteHAS_NOT_SUPPORTED_NAME_CONSTRAINT, CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT},
    {cteHAS_NOT_PERMITTED_NAME_CONSTRAINT, CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT},
    {cteHAS_EXCLUDED_NAME_CONSTRAINT, CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT},
    {cteHAS_NOT_SUPPORTED_CRITICAL_EXT, CERT_TRUST_HAS_NOT_SUPPORTED_CRITICAL_EXT}};
constexpr FlagMeaning<TQzCertTrustInfoStatusFlag> Infos[] = {
    {ctiHAS_KEY_MATCH_ISSUER, CERT_TRUST_HAS_KEY_MATCH_ISSUER},
    {ctiHAS_NAME_MATCH_ISSUER, CERT_TRUST_HAS_NAME_MATCH_ISSUER},
    {ctiIS_SELF_SIGNED, CERT_TRUST_IS_SELF_SIGNED}};

}  // namespace

TQzCertificateChain::TQzCertificateChain(const TQzCertificate& cert, TQzChainRevocationCheck revocationCheck,
                                         TQzChainEngine chainEngine)
    : FCertChain(CertGetCertificateChain(
          chainEngine == ceLocalMachine ? HCCE_LOCAL_MACHINE : HCCE_CURRENT_USER, cert.GetContext(false), std::nullopt,
          cert.GetStore() ? cert.GetStore()->GetCERTSTORE() : 0, FlagsOf({revocationCheck}, RevocationChecks))) {}

TQzCertTrustStatus TQzCertificateChain::GetTrustStatus() const {
  const uint32_t errors = FCertChain->ErrorStatus;
  return {errors == 0 ? TQzCertTrustErrorStatus{cteNO_ERROR} : MembersOf(errors, Errors),
          MembersOf(FCertChain->InfoStatus, Infos)};
}

}  // namespace qz
