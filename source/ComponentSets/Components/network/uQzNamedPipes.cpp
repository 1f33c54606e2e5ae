/*
 * Sends text messages, each in a frame with a fixed header, over a Unix stream socket in the
 * user's runtime folder. QzPipePath turns a pipe name into the socket's path, TryConnect opens it,
 * and SendMsg writes the frame. FLock guards the socket and FWanted, which Connect sets and
 * Disconnect clears; together with FAutoReconnect it decides whether SendMsg may open a lost
 * connection again.
 */
#include "network/uQzNamedPipes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace qz {
namespace {

constexpr uint32_t FrameMarker = 0x00FFFF00;
constexpr char DataMessage = 5;
constexpr char Utf8Text = 2;
constexpr int SendTimeOut = 5000;

// The shifts take the lowest byte first, whatever the machine's own byte order: 300, or 0x12C,
// goes out as 2C 01 00 00.
void AppendLittleEndian(std::string& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
}

// The size counts bytes, not characters. With 4 + 2 + 4 bytes of header, "abc" makes a frame of 13
// bytes.
std::string TextFrame(std::string_view text) {
  if (text.size() > UINT32_MAX) throw EQzNamedPipe("The message is too long!");
  std::string frame;
  AppendLittleEndian(frame, FrameMarker);
  frame.append({DataMessage, Utf8Text});
  AppendLittleEndian(frame, static_cast<uint32_t>(text.size()));
  frame += text;
  return frame;
}

}  // namespace

std::string QzPipePath(std::string_view pipeName) {
  // A slash would lead the path out of the runtime folder.
  if (pipeName.empty() || pipeName.find('/') != pipeName.npos) {
    throw EQzNamedPipe(Format("\"%s\" is not a valid pipe name!", pipeName));
  }
  return Format("%s/qz-pipe-%s", QzRuntimeFolder(), pipeName);
}

std::string QzRuntimeFolder() {
  if (const char* folder = std::getenv("XDG_RUNTIME_DIR"); folder && *folder) return folder;
  // Anybody may make a name in /tmp, so one that is there already must prove to be ours alone.
  const std::string folder = Format("/tmp/qz-%d", geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw EQzNamedPipe(Format("Cannot make the folder %s: %s", folder, std::strerror(errno)));
  }
  struct stat status {};
  // lstat does not follow a symbolic link, so a link fails the S_ISDIR test even when it points to
  // a folder.
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & 077) != 0) {
    throw EQzNamedPipe(Format("The folder %s is not this user's alone!", folder));
  }
  return folder;
}

TQzNamedPipeClientStatus TQzNamedPipeClient::GetStatus() const {
  const std::lock_guard lock(FLock);
  if (FSocket.IsConnected()) return npcsConnected;
  return FWanted && FAutoReconnect ? npcsConnecting : npcsDisconnected;
}

// Needs the lock.
bool TQzNamedPipeClient::TryConnect() try {
  if (!FSocket.IsConnected()) FSocket.ConnectLocal(QzPipePath(FPipeName));
  return true;
} catch (const ESocketError&) {
  return false;
}

void TQzNamedPipeClient::Connect(int timeOut) {
  if (FServerName != "." || !FUserName.empty()) {
    throw ENotSupportedException("A pipe can only be opened on this machine, as the current user!");
  }
  // The lock is taken inside the body and so released before each sleep, which lets other threads
  // in between tries.
  for (const int64_t deadline = GetTickCount64() + timeOut;;
       std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    const std::lock_guard lock(FLock);
    FWanted = true;
    if (TryConnect() || timeOut < 0) return;
    // Tested after the try, so a time-out of 0 still makes one attempt.
    if (GetTickCount64() >= deadline) throw EQzNamedPipe(Format("Cannot connect to the pipe \"%s\"!", FPipeName));
  }
}

void TQzNamedPipeClient::Disconnect(bool) {
  const std::lock_guard lock(FLock);
  FWanted = false;
  FSocket.Close();
}

void TQzNamedPipeClient::SendMsg(std::string_view text) {
  const std::string frame = TextFrame(text);
  const std::lock_guard lock(FLock);
  if (!(FWanted && FAutoReconnect ? TryConnect() : FSocket.IsConnected())) {
    throw EQzNamedPipe(Format("The pipe \"%s\" is not connected!", FPipeName));
  }
  try {
    FSocket.Send(frame, SendTimeOut);
  } catch (const ESocketError& error) {
    FSocket.Close();  // Half a frame would garble all that follow.
    throw EQzNamedPipe(error.GetMessage());
  }
}

}  // namespace qz
