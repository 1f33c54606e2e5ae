#include "xml/json/Scalar.h"

namespace qz::detail {

Variant JSONScalar::GetVariant() const {
  if (IsText()) return GetText();
  return FTyped.Value ? *FTyped.Value : Variant::Null();
}

void JSONScalar::SetText(std::string_view text) {
  Clear();
  Store(text);
}

void JSONScalar::Store(std::string_view text) {
  if (text.size() <= sizeof FShort.Text) {
    FShort.Tag = static_cast<uint8_t>(text.size());
    text.copy(FShort.Text, text.size());
  } else {
    FLong = {LongTag, text.size(), new char[text.size()]};
    text.copy(FLong.Text, text.size());
  }
}

void JSONScalar::SetVariant(const Variant& value) {
  if (value.IsText()) return SetText(value.GetText());
  auto* held = new Variant(value);
  Clear();
  FTyped = {TypedTag, held};
}

void JSONScalar::Free() {
  if (FShort.Tag == LongTag) delete[] FLong.Text;
  if (FShort.Tag == TypedTag) delete FTyped.Value;
  FTyped = {TypedTag, nullptr};
}

}  // namespace qz::detail
