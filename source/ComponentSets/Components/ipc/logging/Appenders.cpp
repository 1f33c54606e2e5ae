/*
 * Turns log entries into XML records and delivers them to a log viewer over a named pipe or by
 * HTTP POST. An appender's Initialize registers for viewer announcements and fetches a writer
 * shared within the process; its Write then builds the record and hands it to that writer. An
 * announcement makes the pipe appender try to connect, and makes the HTTP appender fetch its
 * writer again after a failed post. Each appender's FLock guards its writer pointer and is
 * released before a record is sent.
 */
#include "ipc/logging/Appenders.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Text.h"
#include "Platform/rtl/rtti/Value.h"
#include "common/uQzSystemInfo.h"
#include "ipc/logging/Announcements.h"
#include "xml/uQzSerializer.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

constexpr int HttpTimeOut = 100;

// The writers in use, one pipe and one per URL, which appenders share. A writer is gone when its last appender is.
struct TSharedWriters {
  std::mutex Lock;
  std::weak_ptr<TQzPipeWriter> Pipe;
  std::vector<std::weak_ptr<TQzHttpWriter>> Http;
};

TSharedWriters& SharedWriters() {
  static TSharedWriters* const writers = new TSharedWriters;  // Never freed: appenders may outlive static destructors.
  return *writers;
}

std::shared_ptr<TQzPipeWriter> SharedPipeWriter() {
  TSharedWriters& writers = SharedWriters();
  const std::lock_guard lock(writers.Lock);
  auto writer = writers.Pipe.lock();
  // The local pointer keeps the new writer alive. Assigned to the weak pointer alone, it would be
  // destroyed at once.
  if (!writer) writers.Pipe = writer = std::make_shared<TQzPipeWriter>();
  return writer;
}

std::shared_ptr<TQzHttpWriter> SharedHttpWriter(std::string_view url) {
  // Replaced before the search, so that an appender without a URL shares the writer of one that
  // spells out the default. URLs are compared exactly: a trailing slash makes another writer.
  if (url.empty()) url = cQzLogViewerDefaultURL;
  TSharedWriters& writers = SharedWriters();
  const std::lock_guard lock(writers.Lock);
  std::erase_if(writers.Http, [](const auto& writer) { return writer.expired(); });
  for (const auto& known : writers.Http) {
    // The last owner may let go on another thread after the clean-up above, so lock can still give
    // null.
    if (auto writer = known.lock(); writer && writer->GetURL() == url) return writer;
  }
  auto writer = std::make_shared<TQzHttpWriter>(url);
  writers.Http.push_back(writer);
  return writer;
}

void AppendElement(std::string& xml, std::string_view name, std::string_view content, bool escape = true) {
  xml += '<';
  xml += name;
  xml += '>';
  escape ? QzAppendXMLEscaped(xml, content) : void(xml += content);
  xml += "</";
  xml += name;
  xml += '>';
}

std::string LogRecord(std::string_view sender, std::string_view loggerName, TQzLogLevel level, std::string_view message,
                      const TValue* data, TQzLogIndent indent) {
  const TDateTimeFields now = DecodeDateTime(Now());
  // Drops the five characters of the prefix: "root.Server" is reported as "Server".
  const std::string_view category = StartsText(loggerName, "root.") ? loggerName.substr(5) : loggerName;
  std::string xml = "<log>";
  AppendElement(xml, "indent", std::to_string(static_cast<int>(indent)), false);
  // The precision pads with zeros: month 3 becomes "03" and 45 milliseconds "045". No time zone is
  // written.
  AppendElement(xml, "timestamp",
                Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d:%.3d", now.Year, now.Month, now.Day, now.Hour, now.Minute,
                       now.Second, now.MilliSecond),
                false);
  AppendElement(xml, "loglevel", std::to_string(static_cast<int>(level)), false);
  AppendElement(xml, "logger", sender);
  AppendElement(xml, "appname", QzGetProgramPath());
  AppendElement(xml, "category", category);
  AppendElement(xml, "message", message);
  AppendElement(xml, "threadid", std::to_string(QzGetCurrentThreadId()), false);
  AppendElement(xml, "processid", std::to_string(getpid()), false);
  AppendElement(xml, "computername", QzGetComputerName());
  AppendElement(xml, "username", QzGetUserName());
  if (data && !data->IsEmpty()) {
    // Tested before the object case, so that an exception is reported by class and message and not
    // serialized. A null object falls through to ToString.
    if (const Exception* error = data->AsException()) {
      AppendElement(xml, "exceptionclass", error->ClassName());
      AppendElement(xml, "exceptionmsg", error->GetMessage());
    } else if (data->IsObject() && data->AsObject()) {
      // Escaped like any text, so the object's XML arrives as the content of one element, not as
      // nested elements.
      AppendElement(xml, "value", QzSerialize(sfXML, *data));
    } else {
      AppendElement(xml, "value", data->ToString());
    }
  }
  xml += "</log>";
  return xml;
}

}  // namespace

// The watch in Announcements.cpp compares file names in this folder with the same constant, so the
// two must change together.
std::string QzLogViewerStartedFile() { return Format("%s/%s", QzRuntimeFolder(), cQzLogViewerId); }

// Writers.

TQzPipeWriter::TQzPipeWriter() {
  FPipeClient.SetServerName(".");
  FPipeClient.SetPipeName(cQzLogViewerId);
  // CheckActive decides when to connect, on initialization and on each announcement.
  FPipeClient.SetAutoReconnect(false);
}

TQzPipeWriter::~TQzPipeWriter() { FPipeClient.Disconnect(true); }

void TQzPipeWriter::CheckActive() {
  try {
    // The status comes first, which spares a connected writer the scan of all processes.
    if (FPipeClient.GetStatus() != npcsConnected && detail::IsProcessRunning(cQzLogViewerProcess)) {
      FPipeClient.Connect(-1);
    }
  } catch (const std::exception&) {
    // Logging goes on without a viewer.
  }
}

void TQzPipeWriter::Write(std::string_view line) {
  // Narrower than GetActive, which also holds while connecting: a record that passes the
  // appender's check in that time is dropped here.
  if (FPipeClient.GetStatus() == npcsConnected) FPipeClient.SendMsg(line);
}

TQzHttpWriter::TQzHttpWriter(std::string_view url) : FURL(url.empty() ? cQzLogViewerDefaultURL : url) {
  FHTTPClient.SetHTTPVersion(HTTP1_1);
  FHTTPClient.GetTimeOuts() = {
      .ConnectTimeOut = HttpTimeOut, .SendTimeOut = HttpTimeOut, .ReceiveTimeOut = HttpTimeOut};
}

bool TQzHttpWriter::Write(std::string_view line) {
  const std::lock_guard lock(FLock);
  // The lock lets appenders that share this writer post one at a time. Any other status counts as
  // failure, even 204, and silences the appender that posted.
  return FHTTPClient.Request(httpPOST, FURL, line, "text/xml; charset=utf-8")->GetStatus().Code == 200;
}

// The pipe appender.

TQzLogViewerAppenderClient::~TQzLogViewerAppenderClient() {
  // First, so that no announcement reaches a half-destroyed appender.
  if (FHandle) detail::TViewerAnnouncements::Stop(FHandle);
}

void TQzLogViewerAppenderClient::Initialize() {
  std::shared_ptr<IQzLogPipeWriter> writer = SharedPipeWriter();
  {
    const std::lock_guard lock(FLock);
    // Registered once, however often Initialize runs. An announcement that comes at once waits for
    // FLock in ViewerStarted, and so finds the writer set.
    if (!FHandle) FHandle = detail::TViewerAnnouncements::Listen([this] { ViewerStarted(); });
    FPipeClient = writer;
  }
  writer->CheckActive();
  TQzBaseAppender::Initialize();
}

void TQzLogViewerAppenderClient::ViewerStarted() {
  std::unique_lock lock(FLock);
  const std::shared_ptr<IQzLogPipeWriter> writer = FPipeClient;
  lock.unlock();
  if (writer) writer->CheckActive();
}

void TQzLogViewerAppenderClient::Write(std::string_view sender, std::string_view loggerName, TQzLogLevel level,
                                       std::string_view message, const TValue* data, TQzLogIndent indent) {
  std::unique_lock lock(FLock);
  const std::shared_ptr<IQzLogPipeWriter> writer = FPipeClient;
  lock.unlock();
  // Checked before the record is built, so an entry costs little while there is no viewer.
  if (!writer || !writer->GetActive()) return;
  try {
    writer->Write(LogRecord(sender, loggerName, level, message, data, indent));
  } catch (const std::exception&) {
    // The viewer went away; its next announcement connects again.
  }
}

// The HTTP appender.

TQzLogViewerAppenderHttpClient::~TQzLogViewerAppenderHttpClient() {
  // Called without FLock: Stop waits for a running announcement, which itself needs that lock in
  // Initialize, so holding it here could deadlock.
  if (FHandle) detail::TViewerAnnouncements::Stop(FHandle);
}

void TQzLogViewerAppenderHttpClient::SetConfig(const IQzLogConfigurator& config) {
  const std::lock_guard lock(FLock);
  // Only stored here; it takes effect at the next Initialize, which an announcement also runs.
  FURL = config.GetSetting(GetAppenderName(), "URL", "");
}

void TQzLogViewerAppenderHttpClient::Initialize() {
  // Under the lock, so that an announcement that comes at once waits for the handle.
  const std::lock_guard lock(FLock);
  // The listener is this method itself: a later announcement finds FHandle set, skips the
  // registration and only restores the writer that a failed Write has dropped.
  if (!FHandle) FHandle = detail::TViewerAnnouncements::Listen([this] { Initialize(); });
  FHttpClient = SharedHttpWriter(FURL);
  TQzBaseAppender::Initialize();
}

void TQzLogViewerAppenderHttpClient::Write(std::string_view sender, std::string_view loggerName, TQzLogLevel level,
                                           std::string_view message, const TValue* data, TQzLogIndent indent) {
  std::unique_lock lock(FLock);
  const std::shared_ptr<IQzLogHttpWriter> writer = FHttpClient;
  lock.unlock();
  if (!writer) return;
  bool written = false;
  try {
    written = writer->Write(LogRecord(sender, loggerName, level, message, data, indent));
  } catch (const std::exception&) {
  }
  if (written) return;
  // Silent until a viewer announces itself, unless that has happened meanwhile.
  lock.lock();
  if (FHttpClient == writer) FHttpClient.reset();
}

namespace startup {
// Only registers the classes; the watch and the writers come into being when an appender is
// initialized.
void uQzIPCLogAppenders() {
  RegisteredAppenders().Add<TQzLogViewerAppenderClient>();
  RegisteredAppenders().Add<TQzLogViewerAppenderHttpClient>();
}
}  // namespace startup

}  // namespace qz
