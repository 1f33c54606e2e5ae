#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/Automation.h"
#include "Platform/rtl/Format.h"

// The result codes that a mail provider answers, and the exceptions they become.

namespace qz {

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT MAPI_E_NO_SUPPORT = static_cast<HRESULT>(0x80040102);
inline constexpr HRESULT MAPI_E_NOT_FOUND = static_cast<HRESULT>(0x8004010F);
inline constexpr HRESULT MAPI_E_VERSION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT MAPI_E_LOGON_FAILED = static_cast<HRESULT>(0x80040111);

inline bool Succeeded(HRESULT result) { return result >= 0; }
inline bool Failed(HRESULT result) { return result < 0; }

/// A failed result code, raised.
class EOleSysError : public EOleError {
 public:
  EOleSysError(std::string message, HRESULT code) : EOleError(std::move(message)), FErrorCode(code) {}
  HRESULT GetErrorCode() const { return FErrorCode; }

 private:
  HRESULT FErrorCode;
};

/// Raises EOleSysError for a failed result, with the text the provider last gave for it when there is one.
void OleCheck(HRESULT result);
/// The text that OleCheck raises for a code: the provider's, else "OLE error XXXXXXXX".
std::string OleErrorText(HRESULT code);

/// What the mail layer and its components raise with a code of their own.
class EQzMAPIException : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
};

/// The exception for the caller to raise: `throw CreateQzMAPIException(E_FAIL, "No session specified!")`.
inline EQzMAPIException CreateQzMAPIException(HRESULT code, std::string_view text) {
  return EQzMAPIException(std::string(text), code);
}
template <class... Arguments>
EQzMAPIException CreateQzMAPIException(HRESULT code, std::string_view format, const Arguments&... arguments) {
  return EQzMAPIException(Format(format, arguments...), code);
}

/// Lets a provider say why its last call on this thread failed; OleCheck reports it. An empty text forgets it.
void QzSetLastMAPIError(HRESULT code, std::string_view text);

}  // namespace qz
