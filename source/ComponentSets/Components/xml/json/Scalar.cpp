#include "xml/json/Scalar.h"

namespace qz::detail {

Variant JSONScalar::GetVariant() const {
  if (IsText()) return GetText();
  return FTyped.Value ? *FTyped.Value : Variant::Null();
}

void JSONScalar::SetText(std::string_view text, TArena* arena) {
  Clear();
  Store(text, arena);
}

void JSONScalar::StoreLong(std::string_view text, TArena* arena) {
  char* copy = arena ? arena->KeepText(text.size()) : new char[text.size()];
  text.copy(copy, text.size());
  FLong.Tag = arena ? ArenaTag : LongTag;
  const size_t size = text.size();
  std::memcpy(FLong.Size, &size, sizeof FLong.Size);
  FLong.Text = copy;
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
