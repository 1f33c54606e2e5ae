/*
 * Wraps functions that throw Failure as exports that return an empty Outcome and leave the error
 * code in a thread-local variable, and finds an export's address by library and name.
 */
#include "Platform/cryptoapi/Exports.h"

#include "Platform/cryptoapi/detail/OpenSsl.h"

namespace qz::capi {
namespace {

thread_local int32_t LastError = 0;

template <auto Function>
struct Export;

template <class Result, class... Parameters, Result (*Function)(Parameters...)>
struct Export<Function> {
  static Outcome<Result> Call(Parameters... arguments) try {
    const LibraryScope scope;
    if constexpr (std::is_void_v<Result>) {
      Function(std::forward<Parameters>(arguments)...);
      return std::monostate();
    } else {
      return Function(std::forward<Parameters>(arguments)...);
    }
  } catch (const Failure& failure) {
    // Success leaves the previous code in place, so test the Outcome first.
    LastError = failure.Code;
    return std::nullopt;
  }
};

}  // namespace

int32_t GetLastError() { return LastError; }
void SetLastError(int32_t code) { LastError = code; }

void* FindExport(uint8_t library, std::string_view name) {
// Adjacent literals are joined: CryptSignHash with the suffix "W" is found as "CryptSignHashW".
#define QZ_MATCH(Library, Function, Suffix) \
  if (library == Library && name == #Function Suffix) return reinterpret_cast<void*>(&Export<Function>::Call);
  QZ_CRYPTOAPI_EXPORTS(QZ_MATCH)
#undef QZ_MATCH
  return nullptr;
}

}  // namespace qz::capi
