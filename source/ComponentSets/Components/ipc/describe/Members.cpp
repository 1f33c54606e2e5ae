/*
 * Answers what the description generators ask about a class: which methods and events to list,
 * whether a name or type fits, and what the documentation attributes say. The listing functions
 * rest on IsOffered, and both documentation getters pass their joined text through BreaksToHTML.
 * No state is kept between calls.
 */
#include "ipc/describe/Members.h"

#include <algorithm>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Lists.h"
#include "Platform/rtl/Stream.h"
#include "Platform/rtl/Text.h"

namespace qz::describe {

bool IsOffered(const TRttiMember& member, TQzInvokableMethodTypes protocols) {
  if (const auto* attribute = member.FindAttribute<QzInvokableMethod>()) {
    // An empty intersection hides even a published member, while a match offers the member
    // whatever its visibility.
    return !(attribute->InvokableBy & protocols).IsEmpty();
  }
  return member.Visibility == mvPublished;
}

namespace {

bool CanCall(const TTypeInfo* moduleClass, const TRttiMethod& method, TQzInvokableMethodTypes protocols) {
  for (const TQzInvokableMethodType protocol : protocols) {
    if (QzCanInvoke(moduleClass, method, protocol)) return true;
  }
  return false;
}

}  // namespace

std::vector<TOfferedMethod> OfferedMethods(const TTypeInfo* moduleClass, TQzInvokableMethodTypes protocols,
                                           bool unique) {
  std::vector<TOfferedMethod> operations;
  const auto add = [&](const TRttiMethod& method, bool isAccessor) {
    if (unique && std::ranges::any_of(operations, [&](auto& known) { return SameText(known.Name, method.Name); })) {
      return;
    }
    operations.push_back({method.Name, &method, isAccessor});
  };
  // Methods go in before accessors, so with `unique` a method keeps its name when an accessor's
  // name matches it.
  for (const TRttiMethod* method : moduleClass->Methods) {
    if (IsOffered(*method, protocols)) add(*method, false);
  }
  for (const TRttiProperty& property : moduleClass->DeclaredProperties) {
    if (!property.IsReadable || !IsOffered(property, protocols)) continue;
    for (const std::string_view prefix : {"Get", "Set"}) {
      // A read-only property stops at "Get"; "Set" is the last prefix, so the break skips nothing
      // else.
      if (prefix == "Set" && !property.IsWritable) break;
      // For a property Total this looks up GetTotal, then SetTotal. An accessor that is offered
      // itself belongs to the loop above, so it is passed over here even when `unique` is false.
      const TRttiMethod* accessor = moduleClass->GetMethod(std::string(prefix) + property.Name);
      // Calls reach a public accessor of a published property, as the invoker allows.
      if (accessor && !IsOffered(*accessor, protocols) && CanCall(moduleClass, *accessor, protocols))
        add(*accessor, true);
    }
  }
  return operations;
}

std::vector<const TRttiProperty*> OfferedEvents(const TTypeInfo* moduleClass, TQzInvokableMethodTypes protocols) {
  std::vector<const TRttiProperty*> events;
  for (const TRttiProperty& property : moduleClass->DeclaredProperties) {
    if (!property.IsReadable && IsOffered(property, protocols)) events.push_back(&property);
  }
  return events;
}

void CheckModuleName(std::string_view name, bool allowEmpty) {
  const auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // The empty case is decided first, so name[0] is read only when it exists. "Orders_2" passes;
  // "2Orders" and "My.Orders" raise.
  if (name.empty() ? allowEmpty
                   : isStart(name[0]) && std::ranges::all_of(name, [&](char c) { return isStart(c) || IsDigit(c); }))
    return;
  throw EComponentError(Format(
      "The module name \"%s\" cannot be used: a module's name must begin with a letter or \"_\" and hold only letters, "
      "digits and \"_\", since its WSDL and its JavaScript proxy are named after it!",
      name));
}

bool IsStreamType(const TTypeInfo* type) {
  return type && type->Kind == tkClass && type->InheritsFrom(TypeOf<TStream>());
}

bool IsListType(const TTypeInfo* type) {
  return type && type->Kind == tkClass &&
         (type->InheritsFrom(TypeOf<TCustomList>()) || type->InheritsFrom(TypeOf<TCustomDictionary>()));
}

std::string BreaksToHTML(std::string_view text, TBreaks breaks) {
  static constexpr std::string_view Separators[] = {"\u2028", "\u2029"};
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    // Tested before the single characters, so that CR LF gives one "<br/>" and not two; the extra
    // ++i steps over the LF.
    if (rest.starts_with("\r\n")) {
      result += "<br/>";
      ++i;
    } else if (breaks == TBreaks::Any && (rest[0] == '\r' || rest[0] == '\n')) {
      result += "<br/>";
    } else if (breaks == TBreaks::Any && (rest.starts_with(Separators[0]) || rest.starts_with(Separators[1]))) {
      result += "<br/>";
      // Each separator takes three bytes in UTF-8: i moves by two here and the loop's ++i adds the
      // third.
      i += Separators[0].size() - 1;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string GetDocumentation(const TRttiObject& object, std::string_view key, TBreaks breaks) {
  std::string text;
  for (const QzDocumentation* documentation : object.GetAttributes<QzDocumentation>()) {
    if (SameText(documentation->DocumentationType, key)) text += documentation->Documentation;
  }
  // Converting after joining means that a CR ending one text and an LF starting the next count as
  // one pair.
  return BreaksToHTML(text, breaks);
}

void GetArgumentDocumentation(const TRttiObject& object, std::string_view name, std::string& defaultText,
                              std::string& text, TBreaks breaks) {
  const std::string key = "Argument:" + std::string(name);
  defaultText.clear();
  text.clear();
  for (const QzDocumentation* documentation : object.GetAttributes<QzDocumentation>()) {
    const std::string_view type = documentation->DocumentationType;
    // For the name Count, "Argument:Count:5" sets the default to "5" and adds its text. The size
    // test keeps type[key.size()] in range, and the ':' test keeps "Argument:Counter" out.
    if (type.size() > key.size() && type.starts_with(key) && type[key.size()] == ':') {
      text += documentation->Documentation;
      defaultText = type.substr(key.size() + 1);
    } else if (SameText(type, key)) {
      text += documentation->Documentation;
    }
  }
  text = BreaksToHTML(text, breaks);
}

std::string_view StripQuotes(std::string_view text) {
  // A lone quote is too short to be a pair and stays. The result views the caller's text, which
  // must outlive it.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace qz::describe
