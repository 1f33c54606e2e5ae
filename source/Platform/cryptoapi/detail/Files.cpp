/*
 * Keeps private files under a data folder and publishes each one only when it is complete. Content
 * goes into a draft that is flushed and then given its real name, by rename to replace or by link
 * to create. A missing file or folder is an ordinary result, given as nullopt, false or an empty
 * list, while other errors become a Failure through errno.
 */
#include "Platform/cryptoapi/detail/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Platform/cryptoapi/detail/Failure.h"
#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"

namespace qz::capi {
namespace {

// Reads errno, so nothing that could change it may come between the failed call and this one.
[[noreturn]] void FailWithErrno() {
  Fail(errno == EACCES || errno == EPERM || errno == EROFS ? ERROR_ACCESS_DENIED : CRYPT_E_FILE_ERROR);
}

std::string HomeFolder() {
  // A program that runs with raised privileges gets null from secure_getenv. Then, or when HOME is
  // not absolute, the password database decides.
  if (const char* home = secure_getenv("HOME"); home && *home == '/') return home;
  passwd entry, *found = nullptr;
  char texts[4096];
  getpwuid_r(geteuid(), &entry, texts, sizeof texts, &found);
  Require(found, CRYPT_E_FILE_ERROR);
  return found->pw_dir;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

void MakeFolders(const std::string& folder) {
  if (folder.empty() || access(folder.c_str(), F_OK) == 0) return;
  // Parents come first: for /a/b this makes /a, whose own parent is the empty string that ends the
  // recursion.
  MakeFolders(FolderOf(folder));
  // EEXIST is no error, as another process may have made the folder since the access call.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) FailWithErrno();
}

// Writes a hidden file beside `path` and has `publish` give it its name.
bool WriteAndPublish(const std::string& path, ByteSpan content, int (*publish)(const char*, const char*)) {
  MakeFolders(FolderOf(path));
  // The draft lies in the same folder because neither rename nor link works across file systems.
  std::string draft = FolderOf(path) + "/.draft-XXXXXX";
  const int file = mkostemp(draft.data(), O_CLOEXEC);  // Its mode is 0600.
  if (file < 0) FailWithErrno();
  const ScopeExit cleanUp([&] {
    close(file);
    // After link this removes the second name; after rename the draft's name is already gone.
    unlink(draft.c_str());
  });
  while (!content.empty()) {
    const ssize_t written = TEMP_FAILURE_RETRY(write(file, content.data(), content.size()));
    if (written < 0) FailWithErrno();
    content = content.subspan(written);
  }
  // The content must reach the disk before the name is published, or a crash could leave the name
  // on an incomplete file.
  if (fsync(file) != 0) FailWithErrno();
  if (publish(draft.c_str(), path.c_str()) == 0) return true;
  if (errno != EEXIST) FailWithErrno();
  return false;
}

}  // namespace

std::string DataFolder() {
  const char* data = secure_getenv("XDG_DATA_HOME");
  return (data && *data == '/' ? data : HomeFolder() + "/.local/share") + "/qz/crypto";
}

std::string ScopeFolder(bool machine, std::string_view name) {
  return Format("%s/%s/%s", DataFolder(), machine ? "machine" : "user", name);
}

std::string EscapeFileName(std::string_view name) {
  std::string result;
  for (const char c : name) {
    // A leading dot is escaped to %2E, so that no result is hidden from ListFolder or means a
    // folder itself. The percent sign becomes %25, which keeps the escaping reversible.
    if (IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || (c == '.' && !result.empty())) {
      result += c;
    } else {
      result += Format("%%%02X", static_cast<uint8_t>(c));
    }
  }
  return result;
}

std::string UnescapeFileName(std::string_view fileName) {
  std::string result;
  for (size_t i = 0; i < fileName.size(); ++i) {
    // An escape that is cut short stays as it is: in a%4 the sign is at 1, and 1 + 2 < 3 is false.
    if (fileName[i] == '%' && i + 2 < fileName.size()) {
      result += static_cast<char>(HexDigitValue(fileName[i + 1]) * 16 + HexDigitValue(fileName[i + 2]));
      i += 2;
    } else {
      result += fileName[i];
    }
  }
  return result;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (std::string name = entry->path().filename(); !name.starts_with('.')) names.push_back(std::move(name));
  }
  // FailWithErrno looks only at errno, so the error is moved there first.
  errno = error.value();
  if (error && errno != ENOENT) FailWithErrno();
  std::ranges::sort(names);
  return names;
}

std::optional<SecretBytes> ReadPrivateFile(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0 && errno == ENOENT) return std::nullopt;
  if (file < 0) FailWithErrno();
  const ScopeExit closeFile([&] { close(file); });
  SecretBytes content, chunk(4096);
  // The loop ends at 0, the end of the file; -1 enters the body and fails there. An empty file
  // gives empty content, not nullopt.
  while (const ssize_t got = TEMP_FAILURE_RETRY(read(file, chunk.data(), chunk.size()))) {
    if (got < 0) FailWithErrno();
    Append(content, ByteSpan(chunk).first(got));
  }
  return content;
}

void ReplacePrivateFile(const std::string& path, ByteSpan content) {
  Require(WriteAndPublish(path, content, rename), CRYPT_E_FILE_ERROR);
}

// Linking is as atomic as renaming, but refuses a name that is taken.
bool CreatePrivateFile(const std::string& path, ByteSpan content) { return WriteAndPublish(path, content, link); }

bool RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) == 0) return true;
  if (errno != ENOENT) FailWithErrno();
  return false;
}

}  // namespace qz::capi
