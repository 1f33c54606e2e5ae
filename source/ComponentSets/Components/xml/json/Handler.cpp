#include "xml/json/Handler.h"

#include "Platform/rtl/Text.h"
#include "xml/json/Array.h"
#include "xml/json/Escape.h"
#include "xml/json/FormReader.h"
#include "xml/json/Object.h"
#include "xml/json/SimpleType.h"

namespace qz {
namespace {

[[noreturn]] void RaiseMisplacedValue() { throw EQzJSONException("oeps?", JSONErrorCode::MisplacedValue); }

}  // namespace

TQzJSONHandler::TQzJSONHandler(const TQzJSONReader* reader, TQzJSONBase* addTo)
    : FIsForm(dynamic_cast<const TQzFormURLEncodedJSONReader*>(reader) != nullptr), FCurrValue(addTo) {}

inline TQzJSONMember* TQzJSONHandler::LastMember() const {
  return FOuterValues.empty() ? static_cast<TQzJSONObject*>(FCurrValue)->GetLastMember() : FLastMember;
}

inline TQzJSONBase* TQzJSONHandler::NextParent() const {
  if (FCurrValue->GetJSONType() != jdtObject) return FCurrValue;
  TQzJSONMember* member = LastMember();
  if (!member) RaiseMisplacedValue();
  return member;
}

// What was built before an error stays, entries included.
TQzJSONHandler::~TQzJSONHandler() {
  while (!FOuterValues.empty()) Close();
  FArena->Release();
}

// Made in their classes' files.
extern template TQzJSONObject* TQzJSONHandler::New(TArena*);
extern template TQzJSONArray* TQzJSONHandler::New(TArena*);
extern template TQzJSONMember* TQzJSONHandler::New(TArena*, detail::JSONName::Shared);
extern template TQzJSONSimpleType* TQzJSONHandler::New(TArena*);
extern template TQzJSONSimpleType* TQzJSONHandler::New(TArena*, TQzJSONDataType, std::string_view, TArena*);

template <class Node, class... Arguments>
Node* TQzJSONHandler::Add(TQzJSONBase* parent, Arguments... arguments) {
  Node* const node = New<Node>(FArena, arguments...);
  if (FOuterValues.empty()) {
    parent->InsertObject(node);
  } else if (parent == FCurrValue) {
    FEntries.push_back(node);
  } else if (auto* member = static_cast<TQzJSONMember*>(parent); !member->HasValue()) {
    member->SetLoaded(node);  // The first value of a member of this load, which InsertObject would only check.
  } else {
    member->InsertObject(node);
  }
  node->FOwner = parent;
  return node;
}

void TQzJSONHandler::Open(TQzJSONDataType type) {
  if (FOuterValues.empty() && dynamic_cast<TQzJSONSimpleType*>(FCurrValue)) RaiseMisplacedValue();
  TQzJSONBase* parent = NextParent();
  TQzJSONBase* container =
      type == jdtObject ? static_cast<TQzJSONBase*>(Add<TQzJSONObject>(parent)) : Add<TQzJSONArray>(parent);
  if (FOuterValues.empty()) FArena->AddRoot(container);
  FOuterValues.push_back(FCurrValue);
  FFirstEntries.push_back(FEntries.size());
  FCurrValue = container;
  FLastMember = nullptr;
}

void TQzJSONHandler::Close() {
  if (FOuterValues.empty()) return;
  const auto first = FEntries.begin() + static_cast<ptrdiff_t>(FFirstEntries.back());
  const auto count = static_cast<size_t>(FEntries.end() - first);
  if (count > 0) static_cast<TQzJSONContainer*>(FCurrValue)->FObjects.Keep(*FArena, {&*first, count});
  FEntries.erase(first, FEntries.end());
  FFirstEntries.pop_back();
  FCurrValue = FOuterValues.back();
  FOuterValues.pop_back();
  // The container just closed was the value of the outer object's last member, if that is where it stood.
  if (!FOuterValues.empty() && FCurrValue->GetJSONType() == jdtObject) {
    FLastMember = static_cast<TQzJSONMember*>(FEntries.back());
  }
}

std::string_view TQzJSONHandler::Unescape(std::string_view json) {
  FUnescaped.clear();
  detail::QzAppendJSONtoStr(FUnescaped, json);
  return FUnescaped;
}

inline detail::JSONName::Shared TQzJSONHandler::Name(std::string_view name) {
  detail::JSONName::Shared& slot = FNames[HashOfEnds(name) >> (64 - NameBits)];
  if (const std::string_view kept = slot ? detail::SizedText::Read(slot) : std::string_view();
      !slot || kept.size() != name.size() || !SameBytes(kept.data(), name.data(), name.size())) {
    slot = detail::JSONName::Keep(name, *FArena);
  }
  return slot;
}

void TQzJSONHandler::StartMember(std::string_view name) {
  if (FCurrValue->GetJSONType() != jdtObject) throw Exception("Invalid objecttype");
  auto* object = static_cast<TQzJSONObject*>(FCurrValue);
  FLastMember = Add<TQzJSONMember>(object, Name(FIsForm ? name : Unescaped(name)));
}

void TQzJSONHandler::Value(TQzJSONDataType valueType, std::string_view value) {
  if (FOuterValues.empty()) RaiseMisplacedValue();
  // The form reader passes on unescaped what looks like JSON text.
  const bool isRaw = valueType != jdtString || (FIsForm && (value.starts_with('[') || value.starts_with('{')));
  TQzJSONBase* const parent = NextParent();
  std::string_view text = value;
  try {
    if (!isRaw) text = Unescaped(value);
  } catch (...) {
    Add<TQzJSONSimpleType>(parent);  // A value whose text fails still takes its place, as a null.
    throw;
  }
  // A member of this load that has no value yet keeps a simple one as its text.
  if (parent != FCurrValue) {
    if (auto* member = static_cast<TQzJSONMember*>(parent); !member->HasValue()) {
      return member->SetLoaded(valueType, detail::JSONScalar(text, FArena).TakeLoaded());
    }
  }
  Add<TQzJSONSimpleType>(parent, valueType, text, FArena);
}

void TQzJSONHandler::Discard(TQzJSONBase* node) {
  node->FOwner = nullptr;
  delete node;
}

// A member whose value never came is left with a null, so that all members of a loaded tree have one.
void TQzJSONHandler::FatalError(IQzJSONLocator*, std::string_view) {
  if (FOuterValues.empty() || FCurrValue->GetJSONType() != jdtObject) return;
  TQzJSONMember* member = LastMember();
  if (member && !member->HasValue()) member->CreateValue(jdtNull);
}

}  // namespace qz
