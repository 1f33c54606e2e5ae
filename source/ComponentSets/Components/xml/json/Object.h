#pragma once

#include "xml/json/Member.h"

namespace qz {

/// Members in the order in which they were added. Names may repeat; a lookup is a scan that finds the first.
class TQzJSONObject : public TQzJSONContainer, public virtual IQzJSONObject {
 public:
  explicit TQzJSONObject(TQzJSONBase* owner = nullptr) : TQzJSONContainer(jdtObject) { AttachTo(owner); }

  std::string GetName() const override { return "<object>"; }
  /// The names of the members around this object, as in "#/a/b". Arrays leave no trace.
  std::string GetPath() const;
  TQzJSONObject* GetAsObject() override { return this; }

  /// Appends a member without a value,
  TQzJSONMember* AddMember(std::string_view name) override;
  /// with the value that its CreateValue makes,
  TQzJSONMember* AddMember(std::string_view name, TQzJSONDataType valueType) override;
  /// with a simple value of that text (see TQzJSONSimpleType::SetText),
  TQzJSONMember* AddMember(std::string_view name, TQzJSONDataType valueType, std::string_view value) override;
  /// or with a Variant's value, stored as text. A Variant array becomes an array, as TQzJSONArray::AddValue makes it,
  /// and one nested too deep adds no member; infinity and NaN become null.
  TQzJSONMember* AddMember(std::string_view name, const Variant& value) override;
  void DeleteMember(int index) override { Item(index)->FreeObject(); }
  /// Frees the member, even when it is another object's.
  void RemoveMember(TQzJSONMember* member) override;

  /// Null when there is none. Case is ignored for ASCII letters only.
  TQzJSONMember* FindMember(std::string_view name, bool caseInsensitive = false) const override;
  /// The same, but a missing member is added under jsoCreate, or else raises under jsoRaise.
  TQzJSONMember* GetMember(std::string_view name, TQzJDOCSelectOptions options = {}) override;
  /// The member that was added last; null once it has been removed.
  TQzJSONMember* GetLastMember() const {
    return FObjects.empty() || FKindByte ? nullptr : static_cast<TQzJSONMember*>(FObjects[FObjects.size() - 1]);
  }

  Ref<IQzJSONMember> AddMemberIntf1(std::string_view name) override { return AddMember(name); }
  Ref<IQzJSONMember> AddMemberIntf2(std::string_view name, TQzJSONDataType valueType) override {
    return AddMember(name, valueType);
  }
  Ref<IQzJSONMember> AddMemberIntf3(std::string_view name, TQzJSONDataType valueType, std::string_view value) override {
    return AddMember(name, valueType, value);
  }
  Ref<IQzJSONMember> AddMemberIntf4(std::string_view name, const Variant& value) override {
    return AddMember(name, value);
  }
  void RemoveMemberIntf(const Ref<IQzJSONMember>& member) override { RemoveMember(member.As<TQzJSONMember>().get()); }

 protected:
  void InsertObject(TQzJSONBase* child) override;
  void RemoveObject(TQzJSONBase* child) override;

 private:
  friend class TQzJSONHandler;
};

}  // namespace qz
