#pragma once

#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/server/Module.h"

namespace qz {

/// The process-wide list of modules, in which requests find the module they name. Every module lists itself when it
/// is made and leaves when it, or its instance, is destroyed. Any thread may use it.
class TQzAppServerModules : public TComponent {
 public:
  QZ_DECLARE_CLASS(TQzAppServerModules);

  TQzAppServerModules();
  /// Frees the modules that RegisterModule made.
  ~TQzAppServerModules() override;

  /// Publishes any component under a name, its own when `moduleName` is empty, through a module that the registry
  /// owns. The module leaves the list with the component.
  TQzAppServerCustomModule* RegisterModule(TComponent* instance, std::string_view moduleName = {});
  /// A module that is listed already stays where it is.
  void AddModule(TQzAppServerCustomModule* module);
  void RemoveModule(TQzAppServerCustomModule* module);

  int Count();
  /// Raises EListError for an index outside the list. The module lives as long as its owner keeps it.
  TQzAppServerCustomModule* GetModule(int idx);
  /// The listed modules, oldest first.
  std::vector<TQzAppServerCustomModule*> GetModules();
  /// The first listed module that answers to the name (by default: its own, ignoring case); null when none does.
  TQzAppServerCustomModule* FindModule(std::string_view moduleName);
  /// The same; when found, `moduleName` becomes the module's own spelling.
  bool FindModule(std::string& moduleName, TQzAppServerCustomModule*& module);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  IQzLogger* FLogger;
  /// Every call looks a module up, and modules come and go rarely.
  std::shared_mutex FLock;
  std::vector<TQzAppServerCustomModule*> FModuleList;
};

/// The registry, made on first use; the first module must be made before other threads use it.
TQzAppServerModules& RegisteredModules();
/// RegisteredModules().RegisterModule.
TQzAppServerCustomModule* RegisterAppServerModule(TComponent* instance, std::string_view moduleName = {});

}  // namespace qz
