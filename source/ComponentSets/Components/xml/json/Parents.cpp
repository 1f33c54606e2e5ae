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

const TQzJSONContainer* TQzJSONValueHolder::AppendValue(std::string& json) const {
  const uintptr_t value = Word();
  if (!detail::JSONScalar::IsLoaded(value)) return value ? Value()->AppendUpToContainer(json) : nullptr;
  detail::JSONScalar::Buffer buffer;
  const detail::JSONScalar text(detail::JSONScalar::Loaded{value});
  TQzJSONSimpleType::AppendJSON(json, static_cast<TQzJSONDataType>(FKindByte), text.GetText(buffer));
  return nullptr;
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

void TQzJSONValueHolder::FreeValue(Sweep& sweep) {
  const uintptr_t value = FValue.exchange(0, std::memory_order_relaxed);
  if (value && !detail::JSONScalar::IsLoaded(value)) sweep.Free(reinterpret_cast<TQzJSONBase*>(value));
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

void TQzJSONContainer::FreeEntries() {
  Sweep sweep;
  FreeEntries(sweep);
}

// A sweep under way frees the entry handed over last first: newest first, which leaves the heap in a better state for
// the next load.
void TQzJSONContainer::FreeEntries(Sweep& sweep) {
  for (size_t i = 0; i < FObjects.size(); ++i) {
    if (i + Ahead < FObjects.size()) __builtin_prefetch(FObjects[i + Ahead]);
    TQzJSONBase* const entry = FObjects[i];
    if (entry->GetOwner() == this) {
      sweep.Free(entry);
    } else {
      entry->Release();
    }
  }
  while (!FObjects.empty()) FObjects.pop_back();
}

void TQzJSONContainer::AppendTree(std::string& json, bool formatted, int depth) const {
  // The containers that are open, innermost last, each with the index of its next entry.
  struct Open {
    const TQzJSONContainer* Container;
    size_t Next;
  };
  std::vector<Open> open;
  for (const TQzJSONContainer* opening = this; opening;) {
    opening->AppendOpening(json, formatted, depth + static_cast<int>(open.size()));
    open.push_back({opening, 0});
    opening = nullptr;
    while (!opening && !open.empty()) {
      auto& [container, next] = open.back();
      const detail::JSONEntries& entries = container->FObjects;
      while (!opening && next < entries.size()) {
        if (next > 0) (json += ',') += ' ';
        opening = entries[next++]->AppendUpToContainer(json);
      }
      if (opening) break;
      container->AppendClosing(json, formatted, depth + static_cast<int>(open.size()) - 1);
      open.pop_back();
    }
  }
}

void TQzJSONContainer::AppendOpening(std::string& json, bool formatted, int depth) const {
  const bool isObject = FJSONType == jdtObject;
  json += isObject ? '{' : '[';
  if (!formatted) return;
  json.append(isObject ? " " : "").append(sLineBreak);
  if (!FObjects.empty()) AppendIndent(json, depth + 1);
}

void TQzJSONContainer::AppendClosing(std::string& json, bool formatted, int depth) const {
  if (formatted) AppendIndent(json += sLineBreak, depth);
  json += FJSONType == jdtObject ? '}' : ']';
}

}  // namespace qz
