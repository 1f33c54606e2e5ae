#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/uQzLogAppender.h"

namespace qz {

/// One of a tree of named loggers: "root", "root.Server", "root.Server.Request". An entry goes to the appenders of
/// its logger and of that logger's ancestors.
///
/// Loggers live as long as the process, so keep a plain pointer. Any thread may use them, and writing never raises.
/// An entry that nobody will see costs one comparison.
class TQzLogger final : public TObject {
 public:
  ~TQzLogger() override;

  const std::string& GetName() const { return FName; }
  /// The child of that name, ignoring case, made on first use. Dots lead further down; an empty name is this logger.
  TQzLogger* GetLogger(std::string_view name);

  /// The lowest level that is written: the one set here, else the parent's, llAll at the root. It is llOff while no
  /// appender listens.
  TQzLogLevel GetLevel() const { return FLevel.load(std::memory_order_relaxed); }
  /// Without a level the logger follows its parent again.
  void SetLevel(std::optional<TQzLogLevel> level);
  /// Ask this before working out an expensive message.
  bool IsEnabled(TQzLogLevel level) const { return level >= GetLevel() && level != llOff; }

  void Write(TQzLogLevel level, std::string_view message, const TValue* data = nullptr, TQzLogIndent indent = liNone) {
    if (IsEnabled(level)) Deliver(level, message, data, indent);
  }
  void Write(std::string_view message) { Write(llInfo, message); }
  /// An entry with a text attached as its data.
  void WriteWithText(TQzLogLevel level, std::string_view message, std::string_view text);
  /// An error with the exception attached. Without a message it takes the exception's.
  void WriteException(const std::exception& error, std::string_view message = {});

  /// With arguments the message is a format, which is filled in only when the entry is written.
  void Trace(std::string_view message, const auto&... arguments) { WriteFormat(llTrace, message, arguments...); }
  void Debug(std::string_view message, const auto&... arguments) { WriteFormat(llDebug, message, arguments...); }
  void Info(std::string_view message, const auto&... arguments) { WriteFormat(llInfo, message, arguments...); }
  void Warn(std::string_view message, const auto&... arguments) { WriteFormat(llWarn, message, arguments...); }
  void Error(std::string_view message, const auto&... arguments) { WriteFormat(llError, message, arguments...); }

  /// Open and close a section, at llTrace. See also TQzLogSection.
  void Enter(std::string_view title) { Write(llTrace, title, nullptr, liEnter); }
  void Leave(std::string_view title) { Write(llTrace, title, nullptr, liLeave); }

  /// A counted appender is kept alive; any other must be removed before it is destroyed.
  void AddAppender(Ref<IQzLogAppender> appender);
  /// Waits for a Write in progress on another thread: once this returns, the appender is not called again.
  void RemoveAppender(IQzLogAppender* appender);
  /// Passes ClearLog on to this logger's appenders and its ancestors'.
  void ClearLog();

  /// Takes this logger's "Level" and "Appenders" (comma text), and drops the appenders of an earlier configuration.
  /// Raises EArgumentException, and changes nothing, for an unknown level or appender class.
  void SetConfig(const IQzLogConfigurator& config);

 private:
  struct TOutlet;
  using TOutlets = std::vector<std::shared_ptr<TOutlet>>;
  friend TQzLogger& Logger();

  TQzLogger(TQzLogger* parent, std::string name);

  void WriteFormat(TQzLogLevel level, std::string_view message) { Write(level, message); }
  void WriteFormat(TQzLogLevel level, std::string_view format, const auto& first, const auto&... rest) {
    if (IsEnabled(level))
      DeliverFormat(level, format, {detail::FormatArgument(first), detail::FormatArgument(rest)...});
  }
  void DeliverFormat(TQzLogLevel level, std::string_view format,
                     std::initializer_list<detail::FormatArgument> arguments);
  void Deliver(TQzLogLevel level, std::string_view message, const TValue* data, TQzLogIndent indent);
  void ForEachAppender(const auto& action);
  void Refresh();

  TQzLogger* const FParent;
  const std::string FName;
  std::atomic<TQzLogLevel> FLevel = llOff;

  // The tree's one lock guards the rest.
  std::vector<std::unique_ptr<TQzLogger>> FChildren;
  std::optional<TQzLogLevel> FOwnLevel;
  TOutlets FOutlets;
  std::vector<Ref<IQzLogAppender>> FConfigured;
};

/// A logger has one implementation, which therefore serves as its own interface.
using IQzLogger = TQzLogger;

/// The root logger.
TQzLogger& Logger();

/// Keeps a section open until the end of the scope. The title is a message or a format, as for Trace.
class [[nodiscard]] TQzLogSection {
 public:
  TQzLogSection(TQzLogger* logger, std::string_view title, const auto&... arguments) {
    if (!logger->IsEnabled(llTrace)) return;
    FTitle = sizeof...(arguments) == 0 ? std::string(title) : Format(title, arguments...);
    FLogger = logger;
    FLogger->Enter(FTitle);
  }
  TQzLogSection(const TQzLogSection&) = delete;
  TQzLogSection& operator=(const TQzLogSection&) = delete;
  ~TQzLogSection() {
    if (FLogger) FLogger->Leave(FTitle);
  }

 private:
  TQzLogger* FLogger = nullptr;
  std::string FTitle;
};

}  // namespace qz
