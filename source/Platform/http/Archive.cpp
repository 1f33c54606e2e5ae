/*
 * Reads ZIP archives through libzip, from a path or from the caller's bytes. Both factories open
 * the library's handle into a TArchive first and build the reader from it, and the constructor
 * then lists the normalised entry names once. IndexOf searches that list and yields the index that
 * GetName and Extract hand back to the library.
 */
#include "Platform/http/Archive.h"

#include <zip.h>

#include <vector>

#include "Platform/rtl/Format.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

constexpr size_t BlockSize = 1024 * 1024;

std::string Normalised(std::string_view name) { return LowerCase(ReplaceAll(name, "\\", "/")); }

[[noreturn]] void Fail(std::string_view what, zip_error_t& error) {
  // The message must be built before zip_error_fini, because the text belongs to the error object
  // and goes with it.
  const std::string message = Format("Failed to %s: %s!", what, zip_error_strerror(&error));
  zip_error_fini(&error);
  throw EZipException(message);
}

}  // namespace

struct TZipReader::TArchive {
  ~TArchive() {
    // Discarding closes the archive without writing anything back. The handle is null when opening
    // failed.
    if (Zip) zip_discard(Zip);
  }
  zip_t* Zip = nullptr;
  /// Normalised names, by index, so that a look-up needs no call into the library.
  std::vector<std::string> Names;
};

TZipReader::TZipReader(std::unique_ptr<TArchive> archive) : FArchive(std::move(archive)) {
  const zip_int64_t count = zip_get_num_entries(FArchive->Zip, 0);
  FArchive->Names.reserve(count);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(FArchive->Zip, i, ZIP_FL_ENC_GUESS);
    // An entry without a name still takes a place, so that positions in Names stay equal to the
    // archive's own indices.
    FArchive->Names.push_back(Normalised(name ? name : ""));
  }
}

TZipReader::~TZipReader() = default;

std::unique_ptr<TZipReader> TZipReader::OpenFile(const std::string& fileName) {
  auto archive = std::make_unique<TArchive>();
  int code = 0;
  archive->Zip = zip_open(fileName.c_str(), ZIP_RDONLY, &code);
  if (!archive->Zip) {
    if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ) {
      throw EFOpenError(Format("Cannot open file \"%s\"!", fileName));
    }
    throw EZipException(Format("The file \"%s\" is not a ZIP archive!", fileName));
  }
  return std::unique_ptr<TZipReader>(new TZipReader(std::move(archive)));
}

std::unique_ptr<TZipReader> TZipReader::OpenBytes(std::string_view bytes) {
  auto archive = std::make_unique<TArchive>();
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the bytes. It reads them in place, which is why they must stay
  // alive as long as the reader.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) Fail("read the archive", error);
  archive->Zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive->Zip) {
    // The archive takes over the source only when opening succeeds, so after a failure it must be
    // freed here.
    zip_source_free(source);
    Fail("read the archive", error);
  }
  zip_error_fini(&error);
  return std::unique_ptr<TZipReader>(new TZipReader(std::move(archive)));
}

int TZipReader::GetCount() const { return static_cast<int>(FArchive->Names.size()); }

std::string TZipReader::GetName(int index) const {
  const char* name = zip_get_name(FArchive->Zip, index, ZIP_FL_ENC_GUESS);
  if (!name) throw EZipException(Format("The archive has no entry %d!", index));
  return name;
}

int TZipReader::IndexOf(std::string_view name) const {
  const std::string wanted = Normalised(name);
  for (size_t i = 0; i < FArchive->Names.size(); ++i) {
    // "Docs\A.txt" and "docs/a.txt" both become "docs/a.txt"; when several entries match, the
    // lowest index wins.
    if (FArchive->Names[i] == wanted) return static_cast<int>(i);
  }
  return -1;
}

void TZipReader::Extract(int index, TStream& destination) const {
  zip_file_t* file = zip_fopen_index(FArchive->Zip, index, 0);
  if (!file) throw EZipException(Format("Failed to open the entry %d of the archive!", index));
  // Closes the entry on each way out, also when the destination stream raises in the middle of the
  // copy.
  const ScopeExit close = [file] { zip_fclose(file); };
  std::string block(BlockSize, '\0');
  for (;;) {
    const zip_int64_t count = zip_fread(file, block.data(), block.size());
    if (count < 0) throw EZipException(Format("Failed to read the entry %d of the archive!", index));
    if (count == 0) break;
    destination.WriteBuffer(block.data(), static_cast<size_t>(count));
  }
}

}  // namespace qz
