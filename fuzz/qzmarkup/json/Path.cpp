#include <algorithm>

#include "xml/uQzJSON.h"

using namespace qz;

namespace {

// A chain built through the API, deeper than a load may be (600 levels), of objects and arrays in turn with the members
// of the fixed document at every level.
Ref<TQzJSONDocument> DeepChain() {
  constexpr int depth = 300;
  auto document = TQzJSONDocument::Create();
  TQzJSONBase* node = document->CreateRootValue(jdtObject);
  for (int level = 0; level < depth; ++level) {
    node->AddMember("a", 1.5);
    TQzJSONBase* const list = node->AddMember("l", jdtArray)->GetValueObj();
    list->AddValue(jdtObject)->AddMember("p", 8);
    node = list->AddValue(jdtObject);
  }
  return document;
}

// A selection from the chain is not written: each of its nodes would be written with all below it.
void Select(TQzJSONDocument& document, std::string_view path, TQzJDOCSelectOptions options, bool write) {
  try {
    const auto nodes = document.CreateNodeList(path, options);
    if (nodes->Count() > 0) nodes->RemoveValue(nodes->Item(0));
    if (write) nodes->GetAsJSON();
  } catch (const EAssertionFailed&) {
    throw;
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path = AsChars({data, size});
  // Selector lists and nested filters multiply the work, as they should, so a path with many only costs time.
  if (std::ranges::count(path, ',') > 12 || std::ranges::count(path, '?') > 3) return 0;

  for (const TQzJDOCSelectOptions options : {TQzJDOCSelectOptions{}, {jsoCreate, jsoCaseInsensitive}}) {
    Select(*TQzJSONDocument::CreateFromJSON(R"({"a":1.5,"l":[{"p":8,"n":"A"},{"p":true},[null]]})"), path, options,
           true);
    Select(*DeepChain(), path, options, false);
  }
  return 0;
}
