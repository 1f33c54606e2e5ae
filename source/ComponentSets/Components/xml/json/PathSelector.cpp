/*
 * Turns the text of one path step into a closure that appends what matches in a container to the
 * list its step shares. ParseSelector tells the forms apart by their first characters, then by
 * their content, and hands the text to the matching builder. Numbers and filters are parsed there,
 * so malformed ones surface before selection begins. A name closure keeps a view of the path text
 * and a reference to the creations list, so both must outlive it.
 */
#include "xml/json/PathSelector.h"

#include <unordered_set>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"
#include "xml/json/Member.h"
#include "xml/json/PathFilter.h"
#include "xml/json/PathText.h"

namespace qz::jsonpath {
namespace {

bool IsArray(const TQzJSONBase& node) { return node.GetJSONType() == jdtArray; }

void PickAll(TQzJSONContainer& from, TQzJSONNodeList& picked) {
  for (int i = 0; i < from.Count(); ++i) {
    if (TQzJSONBase* value = ValueAt(from, i)) picked.push_back(value);
  }
}

Selector ByName(std::string_view name, TQzJDOCSelectOptions options, Creations& created) {
  return [=, &created](TQzJSONContainer& from, TQzJSONNodeList& picked) {
    TQzJSONMember* valueless = nullptr;
    // Array items are not members, so the cast below holds only for an object. Members that share
    // the name are all picked.
    for (int i = 0; !IsArray(from) && i < from.Count(); ++i) {
      auto* member = static_cast<TQzJSONMember*>(from.Item(i));
      if (!member->HasName(name, options.Contains(jsoCaseInsensitive))) continue;
      if (member->GetValueObj()) {
        picked.push_back(member->GetValueObj());
      } else {
        valueless = member;
      }
    }
    // The list spans the whole step, so a match in an earlier container also prevents creation
    // here. A matching member without a value is filled instead of gaining a twin.
    if (picked.empty() && options.Contains(jsoCreate)) {
      TQzJSONMember* member = valueless ? valueless : from.AddMember(name);
      created.push_back({member, !valueless});
      picked.push_back(member->CreateValue(jdtNull));
    }
  };
}

Selector ByIndex(int offset, bool fromLength) {
  return [=](TQzJSONContainer& from, TQzJSONNodeList& picked) {
    const int64_t count = from.Count();
    int64_t index = offset + (fromLength ? count : 0);
    // With 5 items, -1 becomes 4, while -6 becomes -1 and picks nothing.
    if (index < 0) index += count;
    if (IsArray(from) && index >= 0 && index < count) picked.push_back(from.GetItems()[index]);
  };
}

Selector ByComputedIndex(std::string_view expression) {
  constexpr std::string_view length = "@.length";
  const size_t at = FindText(expression, length);
  if (at == expression.npos) return ByIndex(StrToInt(expression), false);
  // "@.length-1" leaves "-1", which for 5 items gives index 4.
  return ByIndex(StrToInt(std::string(expression).erase(at, length.size())), true);
}

Selector BySlice(const std::vector<std::string_view>& fields) {
  const auto field = [&](size_t i) -> int64_t { return i < fields.size() ? StrToIntDef(fields[i], 0) : 0; };
  return [start = field(0), end = field(1), step = field(2) == 0 ? 1 : field(2)](TQzJSONContainer& from,
                                                                                 TQzJSONNodeList& picked) {
    if (!IsArray(from)) return;
    const int64_t count = from.Count();
    const int64_t first = start < 0 ? start + count : start;
    int64_t stop = end < 0 ? end + count : end;
    // Zero, also what an omitted end reads as, means no limit. With 3 items, "-1::-1" starts at 2
    // and needs a stop of -1 to reach item 0.
    if (end == 0) stop = step > 0 ? count : -1;
    if (end > 0 && step > 0) stop = std::max(stop, first + 1);  // Such a slice always has its first item.
    for (int64_t i = first; i >= 0 && i < count && (step > 0 ? i < stop : i > stop); i += step) {
      picked.push_back(from.GetItems()[i]);
    }
  };
}

Selector ByFilter(std::string_view text, TQzJDOCSelectOptions options, int depth) {
  if (!text.starts_with("?(")) RaiseExpected("?(", Left(text, 2));
  const Filter filter = ParseFilter(Inner(text.substr(1)), options.Contains(jsoCaseInsensitive), depth);
  return [filter](TQzJSONContainer& from, TQzJSONNodeList& picked) {
    // Starts from what the step already holds, so that a value reached twice is listed once.
    std::unordered_set<TQzJSONBase*> present(picked.begin(), picked.end());
    for (int i = 0; i < from.Count(); ++i) {
      TQzJSONBase* value = ValueAt(from, i);
      if (value && filter(*value) && present.insert(value).second) picked.push_back(value);
    }
  };
}

bool IsIndex(std::string_view text) { return !text.empty() && text.find_first_not_of("0123456789-") == text.npos; }

}  // namespace

Selector ParseSelector(std::string_view text, TQzJDOCSelectOptions options, int depth, Creations& created) {
  if (text.starts_with('?')) return ByFilter(text, options, depth);
  if (text.starts_with('(')) return ByComputedIndex(Inner(text));
  if (IsIndex(text)) return ByIndex(StrToInt(text), false);
  // A colon inside quotes does not split, so 'a:b' remains a name.
  if (const auto fields = SplitOutsideAtoms(text, ":"); fields.size() > 1) return BySlice(fields);
  const std::string_view name = text.starts_with('\'') ? Inner(text) : text;
  return name.empty() || name == "*" ? PickAll : ByName(name, options, created);
}

}  // namespace qz::jsonpath
