/*
 * Answers from type information which members of a module a protocol may call, what access they
 * ask for, and which class carries the header of a call. Attributes on a member decide first;
 * visibility or the process-wide defaults apply where there are none. DefSessionHeaderClass is
 * null until the startup function has run, and TQzInvoker::Initialize creates an instance through
 * it, so start-up must come first.
 */
#include "ipc/invoke/Attributes.h"

#include <algorithm>

#include "Platform/rtl/Rtti.h"

namespace qz {

TQzInvokableMethodTypes DefInvokableBy = {invSOAP, invJSON, invREST};
TQzInvokableMethodAccess DevAccess = invAnonymous;
TQzSessionHeaderClass DefSessionHeaderClass = nullptr;

namespace startup {
void uQzInvoker() { DefSessionHeaderClass = TypeOf<TQzSessionHeader>(); }
}  // namespace startup

QZ_DESCRIBE_CLASS(TQzInvokableMethodHeader) { t.Name("uQzInvoker.TQzInvokableMethodHeader"); }

QZ_DESCRIBE_CLASS(TQzSessionHeader) {
  t.Name("uQzInvoker.TQzSessionHeader")
      .Property<&TQzSessionHeader::SessionId>("SessionId")
      .Property<&TQzSessionHeader::UserName>("UserName");
}

const QzInvokableMethodHeader* QzGetHeaderAttribute(const TTypeInfo* type) {
  return type ? type->FindAttribute<QzInvokableMethodHeader>() : nullptr;
}

const QzInvokableMethodHeader* QzGetHeaderAttribute(const TRttiMethod& method) {
  return method.FindAttribute<QzInvokableMethodHeader>();
}

const QzInvokableMethodHeader* QzGetHeaderAttribute(const TRttiParameter& parameter) {
  return parameter.Type()->Kind == tkClass ? QzGetHeaderAttribute(parameter.Type()) : nullptr;
}

bool IsMethodHeaderParam(const TRttiParameter& parameter) {
  return parameter.Type()->InheritsFrom(TypeOf<TQzInvokableMethodHeader>());
}

bool IsSessionHeaderParam(const TRttiParameter& parameter) {
  return parameter.Type()->InheritsFrom(TypeOf<TQzSessionHeader>());
}

bool HasSessionHeaderAttribute(const TRttiObject& object) {
  TQzSessionHeaderClass headerClass = nullptr;
  return HasSessionHeaderAttribute(object, headerClass);
}

bool HasSessionHeaderAttribute(const TRttiObject& object, TQzSessionHeaderClass& headerClass) {
  for (const auto* attribute : object.GetAttributes<QzInvokableMethodHeader>()) {
    // Written on each pass, even for a class that does not qualify, which is why it is set back to
    // null after the loop. An attribute made with a direction alone has a null class and is passed
    // over.
    headerClass = attribute->HeaderClass;
    if (headerClass && headerClass->InheritsFrom(TypeOf<TQzSessionHeader>())) return true;
  }
  headerClass = nullptr;
  return false;
}

TQzInvokableMethodAccess QzGetAccess(const TRttiObject& object) {
  const auto* attribute = object.FindAttribute<QzInvokableMethod>();
  return attribute ? attribute->Access : DevAccess;
}

const TRttiProperty* QzGetAccessedProperty(const TTypeInfo* moduleType, const TRttiMethod& method) {
  const std::string_view name = method.Name;
  if (!name.starts_with("Get") && !name.starts_with("Set")) return nullptr;
  // The match is by name alone: "GetUserName" and "SetUserName" both lead to a property
  // "UserName". The prefix test heeds case, so "getUserName" gives null.
  const TRttiProperty* property = moduleType->GetProperty(name.substr(3));
  return property && property->Visibility == mvPublished ? property : nullptr;
}

bool QzCanInvoke(const TTypeInfo* moduleType, const TRttiMethod& method, TQzInvokableMethodType protocol) {
  const auto attributes = method.GetAttributes<QzInvokableMethod>();
  if (!attributes.empty()) {
    // Several attributes add up: one for invSOAP and another for invJSON admit both protocols. As
    // soon as one is present visibility no longer counts, so an empty protocol set withdraws even
    // a published method.
    return std::ranges::any_of(attributes, [&](auto* attribute) { return attribute->InvokableBy.Contains(protocol); });
  }
  return method.Visibility == mvPublished ||
         (method.Visibility == mvPublic && QzGetAccessedProperty(moduleType, method));
}

}  // namespace qz
