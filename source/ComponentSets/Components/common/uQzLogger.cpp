/*
 * Keeps a tree of named loggers and hands each entry to the appenders of the logger that wrote it
 * and of all its ancestors. TreeLock guards the tree's structure, levels and outlet lists; each
 * outlet has its own lock, held while its appender runs. Every change to levels or outlets ends in
 * Refresh, which caches the effective level. Delivery copies the outlets under TreeLock and
 * releases it before calling any appender.
 */
#include "common/uQzLogger.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "Platform/rtl/Text.h"
#include "Platform/rtl/rtti/Value.h"

namespace qz {
namespace {

constinit std::mutex TreeLock;
thread_local bool InAppender = false;

std::optional<TQzLogLevel> ParseLevel(std::string_view name) {
  // The order must match TQzLogLevel, as the position becomes the value: "Warn" is at 4, which is
  // llWarn. An empty name means no level of its own.
  constexpr std::array<std::string_view, 8> names = {"All", "Trace", "Debug", "Info", "Warn", "Error", "Fatal", "Off"};
  if (name.empty()) return std::nullopt;
  const auto found = std::ranges::find_if(names, [&](std::string_view known) { return SameText(known, name); });
  if (found == names.end()) throw EArgumentException(Format("\"%s\" is not a log level!", name));
  return static_cast<TQzLogLevel>(found - names.begin());
}

}  // namespace

// An appender's place on a logger. Entries are written outside the tree's lock, so removal empties the outlet.
struct TQzLogger::TOutlet {
  const TQzLogger* Owner;
  const IQzLogAppender* Identity;
  Ref<IQzLogAppender> Appender;
  std::recursive_mutex Lock;
};

TQzLogger& Logger() {
  // Never freed: destructors that run at exit may still log.
  static TQzLogger* const root = new TQzLogger(nullptr, "root");
  return *root;
}

TQzLogger::TQzLogger(TQzLogger* parent, std::string name) : FParent(parent), FName(std::move(name)) {}
TQzLogger::~TQzLogger() = default;

TQzLogger* TQzLogger::GetLogger(std::string_view name) {
  // Held for the whole walk, so two threads asking for the same new name get the same logger. From
  // the root, "net.http" leads through "root.net" to "root.net.http".
  const std::lock_guard lock(TreeLock);
  TQzLogger* logger = this;
  for (std::string_view part : Split(name, '.')) {
    const std::string fullName = logger->FName + '.' + std::string(part);
    auto& children = logger->FChildren;
    auto found = std::ranges::find_if(children, [&](const auto& child) { return SameText(child->FName, fullName); });
    if (found == children.end()) {
      found = children.emplace(found, new TQzLogger(logger, fullName));
      (*found)->Refresh();
    }
    logger = found->get();
  }
  return logger;
}

// The nearest level set on the way up to the root counts, or llAll if there is none; without an
// appender on that way the logger is off. Descendants inherit both, so they are refreshed too. The
// caller must hold TreeLock.
void TQzLogger::Refresh() {
  std::optional<TQzLogLevel> level;
  bool heard = false;
  for (const TQzLogger* logger = this; logger; logger = logger->FParent) {
    if (!level) level = logger->FOwnLevel;
    heard = heard || !logger->FOutlets.empty();
  }
  FLevel.store(heard ? level.value_or(llAll) : llOff, std::memory_order_relaxed);
  for (const auto& child : FChildren) child->Refresh();
}

void TQzLogger::SetLevel(std::optional<TQzLogLevel> level) {
  const std::lock_guard lock(TreeLock);
  FOwnLevel = level;
  Refresh();
}

void TQzLogger::AddAppender(Ref<IQzLogAppender> appender) {
  QZ_ASSERT(appender);
  const std::lock_guard lock(TreeLock);
  if (std::ranges::count(FOutlets, appender.get(), &TOutlet::Identity) > 0) return;
  FOutlets.emplace_back(new TOutlet{this, appender.get(), appender});
  Refresh();
}

void TQzLogger::RemoveAppender(IQzLogAppender* appender) {
  std::unique_lock treeLock(TreeLock);
  const auto found = std::ranges::find(FOutlets, appender, &TOutlet::Identity);
  if (found == FOutlets.end()) return;
  const std::shared_ptr<TOutlet> outlet = *found;
  FOutlets.erase(found);
  Refresh();
  // Released before waiting for the outlet: a running appender holds that lock and may itself need
  // TreeLock, for instance in GetLogger.
  treeLock.unlock();

  // Waits for a call in progress on another thread. Threads that copied the outlet earlier then
  // find it empty, so nothing reaches the appender through it after CloseAppender.
  const std::lock_guard lock(outlet->Lock);
  std::exchange(outlet->Appender, nullptr)->CloseAppender();
}

void TQzLogger::SetConfig(const IQzLogConfigurator& config) {
  // Everything that can fail on bad settings comes first, so an exception leaves the logger as it
  // was. New appenders are thus initialized while the earlier ones are still open.
  const auto level = ParseLevel(Trim(config.GetSetting(FName, "Level", "")));
  TStringList names;
  names.SetCommaText(config.GetSetting(FName, "Appenders", ""));
  std::vector<Ref<IQzLogAppender>> created;
  for (const std::string& name : names) {
    const auto appender = RegisteredAppenders().Create(Trim(config.GetSetting(name, "Class", "")), this, name);
    appender->SetConfig(config);
    appender->Initialize();
    created.push_back(appender);
  }

  std::unique_lock lock(TreeLock);
  // Only appenders from the previous configuration are replaced; those added directly stay. The
  // lock must go before RemoveAppender, which takes it again.
  const auto earlier = std::exchange(FConfigured, created);
  lock.unlock();
  for (const auto& appender : earlier) RemoveAppender(appender.get());
  SetLevel(level);
  for (const auto& appender : created) AddAppender(appender);
}

void TQzLogger::ForEachAppender(const auto& action) {
  // Drops what an appender logs itself, which could otherwise recurse without end. The nested call
  // returns before `done` exists, so it does not clear the flag.
  if (std::exchange(InAppender, true)) return;
  const ScopeExit done = [] { InAppender = false; };

  TOutlets outlets;
  {
    const std::lock_guard lock(TreeLock);
    for (const TQzLogger* logger = this; logger; logger = logger->FParent) {
      outlets.insert(outlets.end(), logger->FOutlets.begin(), logger->FOutlets.end());
    }
  }
  for (const auto& outlet : outlets) {
    const std::lock_guard lock(outlet->Lock);
    try {
      if (const Ref<IQzLogAppender> appender = outlet->Appender) action(*appender, *outlet->Owner);
    } catch (const std::exception&) {
      // A failing appender must neither fail the caller nor silence the others.
    }
  }
}

// Only the writing logger's level counts, and callers test it beforehand: a debug entry from
// "root.net" reaches the root's appenders even if the root is set to Error.
void TQzLogger::Deliver(TQzLogLevel level, std::string_view message, const TValue* data, TQzLogIndent indent) {
  ForEachAppender([&](IQzLogAppender& appender, const TQzLogger& owner) {
    appender.Write(owner.FName, FName, level, message, data, indent);
  });
}

void TQzLogger::DeliverFormat(TQzLogLevel level, std::string_view format,
                              std::initializer_list<detail::FormatArgument> arguments) {
  try {
    Deliver(level, detail::Format(format, arguments), nullptr, liNone);
  } catch (const EConvertError&) {
    Deliver(level, format, nullptr, liNone);
  }
}

void TQzLogger::WriteWithText(TQzLogLevel level, std::string_view message, std::string_view text) {
  if (!IsEnabled(level)) return;
  const TValue data = text;
  Deliver(level, message, &data, liNone);
}

void TQzLogger::WriteException(const std::exception& error, std::string_view message) {
  if (!IsEnabled(llError)) return;
  const auto* ours = dynamic_cast<const Exception*>(&error);
  // The library's own exceptions are passed on as objects, others only as their text.
  const TValue data = ours ? TValue(*ours) : TValue(error.what());
  Deliver(llError, message.empty() ? error.what() : message, &data, liNone);
}

void TQzLogger::ClearLog() {
  ForEachAppender([](IQzLogAppender& appender, const TQzLogger&) { appender.ClearLog(); });
}

}  // namespace qz
