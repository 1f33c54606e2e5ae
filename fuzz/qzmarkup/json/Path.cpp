#include <algorithm>

#include "xml/uQzJSON.h"

using namespace qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path = AsChars({data, size});
  // Selector lists and nested filters multiply the work, as they should, so a path with many only costs time.
  if (std::ranges::count(path, ',') > 12 || std::ranges::count(path, '?') > 3) return 0;

  for (const TQzJDOCSelectOptions options : {TQzJDOCSelectOptions{}, {jsoCreate, jsoCaseInsensitive}}) {
    const auto document = TQzJSONDocument::CreateFromJSON(R"({"a":1.5,"l":[{"p":8,"n":"A"},{"p":true},[null]]})");
    try {
      const auto nodes = document->CreateNodeList(path, options);
      if (nodes->Count() > 0) nodes->RemoveValue(nodes->Item(0));
      nodes->GetAsJSON();
    } catch (const EAssertionFailed&) {
      throw;
    } catch (const Exception&) {
    }
  }
  return 0;
}
