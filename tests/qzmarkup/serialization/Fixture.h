#pragma once

#include <cmath>

#include "Model.h"
#include "Platform/rtl/Text.h"
#include "support/Testing.h"

namespace qz::model {

inline const bool IsModelRegistered = (RegisterModel(), true);

inline std::string Written(TQzSerializeFormat format, TQzBoundValue value,
                           std::initializer_list<std::string_view> flags) {
  const auto serializer = QzCreateSerializer(format, std::move(value));
  for (const std::string_view flag : flags) serializer->SetParam(flag, "true");
  return serializer->Serialize();
}

/// The members alone, and in XML without attributes.
inline std::string Bare(TQzSerializeFormat format, TQzBoundValue value) {
  return Written(format, std::move(value), {"excluderoot", "excludenamespaces"});
}

/// Whether two numbers are the same, NaN and the sign of 0 included.
inline bool Same(double a, double b) {
  return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
}

/// What XML serializers and the DOM raise for a character that no XML document can hold.
inline std::string CharacterRefusal(uint32_t c) {
  return Format("EQzDomInvalidCharacter: The character U+%04X cannot stand in an XML document!", c);
}

inline std::string Repeat(std::string_view text, size_t count) { return Join(std::vector(count, text), ""); }

inline void ReadForm(TQzTargetValue value, std::string_view body) {
  const auto deserializer = QzCreateDeserializer(sfJSON, std::move(value));
  deserializer->SetParam("UrlEncoded", "TRUE");
  deserializer->Deserialize(body);
}

/// A member of type T, read from that JSON value or that content of its element.
template <class T>
T Read(TQzSerializeFormat format, const std::string& text, T before = {}) {
  TOne<T> one{std::move(before)};
  QzDeserialize(format, one, format == sfJSON ? "{\"v\":" + text + "}" : "<r><V>" + text + "</V></r>");
  return std::move(one.V);
}

}  // namespace qz::model
