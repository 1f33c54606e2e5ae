#include <algorithm>
#include <vector>

#include "Platform/rtl/Text.h"
#include "xml/uQzJSON.h"

// A tree built through the API knows no depth limit. The input gives the depth, up to 100,000, and the shape of each
// level; the tree is then written, searched and freed, with some of its nodes held past its end.

using namespace qz;

namespace {

constexpr int MaxDepth = 100'000;
// Each load takes an arena of its own, so a few hundred show how they meet without using up the fuzzer's memory.
constexpr int MaxLoads = 256;

struct Built {
  Ref<TQzJSONDocument> Document = TQzJSONDocument::Create();
  std::vector<Ref<TQzJSONBase>> Held;
  size_t Containers = 1;
  int Leaves = 0;
};

// An object gets a member, an array an item.
TQzJSONBase* AddContainer(TQzJSONBase* node, TQzJSONDataType type) {
  if (node->GetJSONType() == jdtObject) return node->AddMember("n", type)->GetValueObj();
  return node->AddValue(type);
}

// Each byte of the shape says what its level holds: bit 0 whether the next level is an array, bit 1 a string beside
// it, bit 2 a Ref to it, bit 3 a loaded part with one more leaf.
Built Build(int depth, ByteSpan shape) {
  Built built;
  const auto at = [&](int level) -> uint8_t {
    return shape.empty() ? 0 : shape[static_cast<size_t>(level) % shape.size()];
  };
  TQzJSONBase* node = built.Document->CreateRootValue(at(0) & 1 ? jdtArray : jdtObject);
  for (int level = 1; level <= depth; ++level) {
    const uint8_t kind = at(level);
    const bool isObject = node->GetJSONType() == jdtObject;
    if (kind & 2) isObject ? node->AddMember("s", jdtString, "v") : node->AddValue(jdtString, "v");
    if (kind & 4 && built.Held.size() < 8) built.Held.emplace_back(node);
    if (kind & 8 && built.Leaves < MaxLoads) {
      // Into an array a load appends; into a member it sets the value.
      (isObject ? static_cast<TQzJSONBase*>(node->AddMember("l")) : node)->SetAsJSON(R"([{"leaf": "x"}])");
      built.Containers += 2;
      ++built.Leaves;
    }
    node = AddContainer(node, kind & 1 ? jdtArray : jdtObject);
    ++built.Containers;
  }
  if (node->GetJSONType() == jdtArray) {
    node = node->AddValue(jdtObject);
    ++built.Containers;
  }
  node->AddMember("leaf", "x");
  ++built.Leaves;
  return built;
}

std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int depth = (data[0] | data[1] << 8 | data[2] << 16) % (MaxDepth + 1);
  const ByteSpan shape{data + 3, size - 3};
  Built built = Build(depth, shape);

  const std::string json = built.Document->GetAsJSON();
  QZ_ASSERT(static_cast<size_t>(std::ranges::count(json, '{') + std::ranges::count(json, '[')) == built.Containers);
  QZ_ASSERT(built.Document->CreateNodeList("$..leaf")->Count() == built.Leaves);
  // Formatted, a chain's text grows with the square of its depth.
  if (depth < 2'000) QZ_ASSERT(WithoutBlanks(built.Document->GetFormattedJSON()) == WithoutBlanks(json));
  if (built.Containers <= MaxNestingDepth) QZ_ASSERT(TQzJSONDocument::CreateFromJSON(json)->GetAsJSON() == json);

  // Freed whole, by its root's children, or from a held node down.
  switch (shape.empty() ? 0 : shape[0] >> 4 & 3) {
    case 1: built.Document->GetRootValue()->DestroyObjects(); break;
    case 2:
      if (!built.Held.empty()) built.Held.back()->FreeObject();
      break;
    default: break;
  }
  built.Document.reset();
  for (const Ref<TQzJSONBase>& held : built.Held) {
    held->GetAsJSON();
    held->CreateNodeList("@..leaf");
  }
  return 0;
}
