#include "common/xs/SimpleTypes.h"

#include "common/xs/DurationText.h"

namespace qz {

template <class T>
std::string TXsMoment<T>::ToString(bool schemaForm) const {
  if (this->IsNull()) return {};
  std::string format;
  if (!std::same_as<T, TTime>) format = "yyyy-mm-dd";
  if (std::same_as<T, TDateTime>) format += schemaForm ? "T" : " ";
  if (!std::same_as<T, TDate>) format += schemaForm ? "hh:nn:ss.zzz" : "hh:nn:ss";
  return FormatDateTime(format, this->GetValue());
}

template class TXsMoment<TDate>;
template class TXsMoment<TTime>;
template class TXsMoment<TDateTime>;

std::string TXsDuration::ToString() const { return IsNull() ? std::string() : QzDurationToXML(GetValue()); }

void TXsDuration::FromString(std::string_view text) { text.empty() ? Clear() : Create(QzXMLToDuration(text)); }

}  // namespace qz
