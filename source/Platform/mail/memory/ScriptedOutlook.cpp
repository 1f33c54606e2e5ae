/*
 * Stands in for Outlook by answering late-bound calls from tables of callables and writing the
 * actions taken on it to a journal. A caller goes from the namespace to the sync objects, or
 * through the inbox, its explorer and the command bars to a control. Starting a group puts its
 * script on the manual clock, and the steps reach the group's sinks only as that clock is
 * advanced. Each group's run counter decides whether a step that falls due still counts.
 */
#include "Platform/mail/memory/ScriptedOutlook.h"

#include <algorithm>

#include "Platform/rtl/Text.h"

namespace qz {

void TQzScriptedObject::Define(std::string_view member, TMember action) {
  FMembers.emplace_back(std::string(member), std::move(action));
}

std::optional<TDispID> TQzScriptedObject::GetIDOfName(std::string_view name) {
  // An id is the member's position plus one, so the first one defined has id 1 and Invoke
  // subtracts one again. Members may only be appended, or ids already handed out would shift. Of
  // two with the same name, the first is found.
  for (size_t index = 0; index < FMembers.size(); ++index) {
    if (SameText(FMembers[index].first, name)) return static_cast<TDispID>(index + 1);
  }
  return std::nullopt;
}

Variant TQzScriptedObject::Invoke(TDispID member, TInvokeKind, std::span<const Variant> arguments) {
  if (member < 1 || static_cast<size_t>(member) > FMembers.size()) {
    throw EOleError(Format("%s has no member %d", Name, member));
  }
  return FMembers[static_cast<size_t>(member - 1)].second(arguments);
}

int TQzScriptedObject::Advise(std::string_view, Ref<IDispatch> sink) {
  std::lock_guard lock(FLock);
  FSinks.emplace_back(FNextCookie, std::move(sink));
  return FNextCookie++;
}

void TQzScriptedObject::Unadvise(std::string_view, int cookie) {
  std::lock_guard lock(FLock);
  std::erase_if(FSinks, [cookie](const auto& entry) { return entry.first == cookie; });
}

void TQzScriptedObject::Fire(TDispID id, std::vector<Variant> arguments) {
  std::vector<std::pair<int, Ref<IDispatch>>> sinks;
  {
    std::lock_guard lock(FLock);
    // The sinks are called from a copy, after the lock is released, so that one may call Advise or
    // Unadvise from its event without deadlock. A sink removed meanwhile still gets this event.
    sinks = FSinks;
  }
  for (const auto& [cookie, sink] : sinks) sink->Invoke(id, INVOKE_FUNC, arguments);
}

size_t TQzScriptedObject::GetSinkCount() {
  std::lock_guard lock(FLock);
  return FSinks.size();
}

TQzScriptedOutlook::TQzScriptedOutlook(TQzManualClock& clock)
    : FClock(clock), FNameSpace(MakeRef<TQzScriptedObject>("NameSpace")) {
  auto syncObjects = MakeRef<TQzScriptedObject>("SyncObjects");
  syncObjects->Define("Count", [this](auto) { return Variant(static_cast<int32_t>(FGroups.size())); });
  syncObjects->Define("Item", [this](std::span<const Variant> arguments) {
    // Items count from 1; a missing argument becomes 0, which the range check refuses.
    const int index = arguments.empty() ? 0 : arguments[0].ToInteger<int>();
    if (index < 1 || static_cast<size_t>(index) > FGroups.size()) throw EOleError("Array index out of bounds");
    return DispatchToVar(FGroups[static_cast<size_t>(index - 1)]->Object);
  });

  auto control = [this](int id) {
    auto object = MakeRef<TQzScriptedObject>(Format("Control %d", id));
    object->Define("Execute", [this, id](auto) {
      Journal.push_back(Format("Control %d.Execute", id));
      return Variant();
    });
    return DispatchToVar(object);
  };
  auto bars = MakeRef<TQzScriptedObject>("CommandBars");
  bars->Define("FindControl", [this, control](std::span<const Variant> arguments) {
    // The id is the second argument, after the control's type. Controls is read at each call, so
    // it may change after construction.
    const int id = arguments.size() > 1 ? arguments[1].ToInteger<int>() : 0;
    if (!Controls.contains(id)) throw EOleError(Format("The command bars have no control %d", id));
    return control(id);
  });
  auto explorer = MakeRef<TQzScriptedObject>("Explorer");
  explorer->Define("CommandBars", [bars](auto) { return DispatchToVar(bars); });
  explorer->Define("Close", [this](auto) {
    Journal.push_back("Explorer.Close");
    return Variant();
  });
  auto inbox = MakeRef<TQzScriptedObject>("Inbox");
  inbox->Define("GetExplorer", [this, explorer](auto) {
    Journal.push_back("Inbox.GetExplorer");
    return DispatchToVar(explorer);
  });

  FNameSpace->Define("SyncObjects", [syncObjects](auto) { return DispatchToVar(syncObjects); });
  FNameSpace->Define("GetDefaultFolder", [inbox](std::span<const Variant> arguments) {
    if (arguments.empty() || arguments[0].ToInteger<int>() != 6) throw EOleError("Only the inbox is scripted");
    return DispatchToVar(inbox);
  });
}

TQzScriptedOutlook::~TQzScriptedOutlook() {
  // Pending steps refer to the groups.
  for (auto& group : FGroups) ++*group->Run;
}

TQzScriptedObject& TQzScriptedOutlook::AddGroup(std::string name, std::vector<TStep> script) {
  auto group = std::make_unique<TGroup>();
  group->Object = MakeRef<TQzScriptedObject>(name);
  group->Script = std::move(script);
  // The members hold a plain pointer, since a Ref to the object that owns them would be a cycle.
  // It stays valid as FGroups grows, because only the unique_ptr moves.
  TGroup* raw = group.get();
  group->Object->Define("Start", [this, raw](auto) {
    Journal.push_back(raw->Object->Name + ".Start");
    Play(*raw);
    return Variant();
  });
  group->Object->Define("Stop", [this, raw](auto) {
    Journal.push_back(raw->Object->Name + ".Stop");
    ++*raw->Run;
    return Variant();
  });
  FGroups.push_back(std::move(group));
  return *raw->Object;
}

void TQzScriptedOutlook::Play(TGroup& group) {
  // A second Start also makes the earlier run stale: its steps hold 1 while the counter now reads
  // 2.
  const int run = ++*group.Run;
  int64_t at = 0;
  for (const TStep& step : group.Script) {
    // Delays add up, as the clock counts each from now: steps of 100 and 50 fall due at 100 and
    // 150.
    at += step.After;
    FClock.After(at, [object = group.Object, current = group.Run, run, step] {
      if (*current == run) object->Fire(step.Event, step.Arguments);
    });
  }
}

}  // namespace qz
