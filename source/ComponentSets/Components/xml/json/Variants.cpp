#include "xml/json/Variants.h"

#include <cmath>
#include <utility>

#include "xml/json/Escape.h"
#include "xml/json/Messages.h"
#include "xml/uQzJSONInterfaces.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

void AppendNumber(std::string& json, const Variant& value) {
  std::isfinite(value.ToDouble()) ? QzAppendXMLFloat(json, value) : void(json += "null");
}

// `depth` counts the arrays around the value, as the reader would.
void AppendVariant(std::string& json, const Variant& value, int depth) {
  switch (value.GetKind()) {
    case vkBoolean:
    case vkInteger: json += value.ToString(); break;
    case vkFloat: AppendNumber(json, value); break;
    case vkText: QzAppendJSONString(json, value.GetText()); break;
    case vkDateTime: QzAppendJSONString(json, QzDateTimeToXML(value.ToDateTime())); break;
    case vkArray:
      if (++depth > MaxNestingDepth) {
        throw EQzJSONException(Format(cQzJSONTooDeep, MaxNestingDepth), JSONErrorCode::NotWellFormed);
      }
      json += '[';
      value.ForEachItem([&, first = true](const Variant& item) mutable {
        if (!std::exchange(first, false)) json += ',';
        AppendVariant(json, item, depth);
      });
      json += ']';
      break;
    default: json += "null";
  }
}

// Of "/Date(...)/" only the first character is checked.
bool IsMilliSecondForm(std::string_view text) { return text.starts_with('/'); }

TDateTime AddMilliSeconds(TDateTime origin, std::string_view text) {
  const int64_t count = StrToInt64(text.size() > 8 ? text.substr(6, text.size() - 8) : "");
  return TDateTime(origin.Days + static_cast<double>(count) / MSecsPerDay);
}

template <class Moment>
Moment ReadOr(Moment (*read)(std::string_view), std::string_view text, Moment fallback) {
  try {
    return read(text);
  } catch (const Exception&) {
    return fallback;
  }
}

template <class Moment>
Moment FromVariant(Moment (*read)(std::string_view), const Variant& value, Moment ifNull, std::string_view typeName) {
  if (value.IsNull()) return ifNull;
  switch (value.GetKind()) {
    case vkInteger:
    case vkFloat:
    case vkDateTime: return Moment(value.ToDouble());
    case vkText: return read(value.GetText());
    default: throw EConvertError(Format("The given value is not a valid %s value!", typeName));
  }
}

}  // namespace

TQzJSONDataType QzVarTypeToJSONType(const Variant& value) {
  switch (value.GetKind()) {
    case vkBoolean: return jdtBoolean;
    case vkInteger:
    case vkFloat: return jdtNumber;
    case vkText:
    case vkDateTime: return jdtString;
    case vkArray: return jdtArray;
    default: return jdtNull;
  }
}

std::string QzVarToJSON(const Variant& value) {
  std::string json;
  AppendVariant(json, value, 0);
  return json;
}

TDate QzJSONToDate(std::string_view text) {
  return IsMilliSecondForm(text) ? DateOf(QzJSONToDateTime(text)) : QzXMLToDate(text);
}

TTime QzJSONToTime(std::string_view text) {
  return IsMilliSecondForm(text) ? TTime(AddMilliSeconds(TDateTime(), text).Days) : QzXMLToTime(text);
}

TDateTime QzJSONToDateTime(std::string_view text) {
  return IsMilliSecondForm(text) ? AddMilliSeconds(UnixToDateTime(0), text) : QzXMLToDateTime(text);
}

TDate QzJSONToDateDef(std::string_view text, TDate fallback) { return ReadOr(QzJSONToDate, text, fallback); }
TTime QzJSONToTimeDef(std::string_view text, TTime fallback) { return ReadOr(QzJSONToTime, text, fallback); }

TDateTime QzJSONToDateTimeDef(std::string_view text, TDateTime fallback) {
  return ReadOr(QzJSONToDateTime, text, fallback);
}

TDate QzJSONToDate(const Variant& value, TDate ifNull) { return FromVariant(QzJSONToDate, value, ifNull, "Date"); }
TTime QzJSONToTime(const Variant& value, TTime ifNull) { return FromVariant(QzJSONToTime, value, ifNull, "Time"); }

TDateTime QzJSONToDateTime(const Variant& value, TDateTime ifNull) {
  return FromVariant(QzJSONToDateTime, value, ifNull, "DateTime");
}

}  // namespace qz
