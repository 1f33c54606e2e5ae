#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Object.h"
#include "Platform/rtl/Variant.h"

namespace qz {

/// What a lookup does when the name is missing: give nothing, add an item, or raise Exception.
enum class TQzVarGetOption : uint8_t { goNone, goCreate, goRaise };
using enum TQzVarGetOption;

/// A named value, or a reference to an object that the item does not own. Its accessors take no lock.
class TQzVarItem : public TObject {
 public:
  TQzVarItem(uint32_t threadID, std::string_view name) : FThreadID(threadID), FName(name) {}

  /// 0 for a value of the whole process.
  uint32_t GetThreadID() const { return FThreadID; }
  const std::string& GetName() const { return FName; }
  /// An object item holds the object's address as an integer.
  const Variant& GetValue() const { return FValue; }
  void SetValue(const Variant& value);
  bool GetIsObject() const { return FIsObject; }

  /// These read Null, and a value never set, as empty, 0 or false.
  std::string GetAsString() const;
  int GetAsInteger() const;
  bool GetAsBoolean() const;
  double GetAsFloat() const;
  TDateTime GetAsDateTime() const;
  /// Raises Exception unless this is an object item.
  TObject* GetAsObject() const;

  void SetAsString(std::string_view value) { SetValue(value); }
  void SetAsInteger(int value) { SetValue(value); }
  void SetAsBoolean(bool value) { SetValue(value); }
  void SetAsFloat(double value) { SetValue(value); }
  void SetAsDateTime(TDateTime value) { SetValue(value); }
  /// Makes this an object item.
  void SetAsObject(TObject* value);

 private:
  uint32_t FThreadID;
  std::string FName;
  Variant FValue = Variant::Null();
  bool FIsObject = false;
};

/// Named values, each of the whole process or of one thread. Names ignore case; a later item of the same name and
/// thread shadows an earlier one. All lists share one lock, which every operation takes.
///
/// A name holds either a value or an object: setting the other kind raises Exception, and so does reading it.
class TQzVarList : public TObject {
 public:
  TQzVarList();
  ~TQzVarList() override;

  /// These two take no lock: hold Lock around them.
  int GetCount() const { return static_cast<int>(FList.size()); }
  /// Raises EListError outside the list.
  TQzVarItem* GetItems(int index) const;

  /// The item, or null with goNone.
  TQzVarItem* VarByName(std::string_view name, TQzVarGetOption option = goNone) { return VarByName(name, 0, option); }
  TQzVarItem* VarByName(std::string_view name, uint32_t threadID, TQzVarGetOption option = goNone);
  /// A value never set counts as missing; goNone and goCreate then give Null.
  Variant GetValue(std::string_view name, TQzVarGetOption option = goNone) { return GetValue(name, 0, option); }
  Variant GetValue(std::string_view name, uint32_t threadID, TQzVarGetOption option = goNone);
  void SetValue(std::string_view name, const Variant& value, uint32_t threadID = 0);
  TObject* GetObject(std::string_view name, TQzVarGetOption option = goNone) { return GetObject(name, 0, option); }
  TObject* GetObject(std::string_view name, uint32_t threadID, TQzVarGetOption option = goNone);
  void SetObject(std::string_view name, TObject* object, uint32_t threadID = 0);
  /// Removes every item of that name and thread.
  void RemoveValue(std::string_view name, uint32_t threadID = 0);
  void Clear();
  void Clear(uint32_t threadID);

  /// For a caller that combines several operations. Works with std::lock_guard.
  void Lock();
  void Unlock();
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  TQzVarItem* Find(std::string_view name, uint32_t threadID) const;
  TQzVarItem* Append(std::string_view name, uint32_t threadID);

  std::vector<std::unique_ptr<TQzVarItem>> FList;
};

/// The store of the process, from the library's start-up to its shut-down. Raises EInvalidOperation outside that time.
TQzVarList& QzGlobalVars();

}  // namespace qz
