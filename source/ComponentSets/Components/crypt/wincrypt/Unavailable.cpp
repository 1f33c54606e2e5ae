/*
 * Each function ignores its arguments and passes its own name, through __func__, to
 * bound::RaiseMissing, so renaming one changes the reported name. None has a return statement, so
 * RaiseMissing must not come back.
 */
#include "crypt/wincrypt/Unavailable.h"

#include "crypt/wincrypt/Binding.h"

namespace qz {

SIGNER_CONTEXT* SignerSignEx(uint32_t, SIGNER_SUBJECT_INFO*, SIGNER_CERT*, SIGNER_SIGNATURE_INFO*,
                             SIGNER_PROVIDER_INFO*, std::string_view, void*, void*) {
  bound::RaiseMissing(__func__);
}

SIGNER_CONTEXT* SignerTimeStampEx(uint32_t, SIGNER_SUBJECT_INFO*, std::string_view, void*, void*) {
  bound::RaiseMissing(__func__);
}

int32_t SignerFreeSignerContext(SIGNER_CONTEXT*) { bound::RaiseMissing(__func__); }

uint64_t CryptImportPublicKeyInfoEx2(uint32_t, const CERT_PUBLIC_KEY_INFO&, uint32_t, void*) {
  bound::RaiseMissing(__func__);
}

}  // namespace qz
