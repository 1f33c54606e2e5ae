#pragma once

#include <string>
#include <string_view>

namespace qz {

/// The forms of Unicode Standard Annex 15.
enum class TNormalizationForm { NFC = 1, NFD = 2, NFKC = 5, NFKD = 6 };

std::string NormalizeText(std::string_view text, TNormalizationForm form);
/// The text without the marks that combine with its letters: "Crème" gives "Creme".
std::string RemoveDiacritics(std::string_view text);

/// Orders texts as a dictionary does, the same in every locale: -1, 0 or 1. Letters come before accents, and accents
/// before case, lower case first. Safe on any thread.
int CompareLinguistic(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace qz
