#pragma once

#include <cstddef>
#include <utility>

#include "Platform/rtl/Set.h"

// Between a set and the provider's flags, by a table that says which flag stands for which member.

namespace qz {

template <class E>
using FlagMeaning = std::pair<E, uint32_t>;

template <class E, size_t Count>
uint32_t FlagsOf(Set<E> members, const FlagMeaning<E> (&meanings)[Count]) {
  uint32_t flags = 0;
  for (const auto& [member, flag] : meanings) {
    if (members.Contains(member)) flags |= flag;
  }
  return flags;
}

template <class E, size_t Count>
Set<E> MembersOf(uint32_t flags, const FlagMeaning<E> (&meanings)[Count]) {
  Set<E> members;
  for (const auto& [member, flag] : meanings) {
    if (flags & flag) members.Include(member);
  }
  return members;
}

}  // namespace qz
