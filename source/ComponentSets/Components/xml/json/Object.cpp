/*
 * Adds, finds and removes the members of a JSON object and spells out its path. The AddMember
 * overloads build on one another: one makes the member, the next gives it a value, the third sets
 * that value's text, and the Variant form picks among them by kind. Members are linked in through
 * InsertObject and leave through RemoveObject, which together keep FKindByte, the flag that
 * GetLastMember reads.
 */
#include "xml/json/Object.h"

#include <cmath>

#include "common/uQzVariants.h"
#include "xml/json/Handler.h"
#include "xml/json/Messages.h"
#include "xml/json/SimpleType.h"
#include "xml/json/Variants.h"
#include "xml/uQzXMLUtils.h"

namespace qz {

// Gathered from the inside out and joined once, so that a deep object costs no copy of the path a level.
std::string TQzJSONObject::GetPath() const {
  std::vector<std::string> names;
  for (const TQzJSONBase* node = this; node; node = node->GetOwner()) {
    if (dynamic_cast<const TQzJSONMember*>(node)) names.push_back(node->GetName());
  }
  std::string path = "#";
  for (auto name = names.rbegin(); name != names.rend(); ++name) (path += '/') += *name;
  // An object outside any member gives "#/", and one that is the value of b inside a gives
  // "#/a/b".
  return names.empty() ? "#/" : path;
}

TQzJSONMember* TQzJSONObject::AddMember(std::string_view name) { return new TQzJSONMember(this, name); }

TQzJSONMember* TQzJSONObject::AddMember(std::string_view name, TQzJSONDataType valueType) {
  TQzJSONMember* member = AddMember(name);
  member->CreateValue(valueType);
  return member;
}

TQzJSONMember* TQzJSONObject::AddMember(std::string_view name, TQzJSONDataType valueType, std::string_view value) {
  TQzJSONMember* member = AddMember(name, valueType);
  TQzJSONSimpleType::Cast(*member->GetValueObj()).SetText(valueType, value);
  return member;
}

TQzJSONMember* TQzJSONObject::AddMember(std::string_view name, const Variant& value) {
  switch (value.GetKind()) {
    case vkBoolean: return AddMember(name, jdtBoolean, QzVarToJSON(value));
    case vkInteger: return AddMember(name, jdtNumber, QzVarToJSON(value));
    case vkFloat:
      // JSON has no way to write infinity or NaN as a number.
      if (!std::isfinite(value.ToDouble())) return AddMember(name, jdtNull);
      return AddMember(name, jdtNumber, QzVarToJSON(value));
    case vkText: return AddMember(name, jdtString, value.GetText());
    case vkDateTime: return AddMember(name, jdtString, QzDateTimeToXML(value.ToDateTime()));
    case vkArray: {
      TQzJSONMember* member = AddMember(name, jdtArray);
      try {
        value.ForEachItem([&](const Variant& item) { member->GetValueObj()->AddValue(item); });
      } catch (...) {
        // An item that raises would otherwise leave a half-filled member in the object.
        member->FreeObject();
        throw;
      }
      return member;
    }
    default: return AddMember(name, jdtNull, QzVarToStr(value, "", false));
  }
}

void TQzJSONObject::RemoveMember(TQzJSONMember* member) {
  if (member) member->FreeObject();
}

TQzJSONMember* TQzJSONObject::FindMember(std::string_view name, bool caseInsensitive) const {
  for (TQzJSONBase* child : FObjects) {
    // The cast relies on InsertObject, which asserts that each child is a member.
    if (auto* member = static_cast<TQzJSONMember*>(child); member->HasName(name, caseInsensitive)) return member;
  }
  return nullptr;
}

TQzJSONMember* TQzJSONObject::GetMember(std::string_view name, TQzJDOCSelectOptions options) {
  if (TQzJSONMember* member = FindMember(name, options.Contains(jsoCaseInsensitive))) return member;
  // Creating comes before raising, so with both options set a missing name is added, without a
  // value, and nothing is raised.
  if (options.Contains(jsoCreate)) return AddMember(name);
  if (options.Contains(jsoRaise)) throw EQzJSONException(Format(cQzJSONNoMember, name), JSONErrorCode::NoMember);
  return nullptr;
}

void TQzJSONObject::InsertObject(TQzJSONBase* child) {
  // Even in a descendant, a member joins its object while TQzJSONMember's constructor runs.
  QZ_ASSERT(typeid(*child) == typeid(TQzJSONMember), "The children of a JSON object are members");
  TQzJSONContainer::InsertObject(child);
  // The newest member is the last entry again, so GetLastMember may return it.
  FKindByte = false;
}

void TQzJSONObject::RemoveObject(TQzJSONBase* child) {
  // Tested before the base class takes the entry out. After a, b and c are added, removing c sets
  // the flag, and GetLastMember gives null rather than b until the next insertion. Removing a
  // instead leaves c as the answer.
  if (!FObjects.empty() && child == FObjects[FObjects.size() - 1]) FKindByte = true;
  TQzJSONContainer::RemoveObject(child);
}

// A load's objects, made here beside the vtable (see TQzJSONHandler::New).
template TQzJSONObject* TQzJSONHandler::New(TArena*);

}  // namespace qz
