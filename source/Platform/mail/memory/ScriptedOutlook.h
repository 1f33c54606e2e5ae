#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/mail/memory/MemoryProvider.h"
#include "Platform/rtl/Automation.h"

// An Outlook that plays scripts: send/receive groups whose events fall due on a manual clock, and an explorer whose
// command bars hold the controls one names.

namespace qz {

/// A late-bound object whose members are callables, and which fires events at its sinks.
class TQzScriptedObject : public Counted<TObject>, public IDispatch, public IConnectionPointContainer {
 public:
  using TMember = std::function<Variant(std::span<const Variant>)>;

  explicit TQzScriptedObject(std::string name) : Name(std::move(name)) {}

  const std::string Name;

  void Define(std::string_view member, TMember action);

  std::optional<TDispID> GetIDOfName(std::string_view name) override;
  Variant Invoke(TDispID member, TInvokeKind kind, std::span<const Variant> arguments) override;
  int Advise(std::string_view eventsIID, Ref<IDispatch> sink) override;
  void Unadvise(std::string_view eventsIID, int cookie) override;

  /// Calls the event `id` of every sink, on the calling thread.
  void Fire(TDispID id, std::vector<Variant> arguments);
  size_t GetSinkCount();

 private:
  std::vector<std::pair<std::string, TMember>> FMembers;
  std::mutex FLock;
  std::vector<std::pair<int, Ref<IDispatch>>> FSinks;
  int FNextCookie = 1;
};

class TQzScriptedOutlook : public Counted<TObject>, public IQzOutlook {
 public:
  /// The events of Outlook's send/receive groups.
  static constexpr TDispID SyncStart = 0xF001, Progress = 0xF002, OnError = 0xF003, SyncEnd = 0xF004;

  struct TStep {
    int64_t After = 0;  ///< milliseconds after the previous step
    TDispID Event = SyncEnd;
    std::vector<Variant> Arguments;
  };

  /// The script plays on this clock, which must outlive the Outlook.
  explicit TQzScriptedOutlook(TQzManualClock& clock);
  ~TQzScriptedOutlook() override;

  /// A group whose Start plays the script; Stop drops the steps still to come.
  TQzScriptedObject& AddGroup(std::string name, std::vector<TStep> script);
  /// The command-bar controls that the explorer has, such as 5488 for send/receive.
  std::set<int> Controls;
  /// Calls in order: "Work.Start", "Work.Stop", "Control 5488.Execute", "Explorer.Close", ...
  std::vector<std::string> Journal;

  Variant GetNameSpace() override { return DispatchToVar(FNameSpace); }

 private:
  struct TGroup {
    Ref<TQzScriptedObject> Object;
    std::vector<TStep> Script;
    // A Stop, or the end of the Outlook, makes the pending steps of a run stale.
    std::shared_ptr<int> Run = std::make_shared<int>(0);
  };

  void Play(TGroup& group);

  TQzManualClock& FClock;
  std::vector<std::unique_ptr<TGroup>> FGroups;
  Ref<TQzScriptedObject> FNameSpace;
};

}  // namespace qz
