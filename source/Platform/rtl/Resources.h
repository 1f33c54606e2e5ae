#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"

namespace qz {

QZ_EXCEPTION(EResNotFound, Exception);

/// Stands for the executable or for one loaded library.
enum class TModuleInstance : uintptr_t {};

TModuleInstance GetMainInstance();
/// The module that holds a function or a static variable; the executable for any other address.
TModuleInstance FindModuleInstance(const void* address);

/// Named data of the module that defines this object: `const TResource logo("Logo", LogoBytes);`. It can be found, by
/// any thread, as long as the object lives. The bytes are not copied.
class TResource {
 public:
  TResource(std::string_view name, std::string_view bytes);
  TResource(const TResource&) = delete;
  ~TResource();

 private:
  friend std::optional<std::string_view> FindResource(TModuleInstance instance, std::string_view name);

  TModuleInstance FInstance;
  std::string FName;
  std::string_view FBytes;
};

/// Names ignore case.
std::optional<std::string_view> FindResource(TModuleInstance instance, std::string_view name);
/// Raises EResNotFound.
std::string_view LoadResource(TModuleInstance instance, std::string_view name);

}  // namespace qz
