/*
 * Adds, frees and swaps the entries of a JSON array, which owns its children, or of a selection,
 * which only holds a reference to each node. A Variant array is copied in by recursion, and a copy
 * that fails is taken back as a whole. An entry's owner decides how it goes: an own child is freed
 * directly, any other is first taken from its parent and then released.
 */
#include "xml/json/Array.h"

#include "xml/json/Handler.h"
#include "xml/json/Messages.h"
#include "xml/json/SimpleType.h"

namespace qz {

Ref<TQzJSONArray> TQzJSONArray::CreateSelection(TQzJSONNodeList nodes) {
  auto selection = MakeRef<TQzJSONArray>();
  for (TQzJSONBase* node : nodes) node->AddRef();
  selection->FObjects.Assign(nodes);
  return selection;
}

TQzJSONBase* TQzJSONArray::AddValue(TQzJSONDataType valueType) {
  if (valueType == jdtObject || valueType == jdtArray) return CreateChild(valueType);
  return new TQzJSONSimpleType(this, valueType);
}

TQzJSONBase* TQzJSONArray::AddValue(TQzJSONDataType valueType, std::string_view value) {
  TQzJSONBase* item = AddValue(valueType);
  TQzJSONSimpleType::Cast(*item).SetText(valueType, value);
  return item;
}

TQzJSONBase* TQzJSONArray::AddValue(const Variant& value) {
  const int count = Count();
  try {
    return AddValue(value, 1);
  } catch (...) {
    // New values go to the end, so the failed one stands at the old count, with all that was
    // nested in it so far.
    if (Count() > count) DeleteValue(count);
    throw;
  }
}

TQzJSONBase* TQzJSONArray::AddValue(const Variant& value, int depth) {
  if (!value.IsArray()) {
    TQzJSONBase* item = AddValue(jdtNull);
    item->SetAsVariant(value);
    return item;
  }
  // The outermost array has depth 1, so 512 nested arrays pass and the 513th raises before it is
  // added.
  if (depth > MaxNestingDepth) {
    throw EQzJSONException(Format(cQzJSONTooDeep, MaxNestingDepth), JSONErrorCode::NotWellFormed);
  }
  auto* const nested = static_cast<TQzJSONArray*>(AddValue(jdtArray));
  value.ForEachItem([&](const Variant& item) { nested->AddValue(item, depth + 1); });
  return nested;
}

void TQzJSONArray::DeleteValue(int index) {
  TQzJSONBase* item = Item(index);
  FObjects.erase(static_cast<size_t>(index));
  if (item->GetOwner() == this) return FreeChild(item);
  item->FreeObject();
  item->Release();
}

void TQzJSONArray::RemoveValue(TQzJSONBase* value) {
  // Keeps the value alive through FreeObject, as the entries are still to be erased and released
  // after it. A node selected twice has two entries and gives back two references.
  const Ref<TQzJSONBase> held = value;
  if (!held) return;
  held->FreeObject();
  // Any entries that are left are a selection's.
  for (size_t entries = FObjects.erase(value); entries > 0; --entries) held->Release();
}

void TQzJSONArray::Exchange(int index1, int index2) {
  CheckIndex(index1, FObjects.size());
  CheckIndex(index2, FObjects.size());
  std::swap(FObjects[index1], FObjects[index2]);
}

// A load's arrays, made here beside the vtable (see TQzJSONHandler::New).
template TQzJSONArray* TQzJSONHandler::New(TArena*);

}  // namespace qz
