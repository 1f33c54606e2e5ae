#pragma once

#include <gmock/gmock.h>

#include <filesystem>

#include "Platform/rtl/Text.h"
#include "crypt/uQzCrypt.h"
#include "support/Testing.h"

namespace qz::test {

inline std::string Hex(ByteSpan bytes) { return TQzNetEncoding::Hex().EncodeBytesToString(bytes); }
inline Bytes FromHex(std::string_view text) { return TQzNetEncoding::Hex().DecodeStringToBytes(text); }

/// What Raised gives for a failure of the layer.
inline std::string LayerError(std::string_view function, std::string_view text,
                              std::string_view className = "EQzCryptException") {
  return Format("%s: The following error was raised while trying to execute %s\r\n%s", className, function, text);
}

/// Data in which no two blocks are alike.
inline std::string Pattern(size_t size) {
  std::string data(size, '\0');
  uint32_t state = 1;
  for (char& c : data) c = static_cast<char>((state = state * 1664525 + 1013904223) >> 24);
  return data;
}

/// Like a socket, delivers a few bytes at a time.
class TricklingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  size_t Read(void* buffer, size_t count) override { return TMemoryStream::Read(buffer, std::min<size_t>(count, 7)); }
};

/// Gives each test its own folder, for key containers and for the files it trades with the `openssl` command.
class CryptFixture : public ::testing::Test {
 protected:
  /// All that the command printed. A failure fails the test.
  std::string OpenSsl(const std::string& arguments) {
    const auto [status, output] = RunCommand(Format("cd '%s' && openssl %s 2>&1", Folder.Path(), arguments));
    EXPECT_EQ(status, 0) << arguments << "\n" << output;
    return output;
  }

  std::string Text(std::string_view name) { return ReadFile(Folder / name); }
  Bytes Get(std::string_view name) { return ToBytes(AsBytes(Text(name))); }
  void Put(std::string_view name, std::string_view content) { WriteFile(Folder / name, content); }
  void Put(std::string_view name, ByteSpan content) { Put(name, AsChars(content)); }

  /// The files of both scopes' key containers.
  std::vector<std::filesystem::path> KeyFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder.Path())) {
      if (entry.path().parent_path().filename() == "keys") files.push_back(entry);
    }
    return files;
  }

  /// Nothing of what the action does stays in this process's memory.
  void InAnotherProcess(const std::function<void()>& action) {
    EXPECT_EXIT((action(), _exit(0)), ::testing::ExitedWithCode(0), "");
  }

  ScratchFolder Folder;
  ScopedEnvironment DataHome{"XDG_DATA_HOME", Folder / "data"};
};

class CspFixture : public CryptFixture {
 protected:
  CspFixture() { Csp.SetActive(true); }

  /// Has OpenSSL write key.pem and public.pem, and imports the pair.
  Ref<IQzCspKey> ImportOpenSslKey(int bits = 1024) {
    OpenSsl(Format("genrsa -out key.pem %d", bits));
    OpenSsl("rsa -in key.pem -pubout -out public.pem");
    return Csp.ImportPrivKey(Text("key.pem"), {kiExportable});
  }

  TQzCSP Csp;
};

}  // namespace qz::test
