#pragma once

#include "Platform/cryptoapi/Errors.h"
#include "Platform/rtl/Exception.h"

namespace qz {

/// Adds the code of a failure, usually a TCryptError, to an exception class.
template <class Base>
class WithErrorCode : public Base {
 public:
  WithErrorCode(std::string message, int32_t errorCode) : Base(std::move(message)), FErrorCode(errorCode) {}
  WithErrorCode(std::string_view format, std::initializer_list<detail::FormatArgument> arguments, int32_t errorCode)
      : WithErrorCode(detail::Format(format, arguments), errorCode) {}

  int32_t GetErrorCode() const { return FErrorCode; }

 private:
  int32_t FErrorCode;
};

class EQzCryptException : public WithErrorCode<Exception> {
 public:
  using WithErrorCode::WithErrorCode;
};

/// The user cancelled.
class EQzCryptAbort : public WithErrorCode<EAbort> {
 public:
  using WithErrorCode::WithErrorCode;
};

/// Raises the exception for the thread's last error, naming the function that failed. Returns when that error is 0.
void RaiseLastCryptError(std::string_view apiName);

// One class for each CRYPT_E_ code.
QZ_EXCEPTION(EQzCRYPT_MSG_ERROR, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_UNKNOWN_ALGO, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_OID_FORMAT, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_INVALID_MSG_TYPE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_UNEXPECTED_ENCODING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_AUTH_ATTR_MISSING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_HASH_VALUE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_INVALID_INDEX, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_ALREADY_DECRYPTED, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NOT_DECRYPTED, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_RECIPIENT_NOT_FOUND, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_CONTROL_TYPE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_ISSUER_SERIALNUMBER, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_SIGNER_NOT_FOUND, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_ATTRIBUTES_MISSING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_STREAM_MSG_NOT_READY, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_STREAM_INSUFFICIENT_DATA, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NEW_PROTECTION_REQUIRED, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_BAD_LEN, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_BAD_ENCODE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_FILE_ERROR, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NOT_FOUND, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_EXISTS, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_PROVIDER, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_SELF_SIGNED, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_DELETED_PREV, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_MATCH, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_UNEXPECTED_MSG_TYPE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_KEY_PROPERTY, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_DECRYPT_CERT, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_BAD_MSG, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_SIGNER, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_PENDING_CLOSE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_REVOKED, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_REVOCATION_DLL, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_REVOCATION_CHECK, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_REVOCATION_OFFLINE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NOT_IN_REVOCATION_DATABASE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_INVALID_NUMERIC_STRING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_INVALID_PRINTABLE_STRING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_INVALID_IA5_STRING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_INVALID_X500_STRING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NOT_CHAR_STRING, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_FILERESIZED, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_SECURITY_SETTINGS, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_VERIFY_USAGE_DLL, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_VERIFY_USAGE_CHECK, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_VERIFY_USAGE_OFFLINE, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NOT_IN_CTL, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_NO_TRUSTED_SIGNER, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_MISSING_PUBKEY_PARA, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_OSS_ERROR, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_ASN1_BADARGS, EQzCryptException);
QZ_EXCEPTION(EQzCRYPT_ASN1_BADTAG, EQzCryptException);

}  // namespace qz
