/*
 * Equality and order come from the linguistic comparison, corrected by bytes for ASCII pairs,
 * while Pos searches the text directly and never asks the collator. SameText must agree with
 * Compare giving zero, so change the two together.
 */
#include "xml/dom/Collation.h"

#include "Platform/rtl/Text.h"
#include "Platform/rtl/Unicode.h"

namespace qz {
namespace {

bool AreAscii(std::string_view a, std::string_view b) { return IsAscii(a) && IsAscii(b); }

// Turns a byte offset into a position in UTF-16 units: in "éa" the "a" is at byte 2, after one
// unit, so the result is 2.
int PositionAt(std::string_view text, size_t offset) {
  return offset == text.npos ? 0 : static_cast<int>(Utf16Length(text.substr(0, offset))) + 1;
}

}  // namespace

// Constant initialisation makes Class() usable from other static initialisers, whatever their
// order.
constinit const TQzXPathCollationASCIICI TQzXPathCollationASCIICI::Instance{};
constinit const TQzXPathCollationCodepoint TQzXPathCollationCodepoint::Instance{};

// SameText decides on ASCII texts by their bytes. The collator would overlook control characters, so Compare breaks
// its ties by the bytes too.

int TQzXPathCollationASCIICI::Compare(std::string_view a, std::string_view b) const {
  const int order = CompareLinguistic(a, b, true);
  return order == 0 && AreAscii(a, b) ? CompareText(a, b) : order;
}

bool TQzXPathCollationASCIICI::SameText(std::string_view a, std::string_view b) const {
  // The collator runs only when the cheap test fails and a text has a non-ASCII byte.
  return qz::SameText(a, b) || (!AreAscii(a, b) && CompareLinguistic(a, b, true) == 0);
}

int TQzXPathCollationASCIICI::Pos(std::string_view part, std::string_view text) const {
  return part.empty() ? 0 : PositionAt(text, FindText(text, part));
}

int TQzXPathCollationCodepoint::Compare(std::string_view a, std::string_view b) const {
  const int order = CompareLinguistic(a, b, false);
  return order == 0 && AreAscii(a, b) ? a.compare(b) : order;
}

bool TQzXPathCollationCodepoint::SameText(std::string_view a, std::string_view b) const {
  return a == b || (!AreAscii(a, b) && CompareLinguistic(a, b, false) == 0);
}

int TQzXPathCollationCodepoint::Pos(std::string_view part, std::string_view text) const {
  // Searching for an empty part would succeed at offset 0 and give 1, hence the test.
  return part.empty() ? 0 : PositionAt(text, text.find(part));
}

}  // namespace qz
