#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "Platform/rtl/Variant.h"
#include "common/xs/Restrictions.h"
#include "common/xs/SimpleTypes.h"

namespace qz::detail {

/// What the nullable integers and decimals share. `Self` is the record itself; it computes and compares as `Wide`.
template <class Self, class T, class Wide, class Facets>
class TXsNumber : public TXsAnySimpleType<T> {
 public:
  using TXsAnySimpleType<T>::TXsAnySimpleType;

  /// They stay with this variable when a plain value is assigned, and travel with a copy of the whole record. So the
  /// result of an operator has those of its left operand, and has been checked against them.
  Facets Restrictions;

  /// What assigning a plain value does. A value that a facet refuses is not stored, but the record is present from
  /// then on: a null one holds zero.
  void SetValue(T value) {
    this->MarkPresent();
    Restrictions.CheckLimits(value);
    this->Create(value);
  }

  /// A null left operand gives a null result, which is not the same as false; a null right one counts as zero.
  TXsBoolean operator==(const auto& right) const { return Compare(std::equal_to(), right); }
  TXsBoolean operator!=(const auto& right) const { return Compare(std::not_equal_to(), right); }
  TXsBoolean operator>(const auto& right) const { return Compare(std::greater(), right); }
  TXsBoolean operator>=(const auto& right) const { return Compare(std::greater_equal(), right); }
  TXsBoolean operator<(const auto& right) const { return Compare(std::less(), right); }
  TXsBoolean operator<=(const auto& right) const { return Compare(std::less_equal(), right); }

  /// "NaN" when null. A number has at most 15 significant digits, as in "2.5" and "1.5E20"; a float is written as the
  /// double it widens to. A 64-bit unsigned integer is written in full, the largest as 18446744073709551615 rather than
  /// as the -1 of its bit pattern, which would read back as another number elsewhere.
  std::string ToString() const {
    if (this->IsNull()) return "NaN";
    if constexpr (std::is_integral_v<T>) {
      return IntToStr(this->GetValue());
    } else {
      return FloatToStr(Operand(*this));
    }
  }
  /// Null, or the text of ToString: never a number.
  Variant ToVariant() const { return this->IsNull() ? Variant::Null() : Variant(ToString()); }

 protected:
  static Wide Operand(const auto& number) {
    if constexpr (requires { number.GetValue(); }) {
      return Operand(number.GetValue());
    } else {
      static_assert(std::is_integral_v<std::remove_cvref_t<decltype(number)>> || !std::is_integral_v<T>,
                    "The operand of a nullable integer is an integer");
      return static_cast<Wide>(static_cast<T>(number));
    }
  }

  /// A copy that holds what `operation` makes of the value. Null stays null.
  Self Computed(auto operation) const {
    Self result = static_cast<const Self&>(*this);
    if (!this->IsNull()) result.SetValue(static_cast<T>(operation(Operand(*this))));
    return result;
  }
  Self Computed(auto operation, const auto& right) const {
    return Computed([&](Wide left) { return operation(left, Operand(right)); });
  }

 private:
  TXsBoolean Compare(auto comparison, const auto& right) const {
    return this->IsNull() ? TXsBoolean() : TXsBoolean(comparison(Operand(*this), Operand(right)));
  }
};

}  // namespace qz::detail
