#pragma once

#include "xml/json/Base.h"
#include "xml/json/Scalar.h"

namespace qz {

/// A string, number, Boolean or null; a setter changes the type along with the value.
///
/// A loaded value is kept as its text, so a number is written back digit for digit and GetAsVariant gives text. For the
/// same reason a loaded null reads as the string "null", where a new one reads as "".
class TQzJSONSimpleType : public TQzJSONBase, public virtual IQzJSONSimpleType {
 public:
  explicit TQzJSONSimpleType(TQzJSONBase* owner = nullptr, TQzJSONDataType type = jdtNull) : TQzJSONBase(type) {
    AttachTo(owner);
  }

  bool GetAsBoolean() const override;
  double GetAsDouble() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  std::string GetAsString() const override;
  Variant GetAsVariant() const override { return FValue.GetVariant(); }

  void SetAsBoolean(bool value) override { SetAsVariant(value); }
  /// Infinity and NaN are written as null.
  void SetAsDouble(double value) override { SetAsVariant(value); }
  void SetAsInteger(int value) override { SetAsVariant(value); }
  void SetAsLargeInt(int64_t value) override { SetAsVariant(value); }
  void SetAsString(std::string_view value) override { SetText(jdtString, value); }
  /// A date becomes a string, and an array null.
  void SetAsVariant(const Variant& value) override;
  /// Stores the value as a Variant, so an enumeration as its ordinal.
  void SetAsValue(const TValue& value) override;
  /// Sets the type and the text, not escaped. The text of a number or Boolean is written as it is, unchecked.
  void SetText(TQzJSONSimpleDataType type, std::string_view text);

  using TQzJSONBase::AppendJSON;

  /// The node as a simple value. Raises EInvalidCast for any other kind.
  static TQzJSONSimpleType& Cast(TQzJSONBase& node);
  /// Appends a value of that type and text as JSON.
  static void AppendJSON(std::string& json, TQzJSONDataType type, std::string_view text);

 private:
  friend class TQzJSONHandler;
  friend class TQzJSONValueHolder;

  // A load keeps a long text in its arena.
  TQzJSONSimpleType(TQzJSONBase* owner, TQzJSONDataType type, std::string_view text, TArena* texts)
      : TQzJSONBase(type), FValue(text, texts) {
    AttachTo(owner);
  }

  // A value that its holder kept as text until now.
  TQzJSONSimpleType(TQzJSONBase* owner, TQzJSONDataType type, detail::JSONScalar::Loaded text)
      : TQzJSONBase(type), FValue(text) {
    AttachTo(owner);
  }

  bool Dissolve(Sweep&) override { return !FValue.OwnsMemory(); }
  const TQzJSONContainer* AppendUpToContainer(std::string& json) const override;

  detail::JSONScalar FValue;
};

}  // namespace qz
