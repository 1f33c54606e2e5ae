#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/DateTime.h"
#include "xml/serialization/Helper.h"

namespace qz {

/// The date-time object of SOAP code: a local date-time.
class TXSCustomDateTime : public TObject {
 public:
  QZ_DECLARE_CLASS(TXSCustomDateTime);

  TDateTime GetAsDateTime() const { return FDateTime; }
  void SetAsDateTime(TDateTime value) { FDateTime = value; }

 private:
  TDateTime FDateTime;
};

/// Serializers write it as an XML Schema date-time, and read it back from one.
class TXSDateTime : public TXSCustomDateTime {
 public:
  QZ_DECLARE_CLASS(TXSDateTime);

  /// Takes an XML Schema date-time; one with a zone is converted to local time. Raises EConvertError.
  void XSToNative(std::string_view value);
  /// The text with the local offset.
  std::string NativeToXS() const;
};

/// Writes a TXSDateTime member as a date-time value; a nil one as the date-time 0.
class TQzXSDateTimeSerializerHelper : public TQzSerializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzXSDateTimeSerializerHelper);

  void Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo* type, const TValueRef& value,
                 bool& handled) override;
};

/// Reads a TXSDateTime from its text, and skips any element inside it.
class TQzXSDateTimeDeserializerHelper : public TQzDeserializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzXSDateTimeDeserializerHelper);

  TQzCanDeserialize CanDeserialize(TQzDeserializer& deserializer, std::string& namespaceURI, std::string& name,
                                   std::string& qualifiedTypeName) override;
  void DeserializeValue(TQzDeserializer& deserializer, std::string_view namespaceURI, std::string_view name,
                        std::string_view value, std::string_view qualifiedTypeName, bool& handled) override;
};

}  // namespace qz
