#pragma once

#include <string>

#include "Platform/designer/Designer.h"
#include "Platform/exchange/EWSSession.h"

// The design-time registration of the Exchange session: a development environment calls Register when it loads the
// package.

namespace qz::fmx {

/// Puts TQzEWSSession on the palette page "Harbex" for FMX forms, with TQzEWSSessionEditor. Raises EComponentError
/// when called a second time without the registrations being dropped in between.
void Register();

/// The session's context menu: the package's version and the maker's web address, both for information.
class TQzEWSSessionEditor : public TComponentEditor {
 public:
  using TComponentEditor::TComponentEditor;

  int GetVerbCount() const override { return 2; }
  /// 0: "8.2.3.21"; 1: the maker's web address; any other: empty.
  std::string GetVerb(int index) const override;
};

}  // namespace qz::fmx
