#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/DateTime.h"
#include "common/uQzLogAppender.h"

namespace qz {

/// One log entry as a viewer keeps it. The four names are cut to 255 bytes.
struct TLogNodeData {
  /// The running number, from 1, over all viewers of a toolkit; -1 until the entry is shown.
  int32_t Index = -1;
  /// A TLogPicture, set when the entry is shown.
  int32_t ImageIndex = 0;
  TDateTime Timestamp;
  uint32_t ThreadID = 0;
  std::string LoggerName;
  TQzLogLevel LogLevel = llAll;
  TQzLogIndent LogIndent = liNone;
  std::string LogMessage;
  /// The attached value as text, or the attached exception's message.
  std::string LogValue;
  std::string ExceptionClass;
  std::string AppName, UserName, Computer;
  uint32_t PID = 0;
  /// The message began with "#counter::". That prefix and the message's last character are dropped.
  bool IsCounter = false;
};

using PLogNodeData = TLogNodeData*;

namespace controls {

/// Describes an entry that the calling thread writes now.
std::unique_ptr<TLogNodeData> CaptureLogEntry(std::string_view loggerName, TQzLogLevel level, std::string_view message,
                                              const TValue* data, TQzLogIndent indent);

}  // namespace controls
}  // namespace qz
