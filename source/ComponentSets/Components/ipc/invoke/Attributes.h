#pragma once

#include <string>

#include "Platform/rtl/rtti/TypeInfo.h"

namespace qz {

enum class TQzInvokableMethodHeaderDirection : uint8_t { shdIn, shdOut, shdInOut, shdFault };
using enum TQzInvokableMethodHeaderDirection;

enum class TQzInvokableMethodType : uint8_t { invSOAP, invJSON, invREST };
using enum TQzInvokableMethodType;
using TQzInvokableMethodTypes = Set<TQzInvokableMethodType>;

enum class TQzInvokableMethodAccess : uint8_t { invAnonymous, invAuthenticated };
using enum TQzInvokableMethodAccess;

/// The base of the classes that travel as the header of a call.
class TQzInvokableMethodHeader : public TObject {
 public:
  QZ_DECLARE_CLASS(TQzInvokableMethodHeader);
};

/// The header by which a call names its session.
class TQzSessionHeader : public TQzInvokableMethodHeader {
 public:
  QZ_DECLARE_CLASS(TQzSessionHeader);

  std::string SessionId;
  std::string UserName;
};
using TQzSessionHeaderClass = TClass;

// The defaults are read without a lock, and an attribute takes them when its class is first described, so change them
// before any module is made.

/// All three protocols.
extern TQzInvokableMethodTypes DefInvokableBy;
/// invAnonymous: unless this is changed, anybody may call a member that has no attribute.
extern TQzInvokableMethodAccess DevAccess;
/// The header of a call to a method that names none: TQzSessionHeader.
extern TQzSessionHeaderClass DefSessionHeaderClass;

/// Who may call a method, and by which protocols. It can withdraw a published method, and offer one that is not.
class QzInvokableMethod : public TCustomAttribute {
 public:
  // The types are exact, so that a lone `{invJSON}` or `{}` cannot pass for the flag.
  explicit QzInvokableMethod(std::same_as<bool> auto sessionRequired) : SessionRequired(sessionRequired) {}
  QzInvokableMethod(TQzInvokableMethodTypes invokableBy, bool sessionRequired)
      : InvokableBy(invokableBy), SessionRequired(sessionRequired) {}
  QzInvokableMethod(std::same_as<TQzInvokableMethodAccess> auto access, bool sessionRequired)
      : Access(access), SessionRequired(sessionRequired) {}
  QzInvokableMethod(TQzInvokableMethodTypes invokableBy, TQzInvokableMethodAccess access, bool sessionRequired)
      : InvokableBy(invokableBy), Access(access), SessionRequired(sessionRequired) {}

  const TQzInvokableMethodTypes InvokableBy = DefInvokableBy;
  /// invAuthenticated asks for a session or for HTTP authentication.
  const TQzInvokableMethodAccess Access = DevAccess;
  /// Asks for a session, which may be the temporary one of a request with HTTP authentication.
  const bool SessionRequired;
};

/// On a method, names the class of its header. On a class, makes a parameter of that class the header.
class QzInvokableMethodHeader : public TCustomAttribute {
 public:
  explicit QzInvokableMethodHeader(TQzInvokableMethodHeaderDirection direction) : Direction(direction) {}
  QzInvokableMethodHeader(TClass headerClass, TQzInvokableMethodHeaderDirection direction)
      : Direction(direction), HeaderClass(headerClass) {}

  const TQzInvokableMethodHeaderDirection Direction;
  const TClass HeaderClass = nullptr;
};

/// The first header attribute of a type or method, or of a parameter's class; null when there is none.
const QzInvokableMethodHeader* QzGetHeaderAttribute(const TTypeInfo* type);
const QzInvokableMethodHeader* QzGetHeaderAttribute(const TRttiMethod& method);
const QzInvokableMethodHeader* QzGetHeaderAttribute(const TRttiParameter& parameter);
bool QzGetHeaderAttribute(const auto& methodOrParameter, const QzInvokableMethodHeader*& attribute) {
  attribute = QzGetHeaderAttribute(methodOrParameter);
  return attribute != nullptr;
}

/// Whether a parameter's class is, or descends from, TQzInvokableMethodHeader and TQzSessionHeader respectively.
bool IsMethodHeaderParam(const TRttiParameter& parameter);
bool IsSessionHeaderParam(const TRttiParameter& parameter);

/// Whether a header attribute names a TQzSessionHeader class. Without one `headerClass` becomes null.
bool HasSessionHeaderAttribute(const TRttiObject& object);
bool HasSessionHeaderAttribute(const TRttiObject& object, TQzSessionHeaderClass& headerClass);

/// That of the first QzInvokableMethod attribute, else DevAccess.
TQzInvokableMethodAccess QzGetAccess(const TRttiObject& object);

/// The published property that a method named "Get..." or "Set..." is the accessor of, or null.
const TRttiProperty* QzGetAccessedProperty(const TTypeInfo* moduleType, const TRttiMethod& method);

/// Whether a protocol may call a method of a module. QzInvokableMethod attributes decide; without any, the method must
/// be published, or be the public accessor of a published property.
bool QzCanInvoke(const TTypeInfo* moduleType, const TRttiMethod& method, TQzInvokableMethodType protocol);

}  // namespace qz
