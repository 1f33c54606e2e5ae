#include "crypt/wincrypt/Exceptions.h"

namespace qz {
namespace {

template <class Class>
void Raise(std::string message, int32_t code) {
  throw Class(std::move(message), code);
}

struct KnownError {
  TCryptError Code;
  const char* Text;
  void (*Raiser)(std::string message, int32_t code) = Raise<EQzCryptException>;
};

// clang-format off
#define PLAIN(code) {code, #code}
#define CLASS(name) {CRYPT_E_##name, "CRYPT_E_" #name, Raise<EQzCRYPT_##name>}
constexpr KnownError KnownErrors[] = {
    {ERROR_CANCELLED, "ERROR_CANCELLED", Raise<EQzCryptAbort>},
    {NTE_BAD_ALGID, "The requested algorithm is not supported by the chosen provider! (NTE_BAD_ALGID)"},
    {NTE_BAD_KEY_STATE, "Key not valid for use in specified state! (NTE_BAD_KEY_STATE)"},
    {E_NO_SUCH_DOMAIN, "The specified domain either does not exist or could not be contacted."},
    {SCARD_E_NO_SERVICE, "The Smart card resource manager is not running (SCARD_E_NO_SERVICE)"},
    {CRYPT_I_NEW_PROTECTION_REQUIRED, "CRYPT_I_NEW_PROTECTION_REQUIRED", Raise<EQzCRYPT_NEW_PROTECTION_REQUIRED>},
    {CRYPT_E_NO_DECRYPT_CERT,
     "No certificate having a private key property was found for decrypting. (CRYPT_E_NO_DECRYPT_CERT)",
     Raise<EQzCRYPT_NO_DECRYPT_CERT>},

    PLAIN(ERROR_ACCESS_DENIED), PLAIN(ERROR_NOT_ENOUGH_MEMORY), PLAIN(ERROR_INVALID_PARAMETER), PLAIN(ERROR_BUSY),
    PLAIN(ERROR_MORE_DATA), PLAIN(ERROR_NO_MORE_ITEMS), PLAIN(NTE_BAD_UID), PLAIN(NTE_BAD_HASH), PLAIN(NTE_BAD_KEY),
    PLAIN(NTE_BAD_LEN), PLAIN(NTE_BAD_DATA), PLAIN(NTE_BAD_SIGNATURE), PLAIN(NTE_BAD_VER), PLAIN(NTE_BAD_FLAGS),
    PLAIN(NTE_BAD_TYPE), PLAIN(NTE_BAD_HASH_STATE), PLAIN(NTE_NO_KEY), PLAIN(NTE_NO_MEMORY), PLAIN(NTE_EXISTS),
    PLAIN(NTE_PERM), PLAIN(NTE_NOT_FOUND), PLAIN(NTE_DOUBLE_ENCRYPT), PLAIN(NTE_BAD_PROVIDER), PLAIN(NTE_BAD_PROV_TYPE),
    PLAIN(NTE_BAD_PUBLIC_KEY), PLAIN(NTE_BAD_KEYSET), PLAIN(NTE_PROV_TYPE_NOT_DEF), PLAIN(NTE_PROV_TYPE_ENTRY_BAD),
    PLAIN(NTE_KEYSET_NOT_DEF), PLAIN(NTE_KEYSET_ENTRY_BAD), PLAIN(NTE_PROV_TYPE_NO_MATCH),
    PLAIN(NTE_SIGNATURE_FILE_BAD), PLAIN(NTE_PROVIDER_DLL_FAIL), PLAIN(NTE_PROV_DLL_NOT_FOUND),
    PLAIN(NTE_BAD_KEYSET_PARAM), PLAIN(NTE_FAIL), PLAIN(NTE_SYS_ERR), PLAIN(NTE_INVALID_PARAMETER),

    CLASS(MSG_ERROR), CLASS(UNKNOWN_ALGO), CLASS(OID_FORMAT), CLASS(INVALID_MSG_TYPE), CLASS(UNEXPECTED_ENCODING),
    CLASS(AUTH_ATTR_MISSING), CLASS(HASH_VALUE), CLASS(INVALID_INDEX), CLASS(ALREADY_DECRYPTED), CLASS(NOT_DECRYPTED),
    CLASS(RECIPIENT_NOT_FOUND), CLASS(CONTROL_TYPE), CLASS(ISSUER_SERIALNUMBER), CLASS(SIGNER_NOT_FOUND),
    CLASS(ATTRIBUTES_MISSING), CLASS(STREAM_MSG_NOT_READY), CLASS(STREAM_INSUFFICIENT_DATA), CLASS(BAD_LEN),
    CLASS(BAD_ENCODE), CLASS(FILE_ERROR), CLASS(NOT_FOUND), CLASS(EXISTS), CLASS(NO_PROVIDER), CLASS(SELF_SIGNED),
    CLASS(DELETED_PREV), CLASS(NO_MATCH), CLASS(UNEXPECTED_MSG_TYPE), CLASS(NO_KEY_PROPERTY), CLASS(BAD_MSG),
    CLASS(NO_SIGNER), CLASS(PENDING_CLOSE), CLASS(REVOKED), CLASS(NO_REVOCATION_DLL), CLASS(NO_REVOCATION_CHECK),
    CLASS(REVOCATION_OFFLINE), CLASS(NOT_IN_REVOCATION_DATABASE), CLASS(INVALID_NUMERIC_STRING),
    CLASS(INVALID_PRINTABLE_STRING), CLASS(INVALID_IA5_STRING), CLASS(INVALID_X500_STRING), CLASS(NOT_CHAR_STRING),
    CLASS(FILERESIZED), CLASS(SECURITY_SETTINGS), CLASS(NO_VERIFY_USAGE_DLL), CLASS(NO_VERIFY_USAGE_CHECK),
    CLASS(VERIFY_USAGE_OFFLINE), CLASS(NOT_IN_CTL), CLASS(NO_TRUSTED_SIGNER), CLASS(MISSING_PUBKEY_PARA),
    CLASS(OSS_ERROR), CLASS(ASN1_BADARGS), CLASS(ASN1_BADTAG),
};
#undef CLASS
#undef PLAIN
// clang-format on

}  // namespace

void RaiseLastCryptError(std::string_view apiName) {
  const int32_t code = capi::GetLastError();
  if (code == 0) return;
  if (code == ERROR_INVALID_PASSWORD) throw EQzCryptException("Error 86: The specified password is not correct!", code);
  const std::string prefix = Format("The following error was raised while trying to execute %s\r\n", apiName);
  for (const KnownError& known : KnownErrors) {
    if (known.Code == code) known.Raiser(prefix + known.Text, code);
  }
  throw EQzCryptException("%sUnknown crypt error %d", {prefix, code}, code);
}

}  // namespace qz
