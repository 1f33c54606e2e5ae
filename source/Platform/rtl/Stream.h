#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Platform/rtl/Bytes.h"
#include "Platform/rtl/Object.h"

namespace qz {

QZ_EXCEPTION(EStreamError, Exception);
QZ_EXCEPTION(EReadError, EStreamError);
QZ_EXCEPTION(EWriteError, EStreamError);
QZ_EXCEPTION(EFOpenError, EStreamError);
QZ_EXCEPTION(EFCreateError, EStreamError);

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream : public TObject {
 public:
  QZ_DECLARE_CLASS(TStream);

  /// May deliver fewer bytes than asked; only 0 means the end.
  virtual size_t Read(void* buffer, size_t count) = 0;
  /// Returns how many bytes were taken.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  /// Returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t GetSize();
  /// Raises EStreamError unless the stream can be resized.
  virtual void SetSize(int64_t size);

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }

  /// Reads until the buffer is full or the stream ends, and returns the count.
  size_t ReadUpTo(void* buffer, size_t count);
  /// Reads exactly `count` bytes or raises EReadError.
  void ReadBuffer(void* buffer, size_t count);
  /// The bytes from the position to the end.
  std::string ReadToEnd();

  /// These write everything or raise EWriteError.
  void WriteBuffer(const void* buffer, size_t count);
  void WriteBuffer(std::string_view bytes) { WriteBuffer(bytes.data(), bytes.size()); }
  void WriteBuffer(ByteSpan bytes) { WriteBuffer(bytes.data(), bytes.size()); }

  /// Copies `count` bytes from the source's position, or with 0 the whole source from its start. Returns the count.
  int64_t CopyFrom(TStream& source, int64_t count = 0);

 protected:
  /// For a stream over bytes in memory: Read from `position` on, which it moves.
  static size_t ReadBytes(std::string_view bytes, size_t& position, void* buffer, size_t count);
  /// And Seek within `size` bytes from `position`, which it moves; before the start raises EStreamError.
  static int64_t SeekBytes(size_t size, size_t& position, int64_t offset, TSeekOrigin origin);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  /// Both start at position 0.
  explicit TMemoryStream(std::string bytes) : FBuffer(std::move(bytes)) {}
  explicit TMemoryStream(ByteSpan bytes) : FBuffer(AsChars(bytes)) {}

  QZ_DECLARE_CLASS(TMemoryStream);

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FBuffer.size()); }
  void SetSize(int64_t size) override;

  /// Views of the whole content, good until the next change.
  std::string_view View() const { return FBuffer; }
  ByteSpan GetMemory() const { return AsBytes(FBuffer); }
  /// Moves the content out and leaves the stream empty.
  std::string Take();
  void Clear() { SetSize(0); }

  /// Replace the content and rewind.
  void LoadFromStream(TStream& source);
  void LoadFromFile(std::string_view fileName);
  void SaveToStream(TStream& destination) const { destination.WriteBuffer(View()); }
  void SaveToFile(std::string_view fileName) const;

 private:
  std::string FBuffer;
  size_t FPosition = 0;
};

enum class TFileMode { fmOpenRead, fmOpenReadWrite, fmCreate };
using enum TFileMode;

/// Unbuffered, so that a write that fails is reported by that write.
class TFileStream : public TStream {
 public:
  /// fmCreate empties an existing file. Raises EFOpenError or EFCreateError, also for a folder.
  explicit TFileStream(std::string_view fileName, TFileMode mode = fmOpenRead);
  ~TFileStream() override;

  QZ_DECLARE_CLASS(TFileStream);

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

  const std::string& GetFileName() const { return FFileName; }
  int GetHandle() const { return FHandle; }

 private:
  std::string FFileName;
  int FHandle;
};

std::string ReadFile(std::string_view fileName);
void WriteFile(std::string_view fileName, std::string_view bytes);

}  // namespace qz
