#pragma once

#include "xml/json/Name.h"
#include "xml/json/Parents.h"

namespace qz {

/// A name and its value inside an object. A member without a value is written as null.
///
/// The getters and setters are those of a simple value. A setter creates a missing value, but never replaces an object
/// or array: CreateValue does that.
class TQzJSONMember : public TQzJSONValueHolder, public virtual IQzJSONMember {
 public:
  explicit TQzJSONMember(TQzJSONBase* owner = nullptr, std::string_view name = {}) : FName(name) { AttachTo(owner); }

  std::string GetName() const override { return std::string(FName.GetText()); }
  void SetName(std::string_view name) override;
  bool HasName(std::string_view name, bool caseInsensitive) const;
  /// Null while there is no value. A loaded simple value's node is made at the first call, and stays.
  TQzJSONBase* GetValueObj() const final { return Value(); }

  bool GetAsBoolean() const override { return Readable("GetAsBoolean").GetAsBoolean(); }
  double GetAsDouble() const override { return Readable("GetAsDouble").GetAsDouble(); }
  int GetAsInteger() const override { return Readable("GetAsInteger").GetAsInteger(); }
  int64_t GetAsLargeInt() const override { return Readable("GetAsLargeInt").GetAsLargeInt(); }
  std::string GetAsString() const override { return Readable("GetAsString").GetAsString(); }
  Variant GetAsVariant() const override { return Readable("GetAsVariant").GetAsVariant(); }

  void SetAsBoolean(bool value) override { Writable("SetAsBoolean").SetAsBoolean(value); }
  void SetAsDouble(double value) override { Writable("SetAsDouble").SetAsDouble(value); }
  void SetAsInteger(int value) override { Writable("SetAsInteger").SetAsInteger(value); }
  void SetAsLargeInt(int64_t value) override { Writable("SetAsLargeInt").SetAsLargeInt(value); }
  void SetAsString(std::string_view value) override { Writable("SetAsString").SetAsString(value); }
  void SetAsVariant(const Variant& value) override;

  /// These create an empty one when there is no value.
  TQzJSONObject* GetAsObject() override;
  TQzJSONArray* GetAsArray() override;
  using TQzJSONBase::AddValue;
  /// CreateValue, for a member that has no value yet.
  TQzJSONBase* AddValue(TQzJSONDataType valueType) override;

  Ref<IQzJSONBase> GetValue() const override { return Value(); }
  Ref<IQzJSONObject> GetAsObjectIntf() override { return TQzJSONBase::GetAsObjectIntf(); }
  Ref<IQzJSONArray> GetAsArrayIntf() override { return TQzJSONBase::GetAsArrayIntf(); }
  Ref<IQzJSONBase> CreateValueIntf(TQzJSONDataType valueType) override { return CreateValue(valueType); }

 private:
  friend class TQzJSONHandler;

  // A load's members share its copies of their names.
  TQzJSONMember(TQzJSONBase* owner, detail::JSONName::Shared name) : FName(name) { AttachTo(owner); }

  bool Dissolve(Sweep& sweep) override { return !FName.OwnsMemory() && TQzJSONValueHolder::Dissolve(sweep); }
  const TQzJSONContainer* AppendUpToContainer(std::string& json) const override;

  TQzJSONBase& Readable(std::string_view method) const;
  TQzJSONBase& Writable(std::string_view method, TQzJSONDataType valueType = jdtNull);
  TQzJSONBase& ValueOrNew(TQzJSONDataType valueType) { return HasValue() ? *Value() : *CreateValue(valueType); }

  detail::JSONName FName;
};

}  // namespace qz
