#pragma once

#include <string_view>

#include "Platform/rtl/Ref.h"

namespace qz {

/// Hands web and mail addresses to the programs that deal with them.
class ILinkOpener : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5D17B8E2-A943-4C6E-8F20-71C4E9B35A08}";

  /// Whether this machine has a program for a scheme: "http" or "mailto".
  virtual bool CanOpen(std::string_view scheme) const = 0;
  /// Raises an exception that tells why the address could not be opened.
  virtual void Open(std::string_view address) = 0;
};

/// By default the desktop's own services. Both belong to the user-interface thread.
Ref<ILinkOpener> GetLinkOpener();
/// Null puts the default back.
void SetLinkOpener(Ref<ILinkOpener> opener);

}  // namespace qz
