#pragma once

#include "Platform/cryptoapi/Stores.h"
#include "Platform/rtl/Object.h"

namespace qz {

/// The flags that a store is opened with. A memory store heeds only ReadOnly.
class TQzCustomCertStoreOptions : public TPersistent {
 public:
  QZ_DECLARE_CLASS(TQzCustomCertStoreOptions);

  void Assign(const TPersistent& source) override {
    const auto* options = dynamic_cast<const TQzCustomCertStoreOptions*>(&source);
    options ? SetFlags(options->GetFlags()) : TPersistent::Assign(source);
  }

  uint32_t GetFlags() const { return FFlags; }
  /// Other flags than the five are dropped.
  void SetFlags(uint32_t flags) {
    FFlags = flags & (CERT_STORE_ENUM_ARCHIVED_FLAG | CERT_STORE_BACKUP_RESTORE_FLAG | CERT_STORE_CREATE_NEW_FLAG |
                      CERT_STORE_OPEN_EXISTING_FLAG | CERT_STORE_READONLY_FLAG);
  }

  bool GetIncludeArchivedCertifates() const { return FFlags & CERT_STORE_ENUM_ARCHIVED_FLAG; }
  void SetIncludeArchivedCertifates(bool value) { SetFlag(CERT_STORE_ENUM_ARCHIVED_FLAG, value); }
  bool GetBackup_Restore() const { return FFlags & CERT_STORE_BACKUP_RESTORE_FLAG; }
  void SetBackup_Restore(bool value) { SetFlag(CERT_STORE_BACKUP_RESTORE_FLAG, value); }
  bool GetCreateNew() const { return FFlags & CERT_STORE_CREATE_NEW_FLAG; }
  void SetCreateNew(bool value) { SetFlag(CERT_STORE_CREATE_NEW_FLAG, value); }
  bool GetOpenExisting() const { return FFlags & CERT_STORE_OPEN_EXISTING_FLAG; }
  void SetOpenExisting(bool value) { SetFlag(CERT_STORE_OPEN_EXISTING_FLAG, value); }
  bool GetReadOnly() const { return FFlags & CERT_STORE_READONLY_FLAG; }
  void SetReadOnly(bool value) { SetFlag(CERT_STORE_READONLY_FLAG, value); }

 private:
  void SetFlag(uint32_t flag, bool value) { FFlags = value ? FFlags | flag : FFlags & ~flag; }

  uint32_t FFlags = 0;
};

class TQzMemoryCertStoreOptions : public TQzCustomCertStoreOptions {};

}  // namespace qz
