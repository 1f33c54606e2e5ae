/*
 * Builds the record of a log entry on the thread that logs, so the time and the thread ID are
 * those of the call. The message is finished before AttachValue runs, because that compares it
 * with the attached value. The texts are copied, so the record outlives the caller's arguments.
 */
#include "controls/shared/logviewer/NodeData.h"

#include <unistd.h>

#include "Platform/rtl/Text.h"
#include "Platform/rtl/rtti/Value.h"
#include "common/uQzSystemInfo.h"

namespace qz::controls {
namespace {

constexpr std::string_view CounterPrefix = "#counter::";

// At most `size` bytes, and no part of a character.
std::string_view Cut(std::string_view text, size_t size) {
  while (size > 0 && size < text.size() && (text[size] & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

std::string_view ShortString(std::string_view text) { return Cut(text, 255); }

void AttachValue(TLogNodeData& entry, const TValue& data) {
  const Exception* error = data.AsException();
  entry.LogValue = error ? error->GetMessage() : data.ToString();
  if (!error) return;
  entry.ExceptionClass = error->ClassName();
  // Avoids showing the same text twice: the message gives way to the class name, and LogValue
  // keeps the exception's text.
  if (entry.LogMessage == entry.LogValue) entry.LogMessage = entry.ExceptionClass;
}

}  // namespace

std::unique_ptr<TLogNodeData> CaptureLogEntry(std::string_view loggerName, TQzLogLevel level, std::string_view message,
                                              const TValue* data, TQzLogIndent indent) {
  auto entry = std::make_unique<TLogNodeData>();
  entry->Timestamp = Now();
  entry->ThreadID = QzGetCurrentThreadId();
  entry->LoggerName = ShortString(loggerName);
  entry->LogLevel = level;
  entry->LogIndent = indent;
  entry->AppName = ShortString(QzGetProgramPath());
  entry->UserName = ShortString(QzGetUserName());
  entry->Computer = ShortString(QzGetComputerName());
  entry->PID = getpid();
  entry->IsCounter = message.starts_with(CounterPrefix);
  if (entry->IsCounter) {
    message.remove_prefix(CounterPrefix.size());
    // Turns "#counter::hits;" into "hits".
    if (!message.empty()) message = Cut(message, message.size() - 1);
  }
  entry->LogMessage = message;
  if (data) AttachValue(*entry, *data);
  return entry;
}

}  // namespace qz::controls
