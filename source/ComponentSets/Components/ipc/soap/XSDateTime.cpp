/*
 * Lets serializers treat a date-time object as a plain date-time value. One helper writes the
 * object's content, the other passes the element's text to XSToNative, and both work on the local
 * time that the object holds. The startup function uQzSOAPTypes registers the pair, so it must run
 * before a TXSDateTime is serialized or read.
 */
#include "ipc/soap/XSDateTime.h"

#include "Platform/rtl/Rtti.h"
#include "xml/serialization/Deserializer.h"
#include "xml/serialization/Serializer.h"
#include "xml/uQzXMLUtils.h"

namespace qz {

QZ_DESCRIBE_CLASS(TXSCustomDateTime) { t.Name("Soap.XSBuiltIns.TXSCustomDateTime"); }
QZ_DESCRIBE_CLASS(TXSDateTime) { t.Name("Soap.XSBuiltIns.TXSDateTime"); }
QZ_DESCRIBE_CLASS(TQzXSDateTimeSerializerHelper) { t.Name("uQzSOAPTypes.TQzXSDateTimeSerializerHelper"); }
QZ_DESCRIBE_CLASS(TQzXSDateTimeDeserializerHelper) { t.Name("uQzSOAPTypes.TQzXSDateTimeDeserializerHelper"); }

// The conversion comes first, so a text that fails to convert leaves the old value in place.
void TXSDateTime::XSToNative(std::string_view value) { SetAsDateTime(QzXMLToDateTime(value)); }

// The original zone is not kept: 10:00Z read where local time is +02:00 is held as 12:00 and
// written as 12:00 with +02:00.
std::string TXSDateTime::NativeToXS() const { return QzDateTimeToXML(GetAsDateTime(), tzfOffset); }

void TQzXSDateTimeSerializerHelper::Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo*,
                                              const TValueRef& value, bool& handled) {
  // The cast gives null for a nil member, and content then stays a default TDateTime.
  const auto* object = dynamic_cast<const TXSCustomDateTime*>(value.AsObject());
  TDateTime content = object ? object->GetAsDateTime() : TDateTime();
  serializer.SerializeName(name, smtProperty, qtkClass, qtkDateTime);
  // The type passed is TDateTime, not the object's class, so the serializer formats the value
  // itself and NativeToXS takes no part.
  serializer.SerializeValue(name, TypeOf<TDateTime>(), TValueRef::Of(content), -1, {});
  handled = true;
}

TQzCanDeserialize TQzXSDateTimeDeserializerHelper::CanDeserialize(TQzDeserializer&, std::string&, std::string&,
                                                                  std::string&) {
  return desIgnore;
}

void TQzXSDateTimeDeserializerHelper::DeserializeValue(TQzDeserializer& deserializer, std::string_view,
                                                       std::string_view, std::string_view value, std::string_view,
                                                       bool& handled) {
  // A conversion error leaves here before handled is set.
  deserializer.GetInstance<TXSDateTime>().XSToNative(value);
  handled = true;
}

namespace startup {
void uQzSOAPTypes() {
  QzRegisterSerializerHelper(TypeOf<TXSDateTime>(), TypeOf<TQzXSDateTimeSerializerHelper>(),
                             TypeOf<TQzXSDateTimeDeserializerHelper>());
}
}  // namespace startup

}  // namespace qz
