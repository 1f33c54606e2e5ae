/*
 * Turns a query string into a JSON object with typed members and answers lookups in it by path or
 * by name. The constructor does all the parsing: it checks the escapes, splits at "&" and at the
 * first "=", decodes, and only then picks a type for each value. The resulting document stays null
 * for an empty query, so the lookups test it before they use it.
 */
#include "ipc/server/QueryParams.h"

#include <algorithm>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"
#include "network/uQzHTTPBase.h"

namespace qz {
namespace {

[[noreturn]] void FailNoValue(std::string_view name) {
  throw EQzHTTPException(Format("There is no value for the parameter with the name %s!", name), 400);
}

bool LooksLikeNumber(std::string_view text) {
  return text.size() < 25 && text.find_first_not_of("0123456789.") == text.npos && std::ranges::count(text, '.') <= 1;
}

void SetTypedValue(TQzJSONMember& member, std::string_view text) {
  TQzJSONBase& value = *member.CreateValue(jdtNull);
  if (text.empty()) return;
  try {
    if (text == "true" || text == "false") return value.SetAsBoolean(text == "true");
    if (text[0] == '[' || text[0] == '{') return member.SetAsJSON(text);
    if (!LooksLikeNumber(text)) return value.SetAsString(text);
    // The digit test does not bound the range: 24 digits still get here, and when the conversion
    // raises, the catch below keeps the text as a string.
    text.find('.') == text.npos ? value.SetAsLargeInt(StrToInt64(text)) : value.SetAsDouble(StrToFloat(text));
  } catch (const Exception&) {
    // A new value replaces whatever the failed attempt left in the member.
    member.CreateValue(jdtString)->SetAsString(text);
  }
}

// A "%" must start an escape of two hex digits: anything else would be read differently by each reader of the query.
void CheckEscapes(std::string_view query) {
  for (size_t at = query.find('%'); at != query.npos; at = query.find('%', at + 1)) {
    // In "a=%4" the "%" is at 2 and the size is 4, so 2 + 2 < 4 fails and the escape counts as cut
    // off.
    if (at + 2 < query.size() && HexDigitValue(query[at + 1]) >= 0 && HexDigitValue(query[at + 2]) >= 0) continue;
    throw EQzHTTPException(Format("Invalid QueryString (malformed escape \"%s\")!", query.substr(at, 3)), 400);
  }
}

}  // namespace

// Blanks are replaced first, as a "+" that was sent as %2B must survive: "a+b%2Bc" gives "a b+c".
std::string QzQueryDecode(std::string_view text) { return QzPercentDecode(ReplaceAll(text, "+", " ")); }

TQzAppServerQueryParams::TQzAppServerQueryParams(std::string_view queryString)
    : TQzSerializerClassHelper(static_cast<TObject&>(*this)), FData(ByteString(queryString), cpUTF8) {
  if (queryString.empty()) return;
  CheckEscapes(queryString);
  FObj = TQzJSONDocument::Create();
  TQzJSONBase& root = *FObj->CreateRootValue(jdtObject);
  // Splitting comes before decoding, so that a %26 or %3D inside a name or value separates
  // nothing. "a=b=c" is the name "a" with the value "b=c".
  for (const std::string_view item : Split(queryString, '&')) {
    const size_t equals = item.find('=');
    if (equals == item.npos) {
      // Even an empty item, as between "&&", is a member named as it stands.
      root.GetMemberEx1(item)->CreateValue(jdtNull);
      continue;
    }
    if (equals == 0) throw Exception("Invalid QueryString (missing keyname)!");
    SetTypedValue(*root.GetMemberEx1(QzQueryDecode(item.substr(0, equals))), QzQueryDecode(item.substr(equals + 1)));
  }
}

TQzStringStream& TQzAppServerQueryParams::GetData() {
  FData.SetPosition(0);
  return FData;
}

TQzJSONBase* TQzAppServerQueryParams::SelectNode(std::string_view nodePath, bool raiseIfNotFound) const {
  if (!FObj && raiseIfNotFound) FailNoValue(nodePath);
  return FObj ? FObj->SelectSingleNode(nodePath, raiseIfNotFound) : nullptr;
}

TQzJSONMember* TQzAppServerQueryParams::FindMember(std::string_view memberName) const {
  return FObj ? FObj->FindMember(memberName) : nullptr;
}

std::string TQzAppServerQueryParams::ValueOfField(std::string_view fieldName, bool raiseIfNotFound) const {
  const TQzJSONMember* member = FindMember(fieldName);
  if (!member && raiseIfNotFound) FailNoValue(fieldName);
  if (!member) return {};
  const TQzJSONBase& value = *member->GetValueObj();
  switch (value.GetJSONType()) {
    case jdtNull: return {};
    case jdtObject:
    case jdtArray: return value.GetAsJSON();
    // This is the text of the typed value, not of the query: "007" was stored as the number 7, so
    // its zeros are gone.
    default: return value.GetAsString();
  }
}

}  // namespace qz
