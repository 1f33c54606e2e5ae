/*
 * Keeps named values and object references, for the whole process or for one thread, in a list
 * searched by name and thread ID. The list's named operations hold one lock shared by the process
 * while they find, add or erase items. A value and an object address sit in the same Variant and
 * are told apart by a flag, which the list checks before it reads or overwrites an item. The
 * single store exists between the startup and the shutdown function, and QzGlobalVars raises
 * outside that span.
 */
#include "ipc/globals/GlobalVars.h"

#include <algorithm>
#include <mutex>

#include "Platform/rtl/Text.h"
#include "common/uQzThreads.h"

namespace qz {
namespace {

// A local static is built on first use, and C++ lets just one thread build it, so the lock is
// ready however early a list is touched.
TQzCriticalSection& SharedLock() {
  static TQzCriticalSection lock;
  return lock;
}

std::unique_ptr<TQzVarList> GlobalStore;

[[noreturn]] void RaiseMissing(std::string_view name) {
  throw Exception(Format("There is no global value \"%s\".", name));
}

[[noreturn]] void RaiseIsObject(std::string_view name) {
  throw Exception(Format("The global variable \"%s\" is an object variable!", name));
}

[[noreturn]] void RaiseIsNoObject(std::string_view name) {
  throw Exception(Format("The global variable \"%s\" is not an object variable!", name));
}

}  // namespace

// Clears the flag without asking, so a direct call turns an object item into a plain value. The
// refusal to mix the two kinds lies in TQzVarList.
void TQzVarItem::SetValue(const Variant& value) {
  FValue = value;
  FIsObject = false;
}

std::string TQzVarItem::GetAsString() const { return FValue.IsNull() || FValue.IsEmpty() ? "" : FValue.ToString(); }
int TQzVarItem::GetAsInteger() const { return FValue.IsNull() || FValue.IsEmpty() ? 0 : FValue.ToInteger<int>(); }
bool TQzVarItem::GetAsBoolean() const { return !(FValue.IsNull() || FValue.IsEmpty()) && FValue.ToBoolean(); }
double TQzVarItem::GetAsFloat() const { return FValue.IsNull() || FValue.IsEmpty() ? 0 : FValue.ToDouble(); }
TDateTime TQzVarItem::GetAsDateTime() const {
  return FValue.IsNull() || FValue.IsEmpty() ? TDateTime() : FValue.ToDateTime();
}

// A null object is stored as the integer 0, which is neither Null nor Empty, and the casts turn it
// back into a null pointer.
TObject* TQzVarItem::GetAsObject() const {
  if (!FIsObject) throw Exception(Format("The global variable \"%s\" does not reference an object!", FName));
  if (FValue.IsNull() || FValue.IsEmpty()) return nullptr;
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(FValue.ToInt64()));
}

// Just the address is kept. The entry does not notice when the object is destroyed, so it must be
// removed or replaced before that.
void TQzVarItem::SetAsObject(TObject* value) {
  FValue = static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
  FIsObject = true;
}

TQzVarList::TQzVarList() = default;
TQzVarList::~TQzVarList() = default;

TQzVarItem* TQzVarList::GetItems(int index) const {
  CheckIndex(index, FList.size());
  return FList[static_cast<size_t>(index)].get();
}

void TQzVarList::Lock() { SharedLock().Enter(); }
void TQzVarList::Unlock() { SharedLock().Leave(); }

// Searches from the back, so the newest of several matches wins. Thread and name must both match:
// with only an item for thread 0, a search for thread 5 finds nothing and does not fall back to
// the process-wide value.
TQzVarItem* TQzVarList::Find(std::string_view name, uint32_t threadID) const {
  const auto found = std::find_if(FList.rbegin(), FList.rend(), [&](const auto& item) {
    return item->GetThreadID() == threadID && SameText(item->GetName(), name);
  });
  return found == FList.rend() ? nullptr : found->get();
}

// Does not look for duplicates; callers run Find first, under the lock. The vector holds pointers,
// so an item keeps its address when the list grows.
TQzVarItem* TQzVarList::Append(std::string_view name, uint32_t threadID) {
  return FList.emplace_back(std::make_unique<TQzVarItem>(threadID, name)).get();
}

// The returned pointer outlives the lock taken here. A caller that shares the list with other
// threads must hold Lock until it has finished with the item, or a removal may free it.
TQzVarItem* TQzVarList::VarByName(std::string_view name, uint32_t threadID, TQzVarGetOption option) {
  const std::lock_guard lock(*this);
  if (TQzVarItem* item = Find(name, threadID)) return item;
  if (option == goRaise) RaiseMissing(name);
  return option == goCreate ? Append(name, threadID) : nullptr;
}

Variant TQzVarList::GetValue(std::string_view name, uint32_t threadID, TQzVarGetOption option) {
  const std::lock_guard lock(*this);
  Variant result;
  if (const TQzVarItem* item = Find(name, threadID)) {
    if (item->GetIsObject()) RaiseIsObject(name);
    result = item->GetValue();
  }
  // An item that holds Empty takes the same path as a missing one. With goCreate a second item is
  // then appended, and its Null is what Find meets first from then on.
  if (!result.IsEmpty()) return result;
  if (option == goRaise) RaiseMissing(name);
  if (option == goCreate) Append(name, threadID);
  return Variant::Null();
}

void TQzVarList::SetValue(std::string_view name, const Variant& value, uint32_t threadID) {
  const std::lock_guard lock(*this);
  TQzVarItem* item = Find(name, threadID);
  // Checked before the write, because the item's own SetValue would silently change its kind.
  if (item && item->GetIsObject()) RaiseIsObject(name);
  (item ? item : Append(name, threadID))->SetValue(value);
}

TObject* TQzVarList::GetObject(std::string_view name, uint32_t threadID, TQzVarGetOption option) {
  const std::lock_guard lock(*this);
  if (const TQzVarItem* item = Find(name, threadID)) {
    if (!item->GetIsObject()) RaiseIsNoObject(name);
    return item->GetAsObject();
  }
  if (option == goRaise) RaiseMissing(name);
  // Storing null marks the new item as an object item, so a later SetValue on that name raises.
  if (option == goCreate) Append(name, threadID)->SetAsObject(nullptr);
  return nullptr;
}

void TQzVarList::SetObject(std::string_view name, TObject* object, uint32_t threadID) {
  const std::lock_guard lock(*this);
  TQzVarItem* item = Find(name, threadID);
  if (item && !item->GetIsObject()) RaiseIsNoObject(name);
  (item ? item : Append(name, threadID))->SetAsObject(object);
}

void TQzVarList::RemoveValue(std::string_view name, uint32_t threadID) {
  const std::lock_guard lock(*this);
  // Erases every match, not just the newest, or an older shadowed item would come back into view.
  std::erase_if(FList,
                [&](const auto& item) { return item->GetThreadID() == threadID && SameText(item->GetName(), name); });
}

void TQzVarList::Clear() {
  const std::lock_guard lock(*this);
  FList.clear();
}

// Thread 0 stands for the process-wide values, so Clear(0) drops those and keeps the items of the
// threads.
void TQzVarList::Clear(uint32_t threadID) {
  const std::lock_guard lock(*this);
  std::erase_if(FList, [&](const auto& item) { return item->GetThreadID() == threadID; });
}

TQzVarList& QzGlobalVars() {
  if (!GlobalStore) throw EInvalidOperation("The global values are not available before start-up or after shut-down!");
  return *GlobalStore;
}

namespace startup {
// A second call would replace the store and free the items of the first.
void uQzGlobalVars() { GlobalStore = std::make_unique<TQzVarList>(); }
}  // namespace startup

namespace shutdown {
void uQzGlobalVars() { GlobalStore.reset(); }
}  // namespace shutdown

}  // namespace qz
