/*
 * Normalizes, strips and orders UTF-8 text through ICU. ICU calls that can fail leave a status,
 * which Check turns into an exception before their result is used. RemoveDiacritics is built on
 * two runs of NormalizeText, while CompareLinguistic shares two collators between all its calls.
 */
#include "Platform/rtl/Unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

void Check(UErrorCode status) {
  if (U_FAILURE(status)) throw Exception(Format("The Unicode library failed (%s)", u_errorName(status)));
}

// ICU takes lengths as int32_t. A larger size would wrap in the cast, and ICU reads -1 as "up to
// the terminating zero".
int32_t Length(std::string_view text) {
  if (text.size() > INT32_MAX) throw ERangeError("The text is too long");
  return static_cast<int32_t>(text.size());
}

icu::LocalUCollatorPointer OpenCollator(UCollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUCollatorPointer collator(ucol_open("", &status));
  Check(status);
  ucol_setStrength(collator.getAlias(), strength);
  return collator;
}

}  // namespace

// The form decides two things separately, the mapping data and the direction: NFKD takes "nfkc"
// with UNORM2_DECOMPOSE.
std::string NormalizeText(std::string_view text, TNormalizationForm form) {
  using enum TNormalizationForm;
  UErrorCode status = U_ZERO_ERROR;
  const auto* normalizer =
      icu::Normalizer2::getInstance(nullptr, form == NFC || form == NFD ? "nfc" : "nfkc",
                                    form == NFC || form == NFKC ? UNORM2_COMPOSE : UNORM2_DECOMPOSE, status);
  Check(status);
  const icu::UnicodeString normal =
      normalizer->normalize(icu::UnicodeString::fromUTF8({text.data(), Length(text)}), status);
  Check(status);
  return ToUtf8({normal.getBuffer(), static_cast<size_t>(normal.length())});
}

std::string RemoveDiacritics(std::string_view text) {
  const std::string decomposed = NormalizeText(text, TNormalizationForm::NFD);
  std::string bare;
  for (size_t offset = 0; offset < decomposed.size();) {
    const char32_t c = DecodeUtf8(decomposed, offset);
    if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) AppendUtf8(bare, c);
  }
  // Joins again what NFD split and the loop kept, such as Hangul syllables.
  return NormalizeText(bare, TNormalizationForm::NFC);
}

int CompareLinguistic(std::string_view a, std::string_view b, bool ignoreCase) {
  // Opened by the first call, with the strength already set, so comparisons only read them.
  // Secondary strength stops at accents and so ignores case.
  static const icu::LocalUCollatorPointer withCase = OpenCollator(UCOL_TERTIARY);
  static const icu::LocalUCollatorPointer withoutCase = OpenCollator(UCOL_SECONDARY);
  if (a == b) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult order = ucol_strcollUTF8((ignoreCase ? withoutCase : withCase).getAlias(), a.data(), Length(a),
                                                  b.data(), Length(b), &status);
  Check(status);
  return order;
}

}  // namespace qz
