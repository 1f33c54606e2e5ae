/*
 * Reads web files out of a ZIP archive that is opened from a program resource or from a file, and
 * hands out an entry either as a stream in memory or as a file on disk.
 */
#include "ipc/appserver/Resource.h"

#include <filesystem>

#include "Platform/rtl/Rtti.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzAppServerResource) { t.Name("uQzAppServer.TQzAppServerResource"); }

TQzAppServerResource::TQzAppServerResource(TModuleInstance instance, std::string_view name)
    : TQzSerializerClassHelper(static_cast<TObject&>(*this)),
      FName(name),
      FZipFile(TZipReader::OpenBytes(LoadResource(instance, name))) {}

TQzAppServerResource::TQzAppServerResource(std::string_view name, const std::string& fileName)
    : TQzSerializerClassHelper(static_cast<TObject&>(*this)), FName(name), FZipFile(TZipReader::OpenFile(fileName)) {}

TQzAppServerResource::~TQzAppServerResource() = default;

std::unique_ptr<TStream> TQzAppServerResource::Read(int index) const {
  auto stream = std::make_unique<TMemoryStream>();
  FZipFile->Extract(index, *stream);
  // Extract leaves the stream at its end; callers expect to read from the start.
  stream->SetPosition(0);
  return stream;
}

void TQzAppServerResource::Extract(int index, const std::string& fileName) const {
  std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
  // Written beside the target and renamed, so that a reader never sees half a file.
  const std::string part = fileName + ".part";
  {
    // The inner block closes the file before the rename, which Windows refuses while the file is
    // open.
    TFileStream file(part, fmCreate);
    FZipFile->Extract(index, file);
  }
  std::filesystem::rename(part, fileName);
}

}  // namespace qz
