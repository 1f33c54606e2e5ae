#pragma once

// The API description: the published modules, their methods, events and parameters, and every type that these use,
// as one XML document with the root "API", read and written through small records.

#include <string>
#include <string_view>

#include "ipc/describe/ApiRecords.h"

namespace qz {

class TQzAppServer;

/// The description of the registered modules as they are now. Copies share the document.
struct TQzAppServerRtti {
  TQzAppServerRtti() = default;
  /// All modules, or those whose name equals `moduleName` exactly. The root declares xsi and xsd, and the server's
  /// TargetNameSpace (none without a server) as its default namespace. Errors of the DOM and the serializer go on to
  /// the caller.
  static TQzAppServerRtti Create(const TQzAppServer* appServer, std::string_view moduleName = {});

  TQzASRModules GetModules() const;
  TQzASRTypes GetTypes() const;
  /// Indented, without a byte order mark. Raises when the file cannot be written.
  void SaveToFile(std::string_view fileName) const;
  const Ref<TQzDOMDocument>& GetDocument() const { return FDocument; }

  Ref<TQzDOMDocument> FDocument;
};

/// A document with the root "API", its namespaces and its settings, and no modules.
TQzAppServerRtti QzCreateAppServerRtti(std::string_view targetNamespace);

}  // namespace qz
