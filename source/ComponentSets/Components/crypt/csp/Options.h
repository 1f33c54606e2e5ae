#pragma once

#include "Platform/rtl/Object.h"

namespace qz {

class TQzCSP;

/// How a TQzCSP opens its key container. Changes count from its next activation.
class TQzCspOptions : public TPersistent {
 public:
  QZ_DECLARE_CLASS(TQzCspOptions);

  explicit TQzCspOptions(TQzCSP* owner = nullptr) : FOwner(owner) {}

  void Assign(const TPersistent& source) override;
  /// The flags for CryptAcquireContext.
  uint32_t GetFlags() const;

  /// Off, the keys live in memory only. Turning it off clears the owner's container name and every option but Silent.
  bool GetPersistContainer() const { return FValues.PersistContainer; }
  void SetPersistContainer(bool value);

  /// Turning one of these three on also turns PersistContainer on.
  bool GetUseExistingContainer() const { return FValues.UseExisting; }
  void SetUseExistingContainer(bool value) { SetNeedingContainer(FValues.UseExisting, value); }
  void SetUseExisting(bool value) { SetUseExistingContainer(value); }
  /// Without UseExistingContainer, a container that exists already is refused.
  bool GetCanCreateNewContainer() const { return FValues.CanCreateNew; }
  void SetCanCreateNewContainer(bool value) { SetNeedingContainer(FValues.CanCreateNew, value); }
  /// Deletes the container even if this component did not make it, or was refused it.
  bool GetDeleteContainerAfterClose() const { return FValues.DeleteAfterClose; }
  void SetDeleteContainerAfterClose(bool value) { SetNeedingContainer(FValues.DeleteAfterClose, value); }

  /// A second set of container names. It too is private to the user.
  bool GetMachineContainer() const { return FValues.Machine; }
  void SetMachineContainer(bool value) { FValues.Machine = value; }
  bool GetSilent() const { return FValues.Silent; }
  void SetSilent(bool value) { FValues.Silent = value; }

 private:
  struct Values {
    bool PersistContainer = false, UseExisting = false, CanCreateNew = false, DeleteAfterClose = false;
    bool Machine = false, Silent = false;
  };

  void SetNeedingContainer(bool& option, bool value);

  TQzCSP* FOwner;
  Values FValues;
};

}  // namespace qz
