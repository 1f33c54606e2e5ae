#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Stream.h"

namespace qz {

QZ_EXCEPTION(EZipException, Exception);

/// A ZIP archive opened for reading, from a file or from bytes in memory. Not for two threads at once.
class TZipReader {
 public:
  /// Raises EZipException for what is not a ZIP archive, EFOpenError for a file that cannot be opened.
  static std::unique_ptr<TZipReader> OpenFile(const std::string& fileName);
  /// The bytes must outlive the reader.
  static std::unique_ptr<TZipReader> OpenBytes(std::string_view bytes);
  ~TZipReader();

  int GetCount() const;
  /// The entry's name as stored; "/" and "\" are not told apart by IndexOf.
  std::string GetName(int index) const;
  /// The entry whose name equals `name` ignoring case, with "/" and "\" alike, or -1.
  int IndexOf(std::string_view name) const;
  /// Copies the entry's uncompressed bytes to the stream, in blocks of 1 MB. Raises EZipException.
  void Extract(int index, TStream& destination) const;

 private:
  struct TArchive;
  explicit TZipReader(std::unique_ptr<TArchive> archive);

  std::unique_ptr<TArchive> FArchive;
};

}  // namespace qz
