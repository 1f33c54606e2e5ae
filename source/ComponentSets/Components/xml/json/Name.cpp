#include "xml/json/Name.h"

#include <limits>
#include <new>

namespace qz::detail {

const JSONName::Record JSONName::Empty{0, false};

const JSONName::Record* JSONName::Record::Make(std::string_view text, TArena* arena) {
  if (text.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  const size_t size = sizeof(Record) + text.size();
  auto* record = new (arena ? arena->Keep(size) : ::operator new(size))
      Record{static_cast<uint32_t>(text.size()), arena == nullptr};
  text.copy(reinterpret_cast<char*>(record + 1), text.size());
  return record;
}

void JSONName::SetText(std::string_view text) {
  const Record* record = text.empty() ? &Empty : Record::Make(text, nullptr);
  Free();
  FRecord = record;
}

}  // namespace qz::detail
