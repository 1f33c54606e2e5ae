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

}  // namespace

bool TQzJSONSimpleType::GetAsBoolean() const { return QzVarToBool(FValue.GetVariant(), false, false); }
// A loaded number is read from its text, as QzVarToDouble would, and most are whole and short.
double TQzJSONSimpleType::GetAsDouble() const {
  if (!FValue.IsText()) return QzVarToDouble(FValue.GetVariant(), 0, false);
  if (const auto whole = FValue.GetWholeNumber()) return *whole;
  detail::JSONScalar::Buffer buffer;
  return TryStrToFloat(FValue.GetText(buffer)).value_or(0);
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

const TQzJSONContainer* TQzJSONSimpleType::AppendUpToContainer(std::string& json) const {
  detail::JSONScalar::Buffer buffer;
  std::string converted;
  AppendJSON(json, FJSONType, FValue.IsText() ? FValue.GetText(buffer) : converted = GetAsString());
  return nullptr;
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
