#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "common/uQzDateUtils.h"
#include "common/xs/AnySimpleType.h"

namespace qz {

/// What comparing a nullable number gives. A null one tests as false.
class TXsBoolean : public TXsAnySimpleType<bool> {
 public:
  using TXsAnySimpleType::TXsAnySimpleType;
};

class TXsString : public TXsAnySimpleType<std::string> {
 public:
  using TXsAnySimpleType::TXsAnySimpleType;
  TXsString(std::string_view value) : TXsAnySimpleType(std::string(value)) {}
  TXsString(const char* value) : TXsAnySimpleType(value) {}
};

/// A nullable date, time or date-time, without a zone.
template <class T>
class TXsMoment : public TXsAnySimpleType<T> {
 public:
  using TXsAnySimpleType<T>::TXsAnySimpleType;

  /// XML Schema's form, "2024-05-09T22:00:00.000", or else "2024-05-09 22:00:00". Empty when null.
  std::string ToString(bool schemaForm = true) const;
};

using TXsDate = TXsMoment<TDate>;
using TXsTime = TXsMoment<TTime>;
using TXsDateTime = TXsMoment<TDateTime>;

class TXsDuration : public TXsAnySimpleType<TQzDuration> {
 public:
  using TXsAnySimpleType::TXsAnySimpleType;
  TXsDuration(const std::convertible_to<std::string_view> auto& text) { FromString(text); }

  /// XML Schema's form, such as "P1Y2MT3H". Empty stands for null, and text that is no duration raises.
  std::string ToString() const;
  void FromString(std::string_view text);
};

void Describe(Type<TXsBoolean>& t);
void Describe(Type<TXsString>& t);
void Describe(Type<TXsDate>& t);
void Describe(Type<TXsTime>& t);
void Describe(Type<TXsDateTime>& t);
void Describe(Type<TXsDuration>& t);

}  // namespace qz
