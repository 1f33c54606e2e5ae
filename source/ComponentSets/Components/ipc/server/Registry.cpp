/*
 * Keeps the list of server modules and the single registry object that holds it, which is made on
 * first use. Lookups share FLock and changes take it exclusively; the list holds plain pointers,
 * so free notifications take a module out when it is destroyed elsewhere. Modules made by
 * RegisterModule have the registry as owner and are deleted with it.
 */
#include "ipc/server/Registry.h"

#include <algorithm>

#include "ipc/describe/Members.h"

namespace qz {
namespace {

std::mutex GRegistryLock;
std::atomic<TQzAppServerModules*> GRegistry = nullptr;

std::string InstanceClassName(const TQzAppServerCustomModule* module) {
  const TComponent* instance = module->GetInstance();
  return instance ? instance->ClassName() : module->ClassName();
}

}  // namespace

TQzAppServerModules& RegisteredModules() {
  // The acquire pairs with the release below, so a thread that sees the pointer also sees the
  // finished object. Only a thread that finds null takes the lock, and it tests again there, as
  // another may have made the registry meanwhile.
  if (TQzAppServerModules* registry = GRegistry.load(std::memory_order_acquire)) return *registry;
  const std::lock_guard lock(GRegistryLock);
  if (!GRegistry.load(std::memory_order_relaxed)) GRegistry.store(new TQzAppServerModules, std::memory_order_release);
  return *GRegistry.load(std::memory_order_relaxed);
}

TQzAppServerCustomModule* RegisterAppServerModule(TComponent* instance, std::string_view moduleName) {
  return RegisteredModules().RegisterModule(instance, moduleName);
}

void FreeRegisteredModules() {
  const std::lock_guard lock(GRegistryLock);
  // The pointer is null and the lock still held while the destructor runs, so code reached from
  // there must not call RegisteredModules, which would wait for this same lock.
  delete GRegistry.exchange(nullptr);
}

QZ_DESCRIBE_CLASS(TQzAppServerModules) { t.Name("uQzAppServer.TQzAppServerModules"); }

TQzAppServerModules::TQzAppServerModules() : FLogger(Logger().GetLogger("AppServer.Modules")) {}

TQzAppServerModules::~TQzAppServerModules() {
  // The modules made here are owned components; the others belong to their owners and are only forgotten.
  std::vector<TQzAppServerCustomModule*> modules;
  {
    const std::lock_guard lock(FLock);
    // The list is emptied under the lock but walked without it, because deleting a module can come
    // back through Notification, which takes FLock itself.
    modules.swap(FModuleList);
  }
  for (auto module = modules.rbegin(); module != modules.rend(); ++module) {
    (*module)->FRegistered = false;
    if ((*module)->GetOwner() == this) {
      delete *module;
    } else {
      // A module that outlives the registry must not notify it any more.
      RemoveFreeNotification(*module);
    }
  }
}

TQzAppServerCustomModule* TQzAppServerModules::RegisterModule(TComponent* instance, std::string_view moduleName) {
  QZ_ASSERT(instance, "RegisterModule needs an instance!");
  const std::string name(moduleName.empty() ? std::string_view(instance->GetName()) : moduleName);
  // Checked before the module is made, so that a refused name leaves nothing behind.
  describe::CheckModuleName(name);
  FLogger->Info("Module " + name + " registered");
  auto* module = new TQzAppServerCustomModule(this);
  module->SetInstance(instance);
  module->SetModuleName(name);
  return module;
}

void TQzAppServerModules::AddModule(TQzAppServerCustomModule* module) {
  FLogger->Info("Module " + InstanceClassName(module) + " added");
  const std::lock_guard lock(FLock);
  // Test and insertion share one exclusive lock, so two threads cannot list a module twice.
  if (std::ranges::count(FModuleList, module) > 0) return;
  FModuleList.push_back(module);
  FreeNotification(module);
}

void TQzAppServerModules::RemoveModule(TQzAppServerCustomModule* module) {
  FLogger->Info("Module " + InstanceClassName(module) + " removed");
  const std::lock_guard lock(FLock);
  // Takes the module off the list without deleting it; one that is not listed changes nothing.
  std::erase(FModuleList, module);
}

void TQzAppServerModules::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    // The module is half destroyed, so it is only compared.
    const std::lock_guard lock(FLock);
    const size_t removed = std::erase_if(
        FModuleList, [&](TQzAppServerCustomModule* module) { return static_cast<TComponent*>(module) == component; });
    if (removed > 0) FLogger->Info("Module: " + component->GetName() + " removed from the list of active modules");
  }
  TComponent::Notification(component, operation);
}

int TQzAppServerModules::Count() {
  const std::shared_lock lock(FLock);
  return static_cast<int>(FModuleList.size());
}

TQzAppServerCustomModule* TQzAppServerModules::GetModule(int idx) {
  const std::shared_lock lock(FLock);
  // The list may shrink between Count and this call, so a loop over all modules should use the
  // copy from GetModules.
  CheckIndex(idx, FModuleList.size());
  return FModuleList[idx];
}

std::vector<TQzAppServerCustomModule*> TQzAppServerModules::GetModules() {
  const std::shared_lock lock(FLock);
  return FModuleList;
}

TQzAppServerCustomModule* TQzAppServerModules::FindModule(std::string_view moduleName) {
  {
    const std::shared_lock lock(FLock);
    for (TQzAppServerCustomModule* module : FModuleList) {
      // IsModule runs under the shared lock, so it must not add or remove modules: that needs the
      // same lock exclusively.
      if (module->IsModule(moduleName)) return module;
    }
  }
  FLogger->Info("Module " + std::string(moduleName) + " requested, but not found");
  return nullptr;
}

bool TQzAppServerModules::FindModule(std::string& moduleName, TQzAppServerCustomModule*& module) {
  // The cast picks the other overload. On a miss `module` is null and `moduleName` keeps what the
  // caller passed.
  module = FindModule(std::string_view(moduleName));
  if (module) moduleName = module->GetModuleName();
  return module != nullptr;
}

}  // namespace qz
