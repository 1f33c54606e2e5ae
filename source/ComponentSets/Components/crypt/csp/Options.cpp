/*
 * Turns the options into flags for opening a key container and keeps them consistent with
 * PersistContainer, on which several of them depend.
 */
#include "crypt/csp/Options.h"

#include "crypt/csp/Csp.h"

namespace qz {

void TQzCspOptions::Assign(const TPersistent& source) {
  const auto* options = dynamic_cast<const TQzCspOptions*>(&source);
  if (!options) return TPersistent::Assign(source);
  // FOwner is not copied, so each object stays tied to its own component.
  FValues = options->FValues;
}

uint32_t TQzCspOptions::GetFlags() const {
  return (FValues.PersistContainer ? 0 : CRYPT_VERIFYCONTEXT) | (FValues.CanCreateNew ? CRYPT_NEWKEYSET : 0) |
         (FValues.Machine ? CRYPT_MACHINE_KEYSET : 0) | (FValues.Silent ? CRYPT_SILENT : 0);
}

void TQzCspOptions::SetPersistContainer(bool value) {
  if (value == FValues.PersistContainer) return;
  FValues.PersistContainer = value;
  if (value) return;
  FValues = {.Silent = FValues.Silent};
  if (FOwner) FOwner->FContainerName.clear();
}

void TQzCspOptions::SetNeedingContainer(bool& option, bool value) {
  // `option` is a field of FValues. SetPersistContainer(true) changes only its own flag, so the
  // value set here survives it.
  option = value;
  if (value) SetPersistContainer(true);
}

}  // namespace qz
