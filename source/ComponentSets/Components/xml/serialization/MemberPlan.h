#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Text.h"
#include "xml/serialization/Hints.h"

namespace qz::detail {

/// "className", "parent", "owner" and "type", in any case: names that data may hold beside the members, which no type
/// needs to know.
bool IsQuietName(std::string_view name);

template <class T>
inline T Word(const char* text) {
  T word;
  std::memcpy(&word, text, sizeof word);
  return word;
}

// ASCII letters in lower case; other bytes, also those beyond ASCII, stay as they are.
template <class T>
inline T LowerCaseWord(const char* text) {
  constexpr T ones = static_cast<T>(~T{0}) / 0xFF, high = 0x80 * ones;
  const T word = Word<T>(text), heptets = word & ~high;
  const T fromA = heptets + (0x80 - 'A') * ones, pastZ = heptets + (0x80 - 'Z' - 1) * ones;
  return word | (((fromA ^ pastZ) & ~word & high) >> 2);
}

/// Whether `text`, in lower case if asked, is the `size` bytes at `other`. Names are compared at every element, so this
/// compares words, not letters.
template <bool InLowerCase = false>
inline bool EqualBytes(const char* text, const char* other, size_t size) {
  if constexpr (!InLowerCase) return SameBytes(text, other, size);
  const auto matches = [text, other]<class T>(T, size_t at) {
    return LowerCaseWord<T>(text + at) == Word<T>(other + at);
  };
  if (size >= 8) {
    // The last word may overlap the one before it.
    for (size_t i = 0; i + 8 < size; i += 8) {
      if (!matches(uint64_t{}, i)) return false;
    }
    return matches(uint64_t{}, size - 8);
  }
  if (size >= 4) return matches(uint32_t{}, 0) && matches(uint32_t{}, size - 4);
  for (size_t i = 0; i < size; ++i) {
    if (LowerCase(text[i]) != other[i]) return false;
  }
  return true;
}

/// Copies a text unless it is there already: the namespaces, names and types of elements mostly repeat, and a compare
/// that calls nothing is cheaper than a copy.
inline void KeepText(std::string& kept, std::string_view text) {
  if (kept.size() != text.size() || !EqualBytes(kept.data(), text.data(), text.size())) kept = text;
}

struct TPlannedMember {
  /// Its name in the data.
  std::string_view Name;
  const TRttiProperty* Member;
  const TTypeInfo* Type;
  /// The hint that names its helper, or null.
  const SerializerHint* Helper;
  /// Known when read, but skipped.
  bool IsIgnored = false;
  /// A field of a plain simple type, which a text is converted into in place.
  bool TakesText = false;
  /// The name in lower case, against which names are matched when read.
  std::string LowerName = {};
  /// Where a record's own field that takes text lies in it, which spares calling the accessor for every value; else -1.
  ptrdiff_t Offset = -1;

  TValueRef Place(TInstance instance) const {
    if (Offset < 0) return Member->Place(instance);
    return {Member->Storage, static_cast<char*>(instance.Address) + Offset};
  }

  /// Whether that is its name, ignoring case.
  bool IsNamed(std::string_view name) const {
    const size_t size = name.size();
    if (LowerName.size() != size) return false;
    // Data mostly spells a name as it is declared or all in lower case, and neither needs the letters lowered.
    return (Name.size() == size && EqualBytes(name.data(), Name.data(), size)) ||
           EqualBytes(name.data(), LowerName.data(), size) || EqualBytes<true>(name.data(), LowerName.data(), size);
  }
};

/// What the visibilities and hints of a class or record come to. Worked out once, and kept for ever.
struct TMemberPlan {
  static const TMemberPlan& Of(const TTypeInfo& type);

  /// The member of that name, ignoring case, or null. The one at `next` is tried first, since data mostly follows the
  /// order of the members; `next` is left after the match.
  const TPlannedMember* FindRead(std::string_view name, size_t& next) const {
    if (next < Read.size() && Read[next].IsNamed(name)) return &Read[next++];
    return FindReadByHash(name, next);
  }
  const TPlannedMember* FindReadByHash(std::string_view name, size_t& next) const;

  std::vector<TPlannedMember> Written;
  /// No two have the same name.
  std::vector<TPlannedMember> Read;
  /// Indexes into Read by the hash of the name, open addressed; a table of a power of two slots, at most half full.
  std::vector<int32_t> ReadSlots;
  /// Whether a member is read under a quiet name.
  bool ReadsQuietName = false;
  /// The member that takes the text of an XML element, or null.
  const TRttiProperty* NodeValue = nullptr;
};

}  // namespace qz::detail
