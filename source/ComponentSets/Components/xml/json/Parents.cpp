#include "xml/json/Parents.h"

#include "Platform/rtl/Text.h"
#include "xml/json/Handler.h"
#include "xml/json/SimpleType.h"

namespace qz {
namespace {

// In a large tree an entry's descendants stand between it and the next, out of the cache: fetch a few ahead.
constexpr size_t Ahead = 4;

}  // namespace

// Threads that read the tree at once may each make a node: the first to take the text's place is the value.
TQzJSONBase* TQzJSONValueHolder::Unfold(uintptr_t text) const {
  auto& self = const_cast<TQzJSONValueHolder&>(*this);
  TQzJSONBase* const node =
      TQzJSONHandler::Unfold(self, static_cast<TQzJSONDataType>(FKindByte), detail::JSONScalar::Loaded{text});
  uintptr_t seen = text;
  if (self.FValue.compare_exchange_strong(seen, reinterpret_cast<uintptr_t>(node), std::memory_order_acq_rel)) {
    return node;
  }
  TQzJSONHandler::Discard(node);
  return reinterpret_cast<TQzJSONBase*>(seen);
}

void TQzJSONValueHolder::AppendValue(std::string& json, bool formatted, int depth) const {
  const uintptr_t value = Word();
  if (!detail::JSONScalar::IsLoaded(value)) {
    if (value) Value()->AppendJSON(json, formatted, depth);
    return;
  }
  detail::JSONScalar::Buffer buffer;
  const detail::JSONScalar text(detail::JSONScalar::Loaded{value});
  TQzJSONSimpleType::AppendJSON(json, static_cast<TQzJSONDataType>(FKindByte), text.GetText(buffer));
}

void TQzJSONValueHolder::InsertObject(TQzJSONBase* child) {
  Takes(*child);
  FreeValue();
  SetLoaded(child);
}

// A text kept in the word owns nothing.
bool TQzJSONValueHolder::Dissolve(Sweep& sweep) {
  if (const uintptr_t value = Word(); value && !detail::JSONScalar::IsLoaded(value)) {
    sweep.Free(reinterpret_cast<TQzJSONBase*>(value));
  }
  return true;
}

void TQzJSONValueHolder::FreeValue() {
  const uintptr_t value = FValue.exchange(0, std::memory_order_relaxed);
  if (value && !detail::JSONScalar::IsLoaded(value)) FreeChild(reinterpret_cast<TQzJSONBase*>(value));
}

TQzJSONBase* TQzJSONContainer::Item(int index) const {
  CheckIndex(index, FObjects.size());
  return FObjects[index];
}

void TQzJSONContainer::InsertObject(TQzJSONBase* child) {
  Takes(*child);
  FObjects.push_back(child);
}

void TQzJSONContainer::RemoveObject(TQzJSONBase* child) { FObjects.erase_last(child); }

bool TQzJSONContainer::Dissolve(Sweep& sweep) {
  if (FObjects.OwnsMemory()) return false;
  // A loaded container's entries are its own children.
  for (size_t i = 0; i < FObjects.size(); ++i) {
    if (i + Ahead < FObjects.size()) __builtin_prefetch(FObjects[i + Ahead]);
    sweep.Free(FObjects[i]);
  }
  return true;
}

// Newest first, which leaves the heap in a better state for the next load.
void TQzJSONContainer::FreeEntries() {
  Sweep sweep;
  while (!FObjects.empty()) {
    if (FObjects.size() > Ahead) __builtin_prefetch(FObjects[FObjects.size() - 1 - Ahead]);
    TQzJSONBase* entry = FObjects.pop_back();
    if (entry->GetOwner() == this) {
      sweep.Free(entry);
    } else {
      entry->Release();
    }
  }
}

void TQzJSONContainer::AppendJSON(std::string& json, bool formatted, int depth) const {
  const bool isObject = FJSONType == jdtObject;
  json += isObject ? '{' : '[';
  if (formatted) {
    json.append(isObject ? " " : "").append(sLineBreak);
    if (!FObjects.empty()) AppendIndent(json, depth + 1);
  }
  for (size_t i = 0; i < FObjects.size(); ++i) {
    if (i > 0) (json += ',') += ' ';
    FObjects[i]->AppendJSON(json, formatted, depth + 1);
  }
  if (formatted) AppendIndent(json += sLineBreak, depth);
  json += isObject ? '}' : ']';
}

}  // namespace qz
