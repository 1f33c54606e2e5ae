/*
 * Keeps a process-wide list of the living TResource objects, which add themselves when constructed
 * and leave when destroyed. A lookup needs both the module and the name to match, so two modules
 * may use the same name.
 */
#include "Platform/rtl/Resources.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <mutex>
#include <vector>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

struct Defined {
  std::mutex Lock;
  std::vector<const TResource*> Resources;
};

// Built inside the first TResource constructor, whatever the order of static initialisation, and
// so destroyed after that static resource.
Defined& TheDefined() {
  static Defined defined;
  return defined;
}

std::optional<TModuleInstance> ModuleAt(const void* address) {
  Dl_info module;
  if (dladdr(address, &module) == 0) return std::nullopt;
  return TModuleInstance{reinterpret_cast<uintptr_t>(module.dli_fbase)};
}

}  // namespace

TModuleInstance GetMainInstance() {
  // The program headers lie within the executable's own image, so their address identifies it.
  return ModuleAt(reinterpret_cast<const void*>(getauxval(AT_PHDR))).value_or(TModuleInstance{});
}

TModuleInstance FindModuleInstance(const void* address) { return ModuleAt(address).value_or(GetMainInstance()); }

TResource::TResource(std::string_view name, std::string_view bytes) : FName(name), FBytes(bytes) {
  // The object's own address tells its module; one on the stack or heap counts as the
  // executable's.
  FInstance = FindModuleInstance(&FName);
  const std::scoped_lock lock(TheDefined().Lock);
  // Comes last, so that another thread finds only a filled object.
  TheDefined().Resources.push_back(this);
}

TResource::~TResource() {
  const std::scoped_lock lock(TheDefined().Lock);
  std::erase(TheDefined().Resources, this);
}

std::optional<std::string_view> FindResource(TModuleInstance instance, std::string_view name) {
  const std::scoped_lock lock(TheDefined().Lock);
  for (const TResource* resource : TheDefined().Resources) {
    // Among duplicates the one registered first wins.
    if (resource->FInstance == instance && SameText(resource->FName, name)) return resource->FBytes;
  }
  return std::nullopt;
}

std::string_view LoadResource(TModuleInstance instance, std::string_view name) {
  if (const auto bytes = FindResource(instance, name)) return *bytes;
  throw EResNotFound(Format("Resource %s not found", name));
}

}  // namespace qz
