#include "Platform/http/Message.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

std::unique_ptr<TStream> CreateNamelessFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder && *folder ? folder : "/tmp") + "/qz-body-XXXXXX";
  const THandle reserved(mkostemp(path.data(), O_CLOEXEC));
  if (!reserved) throw EFCreateError("Cannot create a temporary file!");
  const ScopeExit forget = [&] { unlink(path.c_str()); };
  return std::make_unique<TFileStream>(path, fmOpenReadWrite);
}

}  // namespace

std::string_view FindHeader(const THttpHeaders& headers, std::string_view name) {
  for (const THttpHeader& header : headers) {
    if (SameText(header.Name, name)) return header.Value;
  }
  return {};
}

void AppendHeaderText(std::string& line, std::string_view text) {
  const auto start = static_cast<ptrdiff_t>(line.size());
  line += text;
  const auto isControl = [](unsigned char c) { return c < ' ' || c == 0x7F; };
  line.erase(std::remove_if(line.begin() + start, line.end(), isControl), line.end());
}

void THttpReply::AddHeader(std::string_view name, std::string_view value) {
  if (FHeaderLines.empty()) FHeaderLines.reserve(512);
  AppendHeaderText(FHeaderLines, name);
  FHeaderLines += ": ";
  AppendHeaderText(FHeaderLines, value);
  FHeaderLines += sLineBreak;
}

void TSpool::Append(std::string_view bytes) {
  if (!FFile && FMemory.size() + bytes.size() > MemoryLimit) {
    FFile = CreateNamelessFile();
    FFile->WriteBuffer(std::exchange(FMemory, {}));
  }
  if (FFile) {
    FFile->WriteBuffer(bytes);
  } else {
    FMemory += bytes;
  }
}

std::unique_ptr<TStream> TSpool::Take() {
  if (!FMemory.empty()) return std::make_unique<TMemoryStream>(std::exchange(FMemory, {}));
  if (FFile) FFile->SetPosition(0);
  return std::move(FFile);
}

}  // namespace qz
