#pragma once

#include "xml/json/Parents.h"

namespace qz {

/// An ordered list of values. The result of a path selection is also an array, whose items keep their own parents.
class TQzJSONArray : public TQzJSONContainer, public virtual IQzJSONArray {
 public:
  explicit TQzJSONArray(TQzJSONBase* owner = nullptr) : TQzJSONContainer(jdtArray) { AttachTo(owner); }
  /// An array that holds a reference to each of the nodes, and so keeps them alive after their tree is gone.
  static Ref<TQzJSONArray> CreateSelection(TQzJSONNodeList nodes);

  TQzJSONArray* GetAsArray() override { return this; }

  /// Appends an empty value of that type,
  TQzJSONBase* AddValue(TQzJSONDataType valueType) override;
  /// a simple value of that text (see TQzJSONSimpleType::SetText),
  TQzJSONBase* AddValue(TQzJSONDataType valueType, std::string_view value) override;
  /// or a Variant's value. A Variant array becomes a nested array; one nested more than MaxNestingDepth deep raises
  /// EQzJSONException "The document is nested more than 512 levels deep!" (NotWellFormed), and adds nothing.
  TQzJSONBase* AddValue(const Variant& value) override;
  /// These free the value wherever it hangs: through a selection they take it out of its tree as well.
  void DeleteValue(int index) override;
  void RemoveValue(TQzJSONBase* value) override;
  void Exchange(int index1, int index2) override;

  Ref<IQzJSONBase> AddValueIntf1(TQzJSONDataType valueType) override { return AddValue(valueType); }
  Ref<IQzJSONBase> AddValueIntf2(TQzJSONDataType valueType, std::string_view value) override {
    return AddValue(valueType, value);
  }
  Ref<IQzJSONBase> AddValueIntf3(const Variant& value) override { return AddValue(value); }
  void RemoveValueIntf(const Ref<IQzJSONBase>& value) override { RemoveValue(value.As<TQzJSONBase>().get()); }

 private:
  /// `depth` counts the Variant arrays around `value`.
  TQzJSONBase* AddValue(const Variant& value, int depth);
};

}  // namespace qz
