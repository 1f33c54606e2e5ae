#include "xml/json/SimpleType.h"

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/rtti/Value.h"
#include "common/uQzVariants.h"
#include "xml/json/Escape.h"
#include "xml/json/Handler.h"
#include "xml/json/Messages.h"
#include "xml/json/Variants.h"

namespace qz {
namespace {

[[noreturn]] void RaiseUnexpectedType() {
  throw EQzJSONException(std::string(cQzJSONUnexpectedType), JSONErrorCode::UnexpectedType);
}

// What a text reads as, as QzVarToDouble would take it. Most loaded numbers are whole and short, and up to 15 digits
// stay below 2^53, where the double is exact without the general parse.
double TextToDouble(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (const std::string_view digits = text.substr(negative); !digits.empty() && digits.size() <= 15) {
    uint64_t whole = 0;
    for (const char digit : digits) {
      const unsigned value = static_cast<unsigned char>(digit) - unsigned{'0'};
      if (value > 9) return TryStrToFloat(text).value_or(0);
      whole = 10 * whole + value;
    }
    return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  return TryStrToFloat(text).value_or(0);
}

}  // namespace

bool TQzJSONSimpleType::GetAsBoolean() const { return QzVarToBool(FValue.GetVariant(), false, false); }
double TQzJSONSimpleType::GetAsDouble() const {
  if (detail::JSONScalar::Buffer buffer; FValue.IsText()) return TextToDouble(FValue.GetText(buffer));
  return QzVarToDouble(FValue.GetVariant(), 0, false);
}
int TQzJSONSimpleType::GetAsInteger() const { return QzVarToInt(FValue.GetVariant(), 0, false); }
int64_t TQzJSONSimpleType::GetAsLargeInt() const { return QzVarToInt64(FValue.GetVariant(), 0, false); }

std::string TQzJSONSimpleType::GetAsString() const {
  if (detail::JSONScalar::Buffer buffer; FValue.IsText()) return std::string(FValue.GetText(buffer));
  switch (FJSONType) {
    case jdtNull: return {};
    case jdtString: return QzVarToStr(FValue.GetVariant(), "", false);
    case jdtNumber: return QzVarToJSON(FValue.GetVariant());
    case jdtBoolean: return QzVarToJSON(GetAsBoolean());
    default: RaiseUnexpectedType();
  }
}

void TQzJSONSimpleType::SetAsVariant(const Variant& value) {
  FValue.SetVariant(value);
  if (FValue.OwnsMemory()) PinArena();
  FJSONType = value.IsArray() ? jdtNull : QzVarTypeToJSONType(value);
}

void TQzJSONSimpleType::SetAsValue(const TValue& value) { SetAsVariant(value.AsVariant()); }

void TQzJSONSimpleType::SetText(TQzJSONSimpleDataType type, std::string_view text) {
  FValue.SetText(text);
  if (FValue.OwnsMemory()) PinArena();
  FJSONType = type;
}

void TQzJSONSimpleType::AppendJSON(std::string& json, bool, int) const {
  detail::JSONScalar::Buffer buffer;
  std::string converted;
  AppendJSON(json, FJSONType, FValue.IsText() ? FValue.GetText(buffer) : converted = GetAsString());
}

void TQzJSONSimpleType::AppendJSON(std::string& json, TQzJSONDataType type, std::string_view text) {
  switch (type) {
    case jdtNull: json += "null"; break;
    case jdtString: QzAppendJSONString(json, text); break;
    case jdtNumber:
    case jdtBoolean: json += text; break;
    default: RaiseUnexpectedType();
  }
}

TQzJSONSimpleType& TQzJSONSimpleType::Cast(TQzJSONBase& node) {
  if (auto* simple = dynamic_cast<TQzJSONSimpleType*>(&node)) return *simple;
  throw EInvalidCast("Invalid class typecast");
}

// A load's simple values, made here beside the vtable (see TQzJSONHandler::New).
template TQzJSONSimpleType* TQzJSONHandler::New(TArena*);
template TQzJSONSimpleType* TQzJSONHandler::New(TArena*, TQzJSONDataType, std::string_view, TArena*);

// Here too, for the same reason: a tree that is read makes one for most of its members.
TQzJSONSimpleType* TQzJSONHandler::Unfold(TQzJSONBase& holder, TQzJSONDataType type, detail::JSONScalar::Loaded text) {
  auto* const node = new (TArena::Of(&holder), TQzJSONBase::Late{}) TQzJSONSimpleType(nullptr, type, text);
  node->FInArena = true;
  node->FOwner = &holder;
  return node;
}

}  // namespace qz
