#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/rtl/StringList.h"
#include "common/uQzThreads.h"

namespace qz {

class TQzLogger;
class TValue;

enum class TQzLogLevel : uint8_t { llAll, llTrace, llDebug, llInfo, llWarn, llError, llFatal, llOff };
using enum TQzLogLevel;

/// Whether an entry opens or closes a section.
enum class TQzLogIndent : uint8_t { liNone, liEnter, liLeave };
using enum TQzLogIndent;

/// Where log entries go.
class IQzLogAppender : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9D2C6E41-0B7F-4A35-8E19-F3A45C7D20B8}";

  /// Called on the thread that logs, by one thread at a time. `sender` names the logger that the appender was added
  /// to, `loggerName` the one that wrote the entry. `data` may be null, and lives only for the call. What this raises,
  /// and what it logs itself, is dropped.
  virtual void Write(std::string_view sender, std::string_view loggerName, TQzLogLevel level, std::string_view message,
                     const TValue* data, TQzLogIndent indent) = 0;
  /// Called when the appender is removed from a logger.
  virtual void CloseAppender() {}
  /// Asks the appender to forget the entries it still shows.
  virtual void ClearLog() {}
  virtual std::string GetAppenderName() const = 0;
  /// The component behind the appender, if it is one.
  virtual TComponent* Component() { return nullptr; }
};

/// The settings of loggers ("Level", "Appenders") and appenders ("Class", and whatever the class reads).
class IQzLogConfigurator : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{4F81B7D3-62AE-4C90-B5D7-1E08A93C6F42}";

  /// `owner` is a logger's full name or an appender's name.
  virtual std::string GetSetting(std::string_view owner, std::string_view name, std::string_view fallback) const = 0;
};

/// Settings from lines such as "root.Level=Info", "root.Appenders=viewer" and "viewer.Class=TMyAppender".
class TQzLogConfigurator : public TInterfacedObject, public virtual IQzLogConfigurator {
 public:
  explicit TQzLogConfigurator(std::string_view lines) { FSettings.SetText(lines); }

  std::string GetSetting(std::string_view owner, std::string_view name, std::string_view fallback) const override;

 private:
  TStringList FSettings;
};

/// The base of appenders that a configuration can create: it is constructed, given SetConfig, then Initialize.
class TQzBaseAppender : public TInterfacedObject, public virtual IQzLogAppender {
 public:
  TQzBaseAppender(TQzLogger* logger, std::string_view name) : FLogger(logger), FName(name) {}

  virtual void SetConfig(const IQzLogConfigurator&) {}
  virtual void Initialize() {}

  TQzLogger* GetLogger() const { return FLogger; }
  std::string GetAppenderName() const override { return FName; }

 protected:
  /// For a descendant's own state, which Write and the other operations may reach from different threads.
  mutable TQzCriticalSection FLock;

 private:
  TQzLogger* FLogger;
  std::string FName;
};

/// The appender classes that a configuration may name.
class TQzAppenderClasses {
 public:
  template <class Appender>
  void Add() {
    Add(ShortTypeName(typeid(Appender)), [](TQzLogger* logger, std::string_view name) -> Ref<TQzBaseAppender> {
      return MakeRef<Appender>(logger, name);
    });
  }
  /// Raises EArgumentException for a class that was not added.
  Ref<TQzBaseAppender> Create(std::string_view className, TQzLogger* logger, std::string_view name);

 private:
  using Factory = Ref<TQzBaseAppender> (*)(TQzLogger*, std::string_view);

  void Add(std::string className, Factory factory);

  TQzThreadSafeType<std::vector<std::pair<std::string, Factory>>> FClasses;
};

TQzAppenderClasses& RegisteredAppenders();

}  // namespace qz
