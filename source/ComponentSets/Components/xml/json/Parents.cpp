#include "xml/json/Parents.h"

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// In a large tree an entry's descendants stand between it and the next, out of the cache: fetch a few ahead.
constexpr size_t Ahead = 4;

}  // namespace

void TQzJSONValueHolder::InsertObject(TQzJSONBase* child) {
  Takes(*child);
  FreeValue();
  FValue = child;
}

bool TQzJSONValueHolder::Dissolve(Sweep& sweep) {
  if (FValue) sweep.Free(FValue);
  return true;
}

void TQzJSONValueHolder::FreeValue() {
  if (FValue) FreeChild(std::exchange(FValue, nullptr));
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
