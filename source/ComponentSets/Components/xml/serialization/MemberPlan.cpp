#include "xml/serialization/MemberPlan.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <unordered_map>

#include "Platform/rtl/Text.h"

namespace qz::detail {
namespace {

using TNames = std::set<std::string_view, TextLess>;

bool IsHidden(const TRttiProperty& member) {
  const SerializerHint* name = GetSerializerHint(member, shoName);
  return GetSerializerHint(member, shoDoNotSerialize) || (name && name->Value.empty());
}

bool IsWritten(const TRttiProperty& member) {
  if (member.Visibility < mvPublic || !member.IsReadable || IsHidden(member)) return false;
  if (member.IsField) return true;
  const TQzTypeKind kind = member.Type()->TypeKind;
  if (kind == qtkUnknown || kind == qtkMethod || kind == qtkClassRef) return false;
  return member.Visibility == mvPublished || GetSerializerHint(member, shoName);
}

void PlanWriting(TMemberPlan& plan, const TTypeInfo& type) {
  TNames seen;
  for (const auto* members : {&type.Properties, &type.Fields}) {
    for (const TRttiProperty* member : *members) {
      const SerializerHint* node = GetSerializerHint(*member, shoNodeType);
      if (!plan.NodeValue && node && SameText(node->Value, "NodeValue")) plan.NodeValue = member;

      if (!seen.insert(member->Name).second || !IsWritten(*member)) continue;
      const SerializerHint* name = member->IsField ? nullptr : GetSerializerHint(*member, shoName);
      plan.Written.push_back({name ? name->Value : member->Name, member, member->Type(),
                              member->IsField ? nullptr : GetSerializerHint(*member, shoSerializerHelper)});
    }
  }
}

bool TakesText(const TRttiProperty& member) {
  const TTypeInfo& type = *member.Type();
  if (!member.Address || type.PlainType || type.TypeKind == qtkEnumeration || type.TypeKind == qtkSet) return false;
  const TQzMainTypeKind kind = type.MainTypeKind();
  return type.IsSimpleType() &&
         (kind == mtkInteger || kind == mtkBoolean || kind == mtkFloat || kind == mtkDateTime || kind == mtkString);
}

void PlanReading(TMemberPlan& plan, const TTypeInfo& type) {
  TNames seen;
  const auto add = [&](std::string_view name, const TRttiProperty& member) {
    if (member.Visibility < mvPublic || name.empty() || !seen.insert(name).second) return;
    // The object behind a read-only property can still be filled.
    const bool isIgnored = IsHidden(member) || (!member.IsWritable && member.Type()->Kind != tkClass);
    const SerializerHint* helper = GetSerializerHint(member, shoDeserializerHelper);
    const bool takesText = !isIgnored && !helper && TakesText(member);
    // Finding the offset takes a record of the type, which not every type can make.
    const bool isOwnField =
        takesText && type.Kind == tkRecord && member.Parent == &type && type.Storage && type.Storage->New;
    plan.Read.push_back({name, &member, member.Type(), helper, isIgnored, takesText, LowerCase(name),
                         isOwnField ? static_cast<ptrdiff_t>(member.Offset()) : -1});
  };
  const auto addRenamed = [&](const std::vector<const TRttiProperty*>& members) {
    for (const TRttiProperty* member : members) {
      if (const SerializerHint* name = GetSerializerHint(*member, shoName)) add(name->Value, *member);
    }
  };
  for (const TRttiField* field : type.Fields) add(field->Name, *field);
  for (const TRttiProperty* property : type.Properties) add(property->Name, *property);
  addRenamed(type.Properties);
  if (type.Kind == tkRecord) addRenamed(type.Fields);
  plan.ReadsQuietName =
      std::ranges::any_of(plan.Read, [](const TPlannedMember& member) { return IsQuietName(member.Name); });
}

// Of a few letters in lower case, since names ignore case. The names of one type rarely share all of them.
size_t HashOf(std::string_view name) {
  if (name.empty()) return 0;
  const auto at = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(LowerCase(name[i]))); };
  return name.size() * 131 + at(0) * 31 + at(name.size() / 2) * 7 + at(name.size() - 1);
}

void IndexReading(TMemberPlan& plan) {
  size_t size = 4;
  while (size < 2 * plan.Read.size()) size *= 2;
  plan.ReadSlots.assign(size, -1);
  for (size_t i = 0; i < plan.Read.size(); ++i) {
    size_t slot = HashOf(plan.Read[i].Name) & (size - 1);
    while (plan.ReadSlots[slot] >= 0) slot = (slot + 1) & (size - 1);
    plan.ReadSlots[slot] = static_cast<int32_t>(i);
  }
}

struct TPlanCache {
  std::shared_mutex Lock;
  std::unordered_map<const TTypeInfo*, TMemberPlan> Plans;
};

const TMemberPlan& SharedPlan(const TTypeInfo& type) {
  static auto* const cache = new TPlanCache;
  {
    const std::shared_lock lock(cache->Lock);
    if (const auto found = cache->Plans.find(&type); found != cache->Plans.end()) return found->second;
  }
  TMemberPlan plan;  // Made outside the lock, since it runs the descriptions of the members' types.
  PlanWriting(plan, type);
  PlanReading(plan, type);
  IndexReading(plan);
  const std::lock_guard lock(cache->Lock);
  return cache->Plans.try_emplace(&type, std::move(plan)).first->second;
}

}  // namespace

bool IsQuietName(std::string_view name) {
  // Asked of every record's class name. The quiet names are given in lower case, so only the text needs lowering.
  const auto is = [name](std::string_view lower) {
    return name.size() == lower.size() &&
           std::equal(name.begin(), name.end(), lower.begin(), [](char x, char y) { return LowerCase(x) == y; });
  };
  return is("classname") || is("parent") || is("owner") || is("type");
}

const TMemberPlan& TMemberPlan::Of(const TTypeInfo& type) {
  // The elements of an array ask for the same plan again and again.
  thread_local std::pair<const TTypeInfo*, const TMemberPlan*> last;
  if (last.first != &type) last = {&type, &SharedPlan(type)};
  return *last.second;
}

const TPlannedMember* TMemberPlan::FindReadByHash(std::string_view name, size_t& next) const {
  const size_t mask = ReadSlots.size() - 1;
  for (size_t slot = HashOf(name) & mask; ReadSlots[slot] >= 0; slot = (slot + 1) & mask) {
    const TPlannedMember& member = Read[ReadSlots[slot]];
    if (!member.IsNamed(name)) continue;
    next = static_cast<size_t>(ReadSlots[slot]) + 1;
    return &member;
  }
  return nullptr;
}

}  // namespace qz::detail
