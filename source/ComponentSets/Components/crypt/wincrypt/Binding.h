#pragma once

#include <algorithm>
#include <atomic>

#include "Platform/cryptoapi/Exports.h"
#include "crypt/wincrypt/Exceptions.h"

namespace qz {

using TCryptSlot = std::atomic<void*>;

/// Fills an empty slot with an export of the library (a capi::Library). Raises EAssertionFailed when there is none.
void LoadCryptFunction(uint8_t libIndex, TCryptSlot& slot, std::string_view name);
/// Empties the slots of all wrappers; each binds again on its next call.
void QzUnInitializeCrypt();

/// The layer's functions, each bound on first use.
namespace bound {

[[noreturn]] void RaiseMissing(std::string_view name);

template <class Signature>
class Function;

template <class Result, class... Parameters>
class Function<Result(Parameters...)> {
 public:
  constexpr Function(capi::Library library, const char* name, const char* exportName)
      : FLibrary(library), FName(name), FExportName(exportName) {}

  /// Nothing when the function failed.
  capi::Outcome<Result> Try(Parameters... arguments) {
    void* address;
    while (!(address = FSlot)) LoadCryptFunction(FLibrary, FSlot, FExportName);
    return reinterpret_cast<capi::Outcome<Result> (*)(Parameters...)>(address)(std::forward<Parameters>(arguments)...);
  }

  /// Raises when the function failed, unless its error is 0 or one of those `expected`.
  capi::Outcome<Result> Unless(std::initializer_list<TCryptError> expected, Parameters... arguments) {
    auto outcome = Try(std::forward<Parameters>(arguments)...);
    if (!outcome && std::find(expected.begin(), expected.end(), capi::GetLastError()) == expected.end()) Raise();
    return outcome;
  }

  /// Raises when the function failed. Returns its result, or whether it succeeded when it has none.
  auto operator()(Parameters... arguments) {
    auto outcome = Unless({}, std::forward<Parameters>(arguments)...);
    if constexpr (std::is_void_v<Result>) {
      return outcome.has_value();
    } else {
      return std::move(outcome).value_or(Result());
    }
  }

  /// Serves a caller's buffer and returns the size of the data. A null buffer asks only for that.
  size_t CopyOut(ByteSpan data, std::span<uint8_t> buffer) const {
    if (buffer.data() && buffer.size() < data.size()) {
      capi::SetLastError(ERROR_MORE_DATA);
      Raise();
    }
    if (buffer.data()) std::copy(data.begin(), data.end(), buffer.begin());
    return data.size();
  }

  void Raise() const { RaiseLastCryptError(FName); }
  void Unbind() { FSlot = nullptr; }

 private:
  capi::Library FLibrary;
  const char* FName;
  const char* FExportName;
  TCryptSlot FSlot = nullptr;
};

#define QZ_DECLARE(Library, Name, Suffix) extern Function<decltype(capi::Name)> Name;
QZ_CRYPTOAPI_EXPORTS(QZ_DECLARE)
#undef QZ_DECLARE

}  // namespace bound
}  // namespace qz
