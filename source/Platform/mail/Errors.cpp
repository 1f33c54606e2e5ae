/*
 * Remembers, for each thread, the last failure text reported, and raises failed results as
 * exceptions carrying it.
 */
#include "Platform/mail/Errors.h"

namespace qz {
namespace {

struct TLastError {
  HRESULT Code = S_OK;
  std::string Text;
};
thread_local TLastError LastError;

}  // namespace

void QzSetLastMAPIError(HRESULT code, std::string_view text) { LastError = {code, std::string(text)}; }

std::string OleErrorText(HRESULT code) {
  // A text kept for another code is ignored.
  if (LastError.Code == code && !LastError.Text.empty()) return LastError.Text;
  return Format("OLE error %.8X", static_cast<uint32_t>(code));
}

void OleCheck(HRESULT result) {
  if (Failed(result)) throw EOleSysError(OleErrorText(result), result);
}

}  // namespace qz
