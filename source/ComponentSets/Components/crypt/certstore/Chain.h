#pragma once

#include "Platform/cryptoapi/Certificates.h"
#include "Platform/rtl/Object.h"
#include "Platform/rtl/Set.h"

namespace qz {

class TQzCertificate;

/// Whose system stores a chain is built from. The user's engine sees the machine's too.
enum class TQzChainEngine : uint8_t { ceCurrentUser, ceLocalMachine };
using enum TQzChainEngine;

/// Revocation lists are taken from the stores, never from the network. Without one the status is unknown.
enum class TQzChainRevocationCheck : uint8_t { crcNone, crcEndCert, crcChain, crcExludeRoot };
using enum TQzChainRevocationCheck;

enum class TQzCertTrustErrorStatusFlag : uint8_t {
  cteNO_ERROR,
  cteIS_NOT_TIME_VALID,
  cteIS_REVOKED,
  cteIS_NOT_SIGNATURE_VALID,
  cteIS_NOT_VALID_FOR_USAGE,
  /// Also when an issuer is missing.
  cteIS_UNTRUSTED_ROOT,
  cteREVOCATION_STATUS_UNKNOWN,
  cteIS_CYCLIC,
  cteINVALID_EXTENSION,
  cteINVALID_POLICY_CONSTRAINTS,
  cteINVALID_BASIC_CONSTRAINTS,
  cteINVALID_NAME_CONSTRAINTS,
  cteHAS_NOT_SUPPORTED_NAME_CONSTRAINT,
  cteHAS_NOT_DEFINED_NAME_CONSTRAINT,
  cteHAS_NOT_PERMITTED_NAME_CONSTRAINT,
  cteHAS_EXCLUDED_NAME_CONSTRAINT,
  cteIS_OFFLINE_REVOCATION,
  cteNO_ISSUANCE_CHAIN_POLICY,
  cteIS_EXPLICIT_DISTRUST,
  cteHAS_NOT_SUPPORTED_CRITICAL_EXT,
  /// Is never reported: neither a hash's strength nor a key's is judged.
  cteHAS_WEAK_SIGNATURE,
};
using enum TQzCertTrustErrorStatusFlag;
using TQzCertTrustErrorStatus = Set<TQzCertTrustErrorStatusFlag>;

enum class TQzCertTrustInfoStatusFlag : uint8_t {
  ctiHAS_EXACT_MATCH_ISSUER,
  ctiHAS_KEY_MATCH_ISSUER,
  ctiHAS_NAME_MATCH_ISSUER,
  ctiIS_SELF_SIGNED,
  ctiHAS_PREFERRED_ISSUER,
  ctiHAS_ISSUANCE_CHAIN_POLICY,
  ctiHAS_VALID_NAME_CONSTRAINTS,
  ctiIS_PEER_TRUSTED,
  ctiHAS_CRL_VALIDITY_EXTENDED,
  ctiIS_FROM_EXCLUSIVE_TRUST_STORE,
  ctiIS_COMPLEX_CHAIN,
  ctiIS_CA_TRUSTED,
};
using enum TQzCertTrustInfoStatusFlag;
using TQzCertTrustInfoStatus = Set<TQzCertTrustInfoStatusFlag>;

struct TQzCertTrustStatus {
  /// Exactly {cteNO_ERROR} for a chain that is good.
  TQzCertTrustErrorStatus ErrorStatus;
  TQzCertTrustInfoStatus InfoStatus;
};

class IQzCertificateChain : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{1D98664A-2F75-4F49-8D9B-31943DA0F7A0}";

  /// The number of simple chains, which is 1, and not that of the certificates.
  virtual int Count() const = 0;
  virtual TQzCertTrustStatus GetTrustStatus() const = 0;
};

/// The way from a certificate to a root in the system store ROOT, through CA, MY and the certificate's own store.
class TQzCertificateChain : public TInterfacedObject, public IQzCertificateChain {
 public:
  TQzCertificateChain(const TQzCertificate& cert, TQzChainRevocationCheck revocationCheck, TQzChainEngine chainEngine);

  int Count() const override { return static_cast<int>(FCertChain->Chains.size()); }
  TQzCertTrustStatus GetTrustStatus() const override;

 private:
  PCERT_CHAIN_CONTEXT FCertChain;
};

}  // namespace qz
