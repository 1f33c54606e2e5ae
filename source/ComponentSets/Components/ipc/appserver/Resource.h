#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/http/Archive.h"
#include "Platform/rtl/Resources.h"
#include "xml/serialization/SerializableObject.h"

namespace qz {

/// A ZIP archive of web files: an ".rsc" file, or a resource of the program. Entries are found by their path below
/// the archive's root, with "\" or "/" between folder names, ignoring case.
///
/// The reader is not thread-safe: hold Lock() around every use.
class TQzAppServerResource : public TObject, public TQzSerializerClassHelper {
 public:
  QZ_DECLARE_CLASS(TQzAppServerResource);

  /// From the resource of that name, which must outlive the archive. Raises EResNotFound or EZipException.
  TQzAppServerResource(TModuleInstance instance, std::string_view name);
  /// From a file. Raises EFOpenError or EZipException.
  TQzAppServerResource(std::string_view name, const std::string& fileName);
  ~TQzAppServerResource() override;

  const std::string& GetName() const { return FName; }
  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(FLock); }

  /// The entry's index, or -1.
  int IndexOf(std::string_view name) const { return FZipFile->IndexOf(name); }
  /// A new stream at its start with the entry's bytes.
  std::unique_ptr<TStream> Read(int index) const;
  /// Writes the entry to a file made anew, with its folders. Raises EStreamError.
  void Extract(int index, const std::string& fileName) const;

 private:
  std::string FName;
  std::recursive_mutex FLock;
  std::unique_ptr<TZipReader> FZipFile;
};

}  // namespace qz
