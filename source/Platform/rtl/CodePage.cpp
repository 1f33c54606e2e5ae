#include "Platform/rtl/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <memory>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

struct NamedCodePage {
  uint16_t Number;
  const char* Name;
};

// Every other code page is known as "windows-N" or "cpN".
constexpr NamedCodePage NamedCodePages[] = {
    {65001, "UTF-8"},       {1200, "UTF-16"},       {1200, "UTF-16LE"},     {1201, "UTF-16BE"},
    {12000, "UTF-32LE"},    {12001, "UTF-32BE"},    {20127, "US-ASCII"},    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},  {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},  {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {20866, "KOI8-R"},      {21866, "KOI8-U"},
    {932, "Shift_JIS"},     {936, "GBK"},           {936, "GB2312"},        {949, "windows-949"},
    {950, "Big5"},          {51932, "EUC-JP"},      {51949, "EUC-KR"},      {50220, "ISO-2022-JP"},
    {54936, "GB18030"},     {10000, "macintosh"},   {874, "windows-874"},   {437, "IBM437"},
    {850, "IBM850"},        {852, "IBM852"},        {866, "IBM866"},        {1250, "windows-1250"},
    {1251, "windows-1251"}, {1252, "windows-1252"}, {1253, "windows-1253"}, {1254, "windows-1254"},
    {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"},
};

// ICU's own name for an encoding, by which its aliases can be compared; empty when it has none.
std::string_view CanonicalName(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  const char* canonical = ucnv_getAlias(name.c_str(), 0, &status);
  return U_SUCCESS(status) && canonical ? canonical : "";
}

std::string FindName(TCodePage codePage) {
  const auto number = static_cast<uint16_t>(codePage == cpDefault ? cpUTF8 : codePage);
  for (const auto& named : NamedCodePages) {
    if (named.Number == number) return named.Name;
  }
  for (const char* prefix : {"windows-", "cp"}) {
    if (std::string name = prefix + IntToStr(number); !CanonicalName(name).empty()) return name;
  }
  return {};
}

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

void Check(UErrorCode status) {
  if (U_FAILURE(status)) throw EEncodingError(Format("The text cannot be converted (%s)", u_errorName(status)));
}

Converter Open(TCodePage codePage) {
  // ICU's plain "UTF-16" reads and writes a byte order mark.
  const std::string name = codePage == cpUTF16 ? "UTF-16LE" : CodePageName(codePage);
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status), ucnv_close);
  Check(status);
  return converter;
}

std::string Convert(std::string_view input, UConverter* from, UConverter* to) {
  std::string output;
  if (input.empty()) return output;
  output.reserve(input.size());
  const char* source = input.data();
  UChar pivot[1024];
  UChar *pivotSource = pivot, *pivotTarget = pivot;
  UErrorCode status;
  do {
    char block[4096];
    char* target = block;
    status = U_ZERO_ERROR;
    ucnv_convertEx(to, from, &target, std::end(block), &source, input.data() + input.size(), pivot, &pivotSource,
                   &pivotTarget, std::end(pivot), false, true, &status);
    output.append(block, target);
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  Check(status);
  return output;
}

// ICU's own substitute is a control code in many code pages.
void WriteReplacement(const void*, UConverterToUnicodeArgs* arguments, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;
  *status = U_ZERO_ERROR;
  const UChar replacement = ReplacementCharacter;
  ucnv_cbToUWriteUChars(arguments, &replacement, 1, 0, status);
}

}  // namespace

bool IsSingleByte(TCodePage codePage) {
  if (IsUtf8(codePage)) return codePage == cpDefault;
  return !FindName(codePage).empty() && ucnv_getMaxCharSize(Open(codePage).get()) == 1;
}

std::string EncodeText(std::string_view text, TCodePage codePage) {
  if (IsUtf8(codePage) && IsValidUtf8(text)) return std::string(text);
  const Converter target = Open(codePage);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstString(target.get(), u"?", 1, &status);
  Check(status);
  return Convert(DecodeText(text, cpUTF8), Open(cpUTF8).get(), target.get());
}

std::string DecodeText(std::string_view bytes, TCodePage codePage) {
  if (IsUtf8(codePage)) return IsValidUtf8(bytes) ? std::string(bytes) : ToUtf8(ToUtf16(bytes));
  const Converter source = Open(codePage);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(source.get(), WriteReplacement, nullptr, nullptr, nullptr, &status);
  Check(status);
  return Convert(bytes, source.get(), Open(cpUTF8).get());
}

std::optional<TCodePage> FindCodePage(std::string_view name) {
  for (const auto& named : NamedCodePages) {
    if (SameText(name, named.Name)) return TCodePage{named.Number};
  }
  const std::string_view canonical = CanonicalName(std::string(name));
  if (canonical.empty()) return std::nullopt;
  for (const auto& named : NamedCodePages) {
    if (canonical == CanonicalName(named.Name)) return TCodePage{named.Number};
  }
  const auto number = TryStrToInt<uint16_t>(name.substr(name.find_last_not_of("0123456789") + 1));
  if (number && canonical == CanonicalName(FindName(TCodePage{*number}))) return TCodePage{*number};
  return std::nullopt;
}

std::string CodePageName(TCodePage codePage) {
  std::string name = FindName(codePage);
  if (name.empty()) throw EEncodingError(Format("Invalid code page %d", static_cast<int>(codePage)));
  return name;
}

std::string_view ByteOrderMark(TCodePage codePage) {
  switch (codePage) {
    case cpUTF8: return "\xEF\xBB\xBF";
    case cpUTF16: return "\xFF\xFE";
    case cpUTF16BE: return "\xFE\xFF";
    default: return {};
  }
}

TCodePage DetectByteOrderMark(std::string_view bytes) {
  for (const TCodePage codePage : {cpUTF8, cpUTF16, cpUTF16BE}) {
    if (bytes.starts_with(ByteOrderMark(codePage))) return codePage;
  }
  return cpDefault;
}

}  // namespace qz
