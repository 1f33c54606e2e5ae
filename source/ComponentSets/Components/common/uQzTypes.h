#pragma once

#include <initializer_list>
#include <string_view>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Variant.h"
#include "common/uQzDataFormats.h"
#include "common/uQzDateUtils.h"
#include "common/uQzException.h"
#include "common/uQzObject.h"

namespace qz {

QZ_EXCEPTION(EQzTypeNotFound, EQzException);

using TQzTypeInfo = TTypeInfo;

/// Makes a type, and all it reaches, findable by name and so creatable from data.
inline void QzRegisterType(const TTypeInfo* type) { RegisterType(type); }
template <class T>
void QzRegisterType() {
  RegisterType(TypeOf<T>());
}

/// The classes that write and read a type in one format. Either may be null.
struct TQzSerializerPair {
  TClass Serializer = nullptr;
  TClass Deserializer = nullptr;
};

/// The type registry.
class TQzTypes {
 public:
  /// Registers the type, so that its name finds it from now on, and gives it back. Null stays null.
  static const TQzTypeInfo* GetTypeInfo(const TTypeInfo* type);
  /// As FindType, but with `raise` an unknown name raises EQzTypeNotFound.
  static const TQzTypeInfo* GetTypeInfo(std::string_view name, TTypeNameKind nameKind = tnkQualified, bool raise = true,
                                        TQzMainTypeKind mainKind = mtkOther);
  static void RegisterTypeAlias(const TTypeInfo* type, std::initializer_list<std::string_view> aliases);

  /// The type code of a Variant that holds the named type; `fallback` when the name is unknown or none can.
  static TVarType GetVarType(std::string_view name, TTypeNameKind nameKind, TVarType fallback);
  /// The type of a Variant's content; that of Variant itself when it is unassigned, Null or an array.
  static const TQzTypeInfo* VarTypeInfo(const Variant& value);
  static TQzMainTypeKind VarMainTypeKind(const Variant& value) { return static_cast<TQzMainTypeKind>(value.GetKind()); }
  static TQzMainTypeKind ToMainTypeKind(TQzTypeKind kind) { return qz::ToMainTypeKind(kind); }

  /// A null type is the format's default; a later pair replaces an earlier one. Takes no lock, so register before
  /// other threads serialize.
  static void RegisterTypeSerializers(const TTypeInfo* type, TQzDataSerializationFormatType format,
                                      TQzSerializerPair pair);
  /// The pair of the type, else of its nearest ancestor that has one, else the format's default, else null.
  static const TQzSerializerPair* FindSerializers(const TQzTypeInfo* type, TQzDataSerializationFormatType format);
};

/// An object that stands for one simple value and is serialized as that value.
class TQzCustomSimpleType : public TQzObject {
 public:
  QZ_DECLARE_CLASS(TQzCustomSimpleType);

  /// An empty Variant means no value.
  virtual Variant GetValue() const = 0;
  virtual const TQzTypeInfo* ValueTypeInfo() const = 0;
  virtual void SetValue(const TValue& value) = 0;
};

void Describe(Type<QzJSONString>& t);
void Describe(Type<QzXMLString>& t);
void Describe(Type<TQzDataSerializationFormatType>& t);
void Describe(Type<TQzDuration>& t);
void Describe(Type<TQzTimeZoneFormat>& t);
void Describe(Type<TQzUTCDate>& t);
void Describe(Type<TQzUTCDateTime>& t);
void Describe(Type<TQzUTCTime>& t);

}  // namespace qz
