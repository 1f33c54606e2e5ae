#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/uQzLogger.h"
#include "network/uQzHTTPClient.h"
#include "network/uQzNamedPipes.h"

namespace qz {

/// What names the log viewer: its pipe, and the file in QzRuntimeFolder that a starting viewer touches to announce
/// itself.
inline constexpr std::string_view cQzLogViewerId = "17FE2257-8920-4E50-92C3-1E30D0748C33";
/// The name of the log viewer's process.
inline constexpr std::string_view cQzLogViewerProcess = "Tarnwick.exe";
/// Where the HTTP appender posts when it is given no URL.
inline constexpr std::string_view cQzLogViewerDefaultURL = "http://127.0.0.1:44488/logviewer";

/// The file whose touch announces a started log viewer. Raises EQzNamedPipe as QzRuntimeFolder does.
std::string QzLogViewerStartedFile();

class IQzLogPipeWriter {
 public:
  virtual ~IQzLogPipeWriter() = default;

  /// Connects when the pipe is not connected and a viewer process runs. Raises nothing.
  virtual void CheckActive() = 0;
  /// Sends one record when connected, and else drops it. Raises EQzNamedPipe when the viewer takes nothing for five
  /// seconds.
  virtual void Write(std::string_view line) = 0;
  /// Connecting or connected.
  virtual bool GetActive() const = 0;
  virtual std::string GetPipeName() const = 0;
};

class IQzLogHttpWriter {
 public:
  virtual ~IQzLogHttpWriter() = default;

  /// Posts one record; true when the answer is 200. Raises when the viewer cannot be reached.
  virtual bool Write(std::string_view line) = 0;
};

/// The pipe to the viewer. The pipe appenders of a process share one; any thread may use it.
class TQzPipeWriter : public IQzLogPipeWriter {
 public:
  TQzPipeWriter();
  ~TQzPipeWriter() override;

  void CheckActive() override;
  void Write(std::string_view line) override;
  bool GetActive() const override { return FPipeClient.GetActive(); }
  std::string GetPipeName() const override { return FPipeClient.GetPipeName(); }

 private:
  TQzNamedPipeClient FPipeClient;
};

/// Posts to one URL, waiting 100 ms at most at each step. The HTTP appenders of that URL share one; any thread may use
/// it.
class TQzHttpWriter : public IQzLogHttpWriter {
 public:
  /// An empty URL stands for cQzLogViewerDefaultURL.
  explicit TQzHttpWriter(std::string_view url);

  bool Write(std::string_view line) override;
  const std::string& GetURL() const { return FURL; }

 private:
  const std::string FURL;
  std::mutex FLock;
  TQzWinHTTPClient FHTTPClient;
};

/// Sends every entry to the log viewer over its pipe, as one XML record. While no viewer listens the entries are
/// dropped; the appender connects when it is initialized and whenever a viewer announces itself. Announcements are
/// handled on a thread of the library's own, which watches QzRuntimeFolder while any appender of these two kinds lives.
class TQzLogViewerAppenderClient : public TQzBaseAppender {
 public:
  TQzLogViewerAppenderClient(TQzLogger* logger, std::string_view name) : TQzBaseAppender(logger, name) {}
  ~TQzLogViewerAppenderClient() override;

  void Initialize() override;
  void Write(std::string_view sender, std::string_view loggerName, TQzLogLevel level, std::string_view message,
             const TValue* data, TQzLogIndent indent) override;

 private:
  void ViewerStarted();

  std::shared_ptr<IQzLogPipeWriter> FPipeClient;
  uint64_t FHandle = 0;
};

/// Posts every entry to the log viewer's URL, the setting "URL" of the appender. After a post fails, it sends nothing
/// until a viewer announces itself.
class TQzLogViewerAppenderHttpClient : public TQzBaseAppender {
 public:
  TQzLogViewerAppenderHttpClient(TQzLogger* logger, std::string_view name) : TQzBaseAppender(logger, name) {}
  ~TQzLogViewerAppenderHttpClient() override;

  void SetConfig(const IQzLogConfigurator& config) override;
  void Initialize() override;
  void Write(std::string_view sender, std::string_view loggerName, TQzLogLevel level, std::string_view message,
             const TValue* data, TQzLogIndent indent) override;

 private:
  std::shared_ptr<IQzLogHttpWriter> FHttpClient;
  std::string FURL;
  uint64_t FHandle = 0;
};

}  // namespace qz
