/*
 * Replaces a name, copying the new text before the old is freed, since `text` may be a view of the
 * old name.
 */
#include "xml/json/Name.h"

namespace qz::detail {

void JSONName::SetText(std::string_view text) {
  const uintptr_t word = Make(text);
  Free();
  FWord = word;
}

}  // namespace qz::detail
