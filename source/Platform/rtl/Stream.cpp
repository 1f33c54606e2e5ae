/*
 * Builds the whole-buffer helpers of TStream on the virtual Read, Write and Seek, and supplies
 * those for a string in memory and for a POSIX file handle. The helpers loop because a single Read
 * or Write may move fewer bytes than asked. Failed system calls on a file become stream exceptions
 * that carry the text of errno.
 */
#include "Platform/rtl/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "Platform/rtl/Rtti.h"

namespace qz {
namespace {

constexpr size_t ChunkSize = 64 * 1024;

// Depends on errno, so call it before anything else can change that.
std::string LastError() { return std::generic_category().message(errno); }

int OpenFile(const std::string& fileName, TFileMode mode) {
  if (fileName.find('\0') != fileName.npos) {
    errno = EINVAL;  // The system would open the file named by the part before the NUL.
    return -1;
  }
  // Only fmCreate makes a missing file; fmOpenReadWrite fails on one.
  const int access = mode == fmOpenRead ? O_RDONLY : mode == fmCreate ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
  const int handle = open(fileName.c_str(), access | O_CLOEXEC, 0666);
  // The system lets a folder be opened for reading, so it is turned down here. errno is set after
  // close, which may change it.
  if (struct stat status; handle >= 0 && fstat(handle, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(handle);
    errno = EISDIR;
    return -1;
  }
  return handle;
}

}  // namespace

QZ_DESCRIBE_CLASS(TStream) { t.Name("System.Classes.TStream"); }
QZ_DESCRIBE_CLASS(TMemoryStream) { t.Name("System.Classes.TMemoryStream"); }
QZ_DESCRIBE_CLASS(TFileStream) { t.Name("System.Classes.TFileStream"); }

int64_t TStream::GetSize() {
  // Finds the size by seeking to the end, then goes back to where the stream was.
  const int64_t position = GetPosition();
  const int64_t size = Seek(0, soEnd);
  SetPosition(position);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(Format("A %s cannot be resized", ClassName())); }

size_t TStream::ReadUpTo(void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const size_t got = Read(static_cast<char*>(buffer) + done, count - done);
    // A short read is not the end; only 0 is.
    if (got == 0) break;
    done += got;
  }
  return done;
}

void TStream::ReadBuffer(void* buffer, size_t count) {
  if (ReadUpTo(buffer, count) != count) throw EReadError("Stream read error");
}

std::string TStream::ReadToEnd() {
  std::string result;
  char chunk[ChunkSize / 4];
  while (const size_t got = Read(chunk, sizeof chunk)) result.append(chunk, got);
  return result;
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  for (size_t done = 0; done < count;) {
    const size_t taken = Write(static_cast<const char*>(buffer) + done, count - done);
    // Without this check a stream that takes nothing would loop forever.
    if (taken == 0) throw EWriteError("Stream write error");
    done += taken;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // A negative count also copies the whole source, which must then be able to seek.
  if (count <= 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  std::string chunk(std::min<size_t>(count, ChunkSize), '\0');
  // 150000 bytes go as 65536, 65536 and 18928. If the source ends early, ReadBuffer raises
  // EReadError after the earlier chunks have been written.
  for (size_t left = count; left > 0;) {
    const size_t size = std::min(left, chunk.size());
    source.ReadBuffer(chunk.data(), size);
    WriteBuffer(chunk.data(), size);
    left -= size;
  }
  return count;
}

size_t TStream::ReadBytes(std::string_view bytes, size_t& position, void* buffer, size_t count) {
  // A seek may leave the position past the end, where copy would throw.
  if (position >= bytes.size()) return 0;
  // Copies what is left at most: 4 bytes asked at position 8 of 10 gives 2.
  count = bytes.copy(static_cast<char*>(buffer), count, position);
  position += count;
  return count;
}

int64_t TStream::SeekBytes(size_t size, size_t& position, int64_t offset, TSeekOrigin origin) {
  // With a size of 10, an offset of -3 from soEnd gives 7. A result past the end is allowed, and a
  // failed seek leaves the position alone.
  if (origin != soBeginning) offset += static_cast<int64_t>(origin == soCurrent ? position : size);
  if (offset < 0) throw EStreamError("Stream seek error");
  position = static_cast<size_t>(offset);
  return offset;
}

size_t TMemoryStream::Read(void* buffer, size_t count) { return ReadBytes(FBuffer, FPosition, buffer, count); }

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  // Writing nothing must not fill the gap below.
  if (count == 0) return 0;
  // After a seek past the end, the gap is filled with zero bytes.
  if (FPosition > FBuffer.size()) FBuffer.resize(FPosition);
  // Overwrites what is there and appends the rest: 5 bytes at position 4 of 6 make the size 9.
  FBuffer.replace(FPosition, count, static_cast<const char*>(buffer), count);
  FPosition += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  return SeekBytes(FBuffer.size(), FPosition, offset, origin);
}

void TMemoryStream::SetSize(int64_t size) {
  // Checked first, as a negative size would turn into a huge unsigned one.
  if (size < 0) throw EStreamError("Invalid stream size");
  FBuffer.resize(size);
  FPosition = std::min(FPosition, FBuffer.size());
}

std::string TMemoryStream::Take() {
  FPosition = 0;
  return std::exchange(FBuffer, {});
}

void TMemoryStream::LoadFromStream(TStream& source) {
  // Takes the whole source, wherever it stood, and leaves it at its end.
  source.SetPosition(0);
  FBuffer = source.ReadToEnd();
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(std::string_view fileName) {
  // If reading raises, the old content and position stay.
  FBuffer = ReadFile(fileName);
  FPosition = 0;
}

void TMemoryStream::SaveToFile(std::string_view fileName) const { WriteFile(fileName, FBuffer); }

TFileStream::TFileStream(std::string_view fileName, TFileMode mode)
    : FFileName(fileName), FHandle(OpenFile(FFileName, mode)) {
  if (FHandle >= 0) return;
  if (mode == fmCreate) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName, LastError()));
  throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName, LastError()));
}

TFileStream::~TFileStream() { close(FHandle); }

size_t TFileStream::Read(void* buffer, size_t count) {
  // Repeats the call when a signal interrupts it, which is not a failure.
  const ssize_t got = TEMP_FAILURE_RETRY(read(FHandle, buffer, count));
  if (got < 0) throw EReadError(Format("Cannot read file \"%s\". %s", FFileName, LastError()));
  return got;
}

size_t TFileStream::Write(const void* buffer, size_t count) {
  const ssize_t taken = TEMP_FAILURE_RETRY(write(FHandle, buffer, count));
  if (taken < 0) throw EWriteError(Format("Cannot write file \"%s\". %s", FFileName, LastError()));
  // May be less than `count`; WriteBuffer sends the rest.
  return taken;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t position = lseek(FHandle, offset, whence);
  if (position < 0) throw EStreamError(Format("Cannot seek in file \"%s\". %s", FFileName, LastError()));
  return position;
}

void TFileStream::SetSize(int64_t size) {
  if (ftruncate(FHandle, size) != 0) throw EWriteError(Format("Cannot resize file \"%s\". %s", FFileName, LastError()));
  // ftruncate does not move the position, so after shrinking it is pulled back to the new end, as
  // in TMemoryStream.
  if (GetPosition() > size) SetPosition(size);
}

std::string ReadFile(std::string_view fileName) { return TFileStream(fileName).ReadToEnd(); }

void WriteFile(std::string_view fileName, std::string_view bytes) {
  // The file is emptied before the first write, so a failure can leave it incomplete. The
  // temporary stream closes it at the end of the statement.
  TFileStream(fileName, fmCreate).WriteBuffer(bytes);
}

}  // namespace qz
